// The process entry of the Linux port: hands over to the host's WinMain as Windows
// would, with this module's instance, no previous instance and an empty command line.
#include "platform.h"

int main()
{
	static char cmdline[] = "";
	return WinMain(GetModuleHandleA(0), 0, cmdline, 1);
}

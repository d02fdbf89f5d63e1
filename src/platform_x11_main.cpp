// The process entry of the Linux port: hands over to the host's WinMain as Windows
// would, with this module's instance, no previous instance and the arguments joined
// into one command line (the host splits it again by the Windows rules).
#include "platform.h"
#include "options.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
	char *cmdline = tint_join_args(argc - 1, argv + 1);
	if (!cmdline) {
		perror("failed to read the command line");
		return 2;
	}
	int rc = WinMain(GetModuleHandleA(nullptr), nullptr, cmdline, 1);
	free(cmdline);
	return rc;
}

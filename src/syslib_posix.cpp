// The system's libraries off Windows: linked as usual, found where the system's
// loader keeps them; nothing to limit or load.
#include "syslib.h"

void syslib_limit_search(void) {}

int syslib_load_gl(void)
{
	return 0;
}

/* Loads DLLs by their bare names, as a careless program would, and says for each
 * whether it loaded: the control that shows a planted DLL of that name is found this
 * way.
 *
 *   tintwall_load_by_name <dll name>...
 */
#include <windows.h>
#include <stdio.h>

int main(int argc, char **argv)
{
	if (argc < 2) {
		printf("usage: tintwall_load_by_name <dll name>...\n");
		return 2;
	}
	for (int i = 1; i < argc; i++) {
		printf("%s: %s\n", argv[i], LoadLibraryA(argv[i]) ? "loaded" : "not loaded");
	}
	return 0;
}

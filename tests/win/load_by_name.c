/* Loads a DLL by its bare name, as a careless program would, and says whether it
 * loaded: the control that shows a planted DLL of that name is found this way.
 *
 *   tintwall_load_by_name <dll name>
 */
#include <windows.h>
#include <stdio.h>

int main(int argc, char **argv)
{
	if (argc < 2) {
		printf("usage: tintwall_load_by_name <dll name>\n");
		return 2;
	}
	printf("%s: %s\n", argv[1], LoadLibraryA(argv[1]) ? "loaded" : "not loaded");
	return 0;
}

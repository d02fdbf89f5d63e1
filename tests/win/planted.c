/* A DLL named like one of the system's, as a file a user copied into a folder of
 * pictures could be: the moment a program loads it, it leaves an empty file beside
 * itself that names both, "<its name>.loaded-by-<the program's>"
 * (winmm.dll.loaded-by-tintwall.exe). Built as planted.dll; the Wine checks copy it
 * under the names of system DLLs into tintwall's folder and its working folder.
 */
#include <windows.h>
#include <string.h>

static const char *base_name(const char *path)
{
	const char *slash = strrchr(path, '\\');
	return slash ? slash + 1 : path;
}

BOOL WINAPI DllMain(HINSTANCE inst, DWORD reason, LPVOID reserved)
{
	(void)reserved;
	if (reason == DLL_PROCESS_ATTACH) {
		char dll[MAX_PATH], exe[MAX_PATH], marker[2 * MAX_PATH + 16];
		DWORD n = GetModuleFileNameA(inst, dll, MAX_PATH), m = GetModuleFileNameA(NULL, exe, MAX_PATH);
		if (n == 0 || n >= MAX_PATH || m == 0 || m >= MAX_PATH) return TRUE;
		strcpy(marker, dll);
		strcat(marker, ".loaded-by-");
		strcat(marker, base_name(exe));
		HANDLE f = CreateFileA(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
		if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
	}
	return TRUE;
}

/* A DLL named like one of the system's, as a file a user copied into a folder of
 * pictures could be: the moment anything loads it, it leaves an empty file
 * "planted-loaded" in the working folder. Built as planted_dwmapi.dll; the Wine check
 * puts it into tintwall's folder as dwmapi.dll.
 */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE inst, DWORD reason, LPVOID reserved)
{
	(void)inst;
	(void)reserved;
	if (reason == DLL_PROCESS_ATTACH) {
		HANDLE f = CreateFileA("planted-loaded", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
		if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
	}
	return TRUE;
}

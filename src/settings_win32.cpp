// Where the settings live on Windows: tintwall\ in the user's roaming application data,
// the folder %APPDATA% names.
#include "settings.h"

#include <cstdlib>
#include <cwchar>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

char *settings_folder(void)
{
	wchar_t dir[32768];
	DWORD n = GetEnvironmentVariableW(L"APPDATA", dir, 32768 - 16);
	if (n == 0 || n >= 32768 - 16) {
		return nullptr; // no profile to keep them in: each start as named
	}
	while (n > 0 && (dir[n - 1] == L'\\' || dir[n - 1] == L'/')) {
		dir[--n] = 0;
	}
	wcscat(dir, L"\\tintwall");
	int len = WideCharToMultiByte(CP_UTF8, 0, dir, -1, nullptr, 0, nullptr, nullptr);
	char *folder = len > 0 ? (char *)malloc((size_t)len) : nullptr;
	if (folder) {
		WideCharToMultiByte(CP_UTF8, 0, dir, -1, folder, len, nullptr, nullptr);
	}
	return folder;
}

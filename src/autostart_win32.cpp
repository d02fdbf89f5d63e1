// Starting with Windows: the user's Run key, which Explorer reads at each logon.
#include "msglog.h"
#include "autostart.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "messages.h"

static const wchar_t run_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
static const wchar_t value_name[] = L"tintwall";

int autostart_state(void)
{
	HKEY key;
	if (RegOpenKeyExW(HKEY_CURRENT_USER, run_key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
		return 0;
	}
	DWORD type = 0;
	LONG rc = RegQueryValueExW(key, value_name, nullptr, &type, nullptr, nullptr);
	RegCloseKey(key);
	return rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ);
}

// The program file's full path, however long; malloc'd, or null.
static wchar_t *program_file(void)
{
	for (DWORD room = MAX_PATH; room <= 32768; room *= 2) {
		wchar_t *exe = (wchar_t *)malloc(room * sizeof *exe);
		DWORD n = exe ? GetModuleFileNameW(nullptr, exe, room) : 0;
		if (n > 0 && n < room) {
			return exe;
		}
		free(exe);
		if (n == 0) {
			break;
		}
	}
	return nullptr;
}

int autostart_on(const char *args_line)
{
	wchar_t *exe = program_file();
	int args_len = MultiByteToWideChar(CP_UTF8, 0, args_line, -1, nullptr, 0);
	size_t len = (exe ? wcslen(exe) : 0) + 3 + (args_len > 0 ? (size_t)args_len : 0);
	wchar_t *value = exe && args_len > 0 ? (wchar_t *)malloc(len * sizeof *value) : nullptr;
	LONG rc = ERROR_OUTOFMEMORY;
	if (value) {
		// "C:\...\tintwall.exe" args
		wcscpy(value, L"\"");
		wcscat(value, exe);
		wcscat(value, *args_line ? L"\" " : L"\"");
		size_t at = wcslen(value);
		MultiByteToWideChar(CP_UTF8, 0, args_line, -1, value + at, (int)(len - at));
		HKEY key;
		rc = RegCreateKeyExW(HKEY_CURRENT_USER, run_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
		if (rc == ERROR_SUCCESS) {
			rc = RegSetValueExW(
				key, value_name, 0, REG_SZ, (const BYTE *)value, (DWORD)((wcslen(value) + 1) * sizeof *value));
			RegCloseKey(key);
		}
	}
	free(exe);
	free(value);
	if (rc != ERROR_SUCCESS) {
		log_say(LOG_PROBLEM, MSG_AUTOSTART_FAILED, (long)rc);
		return -1;
	}
	return 0;
}

int autostart_off(void)
{
	HKEY key;
	LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, run_key, 0, KEY_SET_VALUE, &key);
	if (rc == ERROR_FILE_NOT_FOUND) {
		return 0;
	}
	if (rc == ERROR_SUCCESS) {
		rc = RegDeleteValueW(key, value_name);
		RegCloseKey(key);
	}
	if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
		log_say(LOG_PROBLEM, MSG_AUTOSTART_FAILED, (long)rc);
		return -1;
	}
	return 0;
}

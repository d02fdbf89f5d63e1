// Starting with Windows: the user's Run key, which Explorer reads at each logon, and the
// switch Task Manager's Startup tab keeps for each entry beside it.
#include "msglog.h"
#include "autostart.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "messages.h"

static const wchar_t run_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
static const wchar_t approved_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
static const wchar_t value_name[] = L"tintwall";
// Task Manager's 12 bytes: an even first byte is enabled, an odd one disabled (then the
// time of the change follows, a FILETIME).
static const BYTE approved_enabled[12] = {2};

// Task Manager's switch for the entry: 1 disabled, 0 enabled or never set.
static int switched_off(void)
{
	HKEY key;
	if (RegOpenKeyExW(HKEY_CURRENT_USER, approved_key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
		return 0;
	}
	BYTE data[64] = {};
	DWORD type = 0, size = sizeof data;
	LONG rc = RegQueryValueExW(key, value_name, nullptr, &type, data, &size);
	RegCloseKey(key);
	return rc == ERROR_SUCCESS && type == REG_BINARY && size >= 1 && (data[0] & 1);
}

int autostart_state(void)
{
	HKEY key;
	if (RegOpenKeyExW(HKEY_CURRENT_USER, run_key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
		return AUTOSTART_OFF;
	}
	DWORD type = 0;
	LONG rc = RegQueryValueExW(key, value_name, nullptr, &type, nullptr, nullptr);
	RegCloseKey(key);
	if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
		return AUTOSTART_OFF;
	}
	return switched_off() ? AUTOSTART_DISABLED : AUTOSTART_ON;
}

// The program file's full path, however long; malloc'd, or null.
static wchar_t *program_file(void)
{
	for (DWORD room = MAX_PATH; room <= 32768; room *= 2) {
		wchar_t *exe = (wchar_t *)malloc(room * sizeof *exe);
		DWORD n = exe ? GetModuleFileNameW(nullptr, exe, room) : 0;
		// A path that does not fit is cut and gives n == room, so only a smaller n is whole;
		// otherwise the buffer doubles.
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

// value under name in the user's key path, made where missing.
static LONG set_value(const wchar_t *path, DWORD type, const void *value, DWORD size)
{
	HKEY key;
	LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
	if (rc == ERROR_SUCCESS) {
		rc = RegSetValueExW(key, value_name, 0, type, (const BYTE *)value, size);
		RegCloseKey(key);
	}
	return rc;
}

// The name under path goes; ERROR_SUCCESS also when it was not there.
static LONG delete_value(const wchar_t *path)
{
	HKEY key;
	LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key);
	if (rc == ERROR_FILE_NOT_FOUND) {
		return ERROR_SUCCESS;
	}
	if (rc == ERROR_SUCCESS) {
		rc = RegDeleteValueW(key, value_name);
		RegCloseKey(key);
	}
	return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

int autostart_on(void)
{
	wchar_t *exe = program_file();
	size_t len = exe ? wcslen(exe) + 3 : 0;
	wchar_t *value = exe ? (wchar_t *)malloc(len * sizeof *value) : nullptr;
	LONG rc = ERROR_OUTOFMEMORY;
	if (value) {
		// "C:\...\tintwall.exe": a path with blanks is one word to the shell
		wcscpy(value, L"\"");
		wcscat(value, exe);
		wcscat(value, L"\"");
		rc = set_value(run_key, REG_SZ, value, (DWORD)((wcslen(value) + 1) * sizeof *value));
		if (rc == ERROR_SUCCESS && switched_off()) {
			rc = set_value(approved_key, REG_BINARY, approved_enabled, sizeof approved_enabled);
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
	LONG rc = delete_value(run_key);
	if (rc == ERROR_SUCCESS) {
		rc = delete_value(approved_key); // a later on starts enabled
	}
	if (rc != ERROR_SUCCESS) {
		log_say(LOG_PROBLEM, MSG_AUTOSTART_FAILED, (long)rc);
		return -1;
	}
	return 0;
}

/* Drives tintwall's tray icon through its own window's messages, as the shell and
 * the user do:
 *   tintwall_tray icon        prints "icon: yes" while the icon is in the notification
 *                             area (changing it succeeds only then), else "icon: no"
 *   tintwall_tray command ID  the menu's command ID (WM_COMMAND) to the tray window
 *   tintwall_tray restart     takes the icon away as an Explorer restart does, then
 *                             tells every top-level window that the taskbar is back
 *                             (TaskbarCreated), and prints whether the icon is there
 * Exit code 0 when the tray window was found, 1 otherwise. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <shellapi.h>

static int icon_there(HWND tray)
{
	NOTIFYICONDATAW nid;
	memset(&nid, 0, sizeof nid);
	nid.cbSize = sizeof nid;
	nid.hWnd = tray;
	nid.uID = 1;
	return Shell_NotifyIconW(NIM_MODIFY, &nid) != 0;
}

int main(int argc, char **argv)
{
	HWND tray = NULL;
	for (int i = 0; i < 100 && !(tray = FindWindowA("tintwall tray", NULL)); i++) {
		Sleep(100);
	}
	if (!tray) {
		printf("tray: none\n");
		return 1;
	}
	const char *what = argc > 1 ? argv[1] : "icon";
	if (strcmp(what, "command") == 0 && argc > 2) {
		SendMessageTimeoutA(tray, WM_COMMAND, (WPARAM)atoi(argv[2]), 0, SMTO_ABORTIFHUNG, 10000, NULL);
		printf("command: sent %s\n", argv[2]);
	} else if (strcmp(what, "restart") == 0) {
		NOTIFYICONDATAW nid;
		memset(&nid, 0, sizeof nid);
		nid.cbSize = sizeof nid;
		nid.hWnd = tray;
		nid.uID = 1;
		Shell_NotifyIconW(NIM_DELETE, &nid);
		printf("icon after the restart: %s\n", icon_there(tray) ? "yes" : "no");
		DWORD_PTR r;
		SendMessageTimeoutA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 10000, &r);
		printf("icon after TaskbarCreated: %s\n", icon_there(tray) ? "yes" : "no");
	} else {
		printf("icon: %s\n", icon_there(tray) ? "yes" : "no");
	}
	fflush(stdout);
	return 0;
}

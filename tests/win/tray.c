/* Drives tintwall's tray icon through its own window's messages, as the shell and
 * the user do:
 *   tintwall_tray start EXE [ARGS]  starts EXE as Explorer would, with no standard
 *                             handles, and does not wait for it; prints "pid: PID"
 *   tintwall_tray gone PID    waits up to 20 s for process PID to end: "exit code: N",
 *                             "gone: before the look" when it had ended already, or
 *                             "gone: no" (exit code 1)
 *   tintwall_tray pick PATH   the menu's "Show picture...", then PATH typed into the
 *                             file dialog it shows, and Open
 *   tintwall_tray problems    the menu's "Problems..." (posted, as a click does), then
 *                             the box it shows: "box: TITLE" and "text: LINE" lines;
 *                             the box is closed
 *   tintwall_tray open ID     the menu's command ID (posted, as a click does), then the
 *                             box or dialog it brings up, left open: "open: TITLE"
 *   tintwall_tray close       the boxes and dialogs the tray's process shows: "boxes: N",
 *                             the lines of one ("text: LINE"); it is closed as its close
 *                             button does, and "closed: yes" once it has gone
 *   tintwall_tray icon        prints "icon: yes" once the icon is in the notification
 *                             area (changing it succeeds only then), or "icon: no"
 *                             after 5 s
 *   tintwall_tray command ID  the menu's command ID (WM_COMMAND) to the tray window
 *   tintwall_tray restart     takes the icon away as an Explorer restart does, then
 *                             tells every top-level window that the taskbar is back
 *                             (TaskbarCreated), and prints whether the icon is there
 *                             (within 5 s)
 *   tintwall_tray hang MSEC   a notification area of its own ("Shell_TrayWnd", found
 *                             before the system's, as Shell_NotifyIcon looks for it)
 *                             that takes every call; "tray: ready", and the first call
 *                             that comes is answered only MSEC later, as by a hung
 *                             Explorer ("tray: hung", "tray: answering again"); it
 *                             ends 2 s after that, or after 60 s
 * Exit code 0 when the tray window was found, 1 otherwise. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <shellapi.h>

#include "boxes.h"

static int icon_there(HWND tray)
{
	NOTIFYICONDATAW nid;
	memset(&nid, 0, sizeof nid);
	nid.cbSize = sizeof nid;
	nid.hWnd = tray;
	nid.uID = 1;
	return Shell_NotifyIconW(NIM_MODIFY, &nid) != 0;
}


/* The visible boxes of search.pid: their count in boxes, the first in search.found. */
static int boxes;
static BOOL CALLBACK count_boxes(HWND w, LPARAM lparam)
{
	struct search *s = (struct search *)lparam;
	HWND first = s->found;
	s->found = NULL;
	find_box(w, lparam);
	boxes += s->found != NULL;
	if (first) {
		s->found = first;
	}
	return TRUE;
}

static BOOL CALLBACK print_static(HWND w, LPARAM lparam)
{
	static wchar_t wide[16384];
	static char text[16384 * 3];
	char cls[64];
	(void)lparam;
	if (GetClassNameA(w, cls, sizeof cls) && _stricmp(cls, "Static") == 0 && GetWindowTextLengthW(w) > 0) {
		GetWindowTextW(w, wide, sizeof wide / sizeof *wide);
		WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, 0, 0);
		for (char *line = strtok(text, "\r\n"); line; line = strtok(0, "\r\n")) printf("text: %s\n", line);
	}
	return TRUE;
}

/* Posts the menu's command id, as a click does, and waits for the box or dialog the
 * tray's process shows then; prints "WHAT: TITLE" ("WHAT: none" without one). */
static HWND open_box(HWND tray, int id, const char *what)
{
	PostMessageA(tray, WM_COMMAND, (WPARAM)id, 0);
	struct search s = {0, "#32770", NULL};
	GetWindowThreadProcessId(tray, &s.pid);
	for (int i = 0; i < 100 && !s.found; i++) {
		Sleep(100);
		EnumWindows(find_box, (LPARAM)&s);
	}
	char title[256] = "none";
	if (s.found) {
		GetWindowTextA(s.found, title, sizeof title);
	}
	printf("%s: %s\n", what, title);
	return s.found;
}

static int start(int argc, char **argv)
{
	char cmd[4096];
	snprintf(cmd, sizeof cmd, "\"%s\"", argv[2]);
	for (int i = 3; i < argc; i++) {
		strncat(cmd, " \"", sizeof cmd - strlen(cmd) - 1);
		strncat(cmd, argv[i], sizeof cmd - strlen(cmd) - 1);
		strncat(cmd, "\"", sizeof cmd - strlen(cmd) - 1);
	}
	STARTUPINFOA si;
	PROCESS_INFORMATION pi;
	ZeroMemory(&si, sizeof si);
	si.cb = sizeof si;
	si.dwFlags = STARTF_USESTDHANDLES; /* all three null: nowhere to write */
	if (!CreateProcessA(argv[2], cmd, 0, 0, FALSE, DETACHED_PROCESS, 0, 0, &si, &pi)) {
		printf("cannot start %s: error %lu\n", argv[2], GetLastError());
		return 1;
	}
	printf("started: %s\npid: %lu\n", cmd, pi.dwProcessId);
	return 0;
}

static int gone(DWORD pid)
{
	HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
	if (!p) {
		printf("gone: before the look\n");
		return 0;
	}
	DWORD code = 0;
	int ended = WaitForSingleObject(p, 20000) == WAIT_OBJECT_0 && GetExitCodeProcess(p, &code);
	CloseHandle(p);
	if (ended) {
		printf("exit code: %lu\n", code);
	} else {
		printf("gone: no\n");
	}
	return !ended;
}

static DWORD hang_msec;
static int hung;
static LRESULT CALLBACK hung_tray_proc(HWND w, UINT msg, WPARAM wparam, LPARAM lparam)
{
	if (msg != WM_COPYDATA) return DefWindowProcA(w, msg, wparam, lparam);
	if (!hung) {
		hung = 1;
		printf("tray: hung\n");
		fflush(stdout);
		Sleep(hang_msec);
		printf("tray: answering again\n");
		fflush(stdout);
	}
	return TRUE;
}

static int hang_tray(DWORD msec)
{
	hang_msec = msec;
	WNDCLASSA wc;
	memset(&wc, 0, sizeof wc);
	wc.lpfnWndProc = hung_tray_proc;
	wc.hInstance = GetModuleHandleA(NULL);
	wc.lpszClassName = "Shell_TrayWnd";
	RegisterClassA(&wc);
	/* made last and topmost: the first of its class in the order FindWindowEx walks */
	HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL,
		wc.hInstance, NULL);
	if (!w) return 1;
	printf("tray: ready\n");
	fflush(stdout);
	DWORD start = GetTickCount(), ended = 0;
	while (GetTickCount() - start < 60000 && !(ended && GetTickCount() - ended > 2000)) {
		MSG m;
		while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
		if (hung && !ended) ended = GetTickCount();
		MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
	}
	DestroyWindow(w);
	return 0;
}

int main(int argc, char **argv)
{
	if (argc > 2 && strcmp(argv[1], "start") == 0) {
		return start(argc, argv);
	}
	if (argc > 2 && strcmp(argv[1], "gone") == 0) {
		return gone((DWORD)strtoul(argv[2], NULL, 10));
	}
	if (argc > 2 && strcmp(argv[1], "hang") == 0) {
		return hang_tray((DWORD)strtoul(argv[2], NULL, 10));
	}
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
	} else if (strcmp(what, "pick") == 0 && argc > 2) {
		HWND dlg = open_box(tray, 3, "dialog"); /* TRAY_SHOW_PICTURE */
		if (dlg) {
			wchar_t path[MAX_PATH];
			MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, path, MAX_PATH);
			SetDlgItemTextW(dlg, 0x47c, path); /* the file name box (cmb13) */
			PostMessageA(dlg, WM_COMMAND, IDOK, 0);
			for (int i = 0; i < 100 && IsWindow(dlg); i++) {
				Sleep(100);
			}
			printf("dialog: %s\n", IsWindow(dlg) ? "still open" : "closed");
		}
	} else if (strcmp(what, "problems") == 0) {
		HWND box = open_box(tray, 11, "box"); /* TRAY_PROBLEMS */
		if (box) {
			EnumChildWindows(box, print_static, 0);
			PostMessageA(box, WM_COMMAND, IDOK, 0);
		}
	} else if (strcmp(what, "open") == 0 && argc > 2) {
		open_box(tray, atoi(argv[2]), "open");
	} else if (strcmp(what, "close") == 0) {
		struct search s = {0, "#32770", NULL};
		GetWindowThreadProcessId(tray, &s.pid);
		EnumWindows(count_boxes, (LPARAM)&s);
		printf("boxes: %d\n", boxes);
		if (s.found) {
			EnumChildWindows(s.found, print_static, 0);
			PostMessageA(s.found, WM_CLOSE, 0, 0);
			for (int i = 0; i < 100 && IsWindow(s.found); i++) {
				Sleep(100);
			}
			printf("closed: %s\n", IsWindow(s.found) ? "no" : "yes");
		}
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
		/* added again by the tray's icon thread, a moment after the broadcast */
		int back = 0;
		for (int i = 0; i < 50 && !(back = icon_there(tray)); i++) {
			Sleep(100);
		}
		printf("icon after TaskbarCreated: %s\n", back ? "yes" : "no");
	} else {
		/* the window comes a moment before its icon */
		int there = 0;
		for (int i = 0; i < 50 && !(there = icon_there(tray)); i++) {
			Sleep(100);
		}
		printf("icon: %s\n", there ? "yes" : "no");
	}
	fflush(stdout);
	return 0;
}

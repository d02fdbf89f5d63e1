/* Starts tintwall.exe as Explorer would, with no standard handles, and reports the
 * message boxes (class #32770) its process shows: the title and each line of the
 * text, then closes the box and waits for the exit code. Reports a second box too.
 * When it still runs 3 s after a box (a warning: the wallpaper goes on), says so and
 * closes its window (class "fenwix_test") as a user's --quit would.
 *
 *   tintwall_dialog <tintwall.exe> [<arguments>...]
 */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "boxes.h"

/* UTF-8 of a window's text, one "text: " line per line of it. */
static void print_text(const char *what, HWND w, int per_line)
{
	static wchar_t wide[8192];
	static char text[8192 * 3];
	GetWindowTextW(w, wide, sizeof wide / sizeof *wide);
	WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, 0, 0);
	if (!per_line) {
		printf("%s \"%s\"\n", what, text);
		return;
	}
	for (char *line = strtok(text, "\r\n"); line; line = strtok(0, "\r\n")) printf("%s: %s\n", what, line);
}

static BOOL CALLBACK print_static(HWND w, LPARAM lparam)
{
	char cls[64];
	(void)lparam;
	if (GetClassNameA(w, cls, sizeof cls) && _stricmp(cls, "Static") == 0 && GetWindowTextLengthW(w) > 0) {
		print_text("text", w, 1);
	}
	return TRUE;
}

int main(int argc, char **argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: tintwall_dialog <tintwall.exe> [<arguments>...]\n");
		return 2;
	}
	char cmd[4096];
	snprintf(cmd, sizeof cmd, "\"%s\"", argv[1]);
	for (int i = 2; i < argc; i++) {
		strncat(cmd, " ", sizeof cmd - strlen(cmd) - 1);
		strncat(cmd, argv[i], sizeof cmd - strlen(cmd) - 1);
	}

	STARTUPINFOA si;
	PROCESS_INFORMATION pi;
	ZeroMemory(&si, sizeof si);
	si.cb = sizeof si;
	si.dwFlags = STARTF_USESTDHANDLES; /* all three null: nowhere to write */
	if (!CreateProcessA(argv[1], cmd, 0, 0, FALSE, DETACHED_PROCESS, 0, 0, &si, &pi)) {
		fprintf(stderr, "cannot start %s: error %lu\n", argv[1], GetLastError());
		return 2;
	}
	printf("standard error of tintwall: none\n");

	int boxes = 0;
	for (int i = 0; i < 600; i++) { /* up to 60 s */
		struct search s = {pi.dwProcessId, "#32770", 0};
		EnumWindows(find_box, (LPARAM)&s);
		if (s.found) {
			boxes++;
			print_text("box: #32770", s.found, 0);
			EnumChildWindows(s.found, print_static, 0);
			fflush(stdout);
			PostMessageA(s.found, WM_COMMAND, IDOK, 0);
			for (int j = 0; j < 50 && IsWindow(s.found); j++) Sleep(100);
			if (WaitForSingleObject(pi.hProcess, 3000) == WAIT_TIMEOUT) {
				struct search win = {pi.dwProcessId, "fenwix_test", 0};
				EnumWindows(find_box, (LPARAM)&win);
				printf("tintwall: running after the box, %s\n", win.found ? "window closed" : "no window");
				fflush(stdout);
				if (win.found) PostMessageA(win.found, WM_CLOSE, 0, 0);
			}
			continue;
		}
		if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) break;
	}
	DWORD code = STILL_ACTIVE;
	if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
		printf("tintwall: still running, terminated\n");
		TerminateProcess(pi.hProcess, 99);
		WaitForSingleObject(pi.hProcess, 5000);
	}
	GetExitCodeProcess(pi.hProcess, &code);
	printf("boxes: %d\nexit code: %lu\n", boxes, (unsigned long)code);
	CloseHandle(pi.hThread);
	CloseHandle(pi.hProcess);
	return boxes == 1 ? 0 : 1;
}

/* Paints over the screen as overlays do that the wallpaper's check does not know of
 * (topmost tool windows: notices, another program's desktop icons): windows in one
 * colour (with a second one: a checkerboard of 4-pixel squares of both, a picture of
 * its own) at the given rectangles, until the stop file appears (or a minute has
 * passed). With "pointer" it also moves the mouse pointer round and round. Prints
 * "painted" once they are up.
 *
 *   tintwall_paint <stop file> <rrggbb>[+<rrggbb>] <x>,<y>,<w>,<h>... [pointer]
 */
#include <windows.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tile.h"

static LRESULT CALLBACK paint_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	return DefWindowProcA(win, msg, wparam, lparam);
}

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: tintwall_paint <stop file> <rrggbb> <x>,<y>,<w>,<h>... [pointer]\n");
		return 2;
	}
	char *rest = 0;
	unsigned long c = strtoul(argv[2], &rest, 16);
	HINSTANCE inst = GetModuleHandleA(0);
	WNDCLASSEXA wc;
	ZeroMemory(&wc, sizeof wc);
	wc.cbSize = sizeof wc;
	wc.lpfnWndProc = paint_proc;
	wc.hInstance = inst;
	wc.hbrBackground = CreateSolidBrush(RGB((c >> 16) & 255, (c >> 8) & 255, c & 255));
	if (*rest == '+') wc.hbrBackground = checker_brush(c, strtoul(rest + 1, 0, 16));
	wc.lpszClassName = "tintwall_paint";
	RegisterClassExA(&wc);
	int pointer = 0, count = 0;
	HWND seen_wall = 0;
	HWND wins[32];
	for (int i = 3; i < argc; i++) {
		int x, y, w, h;
		if (!strcmp(argv[i], "pointer")) {
			pointer = 1;
		} else if (sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h) == 4) {
			HWND win = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "tintwall_paint", "paint",
				WS_POPUP, x, y, w, h, 0, 0, inst, 0);
			ShowWindow(win, SW_SHOWNOACTIVATE);
			UpdateWindow(win);
			if (count < 32) wins[count++] = win;
		}
	}
	printf("painted\n");
	fflush(stdout);
	int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
	for (int t = 0; t < 3000 && GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES; t++) {
		MSG msg;
		while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
		}
		/* on top of tintwall's window too, which comes later: Wine without a window
		   manager stacks each new window on top, and a window shown again */
		HWND wall = FindWindowA("fenwix_test", 0);
		if (wall != seen_wall) {
			seen_wall = wall;
			for (int k = 0; k < count; k++) {
				ShowWindow(wins[k], SW_HIDE);
				ShowWindow(wins[k], SW_SHOWNOACTIVATE);
			}
		}
		if (pointer) SetCursorPos((int)(sw / 2 + sw / 3 * cos(t * 0.1)), (int)(sh / 2 + sh / 3 * sin(t * 0.1)));
		Sleep(20);
	}
	return 0;
}

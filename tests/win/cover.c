/* Covers the screen with a maximized top-level window, as a user's maximized program
 * does, until the stop file appears (or a minute has passed); then closes it.
 * Prints whether the window is maximized once it is up.
 * With "stuck", a small window of the wallpaper's class and title instead that does
 * not close when asked and answers nothing it knows, as an older wallpaper would; with
 * "hung", one that stops reading its messages once it is up, as a hung wallpaper does.
 * With "full", a popup of the primary monitor's size, as a full-screen game's; with
 * "most", a window in front over 95 % of it, not maximized, as a user's large window.
 *
 *   tintwall_cover <stop file> [stuck|hung|full|most]
 */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static LRESULT CALLBACK cover_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	return DefWindowProcA(win, msg, wparam, lparam);
}

static LRESULT CALLBACK stuck_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	return msg == WM_CLOSE ? 0 : DefWindowProcA(win, msg, wparam, lparam);
}

int main(int argc, char **argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: tintwall_cover <stop file>\n");
		return 2;
	}
	int hung = argc > 2 && !strcmp(argv[2], "hung");
	int stuck = hung || (argc > 2 && !strcmp(argv[2], "stuck"));
	int full = argc > 2 && !strcmp(argv[2], "full"), most = argc > 2 && !strcmp(argv[2], "most");
	int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
	const char *cls = stuck ? "fenwix_test" : "tintwall_cover";
	HINSTANCE inst = GetModuleHandleA(0);
	WNDCLASSEXA wc;
	ZeroMemory(&wc, sizeof wc);
	wc.cbSize = sizeof wc;
	wc.lpfnWndProc = stuck ? stuck_proc : cover_proc;
	wc.hInstance = inst;
	wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
	wc.lpszClassName = cls;
	RegisterClassExA(&wc);
	HWND win;
	if (full || most) {
		/* 95 % of the screen: all of its width, 95 % of its height, from the top */
		win = CreateWindowExA(0, cls, "cover", full ? WS_POPUP : WS_OVERLAPPEDWINDOW, 0, 0, sw,
			full ? sh : sh * 95 / 100, 0, 0, inst, 0);
	} else {
		win = CreateWindowExA(0, cls, stuck ? cls : "cover", stuck ? WS_POPUP : WS_OVERLAPPEDWINDOW,
			stuck ? 0 : CW_USEDEFAULT, stuck ? 0 : CW_USEDEFAULT, 300, 200, 0, 0, inst, 0);
	}
	if (!win) {
		fprintf(stderr, "cannot create the window\n");
		return 2;
	}
	ShowWindow(win, stuck ? SW_SHOWNOACTIVATE : full || most ? SW_SHOW : SW_MAXIMIZE);
	UpdateWindow(win);
	if (!stuck) SetForegroundWindow(win);
	RECT r;
	GetWindowRect(win, &r);
	printf("cover: maximized %s, %ld,%ld %ldx%ld, in front %s\n", IsZoomed(win) ? "yes" : "no", r.left, r.top,
		r.right - r.left, r.bottom - r.top, GetForegroundWindow() == win ? "yes" : "no");
	fflush(stdout);
	for (int i = 0; i < 600 && GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES; i++) {
		MSG msg;
		while (!hung && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
		}
		Sleep(100);
	}
	DestroyWindow(win);
	return 0;
}

/* Finds tintwall's window (a top-level popup when there is no "Progman" window),
 * reports where it is and asks it to close. Exits 0 when it was found.
 *
 *   tintwall_close [<seconds to wait for it>]
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
	int wait = argc > 1 ? atoi(argv[1]) : 30;
	HWND tw = 0;
	for (int i = 0; i < wait * 10 && !tw; i++) {
		tw = FindWindowA("fenwix_test", 0);
		if (!tw) Sleep(100);
	}
	if (!tw) {
		printf("window: not found\n");
		return 1;
	}
	RECT r;
	GetWindowRect(tw, &r);
	printf("window: %ldx%ld at %ld,%ld, style 0x%08lx, parent %s\n", r.right - r.left, r.bottom - r.top, r.left, r.top,
		(unsigned long)GetWindowLongA(tw, GWL_STYLE), GetParent(tw) ? "yes" : "none");
	PostMessageA(tw, WM_CLOSE, 0, 0);
	printf("close: posted\n");
	return 0;
}

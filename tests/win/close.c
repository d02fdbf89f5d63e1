/* Finds tintwall's window (a top-level popup when there is no "Progman" window),
 * reports where it is and asks it to close. Exits 0 when it was found.
 * With "copydata N", it instead hands the window a line naming a missing path of N
 * characters, as WM_COPYDATA with the hand-over's tag, and with "flood N" N hostile
 * blocks (random bytes, random lengths up to 64 KB, the tag or not); it prints each
 * answer (or the last) and the longest wait for one, in ms.
 *
 * With "ping MS", it hands the window a block of another program's tag every 20 ms for MS
 * ms (answered at once by a wallpaper that answers at all) and prints the longest wait for
 * an answer: how long the wallpaper's main thread went without turning.
 *
 *   tintwall_close [<seconds to wait for it>]
 *   tintwall_close copydata|flood N
 *   tintwall_close ping MS
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int hand(HWND tw, const char *what, int n)
{
	static char block[65536 + 16];
	DWORD longest = 0;
	DWORD_PTR answer = 0;
	int unanswered = 0, count = strcmp(what, "flood") == 0 ? n : 1;
	srand(12345);
	for (int i = 0; i < count; i++) {
		COPYDATASTRUCT cds;
		cds.dwData = 0x746e6977; /* 'twin' */
		if (count == 1) {
			int len = n < 6 ? 6 : n > 65536 ? 65536 : n;
			memcpy(block, "\"--\" \"", 6);
			for (int k = 6; k < len - 1; k++) block[k] = k % 50 == 0 ? '\\' : 'a' + k % 26;
			block[len - 1] = '"';
			cds.cbData = (DWORD)len;
		} else {
			cds.cbData = (DWORD)(rand() % 65536);
			for (DWORD k = 0; k < cds.cbData; k++) block[k] = (char)rand();
			if (rand() % 4 == 0) cds.dwData = (ULONG_PTR)rand();
		}
		cds.lpData = block;
		DWORD t0 = GetTickCount();
		if (!SendMessageTimeoutA(tw, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, 10000, &answer)) unanswered++;
		DWORD took = GetTickCount() - t0;
		if (took > longest) longest = took;
	}
	printf("answer: %ld\nunanswered: %d\nlongest: %lu ms\n", (long)answer, unanswered, (unsigned long)longest);
	return unanswered ? 1 : 0;
}

static int ping(HWND tw, int msec)
{
	DWORD longest = 0, start = GetTickCount();
	int unanswered = 0, sent = 0;
	while (GetTickCount() - start < (DWORD)msec) {
		COPYDATASTRUCT cds = {0x70696e67, 4, (void *)"ping"}; /* not the hand-over's tag */
		DWORD_PTR answer = 0;
		DWORD t0 = GetTickCount();
		if (!SendMessageTimeoutA(tw, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, 10000, &answer)) unanswered++;
		DWORD took = GetTickCount() - t0;
		if (took > longest) longest = took;
		sent++;
		Sleep(20);
	}
	printf("pings: %d\nunanswered: %d\nlongest: %lu ms\n", sent, unanswered, (unsigned long)longest);
	return unanswered ? 1 : 0;
}

int main(int argc, char **argv)
{
	if (argc > 2 && strcmp(argv[1], "ping") == 0) {
		HWND tw = 0;
		for (int i = 0; i < 300 && !(tw = FindWindowA("fenwix_test", 0)); i++) Sleep(100);
		return tw ? ping(tw, atoi(argv[2])) : 1;
	}
	int hand_over = argc > 2 && (strcmp(argv[1], "copydata") == 0 || strcmp(argv[1], "flood") == 0);
	int wait = hand_over ? 30 : argc > 1 ? atoi(argv[1]) : 30;
	HWND tw = 0;
	for (int i = 0; i < wait * 10 && !tw; i++) {
		tw = FindWindowA("fenwix_test", 0);
		if (!tw) Sleep(100);
	}
	if (!tw) {
		printf("window: not found\n");
		return 1;
	}
	if (hand_over) return hand(tw, argv[1], atoi(argv[2]));
	RECT r;
	GetWindowRect(tw, &r);
	printf("window: %ldx%ld at %ld,%ld, style 0x%08lx, parent %s\n", r.right - r.left, r.bottom - r.top, r.left, r.top,
		(unsigned long)GetWindowLongA(tw, GWL_STYLE), GetParent(tw) ? "yes" : "none");
	PostMessageA(tw, WM_CLOSE, 0, 0);
	printf("close: posted\n");
	return 0;
}

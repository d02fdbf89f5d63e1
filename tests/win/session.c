/* Plays the session notices Windows sends a program that registered for them
 * (WM_WTSSESSION_CHANGE): posts one with the given code to tintwall's listener window
 * (class "tintwall_shell"). Codes: 1 console connect, 2 console disconnect, 3 remote
 * connect, 4 remote disconnect, 7 lock, 8 unlock. Exits 0 when the window was found.
 *
 *   tintwall_session <code>
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: tintwall_session <code>\n");
		return 2;
	}
	HWND listener = 0;
	for (int i = 0; i < 100 && !listener; i++) {
		listener = FindWindowA("tintwall_shell", 0);
		if (!listener) Sleep(100);
	}
	if (!listener) {
		printf("session: no listener\n");
		return 1;
	}
	PostMessageA(listener, 0x02B1 /* WM_WTSSESSION_CHANGE */, (WPARAM)atoi(argv[1]), 0);
	printf("session: posted %s\n", argv[1]);
	return 0;
}

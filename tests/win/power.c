/* Plays the power notices Windows sends a program that registered for them. A power
 * setting's notice carries a record (PBT_POWERSETTINGCHANGE) that does not cross
 * processes, so tintwall's listener window (class "tintwall_shell") takes it as a
 * plain message of its own too: WM_APP + 0x28, the setting's number in wparam (0 the
 * display, 1 battery saver, 2 energy saver, 3 the power source), its value in lparam.
 * Sleep's notices carry nothing and are posted as Windows sends them, as are the
 * session's (WM_WTSSESSION_CHANGE; codes: 1 console connect, 2 console disconnect,
 * 3 remote connect, 4 remote disconnect, 7 lock, 8 unlock).
 * Exits 0 when the window was found.
 *
 *   tintwall_power display|saver|energy|source <value>
 *   tintwall_power suspend|resume
 *   tintwall_power session <code>
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
	static const char *const settings[] = {"display", "saver", "energy", "source"};
	if (argc < 2) {
		fprintf(stderr, "usage: tintwall_power display|saver|energy|source <value> | suspend|resume | session <code>\n");
		return 2;
	}
	HWND listener = 0;
	for (int i = 0; i < 100 && !listener; i++) {
		listener = FindWindowA("tintwall_shell", 0);
		if (!listener) Sleep(100);
	}
	if (!listener) {
		printf("power: no listener\n");
		return 1;
	}
	if (!strcmp(argv[1], "suspend") || !strcmp(argv[1], "resume")) {
		/* PBT_APMSUSPEND; PBT_APMRESUMEAUTOMATIC */
		PostMessageA(listener, WM_POWERBROADCAST, !strcmp(argv[1], "suspend") ? 4 : 0x12, 0);
		printf("power: posted %s\n", argv[1]);
		return 0;
	}
	if (!strcmp(argv[1], "session") && argc > 2) {
		PostMessageA(listener, 0x02B1 /* WM_WTSSESSION_CHANGE */, (WPARAM)atoi(argv[2]), 0);
		printf("power: posted session %s\n", argv[2]);
		return 0;
	}
	for (int i = 0; i < 4; i++) {
		if (argc > 2 && !strcmp(argv[1], settings[i])) {
			PostMessageA(listener, WM_APP + 0x28, (WPARAM)i, (LPARAM)atoi(argv[2]));
			printf("power: posted %s %s\n", argv[1], argv[2]);
			return 0;
		}
	}
	fprintf(stderr, "power: unknown notice %s\n", argv[1]);
	return 2;
}

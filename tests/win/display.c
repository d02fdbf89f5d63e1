/* What the system says about the monitors, and a change of the display mode made the
 * way a program makes it (the system then tells every top-level window with
 * WM_DISPLAYCHANGE).
 *
 *   tintwall_display monitors            one line "monitor: X,Y WxH" per monitor
 *   tintwall_display mode <width> <height>
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static BOOL CALLBACK print_monitor(HMONITOR mon, HDC dc, LPRECT clip, LPARAM arg)
{
	MONITORINFO mi;
	(void)dc;
	(void)clip;
	(void)arg;
	mi.cbSize = sizeof mi;
	if (GetMonitorInfoA(mon, &mi)) {
		printf("monitor: %ld,%ld %ldx%ld\n", mi.rcMonitor.left, mi.rcMonitor.top,
			mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top);
	}
	return TRUE;
}

int main(int argc, char **argv)
{
	if (argc == 2 && strcmp(argv[1], "monitors") == 0) {
		EnumDisplayMonitors(0, 0, print_monitor, 0);
		return 0;
	}
	if (argc == 4 && strcmp(argv[1], "mode") == 0) {
		DEVMODEA dm;
		LONG res;
		memset(&dm, 0, sizeof dm);
		dm.dmSize = sizeof dm;
		dm.dmPelsWidth = atoi(argv[2]);
		dm.dmPelsHeight = atoi(argv[3]);
		dm.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
		res = ChangeDisplaySettingsExA(0, &dm, 0, CDS_FULLSCREEN, 0);
		printf("mode: %lux%lu, result %ld\n", dm.dmPelsWidth, dm.dmPelsHeight, res);
		return res == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
	}
	fprintf(stderr, "usage: tintwall_display monitors | mode <width> <height>\n");
	return 2;
}

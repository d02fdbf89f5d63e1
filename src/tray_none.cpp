// No tray: the Linux port's desktops have their own ways, and the commands reach the
// wallpaper from the command line.
#include "tray.h"

const char tray_class[] = "tintwall tray";

int tray_start(void)
{
	return -1;
}

void tray_update(HWND, const tray_state *, const char *) {}

void tray_balloon(const char *, const char *) {}

void tray_set_problems(const char *) {}

void tray_stop(void) {}

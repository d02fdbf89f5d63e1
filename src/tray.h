// The notification-area icon ("tray") with its menu (traymenu.h): on Windows a
// Shell_NotifyIconW icon owned by a hidden top-level window of its own, which hears
// the icon's clicks, the menu's commands and TaskbarCreated (Explorer restarted: the
// icon is added again). A command of the menu reaches the wallpaper as a second
// start's would, as WM_COPYDATA with its command line (handover.h), so the wallpaper
// does the same for both; Quit is a close request. The dialogs (a picture, a folder,
// the problems, About) are the tray's: they wait for the user on a thread of its own,
// one at a time, while the caller's thread goes on; so do the icon's own calls to the
// notification area, which a hung Explorer holds. tray_win32.cpp; tray_none.cpp where
// the port has none.
#ifndef TINT_TRAY_H
#define TINT_TRAY_H

#include "platform.h"
#include "traymenu.h"

// The class of the tray's window.
extern const char tray_class[];

// For tests (tintwall_trayfail.exe): the first this many NIM_ADD calls fail, as they do
// while Explorer is not ready at logon. 0 in the program.
extern int tray_refused_adds;

// Shows the icon: at once, or when the notification area is ready (tried again every
// few seconds until then, and again when Explorer restarts). 0, or -1 when there is none (the wallpaper runs on without it).
int tray_start(void);

// Where the menu's commands go (the wallpaper's window, null while it has none), what
// the menu shows, and the icon's tooltip (UTF-8, what is on show).
void tray_update(HWND wallpaper, const tray_state *st, const char *tip);

// A balloon from the icon (UTF-8); nothing without one.
void tray_balloon(const char *title, const char *text);

// The problems' dialog shows these lines (UTF-8, one per line), kept by the host.
void tray_set_problems(const char *text);

// Takes the icon and its window away: a dialog still open is closed and the icon taken
// from the notification area, waiting for each a couple of seconds at most.
void tray_stop(void);

#endif

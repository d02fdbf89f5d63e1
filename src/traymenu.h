// The tray icon's menu as data: which items it has for the wallpaper's state, which
// are ticked or greyed, and the command line each one hands the wallpaper (the same
// hand-over a second start sends). Plain functions, the same on every system; the
// tray of each system (tray.h) draws the menu and carries out the rest (the dialogs,
// About, Quit).
#ifndef TINT_TRAYMENU_H
#define TINT_TRAYMENU_H

// What the menu depends on.
struct tray_state {
	int slideshow; // a folder is on show: there is a next picture
	int paused;
	int fit;       // a fit_mode
	int autostart; // starts with Windows: an autostart_states (2: switched off in Task Manager)
	int problems;  // lines kept since the start
	int slide_sec; // the slide time named (0: the core's own)
	int shuffle;
	// why frames are held although the user did not pause them, in the tooltip's words
	// ("Paused: battery saver"); "" when nothing holds them
	char held[64];
};

// The items, by their menu command identifiers (never 0).
enum tray_item_id {
	TRAY_NEXT = 1,
	TRAY_PAUSE, // "Pause", or "Resume" while paused
	TRAY_SHOW_PICTURE,
	TRAY_SHOW_FOLDER,
	TRAY_FIT, // the submenu
	TRAY_FIT_FIT,
	TRAY_FIT_FILL,
	TRAY_FIT_STRETCH,
	TRAY_FIT_INTEGER,
	TRAY_AUTOSTART,
	TRAY_PROBLEMS,
	TRAY_ABOUT,
	TRAY_QUIT,
	TRAY_SLIDE, // the submenu
	TRAY_SLIDE_10,
	TRAY_SLIDE_30,
	TRAY_SLIDE_60,
	TRAY_SLIDE_300,
	TRAY_SLIDE_900,
	TRAY_SLIDE_3600,
	TRAY_SHUFFLE,
	TRAY_HELD, // why frames are held, greyed at the top (tray_state.held)
};

enum tray_item_flag {
	TRAY_SEPARATOR = 1, // a line before the item
	TRAY_GRAYED = 2,
	TRAY_CHECKED = 4,
	TRAY_SUBMENU = 8, // opens the items marked TRAY_IN_SUBMENU that follow it
	TRAY_IN_SUBMENU = 16,
};

struct tray_item {
	int id;
	const char *label; // UTF-8
	int flags;
};

constexpr int tray_max_items = 24;

// Writes the menu for st into out (tray_max_items room) in its order; returns the count.
// The labels point into st and string literals.
int traymenu_build(const tray_state *st, tray_item *out);

// The command line item id hands the wallpaper in state st ("--next", "--fit fill",
// "--autostart off", ...), or null for the items the tray carries out itself.
const char *traymenu_line(int id, const tray_state *st);

#endif

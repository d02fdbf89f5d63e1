// The tray menu's items and their commands.
#include "traymenu.h"

#include "tintloop.h" // the fit modes

// Builds the whole table afresh from st on each call, so ticks, greying and the Pause/Resume label
// follow the state passed in. Order matters: the tray opens the submenu at TRAY_FIT and skips
// TRAY_IN_SUBMENU items that come before it.
int traymenu_build(const tray_state *st, tray_item *out)
{
	// With st->fit at FIT_CROP, "fill" gets 16 | 4 = 20 and the other three fits 16.
	auto fit = [st](int mode) { return TRAY_IN_SUBMENU | (st->fit == mode ? TRAY_CHECKED : 0); };
	const tray_item items[] = {
		{TRAY_NEXT, "Next picture", st->slideshow ? 0 : TRAY_GRAYED},
		{TRAY_PAUSE, st->paused ? "Resume" : "Pause", 0},
		{TRAY_SHOW_PICTURE, "Show picture\u2026", TRAY_SEPARATOR},
		{TRAY_SHOW_FOLDER, "Show folder\u2026", 0},
		{TRAY_FIT, "Fit", TRAY_SUBMENU},
		{TRAY_FIT_FIT, "fit", fit(FIT_FULL)},
		{TRAY_FIT_FILL, "fill", fit(FIT_CROP)},
		{TRAY_FIT_STRETCH, "stretch", fit(FIT_STRETCH)},
		{TRAY_FIT_INTEGER, "integer", fit(FIT_INTEGER)},
		{TRAY_AUTOSTART, "Start with Windows", TRAY_SEPARATOR | (st->autostart ? TRAY_CHECKED : 0)},
		{TRAY_PROBLEMS, "Problems\u2026", st->problems ? 0 : TRAY_GRAYED},
		{TRAY_ABOUT, "About", 0},
		{TRAY_QUIT, "Quit", TRAY_SEPARATOR},
	};
	// The copy below has no bounds check; this keeps it inside the caller's array.
	static_assert(sizeof items / sizeof *items <= tray_max_items, "room for the menu");
	int n = 0;
	for (const tray_item &it : items) {
		out[n++] = it;
	}
	return n;
}

const char *traymenu_line(int id, const tray_state *st)
{
	switch (id) {
	case TRAY_NEXT:
		// Null makes the tray send nothing, even if the command arrives without a slideshow.
		return st->slideshow ? "--next" : nullptr;
	case TRAY_PAUSE:
		return st->paused ? "--resume" : "--pause";
	case TRAY_FIT_FIT:
		return "--fit fit";
	case TRAY_FIT_FILL:
		return "--fit fill";
	case TRAY_FIT_STRETCH:
		return "--fit stretch";
	case TRAY_FIT_INTEGER:
		return "--fit integer";
	case TRAY_AUTOSTART:
		return st->autostart ? "--autostart off" : "--autostart on";
	default:
		return nullptr;
	}
}

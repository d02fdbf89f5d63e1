// The tray menu's items and their commands.
#include "traymenu.h"

#include "tintloop.h" // the fit modes

namespace {

// The slide times offered, in the order of their items from TRAY_SLIDE_10.
constexpr int slide_secs[] = {10, 30, 60, 300, 900, 3600};

} // namespace

// Lays out the full table for st first, then copies it row by row, so a row that is left out
// closes up the list without a gap.
int traymenu_build(const tray_state *st, tray_item *out)
{
	auto fit = [st](int mode) { return TRAY_IN_SUBMENU | (st->fit == mode ? TRAY_CHECKED : 0); };
	// a slideshow's own settings, greyed while one picture shows
	const int slides = st->slideshow ? 0 : TRAY_GRAYED;
	// id must lie between TRAY_SLIDE_10 and TRAY_SLIDE_3600, since the difference indexes
	// slide_secs: TRAY_SLIDE_300 gives 3, thus 300 seconds. A time not in the table, such as 0 or
	// 45, ticks no item.
	auto slide = [st](int id) {
		return TRAY_IN_SUBMENU | (st->slide_sec == slide_secs[id - TRAY_SLIDE_10] ? TRAY_CHECKED : 0);
	};
	// why nothing moves, above what the user can do about it
	const int held = st->held[0] ? TRAY_SEPARATOR : 0;
	// Row order is menu order and need not follow the enum's, but a submenu's rows must come
	// straight after the row that opens it.
	const tray_item items[] = {
		{TRAY_HELD, st->held, TRAY_GRAYED},
		{TRAY_NEXT, "Next picture", held | (st->slideshow ? 0 : TRAY_GRAYED)},
		{TRAY_PAUSE, st->paused ? "Resume" : "Pause", 0},
		{TRAY_SHOW_PICTURE, "Show picture\u2026", TRAY_SEPARATOR},
		{TRAY_SHOW_FOLDER, "Show folder\u2026", 0},
		{TRAY_FIT, "Fit", TRAY_SUBMENU},
		{TRAY_FIT_FIT, "fit", fit(FIT_FULL)},
		{TRAY_FIT_FILL, "fill", fit(FIT_CROP)},
		{TRAY_FIT_STRETCH, "stretch", fit(FIT_STRETCH)},
		{TRAY_FIT_INTEGER, "integer", fit(FIT_INTEGER)},
		{TRAY_SLIDE, "Slide time", TRAY_SUBMENU | slides},
		{TRAY_SLIDE_10, "10 s", slide(TRAY_SLIDE_10)},
		{TRAY_SLIDE_30, "30 s", slide(TRAY_SLIDE_30)},
		{TRAY_SLIDE_60, "1 min", slide(TRAY_SLIDE_60)},
		{TRAY_SLIDE_300, "5 min", slide(TRAY_SLIDE_300)},
		{TRAY_SLIDE_900, "15 min", slide(TRAY_SLIDE_900)},
		{TRAY_SLIDE_3600, "1 h", slide(TRAY_SLIDE_3600)},
		{TRAY_SHUFFLE, "Shuffle", slides | (st->shuffle ? TRAY_CHECKED : 0)},
		{TRAY_AUTOSTART, st->autostart == 2 ? "Start with Windows (disabled in Task Manager)" : "Start with Windows",
			TRAY_SEPARATOR | (st->autostart == 1 ? TRAY_CHECKED : 0)},
		{TRAY_PROBLEMS, "Problems\u2026", st->problems ? 0 : TRAY_GRAYED},
		{TRAY_ABOUT, "About", 0},
		{TRAY_QUIT, "Quit", TRAY_SEPARATOR},
	};
	// Counts the held row too: 22 rows at the fullest, 21 when nothing is held.
	static_assert(sizeof items / sizeof *items <= tray_max_items, "room for the menu");
	int n = 0;
	for (const tray_item &it : items) {
		if (it.id != TRAY_HELD || held) out[n++] = it;
	}
	return n;
}

// Null also answers a slideshow command when st has no slideshow. The strings are literals, so the
// caller may keep them and must not free them.
const char *traymenu_line(int id, const tray_state *st)
{
	switch (id) {
	case TRAY_NEXT:
		return st->slideshow ? "--next" : nullptr;
	case TRAY_PAUSE:
		// Tests the same field as the item's label, so label and command agree as long as both get
		// the same state.
		return st->paused ? "--resume" : "--pause";
	case TRAY_FIT_FIT:
		return "--fit fit";
	case TRAY_FIT_FILL:
		return "--fit fill";
	case TRAY_FIT_STRETCH:
		return "--fit stretch";
	case TRAY_FIT_INTEGER:
		return "--fit integer";
	case TRAY_SLIDE_10:
	case TRAY_SLIDE_30:
	case TRAY_SLIDE_60:
	case TRAY_SLIDE_300:
	case TRAY_SLIDE_900:
	case TRAY_SLIDE_3600: {
		// Must keep the order of the slide ids and of slide_secs: TRAY_SLIDE_900 takes entry 4 in
		// both.
		static const char *const lines[] = {
			"--slide 10", "--slide 30", "--slide 60", "--slide 300", "--slide 900", "--slide 3600"};
		return st->slideshow ? lines[id - TRAY_SLIDE_10] : nullptr;
	}
	case TRAY_SHUFFLE:
		return !st->slideshow ? nullptr : st->shuffle ? "--no-shuffle" : "--shuffle";
	case TRAY_AUTOSTART:
		return st->autostart == 1 ? "--autostart off" : "--autostart on"; // a disabled one is enabled
	// The held row and the two submenu openers end here as well.
	default:
		return nullptr;
	}
}

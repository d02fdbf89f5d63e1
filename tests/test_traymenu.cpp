// The tray menu's model: the items for each state of the wallpaper, which are ticked
// or greyed, and the command line each one hands the wallpaper, which the wallpaper
// must read as the command it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "handover.h"
#include "traymenu.h"

namespace {

// One item as "label [flags] -> line" ("-> tray" when the tray does it itself).
std::string shown(const tray_item &it, const tray_state &st)
{
	// The pieces go on in a fixed order, since the expected menus are compared as whole strings: a
	// greyed submenu heading must come out as "Slide time > [grey]", not with the two marks
	// swapped.
	std::string s = it.label;
	// The separator is a flag on the item below the line, not an item of its own, so it adds no
	// entry to the list and shows up as a prefix here.
	if (it.flags & TRAY_SEPARATOR) s = "---- " + s;
	if (it.flags & TRAY_IN_SUBMENU) s = "  " + s;
	if (it.flags & TRAY_SUBMENU) s += " >";
	if (it.flags & TRAY_CHECKED) s += " [tick]";
	if (it.flags & TRAY_GRAYED) s += " [grey]";
	const char *line = traymenu_line(it.id, &st);
	// The two conditionals nest to the right: an item with a line shows it, a submenu heading
	// without one shows nothing more, and what is left is marked as the tray's. Greyed items
	// without a line end up there too, as "Next picture [grey] -> tray" does for a single picture.
	return s + (line ? std::string(" -> ") + line : it.flags & TRAY_SUBMENU ? "" : " -> tray");
}

// One state and the whole menu expected for it, top to bottom, in the text form that shown()
// makes.
struct menu_case {
	const char *name;
	// The table fills this by position: slideshow, paused, fit, autostart, problems, slide time in
	// seconds, shuffle, and the reason frames are held. So {1, 0, 0, 2, 0, 300, 1, ""} is a
	// running slideshow at fit, its autostart entry disabled, with 5 minute slides, shuffled. A
	// field added in the middle would shift every row.
	tray_state st;
	std::vector<std::string> menu;
};

const menu_case menu_cases[] = {
	{"single_picture", {0, 0, 0, 0, 0, 0, 0, ""},
		{"Next picture [grey] -> tray", "Pause -> --pause", "---- Show picture\u2026 -> tray",
			"Show folder\u2026 -> tray", "Fit >", "  fit [tick] -> --fit fit", "  fill -> --fit fill",
			"  stretch -> --fit stretch", "  integer -> --fit integer", "Slide time > [grey]", "  10 s -> tray", "  30 s -> tray", "  1 min -> tray", "  5 min -> tray",
			"  15 min -> tray", "  1 h -> tray", "Shuffle [grey] -> tray",
			"---- Start with Windows -> --autostart on", "Problems\u2026 [grey] -> tray", "About -> tray",
			"---- Quit -> tray"}},
	{"slideshow_filled_with_problems_starting_with_windows", {1, 0, 1, 1, 3, 0, 0, ""},
		{"Next picture -> --next", "Pause -> --pause", "---- Show picture\u2026 -> tray",
			"Show folder\u2026 -> tray", "Fit >", "  fit -> --fit fit", "  fill [tick] -> --fit fill",
			"  stretch -> --fit stretch", "  integer -> --fit integer", "Slide time >", "  10 s -> --slide 10", "  30 s -> --slide 30", "  1 min -> --slide 60",
			"  5 min -> --slide 300", "  15 min -> --slide 900", "  1 h -> --slide 3600", "Shuffle -> --shuffle",
			"---- Start with Windows [tick] -> --autostart off", "Problems\u2026 -> tray", "About -> tray",
			"---- Quit -> tray"}},
	{"paused_slideshow_integer", {1, 1, 3, 0, 0, 0, 0, ""},
		{"Next picture -> --next", "Resume -> --resume", "---- Show picture\u2026 -> tray",
			"Show folder\u2026 -> tray", "Fit >", "  fit -> --fit fit", "  fill -> --fit fill",
			"  stretch -> --fit stretch", "  integer [tick] -> --fit integer", "Slide time >", "  10 s -> --slide 10", "  30 s -> --slide 30", "  1 min -> --slide 60",
			"  5 min -> --slide 300", "  15 min -> --slide 900", "  1 h -> --slide 3600", "Shuffle -> --shuffle",
			"---- Start with Windows -> --autostart on", "Problems\u2026 [grey] -> tray", "About -> tray",
			"---- Quit -> tray"}},
	// the slide time named ticked (15 s, the core's own, is none of them), shuffle ticked,
	// and an entry Task Manager switched off: not ticked, and ticking it switches it on
	{"slideshow_of_5_min_shuffled_disabled_in_task_manager", {1, 0, 0, 2, 0, 300, 1, ""},
		{"Next picture -> --next", "Pause -> --pause", "---- Show picture\u2026 -> tray",
			"Show folder\u2026 -> tray", "Fit >", "  fit [tick] -> --fit fit", "  fill -> --fit fill",
			"  stretch -> --fit stretch", "  integer -> --fit integer", "Slide time >", "  10 s -> --slide 10",
			"  30 s -> --slide 30", "  1 min -> --slide 60", "  5 min [tick] -> --slide 300",
			"  15 min -> --slide 900", "  1 h -> --slide 3600", "Shuffle [tick] -> --no-shuffle",
			"---- Start with Windows (disabled in Task Manager) -> --autostart on", "Problems\u2026 [grey] -> tray",
			"About -> tray", "---- Quit -> tray"}},
	// frames held by the system: why, greyed at the top, the Pause item still the user's
	{"single_picture_held_by_battery_saver", {0, 0, 0, 0, 0, 0, 0, "Paused: battery saver"},
		{"Paused: battery saver [grey] -> tray", "---- Next picture [grey] -> tray", "Pause -> --pause",
			"---- Show picture\u2026 -> tray", "Show folder\u2026 -> tray", "Fit >", "  fit [tick] -> --fit fit",
			"  fill -> --fit fill", "  stretch -> --fit stretch", "  integer -> --fit integer",
			"Slide time > [grey]", "  10 s -> tray", "  30 s -> tray", "  1 min -> tray", "  5 min -> tray",
			"  15 min -> tray", "  1 h -> tray", "Shuffle [grey] -> tray", "---- Start with Windows -> --autostart on",
			"Problems\u2026 [grey] -> tray", "About -> tray", "---- Quit -> tray"}},
	{"slideshow_covered_on_one_monitor", {1, 0, 0, 0, 0, 0, 0, "Paused: covered on 1 of 2 monitors"},
		{"Paused: covered on 1 of 2 monitors [grey] -> tray", "---- Next picture -> --next", "Pause -> --pause",
			"---- Show picture\u2026 -> tray", "Show folder\u2026 -> tray", "Fit >", "  fit [tick] -> --fit fit",
			"  fill -> --fit fill", "  stretch -> --fit stretch", "  integer -> --fit integer", "Slide time >",
			"  10 s -> --slide 10", "  30 s -> --slide 30", "  1 min -> --slide 60", "  5 min -> --slide 300",
			"  15 min -> --slide 900", "  1 h -> --slide 3600", "Shuffle -> --shuffle",
			"---- Start with Windows -> --autostart on", "Problems\u2026 [grey] -> tray", "About -> tray",
			"---- Quit -> tray"}},
};

class TrayMenu : public testing::TestWithParam<menu_case> {};

TEST_P(TrayMenu, items_state_and_commands)
{
	const menu_case &c = GetParam();
	tray_item items[tray_max_items];
	int n = traymenu_build(&c.st, items);
	// Fatal, so that a count above the array's size ends the test before the loop reads past
	// items.
	ASSERT_LE(n, tray_max_items);
	std::vector<std::string> got;
	for (int i = 0; i < n; i++) {
		std::string s = shown(items[i], c.st);
		got.push_back(s);
	}
	// Comparing whole vectors catches a missing, extra or reordered item as well as a wrong label,
	// flag or command.
	EXPECT_EQ(got, c.menu);
}

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TrayMenu, testing::ValuesIn(menu_cases),
	[](const testing::TestParamInfo<menu_case> &i) { return std::string(i.param.name); });

// Every command line an item sends is one the wallpaper reads, as the command it names.
TEST(TrayMenuLines, read_back_as_the_command_they_name)
{
	// The argument array is released with free(), which the default deleter of unique_ptr for
	// arrays, delete[], must not stand in for.
	struct free_deleter {
		void operator()(void *p) const { free(p); }
	};
	// All three are slideshows, so that the next, slide time and shuffle items have a line to
	// check. Between them they cover paused and running, shuffle on and off, and the autostart
	// values 0, 1 and 2.
	for (tray_state st : {tray_state{1, 0, 0, 0, 0, 0, 0, "Paused: on battery"}, tray_state{1, 1, 2, 1, 1, 0, 0, ""}, tray_state{1, 0, 0, 2, 0, 60, 1, ""}}) {
		tray_item items[tray_max_items];
		int n = traymenu_build(&st, items);
		for (int i = 0; i < n; i++) {
			const char *line = traymenu_line(items[i].id, &st);
			// Submenu headings and items the tray carries out itself have nothing to parse.
			if (!line) continue;
			int argc = 0;
			std::unique_ptr<char *[], free_deleter> args(handover_read(line, strlen(line), &argc));
			ASSERT_TRUE(args) << line;
			tint_options opt;
			char err[256];
			ASSERT_EQ(tint_parse_options(argc, args.get(), &opt, err, sizeof err), 0) << line << ": " << err;
			switch (items[i].id) {
			case TRAY_NEXT: EXPECT_EQ(opt.action, OPT_NEXT); break;
			case TRAY_PAUSE: EXPECT_EQ(opt.action, st.paused ? OPT_RESUME : OPT_PAUSE); break;
			case TRAY_AUTOSTART:
				// The whole value is compared, so the line must give this option and no other.
				EXPECT_EQ(opt.given, GIVEN_AUTOSTART);
				// Only 1 counts as on: from 0 and from 2 (disabled in Task Manager) the item asks
				// for on, from 1 for off.
				EXPECT_EQ(opt.autostart, st.autostart != 1);
				break;
			case TRAY_SHUFFLE:
				EXPECT_EQ(opt.given, GIVEN_SHUFFLE);
				EXPECT_EQ(opt.shuffle, !st.shuffle);
				break;
			case TRAY_SLIDE_10:
			case TRAY_SLIDE_30:
			case TRAY_SLIDE_60:
			case TRAY_SLIDE_300:
			case TRAY_SLIDE_900:
			case TRAY_SLIDE_3600: {
				EXPECT_EQ(opt.given, GIVEN_SLIDE) << line;
				const int secs[] = {10, 30, 60, 300, 900, 3600};
				// The id's distance from the first slide item picks the seconds, so the six ids
				// must be consecutive and in this order: the fourth has distance 3 and must read
				// back as 300.
				EXPECT_EQ(opt.slide_sec, secs[items[i].id - TRAY_SLIDE_10]) << line;
				break;
			}
			// Whatever else sends a line is taken for a fit item. A new item with another command
			// fails here until it has its own case.
			default:
				EXPECT_EQ(opt.given, GIVEN_FIT) << line;
				// The fit ids must run in the same order as the fit values: fill is one past the
				// first and must read back as 1, the value that ticks it in the table above.
				EXPECT_EQ(opt.fit, items[i].id - TRAY_FIT_FIT) << line;
				break;
			}
		}
	}
}

} // namespace

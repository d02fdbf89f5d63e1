// The pause decisions: which monitors a window covers, which areas that hides, why the
// whole wallpaper pauses, the tray's words and the battery from the power supplies.
#include "damage.h"
#include "pause.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// RECT holds edges, with right and bottom exclusive, so the monitors meet at x = 1024 and share no
// pixel. In the masks below bit i stands for two[i]: 1 is left, 2 is right, 3 is both.
const RECT left = {0, 0, 1024, 768}, right = {1024, 0, 2048, 768};
const RECT two[] = {left, right};

TEST(PauseCover, a_window_covers_the_monitors_it_lies_over_the_foreground_one_nine_tenths)
{
	struct {
		const char *name;
		std::vector<RECT> covers;
		// Index into covers of the foreground window, or -1 when none of them is in front.
		int foreground;
		unsigned want;
	} cases[] = {
		{"none", {}, -1, 0},
		{"full_screen_on_the_left", {left}, -1, 1},
		{"full_screen_on_the_right", {right}, 0, 2},
		{"larger_than_both", {{-10, -10, 3000, 800}}, -1, 3},
		{"one_each", {right, left}, -1, 3},
		{"a_pixel_short_does_not", {{0, 0, 1024, 767}}, -1, 0},
		{"two_halves_do_not", {{0, 0, 512, 768}, {512, 0, 1024, 768}}, -1, 0},
		// 1024 x 692 is 90.1 % of the monitor, 1024 x 691 is 89.97 %
		{"the_foreground_over_90_percent", {{0, 76, 1024, 768}}, 0, 1},
		{"the_foreground_under_90_percent", {{0, 77, 1024, 768}}, 0, 0},
		{"another_window_over_90_percent", {{0, 76, 1024, 768}, {1500, 0, 1600, 100}}, 1, 0},
		{"the_foreground_over_both_by_half", {{512, 0, 1536, 768}}, 0, 0},
	};
	for (const auto &c : cases) {
		// Coverage is judged window by window: two halves that together fill the left monitor
		// still give 0. The looser limit goes with the index: the same 692 rows give 1 with
		// foreground 0, but 0 when the foreground is window 1. A foreground window from x = 512 to
		// 1536 has half of each monitor and so covers neither. For "none" the pointer may be null,
		// so a count of 0 must be enough to keep it unread.
		EXPECT_EQ(pause_covered_monitors(two, 2, c.covers.data(), (int)c.covers.size(), c.foreground), c.want)
			<< c.name;
	}
	// A zero-sized monitor lies inside left by a plain comparison of edges, so it needs a rule of
	// its own. The right monitor is not under left either, hence 0 for both bits.
	const RECT empty[] = {{0, 0, 0, 0}, right};
	EXPECT_EQ(pause_covered_monitors(empty, 2, &left, 1, -1), 0u) << "an empty monitor is never covered";
}

TEST(PauseCover, a_full_screen_window_is_on_the_monitor_holding_most_of_it)
{
	struct {
		RECT rect;
		// Index of the monitor, or -1 when the rectangle overlaps none or has no area.
		int want;
	} cases[] = {
		{{40, 30, 940, 730}, 0},
		{{1000, 0, 2048, 768}, 1},
		{{900, 0, 1500, 768}, 1},
		{{3000, 0, 3100, 100}, -1},
		{{0, 0, 0, 0}, -1},
	};
	for (const auto &c : cases) {
		// The larger overlap decides: x from 900 to 1500 leaves 124 columns on the left monitor
		// and 476 on the right, which gives 1.
		EXPECT_EQ(pause_monitor_of(c.rect, two, 2), c.want) << c.rect.left << "," << c.rect.right;
	}
}

TEST(PauseCover, areas_on_a_covered_monitor_are_hidden)
{
	// A tint_rect is x, y, width, height, unlike the edges of a RECT: the second area starts at
	// 1024 and is 1024 wide, so it ends at 2048 as the right monitor does.
	const tint_rect areas[] = {{0, 0, 1024, 768}, {1024, 0, 1024, 768}};
	struct {
		// covered has one bit per monitor, want one per area. They are equal here only because
		// area i lies on monitor i.
		unsigned covered, want;
	} cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
	for (const auto &c : cases) {
		EXPECT_EQ(pause_hidden_areas(areas, 2, two, 2, c.covered), c.want) << c.covered;
	}
	// a monitor the window shows only part of (cut by layout_areas) still hides its area
	const tint_rect cut = {1024, 0, 500, 768};
	// The two masks differ here: covered is 2 for monitor 1, and the answer is 1 for area 0.
	EXPECT_EQ(pause_hidden_areas(&cut, 1, two, 2, 2), 1u);
	// an area across two monitors is hidden only by a monitor holding all of it
	const tint_rect across = {0, 0, 2048, 768};
	// Only the left monitor is covered, and the area runs on to x = 2048, past its edge at 1024.
	EXPECT_EQ(pause_hidden_areas(&across, 1, two, 2, 1), 0u);
}

TEST(PauseWhole, the_first_reason_that_holds_and_the_options)
{
	auto facts = [](bool away, bool off, bool saver_runs, bool bsaver, bool battery, bool busy) {
		// Zeroed first, so a member not set below is 0 and cannot add a reason of its own.
		pause_facts f = {};
		f.away = away, f.display_off = off, f.screen_saver = saver_runs, f.battery_saver = bsaver;
		f.on_battery = battery, f.busy = busy;
		return f;
	};
	struct {
		const char *name;
		pause_facts f;
		// run_on_saver takes the battery saver out of the reasons, pause_on_battery adds running
		// on battery to them.
		bool run_on_saver, pause_on_battery;
		int want;
		bool waits;
	} cases[] = {
		{"nothing", facts(0, 0, 0, 0, 0, 0), false, true, PAUSE_NONE, false},
		{"away_first", facts(1, 1, 1, 1, 1, 1), false, true, PAUSE_AWAY, true},
		{"display_off", facts(0, 1, 1, 0, 0, 0), false, false, PAUSE_DISPLAY_OFF, true},
		{"screen_saver", facts(0, 0, 1, 1, 0, 0), false, false, PAUSE_SCREEN_SAVER, true},
		{"battery_saver", facts(0, 0, 0, 1, 1, 0), false, false, PAUSE_BATTERY_SAVER, true},
		{"battery_saver_run", facts(0, 0, 0, 1, 0, 0), true, false, PAUSE_NONE, false},
		{"battery_saver_run_on_battery_pause", facts(0, 0, 0, 1, 1, 0), true, true, PAUSE_ON_BATTERY, true},
		{"on_battery_runs_by_default", facts(0, 0, 0, 0, 1, 0), false, false, PAUSE_NONE, false},
		{"busy", facts(0, 0, 0, 0, 0, 1), false, false, PAUSE_BUSY, false},
	};
	for (const auto &c : cases) {
		// The order shows where several facts hold: all six give PAUSE_AWAY, and a dark display
		// wins over a running screen saver. With run_on_saver the battery saver is passed over but
		// the later reasons still count, so saver and battery together give PAUSE_ON_BATTERY when
		// that option is on.
		int why = pause_why(c.f, c.run_on_saver, c.pause_on_battery);
		EXPECT_EQ(why, c.want) << c.name;
		// PAUSE_BUSY is the one reason in this table that pauses without waiting for a notice.
		EXPECT_EQ(pause_waits_for_notice(why), c.waits) << c.name;
	}
}

TEST(PauseWhole, only_a_busy_session_asks_for_quiet)
{
	// 1 not present (screen saver, locked), 2 busy, 3 Direct3D full screen, 4 presentation
	// mode, 5 accepts notifications, 6 quiet time, 7 an app (the Start menu)
	const bool want[] = {false, false, true, true, true, false, false, false, false};
	// States 0 and 8 lie just outside the known range and must not count as busy. The bound has to
	// match the nine entries of want.
	for (int state = 0; state < 9; state++) {
		EXPECT_EQ(pause_busy(state), want[state]) << state;
	}
}

TEST(PauseWhole, the_tray_says_why)
{
	struct {
		// covered is a number of monitors here, not a mask.
		int reason, covered, monitors;
		const char *want;
	} cases[] = {
		{PAUSE_NONE, 0, 2, ""},
		{PAUSE_BATTERY_SAVER, 0, 1, "Paused: battery saver"},
		{PAUSE_AWAY, 1, 2, "Paused: session away"},
		{PAUSE_ON_BATTERY, 0, 1, "Paused: on battery"},
		{PAUSE_NONE, 1, 2, "Paused: covered on 1 of 2 monitors"},
		{PAUSE_NONE, 2, 2, "Paused: covered"},
		{PAUSE_NONE, 1, 1, "Paused: covered"},
	};
	for (const auto &c : cases) {
		// Filled beforehand, so the case that wants "" passes only if pause_words writes the empty
		// string.
		char out[64] = "x";
		// A reason wins over the count: PAUSE_AWAY with 1 of 2 covered names only the session.
		// Without a reason the numbers appear only while some monitor is still free.
		pause_words(out, sizeof out, c.reason, c.covered, c.monitors);
		EXPECT_STREQ(out, c.want) << c.reason << " " << c.covered;
	}
}

TEST(PauseBattery, on_battery_when_it_has_one_and_no_supply_is_online)
{
	struct {
		const char *name;
		// types[i] and online[i] describe the same supply. Only the size of types is passed on, so
		// both lists must be equally long.
		std::vector<const char *> types, online;
		bool want;
	} cases[] = {
		{"nothing_listed", {}, {}, false},
		{"laptop_on_mains", {"Mains", "Battery"}, {"1", ""}, false},
		{"laptop_on_battery", {"Mains", "Battery"}, {"0", ""}, true},
		{"usb_c_feeds_it", {"Mains", "USB", "Battery"}, {"0", "1", ""}, false},
		{"usb_c_only_unplugged", {"USB", "Battery"}, {"0", ""}, true},
		{"desktop_without_battery", {"Mains"}, {"0"}, false},
		{"a_mouse_battery_only", {"Battery"}, {""}, false},
	};
	for (const auto &c : cases) {
		// Two things are needed: a battery, and at least one other supply with none of them
		// online. Mains "0" beside USB "1" is therefore false, and so is a battery listed alone.
		EXPECT_EQ(pause_on_battery(c.types.data(), c.online.data(), (int)c.types.size()), c.want) << c.name;
	}
}

// The platform profiles the kernel names (power-profiles-daemon's power saver sets
// "low-power"); a file that is not there reads as "".
TEST(PauseBattery, battery_saver_is_the_low_power_profile)
{
	const struct {
		const char *profile;
		bool want;
	} cases[] = {{"low-power", true}, {"balanced", false}, {"performance", false}, {"quiet", false},
		{"low-power-ish", false}, {"", false}};
	for (const auto &c : cases) {
		// The whole string has to match: "low-power-ish" begins with the right words and still
		// gives false.
		EXPECT_EQ(pause_battery_saver(c.profile), c.want) << c.profile;
	}
}

// The part that still draws when some areas are hidden: their fits follow them.
TEST(PauseDamage, hidden_areas_leave_the_part_that_draws)
{
	// Three quarters of a 2048 x 1536 window: top left, top right and bottom left.
	const tint_rect areas[] = {{0, 0, 1024, 768}, {1024, 0, 1024, 768}, {0, 768, 1024, 768}};
	// The first number differs per area, so out_fits[0].sx tells which area was kept first.
	const tint_fit fits[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}};
	struct {
		// Bit i hides areas[i]; n is the number of areas left and box the rectangle around them.
		unsigned hidden;
		int n;
		tint_rect box;
		float first_fit;
	} cases[] = {
		{0, 3, {0, 0, 2048, 1536}, 1}, {1, 2, {0, 0, 2048, 1536}, 2}, {2, 2, {0, 0, 1024, 1536}, 1},
		{5, 1, {1024, 0, 1024, 768}, 2}, {7, 3, {0, 0, 2048, 1536}, 1}, // all hidden: nothing is left out
	};
	for (const auto &c : cases) {
		tint_rect out[3], box;
		tint_fit out_fits[3];
		// Hiding 2 leaves the two left areas, so the box shrinks to 1024 x 1536. Hiding 1 leaves
		// two areas that touch only at a corner, and their box is still the whole window. Hiding
		// 5, bits 0 and 2, leaves the top right area with its fit 2.
		int n = damage_shown(areas, fits, 3, c.hidden, 2048, 1536, out, out_fits, &box);
		EXPECT_EQ(n, c.n) << c.hidden;
		// Joined into one string, so a failure prints the whole box.
		EXPECT_EQ(std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.w) + " " +
				std::to_string(box.h),
			std::to_string(c.box.x) + " " + std::to_string(c.box.y) + " " + std::to_string(c.box.w) + " " +
				std::to_string(c.box.h))
			<< c.hidden;
		EXPECT_EQ(out_fits[0].sx, c.first_fit) << c.hidden;
	}
}

} // namespace

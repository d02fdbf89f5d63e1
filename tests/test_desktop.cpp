// The desktop seam's geometry: where the wallpaper's rectangle lies in its parent for
// monitor layouts and parent origins, and the monitors seen from the wallpaper window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop.h"

namespace {

std::string str(const RECT &r)
{
	return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
		std::to_string(r.bottom);
}

struct span_case {
	const char *name;
	std::vector<RECT> monitors; // screen coordinates
	POINT origin;               // the parent's client origin on the screen
	int width, height;          // the parent's client size
	RECT want;                  // in the parent's client coordinates
};

class DesktopGeometry : public testing::TestWithParam<span_case> {};

TEST_P(DesktopGeometry, spans_the_monitors_inside_the_parent)
{
	const span_case &c = GetParam();
	RECT got = desktop_span(c.monitors.data(), (int)c.monitors.size(), c.origin, c.width, c.height);
	EXPECT_EQ(str(got), str(c.want));
}

const span_case span_cases[] = {
	{"one_monitor", {{0, 0, 1920, 1080}}, {0, 0}, 1920, 1080, {0, 0, 1920, 1080}},
	// the shell's window spans the virtual screen, whose origin is left of and above the primary
	{"second_monitor_left_and_above", {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}}, {-1280, -200}, 3200, 1280,
		{0, 0, 3200, 1280}},
	{"second_monitor_right", {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, {0, 0}, 3840, 1080, {0, 0, 3840, 1080}},
	{"three_monitors_stacked_and_offset", {{0, 0, 2560, 1440}, {2560, 300, 4480, 1380}, {-1080, -400, 0, 1520}},
		{-1080, -400}, 5560, 1920, {0, 0, 5560, 1920}},
	// a parent smaller than the monitors: the wallpaper stays within what can be seen
	{"parent_on_the_primary_only", {{0, 0, 1920, 1080}, {-1920, 0, 0, 1080}}, {0, 0}, 1920, 1080, {0, 0, 1920, 1080}},
	// a parent larger than the monitors: the wallpaper covers the monitors only
	{"parent_larger_than_the_screen", {{0, 0, 1024, 768}}, {-100, -50}, 1280, 1024, {100, 50, 1124, 818}},
	{"empty_monitor_rects_ignored", {{0, 0, 0, 0}, {0, 0, 800, 600}, {900, 0, 900, 600}}, {0, 0}, 800, 600,
		{0, 0, 800, 600}},
	{"no_monitors_whole_parent", {}, {10, 10}, 640, 480, {0, 0, 640, 480}},
	{"monitors_outside_the_parent_whole_parent", {{5000, 0, 6000, 800}}, {0, 0}, 640, 480, {0, 0, 640, 480}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DesktopGeometry, testing::ValuesIn(span_cases),
	[](const testing::TestParamInfo<span_case> &i) { return std::string(i.param.name); });

TEST(DesktopGeometryMonitors, are_moved_into_the_window_coordinates)
{
	const RECT mons[] = {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}};
	RECT out[2];
	desktop_monitors_in(mons, 2, POINT{-1280, -200}, out);
	EXPECT_EQ(str(out[0]), "1280,200,3200,1280");
	EXPECT_EQ(str(out[1]), "0,0,1280,1024");
}

// When the wallpaper counts as hidden: every monitor (or the window) it spans lies
// inside one covering window.
TEST(DesktopPauseRule, hidden_only_when_every_target_is_covered)
{
	const RECT one = {0, 0, 1920, 1080}, left = {-1280, 0, 0, 1024};
	const struct {
		const char *name;
		std::vector<RECT> targets, covers;
		int want;
	} cases[] = {
		{"no covering window", {one}, {}, 0},
		{"a window of the monitor's size", {one}, {one}, 1},
		{"a larger window", {one}, {{-10, -10, 1930, 1090}}, 1},
		{"one pixel short", {one}, {{0, 0, 1920, 1079}}, 0},
		{"two halves are not one cover", {one}, {{0, 0, 960, 1080}, {960, 0, 1920, 1080}}, 0},
		{"one of two monitors covered", {one, left}, {one}, 0},
		{"both monitors, one window each", {one, left}, {left, one}, 1},
		{"both monitors, one window over both", {one, left}, {{-1280, 0, 1920, 1080}}, 1},
		{"an empty target counts as covered", {one, {5, 5, 5, 9}}, {one}, 1},
		{"no targets", {}, {one}, 0},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(
			desktop_hidden_by(c.targets.data(), (int)c.targets.size(), c.covers.data(), (int)c.covers.size()), c.want);
	}
}

// A lock or a lost connection pauses; only an unlock or a new connection resumes;
// the notices about logging on and off or remote control leave it as it was.
TEST(DesktopPauseRule, session_away_from_lock_or_disconnect_until_unlock_or_reconnect)
{
	const struct {
		int away, notice, want;
	} cases[] = {
		{0, 7, 1}, {1, 8, 0},         // lock, unlock
		{0, 2, 1}, {1, 1, 0},         // console disconnect, connect
		{0, 4, 1}, {1, 3, 0},         // remote disconnect, connect
		{1, 7, 1}, {0, 8, 0},         // twice the same
		{1, 2, 1}, {1, 4, 1},         // locked, then disconnected: still away
		{1, 5, 1}, {0, 5, 0},         // logon
		{1, 6, 1}, {0, 9, 0},         // logoff, remote control
		{1, 0, 1}, {0, 12345, 0},     // none the system sends
	};
	for (const auto &c : cases) {
		EXPECT_EQ(desktop_session_away(c.away, c.notice), c.want) << "away " << c.away << ", notice " << c.notice;
	}
}

} // namespace

// The desktop seam's geometry: where the wallpaper's rectangle lies in its parent for
// monitor layouts and parent origins, and the monitors seen from the wallpaper window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The monitors' parts inside the wallpaper's window: cut at its edges, nothing of one
// outside it.
TEST(DesktopGeometryMonitors, are_cut_to_the_window)
{
	RECT r[] = {{-1920, 0, 0, 1080}, {0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
	desktop_clip(r, 3, RECT{-100, 10, 1920, 1000});
	EXPECT_EQ(str(r[0]), "-100,10,0,1000");
	EXPECT_EQ(str(r[1]), "0,10,1920,1000");
	EXPECT_LE(r[2].right, r[2].left); // empty: the part of no area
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
		{0, 7, 1}, {1, 8, 0},     // lock, unlock
		{0, 2, 1}, {1, 1, 0},     // console disconnect, connect
		{0, 4, 1}, {1, 3, 0},     // remote disconnect, connect
		{1, 7, 1}, {0, 8, 0},     // twice the same
		{1, 2, 1}, {1, 4, 1},     // locked, then disconnected: still away
		{1, 5, 1}, {0, 5, 0},     // logon
		{1, 6, 1}, {0, 9, 0},     // logoff, remote control
		{1, 0, 1}, {0, 12345, 0}, // none the system sends
	};
	for (const auto &c : cases) {
		EXPECT_EQ(desktop_session_away(c.away, c.notice), c.want) << "away " << c.away << ", notice " << c.notice;
	}
}

// ---- seen on screen ----

using patch_set = std::vector<unsigned char>;
constexpr int patch_bytes = desktop_patch_size * desktop_patch_size * 3;

// Patches of a frame like the ones tintwall draws: a colour gradient with a block of a
// picture's still colours in each, different from patch to patch.
patch_set frame_patches(int count, int seed = 0)
{
	patch_set p((size_t)count * patch_bytes);
	for (int k = 0; k < count; k++) {
		for (int y = 0; y < desktop_patch_size; y++) {
			for (int x = 0; x < desktop_patch_size; x++) {
				unsigned char *px = &p[(size_t)k * patch_bytes + (y * desktop_patch_size + x) * 3];
				bool block = x < 8 && y < 8;
				int m = k + seed * 5;
				px[0] = (unsigned char)(block ? 200 - seed * 90 : (m * 37 + x * 8) % 256);
				px[1] = (unsigned char)(block ? 30 + seed * 90 : (m * 53 + y * 16) % 256);
				px[2] = (unsigned char)(block ? 30 : 255 - (m * 11 + x * 8) % 256);
			}
		}
	}
	return p;
}

// Each channel of each pixel of patches [from, to) through f.
template <class F> patch_set changed(patch_set p, int from, int to, F f)
{
	for (int k = from; k < to; k++) {
		for (int i = 0; i < patch_bytes; i++) {
			unsigned char &c = p.at((size_t)k * patch_bytes + i);
			c = (unsigned char)std::min(
				255, std::max(0, f(c, (i / 3) % desktop_patch_size, (i / 3) / desktop_patch_size)));
		}
	}
	return p;
}

// What the screen shows against what was drawn: seen through what an ordinary desktop
// puts over it, not seen where another picture, a plain colour or the black of an
// empty screen shows, and unsure where the frame itself tells nothing.
TEST(DesktopSeen, tells_the_frame_on_screen_from_anything_else)
{
	const int n = 16;
	const patch_set frame = frame_patches(n);
	const patch_set black(frame.size(), 0);
	auto shifted = [](int d) { return [d](int c, int, int) { return c + d; }; };
	auto flat = [](int v) { return [v](int, int, int) { return v; }; };
	// an icon with its label: the lower 10 rows of the patch
	auto icon = [](int c, int, int y) { return y >= 6 ? 255 - c : c; };
	// the pointer: a 5 x 8 arrow in the corner
	auto pointer = [](int c, int x, int y) { return x < 5 && y < 8 ? 255 : c; };
	// the first k pixels of the patch far off, the rest as drawn
	auto off = [](int k) {
		return [k](int c, int x, int y) { return y * desktop_patch_size + x < k ? (c < 128 ? c + 100 : c - 100) : c; };
	};
	const patch_set grey = changed(frame, 0, n, flat(128));
	const struct {
		const char *name;
		patch_set frame, screen;
		int want;
	} cases[] = {
		{"the same pixels", frame, frame, DESKTOP_SEEN},
		{"colours shifted by 30 (colour management, HDR)", frame, changed(frame, 0, n, shifted(30)), DESKTOP_SEEN},
		{"colours darker by 35", frame, changed(frame, 0, n, shifted(-35)), DESKTOP_SEEN},
		{"colours shifted by 60 (a tone curve too)", frame, changed(frame, 0, n, shifted(60)), DESKTOP_SEEN},
		{"64 of 256 pixels of each patch off: three quarters keep their order", frame, changed(frame, 0, n, off(64)),
			DESKTOP_SEEN},
		{"65 of 256 pixels off", frame, changed(frame, 0, n, off(65)), DESKTOP_NOT_SEEN},
		{"icons over 7 of 16 patches", frame, changed(frame, 0, 7, icon), DESKTOP_SEEN},
		{"icons over 8 of 16 patches", frame, changed(frame, 0, 8, icon), DESKTOP_NOT_SEEN},
		{"the pointer over every patch", frame, changed(frame, 0, n, pointer), DESKTOP_SEEN},
		{"a frame that moved on a step", frame,
			changed(frame, 0, n, [](int c, int x, int) { return x >= 8 ? c + 8 : c; }), DESKTOP_SEEN},
		{"another picture (the static wallpaper)", frame, frame_patches(n, 1), DESKTOP_NOT_SEEN},
		{"a plain grey (the shell's own background)", frame, changed(frame, 0, n, flat(128)), DESKTOP_UNSURE},
		{"black (nothing composed)", frame, black, DESKTOP_UNSURE},
		{"black bars on black: nothing told", black, black, DESKTOP_UNSURE},
		{"a black frame is no evidence either way", black, frame, DESKTOP_UNSURE},
		{"bars do not vote: 3 picture patches of which 2 match", changed(frame, 3, n, flat(0)),
			changed(changed(frame, 3, n, flat(0)), 0, 1, flat(128)), DESKTOP_SEEN},
		{"bars do not vote: 3 picture patches of which 1 matches", changed(frame, 3, n, flat(0)),
			changed(changed(frame, 3, n, flat(0)), 0, 2, flat(128)), DESKTOP_NOT_SEEN},
		{"no patches", {}, {}, DESKTOP_UNSURE},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(desktop_seen(c.frame.data(), c.screen.data(), (int)(c.frame.size() / patch_bytes)), c.want) << c.name;
	}
}

// A frame drawn as the core draws one, with every pixel's index in [0, cycled) moved on by
// `steps` within that range (a colour cycle at its fastest rate), through a random palette
// as colourful as water, fire or rain scenes have.
patch_set cycling_patches(int count, int cycled, int steps)
{
	unsigned seed = 12345;
	auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
	unsigned char palette[256][3];
	for (auto &e : palette) {
		for (auto &c : e) c = (unsigned char)(32 + next() % 224);
	}
	patch_set p((size_t)count * patch_bytes);
	for (size_t i = 0; i < p.size(); i += 3) {
		int index = (int)(next() % 256);
		if (index < cycled) index = (index + steps) % cycled;
		for (int c = 0; c < 3; c++) p[i + c] = palette[index][c];
	}
	return p;
}

// Each channel of every patch through a tone curve: v in [0, 1] to what the screen reads.
template <class F> patch_set toned(patch_set p, F curve)
{
	for (unsigned char &c : p) {
		double v = curve(c / 255.0);
		c = (unsigned char)std::lround(255 * std::min(1.0, std::max(0.0, v)));
	}
	return p;
}

// The screen read as the display's tone curve has it, a read that comes back of one
// colour, and a read one frame apart at the fastest cycling.
TEST(DesktopSeen, judges_by_structure_under_tone_curves)
{
	const int n = 16;
	const patch_set frame = frame_patches(n), lively = cycling_patches(n, 128, 0);
	const patch_set all_cycling = cycling_patches(n, 256, 0);
	auto gamma = [](double g) { return [g](double v) { return std::pow(v, g); }; };
	// HDR on: SDR content read back brighter, the top clipped
	auto hdr = [](double v) { return 1.25 * std::pow(v, 0.75) + 0.04; };
	auto icon = [](int c, int, int y) { return y >= 6 ? 255 - c : c; };
	patch_set warm = lively; // colour management: each channel its own curve
	for (size_t i = 0; i < warm.size(); i++) {
		double v = warm[i] / 255.0;
		warm[i] = (unsigned char)std::lround(255 * (i % 3 == 0 ? std::sqrt(v) : i % 3 == 1 ? v : v * v));
	}
	patch_set stripes(frame.size()); // a patterned background: structure, but not the frame's
	for (size_t i = 0; i < stripes.size(); i++) stripes[i] = (unsigned char)((i / 3 / 4) % 2 ? 200 : 60);
	const struct {
		const char *name;
		patch_set frame, screen;
		int want;
	} cases[] = {
		{"gamma 2.2", frame, toned(frame, gamma(2.2)), DESKTOP_SEEN},
		{"gamma 1 / 2.2", frame, toned(frame, gamma(1 / 2.2)), DESKTOP_SEEN},
		{"an HDR-like curve, clipped", frame, toned(frame, hdr), DESKTOP_SEEN},
		{"a lively picture, gamma 2.2", lively, toned(lively, gamma(2.2)), DESKTOP_SEEN},
		{"a lively picture, HDR-like", lively, toned(lively, hdr), DESKTOP_SEEN},
		{"a lively picture, a curve per channel", lively, warm, DESKTOP_SEEN},
		{"HDR-like, and icons over 7 of 16 patches", frame, toned(changed(frame, 0, 7, icon), hdr), DESKTOP_SEEN},
		{"HDR-like, and icons over 8 of 16 patches", frame, toned(changed(frame, 0, 8, icon), hdr), DESKTOP_NOT_SEEN},
		{"a curve that reverses the order", frame, toned(frame, [](double v) { return 1 - v; }), DESKTOP_NOT_SEEN},
		{"a patterned background", frame, stripes, DESKTOP_NOT_SEEN},
		{"a black read of a lively picture", lively, patch_set(lively.size(), 0), DESKTOP_UNSURE},
		{"a white read", frame, patch_set(frame.size(), 255), DESKTOP_UNSURE},
		{"a read of one colour, a level or two apart", frame,
			changed(frame, 0, n, [](int, int x, int y) { return 90 + (x + y) % 3; }), DESKTOP_UNSURE},
		{"a frame of one colour read as such", patch_set(frame.size(), 90), patch_set(frame.size(), 90),
			DESKTOP_UNSURE},
		{"one frame apart, half the pixels cycling", lively, cycling_patches(n, 128, 1), DESKTOP_NOT_SEEN},
		{"one frame apart, all the pixels cycling", all_cycling, cycling_patches(n, 256, 1), DESKTOP_NOT_SEEN},
		{"the same frame, all the pixels cycling", all_cycling, all_cycling, DESKTOP_SEEN},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(desktop_seen(c.frame.data(), c.screen.data(), (int)(c.frame.size() / patch_bytes)), c.want) << c.name;
	}
}

std::string rects(const RECT *r, int n)
{
	std::string s;
	for (int i = 0; i < n; i++) {
		s += (i ? " " : "") + std::to_string(r[i].left) + "," + std::to_string(r[i].top);
	}
	return s;
}

// The grid keeps off the edges, leaves out what a known window covers, and shares
// the patches between the monitors.
TEST(DesktopSeen, patches_lie_on_a_grid_off_the_covers)
{
	const RECT one = {0, 0, 1600, 800}, left = {0, 0, 800, 600}, right = {800, 0, 1600, 600};
	const struct {
		const char *name;
		std::vector<RECT> areas, covers;
		int max;
		std::string want;
	} cases[] = {
		{"one monitor: 4 x 4", {one}, {}, 16,
			"192,92 592,92 992,92 1392,92 192,292 592,292 992,292 1392,292 192,492 592,492 992,492 1392,492 192,692 "
			"592,692 992,692 1392,692"},
		{"a window over the left half", {one}, {{0, 0, 800, 800}}, 16,
			"992,92 1392,92 992,292 1392,292 992,492 1392,492 992,692 1392,692"},
		{"a window touching one patch by a pixel", {one}, {{0, 0, 193, 93}}, 3, "592,92 992,92 1392,92"},
		{"two monitors: 3 x 3 each", {left, right}, {}, 16,
			"125,92 392,92 658,92 125,292 392,292 658,292 125,492 392,492 658,492 925,92 1192,92 1458,92 925,292 "
			"1192,292 1458,292 925,492"},
		{"a monitor smaller than a patch", {{0, 0, 10, 10}}, {}, 16, ""},
		{"everything covered", {one}, {one}, 16, ""},
		{"at most max", {one}, {}, 2, "192,92 592,92"},
	};
	for (const auto &c : cases) {
		RECT out[desktop_max_patches];
		int n =
			desktop_patch_grid(c.areas.data(), (int)c.areas.size(), c.covers.data(), (int)c.covers.size(), out, c.max);
		EXPECT_EQ(rects(out, n), c.want) << c.name;
		for (int i = 0; i < n; i++) {
			EXPECT_EQ(out[i].right - out[i].left, desktop_patch_size) << c.name;
			EXPECT_EQ(out[i].bottom - out[i].top, desktop_patch_size) << c.name;
		}
	}
}

// Raised, classic, basic, each once.
TEST(DesktopSeen, next_place_in_the_fixed_order)
{
	auto bit = [](desktop_kind k) { return 1u << k; };
	const struct {
		unsigned tried;
		desktop_kind want;
	} cases[] = {
		{0, DESKTOP_RAISED},
		{bit(DESKTOP_RAISED), DESKTOP_CLASSIC},
		{bit(DESKTOP_CLASSIC), DESKTOP_RAISED},
		{bit(DESKTOP_RAISED) | bit(DESKTOP_CLASSIC), DESKTOP_BASIC},
		{bit(DESKTOP_AERO7) | bit(DESKTOP_RAISED) | bit(DESKTOP_CLASSIC), DESKTOP_BASIC},
		{bit(DESKTOP_RAISED) | bit(DESKTOP_CLASSIC) | bit(DESKTOP_BASIC), DESKTOP_NONE},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(desktop_next_try(c.tried), c.want) << "tried 0x" << std::hex << c.tried;
	}
}

} // namespace

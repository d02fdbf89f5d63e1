// The software presenter's portable part against the GL display on real OpenGL (Mesa
// under Xvfb): for every fit, several areas, scales up and down, the frame it draws on
// the CPU is the GL display's nearest output read back, pixel for pixel; so is each
// frame of a sequence drawn in part, and a frame in which nothing on show changed
// draws nothing. Where a screen pixel's centre falls exactly on an edge between picture
// pixels, the CPU takes the picture pixel that starts there, and Mesa's single-
// precision interpolation the one or the other depending on the sizes (160 -> 200
// columns: always the one before); the sizes here avoid such visible ties.
//
// Both displays run on the harness's stand-in core: each is started on the same
// picture, and the core's palette changes go to both.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "capture.h"
#include "display.h"
#include "gl_harness.h"
#include "needs.h"
#include "softdisplay.h"
#include "tintloop.h"
#include "tintloop_state.h"

namespace {

using gl_harness::picture;
using gl_harness::rgb;
using tint_test::capture;

rgb palette_q(int i)
{
	return rgb{(uint8_t)((i * 5 + 1) & 255), (uint8_t)i, (uint8_t)(128 ^ i)};
}

struct exact_case {
	const char *name;
	int win_w, win_h, pic_w, pic_h, mode;
	std::vector<tint_rect> areas; // none: the whole window
	int filter = FILTER_NEAREST;
};

void PrintTo(const exact_case &c, std::ostream *os)
{
	*os << c.name;
}

const exact_case exact_cases[] = {
	{"fit_with_bars", 300, 260, 37, 23, FIT_FULL, {}},
	{"fit_twice_with_bars", 1280, 1024, 640, 480, FIT_FULL, {}},
	{"fit_shrinks", 123, 77, 640, 480, FIT_FULL, {}},
	{"fill_crops", 150, 80, 37, 23, FIT_CROP, {}},
	{"fill_crops_tall", 90, 170, 40, 30, FIT_CROP, {}},
	{"stretch_by_1_3", 416, 260, 320, 200, FIT_STRETCH, {}},
	{"stretch_by_0_8", 256, 160, 320, 200, FIT_STRETCH, {}},
	{"stretch_shrinks", 61, 29, 150, 70, FIT_STRETCH, {}},
	{"stretch_by_thirds", 300, 200, 200, 150, FIT_STRETCH, {}},
	{"integer_centred", 301, 201, 37, 23, FIT_INTEGER, {}},
	{"integer_without_a_scale_fits", 30, 20, 37, 23, FIT_INTEGER, {}},
	{"one_pixel_picture", 97, 89, 1, 1, FIT_FULL, {}},
	{"two_areas", 500, 200, 37, 23, FIT_FULL, {{0, 0, 200, 200}, {200, 0, 300, 200}}},
	// the primary monitor first, the one left of it after (the system's order)
	{"three_areas_right_one_first", 600, 200, 37, 23, FIT_FULL,
		{{400, 0, 200, 200}, {0, 10, 200, 180}, {200, 0, 200, 200}}},
	{"fill_in_an_offset_area", 240, 160, 37, 23, FIT_CROP, {{30, 20, 170, 110}}},
	{"areas_that_overlap", 200, 160, 37, 23, FIT_STRETCH, {{0, 0, 120, 100}, {60, 40, 140, 120}}},
	{"areas_that_overlap_the_later_left", 200, 160, 37, 23, FIT_STRETCH, {{60, 40, 140, 120}, {0, 0, 120, 100}}},
	{"integer_in_two_odd_areas", 401, 151, 37, 23, FIT_INTEGER, {{0, 0, 201, 151}, {201, 3, 200, 147}}},
	// the sharp filter is the GL display's; asked for here, the frame is nearest
	{"sharp_asked_draws_nearest", 200, 150, 37, 23, FIT_FULL, {}, FILTER_SHARP},
};

// The case's picture: blocks of 6 x 6 pixels, one index each, so that a colour's pixels
// lie together.
picture blocks(const exact_case &c)
{
	return gl_harness::make_picture(
		c.pic_w, c.pic_h, [](int x, int y) { return (uint8_t)(1 + (x / 6 + 26 * (y / 6)) % 250); }, palette_q);
}

const exact_case two_monitors = {"two_areas", 500, 200, 37, 23, FIT_FULL, {{0, 0, 200, 200}, {200, 0, 300, 200}}};

class SoftExact : public ::testing::TestWithParam<exact_case> {
protected:
	gl_harness::gl_window window;
	unsigned char *gl_pixels = nullptr;
	std::vector<uint32_t> mem;
	soft_frame frame = {};

	void SetUp() override
	{
		TINT_NEED_DISPLAY();
		gl_harness::reset_core();
	}

	void TearDown() override
	{
		softdisplay_cleanup();
		free(gl_pixels);
		*tintloop_state() = gl_display{};
		fbpixels = nullptr;
		softdisplay_set_filter(FILTER_NEAREST);
		softdisplay_set_areas(nullptr, 0);
		softdisplay_set_hidden(0);
		window.close();
	}

	// Both displays on pic, with the fit and areas of c; sets the frame up.
	void start(const exact_case &c, const picture &pic)
	{
		ASSERT_EQ(window.open(c.win_w, c.win_h), "");
		gl_harness::core.init = [pic](int, char **) {
			gl_harness::put_up(pic);
			return 0;
		};
		{
			capture err(stderr);
			display_use_cpu(0); // the core's start is routed to the display starting, as the host does
			ASSERT_EQ(tintloop_init("pic.lbm"), 0);
			err.finish();
		}
		gl_pixels = fbpixels; // the GL display's; the software presenter takes its own
		fbpixels = nullptr;
		tintloop_set_fit(c.mode);
		tintloop_set_areas(c.areas.data(), (int)c.areas.size());
		softdisplay_set_fit(c.mode);
		softdisplay_set_filter(c.filter);
		softdisplay_set_areas(c.areas.data(), (int)c.areas.size());
		capture err(stderr);
		display_use_cpu(1);
		ASSERT_EQ(softdisplay_init("pic.lbm"), 0);
		EXPECT_EQ(err.finish(), c.filter == FILTER_SHARP
				? "the sharp filter needs --renderer gl; drawing with nearest pixels\n"
				: "");
		// a frame wider than the window, its rows apart by more than its width
		mem.assign((size_t)(c.win_w + 7) * (size_t)c.win_h, 0xdeadbeef);
		frame = soft_frame{mem.data(), c.win_w, c.win_h, c.win_w + 7};
	}

	// "" when the frame shows what the GL display's whole redraw of the same moment
	// shows, else the first difference and how many pixels differ.
	std::string compare_with_gl(const exact_case &c, int time_msec, std::vector<rgb> *shown)
	{
		glClearColor(1, 1, 1, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		// each display's framebuffer its own (the GL display writes its marker into it)
		unsigned char *soft_pixels = fbpixels;
		fbpixels = gl_pixels;
		tintloop_draw(time_msec, TINTLOOP_REDRAW, nullptr);
		fbpixels = soft_pixels;
		std::vector<rgb> gl = gl_harness::read_back(c.win_w, c.win_h);
		*shown = gl;
		int bad = 0;
		std::string first;
		for (int y = 0; y < c.win_h; y++) {
			for (int x = 0; x < c.win_w; x++) {
				rgb want = gl[(size_t)y * (size_t)c.win_w + (size_t)x];
				uint32_t got = frame.pixels[(size_t)y * (size_t)frame.stride + (size_t)x];
				if (got != ((uint32_t)want.r << 16 | (uint32_t)want.g << 8 | want.b) && bad++ == 0) {
					char text[160];
					snprintf(text, sizeof text, "at (%d, %d): gl %d,%d,%d, cpu 0x%08x", x, y, want.r, want.g,
						want.b, got);
					first = text;
				}
			}
		}
		return bad ? first + " (" + std::to_string(bad) + " pixels differ)" : "";
	}
};

// The palette of each moment: at 0 the picture's own; later moments change a few
// indices, the same for both displays (the stand-in core runs once in each).
const std::vector<std::vector<int>> changes = {{}, {1}, {59}, {2, 85}, {}, {27, 3}, {255}, {1, 59, 30}};

void set_both(int idx, rgb c)
{
	tintloop_set_palette(idx, c.r, c.g, c.b);
	softdisplay_set_palette(idx, c.r, c.g, c.b);
}

TEST_P(SoftExact, is_the_gl_display_pixel_for_pixel_in_whole_and_in_part)
{
	const exact_case &c = GetParam();
	picture pic = blocks(c);
	start(c, pic);
	if (HasFatalFailure()) {
		return;
	}
	gl_harness::core.draw = [](int t) {
		size_t k = (size_t)t / 40;
		for (int i : changes[k % changes.size()]) {
			set_both(i, rgb{(uint8_t)(k * 40 + 13), (uint8_t)(255 - i), (uint8_t)(k * 7)});
		}
	};

	tint_rect part = {-1, -1, -1, -1};
	softdisplay_draw(0, TINTLOOP_REDRAW, &frame, &part);
	EXPECT_TRUE(part.x == 0 && part.y == 0 && part.w == c.win_w && part.h == c.win_h) << "the first frame is whole";
	std::vector<rgb> before;
	EXPECT_EQ(compare_with_gl(c, 0, &before), "") << "whole frame";
	for (size_t k = 1; k < changes.size(); k++) {
		softdisplay_draw((int)k * 40, TINTLOOP_KEPT, &frame, &part);
		std::vector<rgb> now;
		EXPECT_EQ(compare_with_gl(c, (int)k * 40, &now), "") << "moment " << k << " drawn in part";
		bool shows = now != before; // what GL shows of the moment differs from the one before
		// every pixel that differs from the moment before lies in the part drawn (and
		// shown): the first one outside it
		std::string outside;
		for (int y = 0; y < c.win_h && outside.empty(); y++) {
			for (int x = 0; x < c.win_w && outside.empty(); x++) {
				size_t at = (size_t)y * (size_t)c.win_w + (size_t)x;
				bool in = x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h;
				if (!(now[at] == before[at]) && !in) outside = std::to_string(x) + "," + std::to_string(y);
			}
		}
		EXPECT_EQ(outside, "") << "moment " << k << ": changed outside the part " << part.x << "," << part.y << " "
							   << part.w << "x" << part.h;
		before = now;
		bool in_picture = false; // a changed index that some picture pixel has
		for (int i : changes[k]) {
			in_picture = in_picture || std::find(pic.pixels.begin(), pic.pixels.end(), (uint8_t)i) != pic.pixels.end();
		}
		// what changed is drawn; nothing is when no pixel's colour changed (a changed
		// colour just outside the crop may be drawn: its box is widened against rounding)
		if (shows) {
			EXPECT_TRUE(part.w > 0 && part.h > 0) << "moment " << k << ": what changed is drawn";
		}
		if (!in_picture) {
			EXPECT_TRUE(part.w == 0 && part.h == 0) << "moment " << k << ": drawn though nothing changed";
		}
		EXPECT_TRUE(part.x >= 0 && part.y >= 0 && part.x + part.w <= c.win_w && part.y + part.h <= c.win_h)
			<< "moment " << k;
	}
	// what lies beside the frame's rows is never written
	for (int y = 0; y < c.win_h; y++) {
		for (int x = c.win_w; x < frame.stride; x++) {
			ASSERT_EQ(frame.pixels[(size_t)y * (size_t)frame.stride + (size_t)x], 0xdeadbeefu) << x << "," << y;
		}
	}
}

// A window over one of two areas: both displays leave it out of each frame, drawn in
// part or anew, and report only the other's part; what it showed stays as it was. Shown
// again, the whole frame is the GL display's whole frame.
class SoftHidden : public SoftExact {};

TEST_F(SoftHidden, an_area_under_a_window_is_left_out_by_both_displays)
{
	const exact_case &c = two_monitors;
	start(c, blocks(c));
	if (HasFatalFailure()) {
		return;
	}
	// every colour changes at every moment
	gl_harness::core.draw = [](int t) {
		for (int i = 1; i <= 250; i++) {
			set_both(i, rgb{(uint8_t)(t / 40 * 50 + i), (uint8_t)i, (uint8_t)(t / 40 * 90)});
		}
	};
	auto gl_draw = [&](int t, int held, tint_rect *part) {
		unsigned char *soft_pixels = fbpixels;
		fbpixels = gl_pixels;
		tintloop_draw(t, held, part);
		fbpixels = soft_pixels;
		return gl_harness::read_back(c.win_w, c.win_h);
	};
	auto in_left = [&](int i) { return i % c.win_w < 200; };
	tint_rect part = {};
	softdisplay_draw(0, TINTLOOP_REDRAW, &frame, &part);
	std::vector<rgb> gl_before;
	ASSERT_EQ(compare_with_gl(c, 0, &gl_before), "");
	std::vector<uint32_t> soft_before;
	for (int y = 0; y < c.win_h; y++) {
		for (int x = 0; x < c.win_w; x++) soft_before.push_back(frame.pixels[(size_t)y * (size_t)frame.stride + (size_t)x]);
	}
	tintloop_set_hidden(1);
	softdisplay_set_hidden(1);
	int t = 0;
	for (int held : {TINTLOOP_KEPT, TINTLOOP_SHOWN, TINTLOOP_REDRAW}) {
		t += 40;
		SCOPED_TRACE(held);
		// drawn in part: the picture's changed pixels in the other area; anew: that area
		auto right = [&](const tint_rect &r) {
			bool whole = r.x == 200 && r.y == 0 && r.w == 300 && r.h == 200;
			bool inside = r.w > 0 && r.h > 0 && r.x >= 200 && r.x + r.w <= 500 && r.y >= 0 && r.y + r.h <= 200;
			return held == TINTLOOP_KEPT ? inside : whole;
		};
		softdisplay_draw(t, held, &frame, &part);
		EXPECT_TRUE(right(part)) << part.x << "," << part.y << " " << part.w << "x" << part.h;
		tint_rect gl_part = {};
		std::vector<rgb> gl_now = gl_draw(t, held, &gl_part);
		EXPECT_TRUE(right(gl_part)) << gl_part.x << "," << gl_part.y << " " << gl_part.w << "x" << gl_part.h;
		int left_changed = 0, right_changed = 0;
		for (int i = 0; i < c.win_w * c.win_h; i++) {
			uint32_t px = frame.pixels[(size_t)(i / c.win_w) * (size_t)frame.stride + (size_t)(i % c.win_w)];
			bool differs = px != soft_before[(size_t)i] || !(gl_now[(size_t)i] == gl_before[(size_t)i]);
			(in_left(i) ? left_changed : right_changed) += differs;
		}
		EXPECT_EQ(left_changed, 0) << "the hidden area was drawn";
		EXPECT_GT(right_changed, 0) << "the other area was not drawn";
	}
	tintloop_set_hidden(0);
	softdisplay_set_hidden(0);
	t += 40;
	softdisplay_draw(t, TINTLOOP_REDRAW, &frame, &part);
	EXPECT_TRUE(part.x == 0 && part.y == 0 && part.w == c.win_w && part.h == c.win_h);
	std::vector<rgb> gl_now;
	EXPECT_EQ(compare_with_gl(c, t, &gl_now), "") << "shown again";
}

// The monitors and the fit change while it runs (a display change, a hand-over): the
// next whole frame is the GL display's of the new layout, as each change comes.
class SoftRelaid : public SoftExact {};

TEST_F(SoftRelaid, a_new_layout_or_fit_is_drawn_as_the_gl_display_draws_it)
{
	const exact_case &c = two_monitors;
	start(c, blocks(c));
	if (HasFatalFailure()) {
		return;
	}
	struct layout {
		const char *what;
		int mode;
		std::vector<tint_rect> areas;
	};
	const layout layouts[] = {
		{"the first", FIT_FULL, c.areas},
		{"the monitors swapped (the same sizes)", FIT_FULL, {{300, 0, 200, 200}, {0, 0, 300, 200}}},
		{"the monitors moved", FIT_FULL, {{0, 0, 320, 200}, {320, 20, 180, 160}}},
		{"one monitor", FIT_FULL, {{0, 0, 500, 200}}},
		{"filled", FIT_CROP, {{0, 0, 500, 200}}},
		{"the first again", FIT_FULL, c.areas},
	};
	tint_rect part = {};
	int t = 0;
	for (const layout &l : layouts) {
		tintloop_set_fit(l.mode);
		tintloop_set_areas(l.areas.data(), (int)l.areas.size());
		softdisplay_set_fit(l.mode);
		softdisplay_set_areas(l.areas.data(), (int)l.areas.size());
		softdisplay_draw(t, TINTLOOP_REDRAW, &frame, &part);
		std::vector<rgb> shown;
		EXPECT_EQ(compare_with_gl(c, t, &shown), "") << l.what;
		t += 40;
	}
}

INSTANTIATE_TEST_SUITE_P(Soft, SoftExact, ::testing::ValuesIn(exact_cases),
	[](const ::testing::TestParamInfo<exact_case> &i) { return std::string(i.param.name); });

// The screen check's patches of a frame: each pixel with its own red, green and blue,
// patches at its four corners and one inside, read row by row from the top; what lies
// beside the rows is never read.
TEST(SoftPatches, read_back_each_pixel_of_each_patch)
{
	const int w = 50, h = 30, stride = 57;
	auto pixel = [](int x, int y) { return rgb{(uint8_t)(x * 5 + 1), (uint8_t)(y * 8 + 2), (uint8_t)(250 - x - y)}; };
	std::vector<uint32_t> mem((size_t)stride * h, 0xdeadbeef);
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			rgb c = pixel(x, y);
			mem[(size_t)y * stride + x] = (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b;
		}
	}
	const soft_frame frame = {mem.data(), w, h, stride};
	const std::vector<tint_rect> patches = {
		{0, 0, 16, 16}, {w - 16, 0, 16, 16}, {0, h - 16, 16, 16}, {w - 16, h - 16, 16, 16}, {3, 5, 7, 2}};
	std::vector<unsigned char> got(16 * 16 * 3 * patches.size(), 0);
	ASSERT_EQ(softdisplay_read_patches(&frame, patches.data(), (int)patches.size(), got.data()), 0);
	size_t at = 0;
	for (const tint_rect &p : patches) {
		for (int y = p.y; y < p.y + p.h; y++) {
			for (int x = p.x; x < p.x + p.w; x++, at += 3) {
				rgb want = pixel(x, y);
				ASSERT_TRUE(got[at] == want.r && got[at + 1] == want.g && got[at + 2] == want.b)
					<< "patch at " << p.x << "," << p.y << ": pixel " << x << "," << y << " reads " << (int)got[at]
					<< "," << (int)got[at + 1] << "," << (int)got[at + 2];
			}
		}
	}
}

} // namespace

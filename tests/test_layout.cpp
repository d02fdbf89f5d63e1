// Monitor areas and picture fits, by tables: what a window of some place and size
// gets from a set of monitors, and where a picture lands in one area in each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout.h"

// In the record's own (global) namespace, where the comparisons look for them.
static bool operator==(const tint_rect &a, const tint_rect &b)
{
	// Exact comparison of all four integers; the vector comparison in the areas test calls this
	// for each pair of elements.
	return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Googletest finds this by the argument's namespace and uses it in failure messages, so a
// rectangle reads as 200x300+200+0 instead of raw bytes.
static void PrintTo(const tint_rect &r, std::ostream *os)
{
	*os << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

namespace {

struct areas_case {
	// Becomes part of the generated test's name, so it must be unique in the table and hold only
	// letters, digits and underscores.
	const char *name;
	std::vector<tint_rect> monitors; // in the window's coordinates
	int win_w, win_h;
	// Room in the output array, which also caps the number of areas returned.
	int max;
	std::vector<tint_rect> areas;
};

// In the seam row the first monitor spans x from -824 to 200, so a 400 wide window keeps 0 to 200
// of it and the second monitor gets 200 to 400. In the last row 2147483000 + 2000 is past the int
// range, so the right edge needs a wider type; the second monitor there ends exactly at x = 0 and
// shares no pixel with the window.
const areas_case areas_cases[] = {
	{"one_monitor_is_the_whole_window", {{0, 0, 1920, 1080}}, 1920, 1080, 8, {{0, 0, 1920, 1080}}},
	{"two_side_by_side", {{0, 0, 1024, 768}, {1024, 0, 1024, 768}}, 2048, 768, 8,
		{{0, 0, 1024, 768}, {1024, 0, 1024, 768}}},
	{"uneven_sizes_and_heights", {{1920, 0, 2560, 1440}, {0, 360, 1920, 1080}}, 4480, 1440, 8,
		{{1920, 0, 2560, 1440}, {0, 360, 1920, 1080}}},
	{"stacked", {{0, 1024, 1280, 1024}, {0, 0, 1280, 1024}}, 1280, 2048, 8,
		{{0, 1024, 1280, 1024}, {0, 0, 1280, 1024}}},
	{"popup_on_one_of_two_monitors", {{0, 0, 1024, 768}, {1024, 0, 1024, 768}}, 400, 300, 8, {{0, 0, 400, 300}}},
	{"window_across_the_seam_is_cut", {{-824, -168, 1024, 768}, {200, -168, 1024, 768}}, 400, 300, 8,
		{{0, 0, 200, 300}, {200, 0, 200, 300}}},
	{"mirrored_monitors_give_one_area", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, 1920, 1080, 8, {{0, 0, 1920, 1080}}},
	{"smaller_mirror_inside_a_larger_one", {{0, 0, 1280, 1024}, {0, 0, 1920, 1080}}, 1920, 1080, 8,
		{{0, 0, 1920, 1080}}},
	{"monitor_outside_the_window_is_left_out", {{0, 0, 1024, 768}, {5000, 0, 1024, 768}}, 1024, 768, 8,
		{{0, 0, 1024, 768}}},
	{"empty_and_negative_sizes_count_for_nothing", {{0, 0, 0, 768}, {0, 0, 1024, -5}, {100, 100, 0, 0}}, 640, 480, 8,
		{{0, 0, 640, 480}}},
	{"no_monitors_is_the_whole_window", {}, 640, 480, 8, {{0, 0, 640, 480}}},
	{"none_inside_the_window_is_the_whole_window", {{-3000, 0, 1024, 768}}, 640, 480, 8, {{0, 0, 640, 480}}},
	{"more_monitors_than_room", {{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 100, 100}}, 300, 100, 2,
		{{0, 0, 100, 100}, {100, 0, 100, 100}}},
	{"far_coordinates_do_not_wrap", {{2147483000, 0, 2000, 768}, {-2147483000, 0, 2147483000, 768}, {0, 0, 1024, 768}},
		1024, 768, 8, {{0, 0, 1024, 768}}},
};

class LayoutAreasTable : public testing::TestWithParam<areas_case> {};

TEST_P(LayoutAreasTable, gives_one_area_per_monitor_in_the_window)
{
	const areas_case &c = GetParam();
	// The -1 filling exposes an area that is counted but never written.
	std::vector<tint_rect> out((size_t)c.max, tint_rect{-1, -1, -1, -1});
	int n = layout_areas(c.monitors.data(), (int)c.monitors.size(), c.win_w, c.win_h, out.data(), c.max);
	// These must stop the test before the resize: a negative count would turn into a huge size_t,
	// and one above the capacity would add made-up elements.
	ASSERT_GE(n, 1);
	ASSERT_LE(n, c.max);
	out.resize((size_t)n);
	// Order counts too: the areas are expected in the order of the monitors they come from.
	EXPECT_EQ(out, c.areas);
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutAreasTable, testing::ValuesIn(areas_cases),
	[](const testing::TestParamInfo<areas_case> &i) { return std::string(i.param.name); });

// Where the picture lands, in pixels of the area (left, top, width, height).
struct place {
	double x, y, w, h;
};

// The fit works in coordinates from -1 to 1 with y pointing up, so the left edge is tx - sx and
// the top edge is ty + sy. For 320x200 in 1024x768, sy is 640/768, and the top is (1 - 0.8333) / 2
// * 768 = 64.
place place_of(const tint_fit &f, int area_w, int area_h)
{
	return {(f.tx - f.sx + 1) / 2 * area_w, (1 - f.ty - f.sy) / 2 * area_h, f.sx * area_w, f.sy * area_h};
}

struct fit_case {
	const char *name;
	// The mode is a plain int so that the table can also pass a value that names no mode.
	int pic_w, pic_h, area_w, area_h, mode;
	place at;
};

// For 320x200 in 1025x769 the whole scale is 3, giving 960x600. The leftover 65 and 169 split into
// 32 left and 84 above, with the extra pixel on the far side. Cropping into 1024x768 scales by
// 3.84 to a width of 1228.8, so 102.4 is lost on each side.
const fit_case fit_cases[] = {
	{"fit_bars_top_and_bottom", 320, 200, 1024, 768, FIT_FULL, {0, 64, 1024, 640}},
	{"fit_bars_left_and_right", 640, 480, 1920, 1080, FIT_FULL, {240, 0, 1440, 1080}},
	{"fit_equal_aspect_fills", 320, 200, 1280, 800, FIT_FULL, {0, 0, 1280, 800}},
	{"fill_crops_left_and_right_equally", 320, 200, 1024, 768, FIT_CROP, {-102.4, 0, 1228.8, 768}},
	{"fill_crops_top_and_bottom_equally", 640, 480, 1920, 1080, FIT_CROP, {0, -180, 1920, 1440}},
	{"stretch_covers_the_area", 320, 200, 1024, 768, FIT_STRETCH, {0, 0, 1024, 768}},
	{"integer_largest_whole_scale_centred", 320, 200, 1024, 768, FIT_INTEGER, {32, 84, 960, 600}},
	{"integer_limited_by_the_height", 320, 200, 2560, 1080, FIT_INTEGER, {480, 40, 1600, 1000}},
	{"integer_odd_leftover_goes_right_and_below", 320, 200, 1025, 769, FIT_INTEGER, {32, 84, 960, 600}},
	{"integer_exact_double_fills", 320, 200, 640, 400, FIT_INTEGER, {0, 0, 640, 400}},
	{"integer_scale_one", 640, 480, 1000, 700, FIT_INTEGER, {180, 110, 640, 480}},
	{"integer_larger_picture_is_fitted", 640, 480, 400, 300, FIT_INTEGER, {0, 0, 400, 300}},
	{"integer_larger_in_one_axis_is_fitted", 640, 200, 400, 600, FIT_INTEGER, {0, 237.5, 400, 125}},
	{"zero_width_area_unchanged", 320, 200, 0, 768, FIT_FULL, {0, 0, 0, 768}},
	{"zero_height_picture_unchanged", 320, 0, 1024, 768, FIT_INTEGER, {0, 0, 1024, 768}},
	{"unknown_mode_unchanged", 320, 200, 1024, 768, 99, {0, 0, 1024, 768}},
};

class LayoutFitTable : public testing::TestWithParam<fit_case> {};

TEST_P(LayoutFitTable, puts_the_picture_where_the_mode_says)
{
	const fit_case &c = GetParam();
	tint_fit f = layout_fit(c.pic_w, c.pic_h, c.area_w, c.area_h, c.mode);
	place p = place_of(f, c.area_w, c.area_h);
	EXPECT_NEAR(p.x, c.at.x, 1e-3);
	EXPECT_NEAR(p.y, c.at.y, 1e-3);
	EXPECT_NEAR(p.w, c.at.w, 1e-3);
	EXPECT_NEAR(p.h, c.at.h, 1e-3);
	// A picture larger than the area is scaled down to fit and may land on half pixels, such as
	// the 237.5 in the table, so it is exempt.
	if (c.mode == FIT_INTEGER && c.pic_w <= c.area_w && c.pic_h <= c.area_h) {
		// whole pixels and a whole-number scale, or the filters would see half pixels
		for (double v : {p.x, p.y, p.w, p.h}) {
			EXPECT_NEAR(v, std::round(v), 1e-3);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutFitTable, testing::ValuesIn(fit_cases),
	[](const testing::TestParamInfo<fit_case> &i) { return std::string(i.param.name); });

// These compare floats for equality, so the expected values divide in a fixed order; an
// algebraically equal formula in the layout code could differ in the last bit and fail. Here the
// ratio is 1.3333 / 1.7778 = 0.75.
TEST(LayoutFit, full_and_crop_keep_the_exact_ratios_of_the_whole_window_fit)
{
	// the single-window fit: the scales are the ratio of the aspects, the other is 1
	tint_fit f = layout_fit(640, 480, 1920, 1080, FIT_FULL);
	EXPECT_EQ(f.sx, (640.0f / 480.0f) / (1920.0f / 1080.0f));
	EXPECT_EQ(f.sy, 1.0f);
	EXPECT_EQ(f.tx, 0.0f);
	EXPECT_EQ(f.ty, 0.0f);
	f = layout_fit(320, 200, 1280, 800, FIT_FULL);
	EXPECT_EQ(f.sx, 1.0f);
	EXPECT_EQ(f.sy, 1.0f);
	f = layout_fit(320, 200, 1024, 768, FIT_CROP);
	// The picture's aspect is 1.6 against 1.3333 for the area, so the horizontal scale is about
	// 1.2, and a scale above 1 is what pushes the sides out of view.
	EXPECT_EQ(f.sx, (320.0f / 200.0f) / (1024.0f / 768.0f));
	EXPECT_EQ(f.sy, 1.0f);
}

}

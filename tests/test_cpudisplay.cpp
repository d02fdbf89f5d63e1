// The CPU back-end: framebuffer growth (never shrinking), palette storage, rendering,
// and the core driving it with pictures larger than the first buffer.
#include "app.h"
#include "core_helpers.h"
#include "cpudisplay.h"
#include "image.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace core_test;

namespace {

// One byte per pixel, so the capacity is the largest width times height asked for so far. After
// 100 x 50 = 5000, 70 x 70 = 4900 fits and changes nothing, while 71 x 71 = 5041 grows the buffer.
// Negative sizes count as 0, so -3 x 5 leaves a framebuffer of 0 x 5.
TEST(CpuDisplay, CapacityGrowsAndNeverShrinks)
{
	ASSERT_EQ(cpudisplay_init(4, 2), 0);
	EXPECT_EQ(fbwidth, 4);
	EXPECT_EQ(fbheight, 2);
	EXPECT_EQ(cpudisplay_capacity(), 8u);
	struct {
		int x, y;
		size_t cap;
	} steps[] = {{4, 2, 8}, {2, 2, 8}, {3, 3, 9}, {1, 1, 9}, {100, 50, 5000}, {70, 70, 5000}, {71, 71, 5041},
		{0, 0, 5041}, {-3, 5, 5041}, {1, 5041, 5041}};
	for (auto &s : steps) {
		resize(s.x, s.y);
		EXPECT_EQ(fbwidth, std::max(s.x, 0)) << s.x << "x" << s.y;
		EXPECT_EQ(fbheight, std::max(s.y, 0)) << s.x << "x" << s.y;
		EXPECT_EQ(cpudisplay_capacity(), s.cap) << s.x << "x" << s.y;
		// The whole size is writable (an overrun shows under AddressSanitizer).
		if (fbwidth > 0 && fbheight > 0) {
			memset(fbpixels, 0x11, (size_t)fbwidth * (size_t)fbheight);
		}
	}
	cpudisplay_cleanup();
	EXPECT_EQ(fbpixels, nullptr);
}

// Pixels are stored before the palette is set, and entry 1 is set twice. Rendering looks colours
// up when it is called, so both pixels of index 1 show the later value.
TEST(CpuDisplay, RendersThroughTheDisplayedPalette)
{
	ASSERT_EQ(cpudisplay_init(3, 2), 0);
	const unsigned char idx[] = {0, 1, 255, 1, 7, 0};
	memcpy(fbpixels, idx, sizeof idx);
	set_palette(0, 1, 2, 3);
	set_palette(1, 40, 50, 60);
	set_palette(255, 255, 254, 253);
	set_palette(7, 9, 8, 7);
	set_palette(1, 41, 51, 61); // the last value counts
	unsigned char out[18];
	cpudisplay_render(out);
	const unsigned char want[] = {1, 2, 3, 41, 51, 61, 255, 254, 253, 41, 51, 61, 9, 8, 7, 1, 2, 3};
	EXPECT_EQ(memcmp(out, want, sizeof want), 0);
	// Byte 767, the blue of entry 255, is the last byte of the palette.
	EXPECT_EQ(cpudisplay_palette()[3 * 255 + 2], 253);
	cpudisplay_cleanup();
}

// 700 x 500 needs 350000 bytes but the first buffer holds 307200, so the core's resize has to grow
// it before the pixels are written.
TEST(CpuDisplay, CoreShowsAPictureLargerThanTheFirstBuffer)
{
	ASSERT_EQ(cpudisplay_init(640, 480), 0);
	image *im = new_image(700, 500, {{0, 255, CYCLE_NORMAL, 5000}});
	std::vector<unsigned char> pix(im->pixels, im->pixels + 700 * 500);
	std::vector<color> pal(im->palette, im->palette + 256);
	ASSERT_EQ(tint_init_image(im), 0);
	EXPECT_EQ(fbwidth, 700);
	EXPECT_EQ(fbheight, 500);
	EXPECT_GE(cpudisplay_capacity(), (size_t)700 * 500);
	EXPECT_EQ(memcmp(fbpixels, pix.data(), pix.size()), 0);
	EXPECT_EQ(upd_interval, 33333);
	std::vector<unsigned char> rgb(3 * pix.size());
	cpudisplay_render(rgb.data());
	// No frame has been drawn yet, so the first, an inner and the last pixel must show the stored
	// colours.
	for (size_t i : {(size_t)0, (size_t)12345, pix.size() - 1}) {
		const color &c = pal[pix[i]];
		EXPECT_EQ(rgb[3 * i], c.r) << i;
		EXPECT_EQ(rgb[3 * i + 1], c.g) << i;
		EXPECT_EQ(rgb[3 * i + 2], c.b) << i;
	}
	tint_cleanup();
	cpudisplay_cleanup();
}

} // namespace

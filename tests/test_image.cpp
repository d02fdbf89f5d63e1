// The image record's own operations: size check, release and the generated test image.
#include "iffwrite.h"
#include "load_helpers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using tint_test::record_is_empty;
// Two limits meet here: a side may be up to 16384, and the area up to 67108864 pixels, which is
// 16384 * 4096 and also 8192 * 8192. An accepted size must also print nothing, hence the check on
// the captured stderr.
TEST(CheckSize, AcceptsTheLimits)
{
	tint_test::capture err(stderr);
	EXPECT_EQ(tint_check_size(1, 1), 0);
	EXPECT_EQ(tint_check_size(640, 480), 0);
	EXPECT_EQ(tint_check_size(16384, 4096), 0);
	EXPECT_EQ(tint_check_size(4096, 16384), 0);
	EXPECT_EQ(tint_check_size(8192, 8192), 0);
	EXPECT_EQ(tint_check_size(16384, 1), 0);
	EXPECT_EQ(err.finish(), "");
}

// Most rows break a side limit, but 16384x4097 and 8193x8192 have legal sides and fail on area
// alone. The 4294967296 row squares to 2^64, which wraps to 0 in 64 bits, so a check of the
// product alone could let it through.
TEST(CheckSize, RejectsEachBoundWithOneLine)
{
	struct {
		int64_t w, h;
		const char *msg;
	} cases[] = {
		{0, 1, "unsupported image size: 0x1\n"},
		{1, 0, "unsupported image size: 1x0\n"},
		{-1, 5, "unsupported image size: -1x5\n"},
		{16385, 1, "unsupported image size: 16385x1\n"},
		{1, 16385, "unsupported image size: 1x16385\n"},
		{16384, 4097, "unsupported image size: 16384x4097\n"},
		{8193, 8192, "unsupported image size: 8193x8192\n"},
		{16384, 16384, "unsupported image size: 16384x16384\n"},
		{4294967296LL, 4294967296LL, "unsupported image size: 4294967296x4294967296\n"},
		{INT64_MAX, INT64_MAX, "unsupported image size: 9223372036854775807x9223372036854775807\n"},
	};
	for (const auto &c : cases) {
		// A new capture for each row keeps the messages apart, so a second line printed for one
		// size would fail that row.
		tint_test::capture err(stderr);
		EXPECT_EQ(tint_check_size(c.w, c.h), -1) << c.w << "x" << c.h;
		EXPECT_EQ(err.finish(), c.msg);
	}
}

TEST(DestroyImage, NullIsANoOp)
{
	tint_destroy_image(nullptr);
}

// Every field starts nonzero, so one that the release skipped would still show its old value. The
// two arrays come from malloc because the record owns them and the call gives them up; 6 bytes is
// 3 * 2 pixels.
TEST(DestroyImage, ReleasesAndZeroesEveryField)
{
	image img = {};
	img.width = 3;
	img.height = 2;
	img.bpp = 8;
	memset(img.palette, 0x5a, sizeof img.palette);
	img.pixels = (unsigned char *)malloc(6);
	img.range = (colrange *)malloc(2 * sizeof(colrange));
	img.num_ranges = 2;
	tint_destroy_image(&img);
	EXPECT_TRUE(record_is_empty(img));
	tint_destroy_image(&img); // a second call is harmless
	EXPECT_TRUE(record_is_empty(img));
}

TEST(DestroyImage, EmptyRecordStaysEmpty)
{
	image img = {};
	tint_destroy_image(&img);
	EXPECT_TRUE(record_is_empty(img));
}

TEST(TestImage, RecordFields)
{
	image img = {};
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	EXPECT_EQ(img.width, 640);
	EXPECT_EQ(img.height, 480);
	EXPECT_EQ(img.bpp, 8);
	// The count and the pointer are asserted, not just expected, because the lines below read
	// range[0] and would crash on a null array.
	ASSERT_EQ(img.num_ranges, 1);
	ASSERT_NE(img.range, nullptr);
	EXPECT_EQ(img.range[0].low, 0);
	EXPECT_EQ(img.range[0].high, 255);
	EXPECT_EQ(img.range[0].cmode, CYCLE_NORMAL);
	EXPECT_EQ(img.range[0].rate, 5000u);
	ASSERT_NE(img.pixels, nullptr);
	tint_destroy_image(&img);
	EXPECT_TRUE(record_is_empty(img));
}

// Entries at eighths of the circle, plus the two next to the wrap. At 64 the angle is a quarter
// turn, so cosine is 0 and sine is 1: red and blue are 127.5 cut to 127, and green is 255.
TEST(TestImage, ListedPaletteEntries)
{
	image img = {};
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	struct {
		int i, r, g, b;
	} want[] = {
		{0, 255, 127, 0},
		{1, 254, 130, 0},
		{32, 217, 217, 37},
		{64, 127, 255, 127},
		{96, 37, 217, 217},
		{128, 0, 127, 255},
		{160, 37, 37, 217},
		{192, 127, 0, 127},
		{224, 217, 37, 37},
		{255, 254, 124, 0},
	};
	for (const auto &w : want) {
		EXPECT_EQ(img.palette[w.i].r, w.r) << "entry " << w.i;
		EXPECT_EQ(img.palette[w.i].g, w.g) << "entry " << w.i;
		EXPECT_EQ(img.palette[w.i].b, w.b) << "entry " << w.i;
	}
	tint_destroy_image(&img);
}

// The conversion to int truncates, so a generator that rounded would differ, for instance 128
// instead of 127 for green in entry 0. Dividing by 256 rather than 255 leaves entry 255 one step
// short of the full turn.
TEST(TestImage, WholePaletteMatchesDoubleFormula)
{
	image img = {};
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	for (int i = 0; i < 256; i++) {
		double t = 6.283185307179586 * i / 256;
		int r = (int)(255 * (0.5 + 0.5 * std::cos(t)));
		int g = (int)(255 * (0.5 + 0.5 * std::sin(t)));
		int b = (int)(255 * (0.5 - 0.5 * std::cos(t)));
		EXPECT_EQ(img.palette[i].r, r) << "entry " << i;
		EXPECT_EQ(img.palette[i].g, g) << "entry " << i;
		EXPECT_EQ(img.palette[i].b, b) << "entry " << i;
	}
	tint_destroy_image(&img);
}

TEST(TestImage, ListedPixels)
{
	image img = {};
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	// The cast makes a failed check print a number instead of a character.
	auto px = [&](int x, int y) { return (int)img.pixels[y * 640 + x]; };
	EXPECT_EQ(px(0, 0), 0);
	EXPECT_EQ(px(64, 0), 128);
	// Square row 1, column 0 is odd: the ramp is 256*64/480 = 34.1, cut to 34, and 34 + 128 = 162.
	// One square to the right both indices are odd, so the pixel at (64, 64) keeps the plain 34.
	EXPECT_EQ(px(0, 64), 162);
	EXPECT_EQ(px(64, 64), 34);
	EXPECT_EQ(px(639, 479), 255);
	EXPECT_EQ(px(63, 63), 33);  // 256*63/480 = 33.6
	EXPECT_EQ(px(639, 0), 128); // square column 9 of row 0 is odd
	EXPECT_EQ(px(0, 448), 110); // last, 32-row square row: ramp 238, row 7 odd -> 238 + 128 - 256
	tint_destroy_image(&img);
}

TEST(TestImage, EveryPixelMatchesIndependentFormula)
{
	image img = {};
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	int bad = 0;
	for (int y = 0; y < 480; y++) {
		// ramp from 0 at the top to 255 at the bottom, crossed by 64-pixel squares
		int ramp = (int)std::floor(256.0 * y / 480.0);
		for (int x = 0; x < 640; x++) {
			// Integer division gives the square's column and row; a square is shifted when just
			// one of the two is odd.
			bool odd_square = (x / 64 % 2) != (y / 64 % 2);
			int want = odd_square ? (ramp + 128) % 256 : ramp;
			// The counter moves only on a mismatch, because && skips it otherwise. The first ten
			// bad pixels are reported one by one, while the rest are still counted for the total
			// checked after the loops.
			if (img.pixels[y * 640 + x] != want && bad++ < 10) {
				ADD_FAILURE() << "pixel " << x << "," << y << " is " << (int)img.pixels[y * 640 + x] << ", want "
							  << want;
			}
		}
	}
	EXPECT_EQ(bad, 0);
	tint_destroy_image(&img);
}

TEST(TestImage, RegenerateAfterDestroy)
{
	image img = {};
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	tint_destroy_image(&img);
	ASSERT_EQ(tint_gen_test_image(&img), 0);
	// Index 64 is the first pixel of the second square in row 0, where the ramp is 0, so 128 shows
	// that the pattern was written again.
	EXPECT_EQ(img.pixels[64], 128);
	tint_destroy_image(&img);
}

} // namespace

// The memory entry reads what a file of the same bytes gives: the same result, record
// and lines, with TINT_MEMORY_NAME where the file's lines name the file.
TEST(MemoryEntry, SameAsAFileOfTheSameBytes)
{
	iffw::picture pic;
	pic.hdr.width = 3;
	pic.hdr.height = 2;
	pic.palette = std::string("\x10\x20\x30\x40\x50\x60", 6);
	pic.ranges.push_back({2800, 1, 0, 1, 0});
	pic.pixels = {0, 1, 0, 1, 1, 0};
	const std::string iff = iffw::write(pic);
	const struct {
		const char *name;
		std::string bytes;
	} cases[] = {
		{"text_picture",
			"{ width: 2, height: 1, colors: [[1, 2, 3], [4, 5, 6]], "
			"cycles: [{ rate: 5, low: 0, high: 1 }], pixels: [0, 1] }"},
		{"iff_picture", iff},
		{"iff_cut_in_its_body", iff.substr(0, iff.size() - 3)},
		{"empty", ""},
		{"no_block", "nothing to see"},
		{"text_cut", "{ width: 2, height: 1, pixels: [7"},
		{"no_pixels", "{ width: 2, height: 1 }"},
	};
	// No row states its expected outcome. The file load runs first and its result is the yardstick
	// for the memory load, so good, cut and empty inputs share the same checks.
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		tint_test::loaded file;
		tint_test::load_text(file, c.bytes);
		tint_test::loaded mem;
		auto cap =
			tint_test::capture_both([&] { mem.rc = tint_load_image_mem(&mem.img, c.bytes.data(), c.bytes.size()); });
		std::string want_err = file.err;
		// Replaces each mention of the path, however often the lines name it. The loop ends only
		// because the replacement text does not itself contain the path.
		for (size_t at; (at = want_err.find(file.path)) != std::string::npos;) {
			want_err.replace(at, file.path.size(), TINT_MEMORY_NAME);
		}
		EXPECT_EQ(mem.rc, file.rc);
		EXPECT_EQ(cap.err, want_err);
		EXPECT_EQ(cap.out, file.out);
		// The sizes must agree before going on, since the pixel comparison below takes its byte
		// count from the file's record and would otherwise read past a smaller array.
		ASSERT_EQ(mem.img.width, file.img.width);
		ASSERT_EQ(mem.img.height, file.img.height);
		EXPECT_EQ(mem.img.bpp, file.img.bpp);
		EXPECT_EQ(memcmp(mem.img.palette, file.img.palette, sizeof file.img.palette), 0);
		// Asserted because the loop indexes both range arrays by the file's count.
		ASSERT_EQ(mem.img.num_ranges, file.img.num_ranges);
		for (int i = 0; i < file.img.num_ranges; i++) {
			EXPECT_EQ(mem.img.range[i].low, file.img.range[i].low);
			EXPECT_EQ(mem.img.range[i].high, file.img.range[i].high);
			EXPECT_EQ(mem.img.range[i].cmode, file.img.range[i].cmode);
			EXPECT_EQ(mem.img.range[i].rate, file.img.range[i].rate);
		}
		// Inputs that fail to load can leave no pixels, and memcmp must not be given a null
		// pointer, so in that case both records have to be without them.
		if (file.img.pixels) {
			ASSERT_NE(mem.img.pixels, nullptr);
			EXPECT_EQ(memcmp(mem.img.pixels, file.img.pixels, (size_t)file.img.width * (size_t)file.img.height), 0);
		} else {
			EXPECT_EQ(mem.img.pixels, nullptr);
		}
	}
}

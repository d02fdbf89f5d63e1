// The cycling core against the recording back-end: the order of its calls, the
// framebuffer rewrite, the update interval and the palette cycling.
#include "app.h"
#include "capture.h"
#include "core_helpers.h"
#include "image.h"
#include "recording.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

using namespace core_test;
using recording::event;

namespace {

// The 256 events in index order that a start logs first, from the stored, uncycled colours. The
// resize event therefore sits at index 256 of a start's log.
std::vector<event> palette_events(const image &im)
{
	std::vector<event> evs;
	for (int i = 0; i < 256; i++) {
		evs.push_back(recording::palette_ev(i, im.palette[i].r, im.palette[i].g, im.palette[i].b));
	}
	return evs;
}

// Takes a by value, so the caller's list stays as it was. Entries that both lists set are kept
// twice, because the log holds both writes of a shared entry.
std::vector<event> concat(std::vector<event> a, const std::vector<event> &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// Starts the core on an in-memory picture with a buffer of the picture's size and
// drops the events of the start.
void start(image *im, size_t capacity = 0)
{
	// A capacity of 0 stands for one byte per pixel. The ASSERT below leaves only this helper when
	// it fails, not the test that called it.
	size_t n = (size_t)im->width * (size_t)im->height;
	recording::reset(im->width, im->height, capacity ? capacity : n);
	ASSERT_EQ(tint_init_image(im), 0);
	recording::take();
}

// The palette events one tint_draw makes, checking that the frame left the pixels
// and the interval alone.
std::vector<event> frame(uint32_t t)
{
	// Scribbling first makes even a rewrite with the same picture visible, both as a pixels event
	// in the log and in the byte comparison below.
	recording::scribble();
	// A copy, since buffer() returns a reference and would otherwise be compared with itself.
	std::vector<unsigned char> before = recording::buffer();
	tint_draw((int)t);
	std::vector<event> evs = recording::take();
	EXPECT_EQ(recording::buffer(), before) << "t=" << t;
	for (const event &ev : evs) {
		EXPECT_EQ(ev.what, recording::EV_PALETTE) << "t=" << t << ": " << to_string(ev);
	}
	EXPECT_EQ(recording::bad_values(), 0);
	return evs;
}

// Expected events for one range: cols[j] belongs to entry low + j, so four colours with low = 10
// give entries 10, 11, 12 and 13 in that order.
std::vector<event> colour_events(int low, const std::vector<rgb> &cols)
{
	std::vector<event> evs;
	for (size_t j = 0; j < cols.size(); j++) {
		evs.push_back(recording::palette_ev(low + (int)j, cols[j][0], cols[j][1], cols[j][2]));
	}
	return evs;
}

// ---- start-up and the order of calls

TEST(CoreInit, TestImageCallOrderAndPixels)
{
	// A second test picture made by the same generator serves as the reference for both the
	// palette and the pixels. It lives on the stack, so only its contents are released at the end.
	image ref = {};
	ASSERT_EQ(tint_gen_test_image(&ref), 0);
	struct {
		const char *name;
		std::vector<char *> argv;
	} cases[] = {
		{"program name then null", {(char *)"tintwall", nullptr}},
		{"null at index 1 with more after", {(char *)"tintwall", nullptr, (char *)"ignored", nullptr}},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		core_guard g;
		recording::reset(640, 480, 640 * 480);
		tint_test::capture err(stderr);
		// The count says 7 although the first case holds just two entries. tint_init has to stop
		// at the null at index 1, and a walk that relied on the count would read past the array.
		ASSERT_EQ(tint_init(7, c.argv.data()), 0);
		EXPECT_EQ(err.finish(), "");
		std::vector<event> want = palette_events(ref);
		want.push_back(recording::resize_ev(640, 480));
		want.push_back(recording::pixels_ev());
		// 33333 is 1000000 / 30 in whole microseconds, the period of the default ceiling.
		want.push_back(recording::interval_ev(33333));
		EXPECT_EQ(recording::take(), want) << to_string(recording::take());
		ASSERT_EQ(recording::buffer().size(), (size_t)640 * 480);
		EXPECT_EQ(memcmp(recording::buffer().data(), ref.pixels, 640 * 480), 0);
		EXPECT_EQ(recording::bad_values(), 0);
	}
	tint_destroy_image(&ref);
}

// The picture is much smaller than the 640 x 480 framebuffer it starts on. Its range plays no part
// yet: the start shows the stored colours, and cycling begins with the first tint_draw.
TEST(CoreInit, InMemoryPictureCallOrder)
{
	core_guard g;
	image *im = new_image(3, 2, {{1, 4, CYCLE_NORMAL, 16384}});
	image copy = *im;
	// The six pixels are copied before the call, so the comparison does not depend on what the
	// core does with the picture's memory afterwards.
	std::vector<unsigned char> pix(im->pixels, im->pixels + 6);
	recording::reset(640, 480, 640 * 480);
	ASSERT_EQ(tint_init_image(im), 0);
	std::vector<event> want = palette_events(copy);
	want.push_back(recording::resize_ev(3, 2));
	want.push_back(recording::pixels_ev());
	want.push_back(recording::interval_ev(33333));
	EXPECT_EQ(recording::take(), want);
	EXPECT_TRUE(std::equal(pix.begin(), pix.end(), recording::buffer().begin()));
	// Bytes past the new size keep their old contents.
	EXPECT_EQ(recording::buffer()[6], recording::fill);
	EXPECT_EQ(recording::buffer().back(), recording::fill);
}

// Each case goes through the whole life of a failed start: the exact message, no back-end call,
// frames at several times, then cleanup. A missing path gives one line of error, while a file that
// exists but holds no picture gives two, the cause first and the failed load after it.
TEST(CoreInit, FailuresLeaveNoImageAndMakeNoCalls)
{
	tint_test::temp_dir dir;
	std::string junk = dir.write("junk.txt", "no image block in here\n");
	std::string missing = dir.file("missing");
	struct {
		std::string path, err;
	} cases[] = {
		{missing, "failed to stat path: " + missing + "\n"},
		{junk,
			"invalid image format, no image block found: " + junk +
				"\n"
				"failed to load image: " +
				junk + "\n"},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.path);
		recording::reset(640, 480, 640 * 480);
		char *argv[] = {(char *)"tintwall", (char *)c.path.c_str(), nullptr};
		tint_test::capture err(stderr);
		EXPECT_EQ(tint_init(2, argv), -1);
		EXPECT_EQ(err.finish(), c.err);
		EXPECT_TRUE(recording::take().empty());
		// No current image: frames do nothing, cleanup releases nothing more.
		for (uint32_t t : {0u, 56u, 15001u, 4294967295u}) {
			tint_draw((int)t);
		}
		EXPECT_TRUE(recording::take().empty());
		// Called twice because cleanup has to be harmless both after a failed start and after
		// another cleanup.
		tint_cleanup();
		tint_cleanup();
		EXPECT_TRUE(recording::take().empty());
	}
}

// ---- putting an image up

unsigned char pix_one_up(size_t i)
{
	// Counts from 1 so that a 0 in the framebuffer can only be padding: the 15 pixels of a 5 x 3
	// picture hold 1..15, which also keeps them apart from the fill byte 0xEE. Byte 255 would wrap
	// to 0, so this holds only for pictures of up to 255 pixels.
	return (unsigned char)(i + 1);
}

TEST(ShowImage, CropsAndPadsToTheSizeResizeLeaves)
{
	// A 5 x 3 picture holding 1..15, against back-ends that settle on other sizes.
	struct {
		int fw, fh;
	} cases[] = {{5, 3}, {3, 2}, {7, 4}, {2, 5}, {6, 1}, {1, 1}, {0, 0}, {0, 3}};
	// More than the largest case needs (7 x 4 = 28 bytes), so there are bytes behind the
	// framebuffer in which an overrun shows.
	const size_t cap = 64;
	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.fw) + "x" + std::to_string(c.fh));
		core_guard g;
		recording::reset(8, 8, cap);
		// Has to follow reset, which puts resize back to following the request.
		recording::fix_size(c.fw, c.fh);
		ASSERT_EQ(tint_init_image(new_image(5, 3, {}, pix_one_up)), 0);
		std::vector<event> evs = recording::take();
		// The 256 palette events and the resize must be there before index 256 is read. The exact
		// length is left open, since a framebuffer of no area has no pixels to change.
		ASSERT_GE(evs.size(), 257u);
		EXPECT_EQ(evs[256], recording::resize_ev(5, 3));
		const std::vector<unsigned char> &buf = recording::buffer();
		ASSERT_EQ(buf.size(), cap);
		for (int y = 0; y < c.fh; y++) {
			for (int x = 0; x < c.fw; x++) {
				// The row length is that of the framebuffer, not of the picture. At 7 x 4 the
				// picture's last pixel, x = 4 and y = 2, lands at byte 2 * 7 + 4 = 18 with value
				// 15, and x = 5 beside it is padding. At 3 x 2 the second row starts at byte 3 and
				// holds 6, 7, 8.
				int want = y < 3 && x < 5 ? y * 5 + x + 1 : 0;
				EXPECT_EQ(buf[(size_t)(y * c.fw + x)], want) << "x=" << x << " y=" << y;
			}
		}
		// With a width or height of 0 this starts at byte 0, so the whole buffer has to be
		// untouched.
		for (size_t i = (size_t)(c.fw * c.fh); i < cap; i++) {
			EXPECT_EQ(buf[i], recording::fill) << "byte " << i << " past the framebuffer";
		}
	}
}

TEST(ShowImage, LargePictureInSmallerBuffer)
{
	// 320 x 200 in a 640 x 480 buffer: bytes 0..63999 hold it, the rest stay.
	core_guard g;
	recording::reset(640, 480, 640 * 480);
	image *im = new_image(320, 200, {});
	std::vector<unsigned char> pix(im->pixels, im->pixels + 64000);
	ASSERT_EQ(tint_init_image(im), 0);
	// The core must take the picture's size over into the framebuffer, or rows of 320 would be
	// laid out 640 apart and the straight comparison below would fail from the second row on.
	EXPECT_EQ(fbwidth, 320);
	EXPECT_EQ(fbheight, 200);
	const std::vector<unsigned char> &buf = recording::buffer();
	EXPECT_TRUE(std::equal(pix.begin(), pix.end(), buf.begin()));
	EXPECT_TRUE(std::all_of(buf.begin() + 64000, buf.end(), [](unsigned char b) { return b == recording::fill; }));
}

// ---- the update interval

TEST(UpdateInterval, FastestRangeMovesASixteenthStepPerFrameAtMostThirtyTimesASecond)
{
	// At rate 280 a range moves one step a second, so a sixteenth of a step takes 1000000 / 16 =
	// 62500 us. In general the need is 17500000 / rate, cut to whole microseconds and never less
	// than the ceiling's 33333. Rate 524 gives 33396, rate 525 gives 33333, and rate 526 would
	// give 33269 but is held at the ceiling. A full sine at rate 100 counts as 314.16 and gives
	// 55704, which beats the 62500 of a linear 280.
	struct {
		const char *name;
		std::vector<range_spec> ranges;
		int want;
	} cases[] = {
		{"no ranges", {}, 33333},
		{"test image range", {{0, 255, CYCLE_NORMAL, 5000}}, 33333},
		{"rate 16384", {{0, 15, CYCLE_NORMAL, 16384}}, 33333},
		{"rate 526 at the ceiling", {{0, 15, CYCLE_NORMAL, 526}}, 33333},
		{"rate 525 just below it", {{0, 15, CYCLE_NORMAL, 525}}, 33333},
		{"rate 524 slower", {{0, 15, CYCLE_NORMAL, 524}}, 33396},
		{"rate 280, one step a second", {{0, 15, CYCLE_NORMAL, 280}}, 62500},
		{"rate 140, one step in two seconds", {{0, 15, CYCLE_NORMAL, 140}}, 125000},
		{"rate 1", {{0, 15, CYCLE_NORMAL, 1}}, 17500000},
		{"largest rate", {{0, 15, CYCLE_NORMAL, UINT32_MAX}}, 33333},
		{"fastest first", {{0, 15, CYCLE_NORMAL, 400}, {20, 30, CYCLE_REVERSE, 280}}, 43750},
		{"fastest last", {{0, 15, CYCLE_NORMAL, 280}, {20, 30, CYCLE_PINGPONG, 400}}, 43750},
		// The sine modes peak at pi (full swing) or pi / 2 (half swing) times the rate.
		{"full sine peaks at pi times the rate", {{0, 15, CYCLE_SINE, 167}}, 33355},
		{"half sine peaks at pi / 2 times the rate", {{0, 15, CYCLE_SINE_HALF, 334}}, 33355},
		{"slow full sine outruns a faster linear range", {{0, 15, CYCLE_NORMAL, 280}, {20, 30, CYCLE_SINE, 100}},
			55704},
		{"fast sine at the ceiling", {{0, 15, CYCLE_SINE, 16384}}, 33333},
		{"rate 0 does not count", {{0, 15, CYCLE_NORMAL, 0}, {20, 30, CYCLE_NORMAL, 280}}, 62500},
		{"only rate 0", {{0, 15, CYCLE_NORMAL, 0}}, 33333},
		{"range outside the palette does not count",
			{{-1, 15, CYCLE_NORMAL, 16384}, {250, 256, CYCLE_NORMAL, 16384}, {20, 30, CYCLE_NORMAL, 280}}, 62500},
		{"backwards range does not count", {{30, 20, CYCLE_NORMAL, 16384}, {0, 9, CYCLE_NORMAL, 280}}, 62500},
		{"one-entry range does not count", {{7, 7, CYCLE_NORMAL, 16384}, {0, 9, CYCLE_NORMAL, 280}}, 62500},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		image *im = new_image(1, 1, c.ranges);
		EXPECT_EQ(update_interval_for(im), c.want);
		// The picture never goes to the core here, so the test releases it: first what it holds,
		// then the struct itself.
		tint_destroy_image(im);
		free(im);
	}
	EXPECT_EQ(update_interval_for(nullptr), 33333);
}

TEST(UpdateInterval, CeilingCanBeSet)
{
	// The result is the longer of two periods, 1000000 / fps and 17500000 / rate. At 60 fps, rate
	// 700 needs 25000 us and exceeds the ceiling's 16666. At 1000 fps, rate 16384 needs 1068 us,
	// while rate 17500000 would need 1 us and is held at 1000. The fps value is first brought into
	// 1..1000, so 0 and -5 act like 1.
	struct {
		int fps;
		uint32_t rate;
		int want;
	} cases[] = {
		{60, 5000, 16666}, // fast: the ceiling's period
		{60, 700, 25000},  // slower than the ceiling: its own need
		{60, 0, 16666},
		{1, 5000, 1000000},
		{0, 5000, 1000000}, // below 1: 1
		{-5, 5000, 1000000},
		{1000, 16384, 1068},
		{5000, 16384, 1068}, // above 1000: 1000, then the sixteenth step wins
		{1000, 17500000, 1000},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.fps) + " fps, rate " + std::to_string(c.rate));
		tint_set_max_fps(c.fps);
		image *im = new_image(1, 1, {{0, 15, CYCLE_NORMAL, c.rate}});
		EXPECT_EQ(update_interval_for(im), c.want);
		tint_destroy_image(im);
		free(im);
	}
	// The ceiling is shared state that outlives a picture. Left at 1000 fps, it would break the
	// other tests that expect 33333; the check below shows that the default is back in force.
	tint_set_max_fps(tint_default_max_fps);
	image *im = new_image(1, 1, {{0, 15, CYCLE_NORMAL, 5000}});
	EXPECT_EQ(update_interval_for(im), 33333);
	tint_destroy_image(im);
	free(im);
}

// When the next frame is due after a frame of a single picture: its period in whole
// milliseconds rounded up, or never when nothing in it moves.
TEST(NextFrame, SinglePictureAsksForItsPeriodOrNothing)
{
	struct {
		const char *name;
		std::vector<range_spec> ranges;
		int want;
	} cases[] = {
		{"fast picture at the ceiling, 33333 us", {{0, 15, CYCLE_NORMAL, 5000}}, 34},
		{"one step a second, 62500 us", {{0, 15, CYCLE_NORMAL, 280}}, 63},
		{"one step in two seconds", {{0, 15, CYCLE_NORMAL, 140}}, 125},
		{"still picture", {}, TINT_IDLE},
		{"only ranges that do not move", {{0, 15, CYCLE_NORMAL, 0}, {7, 7, CYCLE_NORMAL, 5000}}, TINT_IDLE},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		core_guard g;
		recording::reset(640, 480, 640 * 480);
		ASSERT_EQ(tint_init_image(new_image(4, 4, c.ranges)), 0);
		// Asked once before any frame is drawn, then after frames at several times. 0x80000000
		// becomes negative as an int, and the wait must not depend on that.
		EXPECT_EQ(tint_next_frame(0), c.want);
		for (uint32_t t : {1u, 15001u, 0x80000000u}) {
			tint_draw((int)t);
			EXPECT_EQ(tint_next_frame((int)t), c.want) << t;
		}
	}
	core_guard g;
	EXPECT_EQ(tint_next_frame(0), TINT_IDLE); // no picture
}

// ---- palette cycling

// The worked example: range 10..13 at rate 1400 over four stored colours.
TEST(Cycling, WorkedExample)
{
	// At 1100 ms the position is 1400 * 256 * 1100 / 280000 = 1408, that is 5 steps and 128/256.
	// Modulo 4 entries this is 1 step and a half. In normal mode entry 10 then lies halfway
	// between stored colours 13 and 12: red (255 + 200) / 2 = 227 after truncation. Ping-pong
	// turns back after 1024, so 1408 becomes 2048 - 1408 = 640. The sine modes start in mid-swing
	// and are already shifted at time 0.
	struct {
		int mode;
		uint32_t t;
		int offs, ioffs, frac;
		rgb e10, e11, e12, e13;
	} rows[] = {
		{CYCLE_NORMAL, 0, 0, 0, 0, {0, 0, 0}, {100, 20, 0}, {200, 40, 0}, {255, 255, 255}},
		{CYCLE_NORMAL, 200, 256, 1, 0, {255, 255, 255}, {0, 0, 0}, {100, 20, 0}, {200, 40, 0}},
		{CYCLE_NORMAL, 1100, 1408, 1, 128, {227, 147, 127}, {127, 127, 127}, {50, 10, 0}, {150, 30, 0}},
		{CYCLE_REVERSE, 1100, 1408, 1, 128, {150, 30, 0}, {227, 147, 127}, {127, 127, 127}, {50, 10, 0}},
		{CYCLE_PINGPONG, 1100, 640, 2, 128, {150, 30, 0}, {227, 147, 127}, {127, 127, 127}, {50, 10, 0}},
		{CYCLE_PINGPONG, 1700, 128, 0, 128, {127, 127, 127}, {50, 10, 0}, {150, 30, 0}, {227, 147, 127}},
		{CYCLE_SINE_HALF, 0, 256, 1, 0, {255, 255, 255}, {0, 0, 0}, {100, 20, 0}, {200, 40, 0}},
		{CYCLE_SINE_HALF, 1100, 437, 1, 181, {216, 102, 74}, {180, 180, 180}, {29, 5, 0}, {129, 25, 0}},
		{CYCLE_SINE, 0, 512, 2, 0, {200, 40, 0}, {255, 255, 255}, {0, 0, 0}, {100, 20, 0}},
		{CYCLE_SINE, 1100, 874, 3, 106, {58, 11, 0}, {158, 31, 0}, {232, 165, 149}, {105, 105, 105}},
	};
	for (auto &r : rows) {
		SCOPED_TRACE("mode " + std::to_string(r.mode) + " t " + std::to_string(r.t));
		// The offset is checked by itself first, so a wrong position can be told from wrong
		// blending. Its low 8 bits are the fraction of a step and the rest whole steps, which may
		// exceed the range size: 1408 >> 8 is 5, hence the modulo.
		int32_t offs = cycle_offset(r.mode, 1400, 4, r.t);
		EXPECT_EQ(offs, r.offs);
		EXPECT_EQ((offs >> 8) % 4, r.ioffs);
		EXPECT_EQ(offs & 255, r.frac);

		core_guard g;
		image *im = new_image(4, 4, {{10, 13, r.mode, 1400}});
		// The colours have to be in place before start hands the picture to the core.
		im->palette[10] = {0, 0, 0};
		im->palette[11] = {100, 20, 0};
		im->palette[12] = {200, 40, 0};
		im->palette[13] = {255, 255, 255};
		start(im);
		EXPECT_EQ(frame(r.t), colour_events(10, {r.e10, r.e11, r.e12, r.e13}));
	}
}

// 56 ms is the exact time of one step at rate 5000: 5000 * 256 * 56 / 280000 = 256, with no
// fraction left. Each entry therefore shows a stored colour unblended.
TEST(Cycling, TestImageAt56msShiftsByOneStep)
{
	image ref = {};
	ASSERT_EQ(tint_gen_test_image(&ref), 0);
	core_guard g;
	recording::reset(640, 480, 640 * 480);
	char *argv[] = {(char *)"tintwall", nullptr};
	ASSERT_EQ(tint_init(1, argv), 0);
	recording::take();
	std::vector<event> want;
	for (int i = 0; i < 256; i++) {
		// Entry i shows the colour stored one place below it. Adding 255 and masking is i - 1 with
		// wrap, so entry 0 takes colour 255.
		const color &c = ref.palette[(i + 255) & 255];
		want.push_back(recording::palette_ev(i, c.r, c.g, c.b));
	}
	EXPECT_EQ(frame(56), want);
	EXPECT_EQ(cycle_offset(CYCLE_NORMAL, 5000, 256, 56), 256);
	tint_destroy_image(&ref);
}

TEST(Cycling, SineModesFollowTheSwing)
{
	// Exact points of the swing at rate 1400, rsize 4 (one step = 200 ms): the middle
	// at 0, the top a quarter swing later, the bottom at three quarters.
	struct {
		int mode;
		uint32_t t;
		int32_t want;
	} points[] = {
		{CYCLE_SINE_HALF, 0, 256},
		{CYCLE_SINE_HALF, 200, 512},
		{CYCLE_SINE_HALF, 600, 0},
		{CYCLE_SINE_HALF, 800, 256},
		{CYCLE_SINE, 0, 512},
		{CYCLE_SINE, 200, 1024},
		{CYCLE_SINE, 600, 0},
		{CYCLE_SINE, 800, 512},
	};
	for (auto &p : points) {
		EXPECT_EQ(cycle_offset(p.mode, 1400, 4, p.t), p.want) << p.mode << " at " << p.t;
	}

	// Everywhere else 256 x rsize x k x (sin(2 pi s / rsize) + 1) truncated, s the
	// position in steps: at most one unit below the exact value and not above it
	// (beyond what single precision can move it), and never outside the swing.
	struct {
		int mode;
		double k;
		uint32_t rate;
		int rsize;
	} sweeps[] = {
		{CYCLE_SINE_HALF, 0.25, 1400, 4},
		{CYCLE_SINE, 0.5, 1400, 4},
		{CYCLE_SINE_HALF, 0.25, 16384, 37},
		{CYCLE_SINE, 0.5, 16384, 256},
		{CYCLE_SINE, 0.5, 280, 2},
	};
	for (auto &s : sweeps) {
		for (uint32_t t = 0; t < 20000; t += 7) {
			// The position is cut to whole 256ths of a step before the sine is taken: at rate
			// 1400, 7 ms give 8.96, so 8/256 of a step. The product needs 64 bits, since 16384 *
			// 256 * 20000 is far beyond 32.
			long double steps = (long double)((uint64_t)s.rate * 256u * t / 280000u) / 256;
			long double want = 256.0L * s.rsize * s.k * (sinl(2 * 3.14159265358979323846L * steps / s.rsize) + 1);
			int32_t got = cycle_offset(s.mode, s.rate, s.rsize, t);
			EXPECT_LE((long double)got, want + 0.05L) << s.mode << " rsize " << s.rsize << " t " << t;
			EXPECT_GT((long double)got, want - 1.05L) << s.mode << " rsize " << s.rsize << " t " << t;
			EXPECT_GE(got, 0);
			// The top of the swing itself is allowed: 512 * 4 * 0.25 = 512 units for the half
			// swing over four entries, and 1024 for the full one.
			EXPECT_LE(got, (int32_t)(512 * s.rsize * s.k));
		}
	}
}

TEST(Cycling, EveryMillisecondMatchesTheDefinition)
{
	// Small ranges through several whole turns, every millisecond, so that every
	// whole position and every place of the wrap inside the range comes up.
	struct {
		int mode;
		bool reverse;
		int low, rsize;
		uint32_t rate;
	} cases[] = {
		{CYCLE_NORMAL, false, 0, 2, 16384},
		{CYCLE_NORMAL, false, 100, 3, 9000},
		{CYCLE_NORMAL, false, 250, 6, 16384},
		{CYCLE_REVERSE, true, 0, 2, 16384},
		{CYCLE_REVERSE, true, 17, 4, 9000},
		{CYCLE_REVERSE, true, 250, 6, 16384},
		{CYCLE_PINGPONG, false, 1, 3, 16384},
		{CYCLE_PINGPONG, false, 200, 5, 12000},
	};
	// At rate 16384, 2000 ms cover about 117 steps, or 58 turns of a two-entry range. Some ranges
	// touch entry 0 or entry 255, where reading one neighbour too far would leave the palette.
	for (auto &c : cases) {
		SCOPED_TRACE("mode " + std::to_string(c.mode) + " rsize " + std::to_string(c.rsize));
		core_guard g;
		image *im = new_image(2, 2, {{c.low, c.low + c.rsize - 1, c.mode, c.rate}});
		image copy = *im;
		start(im);
		for (uint32_t t = 0; t < 2000; t++) {
			// The wanted colours come from the reference helpers and the copy of the stored
			// palette, not from cycle_offset, so the core is not checked against itself.
			std::vector<event> want = colour_events(
				c.low, ref_colours(copy.palette, c.low, c.rsize, c.reverse, ref_position(c.mode, c.rate, c.rsize, t)));
			ASSERT_EQ(frame(t), want) << "t " << t;
		}
	}
}

// Modes are compared with CYCLE_NORMAL twice, through cycle_offset alone and through a drawn
// frame. The negative and extreme values make sure that no mode is used as an index or rejected.
TEST(Cycling, UnusedAndUnknownModesCycleLikeNormal)
{
	const int modes[] = {CYCLE_UNUSED, 6, 7, 255, 256, -1, INT_MIN, INT_MAX};
	const uint32_t times[] = {0, 100, 1100, 1700, 123457, 4294967295u};
	for (int mode : modes) {
		for (uint32_t t : times) {
			SCOPED_TRACE("mode " + std::to_string(mode) + " t " + std::to_string(t));
			EXPECT_EQ(cycle_offset(mode, 1400, 4, t), cycle_offset(CYCLE_NORMAL, 1400, 4, t));
			std::vector<event> got, want;
			{
				core_guard g;
				start(new_image(2, 2, {{10, 20, mode, 3000}}));
				got = frame(t);
			}
			{
				core_guard g;
				start(new_image(2, 2, {{10, 20, CYCLE_NORMAL, 3000}}));
				want = frame(t);
			}
			EXPECT_EQ(got, want);
			// The range 10..20 has 11 entries. Without this count, two empty lists would also
			// compare equal.
			EXPECT_EQ(got.size(), 11u);
		}
	}
}

// The two ranges overlap in entries 15..20. Both are worked out from the stored palette, so the
// second one must not pick up colours that the first has just set. A frame logs 22 events, and the
// shared entries appear twice.
TEST(Cycling, RangesRunInArrayOrderAndTheLaterWins)
{
	core_guard g;
	image *im = new_image(2, 2, {{10, 20, CYCLE_NORMAL, 2800}, {15, 25, CYCLE_REVERSE, 1400}});
	image copy = *im;
	start(im);
	for (uint32_t t : {0u, 150u, 1234u, 99999u}) {
		SCOPED_TRACE(t);
		std::vector<event> want =
			concat(colour_events(10, ref_colours(copy.palette, 10, 11, false, ref_position(CYCLE_NORMAL, 2800, 11, t))),
				colour_events(15, ref_colours(copy.palette, 15, 11, true, ref_position(CYCLE_REVERSE, 1400, 11, t))));
		EXPECT_EQ(frame(t), want);
		// Shared entries 15..20 show the second range's colours.
		for (const event &ev : std::vector<event>(want.begin() + 11, want.end())) {
			const unsigned char *p = recording::palette() + 3 * ev.a;
			EXPECT_EQ((rgb{p[0], p[1], p[2]}), (rgb{ev.b, ev.c, ev.d})) << "entry " << ev.a;
		}
	}
}

// The bad range stands both before and after a good one, so skipping it must neither end the loop
// early nor disturb its neighbour.
TEST(Cycling, RangesThatChangeNothing)
{
	struct {
		const char *name;
		range_spec bad;
	} cases[] = {
		{"low below 0", {-1, 3, CYCLE_NORMAL, 16384}},
		{"high above 255", {250, 256, CYCLE_NORMAL, 16384}},
		{"both outside", {INT_MIN, INT_MAX, CYCLE_PINGPONG, 16384}},
		{"far above", {300, 310, CYCLE_REVERSE, 16384}},
		{"high below low", {20, 10, CYCLE_NORMAL, 16384}},
		{"high below low, sine", {255, 0, CYCLE_SINE, 16384}},
		{"rate 0", {10, 20, CYCLE_NORMAL, 0}},
		{"one entry", {7, 7, CYCLE_SINE, 16384}},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		core_guard g;
		// Alone the range sets nothing; beside a good range only the good one shows.
		image *im = new_image(2, 2, {c.bad, {30, 33, CYCLE_NORMAL, 1400}, c.bad});
		image copy = *im;
		start(im);
		for (uint32_t t : {0u, 1100u, 77777u, 4294967295u}) {
			std::vector<event> evs = frame(t);
			// Only the one-entry case has low = 7. Such a range may log its entry or not, and as
			// it is listed twice there can be two such events. Only events with the stored colour
			// are dropped, so any other colour for entry 7 would still fail the comparison.
			if (c.bad.low == 7) {
				// A one-entry range cycles to itself: its colour never changes.
				evs.erase(std::remove(evs.begin(), evs.end(), recording::palette_ev(7, 7, 248, 3)), evs.end());
			}
			EXPECT_EQ(
				evs, colour_events(30, ref_colours(copy.palette, 30, 4, false, ref_position(CYCLE_NORMAL, 1400, 4, t))))
				<< "t " << t;
		}
	}
}

// The frame times run over the end of 32 bits: the last two milliseconds, then 0 and 1. A frame
// depends on its own time alone, so nothing may carry over from the frame before. The sine modes
// are left out because at time 0 they do not show the stored colours in place.
TEST(Cycling, TimeWrapRestartsFromTimeZero)
{
	struct {
		int mode;
		bool reverse;
	} cases[] = {{CYCLE_NORMAL, false}, {CYCLE_REVERSE, true}, {CYCLE_PINGPONG, false}};
	for (auto &c : cases) {
		SCOPED_TRACE(c.mode);
		core_guard g;
		image *im = new_image(2, 2, {{40, 49, c.mode, 16384}});
		image copy = *im;
		start(im);
		for (uint32_t t : {4294967294u, 4294967295u, 0u, 1u}) {
			EXPECT_EQ(frame(t),
				colour_events(40, ref_colours(copy.palette, 40, 10, c.reverse, ref_position(c.mode, 16384, 10, t))))
				<< "t " << t;
		}
		// Time 0 again shows every stored colour in its own entry.
		std::vector<rgb> stored;
		for (int i = 40; i < 50; i++) {
			stored.push_back({copy.palette[i].r, copy.palette[i].g, copy.palette[i].b});
		}
		EXPECT_EQ(frame(0), colour_events(40, stored));
	}
}

TEST(Cycling, LongRunMatchesTheUnreducedPosition)
{
	// Rate 16384 passes 2^31 in the position at 143,360,000 ms and 2^32 in the 64-bit
	// quotient at 286,720,000 ms; time itself runs out at 2^32 ms.
	const uint32_t windows[] = {143359000u, 286719000u, 1000000000u, 4294966295u};
	struct {
		int mode;
		bool reverse;
		int low, rsize;
	} cases[] = {
		{CYCLE_NORMAL, false, 0, 256},
		{CYCLE_NORMAL, false, 10, 7},
		{CYCLE_REVERSE, true, 100, 150},
		{CYCLE_PINGPONG, false, 3, 4},
		{CYCLE_PINGPONG, false, 0, 256},
	};
	for (auto &c : cases) {
		SCOPED_TRACE("mode " + std::to_string(c.mode) + " rsize " + std::to_string(c.rsize));
		for (uint32_t w0 : windows) {
			// -1 means that no earlier offset exists. It is set again for each window, because the
			// jump from one window to the next is not a one-millisecond step.
			int32_t prev = -1;
			for (uint32_t d = 0; d <= 1000; d++) {
				uint32_t t = w0 + d;
				unsigned __int128 q = ref_position(c.mode, 16384, c.rsize, t);
				int32_t offs = cycle_offset(c.mode, 16384, c.rsize, t);
				// The core may reduce its offset by whole turns while the reference does not, so
				// only the place within the range and the fraction can be compared.
				ASSERT_EQ((offs >> 8) % c.rsize, (int)((q >> 8) % (unsigned)c.rsize)) << "t " << t;
				ASSERT_EQ(offs & 255, (int)(q & 255)) << "t " << t;
				// One millisecond moves 256 x 16384 / 280000 = 14.98 units.
				if (prev >= 0) {
					int32_t step = offs - prev;
					if (c.mode == CYCLE_PINGPONG) {
						// Around a turning point part of the millisecond goes up and part down, so
						// the step can be anything from -15 to 15.
						ASSERT_LE(std::abs(step), 15) << "t " << t;
					} else {
						int32_t turn = 256 * c.rsize;
						// When the offset wraps, the raw step is negative, and % keeps that sign
						// in C++, hence the added turn. With 7 entries a turn is 1792: going from
						// 1785 to 8 is -1777, which becomes 15.
						ASSERT_TRUE(((step % turn) + turn) % turn == 14 || ((step % turn) + turn) % turn == 15)
							<< "t " << t << " step " << step;
					}
				}
				prev = offs;
			}
		}
		// And the displayed colours, through tint_draw, at a few times of each window.
		core_guard g;
		image *im = new_image(2, 2, {{c.low, c.low + c.rsize - 1, c.mode, 16384}});
		image copy = *im;
		start(im);
		for (uint32_t w0 : windows) {
			for (uint32_t d : {0u, 1u, 333u, 1000u}) {
				uint32_t t = w0 + d;
				EXPECT_EQ(frame(t),
					colour_events(c.low,
						ref_colours(copy.palette, c.low, c.rsize, c.reverse, ref_position(c.mode, 16384, c.rsize, t))))
					<< "t " << t;
			}
		}
	}
}

// Sizes outside 1..256 must give 0 before any arithmetic uses them. A size of 0 would otherwise be
// a divisor, and twice INT_MAX does not fit an int.
TEST(Cycling, PositionForRangeSizesOutsideThePalette)
{
	for (int32_t rsize : {0, -1, -256, 257, INT_MAX, INT_MIN}) {
		EXPECT_EQ(cycle_offset(CYCLE_PINGPONG, 16384, rsize, 123456), 0) << rsize;
		EXPECT_EQ(cycle_offset(CYCLE_SINE, 16384, rsize, 123456), 0) << rsize;
	}
}

TEST(Cycling, RateIsKeptTo32BitsTimes256)
{
	// rate x 256 wraps: 2^24 + 5 moves like 5.
	for (uint32_t t : {0u, 56u, 1000u, 4000000000u}) {
		// (2^24 + 5) * 256 is 2^32 + 1280, and the low 32 bits leave 1280 = 5 * 256.
		EXPECT_EQ(cycle_offset(CYCLE_NORMAL, (1u << 24) + 5, 256, t), cycle_offset(CYCLE_NORMAL, 5, 256, t)) << t;
	}
}

TEST(Cycling, CyclingFrameLeavesPixelsAndIntervalAlone)
{
	core_guard g;
	recording::reset(640, 480, 640 * 480);
	char *argv[] = {(char *)"tintwall", nullptr};
	ASSERT_EQ(tint_init(1, argv), 0);
	recording::take();
	// The test picture's range spans the whole palette, so a frame makes 256 palette calls and
	// must make no other kind. The times include a first short step and the last 32-bit
	// millisecond.
	for (uint32_t t : {1u, 56u, 1000u, 15001u, 16000u, 4294967295u}) {
		// frame() fails on any pixel or interval write, the first four bytes included.
		EXPECT_EQ(frame(t).size(), 256u);
	}
}

TEST(Cleanup, AfterSingleImageReleasesAndResets)
{
	recording::reset(4, 4, 16);
	ASSERT_EQ(tint_init_image(new_image(4, 4, {{0, 3, CYCLE_NORMAL, 1400}})), 0);
	recording::take();
	// After cleanup a late frame has to be harmless: tint_draw finds no picture and calls nothing.
	// The second cleanup below covers a caller that shuts down twice.
	tint_cleanup();
	tint_draw(1100);
	EXPECT_TRUE(recording::take().empty());
	tint_cleanup();
}

} // namespace

// A slideshow's memory, counted by the wrapped allocator: it holds the slide on show
// and the next one, whatever the folder's size (which adds only the names of its
// listing); a picture that does not fit is
// skipped with its lines and the show goes on; and a slide stays up, cycling, until
// the next one has loaded.
#include "app.h"
#include "capture.h"
#include "core_helpers.h"
#include "iffwrite.h"
#include "recording.h"
#include "robust_helpers.h"

#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using recording::event;

// A side x side PBM whose pixels all hold index k, with a range so that it cycles.
std::string solid_picture(int side, int k)
{
	iffw::picture pic;
	pic.pbm = true;
	pic.hdr.width = (uint16_t)side;
	pic.hdr.height = (uint16_t)side;
	pic.hdr.nplanes = 8;
	pic.hdr.compression = 1;
	for (int i = 0; i < 256; i++) {
		iffw::put8(pic.palette, (unsigned)i);
		iffw::put8(pic.palette, (unsigned)(255 - i));
		iffw::put8(pic.palette, 40);
	}
	iffw::range_info r;
	r.rate = 3000;
	r.flags = 1;
	r.low = 100;
	r.high = 120;
	pic.ranges = {r};
	pic.pixels.assign((size_t)side * side, (uint8_t)k);
	return iffw::write(pic);
}

int start(const std::string &dir)
{
	char *argv[] = {(char *)"tintwall", (char *)dir.c_str(), nullptr};
	return tint_init(2, argv);
}

// One slide change from a slide up since `since`, waiting for each look-ahead as a
// real frame, coming later, would find it done. Returns the index the new slide shows.
int change(uint32_t &since)
{
	tint_draw((int)(since + 15001));
	tint_draw((int)(since + 15601));
	tint_wait_loading();
	tint_draw((int)(since + 16201));
	since += 16201;
	return recording::buffer()[0];
}

constexpr int SIDE = 256;
constexpr long long PICTURE = (long long)SIDE * SIDE;
// Records, the reader's read-ahead, paths and ranges: all that a show holds besides
// its two pictures.
constexpr long long CONSTANT = 64 * 1024;

// Runs a show of n pictures through one round and a half; the most bytes held at once
// above what was held before it started.
long long peak_of_a_show(int n)
{
	tint_test::temp_dir dir;
	for (int k = 1; k <= n; k++) {
		dir.write("p" + std::to_string(k), solid_picture(SIDE, k));
	}
	core_test::core_guard guard;
	recording::reset(640, 480, 640 * 480);
	long long before = robust::live_bytes();
	long before_blocks = robust::live_blocks();
	robust::reset_peak();
	std::set<int> shown;
	{
		robust::watchdog dog(60, "a show through its folder");
		EXPECT_EQ(start(dir.path()), 0);
		tint_wait_loading();
		shown.insert(recording::buffer()[0]);
		uint32_t since = 0;
		for (int c = 0; c < n + n / 2; c++) {
			shown.insert(change(since));
		}
	}
	long long peak = robust::peak_bytes() - before;
	tint_cleanup();
	EXPECT_EQ((int)shown.size(), n) << "every picture goes up in a round";
	EXPECT_EQ(robust::live_bytes(), before);
	EXPECT_EQ(robust::live_blocks(), before_blocks) << "blocks left allocated";
	return peak;
}

TEST(SlideshowMemory, TwoPicturesPlusAConstantWhateverTheFolderSize)
{
	long long small = peak_of_a_show(5), large = peak_of_a_show(50);
	EXPECT_LE(small, 2 * PICTURE + CONSTANT);
	EXPECT_LE(large, 2 * PICTURE + CONSTANT);
	// Three pictures would not fit: the bound is two.
	EXPECT_GE(large, 2 * PICTURE);
	// 45 more entries: their names in the round's listing, and nothing more.
	EXPECT_LE(large - small, 45 * 64) << "memory grew with the folder: " << small << " -> " << large;
	printf("peak above the start: %lld bytes for 5 pictures, %lld for 50 (a picture: %lld)\n", small, large, PICTURE);
}

TEST(SlideshowMemory, PictureTooLargeToAllocateIsSkippedAndTheShowGoesOn)
{
	tint_test::temp_dir dir;
	dir.write("a", solid_picture(SIDE, 1));
	std::string big = dir.write("big", solid_picture(2 * SIDE, 9));
	dir.write("c", solid_picture(SIDE, 2));
	core_test::core_guard guard;
	recording::reset(640, 480, 640 * 480);
	long before = robust::live_blocks();
	robust::fail_requests_from((size_t)(2 * PICTURE));
	std::vector<int> shown;
	std::string err;
	{
		robust::watchdog dog(20, "a picture too large");
		tint_test::capture cap(stderr);
		EXPECT_EQ(start(dir.path()), 0);
		tint_wait_loading();
		shown.push_back(recording::buffer()[0]);
		uint32_t since = 0;
		for (int c = 0; c < 6; c++) {
			shown.push_back(change(since));
		}
		err = cap.finish();
	}
	robust::fail_requests_from(0);
	tint_cleanup();
	EXPECT_EQ(robust::live_blocks(), before) << "blocks left allocated";
	// The two that fit take turns; the large one is tried at its turn in each round.
	for (size_t i = 1; i < shown.size(); i++) {
		EXPECT_NE(shown[i], 9);
		EXPECT_NE(shown[i], shown[i - 1]) << "put-up " << i;
	}
	std::string once = "failed to allocate 512x512 image\nfailed to load image: " + big + "\n";
	ASSERT_FALSE(err.empty());
	EXPECT_EQ(err.size() % once.size(), 0u) << err;
	for (size_t at = 0; at < err.size(); at += once.size()) {
		EXPECT_EQ(err.substr(at, once.size()), once);
	}
	EXPECT_GE(err.size() / once.size(), 3u) << "tried again in every round";
}

TEST(SlideshowMemory, SlideStaysUpUntilTheNextHasLoaded)
{
	tint_test::temp_dir dir;
	dir.write("a", solid_picture(SIDE, 1));
	dir.write("b", solid_picture(SIDE, 2));
	core_test::core_guard guard;
	recording::reset(640, 480, 640 * 480);
	robust::watchdog dog(20, "a held load");
	// The loader thread's pixel array waits; the first slide loads on this thread.
	robust::hold_requests_from((size_t)PICTURE);
	ASSERT_EQ(start(dir.path()), 0);
	int first = recording::buffer()[0];
	recording::take();
	for (uint32_t t : {15001u, 20000u, 60000u}) {
		tint_draw((int)t);
		std::vector<event> evs = recording::take();
		// Cycling: the 21 entries of the range, no fade of all 256, no change.
		EXPECT_EQ(evs.size(), 21u) << "t " << t;
		EXPECT_EQ(recording::buffer()[0], first);
	}
	robust::hold_requests_from(0);
	tint_wait_loading();
	tint_draw(60001);
	EXPECT_EQ(recording::take().size(), 256u) << "the fade-out starts once the next slide is there";
	tint_draw(60601);
	EXPECT_NE(recording::buffer()[0], first);
}

} // namespace

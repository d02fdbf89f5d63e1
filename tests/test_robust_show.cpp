// The core against hostile input, on the recording back-end: colour ranges that reach
// outside the palette change no entry, and slideshow directories holding entries that
// are not pictures (or stop being pictures after the listing) report each such entry
// at its turn, at once, and go on with the pictures that load. A watchdog ends any
// case that hangs; nothing may stay allocated after tint_cleanup.
#include "app.h"
#include "capture.h"
#include "core_helpers.h"
#include "image.h"
#include "recording.h"
#include "robust_helpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

namespace {

using core_test::range_spec;
using core_test::rgb;
using recording::event;

std::vector<rgb> eight_colours()
{
	std::vector<rgb> c;
	for (int i = 0; i < 8; i++) {
		c.push_back({10 + i * 30, 200 - i * 20, i * 7});
	}
	return c;
}

int start(const std::string &path, std::string *err)
{
	char *argv[] = {(char *)"tintwall", (char *)path.c_str(), nullptr};
	tint_test::capture cap(stderr);
	int rc = tint_init(2, argv);
	tint_wait_loading();
	*err = cap.finish();
	return rc;
}

// ---- Ranges outside the palette -----------------------------------------------

struct range_case {
	std::string name;
	std::vector<range_spec> ranges; // in file order
	int valid_low, valid_high;      // the one range that may cycle, or -1
};

void PrintTo(const range_case &c, std::ostream *os)
{
	*os << c.name;
}

class OutsideRanges : public ::testing::TestWithParam<range_case> {};

TEST_P(OutsideRanges, ChangeNoPaletteEntry)
{
	const range_case &c = GetParam();
	core_test::core_guard guard;
	for (int mode : {0, 1, 2, 3, 4, 5, 99}) {
		SCOPED_TRACE("mode " + std::to_string(mode));
		std::vector<range_spec> ranges = c.ranges;
		for (range_spec &r : ranges) {
			r.cmode = mode;
		}
		tint_test::temp_dir dir;
		std::string path = dir.write("pic.txt", core_test::text_picture(4, 1, eight_colours(), ranges, {0, 1, 2, 3}));

		long before = robust::live_blocks();
		recording::reset(640, 480, 640 * 480);
		std::string err;
		{
			robust::watchdog dog(10, c.name.c_str());
			ASSERT_EQ(start(path, &err), 0) << err;
			EXPECT_EQ(err, "");
			recording::take();
			for (uint32_t t : {0u, 56u, 1100u, 15001u, 123456789u, 4294967000u, 4294967295u}) {
				tint_draw((int)t);
				std::vector<event> evs = recording::take();
				std::set<int> touched;
				for (const event &ev : evs) {
					ASSERT_EQ(ev.what, recording::EV_PALETTE) << recording::to_string(ev);
					touched.insert(ev.a);
				}
				if (c.valid_low < 0) {
					EXPECT_TRUE(evs.empty()) << "t " << t << ": " << recording::to_string(evs);
				} else {
					EXPECT_EQ(evs.size(), (size_t)(c.valid_high - c.valid_low + 1)) << "t " << t;
					EXPECT_EQ(*touched.begin(), c.valid_low);
					EXPECT_EQ(*touched.rbegin(), c.valid_high);
				}
				EXPECT_EQ(recording::bad_values(), 0) << "t " << t;
			}
		}
		tint_cleanup();
		EXPECT_EQ(robust::live_blocks(), before) << "blocks left allocated";
	}
}

const int32_t big = 2147483647;

INSTANTIATE_TEST_SUITE_P(Cases, OutsideRanges,
	::testing::Values(range_case{"high_beyond_255", {{250, 300, 0, 5000}}, -1, -1},
		range_case{"both_beyond_255", {{256, 260, 0, 5000}}, -1, -1},
		range_case{"high_256", {{0, 256, 0, 5000}}, -1, -1},
		range_case{"beyond_255_and_reversed", {{300, 250, 0, 5000}}, -1, -1},
		range_case{"near_the_top_of_32_bits", {{big - 7, big, 0, 16384}}, -1, -1},
		range_case{"high_2147483647", {{0, big, 0, 16384}}, -1, -1},
		range_case{"low_2147483647_high_0", {{big, 0, 0, 16384}}, -1, -1},
		range_case{"low_above_high_inside", {{10, 5, 0, 5000}}, -1, -1},
		range_case{"fastest_rate", {{0, 300, 0, (uint32_t)big}}, -1, -1},
		range_case{"outside_before_a_valid_one", {{1, 4, 0, 1400}, {250, 300, 0, 5000}}, 1, 4},
		range_case{"outside_after_a_valid_one", {{250, 300, 0, 5000}, {1, 4, 0, 1400}}, 1, 4},
		range_case{"valid_at_the_top_of_the_palette", {{0, big, 0, 100}, {250, 255, 0, 1400}}, 250, 255}),
	[](const ::testing::TestParamInfo<range_case> &info) { return info.param.name; });

// ---- Slideshow entries that are not pictures ----------------------------------

// The good slide: 3 x 1 pixels, one range 1..2.
std::string good_picture(int shade)
{
	std::vector<rgb> cols = {{shade, 0, 0}, {0, shade, 0}, {0, 0, shade}};
	return core_test::text_picture(3, 1, cols, {{1, 2, 0, 1400}}, {1, 2, 1});
}

// Draws one frame with the framebuffer scribbled first, so that a rewrite of the same
// picture shows as a pixel change; scribbled back when the frame wrote no pixels.
std::vector<event> frame(uint32_t t)
{
	recording::scribble();
	tint_draw((int)t);
	tint_wait_loading(); // as a real frame, coming later, would find it
	std::vector<event> evs = recording::take();
	if (std::find(evs.begin(), evs.end(), recording::pixels_ev()) == evs.end()) {
		recording::scribble();
	}
	return evs;
}

bool puts_up_good(const std::vector<event> &evs)
{
	return std::find(evs.begin(), evs.end(), recording::resize_ev(3, 1)) != evs.end() &&
		std::find(evs.begin(), evs.end(), recording::pixels_ev()) != evs.end();
}

// Runs two slide changes; both must put the good picture up again.
void two_changes()
{
	uint32_t since = 0;
	for (int n = 0; n < 2; n++) {
		SCOPED_TRACE("change " + std::to_string(n));
		frame(since + 15001);
		EXPECT_TRUE(puts_up_good(frame(since + 15601))) << "the show did not go on";
		frame(since + 16201);
		since += 16201;
		EXPECT_EQ(recording::bad_values(), 0);
	}
}

struct entry_case {
	std::string name;
	// Makes the entry at path inside dir; returns false when this system cannot.
	std::function<bool(const tint_test::temp_dir &dir, const std::string &path)> make;
	std::string loader_line; // "%PATH%" stands for the entry's path
	// In a folder: how it is said there. As its own lines (SAID_ITSELF), not at all (a
	// subfolder), or in the folder's line of its files that are no pictures.
	int in_folder = said_itself;
	enum { said_itself, said_never, said_as_no_picture };
};

void PrintTo(const entry_case &c, std::ostream *os)
{
	*os << c.name;
}

std::string with_path(std::string s, const std::string &path)
{
	size_t at = s.find("%PATH%");
	if (at != std::string::npos) {
		s.replace(at, 6, path);
	}
	return s;
}

const std::string not_regular = "not a regular file: %PATH%\n";
const std::string no_such = "failed to open file: %PATH%: No such file or directory\n";

std::vector<entry_case> strange_entries()
{
	return {
		{"subdirectory", [](const tint_test::temp_dir &, const std::string &p) { return mkdir(p.c_str(), 0700) == 0; },
			not_regular, entry_case::said_never},
		{"fifo", [](const tint_test::temp_dir &, const std::string &p) { return mkfifo(p.c_str(), 0600) == 0; },
			not_regular, entry_case::said_as_no_picture},
		{"dangling_symbolic_link",
			[](const tint_test::temp_dir &d, const std::string &p) {
				return symlink(d.file("nowhere").c_str(), p.c_str()) == 0;
			},
			no_such},
		{"symbolic_link_to_a_fifo",
			[](const tint_test::temp_dir &d, const std::string &p) {
				std::string fifo = d.file("fifo");
				return mkfifo(fifo.c_str(), 0600) == 0 && symlink(fifo.c_str(), p.c_str()) == 0;
			},
			not_regular, entry_case::said_as_no_picture},
		{"symbolic_link_to_an_endless_device",
			[](const tint_test::temp_dir &, const std::string &p) { return symlink("/dev/zero", p.c_str()) == 0; },
			not_regular, entry_case::said_as_no_picture},
		{"symbolic_link_to_itself",
			[](const tint_test::temp_dir &, const std::string &p) { return symlink(p.c_str(), p.c_str()) == 0; },
			"failed to open file: %PATH%: Too many levels of symbolic links\n"},
		{"empty_file",
			[](const tint_test::temp_dir &d, const std::string &p) {
				d.write(p.substr(d.path().size() + 1), "");
				return true;
			},
			"invalid image format, no image block found: %PATH%\n", entry_case::said_as_no_picture},
		{"text_without_pixels",
			[](const tint_test::temp_dir &d, const std::string &p) {
				d.write(p.substr(d.path().size() + 1), "{ width: 3, height: 1 }");
				return true;
			},
			"no pixel data in image: %PATH%\n"},
		// An IFF group that ends before any BODY fails without a message of its own.
		{"iff_group_without_body",
			[](const tint_test::temp_dir &d, const std::string &p) {
				d.write(p.substr(d.path().size() + 1), std::string("FORM\0\0\0\4ILBM", 12));
				return true;
			},
			""},
	};
}

class StrangeEntry : public ::testing::TestWithParam<entry_case> {};

TEST_P(StrangeEntry, ReportedOnceAndTheShowGoesOn)
{
	const entry_case &c = GetParam();
	core_test::core_guard guard;
	// The show is a directory of its own, so that what an entry needs besides itself
	// (a link's target) lies outside it.
	tint_test::temp_dir dir;
	std::string show = dir.mkdir("show");
	dir.write("show/good.txt", good_picture(200));
	std::string path = show + "/strange";
	ASSERT_TRUE(c.make(dir, path)) << "cannot make the entry: " << strerror(errno);
	std::string report = c.in_folder == entry_case::said_never ? ""
		: c.in_folder == entry_case::said_as_no_picture
		? "1 file in " + show + " is not a picture tintwall can show: strange\n"
		: with_path(c.loader_line, path) + "failed to load image: " + path + "\n";
	// Each round lists the directory again and tries the entry again. The start and
	// its look-ahead go through one round, or two when the entry comes first; each
	// change's look-ahead through one more.
	std::vector<std::string> order = core_test::listing(show);
	ASSERT_EQ(order.size(), 2u);
	std::string want;
	want = report; // said once: it stays as it is

	long before = robust::live_blocks();
	recording::reset(640, 480, 640 * 480);
	std::string err;
	{
		robust::watchdog dog(10, c.name.c_str());
		tint_test::capture cap(stderr);
		char *argv[] = {(char *)"tintwall", (char *)show.c_str(), nullptr};
		int rc = tint_init(2, argv);
		tint_wait_loading();
		EXPECT_EQ(rc, 0);
		EXPECT_TRUE(puts_up_good(recording::take()));
		if (rc == 0) {
			two_changes();
		}
		err = cap.finish();
	}
	EXPECT_EQ(err, want);
	tint_cleanup();
	EXPECT_EQ(robust::live_blocks(), before) << "blocks left allocated";
}

TEST_P(StrangeEntry, AsTheOnlyPathFailsAtOnce)
{
	const entry_case &c = GetParam();
	core_test::core_guard guard;
	tint_test::temp_dir dir;
	std::string path = dir.file("strange");
	ASSERT_TRUE(c.make(dir, path)) << "cannot make the entry: " << strerror(errno);
	struct stat st;
	bool is_dir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);

	long before = robust::live_blocks();
	recording::reset(640, 480, 640 * 480);
	std::string err;
	int rc;
	{
		robust::watchdog dog(10, c.name.c_str());
		rc = start(path, &err);
	}
	EXPECT_EQ(rc, -1);
	if (is_dir) {
		// A directory is a slideshow, here one without entries.
		EXPECT_EQ(err, "no images in dir: " + path + "\n");
	} else if (c.name == "dangling_symbolic_link" || c.name == "symbolic_link_to_itself") {
		EXPECT_EQ(err, "failed to stat path: " + path + "\n");
	} else {
		EXPECT_EQ(err, with_path(c.loader_line, path) + "failed to load image: " + path + "\n");
	}
	EXPECT_TRUE(recording::take().empty());
	tint_draw(100);
	EXPECT_TRUE(recording::take().empty()) << "a core without a picture drew";
	tint_cleanup();
	EXPECT_EQ(robust::live_blocks(), before) << "blocks left allocated";
}

INSTANTIATE_TEST_SUITE_P(Cases, StrangeEntry, ::testing::ValuesIn(strange_entries()),
	[](const ::testing::TestParamInfo<entry_case> &info) { return info.param.name; });

// ---- Entries that change between the listing and their load -------------------

struct change_case {
	std::string name;
	// What becomes of the entry at path (a good picture until then).
	std::function<bool(const std::string &path)> change;
	std::string loader_line; // "" when the entry still loads; "-" when it is left out unsaid
	// said at the next listing: "%DIR%" and "%NAME%" stand for the folder and the entry
	std::string then_line = "";
};

void PrintTo(const change_case &c, std::ostream *os)
{
	*os << c.name;
}

std::vector<change_case> changes()
{
	return {
		{"removed", [](const std::string &p) { return unlink(p.c_str()) == 0; }, no_such},
		{"replaced_by_a_fifo",
			[](const std::string &p) { return unlink(p.c_str()) == 0 && mkfifo(p.c_str(), 0600) == 0; }, not_regular,
			// and from then on among the folder's files that are no pictures
			"1 file in %DIR% is not a picture tintwall can show: %NAME%\n"},
		// a subfolder now, which the show leaves out without a word
		{"replaced_by_a_directory",
			[](const std::string &p) { return unlink(p.c_str()) == 0 && mkdir(p.c_str(), 0700) == 0; }, "-"},
		{"emptied", [](const std::string &p) { return truncate(p.c_str(), 0) == 0; },
			"invalid image format, no image block found: %PATH%\n"},
		{"replaced_by_a_dangling_link",
			[](const std::string &p) {
				return unlink(p.c_str()) == 0 && symlink((p + ".gone").c_str(), p.c_str()) == 0;
			},
			no_such},
	};
}

class ChangedEntry : public ::testing::TestWithParam<change_case> {};

// Three good pictures: the first in listing order goes up and the second loads
// ahead; the third changes before its turn comes in that round, fails then, and the
// show goes on with the first.
TEST_P(ChangedEntry, BetweenTheListingAndItsLoad)
{
	const change_case &c = GetParam();
	core_test::core_guard guard;
	tint_test::temp_dir dir;
	dir.write("a.txt", good_picture(100));
	dir.write("b.txt", good_picture(150));
	dir.write("c.txt", good_picture(200));
	std::vector<std::string> names = core_test::listing(dir.path());
	ASSERT_EQ(names.size(), 3u);
	std::string third = dir.file(names[2]);

	long before = robust::live_blocks();
	recording::reset(640, 480, 640 * 480);
	std::string err;
	{
		robust::watchdog dog(10, c.name.c_str());
		tint_test::capture cap(stderr);
		char *argv[] = {(char *)"tintwall", (char *)dir.path().c_str(), nullptr};
		ASSERT_EQ(tint_init(2, argv), 0);
		tint_wait_loading();
		recording::take();
		ASSERT_TRUE(c.change(third)) << strerror(errno);
		two_changes();
		err = cap.finish();
	}
	std::string then = c.then_line;
	if (!then.empty()) {
		then.replace(then.find("%DIR%"), 5, dir.path());
		then.replace(then.find("%NAME%"), 6, names[2]);
	}
	EXPECT_EQ(err,
		(c.loader_line == "-" ? "" : with_path(c.loader_line, third) + "failed to load image: " + third + "\n") + then);
	tint_cleanup();
	EXPECT_EQ(robust::live_blocks(), before) << "blocks left allocated";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedEntry, ::testing::ValuesIn(changes()),
	[](const ::testing::TestParamInfo<change_case> &info) { return info.param.name; });

// The picture on show is kept in memory: removing its file (the folder's only one)
// leaves it up, cycling, and the emptied folder is reported once.
TEST(ChangedEntryOnShow, RemovedAfterItLoadedStillShows)
{
	core_test::core_guard guard;
	tint_test::temp_dir dir;
	std::string only = dir.write("a.txt", good_picture(100));
	long before = robust::live_blocks();
	recording::reset(640, 480, 640 * 480);
	std::string err;
	{
		robust::watchdog dog(10, "removed picture on show");
		tint_test::capture cap(stderr);
		char *argv[] = {(char *)"tintwall", (char *)dir.path().c_str(), nullptr};
		ASSERT_EQ(tint_init(2, argv), 0);
		tint_wait_loading();
		recording::take();
		ASSERT_EQ(unlink(only.c_str()), 0);
		// The copy loaded ahead goes up; after that there is none to change to.
		frame(15001);
		EXPECT_TRUE(puts_up_good(frame(15601)));
		frame(16201);
		for (uint32_t since = 16201; since < 16201 + 5 * 15001; since += 15001) {
			std::vector<event> evs = frame(since + 15001);
			EXPECT_EQ(evs.size(), 2u) << "the picture's range 1..2 cycles on";
			for (const event &ev : evs) {
				EXPECT_EQ(ev.what, recording::EV_PALETTE);
			}
		}
		EXPECT_EQ(fbwidth, 3);
		err = cap.finish();
	}
	EXPECT_EQ(err, "no images in dir: " + dir.path() + "\n");
	tint_cleanup();
	EXPECT_EQ(robust::live_blocks(), before) << "blocks left allocated";
}

} // namespace

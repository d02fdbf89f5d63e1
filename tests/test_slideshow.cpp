// Paths and the slideshow on real temporary files and directories, and the slide
// transitions, against the recording back-end.
#include "app.h"
#include "msglog.h"
#include "capture.h"
#include "core_helpers.h"
#include "image.h"
#include "recording.h"

#include <algorithm>
#include <map>
#include <set>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace core_test;
using recording::event;

namespace {

// Slide number n: (n + 2) x 1 pixels all holding index n + 1, palette entry 0 =
// (200, 40, 0), entry k = (10 n + k, 2 k, 255 - k) for k = 1..4, a range 1..4.
std::string slide(int n)
{
	std::vector<rgb> cols = {{200, 40, 0}};
	for (int k = 1; k <= 4; k++) {
		cols.push_back({10 * n + k, 2 * k, 255 - k});
	}
	return text_picture(n + 2, 1, cols, {{1, 4, CYCLE_NORMAL, 1400}}, std::vector<int>((size_t)n + 2, n + 1));
}

rgb stored(int n, int idx)
{
	if (idx == 0) {
		return {200, 40, 0};
	}
	if (idx <= 4) {
		return {10 * n + idx, 2 * idx, 255 - idx};
	}
	return {0, 0, 0};
}

std::vector<event> faded(int n, int level)
{
	std::vector<event> evs;
	for (int i = 0; i < 256; i++) {
		rgb c = stored(n, i);
		evs.push_back(recording::palette_ev(i, (c[0] * level) >> 10, (c[1] * level) >> 10, (c[2] * level) >> 10));
	}
	return evs;
}

int update_interval_for_rate(uint32_t rate)
{
	return (int)std::max<uint32_t>(17500000u / rate, 33333u);
}

// A cycling frame of slide n: its range 1..4 at rate 1400.
std::vector<event> colour_events_of(int n, uint32_t t)
{
	color pal[256] = {};
	for (int i = 0; i < 256; i++) {
		rgb c = stored(n, i);
		pal[i] = {(uint8_t)c[0], (uint8_t)c[1], (uint8_t)c[2]};
	}
	std::vector<rgb> cols = ref_colours(pal, 1, 4, false, ref_position(CYCLE_NORMAL, 1400, 4, t));
	std::vector<event> evs;
	for (int j = 0; j < 4; j++) {
		evs.push_back(recording::palette_ev(1 + j, cols[j][0], cols[j][1], cols[j][2]));
	}
	return evs;
}

// The events of the frame that puts slide n up: its size, its pixels, its interval,
// then all black.
std::vector<event> change_events(int n)
{
	std::vector<event> evs = {
		recording::resize_ev(n + 2, 1), recording::pixels_ev(), recording::interval_ev(update_interval_for_rate(1400))};
	std::vector<event> black = faded(n, 0);
	evs.insert(evs.end(), black.begin(), black.end());
	return evs;
}

bool shows_slide(int n)
{
	if (fbwidth != n + 2 || fbheight != 1) {
		return false;
	}
	for (int x = 0; x < n + 2; x++) {
		if (recording::buffer()[(size_t)x] != n + 1) {
			return false;
		}
	}
	return true;
}

int start_dir(const std::string &path, std::string *err = nullptr)
{
	recording::reset(640, 480, 640 * 480);
	char *argv[] = {(char *)"tintwall", (char *)path.c_str(), nullptr};
	tint_test::capture cap(stderr);
	int res = tint_init(2, argv);
	tint_wait_loading(); // what the look-ahead prints belongs to the start
	if (err) {
		*err = cap.finish();
	}
	return res;
}

std::vector<event> draw(uint32_t t)
{
	// Scribbled so that a rewrite shows even with the same picture; put back when the
	// frame wrote no pixels.
	recording::scribble();
	tint_draw((int)t);
	// Frames come faster than real time here: each one waits for the look-ahead that
	// the last started, as real frames do by coming later.
	tint_wait_loading();
	std::vector<event> evs = recording::take();
	if (std::find(evs.begin(), evs.end(), recording::pixels_ev()) == evs.end()) {
		recording::scribble();
	}
	EXPECT_EQ(recording::bad_values(), 0);
	return evs;
}

// Runs one whole change from a slide that went up (or finished fading in) at `since`:
// fade-out start, the change frame, the end of the fade-in. Returns the change frame's
// events and moves `since` to the end of the fade-in.
std::vector<event> next_slide(uint32_t &since)
{
	draw(since + 15001);
	std::vector<event> evs = draw(since + 15601);
	draw(since + 16201);
	since += 16201;
	return evs;
}

TEST(SinglePath, FileShowsThatImage)
{
	tint_test::temp_dir dir;
	std::string f = dir.write("pic.txt", slide(3));
	core_guard g;
	std::string err;
	ASSERT_EQ(start_dir(f, &err), 0);
	EXPECT_EQ(err, "");
	std::vector<event> want = faded(3, 1024);
	want.push_back(recording::resize_ev(5, 1));
	want.push_back(recording::pixels_ev());
	want.push_back(recording::interval_ev(33333));
	EXPECT_EQ(recording::take(), want);
	EXPECT_TRUE(shows_slide(3));
	EXPECT_EQ(tint_slideshow(), 0);
	// A single image never fades: past 15 s it still cycles its one range.
	std::vector<event> evs = draw(15601);
	EXPECT_EQ(evs.size(), 4u);
}

TEST(Slideshow, FirstLoadableSlideGoesUpAtFullColour)
{
	tint_test::temp_dir dir;
	dir.write("a", slide(0));
	core_guard g;
	std::string err;
	ASSERT_EQ(start_dir(dir.path(), &err), 0);
	EXPECT_EQ(err, "");
	std::vector<event> want = faded(0, 1024);
	want.push_back(recording::resize_ev(2, 1));
	want.push_back(recording::pixels_ev());
	want.push_back(recording::interval_ev(33333));
	EXPECT_EQ(recording::take(), want);
	EXPECT_TRUE(shows_slide(0));
	EXPECT_EQ(tint_slideshow(), 1) << "a folder of one picture is a slideshow";
}

TEST(Slideshow, FadeTimeline)
{
	// Two slides; whichever the listing gives first goes up at time 0.
	tint_test::temp_dir dir;
	dir.write("s1", slide(1));
	dir.write("s2", slide(2));
	std::vector<std::string> order = listing(dir.path());
	ASSERT_EQ(order.size(), 2u);
	int first = order[0] == "s1" ? 1 : 2, second = 3 - first;
	core_guard g;
	ASSERT_EQ(start_dir(dir.path()), 0);
	ASSERT_TRUE(shows_slide(first));
	recording::take();

	struct {
		uint32_t t;
		std::vector<event> want;
		int showing;
	} frames[] = {
		// Still cycling at 15,000 ms (range 1..4 only), fading out from 15,001 on.
		{15000, colour_events_of(first, 15000), first},
		{15001, faded(first, 1024), first},
		{15301, faded(first, 512), first},
		{15600, faded(first, 1024 - 1022), first},
		// Exactly 600 ms in: the next slide goes up black in that frame.
		{15601, change_events(second), second},
		{15602, faded(second, 1), second},
		{16200, faded(second, 1022), second},
		// The fade-in ends with the exact stored colours and no cycling.
		{16201, faded(second, 1024), second},
		{16202, colour_events_of(second, 16202), second},
		{31201, colour_events_of(second, 31201), second},
		{31202, faded(second, 1024), second},
		{31802, change_events(first), first},
	};
	for (auto &f : frames) {
		SCOPED_TRACE(f.t);
		EXPECT_EQ(draw(f.t), f.want);
		EXPECT_TRUE(shows_slide(f.showing));
	}
	// The fade example's levels.
	std::vector<event> half = faded(first, 512), nearly = faded(second, 1022);
	EXPECT_EQ(half[0], recording::palette_ev(0, 100, 20, 0));
	EXPECT_EQ(nearly[0], recording::palette_ev(0, 199, 39, 0));
}

// When the next frame is due along the timeline: a still slide wakes the host for its
// fade-out, a moving one at its period or earlier for the fade-out, a fade at the
// frame-rate ceiling (34 ms).
TEST(Slideshow, NextFrameIsDueForTheFadeOut)
{
	struct {
		const char *name;
		std::vector<range_spec> ranges;
		std::vector<std::pair<uint32_t, int>> frames; // a frame's time, and then its answer
	} cases[] = {
		{"still slides", {},
			{{0, 15001}, {10000, 5001}, {15000, 1}, {15001, 34}, {15601, 34}, {16200, 34}, {16201, 15001},
				{16300, 14902}}},
		{"moving slides", {{1, 4, CYCLE_NORMAL, 1400}},
			{{0, 34}, {14960, 34}, {14990, 11}, {15000, 1}, {15001, 34}, {15601, 34}, {16201, 34}, {16202, 34},
				{31190, 12}}},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		tint_test::temp_dir dir;
		for (int n : {1, 2}) {
			dir.write("s" + std::to_string(n),
				text_picture(3, 1, {{200, 40, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, c.ranges, {1, 2, 3}));
		}
		core_guard g;
		ASSERT_EQ(start_dir(dir.path()), 0);
		for (auto &f : c.frames) {
			SCOPED_TRACE(f.first);
			if (f.first != 0) {
				draw(f.first);
			}
			EXPECT_EQ(tint_next_frame((int)f.first), f.second);
		}
	}
}

TEST(Slideshow, FadeAcrossTheTimeWrap)
{
	tint_test::temp_dir dir;
	dir.write("only", slide(4));
	core_guard g;
	ASSERT_EQ(start_dir(dir.path()), 0);
	recording::take();
	const uint32_t out = 4294967295u - 99; // fade-out starts 100 ms before the wrap
	EXPECT_EQ(draw(out), faded(4, 1024));
	EXPECT_EQ(draw(200), faded(4, 512));
	EXPECT_EQ(draw(499), faded(4, 1024 - 1022));
	EXPECT_EQ(draw(500), change_events(4));
	EXPECT_EQ(draw(1099), faded(4, 1022));
	EXPECT_EQ(draw(1100), faded(4, 1024));
	EXPECT_EQ(draw(1101).size(), 4u);

	// A slide that finishes fading in just before the wrap stays up 15 s across it.
	const uint32_t fade = 4294967295u - 5000 - 1200 + 1;
	EXPECT_EQ(draw(fade), faded(4, 1024));
	EXPECT_EQ(draw(fade + 600), change_events(4));
	EXPECT_EQ(draw(fade + 1200), faded(4, 1024)); // showing since 2^32 - 5000
	EXPECT_EQ(draw(10000).size(), 4u);
	EXPECT_EQ(draw(10001), faded(4, 1024));
}

TEST(Slideshow, TwoSlidesAlternate)
{
	tint_test::temp_dir dir;
	dir.write("p", slide(1));
	dir.write("q", slide(2));
	std::vector<std::string> order = listing(dir.path());
	int first = order[0] == "p" ? 1 : 2;
	core_guard g;
	ASSERT_EQ(start_dir(dir.path()), 0);
	uint32_t since = 0;
	for (int i = 1; i <= 5; i++) {
		int want = (i % 2) ? 3 - first : first;
		EXPECT_EQ(next_slide(since), change_events(want)) << "change " << i;
		EXPECT_TRUE(shows_slide(want));
	}
}

// What a show over a directory must do, step by step: the same search as the core's
// (the listing read in order, listed again when a round ends, at most once per
// search), over what the test knows each entry to hold when the search runs. The
// core searches right after a slide goes up, so the model searches at that point too.
class show_model {
public:
	show_model(const std::string &given, const std::string &dir) : given_(given), dir_(dir) {}

	// What an entry holds: slide n, or a file that fails with this loader line ("@"
	// stands for its path).
	// An entry that fails is said once, until it changes (as each of these says).
	void slide(const std::string &name, int n)
	{
		entries_[name] = {n, ""};
		said_.erase(name);
	}
	void junk(const std::string &name, const std::string &loader_line)
	{
		entries_[name] = {-1, loader_line};
		said_.erase(name);
	}
	void gone(const std::string &name)
	{
		entries_.erase(name);
		said_.erase(name);
	}
	// A file that is no picture at all (no IFF group, no text block): not part of the
	// round; the folder's such files are said in one line, once for each change of them.
	void odd(const std::string &name) { entries_[name] = {odd_entry, std::to_string(++version_)}; }
	// A subfolder: not part of the show, without a word.
	void folder(const std::string &name) { entries_[name] = {folder_entry, ""}; }

	// The slide the search finds next, or -1; its lines are added to err.
	int search(std::string &err)
	{
		bool relisted = false, entries = false;
		for (;;) {
			if (!open_) {
				if (relisted) {
					if (!entries && !quiet_) {
						err += "no images in dir: " + given_ + "\n";
						quiet_ = true;
					}
					return -1;
				}
				relisted = true;
				struct stat st;
				if (stat(dir_.c_str(), &st) != 0) {
					if (!quiet_) {
						err += "failed to open directory: " + given_ + ": No such file or directory\n";
						quiet_ = true;
					}
					return -1;
				}
				round_.clear();
				std::vector<std::string> odd;
				std::string mark;
				for (const std::string &n : listing(dir_)) {
					auto e = entries_.find(n);
					int kind = e == entries_.end() ? 0 : e->second.first;
					if (kind == odd_entry) {
						odd.push_back(n);
						mark += n + "@" + e->second.second + "/";
					} else if (kind != folder_entry) {
						round_.push_back(n);
					}
				}
				if (!odd.empty() && mark != odd_said_) {
					err += odd.size() == 1
						? "1 file in " + given_ + " is not a picture tintwall can show: " + odd[0] + "\n"
						: std::to_string(odd.size()) + " files in " + given_ +
							" are not pictures tintwall can show, such as " + odd[0] + "\n";
				}
				odd_said_ = mark;
				pos_ = 0;
				open_ = true;
			}
			if (pos_ == round_.size()) {
				open_ = false;
				continue;
			}
			std::string name = round_[pos_];
			// one separator, also after a path given with its own
			std::string path = given_ + (given_.back() == '/' ? "" : "/") + name;
			auto it = entries_.find(name);
			struct stat st;
			if (stat(path.c_str(), &st) != 0 && stat(dir_.c_str(), &st) != 0) {
				// the folder went away: said once, and the round goes on from here when it is back
				if (!quiet_) {
					err += "failed to open directory: " + given_ + ": No such file or directory\n";
					quiet_ = true;
				}
				return -1;
			}
			pos_++;
			entries |= relisted;
			if (it != entries_.end() && it->second.first >= 0) {
				quiet_ = false;
				return it->second.first;
			}
			if (!said_.insert(name).second) {
				continue;
			}
			std::string line = it == entries_.end() ? "failed to open file: " + path + ": No such file or directory\n"
													: it->second.second;
			size_t at = line.find('@');
			if (at != std::string::npos) {
				line.replace(at, 1, path);
			}
			err += line + "failed to load image: " + path + "\n";
		}
	}

private:
	std::string given_, dir_;
	std::map<std::string, std::pair<int, std::string>> entries_;
	std::vector<std::string> round_;
	std::set<std::string> said_;
	size_t pos_ = 0;
	bool open_ = false, quiet_ = false;
	static constexpr int odd_entry = -2, folder_entry = -3;
	int version_ = 0;      // each odd() a new version of its file
	std::string odd_said_; // the odd files as last said
};

[[maybe_unused]] const std::string no_block = "invalid image format, no image block found: @\n";

// Runs a show alongside its model: start() and each step() check the frames and the
// lines against what the model says. A step is one slide's time: a change to the
// slide found ahead, or, when none was found, the slide staying up.
class show_run {
public:
	show_run(show_model &model, const std::string &given) : model_(model), given_(given) {}

	void start()
	{
		std::string err, want;
		int first = model_.search(want);
		ASSERT_GE(first, 0) << "a test show starts with a picture";
		next_ = model_.search(want);
		ASSERT_EQ(start_dir(given_, &err), 0);
		EXPECT_EQ(err, want);
		EXPECT_TRUE(shows_slide(first));
		showing_ = first;
		recording::take();
	}

	void step()
	{
		SCOPED_TRACE("step " + std::to_string(++steps_) + " from " + std::to_string(since_));
		std::string want;
		tint_test::capture cap(stderr);
		if (next_ < 0) {
			// Nothing was found: no fade, the slide cycles on, and the search runs again.
			EXPECT_EQ(draw(since_ + 15001), colour_events_of(showing_, since_ + 15001));
			since_ += 15001;
			next_ = model_.search(want);
		} else {
			EXPECT_EQ(draw(since_ + 15001), faded(showing_, 1024));
			EXPECT_EQ(draw(since_ + 15601), change_events(next_));
			showing_ = next_;
			next_ = model_.search(want);
			EXPECT_EQ(draw(since_ + 16201), faded(showing_, 1024));
			since_ += 16201;
		}
		EXPECT_TRUE(shows_slide(showing_));
		EXPECT_EQ(cap.finish(), want);
	}

private:
	show_model &model_;
	std::string given_;
	int showing_ = -1, next_ = -1, steps_ = 0;
	uint32_t since_ = 0;
};

TEST(Slideshow, UnloadableEntriesAreReportedOnceAndSkipped)
{
	// With a trailing separator the joined paths carry no second one.
	for (const char *sep : {"", "/"}) {
		SCOPED_TRACE(std::string("separator '") + sep + "'");
		tint_test::temp_dir dir;
		std::string given = dir.path() + sep;
		show_model model(given, dir.path());
		dir.write("a.txt", slide(1));
		model.slide("a.txt", 1);
		dir.write("b.txt", "not a picture\n");
		model.odd("b.txt"); // said in one line for the folder (it was its own lines, once)
		dir.write("d.txt", "{ width: 3, height: 1 }");
		model.junk("d.txt", "no pixel data in image: @\n"); // a damaged picture: its own lines, once
		dir.write("c.txt", slide(2));
		model.slide("c.txt", 2);
		dir.write(".dot", slide(3));
		model.slide(".dot", 3);
		dir.mkdir("sub");
		model.folder("sub"); // not part of the show, without a word (it was said once)
		core_guard g;
		show_run run(model, given);
		run.start();
		for (int i = 0; i < 9; i++) {
			run.step();
		}
	}
}

TEST(Slideshow, FolderThatChanges)
{
	tint_test::temp_dir top;
	std::string d = top.mkdir("show");
	show_model model(d, d);
	auto put = [&](const std::string &name, int n) {
		top.write("show/" + name, slide(n));
		model.slide(name, n);
	};
	auto remove = [&](const std::string &name) {
		ASSERT_EQ(unlink((d + "/" + name).c_str()), 0);
		model.gone(name);
	};
	put("s1", 1);
	put("s2", 2);
	core_guard g;
	show_run run(model, d);
	run.start();
	auto go = [&](int n) {
		for (int i = 0; i < n; i++) {
			run.step();
		}
	};
	go(2);
	{
		SCOPED_TRACE("new pictures join, in listing order");
		put("s3", 3);
		put("s4", 4);
		go(5);
	}
	{
		SCOPED_TRACE("deleted pictures leave; one empty at first shows once complete");
		remove("s1");
		remove("s3");
		top.write("show/s5", "");
		model.odd("s5");
		go(4);
		put("s5", 5);
		go(4);
	}
	{
		SCOPED_TRACE("an emptied folder keeps the last picture, says so once, and picks up again");
		remove("s2");
		remove("s4");
		remove("s5");
		go(5);
		put("s6", 6);
		go(3);
	}
	{
		SCOPED_TRACE("so does a folder that disappears and comes back");
		remove("s6");
		ASSERT_EQ(rmdir(d.c_str()), 0);
		go(3);
		top.mkdir("show");
		put("s7", 7);
		put("s8", 8);
		go(4);
	}
}

// A folder taken away in the middle of a round (a drive unplugged, a network share gone)
// is said once, not once for every picture left, and the show goes on from the same place
// when it is back: the pictures after the one on show, not the round from its start.
TEST(Slideshow, FolderGoneMidRoundIsSaidOnceAndTheShowGoesOnFromThere)
{
	tint_test::temp_dir top;
	std::string d = top.mkdir("show");
	show_model model(d, d);
	for (int n = 1; n <= 6; n++) {
		top.write("show/s" + std::to_string(n), slide(n));
		model.slide("s" + std::to_string(n), n);
	}
	core_guard g;
	show_run run(model, d);
	run.start();
	run.step(); // s2 shows, s3 is loaded ahead
	std::string away = top.path() + "/away";
	ASSERT_EQ(rename(d.c_str(), away.c_str()), 0);
	unsigned said = log_problem_serial();
	for (int i = 0; i < 4; i++) {
		run.step(); // s3 goes up; then nothing more is found while it is away
	}
	EXPECT_EQ(log_problem_serial() - said, 1u) << "one line for the folder, none for the four pictures left";
	EXPECT_TRUE(shows_slide(3));
	ASSERT_EQ(rename(away.c_str(), d.c_str()), 0);
	for (int i = 0; i < 4; i++) {
		run.step(); // found again at s4; then s4, s5 and s6 go up
	}
	EXPECT_TRUE(shows_slide(6)) << "the round goes on where it was, not from its first picture";
}

// The slides shown one after the other from the start, by number.
std::vector<int> shown_in_turn(int count)
{
	std::vector<int> got;
	uint32_t since = 0;
	for (int i = 0; i < count; i++) {
		if (i) {
			next_slide(since);
		}
		int n = 0;
		while (n < 20 && !shows_slide(n)) {
			n++;
		}
		got.push_back(n);
	}
	return got;
}

int start_paths(const std::vector<std::string> &paths, std::string *err = nullptr)
{
	recording::reset(640, 480, 640 * 480);
	std::vector<char *> argv = {(char *)"tintwall"};
	for (const std::string &p : paths) {
		argv.push_back((char *)p.c_str());
	}
	argv.push_back(nullptr);
	tint_test::capture cap(stderr);
	int res = tint_init((int)argv.size() - 1, argv.data());
	tint_wait_loading();
	if (err) {
		*err = cap.finish();
	}
	return res;
}

// Whatever order the file system lists them in: by name, without regard to case,
// numbers by value, then round again from the first.
TEST(Slideshow, ShowsAFolderInExplorersOrder)
{
	tint_test::temp_dir dir;
	dir.write("pic10.txt", slide(4));
	dir.write("b.txt", slide(6));
	dir.write("pic9.txt", slide(3));
	dir.write("A.txt", slide(5));
	dir.write("pic1.txt", slide(1));
	dir.write("Pic2.txt", slide(2));
	core_guard g;
	ASSERT_EQ(start_dir(dir.path()), 0);
	EXPECT_EQ(shown_in_turn(8), (std::vector<int>{5, 6, 1, 2, 3, 4, 5, 6}));
}

// Explorer hands each dropped item over as an argument: pictures and folders make one
// show in the order given, a folder's pictures in its place.
TEST(Slideshow, SeveralPathsShowInTheirOrderWithEachFoldersPictures)
{
	tint_test::temp_dir dir;
	std::string b = dir.write("b.txt", slide(1));
	std::string folder = dir.mkdir("folder");
	dir.write("folder/y10.txt", slide(4));
	dir.write("folder/y2.txt", slide(3));
	std::string a = dir.write("a.txt", slide(2));
	std::string empty = dir.mkdir("empty");
	core_guard g;
	std::string err;
	ASSERT_EQ(start_paths({b, empty, a, folder, b}, &err), 0);
	EXPECT_EQ(err, "");
	EXPECT_EQ(tint_slideshow(), 1);
	EXPECT_EQ(shown_in_turn(7), (std::vector<int>{1, 2, 3, 4, 1, 1, 2}));
}

TEST(Slideshow, SeveralPathsWithABadOneShowTheRestAndSayWhy)
{
	tint_test::temp_dir dir;
	std::string a = dir.write("a.txt", slide(1));
	std::string bad = dir.write("bad.txt", "nothing here\n");
	std::string c = dir.write("c.txt", slide(2));
	core_guard g;
	std::string err;
	ASSERT_EQ(start_paths({bad, a, c}, &err), 0);
	std::string report = "invalid image format, no image block found: " + bad + "\nfailed to load image: " + bad + "\n";
	EXPECT_EQ(err, report);
	{
		tint_test::capture cap(stderr);
		EXPECT_EQ(shown_in_turn(3), (std::vector<int>{1, 2, 1}));
		EXPECT_EQ(cap.finish(), "") << "said once: not again while it stays as it is";
	}
	dir.write("bad.txt", "still nothing here, but longer\n");
	tint_test::capture cap(stderr);
	EXPECT_EQ(shown_in_turn(2), (std::vector<int>{1, 2}));
	EXPECT_EQ(cap.finish(), report) << "changed: tried and said again";
}

TEST(Slideshow, SeveralPathsFailAtOnceWhenOneIsMissing)
{
	tint_test::temp_dir dir;
	std::string a = dir.write("a.txt", slide(1));
	std::string gone = dir.file("gone.txt");
	core_guard g;
	std::string err;
	EXPECT_EQ(start_paths({a, gone}, &err), -1);
	EXPECT_EQ(err, "failed to stat path: " + gone + "\n");
	EXPECT_TRUE(recording::take().empty());
}

TEST(Slideshow, SeveralPathsWithNothingToShow)
{
	tint_test::temp_dir dir;
	std::string e1 = dir.mkdir("e1"), e2 = dir.mkdir("e2");
	core_guard g;
	std::string err;
	EXPECT_EQ(start_paths({e1, e2}, &err), -1);
	EXPECT_EQ(err, "no images in the 2 paths\n");
}

TEST(Slideshow, NoSlideLoadsStopsTheShow)
{
	tint_test::temp_dir dir;
	dir.write("x", "nothing here\n");
	dir.write("y", "");
	// no pictures at all: one line for the folder's files, then that it has none to show
	std::string want = "2 files in " + dir.path() + " are not pictures tintwall can show, such as x\nno images in dir: " +
		dir.path() + "\n";
	core_guard g;
	std::string err;
	EXPECT_EQ(start_dir(dir.path(), &err), -1);
	EXPECT_EQ(err, want);
	EXPECT_TRUE(recording::take().empty());
	// Stopped: nothing happens in any later frame, and nothing is printed.
	tint_test::capture cap(stderr);
	for (uint32_t t : {0u, 15001u, 15601u, 16201u, 40000u}) {
		EXPECT_TRUE(draw(t).empty()) << t;
	}
	EXPECT_EQ(cap.finish(), "");
}

TEST(Slideshow, EmptyDirectory)
{
	tint_test::temp_dir dir;
	core_guard g;
	std::string err;
	EXPECT_EQ(start_dir(dir.path(), &err), -1);
	EXPECT_EQ(err, "no images in dir: " + dir.path() + "\n");
	EXPECT_TRUE(recording::take().empty());
	EXPECT_TRUE(draw(20000).empty());
}

TEST(Slideshow, UnreadableDirectory)
{
	if (geteuid() == 0) {
		GTEST_SKIP() << "root can open any directory";
	}
	tint_test::temp_dir dir;
	std::string d = dir.mkdir("closed");
	ASSERT_EQ(chmod(d.c_str(), 0), 0);
	core_guard g;
	std::string err;
	EXPECT_EQ(start_dir(d, &err), -1);
	EXPECT_EQ(err,
		"failed to open directory: " + d +
			": Permission denied\n"
			"failed to load slideshow in dir: " +
			d + "\n");
	chmod(d.c_str(), 0700);
}

TEST(Slideshow, CleanupFreesEveryNodeWhereverTheCursorIs)
{
	// Three slides, cleaned up after 0, 1, 2 and 3 changes (the cursor on each node,
	// with one, two or all three images loaded). Leaks show under LeakSanitizer.
	tint_test::temp_dir dir;
	for (int n = 0; n < 3; n++) {
		dir.write("s" + std::to_string(n), slide(n));
	}
	dir.write("bad", "no picture\n");
	for (int changes = 0; changes <= 4; changes++) {
		SCOPED_TRACE(changes);
		tint_test::capture cap(stderr);
		ASSERT_EQ(start_dir(dir.path()), 0);
		recording::take();
		uint32_t since = 0;
		for (int c = 0; c < changes; c++) {
			next_slide(since);
		}
		tint_cleanup();
		EXPECT_TRUE(draw(since + 20000).empty());
		tint_cleanup();
	}
}

} // namespace

namespace {

// The core's settings back to their defaults at scope exit.
struct settings_guard {
	~settings_guard()
	{
		tint_set_shuffle(0);
		tint_set_slide_time(15000);
	}
};

int slide_on_show(int count)
{
	for (int n = 1; n <= count; n++) {
		if (shows_slide(n)) {
			return n;
		}
	}
	return 0;
}

} // namespace

TEST(Slideshow, SlideTimeSetsWhenTheFadeBegins)
{
	tint_test::temp_dir dir;
	dir.write("p", slide(1));
	dir.write("q", slide(2));
	settings_guard s;
	core_guard g;
	tint_set_slide_time(2000);
	ASSERT_EQ(start_dir(dir.path()), 0);
	int first = slide_on_show(2);
	ASSERT_NE(first, 0);
	recording::take();
	EXPECT_EQ(draw(2000), colour_events_of(first, 2000)) << "still showing at 2 s";
	EXPECT_EQ(draw(2001), faded(first, 1024)) << "the fade-out begins after 2 s";
	EXPECT_EQ(draw(2601), change_events(3 - first)) << "600 ms later the next slide goes up";
	EXPECT_EQ(draw(3201), faded(3 - first, 1024)) << "600 ms more and it is in full colour";
}

TEST(Slideshow, ShuffleShowsEachSlideOnceARoundInNewOrders)
{
	tint_test::temp_dir dir;
	for (int n = 1; n <= 4; n++) {
		dir.write("s" + std::to_string(n), slide(n));
	}
	dir.write("bad", "not a picture");
	settings_guard s;
	core_guard g;
	tint_set_shuffle(1);
	std::string err;
	ASSERT_EQ(start_dir(dir.path(), &err), 0);
	std::vector<int> shown = {slide_on_show(4)};
	uint32_t since = 0;
	tint_test::capture cap(stderr);
	for (int i = 0; i < 4 * 12 - 1; i++) {
		next_slide(since);
		shown.push_back(slide_on_show(4));
	}
	err += cap.finish();
	// The bad file is said once, in the first round, and left alone after that: in the
	// folder's line of its files that are no pictures.
	std::string report = "1 file in " + dir.path() + " is not a picture tintwall can show: bad\n";
	size_t reports = 0;
	for (size_t at = 0; at < err.size(); at += report.size(), reports++) {
		ASSERT_EQ(err.substr(at, report.size()), report) << err;
	}
	EXPECT_EQ(reports, 1u);

	std::vector<std::vector<int>> rounds;
	for (size_t r = 0; r < shown.size() / 4; r++) {
		std::vector<int> round(shown.begin() + 4 * r, shown.begin() + 4 * r + 4);
		std::vector<int> sorted = round;
		std::sort(sorted.begin(), sorted.end());
		EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4})) << "round " << r << " shows each slide once";
		rounds.push_back(round);
	}
	for (size_t i = 1; i < shown.size(); i++) {
		EXPECT_NE(shown[i], shown[i - 1]) << "the same slide twice in a row at change " << i;
	}
	std::sort(rounds.begin(), rounds.end());
	EXPECT_GT(std::unique(rounds.begin(), rounds.end()) - rounds.begin(), 2) << "the order changes from round to round";
}

// --next (the tray's "Next picture"): the slide on show fades out at the next frame,
// whatever its time, and the next one follows as after a slide's full time.
TEST(Slideshow, NextSlideFadesOutAtTheNextFrame)
{
	tint_test::temp_dir dir;
	dir.write("p", slide(1));
	dir.write("q", slide(2));
	settings_guard s;
	core_guard g;
	ASSERT_EQ(start_dir(dir.path()), 0);
	int first = slide_on_show(2);
	ASSERT_NE(first, 0);
	recording::take();
	EXPECT_EQ(draw(3000), colour_events_of(first, 3000));
	EXPECT_EQ(tint_next_slide(3000), 0);
	EXPECT_EQ(tint_next_frame(3000), 0) << "the fade-out is due at once";
	EXPECT_EQ(draw(3010), faded(first, 1024)) << "the fade-out begins";
	EXPECT_EQ(draw(3610), change_events(3 - first)) << "600 ms later the next slide goes up";
	EXPECT_EQ(tint_next_slide(3700), 0) << "asked again during the fade";
	EXPECT_EQ(draw(4210), faded(3 - first, 1024)) << "the fade-in ends as it would have";
	EXPECT_EQ(draw(5000), colour_events_of(3 - first, 5000)) << "and the slide shows its full time";
}

TEST(SinglePath, NextSlideOfASinglePictureChangesNothing)
{
	tint_test::temp_dir dir;
	dir.write("p", slide(1));
	core_guard g;
	recording::reset(640, 480, 640 * 480);
	std::string path = dir.path() + "/p";
	char *argv[] = {(char *)"tintwall", (char *)path.c_str(), nullptr};
	ASSERT_EQ(tint_init(2, argv), 0);
	recording::take();
	EXPECT_EQ(tint_next_slide(3000), -1);
	EXPECT_EQ(draw(3000), colour_events_of(1, 3000));
}

// The check a second start makes before it hands a path over: the lines a start
// would print, nothing kept, and a picture on show left as it is.
TEST(CheckPath, SaysWhatAStartWouldAndKeepsNothing)
{
	tint_test::temp_dir dir;
	dir.write("p", slide(1));
	dir.write("bad", "not a picture");
	mkdir((dir.path() + "/empty").c_str(), 0700);
	mkdir((dir.path() + "/show").c_str(), 0700);
	dir.write("show/q", slide(2));
	core_guard g;
	ASSERT_EQ(start_dir(dir.path() + "/show"), 0);
	ASSERT_TRUE(shows_slide(2));
	recording::take();
	const struct {
		std::string path;
		int rc;
		std::string err;
	} cases[] = {
		{dir.path() + "/p", 0, ""},
		{dir.path() + "/show", 0, ""},
		{dir.path() + "/bad", -1, "failed to load image: " + dir.path() + "/bad\n"},
		{dir.path() + "/gone", -1, "failed to stat path: " + dir.path() + "/gone\n"},
		{dir.path() + "/empty", -1, "no images in dir: " + dir.path() + "/empty\n"},
	};
	for (const auto &c : cases) {
		tint_test::capture cap(stderr);
		char *one = (char *)c.path.c_str();
		EXPECT_EQ(tint_check_paths(1, &one), c.rc) << c.path;
		std::string err = cap.finish();
		if (c.rc == 0) {
			EXPECT_EQ(err, "") << c.path;
		} else {
			EXPECT_EQ(err.substr(err.size() - c.err.size()), c.err) << c.path;
		}
		EXPECT_EQ(recording::take(), std::vector<event>{}) << "the check showed nothing: " << c.path;
	}
	EXPECT_EQ(draw(1000), colour_events_of(2, 1000)) << "the show goes on as it was";
}

namespace {

// A Pictures folder as users have them: thousands of files that are no pictures (a
// photograph's bytes, a text without a block, an empty file) and subfolders among two
// pictures. Round after round the folder is one line, the subfolders none, and no byte
// of a photograph reaches the lines; a change of the files is one new line.
TEST(SlideshowFolders, thousands_of_files_that_are_no_pictures_and_subfolders_are_one_line)
{
	tint_test::temp_dir dir;
	const std::string jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01{\x7f\x1b[2J", 18); // a "{" after binary bytes
	for (int i = 0; i < 3000; i++) {
		char name[32];
		snprintf(name, sizeof name, "photo %04d.jpg", i);
		dir.write(name, i % 3 == 0 ? jpeg : i % 3 == 1 ? std::string("notes without a block\n") : std::string());
	}
	for (int i = 0; i < 5; i++) {
		dir.mkdir("sub" + std::to_string(i));
	}
	dir.write("a.txt", slide(1));
	dir.write("b.txt", slide(2));
	core_guard g;
	log_set_tracing(0);
	std::string err;
	ASSERT_EQ(start_dir(dir.path(), &err), 0);
	uint32_t since = 0;
	{
		tint_test::capture cap(stderr);
		for (int i = 0; i < 6; i++) { // three rounds
			next_slide(since);
		}
		err += cap.finish();
	}
	const std::string line = "3000 files in " + dir.path() + " are not pictures tintwall can show, such as photo 0000.jpg\n";
	EXPECT_EQ(err, line);

	// one more, and one changed: the new count (and the same count with another file) said once each
	dir.write("zz.bin", jpeg);
	{
		tint_test::capture cap(stderr);
		for (int i = 0; i < 4; i++) {
			next_slide(since);
		}
		err = cap.finish();
	}
	EXPECT_EQ(err, "3001 files in " + dir.path() + " are not pictures tintwall can show, such as photo 0000.jpg\n");
	ASSERT_EQ(unlink(dir.file("zz.bin").c_str()), 0);
	dir.write("zz.dat", "x");
	{
		tint_test::capture cap(stderr);
		for (int i = 0; i < 4; i++) {
			next_slide(since);
		}
		err = cap.finish();
	}
	EXPECT_EQ(err, "3001 files in " + dir.path() + " are not pictures tintwall can show, such as photo 0000.jpg\n");
	for (unsigned char c : err) {
		EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << "a raw byte in the lines: " << (int)c;
	}
}

// With --trace each such file is said at every round, as a trace line.
TEST(SlideshowFolders, with_trace_each_file_that_is_no_picture_is_said_every_round)
{
	tint_test::temp_dir dir;
	std::string odd = dir.write("x.jpg", std::string("\xff\xd8\xff", 3));
	dir.mkdir("sub");
	dir.write("a.txt", slide(1));
	dir.write("b.txt", slide(2));
	core_guard g;
	log_set_tracing(1);
	std::string err;
	int rc = start_dir(dir.path(), &err);
	uint32_t since = 0;
	{
		tint_test::capture cap(stderr);
		for (int i = 0; i < 4; i++) {
			next_slide(since);
		}
		err += cap.finish();
	}
	log_set_tracing(0);
	ASSERT_EQ(rc, 0);
	size_t traces = 0;
	for (size_t at = 0; (at = err.find("not a picture: " + odd + "\n", at)) != std::string::npos; at++) {
		traces++;
	}
	EXPECT_GE(traces, 3u) << err; // each round lists it again
	EXPECT_EQ(err.find("sub"), std::string::npos) << "a subfolder said: " << err;
	EXPECT_NE(err.find("1 file in " + dir.path() + " is not a picture tintwall can show: x.jpg\n"), std::string::npos)
		<< err;
}

} // namespace

// The tintinfo tool, run as a program: JSON and index bytes of a picture, frames of
// the animation as PPM files, and its usage errors.
#include "capture.h"
#include "core_helpers.h"
#include "image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace core_test;

namespace {

// Each test starts the tool in a child process and judges it only by what it leaves behind: the
// exit code, the two captured streams and the files it wrote. run collects the first three in a
// result. Frames are read back with read_ppm and compared through pixel, so a test must check the
// picture's size before it asks for a pixel.
struct result {
	int status; // exit code, or -1 when the tool did not exit normally
	std::string out, err;
};

// The streams go to files in a temporary folder of this call's own. They are read into the
// returned strings while that folder is still in scope.
result run(const std::vector<std::string> &args)
{
	tint_test::temp_dir tmp;
	std::string out = tmp.file("out"), err = tmp.file("err");
	// The pointers lead into the strings of args, which outlive the call. execv needs the null
	// entry at the end to find where the list stops.
	std::vector<char *> argv = {(char *)TINTINFO_PATH};
	for (const std::string &a : args) {
		argv.push_back((char *)a.c_str());
	}
	argv.push_back(nullptr);
	// Flushed before the fork so that the child does not start with a copy of output still waiting
	// in the buffers.
	fflush(nullptr);
	pid_t pid = fork();
	if (pid == 0) {
		int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2(o, 1);
		dup2(e, 2);
		execv(TINTINFO_PATH, argv.data());
		// Reached only when execv fails. 127 is none of the codes the tests expect, and _exit
		// leaves without running the test program's own exit handlers in the child.
		_exit(127);
	}
	int st = 0;
	waitpid(pid, &st, 0);
	return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, tint_test::read_file(out), tint_test::read_file(err)};
}

// A width of -1 marks a file that could not be read as a picture.
struct ppm {
	int w = -1, h = -1;
	std::string rgb;
};

ppm read_ppm(const std::string &path)
{
	ppm p;
	std::string data = tint_test::read_file(path);
	int maxval = 0, used = 0;
	// %n stores the number of characters read so far and does not count towards the 3. An absent
	// file reads as empty text and fails here too.
	if (sscanf(data.c_str(), "P6\n%d %d\n%d\n%n", &p.w, &p.h, &maxval, &used) != 3 || maxval != 255 || used == 0) {
		return ppm();
	}
	p.rgb = data.substr((size_t)used);
	return p;
}

// Pixels are counted row by row, three bytes each: pixel 2 is bytes 6, 7 and 8. Without the casts
// a level such as 200 could come out negative where char is signed.
rgb pixel(const ppm &p, size_t i)
{
	return {(unsigned char)p.rgb[3 * i], (unsigned char)p.rgb[3 * i + 1], (unsigned char)p.rgb[3 * i + 2]};
}

TEST(TintinfoFrames, TestImageShiftsOneStepAt56ms)
{
	image ref = {};
	ASSERT_EQ(tint_gen_test_image(&ref), 0);
	tint_test::temp_dir dir;
	std::string prefix = dir.file("f");
	result r = run({"--frames", "0,56", "--ppm", prefix});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.err, "");
	ppm f0 = read_ppm(prefix + "-0.ppm"), f56 = read_ppm(prefix + "-56.ppm");
	ASSERT_EQ(f0.w, 640);
	ASSERT_EQ(f0.h, 480);
	ASSERT_EQ(f56.w, 640);
	ASSERT_EQ(f56.h, 480);
	ASSERT_EQ(f0.rgb.size(), (size_t)640 * 480 * 3);
	ASSERT_EQ(f56.rgb.size(), (size_t)640 * 480 * 3);
	// Stops after ten wrong pixels, as a wrong frame could otherwise report all 307200.
	int bad = 0;
	for (size_t i = 0; i < (size_t)640 * 480 && bad < 10; i++) {
		int idx = ref.pixels[i];
		// Adding 255 and masking is one step back with wrap-around: index 5 now shows the colour
		// of 4, and index 0 that of 255.
		const color &now = ref.palette[idx], &later = ref.palette[(idx + 255) & 255];
		if (pixel(f0, i) != rgb{now.r, now.g, now.b} || pixel(f56, i) != rgb{later.r, later.g, later.b}) {
			ADD_FAILURE() << "pixel " << i << " index " << idx;
			bad++;
		}
	}
	tint_destroy_image(&ref);
}

TEST(TintinfoFrames, SlideshowAcrossAChangeShowsTheFade)
{
	tint_test::temp_dir dir;
	std::string show = dir.mkdir("show");
	dir.write("show/pic.txt", text_picture(2, 1, {{200, 40, 0}, {10, 20, 30}}, {{0, 1, CYCLE_NORMAL, 280}}, {0, 1}));
	std::string prefix = dir.file("f");
	// Frames in an order of their own: the tool draws them as given.
	result r = run({"--frames", "15001,15301,15601,16200,16201", "--ppm", prefix, show});
	ASSERT_EQ(r.status, 0) << r.err;
	// A level is out of 1024 and fractions are dropped: at 1022, 200 gives 199.6, shown as 199,
	// and 10 gives 9.98, shown as 9.
	struct {
		uint32_t t;
		rgb p0, p1;
	} frames[] = {
		{15001, {200, 40, 0}, {10, 20, 30}}, // fade-out starts at full level
		{15301, {100, 20, 0}, {5, 10, 15}},  // level 512
		{15601, {0, 0, 0}, {0, 0, 0}},       // the next slide (the same) up black
		{16200, {199, 39, 0}, {9, 19, 29}},  // level 1022
		{16201, {200, 40, 0}, {10, 20, 30}}, // fade-in done
	};
	for (auto &f : frames) {
		SCOPED_TRACE(f.t);
		ppm p = read_ppm(prefix + "-" + std::to_string(f.t) + ".ppm");
		ASSERT_EQ(p.w, 2);
		ASSERT_EQ(p.h, 1);
		ASSERT_EQ(p.rgb.size(), 6u);
		EXPECT_EQ(pixel(p, 0), f.p0);
		EXPECT_EQ(pixel(p, 1), f.p1);
	}
}

TEST(TintinfoFrames, FailedStartExitsOne)
{
	tint_test::temp_dir dir;
	std::string missing = dir.file("missing");
	result r = run({"--frames", "0", "--ppm", dir.file("f"), missing});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "failed to stat path: " + missing + "\n");
	// An absent file reads as empty, so this holds when no frame was written.
	EXPECT_EQ(tint_test::read_file(dir.file("f-0.ppm")), "");
}

TEST(TintinfoInfo, JsonAndPixels)
{
	tint_test::temp_dir dir;
	// Ranges in file order R1, R2 come out as R2, R1.
	std::string pic = dir.write("pic.txt",
		text_picture(
			3, 2, {{1, 2, 3}, {250, 0, 7}}, {{0, 1, CYCLE_REVERSE, 280}, {1, 300, 9, 16384}}, {0, 1, 1, 0, 255, 7}));
	std::string pix = dir.file("pix");
	result r = run({"--pixels", pix, pic});
	ASSERT_EQ(r.status, 0) << r.err;
	std::string want = "{\"width\":3,\"height\":2,\"bpp\":8,\"palette\":[[1,2,3],[250,0,7]";
	// The picture names two colours; the other 254 entries are expected as black.
	for (int i = 2; i < 256; i++) {
		want += ",[0,0,0]";
	}
	// Values come out as they were read: a high of 300 is beyond the last palette index, yet it is
	// neither cut to 255 nor dropped.
	want +=
		"],\"ranges\":[{\"low\":1,\"high\":300,\"cmode\":9,\"rate\":16384},"
		"{\"low\":0,\"high\":1,\"cmode\":2,\"rate\":280}]}\n";
	EXPECT_EQ(r.out, want);
	EXPECT_EQ(r.err, "");
	// The length is given because the first byte is zero, which would otherwise end the string at
	// once.
	EXPECT_EQ(tint_test::read_file(pix), std::string("\x00\x01\x01\x00\xff\x07", 6));

	// Without --pixels: the same JSON and no file.
	result plain = run({pic});
	EXPECT_EQ(plain.status, 0);
	EXPECT_EQ(plain.out, want);
}

TEST(TintinfoInfo, LoadFailureExitsOne)
{
	tint_test::temp_dir dir;
	std::string missing = dir.file("missing.lbm");
	result r = run({missing});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err,
		"failed to open file: " + missing +
			": No such file or directory\n"
			"failed to load image: " +
			missing + "\n");
}

TEST(Tintinfo, UsageErrors)
{
	const std::string usage = "usage: tintinfo [--pixels OUT] PATH | tintinfo --frames T1,T2,... --ppm PREFIX [PATH]\n";
	// Too few or too many arguments, options without their value or partner, repeated or mixed
	// modes, and bad time lists. 4294967296 is one more than 32 bits hold.
	const std::vector<std::string> cases[] = {
		{},
		{"--pixels", "out"},
		{"--pixels"},
		{"a", "b"},
		{"--bogus", "a"},
		{"--frames", "0"},
		{"--ppm", "p"},
		{"--frames", "0", "--ppm"},
		{"--frames", "", "--ppm", "p"},
		{"--frames", "1,,2", "--ppm", "p"},
		{"--frames", "1,", "--ppm", "p"},
		{"--frames", "x", "--ppm", "p"},
		{"--frames", "-1", "--ppm", "p"},
		{"--frames", "+1", "--ppm", "p"},
		{"--frames", "4294967296", "--ppm", "p"},
		{"--frames", "0", "--frames", "1", "--ppm", "p"},
		{"--frames", "0", "--ppm", "p", "--pixels", "x"},
		{"--frames", "0", "--ppm", "p", "a", "b"},
	};
	for (const auto &args : cases) {
		// The quotes keep an empty argument visible in a failure message.
		std::string joined;
		for (const std::string &a : args) {
			joined += "'" + a + "' ";
		}
		SCOPED_TRACE(joined);
		result r = run(args);
		// 2 sets a wrong command line apart from 1, which a failed load or start gives.
		EXPECT_EQ(r.status, 2);
		EXPECT_EQ(r.err, usage);
		EXPECT_EQ(r.out, "");
	}
}

TEST(TintinfoFrames, LargestTimeIsAccepted)
{
	tint_test::temp_dir dir;
	std::string prefix = dir.file("f");
	result r = run({"--frames", "4294967295", "--ppm", prefix});
	ASSERT_EQ(r.status, 0) << r.err;
	// The file name carries the time in full, so a time that wrapped or turned negative would
	// leave this file missing and the width at -1.
	EXPECT_EQ(read_ppm(prefix + "-4294967295.ppm").w, 640);
}

} // namespace

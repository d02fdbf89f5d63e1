// Real pictures (from the Debian packages that scripts/fetch-pictures.sh unpacks into
// $TINT_PICTURES), cut at every length up to 4 KiB and at a stride beyond, and damaged
// by a fixed-seed set of byte changes, each shown by the core on the CPU back-end.
//
// The rule checked for every variant: tint_init returns 0 or -1; everything printed on
// either stream is whole lines; a -1 printed at least one line and its last line is
// "failed to load image: <path>\n"; a 0 leaves a picture that draws; and once
// tint_cleanup has run, no block allocated during the run is left.
#include "app.h"
#include "capture.h"
#include "cpudisplay.h"
#include "robust_helpers.h"
#include "needs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> real_pictures()
{
	std::vector<std::string> found;
	const char *dir = getenv("TINT_PICTURES");
	if (!dir || !*dir) {
		return found;
	}
	std::error_code ec;
	for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
		std::string ext = it->path().extension().string();
		std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)tolower(c); });
		if (it->is_regular_file(ec) && (ext == ".lbm" || ext == ".ilbm")) {
			found.push_back(it->path().string());
		}
	}
	std::sort(found.begin(), found.end());
	return found;
}

// Fails the test when there are no pictures to work on.
std::vector<std::string> pictures_or_fail()
{
	std::vector<std::string> pics = real_pictures();
	if (pics.empty()) {
		ADD_FAILURE() << "no pictures: run the test command ./test.sh, or set TINT_PICTURES to the "
						 "directory scripts/fetch-pictures.sh prints";
	}
	return pics;
}

// Sends the standard output and error streams into two temporary files for its
// lifetime; each run reads back what was appended during it. Cheaper than a capture
// per run, which matters over tens of thousands of runs. Test failures are reported
// only after it is gone, so that they reach the real streams.
class stream_tap {
public:
	stream_tap()
	{
		fflush(stdout);
		fflush(stderr);
		for (int i = 0; i < 2; i++) {
			char name[] = "/tmp/tint_tap_XXXXXX";
			tmp_[i] = mkstemp(name);
			unlink(name);
			saved_[i] = dup(i + 1);
			dup2(tmp_[i], i + 1);
		}
	}
	stream_tap(const stream_tap &) = delete;
	stream_tap &operator=(const stream_tap &) = delete;
	~stream_tap()
	{
		fflush(stdout);
		fflush(stderr);
		for (int i = 0; i < 2; i++) {
			dup2(saved_[i], i + 1);
			close(saved_[i]);
			close(tmp_[i]);
		}
	}

	void mark()
	{
		fflush(stdout);
		for (int i = 0; i < 2; i++) {
			from_[i] = lseek(tmp_[i], 0, SEEK_END);
		}
	}

	// What was written to stream 1 (stdout) or 2 (stderr) since mark().
	std::string since_mark(int fd)
	{
		fflush(stdout);
		int i = fd - 1;
		off_t to = lseek(tmp_[i], 0, SEEK_END);
		std::string text(to > from_[i] ? (size_t)(to - from_[i]) : 0, '\0');
		if (!text.empty() && pread(tmp_[i], &text[0], text.size(), from_[i]) != (ssize_t)text.size()) {
			text = "(unreadable)";
		}
		return text;
	}

private:
	int tmp_[2] = {-1, -1}, saved_[2] = {-1, -1};
	off_t from_[2] = {0, 0};
};

struct run_result {
	int rc;
	std::string out, err;
	long leaked;
};

run_result show_once(const std::string &path, stream_tap &tap)
{
	run_result r;
	long before = robust::live_blocks();
	tap.mark();
	char *argv[] = {(char *)"tintwall", (char *)path.c_str(), nullptr};
	r.rc = tint_init(2, argv);
	if (r.rc == 0) {
		for (uint32_t t : {0u, 56u, 15001u, 4294967295u}) {
			tint_draw((int)t);
		}
	}
	tint_cleanup();
	r.leaked = robust::live_blocks() - before;
	r.out = tap.since_mark(1);
	r.err = tap.since_mark(2);
	return r;
}

// The rule of this file; what is wrong, or "" when the run keeps it.
std::string breaks_rule(const run_result &r, const std::string &path)
{
	if (r.rc != 0 && r.rc != -1) {
		return "result " + std::to_string(r.rc);
	}
	if (!robust::whole_lines(r.err) || !robust::whole_lines(r.out)) {
		return "output ends inside a line: " + r.err + r.out;
	}
	std::string last = "failed to load image: " + path + "\n";
	if (r.rc == -1 &&
		(r.err.size() < last.size() || r.err.compare(r.err.size() - last.size(), last.size(), last) != 0)) {
		return "failure without its line: " + r.err;
	}
	if (r.leaked != 0) {
		return std::to_string(r.leaked) + " blocks left allocated";
	}
	return "";
}

struct display {
	display() { cpudisplay_init(640, 480); }
	~display() { cpudisplay_cleanup(); }
};

TEST(RealPictureDamage, EveryTruncation)
{
	TINT_NEED_PICTURES();
	display disp;
	for (const std::string &pic : pictures_or_fail()) {
		SCOPED_TRACE(pic);
		std::string data = tint_test::read_file(pic);
		ASSERT_FALSE(data.empty());
		tint_test::temp_dir dir;
		std::string path = dir.write("cut.lbm", data);
		robust::watchdog dog(120, pic.c_str());

		int loaded = 0, failed = 0;
		int whole_rc;
		std::string broken;
		{
			stream_tap tap;
			// Not every picture is one the reader takes (one has 24 planes).
			run_result whole = show_once(path, tap);
			whole_rc = whole.rc;
			broken = breaks_rule(whole, path);
			// From the longest cut down, so that each is one truncation of the file.
			for (size_t len = data.size(); len-- > 0 && broken.empty();) {
				if (len > 4096 && len % 61 != 0) {
					continue;
				}
				if (truncate(path.c_str(), (off_t)len) != 0) {
					broken = "cannot truncate";
					break;
				}
				run_result r = show_once(path, tap);
				broken = breaks_rule(r, path);
				if (!broken.empty()) {
					broken = "cut at " + std::to_string(len) + " bytes: " + broken;
				}
				(r.rc == 0 ? loaded : failed)++;
			}
		}
		ASSERT_EQ(broken, "");
		// A cut inside the header or the body cannot load; nor can any cut of a
		// picture that does not load whole.
		EXPECT_GT(failed, 0);
		if (whole_rc == -1) {
			EXPECT_EQ(loaded, 0);
		}
	}
}

// A small fixed-seed generator, so that every run damages the same bytes.
struct xorshift {
	uint32_t s;
	uint32_t next()
	{
		s ^= s << 13;
		s ^= s >> 17;
		s ^= s << 5;
		return s;
	}
};

// One to four changed bytes, half of them in the first 128 bytes (the headers, where
// the sizes live): a bit flipped, a random value, or 0x00 / 0xff. what lists them.
std::string damage(const std::string &data, xorshift &rng, std::string *what)
{
	std::string bad = data;
	int changes = 1 + (int)(rng.next() % 4);
	for (int k = 0; k < changes; k++) {
		size_t span = rng.next() % 2 ? std::min<size_t>(bad.size(), 128) : bad.size();
		size_t at = rng.next() % span;
		uint32_t how = rng.next();
		if (how % 3 == 0) {
			bad[at] = (char)(bad[at] ^ (1 << (how / 3 % 8)));
		} else if (how % 3 == 1) {
			bad[at] = (char)(how >> 8);
		} else {
			bad[at] = (char)(how % 2 ? 0xff : 0x00);
		}
		*what += " " + std::to_string(at) + "=" + std::to_string((unsigned char)bad[at]);
	}
	return bad;
}

TEST(RealPictureDamage, FixedSeedByteChanges)
{
	TINT_NEED_PICTURES();
	display disp;
	xorshift rng{0x9e3779b9u};
	for (const std::string &pic : pictures_or_fail()) {
		SCOPED_TRACE(pic);
		std::string data = tint_test::read_file(pic);
		ASSERT_FALSE(data.empty());
		tint_test::temp_dir dir;
		robust::watchdog dog(120, pic.c_str());
		std::string broken;
		{
			stream_tap tap;
			for (int variant = 0; variant < 160 && broken.empty(); variant++) {
				std::string what;
				std::string path = dir.write("damaged.lbm", damage(data, rng, &what));
				broken = breaks_rule(show_once(path, tap), path);
				if (!broken.empty()) {
					broken = "variant " + std::to_string(variant) + ", bytes changed:" + what + ": " + broken;
				}
			}
		}
		ASSERT_EQ(broken, "");
	}
}

} // namespace

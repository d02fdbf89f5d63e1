// The message log: which lines become problems, how many are kept, how long a line may
// be, and that writers from several threads, with nobody reading, neither wait nor lose
// count.
#include "msglog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct reset_guard {
	reset_guard() { log_reset(); }
	~reset_guard()
	{
		log_reset();
		log_mirror(1);
	}
};

std::string first_problem()
{
	char buf[log_line_max + 1];
	return log_problem_first(buf, sizeof buf) ? buf : "";
}

bool valid_utf8(const std::string &s)
{
	for (size_t i = 0; i < s.size();) {
		unsigned char c = (unsigned char)s[i];
		size_t n = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
		if (!n || i + n > s.size()) return false;
		for (size_t k = 1; k < n; k++) {
			if (((unsigned char)s[i + k] & 0xc0) != 0x80) return false;
		}
		i += n;
	}
	return true;
}

} // namespace

// Status and trace lines go to standard error like problems, but only problems are kept.
TEST(MsgLog, only_problems_are_kept)
{
	reset_guard g;
	testing::internal::CaptureStderr();
	log_say(LOG_STATUS, "renderer: cpu (%s)\n", "GL_RENDERER is llvmpipe");
	log_say(LOG_TRACE, "wait_msec: %d\n", 33);
	log_say(LOG_PROBLEM, "failed to load image: %s\n", "pics/bad.lbm");
	log_say(LOG_PROBLEM, "two\r\nlines"); // a CR LF ends a line too; the last break is added
	errno = ENOENT;
	log_errno("failed to open");
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "renderer: cpu (GL_RENDERER is llvmpipe)\nwait_msec: 33\nfailed to load image: pics/bad.lbm\n"
				   "two\nlines\nfailed to open: " +
			std::string(strerror(ENOENT)) + "\n");
	EXPECT_EQ(log_problem_count(), 4);
	EXPECT_EQ(log_problem_serial(), 4u);
	EXPECT_EQ(first_problem(), "failed to load image: pics/bad.lbm");
	EXPECT_EQ(std::string(log_problems_text(0)), "failed to load image: pics/bad.lbm\ntwo\nlines\nfailed to open: " +
			std::string(strerror(ENOENT)) + "\n");
}

// The last log_problems_max are kept, with a count of the older ones; the first one said
// stays the first (the balloon's); a reader may ask for the newest few only.
TEST(MsgLog, bounded_to_the_last_problems)
{
	reset_guard g;
	log_mirror(0);
	const int said = log_problems_max * 2 + 50;
	for (int i = 1; i <= said; i++) {
		log_say(LOG_PROBLEM, "problem %d\n", i);
	}
	EXPECT_EQ(log_problem_count(), log_problems_max);
	EXPECT_EQ(log_problem_serial(), (unsigned)said);
	EXPECT_EQ(first_problem(), "problem 1");
	std::string want = "(" + std::to_string(said - log_problems_max) + " older lines not kept)\n";
	for (int i = said - log_problems_max + 1; i <= said; i++) {
		want += "problem " + std::to_string(i) + "\n";
	}
	EXPECT_EQ(std::string(log_problems_text(0)), want);
	EXPECT_EQ(std::string(log_problems_text(2)), "(" + std::to_string(said - 2) + " older lines not kept)\nproblem " +
			std::to_string(said - 1) + "\nproblem " + std::to_string(said) + "\n");
	char small[8];
	EXPECT_EQ(log_problem_first(small, sizeof small), 7u);
	EXPECT_STREQ(small, "problem");
}

// A long line keeps its start and its end (the file name of a long path), loses its
// middle, and never splits a character; a short one is left as it is. Standard error gets
// the same shortened line.
TEST(MsgLog, long_lines_lose_their_middle)
{
	reset_guard g;
	std::string deep = "C:\\Pics";
	while (deep.size() < 31000) deep += "\\\xc3\xa9t\xc3\xa9 \xe2\x82\xac";
	struct {
		std::string line;
		bool shortened;
	} cases[] = {
		{"failed to load image: C:\\Pics\\bad.lbm", false},
		{std::string(log_line_max, 'x'), false},
		{std::string(log_line_max + 1, 'x'), true},
		{"failed to stat path: " + deep + "\\sunset.lbm", true},
		{std::string(log_line_max * 3, '\xe2') , true}, // not UTF-8 at all: still bounded
	};
	for (const auto &c : cases) {
		char out[log_line_max + 1];
		size_t n = log_shorten(c.line.data(), c.line.size(), out);
		std::string got(out, n);
		EXPECT_LE(n, log_line_max);
		if (!c.shortened) {
			EXPECT_EQ(got, c.line);
			continue;
		}
		EXPECT_NE(got.find("..."), std::string::npos);
		EXPECT_EQ(got.substr(0, 10), c.line.substr(0, 10));
		EXPECT_EQ(got.substr(got.size() - 10), c.line.substr(c.line.size() - 10));
		EXPECT_GE(n, log_line_max - 4) << "the line is cut where it must be, not shorter";
		if (valid_utf8(c.line)) {
			EXPECT_TRUE(valid_utf8(got)) << got;
		}
	}
	// said in one call: a line just over the bound, one that just fits the log's own
	// buffer, one that just does not, and a very long one
	const std::string path = "failed to stat path: ";
	for (size_t len : {log_line_max + 1, (size_t)2047, (size_t)2048, deep.size()}) {
		std::string line = path + deep.substr(0, len - path.size() - 11) + "\\sunset.lbm";
		ASSERT_EQ(line.size(), len);
		log_reset();
		testing::internal::CaptureStderr();
		log_say(LOG_PROBLEM, "%s\n", line.c_str());
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_LE(err.size(), log_line_max + 1) << len;
		EXPECT_GE(err.size(), log_line_max - 4 + 1) << len;
		EXPECT_EQ(err.find('\n'), err.size() - 1) << len << ": one line";
		EXPECT_EQ(err.substr(0, path.size()), path) << len;
		EXPECT_EQ(err.substr(err.size() - 12), "\\sunset.lbm\n") << len;
		EXPECT_EQ(std::string(log_problems_text(0)), err) << len;
	}
}

// Writers on several threads, standard error a full pipe that nobody reads and the log
// told not to write there (as for a program without one): every line is counted, the
// ring holds whole lines, and no writer waits (a wait would hang this test).
TEST(MsgLog, writers_never_wait_on_a_reader)
{
	reset_guard g;
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	fcntl(fds[1], F_SETFL, O_NONBLOCK);
	char fill[4096] = {};
	while (write(fds[1], fill, sizeof fill) > 0) {
	}
	fcntl(fds[1], F_SETFL, 0); // full, and a write to it would block
	fflush(stderr);
	int saved = dup(2);
	dup2(fds[1], 2);
	log_mirror(0);
	const int threads = 4, each = 5000;
	std::vector<std::thread> writers;
	for (int t = 0; t < threads; t++) {
		writers.emplace_back([t] {
			for (int i = 0; i < each; i++) {
				log_say(i % 3 ? LOG_PROBLEM : LOG_TRACE, "thread %d line %d\n", t, i);
			}
		});
	}
	for (std::thread &w : writers) w.join();
	dup2(saved, 2);
	close(saved);
	close(fds[0]);
	close(fds[1]);
	int problems_each = each - (each + 2) / 3;
	EXPECT_EQ(log_problem_serial(), (unsigned)(threads * problems_each));
	EXPECT_EQ(log_problem_count(), log_problems_max);
	std::string text = log_problems_text(0);
	size_t lines = 0;
	for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) lines++;
	EXPECT_EQ(lines, (size_t)log_problems_max + 1);
	EXPECT_EQ(text.find("(" + std::to_string(threads * problems_each - log_problems_max) + " older lines not kept)\n"),
		0u);
	for (size_t at = text.find('\n') + 1; at < text.size(); at = text.find('\n', at) + 1) {
		EXPECT_EQ(text.compare(at, 7, "thread "), 0) << text.substr(at, 40);
	}
}

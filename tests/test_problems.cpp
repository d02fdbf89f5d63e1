// The problems list: lines as they come in pieces, the trace lines left out, the last
// 100 kept with a count of the older ones, the first one remembered for the balloon.
#include <gtest/gtest.h>

#include <string>

#include "problems.h"

namespace {

// The list outlives a single test, so the constructor clears what an earlier test left and the
// destructor clears this one's lines, even when a test returns early.
struct reset_guard {
	reset_guard() { problems_reset(); }
	~reset_guard() { problems_reset(); }
};

// Passes one piece on and returns how many lines that piece completed and added to the list, which
// may differ from the number of line ends in it.
int add(const std::string &s)
{
	return problems_add(s.data(), s.size());
}

TEST(Problems, LinesAsTheyComeWithoutTheTrace)
{
	reset_guard g;
	EXPECT_EQ(problems_count(), 0);
	EXPECT_EQ(problems_first(), nullptr);
	EXPECT_STREQ(problems_text(), "");
	const struct {
		std::string piece;
		int added;
		std::string text;
	} steps[] = {
		{"wait_msec: 33\r\n", 0, ""},
		{"failed to load image: C:\\pics\\bad.lbm", 0, ""}, // its end comes later
		{"\r\nwait_msec: 33\r\nno pixel data in image: x\r\n\r\n", 2,
			"failed to load image: C:\\pics\\bad.lbm\nno pixel data in image: x\n"},
		{"\xE6\xA1\x9C: not a regular file\n", 1,
			"failed to load image: C:\\pics\\bad.lbm\nno pixel data in image: x\n\xE6\xA1\x9C: not a regular file\n"},
	};
	// The steps share one list and depend on their order. The second piece has no line end and
	// adds 0; the third supplies it and adds 2, that line and the pixel data one, while its trace
	// line and empty line count for nothing.
	for (const auto &s : steps) {
		EXPECT_EQ(add(s.piece), s.added) << s.piece;
		EXPECT_EQ(problems_text(), s.text) << s.piece;
	}
	EXPECT_EQ(problems_count(), 3);
	EXPECT_STREQ(problems_first(), "failed to load image: C:\\pics\\bad.lbm");
}

TEST(Problems, KeepsTheLastHundredAndSaysHowManyWentBefore)
{
	reset_guard g;
	std::string all;
	for (int i = 1; i <= 250; i++) {
		all += "problem " + std::to_string(i) + "\n";
	}
	// The return value counts the lines dropped within the same call too: 250 added, 100 kept, 150
	// reported as older.
	EXPECT_EQ(add(all), 250);
	EXPECT_EQ(problems_count(), problems_max);
	std::string want = "(150 older lines not kept)\n";
	for (int i = 151; i <= 250; i++) {
		want += "problem " + std::to_string(i) + "\n";
	}
	EXPECT_EQ(problems_text(), want);
	EXPECT_STREQ(problems_first(), "problem 1") << "the balloon's line stays the first one seen";
}

TEST(Problems, AnEndlessLineIsCut)
{
	reset_guard g;
	// The cut line still counts once, and its remaining 3976 characters do not turn into further
	// lines.
	EXPECT_EQ(add(std::string(5000, 'x') + "\n"), 1);
	std::string text = problems_text();
	EXPECT_EQ(text, std::string(1024, 'x') + "\n");
}

} // namespace

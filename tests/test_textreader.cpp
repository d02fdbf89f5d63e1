// The plain-text image reader and the loading entry, driven through tint_load_image on
// temporary files: tokenizer cases, parser cases, every failure message, and the
// limits that keep hostile input harmless.
#include "load_helpers.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tint_test::record_is_empty;
using tint_test::load_path;
using tint_test::load_text;
using tint_test::loaded;
using tint_test::temp_dir;

// Counts the entries of /proc/self/fd, which include ".", ".." and the descriptor opendir holds
// while reading. With only descriptors 0, 1 and 2 open it returns 6, so the result means something
// only when compared with another call, where the same three extras cancel out. Returns -1 if the
// directory cannot be opened.
int open_fds()
{
	int n = 0;
	DIR *d = opendir("/proc/self/fd");
	if (!d) {
		return -1;
	}
	while (readdir(d)) {
		n++;
	}
	closedir(d);
	return n;
}

// A valid start: a 2 x 1 picture whose pixels are read, so that the load succeeds and
// what follows can be inspected in the record.
const std::string PRE = "{ width: 2, height: 1, pixels: [7, 9], ";

// ---- Tokenizer ----------------------------------------------------------------------

// Each fragment stands where the pixel list's "[" is expected, so the expected-token
// message shows the text of the token read there; a token that fails in the tokenizer
// gives the tokenizer's line alone.
struct token_case {
	const char *name;
	std::string fragment;
	// Compared only when tokenizer_err is empty; in the failing cases it just records the
	// characters that were read.
	std::string text;          // what "found:" shows
	std::string tokenizer_err; // the tokenizer's line, in place of the expected-token one
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failing case would be shown as a dump of the struct's bytes.
void PrintTo(const token_case &c, std::ostream *os)
{
	*os << c.name;
}

class Tokenizer : public ::testing::TestWithParam<token_case> {};

// The fragment is the last thing in the input, so whatever follows the token under test within the
// fragment is never reached: for "abc12" the message shows "abc" and the load ends there.
TEST_P(Tokenizer, TokenText)
{
	const token_case &c = GetParam();
	loaded res;
	load_text(res, "{ width: 2, height: 1, pixels: " + c.fragment);
	// An empty tokenizer_err selects the expected-token message built around text. Otherwise the
	// tokenizer's line must stand alone, with no second message from the parser about the missing
	// "[".
	EXPECT_EQ(res.err, c.tokenizer_err.empty() ? "pixels: expected: '[', found: " + c.text + "\n" : c.tokenizer_err);
	EXPECT_EQ(res.out, "");
	EXPECT_EQ(res.rc, -1);
	EXPECT_TRUE(record_is_empty(res.img));
}

// At 300 characters these two pass the 255 that a token's text keeps, so the expected messages
// hold 255 of them.
const std::string long_name(300, 'q');
const std::string long_digits(300, '9');

// Blanks are treated by kind of token: a string drops only its leading ones, while names and
// numbers are joined across them, so "1 2\n3" is the number 123. Messages show at most 255
// characters and stop at a line break. The NUL case gives its length explicitly and appends '\0'
// as a character, because a plain literal would end at that byte. Case names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Tokenizer,
	::testing::Values(token_case{"string", "'demo'", "demo", ""},
		token_case{"string_leading_blanks_dropped", "'  \t\n demo'", "demo", ""},
		token_case{"string_inner_and_trailing_blanks_kept", "' a  b\tc  '", "a  b\tc  ", ""},
		token_case{"string_empty", "''", "", ""}, token_case{"string_only_blanks", "'    '", "", ""},
		token_case{"string_ended_by_input_end", "'open to the end", "open to the end", ""},
		token_case{"string_with_punctuation", "'{[,:]}\"-#'", "{[,:]}\"-#", ""},
		token_case{"string_shown_up_to_a_line_break", "'one\ntwo'", "one", ""},
		token_case{"string_shown_up_to_a_carriage_return", "'one\rtwo'", "one", ""},
		token_case{"string_cut_at_255", "'" + std::string(300, 's') + "'", std::string(255, 's'), ""},
		token_case{"name", "abc", "abc", ""}, token_case{"name_joined_over_blanks", "a b\n\tc\r\fd\ve", "abcde", ""},
		token_case{"name_ends_at_digit", "abc12", "abc", ""},
		token_case{"name_cut_at_255", long_name, std::string(255, 'q'), ""}, token_case{"number", "123", "123", ""},
		token_case{"number_joined_over_blanks", "1 2\n3", "123", ""},
		token_case{"number_leading_zeros_kept_in_text", "007", "007", ""},
		token_case{"number_largest", "2147483647", "2147483647", ""},
		token_case{"number_ends_at_letter", "12ab", "12", ""}, token_case{"comma", ",", ",", ""},
		token_case{"colon", ":", ":", ""}, token_case{"close_bracket", "]", "]", ""},
		token_case{"open_brace", "{", "{", ""}, token_case{"close_brace", "}", "}", ""},
		token_case{"minus", "-5", "-", "next_token: unexpected character: -\n"},
		token_case{"double_quote", "\"x\"", "\"", "next_token: unexpected character: \"\n"},
		token_case{"hash", "# comment", "#", "next_token: unexpected character: #\n"},
		token_case{"underscore", "_a", "_", "next_token: unexpected character: _\n"},
		token_case{"dot", ".5", ".", "next_token: unexpected character: .\n"},
		token_case{"byte_above_127", "\xe9t\xe9", "\xe9", "next_token: unexpected character: \xe9\n"},
		token_case{"nul_byte", std::string("\0x", 2), std::string(),
			std::string("next_token: unexpected character: ") + '\0' + "\n"},
		token_case{"number_too_large", "2147483648", "2147483648", "next_token: number too large: 2147483648\n"},
		token_case{"number_too_large_cut_at_255", long_digits, std::string(255, '9'),
			"next_token: number too large: " + std::string(255, '9') + "\n"},
		token_case{"number_far_too_large", "99999999999999999999999999", "99999999999999999999999999",
			"next_token: number too large: 99999999999999999999999999\n"}),
	[](const ::testing::TestParamInfo<token_case> &info) { return std::string(info.param.name); });

TEST(TokenizerEnd, InputEndLeavesTheLastTokenText)
{
	// the input ends where "[" is expected: the message shows the previous token, ":"
	loaded res;
	load_text(res, "{ width: 2, height: 1, pixels:");
	EXPECT_EQ(res.err, "pixels: expected: '[', found: :\n");
}

// The digits as written in the file, blanks and leading zeros included, and the integer they must
// give.
struct number_case {
	std::string digits;
	int32_t value;
};

// Puts each number in three places of one picture, so that the full value and its low eight bits
// are checked from the same text. For 4096 the range bound stays 4096 while the palette component
// and the pixel become 0; for 65535 they become 255.
TEST(TokenizerNumbers, Values)
{
	const number_case cases[] = {
		{"0", 0},
		{"1", 1},
		{"42", 42},
		{"1 2 3", 123},
		{"0000000000000009", 9},
		{std::string(300, '0') + "5", 5},
		{"4 0 9 6", 4096},
		{"16384", 16384},
		{"65535", 65535},
		{"2147483647", 2147483647},
	};
	for (const auto &c : cases) {
		// whole as a range bound, low eight bits as a palette component and a pixel
		loaded res;
		// The high bound 99999 differs from every value in the table and the rate is not zero. A
		// range with equal bounds or a zero rate is dropped, and there would be no range[0] to
		// look at.
		load_text(res,
			"{ width: 1, height: 1, colors: [[" + c.digits + ", 0, 0]], pixels: [" + c.digits +
				"], cycles: [{ rate: 1, low: " + c.digits + ", high: 99999 }] }");
		ASSERT_EQ(res.rc, 0) << c.digits;
		EXPECT_EQ(res.err, "");
		EXPECT_EQ(res.img.palette[0].r, c.value & 0xff) << c.digits;
		EXPECT_EQ(res.px(0), c.value & 0xff) << c.digits;
		// Must stop the test on failure, since the next check indexes the range array.
		ASSERT_EQ(res.img.num_ranges, 1) << c.digits;
		EXPECT_EQ(res.img.range[0].low, c.value) << c.digits;
	}
}

// 4294967296 is 2 to the 32nd, which wraps to 0 in 32-bit arithmetic. A wrapped rate of 0 would
// drop the range and let the load succeed without a word, so the message and the -1 show that the
// overflow is detected.
TEST(TokenizerNumbers, TooLargeFailsTheLoad)
{
	loaded res;
	load_text(res, PRE + "cycles: [ { rate: 4294967296, low: 0, high: 3 } ] }");
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "next_token: number too large: 4294967296\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

// 2147483648 is one more than the largest accepted number. The tokenizer's line is the whole
// message: the parser does not add that width should be a number.
TEST(TokenizerNumbers, TooLargeWidth)
{
	loaded res;
	load_text(res, "{ width: 2147483648, height: 1, pixels: [1] }");
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "next_token: number too large: 2147483648\n");
}

TEST(TokenizerLong, NameIsCutAndConsumedWhole)
{
	// were the rest of the name left, it would be read as the next token instead of ":"
	loaded res;
	load_text(res, PRE + long_name + ": 5 }");
	EXPECT_EQ(res.err, "unknown attribute: " + std::string(255, 'q') + "\n");
	EXPECT_EQ(res.rc, -1);
}

// The string is far longer than the 255 characters kept. Correct pixels show that reading resumed
// after the closing quote and not somewhere among the remaining x's.
TEST(TokenizerLong, StringIsConsumedWhole)
{
	loaded res;
	load_text(res, "{ filename: '" + std::string(1000, 'x') + "', width: 2, height: 1, pixels: [3, 4] }");
	EXPECT_EQ(res.err, "");
	ASSERT_EQ(res.rc, 0);
	EXPECT_EQ(res.px(0), 3);
	EXPECT_EQ(res.px(1), 4);
}

// The cut applies to keys inside a range as it does to attribute names; 400 letters give a message
// with 255.
TEST(TokenizerLong, RangeKeyIsCut)
{
	loaded res;
	load_text(res, PRE + "cycles: [ { " + std::string(400, 'k') + ": 1 } ] }");
	EXPECT_EQ(res.err, "invalid attribute " + std::string(255, 'k') + " in cycles range\n");
}

// The limit is on the value, not on the count of digits. The first 255 digits are all zeros, so a
// width taken from the cut text would be 0 and the pixel list would be refused; getting 2 shows
// that the value is built from all 501 digits.
TEST(TokenizerLong, LongNumberWithinRange)
{
	loaded res;
	load_text(res, "{ width: " + std::string(500, '0') + "2, height: 1, pixels: [5, 6] }");
	EXPECT_EQ(res.err, "");
	ASSERT_EQ(res.rc, 0);
	EXPECT_EQ(res.img.width, 2);
}

// ---- Parser -------------------------------------------------------------------------

const char WORKED_EXAMPLE[] =
	"{\n"
	"filename: 'demo',\n"
	"width: 4, height: 2,\n"
	"colors: [ [0, 0, 0], [255, 0, 0], [0, 255, 0], [0, 0, 255] ],\n"
	"cycles: [ { reverse: 0, rate: 900, low: 1, high: 3 }, { reverse: 2, rate: 400, low: 2, high: 2 } ],\n"
	"pixels: [ 0, 1, 2, 3, 3, 2, 1, 0 ]\n"
	"}\n";

// Shared by every variant of the worked example, so each variant must yield exactly this record
// and no messages. A failed ASSERT here leaves only this function, not the calling test, so
// callers should do nothing after it that relies on the load having succeeded.
void expect_worked_example(const loaded &res)
{
	ASSERT_EQ(res.rc, 0);
	EXPECT_EQ(res.err, "");
	EXPECT_EQ(res.out, "");
	EXPECT_EQ(res.img.width, 4);
	EXPECT_EQ(res.img.height, 2);
	EXPECT_EQ(res.img.bpp, 8);
	const color want[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
	for (int i = 0; i < 256; i++) {
		// The example lists four colors; entries 4 to 255 must be black.
		color w = i < 4 ? want[i] : color{0, 0, 0};
		EXPECT_EQ(res.img.palette[i].r, w.r) << i;
		EXPECT_EQ(res.img.palette[i].g, w.g) << i;
		EXPECT_EQ(res.img.palette[i].b, w.b) << i;
	}
	// The example has two ranges, but the second has low and high both 2 and is dropped, which
	// leaves one.
	ASSERT_EQ(res.img.num_ranges, 1);
	ASSERT_NE(res.img.range, nullptr);
	EXPECT_EQ(res.img.range[0].low, 1);
	EXPECT_EQ(res.img.range[0].high, 3);
	EXPECT_EQ(res.img.range[0].cmode, CYCLE_NORMAL);
	EXPECT_EQ(res.img.range[0].rate, 900u);
	const int pix[8] = {0, 1, 2, 3, 3, 2, 1, 0};
	ASSERT_NE(res.img.pixels, nullptr);
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(res.px(i), pix[i]) << i;
	}
}

TEST(WorkedExample, SevenLines)
{
	loaded res;
	load_text(res, WORKED_EXAMPLE);
	expect_worked_example(res);
}

// All line breaks in the example fall between tokens, so turning them into blanks changes no token
// and the record must stay the same.
TEST(WorkedExample, OneLine)
{
	std::string text = WORKED_EXAMPLE;
	for (char &c : text) {
		if (c == '\n') {
			c = ' ';
		}
	}
	loaded res;
	load_text(res, text);
	expect_worked_example(res);
}

// Only the commas between attributes are left out. Those between numbers have to stay, because
// digits separated by blanks join into one number.
TEST(WorkedExample, NoCommasBetweenAttributes)
{
	loaded res;
	load_text(res,
		"{ filename: 'demo' width: 4 height: 2\n"
		"colors: [ [0, 0, 0], [255, 0, 0], [0, 255, 0], [0, 0, 255] ]\n"
		"cycles: [ { reverse: 0, rate: 900, low: 1, high: 3 }, { reverse: 2, rate: 400, low: 2, high: 2 } ]\n"
		"pixels: [ 0, 1, 2, 3, 3, 2, 1, 0 ] }");
	expect_worked_example(res);
}

// The last "}" is the one that closes the block, as the earlier ones close ranges. erase with a
// single position also removes everything after it, so the input ends right after the pixel list.
TEST(WorkedExample, NoClosingBrace)
{
	std::string text = WORKED_EXAMPLE;
	text.erase(text.rfind('}'));
	loaded res;
	load_text(res, text);
	expect_worked_example(res);
}

// Everything before the first "{" is skipped, including an unmatched quote, which must not open a
// string, and a NUL byte. The NUL is added as a character because a literal would end there. After
// the closing brace nothing is read, so the second block's width of 9 has no effect.
TEST(WorkedExample, LeadingJunkAndTrailingText)
{
	loaded res;
	load_text(res,
		std::string("junk \x01\x02\xff ] : 'not a string\n") + '\0' + "zz" + WORKED_EXAMPLE +
			"anything } { width: 9 }");
	expect_worked_example(res);
}

// Puts a carriage return before each line feed, giving "\r\n" line ends, which must count as
// blanks between tokens.
TEST(WorkedExample, CarriageReturnLineEnds)
{
	std::string text;
	for (const char *p = WORKED_EXAMPLE; *p; p++) {
		if (*p == '\n') {
			text += '\r';
		}
		text += *p;
	}
	loaded res;
	load_text(res, text);
	expect_worked_example(res);
}

// Input -> result, messages, and a check of the record.
struct parse_case {
	const char *name;
	std::string text;
	int rc;
	std::string err; // "@" stands for the file's path
	// What the load writes to standard output. Of the cases below, only those with an unclosed
	// pixel list expect text here, and they expect none in err.
	std::string out;
	// Left null where the load fails or there is nothing to look at.
	std::function<void(const image &)> check;
};

void PrintTo(const parse_case &c, std::ostream *os)
{
	*os << c.name;
}

class Parser : public ::testing::TestWithParam<parse_case> {};

// Puts the file's path in place of each "@", since the path is known only once the temporary file
// exists. The search starts again from the front after each replacement, so the path itself must
// not contain "@" or the loop would not end.
std::string with_path(std::string s, const std::string &path)
{
	for (size_t at; (at = s.find('@')) != std::string::npos;) {
		s.replace(at, 1, path);
	}
	return s;
}

// Compares the result and both message streams with the case, then looks at the record in one of
// two ways, depending on whether the load failed or succeeded.
TEST_P(Parser, Case)
{
	const parse_case &c = GetParam();
	loaded res;
	load_text(res, c.text);
	EXPECT_EQ(res.rc, c.rc);
	EXPECT_EQ(res.err, with_path(c.err, res.path));
	EXPECT_EQ(res.out, c.out);
	// Every failure must hand back an empty record, so that the caller has nothing left to release
	// or to mistake for a picture.
	if (c.rc == -1) {
		EXPECT_TRUE(record_is_empty(res.img));
	}
	// Tests the actual result and not the expected one: if a load that should succeed fails, the
	// check would run on an empty record.
	if (c.check && res.rc == 0) {
		c.check(res.img);
	}
}

// The record checks below, named for what they hold.
auto pixels_are(std::vector<int> want)
{
	// The list is captured by value because the returned function outlives this call. Only the
	// pixels listed are compared, so the list must not be longer than width * height; a shorter
	// one leaves the rest unchecked.
	return [want](const image &img) {
		ASSERT_NE(img.pixels, nullptr);
		for (size_t i = 0; i < want.size(); i++) {
			EXPECT_EQ(img.pixels[i], want[i]) << "pixel " << i;
		}
	};
}

auto size_is(int w, int h)
{
	// The text format has no depth attribute, so a loaded text picture is expected to have 8 bits
	// per pixel whatever its size.
	return [w, h](const image &img) {
		EXPECT_EQ(img.width, w);
		EXPECT_EQ(img.height, h);
		EXPECT_EQ(img.bpp, 8);
	};
}

auto no_ranges()
{
	// Having no ranges means both a zero count and a null array, not an allocated array of length
	// zero.
	return [](const image &img) {
		EXPECT_EQ(img.num_ranges, 0);
		EXPECT_EQ(img.range, nullptr);
	};
}

// The expected fields of one range, in the order the cases list them: low, high, cmode, rate.
struct rng {
	int low, high, cmode;
	unsigned rate;
};

auto ranges_are(std::vector<rng> want)
{
	// The order is part of the check: want[0] must be the range that stands last in the file. The
	// count is asserted first so that the loop cannot index past the end of the array.
	return [want](const image &img) {
		ASSERT_EQ(img.num_ranges, (int)want.size());
		ASSERT_NE(img.range, nullptr);
		for (size_t i = 0; i < want.size(); i++) {
			EXPECT_EQ(img.range[i].low, want[i].low) << "range " << i;
			EXPECT_EQ(img.range[i].high, want[i].high) << "range " << i;
			EXPECT_EQ(img.range[i].cmode, want[i].cmode) << "range " << i;
			EXPECT_EQ(img.range[i].rate, want[i].rate) << "range " << i;
		}
	};
}

// Compares the first want.size() entries and requires black from black_from to 255. Entries
// between the two are not looked at: the sixteen-entry case lists 4 colors with black_from 16,
// which leaves 4 to 15 unchecked. An empty list with 0 demands a wholly black palette.
auto palette_is(std::vector<color> want, int black_from)
{
	return [want, black_from](const image &img) {
		for (size_t i = 0; i < want.size(); i++) {
			EXPECT_EQ(img.palette[i].r, want[i].r) << "entry " << i;
			EXPECT_EQ(img.palette[i].g, want[i].g) << "entry " << i;
			EXPECT_EQ(img.palette[i].b, want[i].b) << "entry " << i;
		}
		for (int i = black_from; i < 256; i++) {
			EXPECT_TRUE(img.palette[i].r == 0 && img.palette[i].g == 0 && img.palette[i].b == 0) << "entry " << i;
		}
	};
}

// Entry i is [i, i+1, i+2], so each entry can be told from its neighbors.
std::string palette_list(int n)
{
	std::string s = "[";
	for (int i = 0; i < n; i++) {
		s += "[" + std::to_string(i) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 2) + "]";
		// Commas and blanks alternate as separators, and one follows the last entry too, so each
		// list also shows that commas between entries are optional. For n = 3 the text is "[[0, 1,
		// 2], [1, 2, 3] [2, 3, 4], ]".
		s += i % 2 ? " " : ", ";
	}
	return s + "]";
}

// Joins two checks into one; nesting it joins more. A failed ASSERT in the first returns only from
// that check, so the second still runs and reports.
auto both(std::function<void(const image &)> a, std::function<void(const image &)> b)
{
	return [a, b](const image &img) {
		a(img);
		b(img);
	};
}

// Palette components and pixels keep the low eight bits (300 gives 44, 1000 gives 232), while
// range fields stay whole. A range is dropped when low equals high or the rate is 0, and missing
// keys count as 0. A block that ends early still loads if its pixels were read. The size limits
// are 16384 a side and 8192 * 8192 = 67108864 pixels, so 8193 x 8192 = 67117056 is refused
// although each side is within its own limit.
INSTANTIATE_TEST_SUITE_P(Cases, Parser,
	::testing::Values(
		// the block and its attributes
		parse_case{"empty_block_is_no_image", "{ }", -1, "no pixel data in image: @\n", "", nullptr},
		parse_case{"empty_file_has_no_block", "", -1, "invalid image format, no image block found: @\n", "", nullptr},
		parse_case{"no_brace_at_all", "width: 4, height: 2, pixels: [1]\n", -1,
			"invalid image format, no image block found: @\n", "", nullptr},
		parse_case{
			"only_dimensions_is_no_image", "{ width: 4, height: 2 }", -1, "no pixel data in image: @\n", "", nullptr},
		parse_case{"minimal", "{width:1,height:1,pixels:[200]}", 0, "", "",
			both(size_is(1, 1), both(pixels_are({200}), no_ranges()))},
		parse_case{"attributes_in_any_order",
			"{ colors: [[1,2,3]], height: 1, cycles: [{low: 0, high: 1, rate: 2}],"
			" filename: 'f', width: 2, pixels: [1, 2] }",
			0, "", "",
			both(
				both(size_is(2, 1), pixels_are({1, 2})), both(palette_is({{1, 2, 3}}, 1), ranges_are({{0, 1, 0, 2}})))},
		parse_case{"last_attribute_wins", "{ width: 9, height: 1, width: 2, pixels: [4, 5] }", 0, "", "",
			both(size_is(2, 1), pixels_are({4, 5}))},
		parse_case{"name_with_blanks_inside", "{ wid th: 2, hei\nght: 1, pix els: [1, 2] }", 0, "", "",
			both(size_is(2, 1), pixels_are({1, 2}))},
		parse_case{"names_match_case", PRE + "Width: 3 }", -1, "unknown attribute: Width\n", "", nullptr},
		parse_case{"first_token_not_a_name_ends_silently", PRE + "5: 3, width: 3 }", 0, "", "", size_is(2, 1)},
		parse_case{"name_without_colon_ends_silently", PRE + "colors [[1,1,1]] }", 0, "", "", palette_is({}, 0)},
		parse_case{"two_commas_end_the_block", PRE + ", colors: [[1,1,1]] }", 0, "", "", palette_is({}, 0)},
		parse_case{"unknown_attribute_fails", "{ width: 2, height: 1, pixels: [1, 2], depth: 8, colors: [[1,2,3]] }",
			-1, "unknown attribute: depth\n", "", nullptr},
		parse_case{
			"filename_string", "{ filename: 'x.lbm' width: 1, height: 1, pixels: [3] }", 0, "", "", pixels_are({3})},
		parse_case{"filename_number", PRE + "filename: 5, colors: [[1,2,3]] }", -1,
			"attribute: filename should be a string\n", "", nullptr},
		parse_case{"filename_double_quoted", PRE + "filename: \"x\" }", -1, "next_token: unexpected character: \"\n",
			"", nullptr},
		parse_case{
			"width_string", "{ width: 'four', height: 1 }", -1, "attribute: width should be a number\n", "", nullptr},
		parse_case{
			"height_name", "{ width: 1, height: two }", -1, "attribute: height should be a number\n", "", nullptr},
		parse_case{"negative_width", "{ width: -4, height: 1, pixels: [1] }", -1,
			"next_token: unexpected character: -\n", "", nullptr},

		// the palette
		parse_case{"palette_sixteen_entries", PRE + "colors: " + palette_list(16) + " }", 0, "", "",
			palette_is({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}}, 16)},
		parse_case{"palette_empty", PRE + "colors: [] }", 0, "", "", palette_is({}, 0)},
		parse_case{"palette_components_low_eight_bits", PRE + "colors: [[256, 300, 511], [255, 1000, 4]] }", 0, "", "",
			palette_is({{0, 44, 255}, {255, 232, 4}}, 2)},
		parse_case{"palette_without_commas_between_entries", PRE + "colors: [[1,2,3][4,5,6]] }", 0, "", "",
			palette_is({{1, 2, 3}, {4, 5, 6}}, 2)},
		parse_case{
			"palette_no_open_bracket", PRE + "colors: 5 }", -1, "palette: expected: '[', found: 5\n", "", nullptr},
		parse_case{"palette_entry_not_a_list", PRE + "colors: [5] }", -1, "palette must be closed by a ']' token\n", "",
			nullptr},
		parse_case{"palette_not_closed", PRE + "colors: [[1,2,3], width: 3 }", -1,
			"palette must be closed by a ']' token\n", "", nullptr},
		parse_case{"palette_red_not_a_number", PRE + "colors: [[x,2,3]] }", -1, "palette: expected: number, found: x\n",
			"", nullptr},
		parse_case{
			"palette_digits_join", PRE + "colors: [[1 2,3]] }", -1, "palette: expected: ',', found: ]\n", "", nullptr},
		parse_case{
			"palette_short_entry", PRE + "colors: [[9,8]] }", -1, "palette: expected: ',', found: ]\n", "", nullptr},
		parse_case{
			"palette_long_entry", PRE + "colors: [[9,8,7,6]] }", -1, "palette: expected: ']', found: ,\n", "", nullptr},
		parse_case{"palette_blue_missing", PRE + "colors: [[9,8,]] }", -1, "palette: expected: number, found: ]\n", "",
			nullptr},
		parse_case{
			"palette_input_ends", PRE + "colors: [[9,", -1, "palette: expected: number, found: ,\n", "", nullptr},

		// the ranges
		parse_case{"range_order_newest_first",
			PRE +
				"cycles: [ {low: 1, high: 2, rate: 10}, {low: 3, high: 4, rate: 20},"
				" {low: 5, high: 6, rate: 30, reverse: 2} ] }",
			0, "", "", ranges_are({{5, 6, 2, 30}, {3, 4, 0, 20}, {1, 2, 0, 10}})},
		parse_case{"range_without_commas", PRE + "cycles: [ {low: 1 high: 2 rate: 10} {low: 3 high: 4 rate: 20} ] }", 0,
			"", "", ranges_are({{3, 4, 0, 20}, {1, 2, 0, 10}})},
		parse_case{"range_bounds_stored_whole", PRE + "cycles: [ {low: 300, high: 2, rate: 70000, reverse: 77} ] }", 0,
			"", "", ranges_are({{300, 2, 77, 70000}})},
		parse_case{"range_largest_values", PRE + "cycles: [ {low: 2147483647, high: 0, rate: 2147483647} ] }", 0, "",
			"", ranges_are({{2147483647, 0, 0, 2147483647u}})},
		parse_case{"range_key_repeats_last_counts", PRE + "cycles: [ {low: 1, high: 2, rate: 10, rate: 11, low: 0} ] }",
			0, "", "", ranges_are({{0, 2, 0, 11}})},
		parse_case{"ranges_all_dropped", PRE + "cycles: [ {low: 1, high: 1, rate: 10}, {low: 1, high: 2, rate: 0} ] }",
			0, "", "", no_ranges()},
		parse_case{"range_list_empty", PRE + "cycles: [] }", 0, "", "", no_ranges()},
		parse_case{"range_empty_braces_dropped", PRE + "cycles: [ {} ] }", 0, "", "", no_ranges()},
		parse_case{"range_missing_rate_is_dropped", PRE + "cycles: [ {low: 1, high: 5} ] }", 0, "", "", no_ranges()},
		parse_case{"range_missing_low_is_zero", PRE + "cycles: [ {high: 5, rate: 3} ] }", 0, "", "",
			ranges_are({{0, 5, 0, 3}})},
		parse_case{"range_missing_high_is_zero", PRE + "cycles: [ {low: 5, rate: 3} ] }", 0, "", "",
			ranges_are({{5, 0, 0, 3}})},
		parse_case{"range_missing_low_and_high_is_dropped", PRE + "cycles: [ {rate: 3, reverse: 2} ] }", 0, "", "",
			no_ranges()},
		parse_case{"range_missing_reverse_is_normal", PRE + "cycles: [ {low: 1, high: 5, rate: 3} ] }", 0, "", "",
			ranges_are({{1, 5, CYCLE_NORMAL, 3}})},
		parse_case{"cycles_replace_earlier_cycles",
			PRE +
				"cycles: [ {low: 1, high: 2, rate: 10} ],"
				" cycles: [ {low: 7, high: 8, rate: 9} ] }",
			0, "", "", ranges_are({{7, 8, 0, 9}})},
		parse_case{"cycles_no_open_bracket_keeps_earlier", PRE + "cycles: [ {low: 1, high: 2, rate: 10} ], cycles: { }",
			-1, "cycles: expected: '[', found: {\n", "", nullptr},
		parse_case{"cycles_not_closed", PRE + "cycles: [ {low: 1, high: 2, rate: 10} x ] }", -1,
			"cycles: missing closing bracket\n", "", nullptr},
		parse_case{"cycles_input_ends", PRE + "cycles: [ {low: 1, high: 2, rate: 10},", -1,
			"cycles: missing closing bracket\n", "", nullptr},
		parse_case{"cycles_failure_drops_earlier_cycles",
			PRE +
				"cycles: [ {low: 1, high: 2, rate: 10} ],"
				" cycles: [ {low: 7, high: 8, rate: 9} x",
			-1, "cycles: missing closing bracket\n", "", nullptr},
		parse_case{"range_key_not_a_name", PRE + "cycles: [ {low: 1, high: 2, rate: 10}, { 5: 1 } ] }", -1,
			"crange: expected: name, found: 5\n", "", nullptr},
		parse_case{"range_key_without_colon", PRE + "cycles: [ { rate 5 } ] }", -1, "crange: expected: ':', found: 5\n",
			"", nullptr},
		parse_case{"range_value_not_a_number", PRE + "cycles: [ { rate: x } ] }", -1,
			"crange: expected: number, found: x\n", "", nullptr},
		parse_case{"range_value_negative", PRE + "cycles: [ { rate: -5 } ] }", -1,
			"next_token: unexpected character: -\n", "", nullptr},
		parse_case{"range_not_closed", PRE + "cycles: [ { low: 1, high: 2, rate: 5", -1,
			"crange: expected: '}', found: 5\n", "", nullptr},
		parse_case{"range_invalid_key", PRE + "cycles: [ { speed: 5 } ] }", -1,
			"invalid attribute speed in cycles range\n", "", nullptr},
		parse_case{"range_key_case_matters", PRE + "cycles: [ { Rate: 5 } ] }", -1,
			"invalid attribute Rate in cycles range\n", "", nullptr},

		// the pixels
		parse_case{"pixels_low_eight_bits", "{ width: 4, height: 1, pixels: [256, 300, 255, 1000] }", 0, "", "",
			pixels_are({0, 44, 255, 232})},
		parse_case{
			"pixels_digits_join", "{ width: 2, height: 1, pixels: [1 2 3, 4] }", 0, "", "", pixels_are({123, 4})},
		parse_case{
			"pixels_without_commas_join", "{ width: 2, height: 1, pixels: [1 2] }", 0, "", "", pixels_are({12, 0})},
		parse_case{"pixels_short_list_rest_zero", "{ width: 3, height: 2, pixels: [9, 8] }", 0, "", "",
			pixels_are({9, 8, 0, 0, 0, 0})},
		parse_case{
			"pixels_empty_list_all_zero", "{ width: 2, height: 2, pixels: [] }", 0, "", "", pixels_are({0, 0, 0, 0})},
		parse_case{"pixels_trailing_comma", "{ width: 2, height: 1, pixels: [5, 6,] }", 0, "", "", pixels_are({5, 6})},
		parse_case{"pixels_too_many_once", "{ width: 2, height: 1, pixels: [1, 2, 3, 4], colors: [[5,5,5]] }", 0,
			"more pixel data provided than the specified image dimensions\n", "",
			both(pixels_are({1, 2}), palette_is({{5, 5, 5}}, 1))},
		parse_case{"pixels_before_dimensions", "{ pixels: [1], width: 1, height: 1, pixels: [2] }", -1,
			"pixel block found before defining the image dimensions!\n", "", nullptr},
		parse_case{"pixels_width_zero", "{ width: 0, height: 1, pixels: [1] }", -1,
			"pixel block found before defining the image dimensions!\n", "", nullptr},
		parse_case{"pixels_height_missing", "{ width: 3, pixels: [1] }", -1,
			"pixel block found before defining the image dimensions!\n", "", nullptr},
		parse_case{"pixels_no_open_bracket", "{ width: 2, height: 1, pixels: 5 }", -1,
			"pixels: expected: '[', found: 5\n", "", nullptr},
		parse_case{"pixels_missing_closing_bracket", "{ width: 2, height: 1, pixels: [3, 4 x", -1, "",
			"pixels: missing closing bracket\n", nullptr},
		parse_case{"pixels_input_ends", "{ width: 3, height: 1, pixels: [3, 4", -1, "",
			"pixels: missing closing bracket\n", nullptr},
		parse_case{"pixels_closed_by_brace", "{ width: 2, height: 1, pixels: [3, 4}", -1, "",
			"pixels: missing closing bracket\n", nullptr},
		parse_case{"pixels_negative_index", "{ width: 2, height: 1, pixels: [3, -4] }", -1,
			"next_token: unexpected character: -\n", "", nullptr},
		parse_case{"pixels_index_too_large", "{ width: 2, height: 1, pixels: [3, 9999999999] }", -1,
			"next_token: number too large: 9999999999\n", "", nullptr},
		parse_case{"pixels_twice_replaces", "{ width: 2, height: 1, pixels: [1, 2], pixels: [3] }", 0, "", "",
			pixels_are({3, 0})},
		parse_case{"attribute_after_failed_pixels_not_read",
			"{ width: 2, height: 1, pixels: [1 x], colors: [[1,1,1]] }", -1, "", "pixels: missing closing bracket\n",
			nullptr},

		// dimensions stay those of the array
		parse_case{"width_after_pixels", "{ width: 2, height: 1, pixels: [1, 2], width: 100, colors: [[1,1,1]] }", -1,
			"attribute: width cannot change after pixels\n", "", nullptr},
		parse_case{"height_after_pixels", "{ width: 2, height: 1, pixels: [1, 2], height: 100 }", -1,
			"attribute: height cannot change after pixels\n", "", nullptr},
		parse_case{"width_after_failed_pixels_not_read", "{ width: 2, height: 1, pixels: [1, 2 width: 3", -1, "",
			"pixels: missing closing bracket\n", nullptr},

		// the size limits
		parse_case{"size_widest", "{ width: 16384, height: 1, pixels: [1] }", 0, "", "", size_is(16384, 1)},
		parse_case{"size_highest", "{ width: 1, height: 16384, pixels: [1] }", 0, "", "", size_is(1, 16384)},
		parse_case{"size_most_pixels", "{ width: 8192, height: 8192, pixels: [1] }", 0, "", "", size_is(8192, 8192)},
		parse_case{"size_too_wide", "{ width: 16385, height: 1, pixels: [1] }", -1, "unsupported image size: 16385x1\n",
			"", nullptr},
		parse_case{"size_too_high", "{ width: 1, height: 16385, pixels: [1] }", -1, "unsupported image size: 1x16385\n",
			"", nullptr},
		parse_case{"size_too_many_pixels", "{ width: 8193, height: 8192, pixels: [1] }", -1,
			"unsupported image size: 8193x8192\n", "", nullptr},
		parse_case{"size_largest_numbers", "{ width: 2147483647, height: 2147483647, pixels: [1] }", -1,
			"unsupported image size: 2147483647x2147483647\n", "", nullptr}),
	[](const ::testing::TestParamInfo<parse_case> &info) { return std::string(info.param.name); });

// Entries past the 256th are read and dropped without a message. Green is i + 1 and blue i + 2, so
// they pass 255 near the end: entry 255 is written as [255, 256, 257] and stored as 255, 0, 1.
TEST(Palette, ThreeHundredEntriesFillAll256)
{
	loaded res;
	load_text(res, PRE + "colors: " + palette_list(300) + " }");
	ASSERT_EQ(res.rc, 0);
	EXPECT_EQ(res.err, "");
	for (int i = 0; i < 256; i++) {
		EXPECT_EQ(res.img.palette[i].r, i) << i;
		EXPECT_EQ(res.img.palette[i].g, (i + 1) & 0xff) << i;
		EXPECT_EQ(res.img.palette[i].b, (i + 2) & 0xff) << i;
	}
}

TEST(Palette, EntryBeyond256MustBeWellFormed)
{
	loaded res;
	// Takes the closing "]" off a list of 257 good entries and adds "[1]" as the 258th before
	// closing it again. Entries that have no place in the palette still go through the parser, so
	// the bad one fails the load.
	load_text(res, PRE + "colors: " + palette_list(257).substr(0, palette_list(257).size() - 1) + "[1] ] }");
	EXPECT_EQ(res.err, "palette: expected: ',', found: ]\n");
	EXPECT_EQ(res.rc, -1);
}

// Loads 60000 pixels, with a line break after every thirteenth value. The values repeat every 256
// while rows are 300 wide, so each row starts 52 higher (modulo 256) than the one before and a
// misplaced row would show.
TEST(Pixels, LargePictureFilledInOrder)
{
	const int w = 300, h = 200;
	std::string text = "{ width: 300, height: 200, pixels: [";
	for (int i = 0; i < w * h; i++) {
		text += std::to_string(i * 7 % 256) + (i % 13 ? "," : ",\n");
	}
	text += "] }";
	loaded res;
	load_text(res, text);
	ASSERT_EQ(res.rc, 0);
	EXPECT_EQ(res.err, "");
	for (int i = 0; i < w * h; i++) {
		// ASSERT stops at the first wrong pixel; a shift in the data would otherwise report
		// thousands of them.
		ASSERT_EQ(res.px(i), i * 7 % 256) << i;
	}
}

// The picture holds one pixel and the list has 1000 values, so 999 are extra. They must yield one
// message between them, and none may overwrite the pixel already stored.
TEST(Pixels, ManyExtraValuesOneMessage)
{
	std::string text = "{ width: 1, height: 1, pixels: [";
	for (int i = 0; i < 1000; i++) {
		text += "5,";
	}
	text += "] }";
	loaded res;
	load_text(res, text);
	EXPECT_EQ(res.err, "more pixel data provided than the specified image dimensions\n");
	ASSERT_EQ(res.rc, 0);
	EXPECT_EQ(res.px(0), 5);
}

// ---- Loading entry ------------------------------------------------------------------

TEST(Loading, MissingFile)
{
	temp_dir dir;
	loaded res;
	// The path lies in a fresh directory where nothing was written, so the open must fail. The
	// message ends in the system's own error text, here in its English form.
	load_path(res, dir.file("absent.txt"));
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "failed to open file: " + res.path + ": No such file or directory\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

// A directory can be opened for reading, so a successful open does not prove that there is a file
// to load; the file type has to be looked at as well.
TEST(Loading, DirectoryRefused)
{
	temp_dir dir;
	loaded res;
	load_path(res, dir.path());
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "not a regular file: " + dir.path() + "\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

// /dev/null opens and reads as empty. If it were accepted, the message would be the one for a file
// without an image block.
TEST(Loading, DeviceRefused)
{
	loaded res;
	load_path(res, "/dev/null");
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "not a regular file: /dev/null\n");
}

// Opening a FIFO for reading normally waits until some process opens it for writing, and nobody
// does here. The load must notice the file type without waiting.
TEST(Loading, FifoRefusedAtOnce)
{
	temp_dir dir;
	std::string fifo = dir.file("pipe");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	loaded res;
	// Runs on a second thread so that a blocked load can be detected. The thread uses res and fifo
	// by reference, so both must outlive it, and res must not be read before the wait below.
	auto done = std::async(std::launch::async, [&] { load_path(res, fifo); });
	// The failure is recorded without leaving the test, because the blocked thread still has to be
	// released. Opening the FIFO for writing lets its open return, and closing it then gives it
	// the end of the input.
	if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
		ADD_FAILURE() << "loading a FIFO blocked";
		// let a blocked open return, so that the test can end
		int fd = open(fifo.c_str(), O_WRONLY);
		if (fd >= 0) {
			close(fd);
		}
	}
	// Waits for the load to finish in either case; only then is it valid to read what the other
	// thread wrote into res.
	done.wait();
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "not a regular file: " + fifo + "\n");
}

TEST(Loading, ReadErrorBeforeTheBlock)
{
	// reading /proc/self/mem from offset 0 fails with an I/O error: no "{" and no end of
	// file. The message shows the text of the previous load's last token.
	{
		// This load ends on "}", which fixes the token text left behind for the next one. Without
		// it, the expected message would depend on which test ran before.
		loaded prev;
		load_text(prev, "{ width: 1, height: 1, pixels: [1] }");
		ASSERT_EQ(prev.rc, 0);
	}
	struct stat st;
	// The loader accepts only regular files, so where this one is of another type the load would
	// be refused earlier, with a different message.
	if (stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode)) {
		GTEST_SKIP() << "/proc/self/mem is not a regular file here";
	}
	loaded res;
	load_path(res, "/proc/self/mem");
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err,
		"image_block: expected: '{', found: }\n"
		"failed to read image block from: /proc/self/mem\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

// Goes through many ways out of a load: no block, an empty file, no pixels, success, a block cut
// short, a broken pixel list, a directory and a missing file. Each must close what it opened.
TEST(Loading, NoFileLeftOpen)
{
	int before = open_fds();
	const char *texts[] = {
		"no block here",
		"",
		"{ }",
		"{ width: 1, height: 1, pixels: [1] }",
		"{ width: 1 x",
		"{ width: 2, height: 1, pixels: [1 x",
	};
	for (const char *t : texts) {
		loaded res;
		load_text(res, t);
	}
	{
		temp_dir dir;
		loaded res;
		load_path(res, dir.path());
		loaded res2;
		load_path(res2, dir.file("none"));
	}
	// The helpers above live in inner scopes and are gone by now, so a higher count would come
	// from a descriptor that one of the loads left open.
	EXPECT_EQ(open_fds(), before);
}

TEST(Loading, NoPixelsReleasesRanges)
{
	// the ranges read before the failure are released with the record (the leak checker
	// of the sanitizer build sees any that are not)
	loaded res;
	load_text(res,
		"{ cycles: [ {low: 1, high: 2, rate: 10}, {low: 3, high: 4, rate: 20} ],"
		" colors: [[1,2,3]] }");
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "no pixel data in image: " + res.path + "\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

TEST(Loading, FailedAttributeFailsTheLoadWithOneLine)
{
	// what was read before the failure (pixels, ranges, palette) is released with the
	// record, and nothing after the failure is read or reported
	loaded res;
	// The text after "depth" is chosen to show whether reading goes on: the "-" in the last width
	// would add a tokenizer line of its own to the messages.
	load_text(res,
		"{ width: 2, height: 2, colors: [[1,2,3]], cycles: [ {low: 0, high: 3, rate: 99} ],"
		" pixels: [1, 2, 3, 4], depth: 8, colors: [[9,9,9]], width: -1 }");
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "unknown attribute: depth\n");
	EXPECT_EQ(res.out, "");
	EXPECT_TRUE(record_is_empty(res.img));
}

// Calls the library directly, because the record has to pass through load, destroy and load again.
// Destroying it must leave it fit for another load.
TEST(Loading, RecordReusedAfterDestroy)
{
	temp_dir dir;
	std::string a = dir.write("a.txt", "{ width: 1, height: 1, cycles: [{low:0,high:1,rate:1}], pixels: [1] }");
	std::string b = dir.write("b.txt", WORKED_EXAMPLE);
	// Starts zeroed, so the first load finds no stray pointers or counts in the record.
	image img = {};
	{
		tint_test::capture err(stderr);
		ASSERT_EQ(tint_load_image(&img, a.c_str()), 0);
		tint_destroy_image(&img);
		ASSERT_EQ(tint_load_image(&img, b.c_str()), 0);
		EXPECT_EQ(err.finish(), "");
	}
	EXPECT_EQ(img.width, 4);
	// Both files have one range that is kept. A count of 2 would mean that the first picture's
	// range survived the destroy.
	EXPECT_EQ(img.num_ranges, 1);
	tint_destroy_image(&img);
}

// A minimal IFF PBM file: BMHD, CMAP, the given CRNG chunks (rate, flags, low, high),
// and a raw BODY.
struct crng_chunk {
	int rate, flags, low, high;
};

// IFF stores numbers with the highest byte first: 0x00012345 is written as 00 01 23 45.
void put32(std::string &s, uint32_t v)
{
	for (int sh = 24; sh >= 0; sh -= 8) {
		s += (char)(v >> sh & 0xff);
	}
}

// Writes the low 16 bits, high byte first; anything above them is lost, so sizes and rates must be
// below 65536.
void put16(std::string &s, uint32_t v)
{
	s += (char)(v >> 8 & 0xff);
	s += (char)(v & 0xff);
}

// Writes the id, a 32-bit length and the data; id must have at least four characters. The length
// counts the data without the padding byte: one byte of data has length 1 but takes 10 bytes in
// all.
std::string chunk(const char *id, const std::string &data)
{
	std::string s(id, 4);
	put32(s, (uint32_t)data.size());
	s += data;
	// IFF chunks start on even offsets, so data of odd length is followed by one zero byte.
	if (data.size() % 2) {
		s += '\0';
	}
	return s;
}

// Nests the chunks inside one FORM chunk, whose length is thus worked out from the finished body.
// The pixels are stored as given, without a check against w * h, so that a caller can make a BODY
// that is too short. The color map has two entries, 10 20 30 and 40 50 60 in hexadecimal.
std::string pbm_file(int w, int h, const std::vector<crng_chunk> &ranges, const std::string &pixels)
{
	std::string bmhd;
	put16(bmhd, w);
	put16(bmhd, h);
	bmhd += std::string(4, '\0');
	bmhd += (char)8;              // planes
	bmhd += std::string(3, '\0'); // masking, compression, padding
	bmhd += std::string(8, '\0');
	std::string body = "PBM " + chunk("BMHD", bmhd) + chunk("CMAP", std::string("\x10\x20\x30\x40\x50\x60", 6));
	// Each CRNG chunk has 8 bytes: two unused, then rate and flags as 16-bit numbers, then low and
	// high as single bytes. They keep the order of the list, on which the newest-first checks
	// depend.
	for (const auto &r : ranges) {
		std::string d;
		put16(d, 0);
		put16(d, r.rate);
		put16(d, r.flags);
		d += (char)r.low;
		d += (char)r.high;
		body += chunk("CRNG", d);
	}
	body += chunk("BODY", pixels);
	return chunk("FORM", body);
}

TEST(Loading, IffRangesFlattenedNewestFirst)
{
	loaded res;
	// Two of the four pixel bytes are "{", the character the text reader looks for, yet the file
	// must be read as IFF. The ranges stand in the file as 1-2, 3-4, 5-6 and must come out
	// reversed, as they do from a text picture; flags of 2 are expected to give CYCLE_REVERSE.
	load_text(res, pbm_file(2, 2, {{10, 0, 1, 2}, {20, 2, 3, 4}, {30, 0, 5, 6}}, "{\x01{\x02"));
	ASSERT_EQ(res.rc, 0) << res.err;
	EXPECT_EQ(res.img.width, 2);
	EXPECT_EQ(res.img.height, 2);
	EXPECT_EQ(res.px(0), '{');
	EXPECT_EQ(res.px(3), 2);
	EXPECT_EQ(res.img.palette[1].r, 0x40);
	ranges_are({{5, 6, CYCLE_NORMAL, 30}, {3, 4, CYCLE_REVERSE, 20}, {1, 2, CYCLE_NORMAL, 10}})(res.img);
}

TEST(Loading, IffClaimedEvenWithABrace)
{
	// the text after the IFF group would be a valid text picture, but the IFF reader has it
	loaded res;
	load_text(res, pbm_file(1, 1, {}, "\x05") + "{ width: 3, height: 1, pixels: [1, 2, 3] }");
	ASSERT_EQ(res.rc, 0) << res.err;
	EXPECT_EQ(res.img.width, 1);
	EXPECT_EQ(res.px(0), 5);
	EXPECT_EQ(res.img.num_ranges, 0);
	EXPECT_EQ(res.img.range, nullptr);
}

TEST(Loading, IffFailureLeavesNothingAttached)
{
	// BODY too short: the IFF reader fails after it allocated pixels and a range node
	loaded res;
	// A 4 x 4 picture needs 16 bytes of pixel data and this BODY has 2.
	load_text(res, pbm_file(4, 4, {{10, 0, 1, 2}, {20, 0, 3, 4}}, "\x01\x02"));
	EXPECT_EQ(res.rc, -1);
	EXPECT_EQ(res.err, "failed to read linear pixel data\n");
	EXPECT_TRUE(record_is_empty(res.img));
}

} // namespace

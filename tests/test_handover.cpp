// The hand-over's command line: what a second start sends for each thing it can name,
// that the running one reads back the same settings, which blocks it refuses, and what
// taking the settings in asks of the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "handover.h"

namespace {

// Both handover_line and handover_read hand the caller a block that the tests release with free(),
// so a unique_ptr holding one needs this deleter; the default delete would not match the
// allocation. For the array that handover_read returns, one free of the outer pointer is the whole
// release here.
struct free_deleter {
	void operator()(void *p) const { free(p); }
};

// The settings of args; their paths point into args, which must outlive them, and into
// the vector of pointers the parse orders, which is kept to the end of the test.
tint_options parsed(const std::vector<std::string> &args)
{
	// Each call gets its own entry, so several parsed settings can be in use at once: the merge
	// test holds three. A list never moves its elements, so adding an entry leaves the earlier
	// pointer arrays where they are.
	static std::list<std::vector<char *>> kept;
	kept.emplace_back();
	std::vector<char *> &argv = kept.back();
	for (const auto &a : args) {
		argv.push_back((char *)a.c_str());
	}
	tint_options opt;
	char err[256];
	// The arguments go in without a program name in front, so argc counts only real options and
	// paths. EXPECT is used because gtest's ASSERT macros need a function returning void; after a
	// refusal the test is marked failed but still goes on with opt.
	EXPECT_EQ(tint_parse_options((int)argv.size(), argv.data(), &opt, err, sizeof err), 0) << err;
	return opt;
}

struct line_case {
	const char *name;
	std::vector<std::string> args; // the second start's command line (a path already absolute)
	std::string line;              // what it sends
};

// The expected line has one fixed order whatever order the settings were given in: slide, shuffle,
// fit, filter, span, max-fps, the two power settings, autostart, then "--" and the paths. Every
// word is quoted. A backslash stays single inside a word (C:\pics) but is doubled before the
// closing quote, and a quote within a word gets a backslash. The "--" is what lets a path such as
// -b.lbm read back as a path and not as an option.
const line_case line_cases[] = {
	{"nothing", {}, ""},
	{"next", {"--next"}, "\"--next\""},
	{"pause", {"--pause"}, "\"--pause\""},
	{"resume", {"--resume"}, "\"--resume\""},
	{"a_path_after_a_double_dash", {"/home/u/My Pictures/桜.lbm"}, "\"--\" \"/home/u/My Pictures/桜.lbm\""},
	{"a_path_with_a_dash_and_quotes", {"--", "-odd \"name\"\\"}, "\"--\" \"-odd \\\"name\\\"\\\\\""},
	{"every_setting_in_one_order",
		{"--span", "--max-fps=12", "C:\\pics", "--filter", "sharp", "--fit", "integer", "--shuffle", "--slide", "9"},
		"\"--slide\" \"9\" \"--shuffle\" \"--fit\" \"integer\" \"--filter\" \"sharp\" \"--span\" \"--max-fps\" \"12\" "
		"\"--\" \"C:\\pics\""},
	{"fit_fit_is_named_too", {"--fit", "fit"}, "\"--fit\" \"fit\""},
	{"autostart_before_the_path", {"/p", "--autostart=on"}, "\"--autostart\" \"on\" \"--\" \"/p\""},
	{"autostart_off", {"--autostart", "off"}, "\"--autostart\" \"off\""},
	{"the_default_filter_too", {"--filter", "nearest", "--fit", "stretch"},
		"\"--fit\" \"stretch\" \"--filter\" \"nearest\""},
	// what was dropped on the program: files and folders, in their order
	{"several_paths_files_and_folders", {"/p/a.lbm", "--fit", "fill", "C:\\My Pictures\\", "/p/桜/", "--", "-b.lbm"},
		"\"--fit\" \"fill\" \"--\" \"/p/a.lbm\" \"C:\\My Pictures\\\\\" \"/p/桜/\" \"-b.lbm\""},
	{"power_before_the_path", {"/p", "--on-battery", "pause", "--on-battery-saver=run"},
		"\"--on-battery-saver\" \"run\" \"--on-battery\" \"pause\" \"--\" \"/p\""},
	{"the_power_defaults_too", {"--on-battery-saver", "pause", "--on-battery", "run"},
		"\"--on-battery-saver\" \"pause\" \"--on-battery\" \"run\""},
	{"every_setting_at_once",
		{"--span", "--max-fps=12", "/p", "--filter", "sharp", "--fit", "integer", "--shuffle", "--slide", "9",
			"--autostart", "off", "--on-battery", "pause", "--on-battery-saver", "run"},
		"\"--slide\" \"9\" \"--shuffle\" \"--fit\" \"integer\" \"--filter\" \"sharp\" \"--span\" \"--max-fps\" \"12\" "
		"\"--on-battery-saver\" \"run\" \"--on-battery\" \"pause\" \"--autostart\" \"off\" \"--\" \"/p\""},
};

// gtest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const line_case &c, std::ostream *os)
{
	*os << c.name;
}

class HandoverLine : public testing::TestWithParam<line_case> {};

// The line, and what the running one reads from it: the same settings and command.
TEST_P(HandoverLine, names_what_was_given_and_reads_back_the_same)
{
	const line_case &c = GetParam();
	tint_options opt = parsed(c.args);
	std::unique_ptr<char, free_deleter> line(handover_line(&opt));
	ASSERT_TRUE(line);
	EXPECT_EQ(line.get(), c.line);

	// Starts at a count no successful read can give, so an argc left unwritten cannot pass for an
	// empty line.
	int argc = -1;
	std::unique_ptr<char *[], free_deleter> args(handover_read(line.get(), strlen(line.get()), &argc));
	ASSERT_TRUE(args);
	// Copies the words into strings that live to the end of the test, as parsed() needs; the paths
	// in back point into got.
	std::vector<std::string> got(args.get(), args.get() + argc);
	tint_options back = parsed(got);
	EXPECT_EQ(back.action, opt.action);
	EXPECT_EQ(back.given, opt.given);
	if (opt.given & GIVEN_PATH) {
		EXPECT_STREQ(back.path, opt.path);
	}
	// Must stop the test on a mismatch, since the loop below indexes both arrays by opt's count.
	ASSERT_EQ(back.path_count, opt.path_count);
	for (int i = 0; i < opt.path_count; i++) {
		EXPECT_STREQ(back.paths[i], opt.paths[i]) << "path " << i;
	}
	// Settings that were not named are compared too: both parses must then leave the same
	// defaults.
	EXPECT_EQ(back.slide_sec, opt.slide_sec);
	EXPECT_EQ(back.shuffle, opt.shuffle);
	EXPECT_EQ(back.fit, opt.fit);
	EXPECT_EQ(back.filter, opt.filter);
	EXPECT_EQ(back.span, opt.span);
	EXPECT_EQ(back.max_fps, opt.max_fps);
	EXPECT_EQ(back.autostart, opt.autostart);
	EXPECT_EQ(back.on_battery_saver, opt.on_battery_saver);
	EXPECT_EQ(back.on_battery, opt.on_battery);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandoverLine, testing::ValuesIn(line_cases),
	[](const testing::TestParamInfo<line_case> &i) { return std::string(i.param.name); });

TEST(HandoverRead, takes_a_line_with_or_without_its_terminator_and_refuses_other_blocks)
{
	const struct {
		const char *name;
		// Blocks with a NUL are built with an explicit length, since a plain literal would be cut
		// at the first one. The quoted --next is 8 characters, so 9 takes in one terminator, and
		// 12 takes in the NUL plus a quoted x. Just one NUL, at the very end, is accepted. The
		// size limit is inclusive: handover_max characters are read as one word, one more is
		// refused.
		std::string block;
		int argc; // -1: refused
	} cases[] = {
		{"empty", "", 0},
		{"terminated", std::string("\"--next\"\0", 9), 1},
		{"unterminated", "\"--fit\" \"fill\"", 2},
		{"nul_inside", std::string("\"--next\"\0\"x\"", 12), -1},
		{"two_terminators", std::string("a\0\0", 3), -1},
		{"longest", std::string(handover_max, 'a'), 1},
		{"too_long", std::string(handover_max + 1, 'a'), -1},
	};
	for (const auto &c : cases) {
		int argc = -1;
		std::unique_ptr<char *[], free_deleter> args(handover_read(c.block.data(), c.block.size(), &argc));
		if (c.argc < 0) {
			EXPECT_FALSE(args) << c.name;
		} else {
			ASSERT_TRUE(args) << c.name;
			EXPECT_EQ(argc, c.argc) << c.name;
			// The array ends with a null pointer after the last word, as main's argv does.
			EXPECT_EQ(args[argc], nullptr) << c.name;
		}
	}
	// A null block of length 0 counts as an empty line, not a refusal: the result is an array with
	// no words.
	int argc = -1;
	std::unique_ptr<char *[], free_deleter> none(handover_read(nullptr, 0, &argc));
	ASSERT_TRUE(none);
	EXPECT_EQ(argc, 0);
}

TEST(HandoverMerge, changes_what_was_named_and_says_what_that_asks)
{
	const struct {
		const char *name;
		std::vector<std::string> given;
		// The exact set of flags the merge must return. They combine, so a path named together
		// with a fit asks for a restart and a new layout.
		int change;
	} cases[] = {
		{"nothing", {}, HANDOVER_NONE},
		{"fit", {"--fit", "fill"}, HANDOVER_LAYOUT},
		{"span", {"--span"}, HANDOVER_LAYOUT},
		{"path", {"/p/b.lbm"}, HANDOVER_RESTART},
		{"slide", {"--slide", "4"}, HANDOVER_RESTART},
		{"shuffle", {"--shuffle"}, HANDOVER_RESTART},
		{"filter", {"--filter", "sharp"}, HANDOVER_RESTART},
		{"max_fps", {"--max-fps", "5"}, HANDOVER_RESTART},
		{"path_and_fit", {"--fit", "integer", "/p/c"}, HANDOVER_RESTART | HANDOVER_LAYOUT},
		{"several_paths", {"/p/c", "/p/d/", "/p/e.lbm"}, HANDOVER_RESTART},
		{"autostart_is_a_request_not_a_setting", {"--autostart", "on"}, HANDOVER_NONE},
		{"power_takes_effect_at_the_next_look", {"--on-battery", "pause", "--on-battery-saver", "run"}, HANDOVER_NONE},
	};
	for (const auto &c : cases) {
		// The values differ from those in the cases, so a setting wrongly kept or wrongly replaced
		// shows up. With "--slide 4", for example, slide_sec must go from 7 to 4 while the fit
		// stays stretch and the path stays /p/a.lbm.
		const std::vector<std::string> running = {"--slide", "7", "--fit", "stretch", "/p/a.lbm"};
		tint_options cur = parsed(running);
		// Taken before the merge changes cur. Each check below expects the value from given where
		// its GIVEN_ bit is set, and from this copy otherwise.
		tint_options was = cur;
		tint_options given = parsed(c.given);
		EXPECT_EQ(handover_merge(&cur, &given), c.change) << c.name;
		const int g = given.given;
		EXPECT_STREQ(cur.path, (g & GIVEN_PATH ? given : was).path) << c.name;
		const tint_options &paths = g & GIVEN_PATH ? given : was;
		ASSERT_EQ(cur.path_count, paths.path_count) << c.name;
		for (int i = 0; i < paths.path_count; i++) EXPECT_STREQ(cur.paths[i], paths.paths[i]) << c.name << " " << i;
		EXPECT_EQ(cur.slide_sec, (g & GIVEN_SLIDE ? given : was).slide_sec) << c.name;
		EXPECT_EQ(cur.shuffle, (g & GIVEN_SHUFFLE ? given : was).shuffle) << c.name;
		EXPECT_EQ(cur.fit, (g & GIVEN_FIT ? given : was).fit) << c.name;
		EXPECT_EQ(cur.filter, (g & GIVEN_FILTER ? given : was).filter) << c.name;
		EXPECT_EQ(cur.span, (g & GIVEN_SPAN ? given : was).span) << c.name;
		EXPECT_EQ(cur.max_fps, (g & GIVEN_MAX_FPS ? given : was).max_fps) << c.name;
		EXPECT_EQ(cur.on_battery_saver, (g & GIVEN_ON_BATTERY_SAVER ? given : was).on_battery_saver) << c.name;
		EXPECT_EQ(cur.on_battery, (g & GIVEN_ON_BATTERY ? given : was).on_battery) << c.name;
		// The bits add up over hand-overs: "--span" adds its bit to those for slide, fit and path.
		// Autostart's bit is left out, because it is acted on once and is not a setting that
		// stays.
		EXPECT_EQ(cur.given, was.given | (g & ~GIVEN_AUTOSTART)) << c.name;
	}
}

} // namespace

// The command line: Windows-style lines split into arguments, and arguments read
// into settings or refused with one line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "options.h"

namespace {

// The arrays and strings that the option functions return are handed back with free, so a
// unique_ptr holding one needs this in place of its default delete. One call takes the whole
// result of tint_split_args; the tests never free the strings in it one by one.
struct free_deleter {
	void operator()(void *p) const { free(p); }
};

// Splits a line and copies the arguments out, since the array is freed when this returns. The
// checks are EXPECT and not ASSERT because a function that returns a value cannot use ASSERT; a
// null result is therefore guarded against in the loop and again below it.
std::vector<std::string> split(const std::string &line)
{
	int argc = -1;
	std::unique_ptr<char *[], free_deleter> argv(tint_split_args(line.c_str(), &argc));
	EXPECT_TRUE(argv);
	std::vector<std::string> out;
	for (int i = 0; argv && i < argc; i++) {
		out.push_back(argv[i]);
	}
	// The array must end in a null pointer just past the last argument, as main's argv does. With
	// no array the null is compared with itself, so that failure is reported only once, above.
	EXPECT_EQ(argv ? argv[argc] : nullptr, nullptr);
	return out;
}

// One line to split and the arguments expected from it. The name becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores only.
struct split_case {
	const char *name;
	const char *line;
	std::vector<std::string> args;
};

// The rules are those of Windows: backslashes are plain characters unless a quote follows them.
// Before a quote, each pair gives one backslash, and an odd one left over makes the quote a plain
// character. So a\\\"b is one pair and one escape and gives a\"b, while the two backslashes ending
// "C:\Wall papers\\" give one and leave the quote free to close. Inside quotes, a doubled quote
// gives one quote and the quoting goes on. Remember that the C++ literals here double every
// backslash once more.
const split_case split_cases[] = {
	{"empty", "", {}},
	{"blanks_only", " \t ", {}},
	{"words", "--fit fill pics", {"--fit", "fill", "pics"}},
	{"runs_of_blanks_and_tabs", "  a \t  b\t", {"a", "b"}},
	{"quoted_path_with_spaces", "\"C:\\My Pictures\\sea.lbm\"", {"C:\\My Pictures\\sea.lbm"}},
	{"quotes_inside_a_word", "C:\\My\" \"Pictures", {"C:\\My Pictures"}},
	{"quoted_folder_ending_in_backslash", "\"C:\\Wall papers\\\\\" --shuffle", {"C:\\Wall papers\\", "--shuffle"}},
	{"plain_backslashes_stay", "a\\\\b\\c", {"a\\\\b\\c"}},
	{"escaped_quote", "a\\\"b", {"a\"b"}},
	{"three_backslashes_and_quote", "a\\\\\\\"b", {"a\\\"b"}},
	{"doubled_quote_inside_quotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
	{"empty_quoted_argument", "\"\" x", {"", "x"}},
	{"unclosed_quote_runs_to_the_end", "\"a b", {"a b"}},
	{"utf8_path", "\"D:\\壁紙\\桜.lbm\" --slide 2", {"D:\\壁紙\\桜.lbm", "--slide", "2"}},
	{"utf8_unquoted", "Ελλάδα.lbm", {"Ελλάδα.lbm"}},
};

class OptionsSplit : public testing::TestWithParam<split_case> {};

TEST_P(OptionsSplit, gives_the_arguments)
{
	EXPECT_EQ(split(GetParam().line), GetParam().args);
}

// The function makes readable test names from the name field instead of numbers. GoogleTest
// refuses names that repeat or hold characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsSplit, testing::ValuesIn(split_cases),
	[](const testing::TestParamInfo<split_case> &i) { return std::string(i.param.name); });

// Checks joining only by splitting the result again, so how tint_join_args quotes is left open as
// long as nothing is lost. The cases are those where plain pasting with blanks would go wrong: an
// empty argument would vanish, a blank or tab would cut one in two, and a backslash at the end
// could escape a closing quote.
TEST(OptionsJoin, splits_back_into_the_same_arguments)
{
	const std::vector<std::vector<std::string>> cases = {
		{},
		{"plain"},
		{""},
		{"with space", "tab\there"},
		{"trailing\\", "C:\\dir\\\\", "\\"},
		{"quote\"inside", "\"", "\\\"", "back\\\\\"slash"},
		{"/home/u/My Pictures/桜.lbm", "--fit", "fill"},
	};
	for (const auto &args : cases) {
		std::vector<char *> argv;
		for (const auto &a : args) {
			argv.push_back((char *)a.c_str());
		}
		std::unique_ptr<char, free_deleter> line(tint_join_args((int)argv.size(), argv.data()));
		// Joining no arguments must still give a string, one that splits into nothing, and not
		// null.
		ASSERT_TRUE(line);
		EXPECT_EQ(split(line.get()), args) << "line: " << line.get();
	}
}

// The program name follows simpler rules than the arguments: a backslash never escapes a quote in
// it. In "C:\odd\"name --x the quote after the second backslash closes the name, and the rest
// starts right there at name. The blanks after the name are skipped too. When nothing follows, or
// the quote is never closed, the rest is an empty string and not null.
TEST(OptionsProgramName, is_skipped_as_windows_quotes_it)
{
	const struct {
		const char *line, *rest;
	} cases[] = {
		{"tintwall.exe --quit", "--quit"},
		{"\"C:\\Program Files\\tintwall.exe\"  \"D:\\a b\"", "\"D:\\a b\""},
		{"\"C:\\odd\\\"name --x", "name --x"}, // no escapes in the program name
		{"tintwall.exe", ""},
		{"\"unclosed", ""},
		{"", ""},
	};
	for (const auto &c : cases) {
		EXPECT_STREQ(tint_skip_program_name(c.line), c.rest) << c.line;
	}
}

// One command line with either the error or the settings expected. The defaults are what an empty
// line gives, so a row may stop at its last value of interest. Rows are filled by position: a new
// field belongs at the end, or the values in the longer rows shift into the wrong fields.
struct parse_case {
	const char *name;
	std::vector<std::string> args;
	const char *error; // null: parses
	int action = OPT_RUN;
	const char *path = nullptr;
	int slide_sec = 0, shuffle = 0, fit = FIT_FULL, max_fps = 0;
	int filter = FILTER_NEAREST, span = 0;
	std::vector<std::string> paths = {}; // the paths named; none: path alone, unless it is the default
	int trace = 0;
	int renderer = RENDERER_AUTO;
};

// On the command line "fit" is FIT_FULL and "fill" is FIT_CROP. Help wins over version, and both
// win over a command such as --quit; a bad value is still reported even when --help follows it. A
// command that is not alone is refused with the first other argument named, so a.lbm b.lbm --quit
// names a.lbm. For --slide both ends are tried: 86400 is taken, while 0 and 86401 are refused.
// Rows whose action is not OPT_RUN have only that action compared, so settings listed in them have
// no effect.
const parse_case parse_cases[] = {
	{"nothing_shows_foo_lbm", {}, nullptr, OPT_RUN, "foo.lbm", 0, 0, FIT_FULL, 0},
	{"a_path", {"sea.lbm"}, nullptr, OPT_RUN, "sea.lbm", 0, 0, FIT_FULL, 0},
	{"path_with_spaces", {"C:\\My Pictures\\sea.lbm"}, nullptr, OPT_RUN, "C:\\My Pictures\\sea.lbm", 0, 0, FIT_FULL, 0},
	{"utf8_path", {"/home/u/壁紙/Ελλάδα.lbm"}, nullptr, OPT_RUN, "/home/u/壁紙/Ελλάδα.lbm", 0, 0, FIT_FULL, 0},
	{"every_option", {"--slide", "2", "--shuffle", "--fit", "fill", "--max-fps", "24", "pics"}, nullptr, OPT_RUN,
		"pics", 2, 1, FIT_CROP, 24},
	{"values_after_equals", {"--slide=600", "--fit=stretch", "--max-fps=1000"}, nullptr, OPT_RUN, "foo.lbm", 600, 0,
		FIT_STRETCH, 1000},
	{"fit_fit", {"--fit", "fit"}, nullptr, OPT_RUN, "foo.lbm", 0, 0, FIT_FULL, 0},
	{"fit_integer", {"--fit", "integer"}, nullptr, OPT_RUN, "foo.lbm", 0, 0, FIT_INTEGER, 0},
	{"filter_sharp_and_span", {"--filter", "sharp", "--span", "pics"}, nullptr, OPT_RUN, "pics", 0, 0, FIT_FULL, 0,
		FILTER_SHARP, 1},
	{"filter_nearest_after_equals", {"--filter=sharp", "--filter=nearest", "--fit=integer"}, nullptr, OPT_RUN,
		"foo.lbm", 0, 0, FIT_INTEGER, 0, FILTER_NEAREST, 0},
	{"renderer_cpu", {"--renderer", "cpu", "pics"}, nullptr, OPT_RUN, "pics", 0, 0, FIT_FULL, 0, FILTER_NEAREST, 0, {}, 0,
		RENDERER_CPU},
	{"renderer_gl_after_equals", {"--renderer=gl"}, nullptr, OPT_RUN, "foo.lbm", 0, 0, FIT_FULL, 0, FILTER_NEAREST, 0, {}, 0,
		RENDERER_GL},
	{"renderer_auto_last_counts", {"--renderer", "cpu", "--renderer=auto"}, nullptr, OPT_RUN, "foo.lbm", 0, 0,
		FIT_FULL, 0, FILTER_NEAREST, 0, {}, 0, RENDERER_AUTO},
	{"path_before_options", {"pics", "--slide", "86400"}, nullptr, OPT_RUN, "pics", 86400, 0, FIT_FULL, 0},
	{"repeated_option_last_counts", {"--fit", "fill", "--slide", "5", "--fit", "stretch", "--slide", "7"}, nullptr,
		OPT_RUN, "foo.lbm", 7, 0, FIT_STRETCH, 0},
	{"repeated_flag", {"--shuffle", "--shuffle"}, nullptr, OPT_RUN, "foo.lbm", 0, 1, FIT_FULL, 0},
	{"double_dash_ends_options", {"--", "--odd name.lbm"}, nullptr, OPT_RUN, "--odd name.lbm", 0, 0, FIT_FULL, 0},
	{"single_dash_is_a_path", {"-"}, nullptr, OPT_RUN, "-", 0, 0, FIT_FULL, 0},
	{"quit", {"--quit"}, nullptr, OPT_QUIT, nullptr, 0, 0, FIT_FULL, 0},
	{"help", {"--help"}, nullptr, OPT_HELP, nullptr, 0, 0, FIT_FULL, 0},
	{"next", {"--next"}, nullptr, OPT_NEXT},
	{"pause", {"--pause"}, nullptr, OPT_PAUSE},
	{"resume", {"--resume"}, nullptr, OPT_RESUME},
	{"help_wins_over_a_command", {"--pause", "--help"}, nullptr, OPT_HELP},
	{"help_wins_over_quit", {"--quit", "--help"}, nullptr, OPT_HELP, nullptr, 0, 0, FIT_FULL, 0},
	{"help_wins_over_the_rest", {"pics", "--fit", "fill", "--help"}, nullptr, OPT_HELP, nullptr, 0, 0, FIT_CROP, 0},
	{"dash_h_is_help", {"-h"}, nullptr, OPT_HELP},
	{"slash_question_is_help", {"pics", "/?"}, nullptr, OPT_HELP},
	{"dash_h_after_double_dash_is_a_path", {"--", "-h", "/?"}, nullptr, OPT_RUN, "-h", 0, 0, FIT_FULL, 0,
		FILTER_NEAREST, 0, {"-h", "/?"}},
	{"version", {"--version"}, nullptr, OPT_VERSION},
	{"version_wins_over_quit", {"--quit", "--version"}, nullptr, OPT_VERSION},
	{"help_wins_over_version", {"--version", "-h"}, nullptr, OPT_HELP},
	{"trace", {"--trace", "sea.lbm"}, nullptr, OPT_RUN, "sea.lbm", 0, 0, FIT_FULL, 0, FILTER_NEAREST, 0, {}, 1},
	{"two_paths_are_a_slideshow", {"a.lbm", "b.lbm"}, nullptr, OPT_RUN, "a.lbm", 0, 0, FIT_FULL, 0, FILTER_NEAREST,
		0, {"a.lbm", "b.lbm"}},
	{"paths_among_options_keep_their_order", {"b.lbm", "--slide", "3", "Pics", "--shuffle", "a.lbm"}, nullptr,
		OPT_RUN, "b.lbm", 3, 1, FIT_FULL, 0, FILTER_NEAREST, 0, {"b.lbm", "Pics", "a.lbm"}},
	{"the_same_path_twice_shows_twice", {"a.lbm", "a.lbm"}, nullptr, OPT_RUN, "a.lbm", 0, 0, FIT_FULL, 0,
		FILTER_NEAREST, 0, {"a.lbm", "a.lbm"}},

	{"unknown_option", {"--fast"}, "unknown option: --fast"},
	{"unknown_option_with_value", {"--speed=3"}, "unknown option: --speed"},
	{"unknown_short_option", {"-q"}, "unknown option: -q"},
	{"very_long_unknown_option", {"--" + std::string(100, 'x')}, "unknown option: --xxxx"},
	{"slide_without_value", {"--slide"}, "--slide needs a value"},
	{"fit_without_value", {"pics", "--fit"}, "--fit needs a value"},
	{"slide_zero", {"--slide", "0"}, "bad value for --slide: \"0\" (whole seconds from 1 to 86400)"},
	{"slide_negative", {"--slide", "-3"}, "bad value for --slide: \"-3\" (whole seconds from 1 to 86400)"},
	{"slide_fraction", {"--slide", "2.5"}, "bad value for --slide: \"2.5\" (whole seconds from 1 to 86400)"},
	{"slide_too_long", {"--slide", "86401"}, "bad value for --slide: \"86401\" (whole seconds from 1 to 86400)"},
	{"slide_overflowing", {"--slide", "99999999999999999999"},
		"bad value for --slide: \"99999999999999999999\" (whole seconds from 1 to 86400)"},
	{"slide_empty", {"--slide="}, "bad value for --slide: \"\" (whole seconds from 1 to 86400)"},
	{"slide_with_unit", {"--slide", "5s"}, "bad value for --slide: \"5s\" (whole seconds from 1 to 86400)"},
	{"fit_unknown", {"--fit", "zoom"}, "bad value for --fit: \"zoom\" (fit, fill, stretch or integer)"},
	{"fit_wrong_case", {"--fit=Fill"}, "bad value for --fit: \"Fill\" (fit, fill, stretch or integer)"},
	{"filter_unknown", {"--filter", "linear"}, "bad value for --filter: \"linear\" (nearest or sharp)"},
	{"filter_without_value", {"--filter"}, "--filter needs a value"},
	{"renderer_unknown", {"--renderer", "vulkan"}, "bad value for --renderer: \"vulkan\" (auto, gl or cpu)"},
	{"renderer_wrong_case", {"--renderer=GL"}, "bad value for --renderer: \"GL\" (auto, gl or cpu)"},
	{"renderer_empty", {"--renderer="}, "bad value for --renderer: \"\" (auto, gl or cpu)"},
	{"renderer_without_value", {"--renderer"}, "--renderer needs a value"},
	{"quit_with_renderer", {"--renderer", "cpu", "--quit"}, "--quit takes nothing else: --renderer"},
	{"span_with_value", {"--span=yes"}, "--span takes no value: --span=yes"},
	{"quit_with_span", {"--span", "--quit"}, "--quit takes nothing else: --span"},
	{"max_fps_zero", {"--max-fps", "0"}, "bad value for --max-fps: \"0\" (a whole number from 1 to 1000)"},
	{"max_fps_word", {"--max-fps", "many"}, "bad value for --max-fps: \"many\" (a whole number from 1 to 1000)"},
	{"flag_with_value", {"--shuffle=yes"}, "--shuffle takes no value: --shuffle=yes"},
	{"empty_path", {""}, "empty path"},
	{"empty_path_after_a_path", {"a.lbm", ""}, "empty path"},
	{"version_with_value", {"--version=2"}, "--version takes no value: --version=2"},
	{"quit_with_trace", {"--quit", "--trace"}, "--quit takes nothing else: --trace"},
	{"quit_with_two_paths", {"a.lbm", "b.lbm", "--quit"}, "--quit takes nothing else: a.lbm"},
	{"quit_with_path", {"--quit", "pics"}, "--quit takes nothing else: pics"},
	{"next_with_path", {"--next", "pics"}, "--next takes nothing else: pics"},
	{"two_commands", {"--pause", "--resume"}, "--pause takes nothing else: --resume"},
	{"command_after_an_option", {"--fit", "fill", "--resume"}, "--resume takes nothing else: --fit"},
	{"command_with_value", {"--next=2"}, "--next takes no value: --next=2"},
	{"autostart_yes", {"--autostart", "yes"}, "bad value for --autostart: \"yes\" (on or off)"},
	{"autostart_without_value", {"--autostart"}, "--autostart needs a value"},
	{"autostart_with_a_command", {"--autostart=on", "--next"}, "--next takes nothing else: --autostart=on"},
	{"quit_with_option", {"--fit", "fill", "--quit"}, "--quit takes nothing else: --fit"},
	{"bad_value_reported_before_help", {"--slide", "x", "--help"},
		"bad value for --slide: \"x\" (whole seconds from 1 to 86400)"},
};

class OptionsParse : public testing::TestWithParam<parse_case> {};

TEST_P(OptionsParse, gives_the_settings_or_one_line)
{
	const parse_case &c = GetParam();
	// The parser takes an array of writable pointers and reorders it, so each case gets an array
	// of its own. The strings stay in the case, which outlives every use of the parsed options.
	std::vector<char *> argv;
	for (const auto &a : c.args) {
		argv.push_back((char *)a.c_str());
	}
	tint_options opt;
	// Preset so that a refusal that writes no message fails the comparison with the expected line,
	// instead of reading an uninitialised buffer.
	char err[256] = "untouched";
	int res = tint_parse_options((int)argv.size(), argv.data(), &opt, err, sizeof err);
	if (c.error) {
		ASSERT_EQ(res, -1);
		std::string e = err;
		EXPECT_EQ(e.find('\n'), std::string::npos);
		// This option is 102 characters long, and only the start of its message is compared, so
		// the test does not fix how much of a long name is repeated.
		if (std::string(c.name) == "very_long_unknown_option") {
			EXPECT_EQ(e.rfind(c.error, 0), 0u) << e;
		} else {
			EXPECT_EQ(e, c.error);
		}
		return;
	}
	ASSERT_EQ(res, 0) << err;
	EXPECT_EQ(opt.action, c.action);
	// Rows for commands and help leave the path null, and building a std::string from a null
	// pointer below is not allowed, so the settings are compared for a run only.
	if (c.action == OPT_RUN) {
		EXPECT_STREQ(opt.path, c.path);
		EXPECT_EQ(opt.slide_sec, c.slide_sec);
		EXPECT_EQ(opt.shuffle, c.shuffle);
		EXPECT_EQ(opt.fit, c.fit);
		EXPECT_EQ(opt.max_fps, c.max_fps);
		EXPECT_EQ(opt.filter, c.filter);
		EXPECT_EQ(opt.span, c.span);
		EXPECT_EQ(opt.trace, c.trace);
		// The default path is not counted as a named one. For sea.lbm the row lists no paths and
		// {"sea.lbm"} is expected; for an empty line opt.path is foo.lbm but path_count must be 0.
		// A row that names foo.lbm itself would have to list it in paths.
		std::vector<std::string> paths = c.paths;
		if (paths.empty() && std::string(c.path) != "foo.lbm") {
			paths = {c.path};
		}
		EXPECT_EQ(std::vector<std::string>(opt.paths, opt.paths + opt.path_count), paths);
		EXPECT_EQ(opt.renderer, c.renderer);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsParse, testing::ValuesIn(parse_cases),
	[](const testing::TestParamInfo<parse_case> &i) { return std::string(i.param.name); });

// What a running wallpaper handed the line changes: exactly what it named.
TEST(OptionsParseGiven, names_what_the_line_named_also_at_default_values)
{
	// The value of a setting cannot tell whether it was named: --fit fit and an empty line both
	// end with FIT_FULL, and only GIVEN_FIT sets them apart. The masks are compared whole, so a
	// bit too many fails as well as one too few. A command such as --next sets none, --autostart
	// does, and --fit after -- counts as a path.
	const struct {
		std::vector<std::string> args;
		int given;
	} cases[] = {
		{{}, 0},
		{{"pics"}, GIVEN_PATH},
		{{"--fit", "fit"}, GIVEN_FIT},
		{{"--filter=nearest", "--span"}, GIVEN_FILTER | GIVEN_SPAN},
		{{"--slide", "15", "--shuffle", "--max-fps", "30", "a.lbm"},
			GIVEN_SLIDE | GIVEN_SHUFFLE | GIVEN_MAX_FPS | GIVEN_PATH},
		{{"--", "--fit"}, GIVEN_PATH},
		{{"--next"}, 0},
		{{"--autostart", "off"}, GIVEN_AUTOSTART},
	};
	for (const auto &c : cases) {
		std::vector<char *> argv;
		for (const auto &a : c.args) {
			argv.push_back((char *)a.c_str());
		}
		tint_options opt;
		char err[256];
		ASSERT_EQ(tint_parse_options((int)argv.size(), argv.data(), &opt, err, sizeof err), 0) << err;
		EXPECT_EQ(opt.given, c.given) << testing::PrintToString(c.args);
	}
}

// What the wallpaper does on battery saver and on battery: pause and run, the defaults
// the other way round, each named for a running wallpaper to take.
TEST(OptionsParsePower, battery_saver_pauses_and_battery_runs_unless_told)
{
	// For both settings 1 means pause and 0 means run. A repeated option takes its last value and
	// sets its bit once: --on-battery=pause followed by --on-battery=run gives 0 with
	// GIVEN_ON_BATTERY set. The refusal of --quit repeats the other argument as it was written,
	// value after the equals sign included.
	const struct {
		std::vector<std::string> args;
		const char *error; // null: parses
		int on_battery_saver = 1, on_battery = 0, given = 0;
	} cases[] = {
		{{}, nullptr, 1, 0, 0},
		{{"--on-battery-saver", "run"}, nullptr, 0, 0, GIVEN_ON_BATTERY_SAVER},
		{{"--on-battery-saver=pause"}, nullptr, 1, 0, GIVEN_ON_BATTERY_SAVER},
		{{"--on-battery", "pause", "pics"}, nullptr, 1, 1, GIVEN_ON_BATTERY | GIVEN_PATH},
		{{"--on-battery=pause", "--on-battery=run", "--on-battery-saver", "run"}, nullptr, 0, 0,
			GIVEN_ON_BATTERY | GIVEN_ON_BATTERY_SAVER},
		{{"--on-battery", "stop"}, "bad value for --on-battery: \"stop\" (pause or run)"},
		{{"--on-battery-saver"}, "--on-battery-saver needs a value"},
		{{"--on-battery=run", "--quit"}, "--quit takes nothing else: --on-battery=run"},
	};
	for (const auto &c : cases) {
		std::vector<char *> argv;
		for (const auto &a : c.args) {
			argv.push_back((char *)a.c_str());
		}
		tint_options opt;
		char err[256] = "";
		int res = tint_parse_options((int)argv.size(), argv.data(), &opt, err, sizeof err);
		std::string name = testing::PrintToString(c.args);
		if (c.error) {
			EXPECT_EQ(res, -1) << name;
			EXPECT_STREQ(err, c.error) << name;
			// After a refusal the contents of opt are not looked at.
			continue;
		}
		ASSERT_EQ(res, 0) << err;
		EXPECT_EQ(opt.on_battery_saver, c.on_battery_saver) << name;
		EXPECT_EQ(opt.on_battery, c.on_battery) << name;
		EXPECT_EQ(opt.given, c.given) << name;
	}
}

// Runs the three steps in the order a program start needs. The program name must go first, because
// it has its own quoting rules and because the parser treats the first argument like any other:
// left in, it would be taken as a path to show.
TEST(OptionsParseLine, a_windows_command_line_from_start_to_settings)
{
	const char *cmd = "\"C:\\Program Files\\tintwall\\tintwall.exe\" --fit fill \"D:\\My Pictures\\桜 2.lbm\"";
	int argc = 0;
	std::unique_ptr<char *[], free_deleter> argv(tint_split_args(tint_skip_program_name(cmd), &argc));
	ASSERT_TRUE(argv);
	tint_options opt;
	char err[256];
	ASSERT_EQ(tint_parse_options(argc, argv.get(), &opt, err, sizeof err), 0) << err;
	EXPECT_EQ(opt.fit, FIT_CROP);
	EXPECT_STREQ(opt.path, "D:\\My Pictures\\桜 2.lbm");
}

// The array is reordered in place: first the paths, then the options with their values, each group
// in its old order. The -- stays among the options, and -x after it is a path, so three paths come
// out: b.lbm, -x and a.
TEST(OptionsParse, moves_the_paths_to_the_front_and_keeps_the_options_behind)
{
	std::vector<std::string> args = {"--fit", "fill", "b.lbm", "--span", "--", "-x", "a"};
	std::vector<char *> argv;
	for (auto &a : args) {
		argv.push_back(&a[0]);
	}
	tint_options opt;
	char err[256];
	ASSERT_EQ(tint_parse_options((int)argv.size(), argv.data(), &opt, err, sizeof err), 0) << err;
	EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.end()),
		(std::vector<std::string>{"b.lbm", "-x", "a", "--fit", "fill", "--span", "--"}));
	// The paths are not copied: opt.paths is the caller's own array, so that array must live, and
	// keep its order, for as long as the options are used.
	EXPECT_EQ(opt.paths, argv.data());
	EXPECT_EQ(opt.path_count, 3);
	EXPECT_EQ(opt.fit, FIT_CROP);
	EXPECT_EQ(opt.span, 1);
}

// Each line of the text, without its line break.
std::vector<std::string> lines_of(const std::string &text)
{
	std::vector<std::string> out;
	// A line break at the very end adds no empty line, a last line without a break still counts,
	// and empty lines in between are kept. For "a\nb\n" the starts are 0 and 2, and the loop ends
	// at 4, the size of the text.
	for (size_t at = 0, end; at < text.size(); at = end + 1) {
		end = text.find('\n', at);
		end = end == std::string::npos ? text.size() : end;
		out.push_back(text.substr(at, end - at));
	}
	return out;
}

TEST(OptionsUsage, names_every_option_on_one_line_and_in_both_help_layouts)
{
	std::string usage = tint_usage;
	std::string columns = tint_help(HELP_COLUMNS), box = tint_help(HELP_BOX);
	EXPECT_EQ(usage.find('\n'), std::string::npos);
	// These are plain substring searches, so a short name can be found inside a longer one. That
	// is why --on-battery is looked for with its values: alone it would also match
	// --on-battery-saver.
	for (const char *o : {"--slide", "--shuffle", "--fit", "integer", "--filter", "sharp", "--span", "--max-fps",
			 "--trace", "--renderer", "auto|gl|cpu", "--autostart", "--on-battery-saver pause|run",
			 "--on-battery pause|run", "--next", "--pause", "--resume", "--quit", "--help", "--version", "PATH..."}) {
		EXPECT_NE(usage.find(o), std::string::npos) << o;
	}
	for (const char *o : {"--slide", "--shuffle", "--fit", "integer", "--filter", "sharp", "--span", "--max-fps",
			 "--trace", "--renderer auto", "--renderer gl", "--renderer cpu", "--quit", "--help", "-h", "/?", "--version",
			 "PATH..."}) {
		EXPECT_NE(columns.find(o), std::string::npos) << o;
		EXPECT_NE(box.find(o), std::string::npos) << o;
	}
	// A search backwards from position 0 can match only at the start, so this asks whether the
	// text begins with the usage line. The terminal layout must open with the whole of it, the box
	// layout only with its first words.
	EXPECT_EQ(columns.rfind(usage + "\n", 0), 0u);
	EXPECT_EQ(box.rfind("usage: tintwall ", 0), 0u);
	EXPECT_EQ(box.back(), '\n');
	EXPECT_EQ(columns.back(), '\n');
}

// The Linux port's help says what is true there: no program file to drop onto, no tray,
// and the session's autostart rather than Windows'. (The tests run on the port.)
TEST(OptionsUsage, the_ports_help_has_no_words_of_windows)
{
	for (std::string text : {std::string(tint_usage), std::string(tint_help(HELP_COLUMNS)), std::string(tint_help(HELP_BOX))}) {
		for (const char *w : {".exe", "Windows", "tray", "notification area"}) {
			EXPECT_EQ(text.find(w), std::string::npos) << w << " in:\n" << text;
		}
	}
	// The blanks between the option and its description are part of the text searched for, so
	// moving the description column means changing this string too.
	EXPECT_NE(std::string(tint_help(HELP_COLUMNS)).find("--autostart on       starts with the session (~/.config/autostart)"),
		std::string::npos);
}

// Only rows indented by two blanks and starting with a dash or a slash are measured. The first
// pair of blanks after the indent ends the option; a single blank, as before a value, does not. In
// "  --autostart on" followed by seven blanks the gap is at 16 and the description at 23.
TEST(OptionsUsage, terminal_help_aligns_what_each_option_does_in_one_column)
{
	size_t column = 0;
	int rows = 0;
	for (const std::string &l : lines_of(tint_help(HELP_COLUMNS))) {
		if (l.rfind("  -", 0) != 0 && l.rfind("  /", 0) != 0) {
			continue;
		}
		EXPECT_LE(l.size(), 100u) << l; // rows that fit a wide terminal
		size_t gap = l.find("  ", 2);
		ASSERT_NE(gap, std::string::npos) << l;
		size_t at = l.find_first_not_of(' ', gap);
		// Zero means that no row has been seen yet; the first row sets the column and the later
		// ones must match it. A real column is never 0, as it lies behind the indent.
		column = column ? column : at;
		EXPECT_EQ(at, column) << l;
		rows++;
	}
	// Without a least number of rows, a help text in which no row has the expected form would pass
	// unchecked.
	EXPECT_GE(rows, 14);
}

TEST(OptionsUsage, box_help_has_no_runs_of_blanks_for_a_proportional_font_to_break)
{
	std::vector<std::string> lines = lines_of(tint_help(HELP_BOX));
	int rows = 0;
	for (const std::string &l : lines) {
		EXPECT_EQ(l.find("  "), std::string::npos) << l;
		// An empty line has no first character to read and is allowed, so a letter stands in for
		// it.
		EXPECT_NE(l.empty() ? 'x' : l[0], ' ') << l;
		// Adds one for a line that starts with an option and has a colon and a blank before its
		// description, which is how this layout separates them without columns.
		rows += l.rfind("--", 0) == 0 && l.find(": ") != std::string::npos;
	}
	EXPECT_GE(rows, 14);
}

TEST(OptionsVersion, is_one_line_with_the_build_version)
{
	std::string v = tint_version;
	// TINT_VERSION is joined to the text at compile time, so it must be a string literal, and this
	// test must be built with the same value as the code that defines tint_version.
	EXPECT_EQ(v, "tintwall " TINT_VERSION "\n");
	// The first line break must also be the last character, so a break inside the version itself
	// would fail here.
	EXPECT_EQ(v.find('\n'), v.size() - 1);
}

} // namespace

// What a start that cannot show anything says first, in words for the user: what is
// at the path it was given.
#include <gtest/gtest.h>

#include <string>

#include "fakeplatform.h"

namespace {

TEST(HostWords, a_failed_start_says_what_is_at_the_path)
{
	const struct {
		const char *cmdline;
		std::vector<std::string> files; // in the working directory; a name ending in / a folder
		const char *says;
	} cases[] = {
		{"gone.lbm", {}, "tintwall cannot show gone.lbm: there is no such file or folder.\n"},
		{"notes.txt", {"notes.txt"}, "tintwall cannot show notes.txt: it is not a picture tintwall can read.\n"},
		{"photos", {"photos/"}, "tintwall cannot show photos: no picture in it can be shown.\n"},
		{"a.lbm photos", {"a.lbm", "photos/"},
			"tintwall cannot show the 2 paths named: none of them is a picture it can read.\n"},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.cmdline = c.cmdline;
		s.files = c.files;
		s.init_results = {-2}; // the core found nothing to show
		s.actions = {fake_action{1, FAKE_POST, true, WM_CLOSE}};
		fake_result r = fake_run_host(s);
		EXPECT_EQ(r.exit_code, 1) << c.cmdline;
		// the renderer's line is a status line; the last line is the user's
		ASSERT_GE(r.err.size(), strlen(c.says)) << r.err;
		EXPECT_EQ(r.err.substr(r.err.size() - strlen(c.says)), c.says) << c.cmdline << ": " << r.err;
	}
}

} // namespace

namespace {

// The tooltip names what shows: the built-in demo by that name, not foo.lbm.
TEST(HostWords, the_tooltip_names_the_built_in_demo)
{
	for (bool foo : {false, true}) {
		fake_script s;
		s.tray_log = true;
		s.foo_lbm_here = foo;
		s.actions = {fake_action{1, FAKE_POST, true, WM_CLOSE}};
		fake_result r = fake_run_host(s);
		EXPECT_EQ(r.exit_code, 0);
		std::vector<std::string> tips = fake_filter(r.log, {"tray_update"});
		ASSERT_FALSE(tips.empty());
		const std::string want = foo ? "\"tintwall: foo.lbm\"" : "\"tintwall: built-in demo\"";
		EXPECT_NE(tips[0].find(want), std::string::npos) << tips[0];
	}
}

} // namespace

namespace {

// "D:\My Pics\" in a shortcut arrives as D:\My Pics" (its backslash escapes the quote):
// taken as the folder it names. A path that is there as written, or whose part without
// the quote is no folder, stays as it is.
TEST(HostWords, a_quoted_folder_with_a_trailing_backslash_is_that_folder)
{
	const struct {
		const char *cmdline;
		std::vector<std::string> files;
		const char *shows;
	} cases[] = {
		{"\"My Pics\\\"", {"My Pics/"}, "My Pics/"},
		{"--fit fill \"My Pics\\\"", {"My Pics/"}, "My Pics/"},
		{"\"pic.lbm\\\"", {"pic.lbm"}, "pic.lbm\""}, // a file, no folder: as it came (and nothing to show)
		{"\"odd\\\"", {"odd\"/", "odd/"}, "odd\""}, // there as written
	};
	for (const auto &c : cases) {
		fake_script s;
		s.cmdline = c.cmdline;
		s.files = c.files;
		s.actions = {fake_action{1, FAKE_POST, true, WM_CLOSE}};
		fake_result r = fake_run_host(s);
		EXPECT_EQ(r.init_path, c.shows) << c.cmdline << ": " << r.err;
	}
}

} // namespace

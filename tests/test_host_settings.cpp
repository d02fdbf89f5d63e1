// The host and the user's settings file: a start that names something keeps it, a
// start that names nothing shows what was kept, and a damaged file is one line.
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "fakeplatform.h"
#include "fakesettings.h"

namespace {

fake_action close_at_first_frame()
{
	return fake_action{1, FAKE_POST, true, WM_CLOSE};
}

fake_result start(const std::string &cmdline, bool foo_lbm_here = true)
{
	fake_script s;
	s.cmdline = cmdline;
	s.foo_lbm_here = foo_lbm_here;
	s.actions = {close_at_first_frame()};
	return fake_run_host(s);
}

bool has(const fake_result &r, const std::string &line)
{
	for (const auto &l : r.log) {
		if (l == line) {
			return true;
		}
	}
	return false;
}

class HostSettings : public testing::Test {
protected:
	void SetUp() override
	{
		folder = dir.file("tintwall");
		fake_settings_folder = folder.c_str();
	}
	void TearDown() override { fake_settings_folder = nullptr; }
	tint_test::temp_dir dir;
	std::string folder;
};

TEST_F(HostSettings, a_start_with_nothing_named_shows_what_the_last_one_named)
{
	fake_result first = start("--fit fill --slide 20 --shuffle pics.lbm");
	ASSERT_EQ(first.exit_code, 0) << first.err;
	EXPECT_EQ(first.init_path, "pics.lbm");

	// from another working directory, with a foo.lbm of its own
	fake_result again = start("");
	ASSERT_EQ(again.exit_code, 0) << again.err;
	EXPECT_EQ(again.init_path.rfind("/tmp/tint_host_", 0), 0u) << again.init_path << ": the path made absolute";
	EXPECT_EQ(again.init_path.substr(again.init_path.size() - 9), "/pics.lbm") << again.init_path;
	EXPECT_TRUE(has(again, "tintloop_set_fit 1")) << "the fit kept";
	EXPECT_TRUE(has(again, "tint_set_slide_time 20000")) << "the slide time kept";
	EXPECT_TRUE(has(again, "tint_set_shuffle 1")) << "shuffle kept";
	EXPECT_EQ(again.err.find("settings"), std::string::npos) << again.err;

	// a start with a path replaces the paths and keeps the options it does not name
	fake_result other = start("other.lbm");
	EXPECT_EQ(other.init_path, "other.lbm");
	EXPECT_TRUE(has(other, "tintloop_set_fit 1"));
	fake_result after = start("");
	EXPECT_EQ(after.init_path.substr(after.init_path.size() - 10), "/other.lbm") << after.init_path;

	// one that names an option keeps the paths
	fake_result fit = start("--fit integer");
	EXPECT_EQ(fit.init_path.substr(fit.init_path.size() - 10), "/other.lbm") << fit.init_path;
	EXPECT_TRUE(has(fit, "tintloop_set_fit 3"));
}

// A settings folder that holds up every write (a pipe nobody reads in place of the
// file): the start's settings wait on the settings' thread while the frames go on, and
// the end waits for them a few seconds only.
TEST_F(HostSettings, a_write_held_up_holds_neither_the_frames_nor_the_end)
{
	fake_script s;
	s.cmdline = "--fit fill pics.lbm";
	s.settings_held = true;
	s.frame_msec = {10};
	s.actions = {fake_action{100, FAKE_POST, true, WM_CLOSE}};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited) << "held up for good";
	EXPECT_EQ(r.exit_code, 0) << r.err;
	EXPECT_GE(fake_filter(r.log, {"tintloop_draw"}).size(), 100u);
}

TEST_F(HostSettings, none_kept_is_as_before_and_a_failed_start_keeps_nothing)
{
	fake_result r = start("");
	EXPECT_EQ(r.init_path, "foo.lbm");
	EXPECT_EQ(r.exit_code, 0);
	fake_result demo = start("", false);
	EXPECT_EQ(demo.init_path, "(null)") << "the built-in demo";

	fake_script s; // a path with nothing to show: nothing kept
	s.cmdline = "gone.lbm";
	s.nothing_at = "gone.lbm";
	s.init_results = {-2};
	s.actions = {close_at_first_frame()};
	fake_result failed = fake_run_host(s);
	EXPECT_NE(failed.exit_code, 0);
	EXPECT_EQ(start("").init_path, "foo.lbm");
}

TEST_F(HostSettings, a_damaged_file_is_one_line_and_the_start_goes_on_as_named)
{
	dir.mkdir("tintwall");
	dir.write("tintwall/settings.txt", "fit=fill\npath\n");
	fake_result r = start("");
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(r.init_path, "foo.lbm");
	EXPECT_FALSE(has(r, "tintloop_set_fit 1"));
	EXPECT_NE(r.err.find("the settings in " + folder + "/settings.txt are damaged (line 2 is no name=value)"),
		std::string::npos)
		<< r.err;
}

} // namespace

// The Linux port's start with the session: the XDG autostart entry written, read and
// removed in a configuration folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "autostart.h"
#include "capture.h"
#include "msglog.h"

namespace {

// A file that can't be opened gives an empty string, so a missing entry shows up as failed text
// searches in the caller.
std::string read_all(const std::string &path)
{
	std::ifstream in(path);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// Each test gets a new fixture and so its own `dir`; the variable must point there before the
// first autostart call, or the user's real entry would be touched.
class Autostart : public testing::Test {
protected:
	void SetUp() override
	{
		setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
		log_mirror(0);
		log_reset();
	}
	void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
	std::string entry() const { return dir.file("autostart/tintwall.desktop"); }
	tint_test::temp_dir dir;
};

TEST_F(Autostart, on_writes_the_entry_with_the_program_alone_and_off_removes_it)
{
	EXPECT_EQ(autostart_state(), AUTOSTART_OFF);
	EXPECT_EQ(autostart_off(), 0) << "off when it is off is no failure";
	ASSERT_EQ(autostart_on(), 0);
	EXPECT_EQ(autostart_state(), AUTOSTART_ON);
	char exe[4096];
	// readlink writes no terminating null, so the path is valid only together with its length `n`.
	ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
	ASSERT_GT(n, 0);
	std::string text = read_all(entry());
	EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos) << text;
	EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
	// The newlines on both sides pin the whole line: the quoted path with no argument after it.
	EXPECT_NE(text.find("\nExec=\"" + std::string(exe, (size_t)n) + "\"\n"), std::string::npos) << text;
	ASSERT_EQ(autostart_off(), 0);
	EXPECT_EQ(access(entry().c_str(), F_OK), -1);
	EXPECT_EQ(autostart_state(), AUTOSTART_OFF);
	// Covers the whole round trip, including the early off that had nothing to remove.
	EXPECT_EQ(log_problem_count(), 0);
}

// Switched off in the desktop's own settings: not on, and on switches it on again.
TEST_F(Autostart, an_entry_switched_off_by_the_desktop_reads_as_such_until_on)
{
	for (const char *off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
		dir.mkdir("autostart");
		dir.write("autostart/tintwall.desktop", std::string("[Desktop Entry]\nType=Application\nExec=tintwall\n") + off + "\n");
		EXPECT_EQ(autostart_state(), AUTOSTART_DISABLED) << off;
		ASSERT_EQ(autostart_on(), 0);
		EXPECT_EQ(autostart_state(), AUTOSTART_ON) << off;
		ASSERT_EQ(autostart_off(), 0);
		// Takes away the emptied folder, so the second pass makes it anew.
		rmdir(dir.file("autostart").c_str());
	}
}

TEST_F(Autostart, a_file_where_the_folder_goes_is_one_problem_line)
{
	// A plain file under the folder's name blocks the entry's path even for root, which a
	// permission change would not.
	dir.write("autostart", "not a folder");
	EXPECT_EQ(autostart_on(), -1);
	EXPECT_EQ(log_problem_count(), 1);
	char first[log_line_max + 1];
	log_problem_first(first, sizeof first);
	// rfind from position 0 matches only at the start, leaving the rest of the line free.
	EXPECT_EQ(std::string(first).rfind("failed to change the start with the session: " + entry(), 0), 0u) << first;
}

} // namespace

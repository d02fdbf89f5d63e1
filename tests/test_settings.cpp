// The user's settings file: its text both ways, damaged texts refused whole, and the
// file read and written whole in a folder of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "capture.h"
#include "fakesettings.h"
#include "msglog.h"
#include "settings.h"

namespace {

struct free_deleter {
	void operator()(void *p) const { free(p); }
};

std::vector<std::string> paths_of(const tint_options &o)
{
	return std::vector<std::string>(o.paths, o.paths + o.path_count);
}

// The options a command line names, as a start would read them.
tint_options parse(std::vector<std::string> args, std::vector<char *> &argv)
{
	static std::vector<std::vector<std::string>> keep; // the strings outlive the call
	keep.push_back(std::move(args));
	argv.clear();
	for (auto &a : keep.back()) {
		argv.push_back(&a[0]);
	}
	tint_options o;
	char err[256];
	EXPECT_EQ(tint_parse_options((int)argv.size(), argv.data(), &o, err, sizeof err), 0) << err;
	return o;
}

// Everything a settings file keeps is read back as it was written.
TEST(SettingsText, round_trip_of_what_a_start_named)
{
	const std::vector<std::string> cases[] = {
		{},
		{"--fit", "fill"},
		{"--slide", "30", "--shuffle", "D:\\My Pics\\", "C:\\a \"b\".lbm"},
		{"--no-shuffle", "--no-span", "--filter", "sharp"},
		{"--span", "--max-fps", "12", "--renderer", "cpu", "--fit", "integer"},
		{"/home/u/p=q.lbm", "/srv/#not a comment", " lead and trail ", "--", "-dash"},
		{"--", "--fit"},
	};
	for (const auto &c : cases) {
		std::vector<char *> argv;
		tint_options named = parse(c, argv);
		std::unique_ptr<char, free_deleter> text(settings_text(&named));
		ASSERT_TRUE(text);
		tint_options back;
		char **block = nullptr;
		char err[256] = "";
		ASSERT_EQ(settings_read(text.get(), strlen(text.get()), &back, &block, err, sizeof err), 0)
			<< err << "\n" << text.get();
		std::unique_ptr<char *[], free_deleter> own(block);
		SCOPED_TRACE(text.get());
		EXPECT_EQ(back.given, named.given & ~GIVEN_AUTOSTART);
		EXPECT_EQ(paths_of(back), paths_of(named));
		EXPECT_EQ(block != nullptr, named.path_count > 0);
		EXPECT_EQ(back.slide_sec, named.slide_sec);
		EXPECT_EQ(back.shuffle, named.shuffle);
		EXPECT_EQ(back.fit, named.fit);
		EXPECT_EQ(back.filter, named.filter);
		EXPECT_EQ(back.span, named.span);
		EXPECT_EQ(back.max_fps, named.max_fps);
		EXPECT_EQ(back.renderer, named.renderer);
		EXPECT_EQ(back.action, OPT_RUN);
	}
}

// What a user may have written by hand is read; anything else is the defaults.
TEST(SettingsText, reads_what_it_can_and_refuses_the_rest_whole)
{
	const struct {
		const char *name;
		std::string text;
		int ok;
		int given; // when ok
		int fit;
	} cases[] = {
		{"empty", "", 1, 0, FIT_FULL},
		{"comments_and_blank_lines", "# x\n\n  \n# fit=fill\n", -1, 0, FIT_FULL}, // "  " is no name=value
		{"only_comments", "# x\n\n# fit=fill\n", 1, 0, FIT_FULL},
		{"crlf_lines", "fit=fill\r\npath=C:\\x\r\n", 1, GIVEN_FIT | GIVEN_PATH, FIT_CROP},
		{"no_last_break", "fit=stretch", 1, GIVEN_FIT, FIT_STRETCH},
		{"later_line_wins", "fit=fill\nfit=integer\n", 1, GIVEN_FIT, FIT_INTEGER},
		{"unknown_name", "fit=fill\ncolour=red\n", -1, 0, FIT_FULL},
		{"bad_value", "fit=round\n", -1, 0, FIT_FULL},
		{"slide_zero", "slide=0\n", -1, 0, FIT_FULL},
		{"shuffle_yes", "shuffle=yes\n", -1, 0, FIT_FULL},
		{"no_equals", "fit fill\n", -1, 0, FIT_FULL},
		{"empty_path", "path=\n", -1, 0, FIT_FULL},
		{"a_command", "next=on\n", -1, 0, FIT_FULL},
		{"option_smuggled_in_value", "fit=fill --quit\n", -1, 0, FIT_FULL},
		{"nul_byte", std::string("fit=fill\n\0path=x\n", 17), -1, 0, FIT_FULL},
		{"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), -1, 0, FIT_FULL},
		{"long_value", "fit=" + std::string(5000, 'f') + "\n", -1, 0, FIT_FULL},
	};
	for (const auto &c : cases) {
		tint_options o;
		char **block = nullptr;
		char err[256] = "";
		int rc = settings_read(c.text.data(), c.text.size(), &o, &block, err, sizeof err);
		std::unique_ptr<char *[], free_deleter> own(block);
		EXPECT_EQ(rc, c.ok > 0 ? 0 : -1) << c.name;
		if (rc == 0) {
			EXPECT_EQ(o.given, c.given) << c.name;
		} else {
			EXPECT_NE(err[0], 0) << c.name << ": a refusal says why";
			EXPECT_EQ(strchr(err, '\n'), nullptr) << c.name << ": in one line";
			EXPECT_EQ(o.given, 0) << c.name;
			EXPECT_EQ(block, nullptr) << c.name;
			EXPECT_EQ(o.path_count, 0) << c.name;
		}
		EXPECT_EQ(o.fit, c.fit) << c.name;
	}
}

// The file in a folder of the test's own, as the program reads and writes it.
class SettingsFile : public testing::Test {
protected:
	void SetUp() override
	{
		folder = dir.file("config/tintwall"); // made by the first save
		fake_settings_folder = folder.c_str();
		log_mirror(0);
		log_reset();
	}
	void TearDown() override
	{
		fake_settings_folder = nullptr;
		chmod(folder.c_str(), 0700);
		log_reset();
	}
	std::string file() const { return folder + "/settings.txt"; }
	// settings_load's answer, the options and their paths.
	int load(tint_options *o, std::vector<std::string> *paths = nullptr)
	{
		char **block = nullptr;
		int rc = settings_load(o, &block);
		if (paths) {
			*paths = paths_of(*o);
		}
		free(block);
		return rc;
	}
	tint_test::temp_dir dir;
	std::string folder;
};

TEST_F(SettingsFile, none_is_the_defaults_without_a_word)
{
	tint_options o;
	EXPECT_EQ(load(&o), 0);
	EXPECT_EQ(o.given, 0);
	EXPECT_STREQ(o.path, "foo.lbm");
	EXPECT_EQ(log_problem_count(), 0);
}

TEST_F(SettingsFile, saved_is_read_back_and_a_new_save_replaces_it_whole)
{
	std::vector<char *> argv;
	tint_options first = parse({"--fit", "fill", "--slide", "60", "/p/one", "/p/two"}, argv);
	ASSERT_EQ(settings_save(&first), 0);
	tint_options o;
	std::vector<std::string> paths;
	ASSERT_EQ(load(&o, &paths), 1);
	EXPECT_EQ(o.fit, FIT_CROP);
	EXPECT_EQ(o.slide_sec, 60);
	EXPECT_EQ(paths, (std::vector<std::string>{"/p/one", "/p/two"}));

	tint_options second = parse({"--shuffle", "/q"}, argv);
	ASSERT_EQ(settings_save(&second), 0);
	ASSERT_EQ(load(&o, &paths), 1);
	EXPECT_EQ(o.given, GIVEN_SHUFFLE | GIVEN_PATH) << "the fit and slide time of the first are gone";
	EXPECT_EQ(paths, (std::vector<std::string>{"/q"}));
	EXPECT_EQ(log_problem_count(), 0);
	// nothing but the file is left in its folder
	int entries = 0;
	if (DIR *d = opendir(folder.c_str())) {
		while (dirent *e = readdir(d)) {
			entries += e->d_name[0] != '.';
		}
		closedir(d);
	}
	EXPECT_EQ(entries, 1) << "no temporary file left beside the settings";
}

// A file that is no settings, however it is so: the defaults and one problem line.
TEST_F(SettingsFile, damaged_empty_huge_or_unreadable_gives_the_defaults_and_one_line)
{
	const struct {
		const char *name;
		std::string bytes;
		int rc;
		const char *says;
	} cases[] = {
		{"damaged", "fit=fill\n\xff\xfe garbage\n", -1, "are damaged"},
		{"empty", "", 1, nullptr},
		{"huge", std::string(settings_max + 1, '#'), -1, "longer than a settings file is"},
		{"a_folder_in_its_place", "", -1, "cannot be read"},
	};
	dir.mkdir("config");
	dir.mkdir("config/tintwall");
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		if (strcmp(c.name, "a_folder_in_its_place") == 0) {
			dir.mkdir("config/tintwall/settings.txt");
		} else {
			dir.write("config/tintwall/settings.txt", c.bytes);
		}
		log_reset();
		tint_options o;
		EXPECT_EQ(load(&o), c.rc);
		EXPECT_EQ(o.given, 0);
		EXPECT_EQ(o.fit, FIT_FULL);
		EXPECT_EQ(log_problem_count(), c.says ? 1 : 0);
		if (c.says) {
			char first[log_line_max + 1];
			log_problem_first(first, sizeof first);
			EXPECT_NE(strstr(first, c.says), nullptr) << first;
			EXPECT_NE(strstr(first, file().c_str()), nullptr) << first << ": names the file";
		}
		rmdir(file().c_str());
		unlink(file().c_str());
	}
	if (geteuid() != 0) { // root reads it all the same
		dir.write("config/tintwall/settings.txt", "fit=fill\n");
		chmod(file().c_str(), 0);
		log_reset();
		tint_options o;
		EXPECT_EQ(load(&o), -1);
		EXPECT_EQ(o.fit, FIT_FULL);
		EXPECT_EQ(log_problem_count(), 1);
	}
}

// Written by the settings' own thread: a write held up (here its temporary file is a
// pipe that nobody reads yet) holds up no caller, and is done once it can be.
TEST_F(SettingsFile, a_write_held_up_holds_no_caller)
{
	std::vector<char *> argv;
	tint_options first = parse({"--fit", "fill"}, argv);
	ASSERT_EQ(settings_save(&first), 0); // the folder made
	std::string tmp = folder + "/settings.txt." + std::to_string((long)getpid()) + ".tmp";
	ASSERT_EQ(mkfifo(tmp.c_str(), 0600), 0);
	tint_options held = parse({"--fit", "stretch"}, argv);
	auto call = std::async(std::launch::async, [&] { settings_save_later(&held); });
	bool returned = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
	EXPECT_TRUE(returned) << "the caller waited for the write";
	EXPECT_EQ(settings_save_wait(0), 0) << "written though its file could not be opened";
	// the reader comes: the text goes through the pipe, and the write ends
	std::string piped;
	int fd = open(tmp.c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	char buf[256];
	for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) piped.append(buf, (size_t)n);
	close(fd);
	call.wait();
	EXPECT_EQ(settings_save_wait(20000), 1);
	EXPECT_NE(piped.find("\nfit=stretch\n"), std::string::npos) << piped;
	EXPECT_EQ(log_problem_count(), 0);
}

// Of the texts given while one is written, the file ends with the last.
TEST_F(SettingsFile, written_later_the_file_ends_with_the_last_given)
{
	std::vector<char *> argv;
	std::vector<tint_options> given;
	for (int i = 0; i < 50; i++) {
		given.push_back(parse({"--slide", std::to_string(i + 1), "/p"}, argv));
	}
	for (const tint_options &o : given) {
		settings_save_later(&o);
	}
	ASSERT_EQ(settings_save_wait(20000), 1);
	tint_options o;
	ASSERT_EQ(load(&o), 1);
	EXPECT_EQ(o.slide_sec, 50);
	EXPECT_EQ(log_problem_count(), 0);
}

TEST_F(SettingsFile, a_folder_it_cannot_write_in_is_one_line_and_keeps_the_old_file)
{
	if (geteuid() == 0) {
		GTEST_SKIP() << "root writes anywhere";
	}
	std::vector<char *> argv;
	tint_options first = parse({"--fit", "fill"}, argv);
	ASSERT_EQ(settings_save(&first), 0);
	chmod(folder.c_str(), 0500);
	tint_options second = parse({"--fit", "integer"}, argv);
	EXPECT_EQ(settings_save(&second), -1);
	EXPECT_EQ(log_problem_count(), 1);
	chmod(folder.c_str(), 0700);
	tint_options o;
	ASSERT_EQ(load(&o), 1);
	EXPECT_EQ(o.fit, FIT_CROP);
}

// Two starts writing at once: the file is always the one or the other, whole.
TEST_F(SettingsFile, two_writers_at_once_leave_one_whole_file)
{
	std::vector<char *> argv;
	tint_options before = parse({"--fit", "fill"}, argv);
	ASSERT_EQ(settings_save(&before), 0);
	std::string many_a, many_b;
	for (int i = 0; i < 300; i++) {
		many_a += " /a/" + std::to_string(i);
		many_b += " /b/" + std::to_string(i);
	}
	pid_t kids[2];
	for (int k = 0; k < 2; k++) {
		kids[k] = fork();
		ASSERT_GE(kids[k], 0);
		if (kids[k] == 0) {
			int argc = 0;
			char **args = tint_split_args((k ? many_b : many_a).c_str(), &argc);
			tint_options o;
			char err[64];
			tint_parse_options(argc, args, &o, err, sizeof err);
			int bad = 0;
			for (int i = 0; i < 200; i++) {
				bad |= settings_save(&o) != 0;
			}
			_exit(bad);
		}
	}
	int reads = 0;
	// the writers are given 60 s, then stopped: a hung one fails the test, not the run
	const time_t deadline = time(nullptr) + 60;
	auto stop_writers = [&kids]() {
		for (pid_t &k : kids) {
			if (k > 0) {
				kill(k, SIGKILL);
				waitpid(k, nullptr, 0);
				k = -1;
			}
		}
	};
	for (int done = 0; done < 2;) {
		if (time(nullptr) > deadline) {
			stop_writers();
			FAIL() << "the writers did not end";
		}
		tint_options o;
		std::vector<std::string> paths;
		int rc = load(&o, &paths);
		bool whole = paths.empty() || (paths.size() == 300 && (paths[0] == "/a/0" || paths[0] == "/b/0") &&
			paths[299] == (paths[0][1] == 'a' ? "/a/299" : "/b/299"));
		if (rc != 1 || !whole) {
			stop_writers();
			FAIL() << "read " << reads << ": " << rc << ", " << paths.size() << " paths";
		}
		reads++;
		for (int k = 0; k < 2; k++) {
			int st = 0;
			if (kids[k] > 0 && waitpid(kids[k], &st, WNOHANG) == kids[k]) {
				EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "writer " << k;
				kids[k] = -1;
				done++;
			}
		}
	}
	EXPECT_EQ(log_problem_count(), 0);
}

} // namespace

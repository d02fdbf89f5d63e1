// The desktop host against the scripted platform: window and class parameters, the
// start-up order, frame pacing, message handling, the ways the loop ends and every
// start-up failure with its message and exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakeplatform.h"
#include "handover.h"
#include "options.h"

namespace {

using lines = std::vector<std::string>;

// The window a start without a desktop gets: 400x300 at the origin with no parent. Its style
// 0x90000000 is WS_POPUP with WS_VISIBLE.
const std::string popup_create =
	"CreateWindowExA ex=0x0 class=fenwix_test title=fenwix_test "
	"style=0x90000000 x=0 y=0 w=400 h=300 parent=null menu=null inst=inst param=null";
// The start of a log line for one turn of the message loop. The null window and the zero range
// take in messages of any kind for the thread, and the final 1 is PM_REMOVE. What follows the
// arrow is "none", or the target ("win", or "null" for a message to the thread) and the message
// number.
const std::string peek = "PeekMessageA null 0 0 1 -> ";
std::string choose_line()
{
	// Flags 0x25 are PFD_DRAW_TO_WINDOW, PFD_SUPPORT_OPENGL and PFD_DOUBLEBUFFER together, and
	// type 0 is PFD_TYPE_RGBA. The last word checks that the fields not listed were left zero.
	return "ChoosePixelFormat dc size=40 version=1 flags=0x25 type=0 color=24 depth=32 nonzero-rest=0";
}

// The start's line with the fake's graphics card, first of what a started host writes.
const std::string gl_line = "renderer: gl (GL_RENDERER is fake GPU)\n";

fake_action close_after(int frame)
{
	// The message is posted once that many frames have been drawn, so close_after(2) lets two
	// frames be drawn and no third. With 0 in place of the frame, as other actions use it, a
	// message waits before the first frame.
	return {frame, FAKE_POST, true, WM_CLOSE};
}

// The log from just after the GL display started up.
lines after_init(const lines &log)
{
	// rfind with position 0 tests whether the line starts with the prefix. The init line itself is
	// left out, and a run in which the display never started gives an empty list.
	auto it =
		std::find_if(log.begin(), log.end(), [](const std::string &l) { return l.rfind("tintloop_init", 0) == 0; });
	return it == log.end() ? lines() : lines(it + 1, log.end());
}

// The log from just after the last frame.
lines after_last_frame(const lines &log)
{
	// Searching from the back finds the last frame. The base() of a reverse iterator points one
	// past the element found, so the result starts with the line after the draw.
	auto it =
		std::find_if(log.rbegin(), log.rend(), [](const std::string &l) { return l.rfind("tintloop_draw", 0) == 0; });
	return it == log.rend() ? lines() : lines(it.base(), log.end());
}

// Gives the place of the first line that starts with prefix, or -1 when there is none. The -1 is
// smaller than any real place, so a caller that checks an order has to check for it first.
int index_of(const lines &log, const std::string &prefix)
{
	for (size_t i = 0; i < log.size(); i++) {
		if (log[i].rfind(prefix, 0) == 0) return (int)i;
	}
	return -1;
}

// ---- window and class ----

struct window_case {
	const char *name;
	// Each place is a kind, a window style, an extended style and a rectangle with its right and
	// bottom edges, not a width and height.
	std::vector<fake_place> places; // what the desktop offers; none: no desktop
	std::string create;             // the CreateWindowExA line
	std::string init;               // the tintloop_init line, which shows scr_width x scr_height
};

class HostWindow : public testing::TestWithParam<window_case> {};

TEST_P(HostWindow, creates_the_window_of_the_desktop_it_finds)
{
	const window_case &c = GetParam();
	fake_script s;
	s.places = c.places;
	s.actions = {close_after(1)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(r.err, gl_line);
	int kind = c.places.empty() ? DESKTOP_NONE : c.places[0].kind;
	std::string parent = kind == DESKTOP_NONE ? "null" : "progman";
	lines want = {"desktop_look 400 300 -> " + parent + " kind=" + std::to_string(kind), c.create,
		"desktop_attach win kind=" + std::to_string(kind), "GetDC win", c.init, "desktop_release"};
	EXPECT_EQ(fake_filter(r.log,
				  {"desktop_look", "CreateWindowExA", "desktop_attach", "GetDC", "tintloop_init", "desktop_release"}),
		want);
}

// Width and height come from the edges: 100 to 1380 and 50 to 1074 give 1280x1024, and -1920 to 0
// and -120 to 960 give 1920x1080. The display gets the size alone, so a window left of and above
// the origin still starts with a positive size. The extended style 0x80000 is WS_EX_LAYERED.
const window_case window_cases[] = {
	{"no_desktop_popup", {}, popup_create, "tintloop_init current=ctx scr=400x300"},
	{"progman_full_hd", {{DESKTOP_BASIC, 0x50000000, 0, {0, 0, 1920, 1080}}},
		"CreateWindowExA ex=0x0 class=fenwix_test title=fenwix_test style=0x50000000 x=0 y=0 "
		"w=1920 h=1080 parent=progman menu=null inst=inst param=null",
		"tintloop_init current=ctx scr=1920x1080"},
	{"worker_offset_rect", {{DESKTOP_CLASSIC, 0x54000000, 0, {100, 50, 1380, 1074}}},
		"CreateWindowExA ex=0x0 class=fenwix_test title=fenwix_test style=0x54000000 x=100 y=50 "
		"w=1280 h=1024 parent=progman menu=null inst=inst param=null",
		"tintloop_init current=ctx scr=1280x1024"},
	{"raised_layered_left_of_origin", {{DESKTOP_RAISED, 0x54000000, 0x80000, {-1920, -120, 0, 960}}},
		"CreateWindowExA ex=0x80000 class=fenwix_test title=fenwix_test style=0x54000000 x=-1920 y=-120 "
		"w=1920 h=1080 parent=progman menu=null inst=inst param=null",
		"tintloop_init current=ctx scr=1920x1080"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostWindow, testing::ValuesIn(window_cases),
	[](const testing::TestParamInfo<window_case> &i) { return std::string(i.param.name); });

TEST(HostStart, registers_class_sets_pixel_format_and_starts_display_in_order)
{
	fake_script s;
	s.init_msec = 500; // a slow picture load must not count as frame time
	s.actions = {close_after(1)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	lines want = {
		"syslib_limit_search",
		"FindWindowA fenwix_test fenwix_test",
		"FindWindowExA null null null null",
		"FindWindowExA top null fenwix_test fenwix_test",
		"FindWindowExA null top null null",
		"RegisterClassExA size=" + std::to_string(sizeof(WNDCLASSEXA)) +
			" style=0x23 proc=set "
			"clsextra=0 wndextra=0 inst=inst icon=icon cursor=cursor brush=black-brush menu=null "
			"class=fenwix_test iconsm=icon",
		"desktop_look 400 300 -> null kind=0",
		popup_create,
		"desktop_attach win kind=0",
		"GetDC win",
		"syslib_load_gl -> 0",
		"ChoosePixelFormat dc size=40 version=1 flags=0x25 type=0 color=24 depth=32 nonzero-rest=0",
		"SetPixelFormat dc 7 same-record",
		"wglCreateContext dc",
		"wglMakeCurrent dc ctx",
		"tintloop_init current=ctx scr=400x300",
		peek + "none",
		"tintloop_draw 0 current=ctx",
	};
	lines got = fake_filter(r.log,
		{"syslib_limit_search", "FindWindowA", "FindWindowExA", "RegisterClassExA", "desktop_look", "desktop_attach",
			"CreateWindowExA", "GetDC", "syslib_load_gl", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
			"wglMakeCurrent", "tintloop_init", "PeekMessageA", "tintloop_draw"});
	got.resize(std::min(got.size(), want.size()));
	EXPECT_EQ(got, want);
	EXPECT_EQ(r.log.front(), "syslib_limit_search"); // before anything that could load a DLL

	// what the class record is built from comes before the registration
	int reg = index_of(r.log, "RegisterClassExA");
	for (const char *p :
		{"GetModuleHandleA null", "LoadIconA inst 1", "LoadCursorA null 32512", "GetStockObject 4"}) {
		int at = index_of(r.log, p);
		EXPECT_GE(at, 0) << p;
		EXPECT_LT(at, reg) << p;
	}
	EXPECT_EQ(r.log.back(), "UnregisterClassA fenwix_test inst");
	EXPECT_EQ(r.log[r.log.size() - 2], "desktop_release");
}

TEST(HostStart, messages_during_creation_reach_the_default_procedure_for_the_new_window)
{
	fake_script s;
	s.actions = {close_after(1)};
	fake_result r = fake_run_host(s);

	// CreateWindowExA sends WM_CREATE (0x1) from inside the call, before the host has been given
	// the window's handle. The procedure therefore has to use the handle it is passed, not one the
	// host has stored.
	int create = index_of(r.log, "CreateWindowExA");
	ASSERT_GE(create, 0);
	// The three lines after the creation are read by index below, so the log has to be long
	// enough.
	ASSERT_LT((size_t)create + 3, r.log.size());
	EXPECT_EQ(r.log[create + 1], "SendMessage win 0x1");
	EXPECT_EQ(r.log[create + 2], "DefWindowProcA win 0x1 0x0 0x0");
	// The fake's default procedure answers 0x7000 plus the message number: 28673 is 0x7001. Seeing
	// it here shows that the window procedure returned the default's answer unchanged.
	EXPECT_EQ(r.log[create + 3], "sent -> 28673");
}

// ---- frame pacing ----

const std::string wait_call = "MsgWaitForMultipleObjects 0 null 0 ";

std::string wait_line(int msec)
{
	// A negative time stands for INFINITE. The mask 0x4ff is QS_ALLINPUT, so input, posted and
	// sent messages can all end the wait, not just the time running out. No handles are waited
	// for.
	return wait_call + (msec < 0 ? std::string("INFINITE") : std::to_string(msec)) + " 0x4ff";
}

// One frame of the expected run. The times count from the first frame, which is at 0 whatever the
// clock showed then.
struct frame_expect {
	int time_msec; // handed to tintloop_draw
	int wait_msec; // the wait after it; 0: none (the last frame's is never reached)
};

// A list with one entry serves every frame of the run, so {163} means the core asks for the next
// frame after 163 ms each time.
struct pacing_case {
	const char *name;
	std::vector<int> next_frame; // the core's answers, in ms
	uint32_t clock_start;
	std::vector<uint32_t> frame_msec;
	std::vector<frame_expect> frames;
};

class HostPacing : public testing::TestWithParam<pacing_case> {};

// The wait is the core's answer less what the frame took, and nothing when that is zero or below.
// In "irregular_frames" the period is 20: a frame of 5 ms leaves 15, the next at 20 takes 25 ms
// and is late, so the third follows at once at 45. The fourth is due at 65, 20 ms after the third
// began, not at 60: lost time is not caught up.
TEST_P(HostPacing, shows_each_frame_then_waits_for_what_drawing_left_until_the_next)
{
	const pacing_case &c = GetParam();
	fake_script s;
	s.next_frame = c.next_frame;
	s.clock_start = c.clock_start;
	s.frame_msec = c.frame_msec;
	// The close is posted with the last expected frame, which is why that frame's wait never
	// shows.
	s.actions = {close_after((int)c.frames.size())};
	s.cmdline = "--trace";
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	lines want;
	std::string err;
	for (size_t i = 0; i < c.frames.size(); i++) {
		const frame_expect &f = c.frames[i];
		want.push_back("tintloop_draw " + std::to_string(f.time_msec) + " current=ctx");
		want.push_back("SwapBuffers dc");
		// A wait of 0 makes no call at all, so such a frame adds neither a wait to the log nor a
		// line to the trace.
		if (f.wait_msec > 0 && i + 1 < c.frames.size()) {
			want.push_back(wait_line(f.wait_msec));
			err += "wait_msec: " + std::to_string(f.wait_msec) + "\n";
		}
	}
	EXPECT_EQ(fake_filter(r.log, {"tintloop_draw", "MsgWaitForMultipleObjects", "SwapBuffers"}), want);
	EXPECT_EQ(r.err, gl_line + err);
}

// Two cases guard the 32-bit clock. Starting at 0xfffffffe, a frame of 3 ms ends at 1, and only an
// unsigned difference still gives 3 and so a wait of 160. A frame of 2^31 ms makes the show's time
// negative as an int; that value must reach the display as it is and must not upset the next wait.
// The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
const pacing_case pacing_cases[] = {
	{"period_163_frame_3ms", {163}, 1000, {3}, {{0, 160}, {163, 160}, {326, 160}}},
	{"period_1_ms", {1}, 1000, {0}, {{0, 1}, {1, 1}, {2, 1}}},
	{"period_0_back_to_back", {0}, 1000, {2}, {{0, 0}, {2, 0}, {4, 0}}},
	{"frame_slower_than_period", {100}, 1000, {150}, {{0, 0}, {150, 0}, {300, 0}}},
	{"frame_exactly_the_period", {100}, 1000, {100}, {{0, 0}, {100, 0}, {200, 0}}},
	{"frame_one_ms_short", {100}, 1000, {99}, {{0, 1}, {100, 1}, {200, 1}}},
	{"irregular_frames", {20}, 1000, {5, 25, 0}, {{0, 15}, {20, 0}, {45, 20}, {65, 20}}},
	{"the_core_asks_differently_each_frame", {34, 15001, 34}, 1000, {1},
		{{0, 33}, {34, 15000}, {15035, 33}, {15069, 33}}},
	{"timer_wraps_during_frame", {163}, 0xfffffffe, {3}, {{0, 160}, {163, 160}, {326, 160}}},
	{"time_past_2_pow_31_is_negative", {163}, 5, {0x80000000u, 0},
		{{0, 0}, {-2147483647 - 1, 163}, {-2147483647 - 1 + 163, 163}}},
};

TEST(HostPacing, waits_the_same_without_trace_and_says_nothing_of_them)
{
	for (const char *cmdline : {"", "--trace"}) {
		fake_script s;
		s.next_frame = {163};
		s.frame_msec = {3};
		s.actions = {close_after(3)};
		s.cmdline = cmdline;
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited);
		EXPECT_EQ(r.exit_code, 0);
		// Three frames have two waits between them, each 163 less 3 ms. The calls must be the same
		// with and without --trace, which may change only what is written to standard error.
		EXPECT_EQ(fake_filter(r.log, {"MsgWaitForMultipleObjects"}), lines(2, wait_line(160))) << cmdline;
		EXPECT_EQ(r.err, gl_line + (*cmdline ? "wait_msec: 160\nwait_msec: 160\n" : "")) << cmdline;
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, HostPacing, testing::ValuesIn(pacing_cases),
	[](const testing::TestParamInfo<pacing_case> &i) { return std::string(i.param.name); });

// ---- idle: no frame due ----

fake_action in_wait(int wait, UINT message, bool to_window = true)
{
	// The frame number stays 0 because the message is tied to a wait instead: it arrives during
	// the given one, counted from 1. With to_window false it goes to the thread and is logged with
	// a null window.
	fake_action a = {0, FAKE_POST, to_window, message};
	a.in_wait = wait;
	return a;
}

// The host draws when a frame is due or a repaint was asked for, and otherwise sleeps in one wait.
// These cases check that sleep and what ends it.
struct idle_case {
	const char *name;
	std::vector<int> next_frame;
	std::vector<fake_action> actions;
	lines want; // frames, waits and the messages taken, after the GL display started
	std::string err;
};

class HostIdle : public testing::TestWithParam<idle_case> {};

TEST_P(HostIdle, blocks_until_a_message_and_draws_only_what_is_due)
{
	const idle_case &c = GetParam();
	fake_script s;
	s.next_frame = c.next_frame;
	// Each frame takes 2 ms of the clock, so a period of 100 leaves a wait of 98 and one of 15000
	// leaves 14998.
	s.frame_msec = {2};
	s.actions = c.actions;
	s.cmdline = "--trace";
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	lines got;
	for (const std::string &l :
		fake_filter(after_init(r.log), {"tintloop_draw", "MsgWaitForMultipleObjects", "PeekMessageA", "fake:"})) {
		// The empty looks at the queue, one before each frame or wait, are dropped to keep the
		// expected lists short; a message that was taken stays in.
		if (l != peek + "none") got.push_back(l);
	}
	EXPECT_EQ(got, c.want);
	EXPECT_EQ(r.err, gl_line + c.err);
}

// The first case asks for no next frame, so the times 0, 2 and 4 are only the drawing itself. A
// message that is no repaint leaves the due time alone: the host waits the same 98 ms again and
// draws at 100. A repaint draws at once, at 2, and the period counts from there, to 102. When
// nothing is scripted for an endless wait, the fake notes it and lets a WM_QUIT come, so the test
// ends instead of hanging.
const idle_case idle_cases[] = {
	{"still_picture_draws_once_then_on_each_repaint", {-1},
		{in_wait(1, WM_PAINT), in_wait(2, WM_PAINT), in_wait(3, WM_CLOSE)},
		{"tintloop_draw 0 current=ctx", wait_line(-1), peek + "win 0xf", "tintloop_draw 2 current=ctx", wait_line(-1),
			peek + "win 0xf", "tintloop_draw 4 current=ctx", wait_line(-1), peek + "win 0x10", peek + "null 0x12"},
		"wait_msec: -1\nwait_msec: -1\nwait_msec: -1\n"},
	{"close_request_ends_a_long_wait_at_once", {15000}, {in_wait(1, WM_CLOSE)},
		{"tintloop_draw 0 current=ctx", wait_line(14998), peek + "win 0x10", peek + "null 0x12"}, "wait_msec: 14998\n"},
	{"close_request_ends_an_endless_wait", {-1}, {in_wait(1, WM_CLOSE)},
		{"tintloop_draw 0 current=ctx", wait_line(-1), peek + "win 0x10", peek + "null 0x12"}, "wait_msec: -1\n"},
	{"other_message_waits_again_for_the_rest", {100}, {in_wait(1, 0x0401, false), close_after(2)},
		{"tintloop_draw 0 current=ctx", wait_line(98), peek + "null 0x401", wait_line(98),
			"tintloop_draw 100 current=ctx", peek + "win 0x10", peek + "null 0x12"},
		"wait_msec: 98\nwait_msec: 98\n"},
	{"repaint_draws_at_once_and_the_period_starts_again", {100}, {in_wait(1, WM_PAINT), close_after(3)},
		{"tintloop_draw 0 current=ctx", wait_line(98), peek + "win 0xf", "tintloop_draw 2 current=ctx", wait_line(98),
			"tintloop_draw 102 current=ctx", peek + "win 0x10", peek + "null 0x12"},
		"wait_msec: 98\nwait_msec: 98\n"},
	{"nothing_ever_comes", {-1}, {},
		{"tintloop_draw 0 current=ctx", wait_line(-1), "fake: nothing will ever come", peek + "null 0x12"},
		"wait_msec: -1\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostIdle, testing::ValuesIn(idle_cases),
	[](const testing::TestParamInfo<idle_case> &i) { return std::string(i.param.name); });

// ---- paused while nobody can see it ----

struct pause_case {
	// While the window is covered the host stops drawing and looks again every 250 ms; the clock
	// of the show goes on running.
	const char *name;
	std::vector<int> covered; // what the desktop answers, in turn
	std::vector<int> next_frame;
	std::vector<fake_action> actions;
	lines want; // frames, looks and waits
};

class HostPause : public testing::TestWithParam<pause_case> {};

TEST_P(HostPause, draws_no_frames_while_covered_and_goes_on_at_the_right_time)
{
	const pause_case &c = GetParam();
	fake_script s;
	s.covered = c.covered;
	s.next_frame = c.next_frame;
	// Frames take no time here, so the looks and frames fall on round numbers.
	s.frame_msec = {0};
	s.actions = c.actions;
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(
		fake_filter(after_init(r.log), {"tintloop_draw", "desktop_covered", "MsgWaitForMultipleObjects"}), c.want);
}

const std::string look = "desktop_covered win -> ";

lines frames_every_100(int from, int to)
{
	lines l;
	for (int t = from; t <= to; t += 100) {
		l.push_back("tintloop_draw " + std::to_string(t) + " current=ctx");
		// No wait follows the last frame, so that a list can be joined to whatever comes next:
		// frames_every_100(0, 200) is three frames with two waits between them.
		if (t + 100 <= to) l.push_back(wait_line(100));
	}
	return l;
}

lines joined(std::initializer_list<lines> parts)
{
	lines all;
	for (const lines &p : parts) all.insert(all.end(), p.begin(), p.end());
	return all;
}

// In the second case there is no look at 100 or 200, since 250 ms have not passed since the first
// one, and none from 900 to 1000 after the one at 800. A repaint cuts the 250 ms short and brings
// a look at once, and as long as the answer is 1 it draws nothing. A still picture has no frame
// due, so an unrelated message causes no look, and the second answer of the last case is never
// asked for.
const pause_case pause_cases[] = {
	{"covered_from_the_start_draws_nothing", {1}, {100}, {in_wait(3, WM_CLOSE)},
		{look + "1", wait_line(250), look + "1", wait_line(250), look + "1", wait_line(250)}},
	// looks every 250 ms while frames run; covered at the look of 300, seen again at 800,
	// where the frame due at 300 is drawn with the time of 800
	{"covered_then_seen_again", {0, 1, 1, 0}, {100}, {close_after(6)},
		joined({{look + "0"}, frames_every_100(0, 200),
			{wait_line(100), look + "1", wait_line(250), look + "1", wait_line(250), look + "0",
				"tintloop_draw 800 current=ctx", wait_line(100), "tintloop_draw 900 current=ctx", wait_line(100),
				"tintloop_draw 1000 current=ctx"}})},
	{"a_repaint_while_covered_looks_at_once", {1, 1, 0}, {-1},
		{in_wait(1, WM_PAINT), in_wait(2, WM_PAINT), in_wait(3, WM_CLOSE)},
		{look + "1", wait_line(250), look + "1", wait_line(250), look + "0", "tintloop_draw 0 current=ctx",
			wait_line(-1)}},
	{"a_still_picture_is_not_looked_after", {0, 1}, {-1}, {in_wait(1, 0x0401, false), in_wait(2, WM_CLOSE)},
		{look + "0", "tintloop_draw 0 current=ctx", wait_line(-1), wait_line(-1)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostPause, testing::ValuesIn(pause_cases),
	[](const testing::TestParamInfo<pause_case> &i) { return std::string(i.param.name); });

// ---- messages ----

struct message_case {
	const char *name;
	UINT message;
	lines handling; // the lines between dispatching it and the next turn of the loop
};

class HostMessage : public testing::TestWithParam<message_case> {};

TEST_P(HostMessage, window_procedure_answers)
{
	const message_case &c = GetParam();
	fake_script s;
	// The message is in the queue before the first frame, so its handling stands directly after
	// the start of the display in the log.
	s.actions = {{0, FAKE_POST, true, c.message}, close_after(1)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	char hex[16];
	snprintf(hex, sizeof hex, "0x%x", c.message);
	// A message goes through the loop whole, from taking it to translating and dispatching it,
	// before the queue is looked at again.
	lines want = {
		peek + "win " + hex, std::string("TranslateMessage ") + hex, std::string("DispatchMessageA win ") + hex};
	want.insert(want.end(), c.handling.begin(), c.handling.end());
	want.push_back(peek + "none");
	want.push_back("desktop_covered win -> 0"); // asked before the first frame
	want.push_back("tintloop_draw 0 current=ctx");
	lines got = after_init(r.log);
	got.resize(std::min(got.size(), want.size()));
	EXPECT_EQ(got, want);
}

// The fake posts each message with its number plus 0x100 and plus 0x200 as parameters, so 0x200
// must reach the default procedure with 0x300 and 0x400, both unchanged and in order. WM_PAINT has
// to be validated: Windows keeps reporting it as long as part of the window is invalid, and a loop
// that draws only when no message waits would not get to its frames. The drawing is left to the
// loop.
const message_case message_cases[] = {
	{"paint_only_validates", WM_PAINT, {"ValidateRect win null", "returned 0"}},
	{"mouse_move_goes_to_default", 0x0200, {"DefWindowProcA win 0x200 0x300 0x400", "returned 29184"}},
	{"key_down_goes_to_default", 0x0100, {"DefWindowProcA win 0x100 0x200 0x300", "returned 28928"}},
	{"size_goes_to_default", 0x0005, {"DefWindowProcA win 0x5 0x105 0x205", "returned 28677"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostMessage, testing::ValuesIn(message_cases),
	[](const testing::TestParamInfo<message_case> &i) { return std::string(i.param.name); });

TEST(HostLoop, handles_one_message_per_turn_and_draws_only_when_none_waits)
{
	fake_script s;
	// Three messages wait before the first frame and two more come with it. The queue has to be
	// emptied before each of the two frames, and the repaints among the messages lead to one frame
	// each time, not to one per message.
	s.actions = {
		{0, FAKE_POST, true, WM_PAINT},
		{0, FAKE_POST, true, 0x0200},
		{0, FAKE_POST, true, 0x0100},
		{1, FAKE_POST, true, 0x0200},
		{1, FAKE_POST, true, WM_PAINT},
		close_after(2),
	};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	lines got = fake_filter(after_init(r.log), {"PeekMessageA", "tintloop_draw", "SwapBuffers"});
	lines want = {
		peek + "win 0xf",
		peek + "win 0x200",
		peek + "win 0x100",
		peek + "none",
		"tintloop_draw 0 current=ctx",
		"SwapBuffers dc",
		peek + "win 0x200",
		peek + "win 0xf",
		peek + "none",
		"tintloop_draw 0 current=ctx",
		"SwapBuffers dc",
		peek + "win 0x10",
		peek + "null 0x12",
	};
	EXPECT_EQ(got, want);
}

// What a frame changed is presented, and nothing when it changed nothing; the display
// hears whether the back buffer still holds the frame before, and a repaint redraws it
// all. With a present that keeps the back buffer (X11 with GLX_MESA_copy_sub_buffer)
// and with a swap (Windows).
struct present_case {
	const char *name;
	bool keeps;
	lines want;
};

class HostPresent : public testing::TestWithParam<present_case> {};

TEST_P(HostPresent, shows_what_changed_and_redraws_on_a_repaint)
{
	// The second and fifth frames change a part, the third nothing, and the first and fourth
	// everything. The repaint is posted after the third, the one that presents nothing.
	fake_script s;
	s.present_keeps = GetParam().keeps;
	s.next_frame = {10};
	s.changed = {{0, 0, 400, 300}, {10, 20, 30, 40}, {0, 0, 0, 0}, {0, 0, 400, 300}, {5, 6, 7, 8}};
	// The repaint redraws at 20, the time of the frame before it, and the next frame follows a
	// full period later, at 30.
	s.actions = {{3, FAKE_POST, true, WM_PAINT}, close_after(5)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(fake_filter(after_init(r.log), {"tintloop_draw", "desktop_present", "SwapBuffers"}), GetParam().want);
}

// Where the back buffer is kept, the display hears held=2 and may draw the changed part alone. The
// first frame and the repaint hear held=0 and have to be drawn whole. After a swap the buffer's
// contents cannot be relied on, so no frame is told that it holds anything. A frame that changed
// nothing is not presented either way, as the two draws at 20 in a row show.
const present_case present_cases[] = {
	{"in_part_where_the_back_buffer_is_kept", true,
		{"tintloop_draw 0 current=ctx held=0", "desktop_present dc 0,0 400x300 of 300 rows",
			"tintloop_draw 10 current=ctx held=2", "desktop_present dc 10,20 30x40 of 300 rows",
			"tintloop_draw 20 current=ctx held=2", "tintloop_draw 20 current=ctx held=0",
			"desktop_present dc 0,0 400x300 of 300 rows", "tintloop_draw 30 current=ctx held=2",
			"desktop_present dc 5,6 7x8 of 300 rows"}},
	{"whole_after_a_swap", false,
		{"tintloop_draw 0 current=ctx", "SwapBuffers dc", "tintloop_draw 10 current=ctx", "SwapBuffers dc",
			"tintloop_draw 20 current=ctx", "tintloop_draw 20 current=ctx", "SwapBuffers dc",
			"tintloop_draw 30 current=ctx", "SwapBuffers dc"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostPresent, testing::ValuesIn(present_cases),
	[](const testing::TestParamInfo<present_case> &i) { return std::string(i.param.name); });

// ---- the end of the loop ----

struct ending_case {
	const char *name;
	std::vector<fake_action> actions;
	int frames; // frames drawn before the end
	lines tail; // everything after the last frame
};

class HostEnding : public testing::TestWithParam<ending_case> {};

TEST_P(HostEnding, leaves_the_loop_and_unregisters)
{
	const ending_case &c = GetParam();
	fake_script s;
	s.actions = c.actions;
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(r.returned, 0);
	EXPECT_EQ(r.err, gl_line);
	EXPECT_EQ(fake_filter(r.log, {"tintloop_draw"}).size(), (size_t)c.frames);
	// The tail is compared unfiltered, so a call added anywhere in the teardown fails here and has
	// to be entered in the cases.
	EXPECT_EQ(after_last_frame(r.log), c.tail);

	// nothing reaches the GL display once it has been torn down
	int cleanup = index_of(r.log, "tintloop_cleanup");
	// Endings by WM_QUIT do not pass through the handling of WM_CLOSE and log no cleanup, so the
	// check applies only where there is one.
	if (cleanup >= 0) {
		lines rest(r.log.begin() + cleanup, r.log.end());
		EXPECT_EQ(index_of(rest, "tintloop_draw"), -1);
	}
}

// On a close the display is cleaned up while its context is still current, then the context is
// released and deleted, then the window goes. DestroyWindow sends WM_DESTROY (0x2) from inside,
// and that posts the quit. The WM_QUIT comes after what was already posted to the thread, here
// 0x401, while the repaint for the destroyed window is gone. It is still translated and dispatched
// before the loop ends. A WM_QUIT sent straight to the procedure lets the current frame be shown
// first.
const ending_case ending_cases[] = {
	{"close_request", {close_after(2)}, 2,
		{
			"SwapBuffers dc",
			peek + "win 0x10",
			"TranslateMessage 0x10",
			"DispatchMessageA win 0x10",
			"tintloop_cleanup current=ctx",
			"wglMakeCurrent null null",
			"wglDeleteContext ctx",
			"DestroyWindow win",
			"SendMessage win 0x2",
			"PostQuitMessage 0",
			"sent -> 0",
			"returned 0",
			peek + "null 0x12",
			"TranslateMessage 0x12",
			"DispatchMessageA null 0x12",
			"desktop_release",
			"UnregisterClassA fenwix_test inst",
		}},
	{"close_with_messages_behind_it", {close_after(1), {1, FAKE_POST, true, WM_PAINT}, {1, FAKE_POST, false, 0x0401}},
		1,
		{
			"SwapBuffers dc",
			peek + "win 0x10",
			"TranslateMessage 0x10",
			"DispatchMessageA win 0x10",
			"tintloop_cleanup current=ctx",
			"wglMakeCurrent null null",
			"wglDeleteContext ctx",
			"DestroyWindow win",
			"SendMessage win 0x2",
			"PostQuitMessage 0",
			"sent -> 0",
			"returned 0",
			peek + "null 0x401",
			"TranslateMessage 0x401",
			"DispatchMessageA null 0x401",
			peek + "null 0x12",
			"TranslateMessage 0x12",
			"DispatchMessageA null 0x12",
			"desktop_release",
			"UnregisterClassA fenwix_test inst",
		}},
	{"quit_message_of_the_thread", {{1, FAKE_POST, false, WM_QUIT}}, 1,
		{
			"SwapBuffers dc",
			peek + "null 0x12",
			"TranslateMessage 0x12",
			"DispatchMessageA null 0x12",
			"desktop_release",
			"UnregisterClassA fenwix_test inst",
		}},
	{"quit_message_to_the_window_procedure", {{1, FAKE_SEND, true, WM_QUIT}}, 1,
		{
			"SendMessage win 0x12",
			"sent -> 0",
			"SwapBuffers dc",
			"desktop_release",
			"UnregisterClassA fenwix_test inst",
		}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostEnding, testing::ValuesIn(ending_cases),
	[](const testing::TestParamInfo<ending_case> &i) { return std::string(i.param.name); });

// ---- staying on the desktop ----

std::string create_line(const char *style, const char *ex, const char *where, const char *parent)
{
	return std::string("CreateWindowExA ex=") + ex + " class=fenwix_test title=fenwix_test style=" + style + " " +
		where + " parent=" + parent + " menu=null inst=inst param=null";
}

// Style 0x50000000 is WS_CHILD with WS_VISIBLE, and 0x54000000 adds WS_CLIPSIBLINGS. Only the
// raised kind has a layered window. Each place differs from the others in its kind, so a move from
// one to another always needs a new window.
const fake_place basic_hd = {DESKTOP_BASIC, 0x50000000, 0, {0, 0, 1920, 1080}};
const fake_place classic_small = {DESKTOP_CLASSIC, 0x54000000, 0, {0, 0, 1280, 1024}};
const fake_place raised_hd = {DESKTOP_RAISED, 0x54000000, 0x80000, {0, 0, 1920, 1080}};
// Stands in a list of places for a single search that finds no desktop, between others that do; an
// empty list means that no search finds one.
const fake_place no_desktop = {DESKTOP_NONE, WS_POPUP | WS_VISIBLE, 0, {0, 0, 400, 300}};
const std::string create_basic = create_line("0x50000000", "0x0", "x=0 y=0 w=1920 h=1080", "progman");
const std::string create_classic = create_line("0x54000000", "0x0", "x=0 y=0 w=1280 h=1024", "progman");

struct desktop_case {
	const char *name;
	std::vector<fake_place> places;
	std::vector<fake_action> actions;
	int create_fails_from, create_fails_times;
	std::string err;
	lines calls;       // of the filter below, from the first frame on
	int look_asks = 0; // a look says "still looking" this many times before it ends
};

class HostDesktop : public testing::TestWithParam<desktop_case> {};

TEST_P(HostDesktop, follows_the_desktop_and_only_a_close_ends_it)
{
	const desktop_case &c = GetParam();
	fake_script s;
	s.places = c.places;
	s.actions = c.actions;
	s.create_fails_from = c.create_fails_from;
	s.create_fails_times = c.create_fails_times;
	s.look_asks = {c.look_asks};
	s.frame_msec = {10};
	s.cmdline = "--trace";
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(r.err, gl_line + c.err);
	lines got = fake_filter(after_init(r.log),
		{"desktop_look", "desktop_moved", "desktop_attach", "CreateWindowExA", "DestroyWindow", "wglCreateContext",
			"wglMakeCurrent", "wglDeleteContext", "tintloop_init", "tintloop_draw", "tintloop_cleanup", "SwapBuffers",
			"MsgWaitForMultipleObjects", "PostQuitMessage"});
	EXPECT_EQ(got, c.calls);
	// one context and one start of the GL display for the whole run
	EXPECT_EQ(fake_filter(r.log, {"wglCreateContext", "tintloop_init"}).size(), 2u);
}

const lines close_tail = {"tintloop_cleanup current=ctx", "wglMakeCurrent null null", "wglDeleteContext ctx",
	"DestroyWindow win", "PostQuitMessage 0"};

lines with_close(lines l)
{
	l.insert(l.end(), close_tail.begin(), close_tail.end());
	return l;
}

std::string waits_of_250(int n)
{
	std::string s;
	for (int i = 0; i < n; i++) s += "wait_msec: 250\n";
	return s;
}

// A parent that vanishes while the window is made in it: tried again every 250 ms, up
// to 20 times, then the program ends.
lines gave_up_after_tries()
{
	lines l = {"tintloop_draw 0 current=ctx", "DestroyWindow win", "wglMakeCurrent null null"};
	for (int i = 1; i <= 20; i++) {
		l.push_back("desktop_look 400 300 -> progman kind=2");
		l.push_back(create_classic);
		if (i < 20) l.push_back(wait_line(250));
	}
	lines end = {"tintloop_cleanup current=null", "wglMakeCurrent null null", "wglDeleteContext ctx"};
	l.insert(l.end(), end.begin(), end.end());
	return l;
}

const desktop_case desktop_cases[] = {
	{"taken_away_with_its_parent_moves_to_the_new_place", {basic_hd, classic_small},
		{{1, FAKE_DESTROY, true, 0}, close_after(2)}, 0, 0, "",
		with_close({
			"tintloop_draw 0 current=ctx",
			"DestroyWindow win",
			"wglMakeCurrent null null",
			"desktop_look 400 300 -> progman kind=2",
			create_classic,
			"desktop_attach win kind=2",
			"wglMakeCurrent dc ctx",
			"tintloop_draw 10 current=ctx",
			"SwapBuffers dc",
		})},
	{"desktop_rebuilt_moves_the_window", {basic_hd, raised_hd}, {{1, FAKE_DESKTOP_MOVED, true, 0}, close_after(2)}, 0,
		0, "",
		with_close({
			"tintloop_draw 0 current=ctx",
			"SwapBuffers dc",
			"desktop_moved -> 1",
			"desktop_look 400 300 -> progman kind=4",
			"wglMakeCurrent null null",
			"DestroyWindow win",
			create_line("0x54000000", "0x80000", "x=0 y=0 w=1920 h=1080", "progman"),
			"desktop_attach win kind=4",
			"wglMakeCurrent dc ctx",
			"tintloop_draw 10 current=ctx",
			"SwapBuffers dc",
		})},
	// the shell slow to answer: the old window draws on until the look ends, and no more
	// news of the desktop is asked for meanwhile
	{"desktop_rebuilt_frames_go_on_while_the_look_runs", {basic_hd, raised_hd},
		{{1, FAKE_DESKTOP_MOVED, true, 0}, close_after(4)}, 0, 0, "place found after 2 turns of the loop: kind 4\n",
		with_close({
			"tintloop_draw 0 current=ctx",
			"SwapBuffers dc",
			"desktop_moved -> 1",
			"desktop_look 400 300 -> progman kind=4",
			"tintloop_draw 10 current=ctx",
			"SwapBuffers dc",
			"tintloop_draw 20 current=ctx",
			"SwapBuffers dc",
			"wglMakeCurrent null null",
			"DestroyWindow win",
			create_line("0x54000000", "0x80000", "x=0 y=0 w=1920 h=1080", "progman"),
			"desktop_attach win kind=4",
			"wglMakeCurrent dc ctx",
			"tintloop_draw 30 current=ctx",
			"SwapBuffers dc",
		}),
		2},
	{"desktop_rebuilt_same_place_keeps_the_window", {basic_hd}, {{1, FAKE_DESKTOP_MOVED, true, 0}, close_after(2)}, 0,
		0, "",
		with_close({
			"tintloop_draw 0 current=ctx",
			"SwapBuffers dc",
			"desktop_moved -> 1",
			"desktop_look 400 300 -> progman kind=1",
			"tintloop_draw 10 current=ctx",
			"SwapBuffers dc",
		})},
	{"shell_away_waits_for_it_to_return", {basic_hd, no_desktop, no_desktop, classic_small},
		{{1, FAKE_DESTROY, true, 0}, close_after(2)}, 0, 0, "wait_msec: 250\nwait_msec: 250\n",
		with_close({
			"tintloop_draw 0 current=ctx",
			"DestroyWindow win",
			"wglMakeCurrent null null",
			"desktop_look 400 300 -> null kind=0",
			wait_line(250),
			"desktop_look 400 300 -> null kind=0",
			wait_line(250),
			"desktop_look 400 300 -> progman kind=2",
			create_classic,
			"desktop_attach win kind=2",
			"wglMakeCurrent dc ctx",
			"tintloop_draw 510 current=ctx",
			"SwapBuffers dc",
		})},
	{"popup_moves_onto_a_desktop_that_appears", {no_desktop, basic_hd},
		{{1, FAKE_DESKTOP_MOVED, true, 0}, close_after(2)}, 0, 0, "",
		with_close({
			"tintloop_draw 0 current=ctx",
			"SwapBuffers dc",
			"desktop_moved -> 1",
			"desktop_look 400 300 -> progman kind=1",
			"wglMakeCurrent null null",
			"DestroyWindow win",
			create_basic,
			"desktop_attach win kind=1",
			"wglMakeCurrent dc ctx",
			"tintloop_draw 10 current=ctx",
			"SwapBuffers dc",
		})},
	{"no_window_in_the_new_place_ends_the_program", {basic_hd, classic_small}, {{1, FAKE_DESTROY, true, 0}}, 2, 0,
		waits_of_250(19) + "failed to move onto the new desktop\n", gave_up_after_tries()},
	{"parent_gone_while_making_the_window_is_tried_again", {basic_hd, classic_small},
		{{1, FAKE_DESTROY, true, 0}, close_after(2)}, 2, 1, waits_of_250(1),
		with_close({
			"tintloop_draw 0 current=ctx",
			"DestroyWindow win",
			"wglMakeCurrent null null",
			"desktop_look 400 300 -> progman kind=2",
			create_classic,
			wait_line(250),
			"desktop_look 400 300 -> progman kind=2",
			create_classic,
			"desktop_attach win kind=2",
			"wglMakeCurrent dc ctx",
			"tintloop_draw 260 current=ctx",
			"SwapBuffers dc",
		})},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostDesktop, testing::ValuesIn(desktop_cases),
	[](const testing::TestParamInfo<desktop_case> &i) { return std::string(i.param.name); });

// ---- one picture per monitor, and display changes ----

struct layout_case {
	const char *name;
	std::string cmdline;
	std::vector<fake_place> places;
	// One list for each time the host asks for the monitors; the last one serves further
	// questions.
	std::vector<std::vector<RECT>> monitors;
	// Where the window's top left corner lies on the screen. Monitors are given in screen
	// coordinates and areas in the window's own, so this is what has to be taken off.
	POINT window_origin;
	std::vector<fake_action> actions;
	lines calls; // of the filter below, in order
};

class HostLayout : public testing::TestWithParam<layout_case> {};

TEST_P(HostLayout, gives_the_display_one_area_per_monitor)
{
	const layout_case &c = GetParam();
	fake_script s;
	s.cmdline = c.cmdline;
	s.places = c.places;
	s.monitors = c.monitors;
	s.window_origin = c.window_origin;
	s.actions = c.actions;
	s.frame_msec = {10};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(r.err, gl_line);
	EXPECT_EQ(fake_filter(r.log,
				  {"desktop_look", "CreateWindowExA", "MoveWindow", "desktop_monitors", "tintloop_set_filter",
					  "tintloop_set_areas", "tintloop_init", "tintloop_draw"}),
		c.calls);
}

const fake_place basic_wide = {DESKTOP_BASIC, 0x50000000, 0, {0, 0, 2048, 768}};
const fake_place basic_one = {DESKTOP_BASIC, 0x50000000, 0, {0, 0, 1024, 768}};
const std::vector<RECT> two_side_by_side = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
const std::string create_wide = create_line("0x50000000", "0x0", "x=0 y=0 w=2048 h=768", "progman");
const std::string find_basic = "desktop_look 400 300 -> progman kind=1";
const std::string two_areas = "tintloop_set_areas 1024x768+0+0 1024x768+1024+0";

const layout_case layout_cases[] = {
	{"two_monitors_two_areas", "", {basic_wide}, {two_side_by_side}, {0, 0}, {close_after(1)},
		{"tintloop_set_filter 0", find_basic, create_wide, "desktop_monitors -> 0,0,1024,768 1024,0,2048,768",
			two_areas, "tintloop_init current=ctx scr=2048x768", "tintloop_draw 0 current=ctx"}},
	{"span_one_area_across", "--span", {basic_wide}, {two_side_by_side}, {0, 0}, {close_after(1)},
		{"tintloop_set_filter 0", find_basic, create_wide, "tintloop_set_areas whole window",
			"tintloop_init current=ctx scr=2048x768", "tintloop_draw 0 current=ctx"}},
	{"sharp_filter_reaches_the_display", "--filter sharp", {basic_one}, {{{0, 0, 1024, 768}}}, {0, 0}, {close_after(1)},
		{"tintloop_set_filter 1", find_basic, create_line("0x50000000", "0x0", "x=0 y=0 w=1024 h=768", "progman"),
			"desktop_monitors -> 0,0,1024,768", "tintloop_set_areas 1024x768+0+0",
			"tintloop_init current=ctx scr=1024x768", "tintloop_draw 0 current=ctx"}},
	// the shell's window spans the virtual screen, which begins left of and above the primary
	{"virtual_screen_left_of_the_primary", "", {{DESKTOP_CLASSIC, 0x54000000, 0, {0, 0, 4480, 1560}}},
		{{{0, 0, 2560, 1440}, {-1920, -120, 0, 960}}}, {-1920, -120}, {close_after(1)},
		{"tintloop_set_filter 0", "desktop_look 400 300 -> progman kind=2",
			create_line("0x54000000", "0x0", "x=0 y=0 w=4480 h=1560", "progman"),
			"desktop_monitors -> 0,0,2560,1440 -1920,-120,0,960", "tintloop_set_areas 2560x1440+1920+120 1920x1080+0+0",
			"tintloop_init current=ctx scr=4480x1560", "tintloop_draw 0 current=ctx"}},
	{"popup_on_one_of_two_monitors", "", {}, {two_side_by_side}, {0, 0}, {close_after(1)},
		{"tintloop_set_filter 0", "desktop_look 400 300 -> null kind=0", popup_create,
			"desktop_monitors -> 0,0,1024,768 1024,0,2048,768", "tintloop_set_areas 400x300+0+0",
			"tintloop_init current=ctx scr=400x300", "tintloop_draw 0 current=ctx"}},
	{"no_monitors_named_the_whole_window", "", {basic_wide}, {}, {0, 0}, {close_after(1)},
		{"tintloop_set_filter 0", find_basic, create_wide, "desktop_monitors -> none",
			"tintloop_set_areas 2048x768+0+0", "tintloop_init current=ctx scr=2048x768",
			"tintloop_draw 0 current=ctx"}},
	// a monitor unplugged, the resolution lowered: the same window moves and is laid
	// out again, the animation's time runs on
	{"display_change_relays_the_same_window", "", {basic_wide, basic_one}, {two_side_by_side, {{0, 0, 1024, 768}}},
		{0, 0}, {{1, FAKE_POST, true, WM_DISPLAYCHANGE}, close_after(2)},
		{"tintloop_set_filter 0", find_basic, create_wide, "desktop_monitors -> 0,0,1024,768 1024,0,2048,768",
			two_areas, "tintloop_init current=ctx scr=2048x768", "tintloop_draw 0 current=ctx", find_basic,
			"MoveWindow win x=0 y=0 w=1024 h=768 repaint=1", "desktop_monitors -> 0,0,1024,768",
			"tintloop_set_areas 1024x768+0+0", "tintloop_draw 10 current=ctx"}},
	{"display_change_with_span_moves_the_window_only", "--span", {basic_wide, basic_one}, {}, {0, 0},
		{{1, FAKE_POST, true, WM_DISPLAYCHANGE}, close_after(2)},
		{"tintloop_set_filter 0", find_basic, create_wide, "tintloop_set_areas whole window",
			"tintloop_init current=ctx scr=2048x768", "tintloop_draw 0 current=ctx", find_basic,
			"MoveWindow win x=0 y=0 w=1024 h=768 repaint=1", "tintloop_set_areas whole window",
			"tintloop_draw 10 current=ctx"}},
	// the change brought another desktop: a new window there, same context and time
	{"display_change_to_another_desktop_moves_there", "", {basic_wide, classic_small}, {two_side_by_side}, {0, 0},
		{{1, FAKE_POST, true, WM_DISPLAYCHANGE}, close_after(2)},
		{"tintloop_set_filter 0", find_basic, create_wide, "desktop_monitors -> 0,0,1024,768 1024,0,2048,768",
			two_areas, "tintloop_init current=ctx scr=2048x768", "tintloop_draw 0 current=ctx",
			"desktop_look 400 300 -> progman kind=2", "desktop_look 400 300 -> progman kind=2", create_classic,
			"desktop_monitors -> 0,0,1024,768 1024,0,2048,768", "tintloop_set_areas 1024x768+0+0 256x768+1024+0",
			"tintloop_draw 10 current=ctx"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostLayout, testing::ValuesIn(layout_cases),
	[](const testing::TestParamInfo<layout_case> &i) { return std::string(i.param.name); });

// A second after a display change the place is looked at again, for a desktop whose
// windows (or monitors) take their new size after the change was heard of; the window
// is laid out again only where something changed since.
TEST(HostLayoutSettle, lays_out_once_more_a_second_after_a_display_change_what_changed_since)
{
	const std::vector<RECT> one = {{0, 0, 1024, 768}};
	const struct {
		const char *name;
		std::vector<fake_place> places; // the start's, the change's, a second later
		std::vector<std::vector<RECT>> monitors;
		lines settled; // the calls a second later
	} cases[] = {
		{"the desktop's window late", {basic_wide, basic_wide, basic_one}, {two_side_by_side, one},
			{"desktop_look 400 300 -> progman kind=1", "MoveWindow win x=0 y=0 w=1024 h=768 repaint=1",
				"tintloop_set_areas 1024x768+0+0"}},
		{"the monitors late", {basic_wide}, {two_side_by_side, two_side_by_side, one},
			{"desktop_look 400 300 -> progman kind=1", "MoveWindow win x=0 y=0 w=2048 h=768 repaint=1",
				"tintloop_set_areas 1024x768+0+0"}},
		{"nothing late", {basic_wide, basic_one}, {two_side_by_side, one},
			{"desktop_look 400 300 -> progman kind=1"}},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.places = c.places;
		s.monitors = c.monitors;
		s.frame_msec = {10};
		s.actions = {{1, FAKE_POST, true, WM_DISPLAYCHANGE}, close_after(150)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited) << c.name;
		EXPECT_EQ(r.exit_code, 0) << c.name;
		lines log = fake_filter(r.log, {"desktop_look", "MoveWindow", "tintloop_set_areas"});
		ASSERT_GE(log.size(), 5u) << c.name;
		EXPECT_EQ(lines(log.begin() + 5, log.end()), c.settled) << c.name;
		// the second look comes a second after the first; frames run on meanwhile
		lines draws = fake_filter(r.log, {"tintloop_draw", "desktop_look"});
		auto second = draws.begin();
		for (int k = 0; k < 3 && second != draws.end(); k++) {
			second = std::find(k ? second + 1 : second, draws.end(), c.settled[0]);
		}
		ASSERT_NE(second, draws.end()) << c.name;
		ASSERT_NE(second + 1, draws.end()) << c.name;
		int t = std::stoi((second + 1)->substr(std::string("tintloop_draw ").size()));
		EXPECT_GE(t, 1010) << c.name;
		EXPECT_LE(t, 1100) << c.name;
		EXPECT_GT(second - draws.begin(), 50) << c.name;
	}
}

// ---- start-up failures ----

struct failure_case {
	const char *name;
	// A plain function pointer, which a lambda without captures converts to; each one breaks a
	// single step of the start.
	void (*setup)(fake_script &s);
	std::string err;
	int exit_code;
	lines calls; // the calls of the filter below, in order
};

class HostFailure : public testing::TestWithParam<failure_case> {};

TEST_P(HostFailure, reports_tears_down_and_exits)
{
	const failure_case &c = GetParam();
	fake_script s;
	s.cmdline = "--renderer gl"; // what a missing OpenGL does to the GL display's host
	c.setup(s);
	// Scripted as in the other tests, though none of these starts reaches a frame.
	s.actions = {close_after(1)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, c.exit_code);
	EXPECT_EQ(r.returned, c.exit_code);
	EXPECT_EQ(r.err, c.err);
	// The teardown has to undo exactly what was done before the failing step, so both the calls
	// made and those left out count.
	EXPECT_EQ(fake_filter(r.log,
				  {"CreateWindowExA", "GetDC", "syslib_load_gl", "ChoosePixelFormat", "SetPixelFormat",
					  "wglCreateContext", "wglMakeCurrent", "wglDeleteContext", "tintloop_init", "PeekMessageA",
					  "tintloop_draw", "tintloop_cleanup", "DestroyWindow", "PostQuitMessage", "UnregisterClassA"}),
		c.calls);
}

const std::string choose =
	"ChoosePixelFormat dc size=40 version=1 flags=0x25 type=0 color=24 depth=32 "
	"nonzero-rest=0";

const failure_case failure_cases[] = {
	{"window_not_created", [](fake_script &s) { s.create_fails_from = 1; }, "failed to create window\n", 1,
		{popup_create}},
	{"class_not_registered", [](fake_script &s) { s.register_fails = true; }, "failed to create window\n", 1,
		{popup_create}},
	// no OpenGL library in the system folder: the loader's line, then the host's as
	// without a context, and nothing of GL is called
	{"no_gl_library", [](fake_script &s) { s.gl_load_fails = true; },
		"(the loader's line)\nfailed to create an OpenGL context\n", 0,
		{popup_create, "GetDC win", "syslib_load_gl -> -1", "DestroyWindow win", "PostQuitMessage 0",
			"UnregisterClassA fenwix_test inst"}},
	{"no_pixel_format", [](fake_script &s) { s.pixel_format = 0; }, "failed to find a suitable pixel format\n", 0,
		{popup_create, "GetDC win", "syslib_load_gl -> 0", choose, "DestroyWindow win", "PostQuitMessage 0",
			"UnregisterClassA fenwix_test inst"}},
	{"no_gl_context", [](fake_script &s) { s.context_fails = true; }, "failed to create an OpenGL context\n", 0,
		{popup_create, "GetDC win", "syslib_load_gl -> 0", choose, "SetPixelFormat dc 7 same-record",
			"wglCreateContext dc", "DestroyWindow win", "PostQuitMessage 0", "UnregisterClassA fenwix_test inst"}},
	{"gl_display_fails", [](fake_script &s) { s.init_results = {-1}; }, "renderer: gl (asked for)\n", 0,
		{popup_create, "GetDC win", "syslib_load_gl -> 0", choose, "SetPixelFormat dc 7 same-record",
			"wglCreateContext dc", "wglMakeCurrent dc ctx", "tintloop_init current=ctx scr=400x300",
			"wglMakeCurrent null null", "wglDeleteContext ctx", "DestroyWindow win", "PostQuitMessage 0",
			"UnregisterClassA fenwix_test inst"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostFailure, testing::ValuesIn(failure_cases),
	[](const testing::TestParamInfo<failure_case> &i) { return std::string(i.param.name); });

} // namespace

namespace {

// ---- the command line, one wallpaper at a time, nothing to show ----

struct command_case {
	const char *name;
	std::string cmdline;
	int running; // fake_script's RUNNING_*
	// After how many looks the running one is gone once asked to close; -1 means that it stays.
	int gone_after;
	int init_result;
	int exit_code;
	std::string err;
	// Shows which paths reached the display, and through the empty string that a run ended before
	// starting it.
	std::string init_path; // empty: the GL display was not started; several paths joined by "|"
	lines calls;           // the calls of the filter below, in order
	int running_answer = HANDOVER_TAKEN;
	std::string nothing_at = "";
	bool foo_lbm_here = true;
	lines files = {};       // made in the run's working folder too; a name ending in / is a folder
};

void PrintTo(const command_case &c, std::ostream *os)
{
	*os << c.name;
}

class HostCommand : public testing::TestWithParam<command_case> {};

const std::string usage = std::string(tint_usage) + "\n"; // its words are the options' own test
const std::string init_popup = "tintloop_init current=ctx scr=400x300";
const std::string close_other = "PostMessageA other 0x10";
// WM_COPYDATA with the hand-over's tag, SMTO_ABORTIFHUNG, 5 s, and the line
std::string hand_over(const std::string &line)
{
	return "SendMessageTimeoutA other 0x4a tag=0x746e6977 flags=0x2 msec=5000 " + line;
}

TEST_P(HostCommand, does_what_the_command_line_says)
{
	const command_case &c = GetParam();
	fake_script s;
	s.cmdline = c.cmdline;
	s.running = (decltype(s.running))c.running;
	s.running_gone_after = c.gone_after;
	s.init_results = {c.init_result};
	s.running_answer = c.running_answer;
	s.nothing_at = c.nothing_at;
	s.actions = {close_after(1)};
	s.foo_lbm_here = c.foo_lbm_here;
	s.files = c.files;
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, c.exit_code);
	EXPECT_EQ(r.err, c.err);
	EXPECT_EQ(r.init_path, c.init_path);
	EXPECT_EQ(fake_filter(r.log,
				  {"tint_check_paths", "SendMessageTimeoutA", "PostMessageA", "autostart_on", "autostart_off",
					  "tintloop_set_fit", "tint_set_slide_time", "tint_set_shuffle", "tint_set_demo", "CreateWindowExA",
					  "tintloop_init", "DestroyWindow", "UnregisterClassA"}),
		c.calls);
}

const command_case command_cases[] = {
	{"no_arguments_show_foo_lbm", "", 0, 0, 0, 0, gl_line, "foo.lbm",
		{"tint_set_shuffle 0", "tintloop_set_fit 0", popup_create, init_popup, "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"}},
	{"settings_reach_the_core_and_the_display", "--slide 2 --fit fill --shuffle \"My Pictures/桜.lbm\"", 0, 0, 0, 0,
		gl_line, "My Pictures/桜.lbm",
		{"tint_set_slide_time 2000", "tint_set_shuffle 1", "tintloop_set_fit 1", popup_create, init_popup,
			"DestroyWindow win", "UnregisterClassA fenwix_test inst"}},
	{"stretch", "--fit=stretch pics", 0, 0, 0, 0, gl_line, "pics",
		{"tint_set_shuffle 0", "tintloop_set_fit 2", popup_create, init_popup, "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"}},
	{"bad_option_starts_nothing", "--bogus", 0, 0, 0, 2, "unknown option: --bogus\n" + usage, "", {}},
	{"bad_value_starts_nothing", "--fit zoom pics", 0, 0, 0, 2,
		"bad value for --fit: \"zoom\" (fit, fill, stretch or integer)\n" + usage, "", {}},
	{"bad_option_leaves_the_running_one_alone", "--slide", 1, 0, 0, 2, "--slide needs a value\n" + usage, "", {}},
	{"help_starts_nothing", "--help", 1, 0, 0, 0, "", "", {}},
	{"dash_h_starts_nothing", "-h", 1, 0, 0, 0, "", "", {}},
	{"slash_question_starts_nothing", "/?", 1, 0, 0, 0, "", "", {}},
	{"version_starts_nothing", "--version", 1, 0, 0, 0, "", "", {}},
	// (with the tray, the hint is its balloon: HostTray)
	{"first_start_shows_the_demo_and_says_how_to_choose", "--no-tray", 0, 0, 0, 0,
		gl_line + "Name a picture or a folder to show: tintwall PATH\n", "(null)", // the words of this build
		// (said when the show is made ready, and again as the display starts)
		{"tint_set_shuffle 0", "tintloop_set_fit 0", popup_create, "tint_set_demo 1", "tint_set_demo 1", init_popup,
			"DestroyWindow win", "UnregisterClassA fenwix_test inst"},
		HANDOVER_TAKEN, "", false},
	{"a_named_path_is_no_first_start", "gone.lbm", 0, 0, -2, 1, gl_line + "tintwall cannot show gone.lbm: there is no such file or folder.\n", "gone.lbm",
		{"tint_set_shuffle 0", "tintloop_set_fit 0", popup_create, init_popup, "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"},
		false},
	{"several_paths_go_to_the_display_in_their_order", "b.lbm --fit fill \"My Pics\" a.lbm", 0, 0, 0, 0, gl_line,
		"b.lbm|My Pics|a.lbm",
		{"tint_set_shuffle 0", "tintloop_set_fit 1", popup_create, init_popup, "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"}},
	{"nothing_to_show_in_several_paths_exits_1", "a.lbm b.lbm", 0, 0, -2, 1,
		gl_line + "tintwall cannot show the 2 paths named: none of them is a picture it can read.\n",
		"a.lbm|b.lbm",
		{"tint_set_shuffle 0", "tintloop_set_fit 0", popup_create, init_popup, "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"}},
	{"quit_with_none_running", "--quit", 0, 0, 0, 1, "no tintwall is running\n", "", {}},
	{"quit_closes_a_popup", "--quit", 1, 2, 0, 0, "", "", {close_other}},
	{"quit_closes_a_child_of_the_desktop", "--quit", 2, 2, 0, 0, "", "", {close_other}},
	{"quit_when_it_stays", "--quit", 1, -1, 0, 1, "the running tintwall did not close\n", "", {close_other}},
	{"second_start_hands_its_path_over_made_absolute", "other.lbm", 2, 3, 0, 0, "", "",
		{"tint_check_paths other.lbm", hand_over("\"--\" \"$CWD/other.lbm\"")}},
	{"second_start_hands_over_options_only", "--fit fill --slide 5 --span", 1, 3, 0, 0, "", "",
		{hand_over("\"--slide\" \"5\" \"--fit\" \"fill\" \"--span\"")}},
	{"second_start_with_nothing_hands_over_nothing", "", 1, 3, 0, 0, "", "", {hand_over("")}},
	{"second_start_with_nothing_to_show_leaves_the_running_one", "gone.lbm", 2, 3, 0, 1,
		"(the core's line for gone.lbm)\ntintwall cannot show gone.lbm: there is no such file or folder.\n", "", {"tint_check_paths gone.lbm"}, true,
		"gone.lbm"},
	{"commands_go_to_the_running_one", "--pause", 2, 3, 0, 0, "", "", {hand_over("\"--pause\"")}},
	{"next", "--next", 1, 3, 0, 0, "", "", {hand_over("\"--next\"")}},
	{"resume", "--resume", 1, 3, 0, 0, "", "", {hand_over("\"--resume\"")}},
	{"command_with_none_running", "--next", 0, 0, 0, 1, "no tintwall is running\n", "", {}},
	// with none running, --autostart off alone only removes the entry; on starts what it names
	{"autostart_off_with_none_running_starts_nothing", "--autostart off", 0, 0, 0, 0, "", "", {"autostart_off"}},
	// the entry is the program alone: the settings say what shows
	{"autostart_on_is_the_program_alone", "--autostart on --fit fill pics", 0, 0, 0, 0, gl_line,
		"pics",
		{"tint_set_shuffle 0", "tintloop_set_fit 1", popup_create, init_popup,
			"autostart_on", "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"}},
	{"autostart_goes_to_the_running_one", "--autostart off", 1, 3, 0, 0, "", "",
		{hand_over("\"--autostart\" \"off\"")}},
	{"command_not_known", "--pause", 1, 3, 0, 1, "the running tintwall did not take the command\n", "",
		{hand_over("\"--pause\"")}, HANDOVER_UNKNOWN},
	// refused (its path went away after the check): the running one stays as it was
	{"settings_refused_leave_it_running", "other.lbm", 1, 3, 0, 1,
		"the running tintwall did not take it and shows what it showed\n", "",
		{"tint_check_paths other.lbm", hand_over("\"--\" \"$CWD/other.lbm\"")}, HANDOVER_REFUSED},
	// an older one that does not know the hand-over, or one that does not answer in time
	// (busy, hung): left as it is, and no second wallpaper starts beside it
	{"an_older_one_that_takes_no_hand_over_stays", "/pics/other.lbm", 2, 3, 0, 1,
		"the running tintwall did not take the command\n", "",
		{"tint_check_paths /pics/other.lbm", hand_over("\"--\" \"/pics/other.lbm\"")}, HANDOVER_UNKNOWN},
	{"one_that_does_not_answer_is_left_alone", "", 1, -1, 0, 1, "tintwall is running but does not answer\n", "",
		{hand_over("")}, -1},
	{"nothing_to_show_exits_1_torn_down", "gone.lbm", 0, 0, -2, 1, gl_line + "tintwall cannot show gone.lbm: there is no such file or folder.\n",
		"gone.lbm",
		{"tint_set_shuffle 0", "tintloop_set_fit 0", popup_create, init_popup, "DestroyWindow win",
			"UnregisterClassA fenwix_test inst"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostCommand, testing::ValuesIn(command_cases),
	[](const testing::TestParamInfo<command_case> &i) { return std::string(i.param.name); });

// The ceiling itself is the core's (its own tests); the host hands it over before the
// core starts, and leaves the core's default alone without the option.
TEST(HostCommandPacing, max_fps_goes_to_the_core_before_it_starts)
{
	const struct {
		const char *cmdline;
		lines calls;
	} cases[] = {
		{"--max-fps 10", {"tint_set_max_fps 10", "tintloop_init current=ctx scr=400x300"}},
		{"--max-fps 1000", {"tint_set_max_fps 1000", "tintloop_init current=ctx scr=400x300"}},
		{"", {"tintloop_init current=ctx scr=400x300"}},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.cmdline = c.cmdline;
		s.actions = {close_after(1)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited);
		EXPECT_EQ(r.exit_code, 0);
		EXPECT_EQ(fake_filter(r.log, {"tint_set_max_fps", "tintloop_init"}), c.calls) << c.cmdline;
	}
}

// One wallpaper in the session: a start that finds the session's lock held hands over to
// the start that holds it, once that one's window is there, and starts nothing itself.
TEST(HostCommandLock, a_start_beside_one_starting_hands_over_or_ends)
{
	const struct {
		const char *name;
		bool held;
		int window_after; // looks until the other start's window is there; -1: never
		int exit_code;
		std::string err;
		lines calls;
	} cases[] = {
		{"free: it starts", false, -1, 0, "renderer: gl (GL_RENDERER is fake GPU)\n",
			{"CreateMutexA Local\\tintwall", // before the window is made
				"CreateWindowExA ex=0x0 class=fenwix_test title=fenwix_test style=0x90000000 x=0 y=0 w=400 h=300 "
				"parent=null menu=null inst=inst param=null",
				"tintloop_init current=ctx scr=400x300"}},
		{"held: hands over once the window is there", true, 3, 0, "",
			{"CreateMutexA Local\\tintwall", "SendMessageTimeoutA other 0x4a tag=0x746e6977 flags=0x2 msec=5000 "}},
		{"held, and no window comes", true, -1, 1, "tintwall is starting already but shows no window yet\n",
			{"CreateMutexA Local\\tintwall"}},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.lock_held = c.held;
		s.running_after = c.window_after;
		s.actions = {close_after(1)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited) << c.name;
		EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
		EXPECT_EQ(r.err, c.err) << c.name;
		EXPECT_EQ(fake_filter(r.log, {"CreateMutexA", "SendMessageTimeoutA", "tintloop_init", "CreateWindowExA"}), c.calls)
			<< c.name;
		if (c.held && c.window_after < 0) {
			EXPECT_GE(fake_filter(r.log, {"Sleep"}).size(), 50u) << "it waits some seconds for the window";
		}
	}
}

// A start that fails lets the session's lock go before its box, which may stay open a
// while: the user's next start does not wait for it; one that runs keeps the lock.
TEST(HostCommandLock, a_failed_start_lets_the_lock_go_before_it_says_why)
{
	for (bool fails : {true, false}) {
		fake_script s;
		s.init_results = {fails ? TINTLOOP_NO_PICTURE : 0};
		s.actions = {close_after(1)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited);
		const lines want = fails ? lines{"CreateMutexA Local\\tintwall", "CloseHandle lock", "console_show_errors 0"}
								 : lines{"CreateMutexA Local\\tintwall"};
		EXPECT_EQ(fake_filter(r.log, {"CreateMutexA", "CloseHandle", "console_show_errors"}), want)
			<< (fails ? "failed" : "runs");
	}
}

// The first show is made ready beside the window, which answers meanwhile: a close
// request ends the start without a display, and a hand-over is taken once the show is up.
TEST(HostStartAnswers, while_the_first_show_is_made_ready)
{
	{
		fake_script s;
		s.prepare_pending = 5;
		s.actions = {in_wait(2, WM_CLOSE)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited);
		EXPECT_EQ(r.exit_code, 0);
		EXPECT_EQ(fake_filter(r.log, {"tint_prepare", "tintloop_init", "DestroyWindow", "UnregisterClassA"}),
			(lines{"tint_prepare foo.lbm", "DestroyWindow win", "UnregisterClassA fenwix_test inst"}))
			<< "closed before its show was there: no display started";
	}
	{
		fake_script s;
		s.prepare_pending = 3;
		fake_action a = {0, FAKE_SEND, true, WM_COPYDATA};
		a.in_wait = 1;
		a.data = "\"--\" \"/p/b.lbm\"";
		s.actions = {a, close_after(2)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited);
		EXPECT_EQ(r.exit_code, 0);
		EXPECT_EQ(fake_filter(r.log, {"tint_prepare", "copydata", "tintloop_init"}),
			(lines{"tint_prepare foo.lbm", "copydata -> 1", "tintloop_init current=ctx scr=400x300",
				"tint_prepare /p/b.lbm", "tintloop_init current=ctx scr=400x300"}))
			<< "answered at once, taken after the first show is up";
		EXPECT_EQ(r.init_path, "/p/b.lbm");
	}
}

// ---- the running one takes a second start's hand-over ----

fake_action copydata(int frame, const std::string &line, int wait = 0, uint32_t clock_step = 0, uint32_t tag = 0)
{
	// Sent, not posted, so the host has to answer before the sender goes on. It comes at the end
	// of the given frame, or during the given wait when the frame is 0, with the clock moved on by
	// clock_step first. A tag of 0 leaves the hand-over's own in place.
	fake_action a = {frame, FAKE_SEND, true, WM_COPYDATA};
	a.in_wait = wait;
	a.data = line;
	a.tag = tag;
	a.clock_step = clock_step;
	return a;
}

struct handover_case {
	const char *name;
	std::vector<fake_action> actions;
	lines want; // what the hand-over did: the calls of the filter below, after the start
	std::string init_path; // where the GL display was last started
	std::string nothing_at = "";
	std::string unshowable = ""; // there, but a show made of it has nothing to show
	std::vector<int> init_results = {}; // what each start of the display returns (fake_script's)
	std::string err = "";               // what the run said, the start's line aside
};

void PrintTo(const handover_case &c, std::ostream *os)
{
	*os << c.name;
}

class HostHandover : public testing::TestWithParam<handover_case> {};

TEST_P(HostHandover, takes_it_in_the_same_window)
{
	const handover_case &c = GetParam();
	fake_script s;
	s.frame_msec = {10};
	s.actions = c.actions;
	s.nothing_at = c.nothing_at;
	s.unshowable = c.unshowable;
	s.init_results = c.init_results;
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(fake_filter(after_init(r.log),
				  {"copydata", "autostart_on", "autostart_off", "tintloop_cleanup", "tintloop_init", "tintloop_set_fit", "tintloop_set_filter",
					  "tint_set_slide_time", "tintloop_set_areas", "tint_next_slide", "tintloop_draw",
					  "CreateWindowExA", "DestroyWindow"}),
		c.want);
	EXPECT_EQ(r.init_path, c.init_path);
	EXPECT_EQ(r.err, gl_line + c.err);
}

const std::string draw = "tintloop_draw ";
const std::string gone = "tintloop_cleanup current=ctx";
const handover_case handover_cases[] = {
	// a new picture: the display starts again on it in the same window, from time 0 (the
	// fake hands it over at the end of frame 2, whose pacing then asks for the next frame
	// 10 ms on)
	{"path_restarts_the_display_in_place", {copydata(2, "\"--\" \"/p/b.lbm\""), close_after(4)},
		{draw + "0 current=ctx", draw + "10 current=ctx", "copydata -> 1", gone, init_popup, draw + "0 current=ctx",
			draw + "10 current=ctx", gone, "DestroyWindow win"},
		"/p/b.lbm"},
	// what was dropped on the program: each file and folder, in their order
	{"several_paths_restart_it_on_each_in_order",
		{copydata(1, "\"--\" \"/p/b.lbm\" \"/p/pics/\" \"/p/c d.lbm\""), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 1", gone, init_popup, draw + "0 current=ctx", gone, "DestroyWindow win"},
		"/p/b.lbm|/p/pics/|/p/c d.lbm"},
	// the show was made ready and taken, but the display does not start again on it:
	// the host ends, as when the desktop cannot be kept (the answer was given before)
	{"a_restart_that_fails_ends_it", {copydata(1, "\"--\" \"/p/b.lbm\""), close_after(3)},
		{draw + "0 current=ctx", "copydata -> 1", gone, init_popup, gone, "DestroyWindow win"}, "/p/b.lbm", "", "",
		{0, -1}, "failed to start the display again on what was handed over\n"},
	{"slide_time_and_filter_restart_it_with_the_path_kept",
		{copydata(1, "\"--slide\" \"3\" \"--filter\" \"sharp\""), close_after(2)},
		{draw + "0 current=ctx", "tint_set_slide_time 3000", "tintloop_set_filter 1", "copydata -> 1", gone, init_popup,
			draw + "0 current=ctx", gone, "DestroyWindow win"},
		"foo.lbm"},
	// the fit changes with the next frame, without a restart; the areas are laid again
	{"fit_takes_effect_with_the_next_frame", {copydata(1, "\"--fit\" \"integer\""), close_after(2)},
		{draw + "0 current=ctx", "tintloop_set_fit 3", "tintloop_set_areas 400x300+0+0", "copydata -> 1",
			draw + "10 current=ctx", gone, "DestroyWindow win"},
		"foo.lbm"},
	{"next_asks_the_core_at_the_time_of_the_show", {copydata(2, "\"--next\""), close_after(3)},
		{draw + "0 current=ctx", draw + "10 current=ctx", "tint_next_slide 20", "copydata -> 1",
			draw + "20 current=ctx", gone, "DestroyWindow win"},
		"foo.lbm"},
	// paused: no frames while 5 s pass, then the animation goes on from where it held
	{"pause_holds_the_time_and_draws_nothing",
		{copydata(2, "\"--pause\""), copydata(0, "\"--pause\"", 1, 5000), in_wait(1, WM_PAINT),
			copydata(0, "\"--resume\"", 2, 5000), in_wait(2, WM_PAINT), close_after(4)},
		{draw + "0 current=ctx", draw + "10 current=ctx", "copydata -> 1", "copydata -> 1", "copydata -> 1",
			draw + "20 current=ctx", draw + "30 current=ctx", gone, "DestroyWindow win"},
		"foo.lbm"},
	{"autostart_on_is_the_program_alone", {copydata(1, "\"--autostart\" \"on\""), close_after(2)},
		{draw + "0 current=ctx", "autostart_on", "copydata -> 1", draw + "10 current=ctx",
			gone, "DestroyWindow win"},
		"foo.lbm"},
	// while it is on, a change of picture or fit leaves it as it is (the settings change)
	{"a_change_while_on_leaves_it",
		{copydata(1, "\"--autostart\" \"on\""), copydata(2, "\"--fit\" \"fill\""),
			copydata(3, "\"--\" \"/p/b.lbm\""), copydata(4, "\"--autostart\" \"off\""),
			copydata(5, "\"--fit\" \"fit\""), close_after(6)},
		{draw + "0 current=ctx", "autostart_on", "copydata -> 1", draw + "10 current=ctx",
			"tintloop_set_fit 1", "tintloop_set_areas 400x300+0+0", "copydata -> 1", draw + "20 current=ctx",
			"copydata -> 1", gone, init_popup,
			draw + "0 current=ctx", "autostart_off", "copydata -> 1", draw + "10 current=ctx", "tintloop_set_fit 0",
			"tintloop_set_areas 400x300+0+0", "copydata -> 1", draw + "20 current=ctx", gone, "DestroyWindow win"},
		"/p/b.lbm"},
	// its path went away after the second start checked it: refused, what shows stays
	{"a_path_with_nothing_to_show_is_refused", {copydata(1, "\"--fit\" \"fill\" \"--\" \"/gone\""), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 2", draw + "10 current=ctx", gone, "DestroyWindow win"}, "foo.lbm",
		"/gone"},
	// there, but with nothing to show (a folder of photographs): taken at once, made ready
	// beside the show, which stays as it was, and said as a problem
	{"a_folder_with_nothing_to_show_leaves_what_shows", {copydata(1, "\"--\" \"/tmp\""), close_after(3)},
		{draw + "0 current=ctx", "copydata -> 1", draw + "10 current=ctx", draw + "20 current=ctx", gone,
			"DestroyWindow win"},
		"foo.lbm", "", "/tmp", {},
		"(the core's line for /tmp)\ntintwall cannot show /tmp: no picture in it can be shown.\n"},
	// one made ready at a time: one that comes meanwhile is taken after it, the last one wins
	{"hand_overs_while_one_is_made_ready_wait_for_it",
		{copydata(1, "\"--\" \"/p/b.lbm\""), copydata(1, "\"--\" \"/p/c.lbm\""), copydata(1, "\"--\" \"/p/d.lbm\""),
			close_after(3)},
		{draw + "0 current=ctx", "copydata -> 1", "copydata -> 1", "copydata -> 1", gone, init_popup,
			draw + "0 current=ctx", gone, init_popup, draw + "0 current=ctx", gone, "DestroyWindow win"},
		"/p/d.lbm"},
	// a slide time after a new path starts the same path again, which stays in use
	{"a_slide_time_after_a_path_keeps_the_path",
		{copydata(1, "\"--\" \"/p/b.lbm\""), copydata(2, "\"--slide\" \"3\""), close_after(3)},
		{draw + "0 current=ctx", "copydata -> 1", gone, init_popup, draw + "0 current=ctx", "tint_set_slide_time 3000",
			"copydata -> 1", gone, init_popup, draw + "0 current=ctx", gone, "DestroyWindow win"},
		"/p/b.lbm"},
	{"nothing_named_changes_nothing", {copydata(1, ""), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 1", draw + "10 current=ctx", gone, "DestroyWindow win"}, "foo.lbm"},
	// not ours, or not a command line it could start with: refused, nothing changes
	{"another_tag_is_not_ours", {copydata(1, "\"--pause\"", 0, 0, 0x1234), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 0", draw + "10 current=ctx", gone, "DestroyWindow win"}, "foo.lbm"},
	{"a_bad_line_is_refused", {copydata(1, "\"--fit\" \"zoom\""), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 2", draw + "10 current=ctx", gone, "DestroyWindow win"}, "foo.lbm"},
	{"quit_is_not_a_hand_over", {copydata(1, "\"--quit\""), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 2", draw + "10 current=ctx", gone, "DestroyWindow win"}, "foo.lbm"},
	{"a_nul_inside_is_refused", {copydata(1, std::string("\"--pause\"\0\"x\"", 13)), close_after(2)},
		{draw + "0 current=ctx", "copydata -> 2", draw + "10 current=ctx", gone, "DestroyWindow win"}, "foo.lbm"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostHandover, testing::ValuesIn(handover_cases),
	[](const testing::TestParamInfo<handover_case> &i) { return std::string(i.param.name); });

// ---- the tray follows what shows ----

TEST(HostTray, shows_what_is_on_show_and_follows_each_change)
{
	fake_script s;
	s.tray_log = true;
	s.cmdline = "--fit fill /tmp";
	s.actions = {copydata(1, "\"--pause\""), copydata(0, "", 1), in_wait(1, WM_PAINT),
		copydata(0, "\"--\" \"/p/a.lbm\"", 2), in_wait(2, WM_CLOSE)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(fake_filter(r.log, {"tray_start", "tray_update", "tray_balloon", "tray_stop", "copydata"}),
		(lines{"tray_start", "tray_update win \"tintwall: tmp\" slideshow=1 paused=0 fit=1 autostart=0 problems=0",
			"tray_update win \"tintwall: tmp (paused)\" slideshow=1 paused=1 fit=1 autostart=0 problems=0",
			"copydata -> 1",
			// a second start that names nothing: the running one says where it is
			"tray_balloon \"tintwall is running\" \"Its menu is on its icon in the notification area: a click on it. On "
			"Windows 11 the icon may be among the hidden ones, under the ^ arrow beside it.\"",
			"tray_update win \"tintwall: tmp (paused)\" slideshow=1 paused=1 fit=1 autostart=0 problems=0",
			"copydata -> 1",
			// a new picture lets it go on; the tray hears again once it is up (the menu's
			// slideshow items follow what is on show: the folder's until then)
			"tray_update win \"tintwall: a.lbm\" slideshow=1 paused=0 fit=1 autostart=0 problems=0",
			"copydata -> 1", "tray_update win \"tintwall: a.lbm\" slideshow=0 paused=0 fit=1 autostart=0 problems=0",
			"tray_stop"}));
}

TEST(HostTray, a_first_start_says_how_to_choose_in_a_balloon)
{
	fake_script s;
	s.tray_log = true;
	s.foo_lbm_here = false;
	s.actions = {close_after(1)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.err, gl_line) << "the hint is not on standard error";
	EXPECT_EQ(fake_filter(r.log, {"tray_balloon"}),
		lines{"tray_balloon \"tintwall\" \"Name a picture or a folder to show: tintwall PATH\""}); // this build's words
}

TEST(HostTray, none_with_no_tray)
{
	fake_script s;
	s.tray_log = true;
	s.cmdline = "--no-tray";
	s.actions = {close_after(1)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	// With the option there is no icon to start and no menu to keep up to date.
	EXPECT_EQ(fake_filter(r.log, {"tray_start", "tray_update"}), lines{});
}

// The problems said after the start go to the tray: the first one in a balloon, all of
// them in its list, the count in its menu. The start's status lines are not among them.
TEST(HostTray, problems_after_the_start_go_to_the_tray)
{
	fake_script s;
	s.tray_log = true;
	fake_action first = {1, FAKE_PROBLEM, false, 0};
	first.data = "failed to load image: pics/bad.lbm\n";
	fake_action second = {2, FAKE_PROBLEM, false, 0};
	second.data = "failed to load image: pics/worse.lbm\n";
	s.actions = {first, second, close_after(3)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(fake_filter(r.log, {"console_keep_errors", "tray_balloon", "tray_set_problems", "tray_update"}),
		(lines{"tray_update win \"tintwall: foo.lbm\" slideshow=0 paused=0 fit=0 autostart=0 problems=0",
			"console_keep_errors",
			"tray_balloon \"tintwall: a problem\" \"failed to load image: pics/bad.lbm\"",
			"tray_set_problems failed to load image: pics/bad.lbm\\n",
			"tray_update win \"tintwall: foo.lbm\" slideshow=0 paused=0 fit=0 autostart=0 problems=1",
			"tray_set_problems failed to load image: pics/bad.lbm\\nfailed to load image: pics/worse.lbm\\n",
			"tray_update win \"tintwall: foo.lbm\" slideshow=0 paused=0 fit=0 autostart=0 problems=2"}));
}

// The menu's slideshow items follow what the core shows, not what a look at the disk
// says: the tray asks nothing of a folder, which may be on the network and slow.
TEST(HostTray, a_slideshow_is_what_the_core_says_it_is)
{
	for (int core_says : {0, 1}) {
		fake_script s;
		s.tray_log = true;
		s.cmdline = core_says ? "pics.lbm" : "/tmp"; // the disk would say the other
		s.slideshow = core_says;
		s.actions = {close_after(1)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited);
		lines updates = fake_filter(r.log, {"tray_update"});
		ASSERT_FALSE(updates.empty());
		EXPECT_NE(updates[0].find(core_says ? " slideshow=1 " : " slideshow=0 "), std::string::npos) << updates[0];
	}
}

// ---- the screen check ----

// The lines a run wrote other than the waits and the start's renderer line.
std::string said(const std::string &err)
{
	// Lines are gathered up to and including their line end and judged as a whole; text after the
	// last line end is left out.
	std::string out, line;
	for (char ch : err) {
		line += ch;
		if (ch != '\n') continue;
		if (line.rfind("wait_msec: ", 0) != 0 && line.rfind("renderer: ", 0) != 0) out += line;
		line.clear();
	}
	return out;
}

// A cycling picture on the raised desktop, drawn every 33 ms for about 16 s of its
// clock: what the screen shows decides whether the wallpaper stays, moves on, or goes
// back and says so once.
TEST(HostSeen, looks_at_the_screen_and_moves_on_when_not_seen)
{
	const std::string told = "the wallpaper does not show on this desktop (the fake); it stays where it is: kind 4. A hint.\n";
	const struct {
		const char *name;
		std::vector<int> screen; // what each look finds (the last repeats)
		std::vector<desktop_kind> others;
		std::string said;
		int windows; // made in all
	} cases[] = {
		{"seen at once: one line, no move", {1}, {DESKTOP_BASIC}, "wallpaper: kind 4, seen on screen\n", 1},
		{"one look that fails is looked at again", {0, 1}, {DESKTOP_BASIC}, "wallpaper: kind 4, seen on screen\n", 1},
		{"seen at the next place: it stays there", {0, 0, 1}, {DESKTOP_CLASSIC, DESKTOP_BASIC},
			"wallpaper: kind 4, not seen on screen\nwallpaper: kind 2, seen on screen\n", 2},
		{"seen nowhere: every place once, back to the first, told once", {0}, {DESKTOP_CLASSIC, DESKTOP_BASIC},
			"wallpaper: kind 4, not seen on screen\nwallpaper: kind 2, not seen on screen\n"
			"wallpaper: kind 1, not seen on screen\nwallpaper: kind 4, not seen on screen\n" +
				told,
			4},
		{"no other place: it stays and says so", {0}, {}, "wallpaper: kind 4, not seen on screen\n" + told, 1},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.places = {raised_hd};
		s.screen_shows = c.screen;
		s.other_places = c.others;
		s.next_frame = {33};
		s.frame_msec = {1};
		s.actions = {close_after(480)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited) << c.name;
		EXPECT_EQ(r.exit_code, 0) << c.name;
		EXPECT_EQ(said(r.err), c.said) << c.name;
		EXPECT_EQ(fake_filter(r.log, {"CreateWindowExA"}).size(), (size_t)c.windows) << c.name;
		// each look reads the frame just drawn before it is presented (the fake's swap
		// spoils the back buffer), then the screen
		lines looks =
			fake_filter(r.log, {"tintloop_draw", "tintloop_read_patches", "desktop_read_screen", "SwapBuffers"});
		int reads = 0;
		for (size_t k = 0; k < looks.size(); k++) {
			if (looks[k].rfind("tintloop_read_patches", 0) != 0) continue;
			reads++;
			EXPECT_EQ(looks[k], "tintloop_read_patches 4 current=ctx") << c.name;
			ASSERT_TRUE(k > 0 && k + 1 < looks.size()) << c.name;
			EXPECT_EQ(looks[k - 1].rfind("tintloop_draw ", 0), 0u) << c.name << ": " << looks[k - 1];
			EXPECT_EQ(looks[k + 1], "SwapBuffers dc") << c.name;
		}
		EXPECT_EQ(reads,
			std::count_if(looks.begin(), looks.end(),
				[](const std::string &l) { return l.rfind("desktop_read_screen", 0) == 0; }))
			<< c.name << ": one frame read for each look at the screen";
	}
}

// The software presenter's frame gives the patches of the frame it drew, before it
// shows it.
TEST(HostSeen, the_software_presenter_gives_its_patches)
{
	fake_script s;
	s.cmdline = "--renderer cpu";
	s.places = {raised_hd};
	s.screen_shows = {1};
	s.next_frame = {33};
	s.frame_msec = {1};
	s.actions = {close_after(100)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	EXPECT_EQ(said(r.err), "wallpaper: kind 4, seen on screen\n");
	lines calls = fake_filter(
		r.log, {"softdisplay_draw", "softdisplay_read_patches", "tintloop_read_patches", "softpresent_show"});
	auto take = std::find(calls.begin(), calls.end(), "softdisplay_read_patches 4");
	ASSERT_NE(take, calls.end());
	ASSERT_NE(take, calls.begin());
	ASSERT_NE(take + 1, calls.end());
	// the frame just drawn, before it is shown
	EXPECT_EQ((take - 1)->rfind("softdisplay_draw ", 0), 0u) << *(take - 1);
	EXPECT_EQ((take + 1)->rfind("softpresent_show", 0), 0u) << *(take + 1);
	EXPECT_EQ(std::count(calls.begin(), calls.end(), "tintloop_read_patches 4 current=ctx"), 0);
}

// Nobody sees a covered wallpaper: no look at the screen while it is covered, whether
// the cover comes before the frame's patches are taken, between that and the look, or
// after a look; once it is uncovered the look comes. The host asks whether it is covered
// every 250 ms of frames: ask 5 comes between the patches taken at 1000 ms and the look
// at 1100 ms.
TEST(HostSeen, no_look_while_covered)
{
	const struct {
		const char *name;
		int from, asks;  // covered from the from-th ask on, for that many asks
		bool after_take; // the cover comes between the patches taken and their look
	} cases[] = {
		{"covered from the start", 1, 13, false},
		{"covered before the patches are taken", 3, 4, false},
		{"covered after the patches are taken, before the look", 5, 1, true},
		{"the same, for longer", 5, 8, true},
		{"covered after the look", 7, 3, false},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.places = {raised_hd};
		s.screen_shows = {0, 1}; // the first look fails, so a second one comes a second later
		s.covered.assign((size_t)(c.from + c.asks), 0);
		std::fill(s.covered.begin() + c.from - 1, s.covered.end() - 1, 1);
		s.next_frame = {33};
		s.actions = {close_after(150)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited) << c.name;
		EXPECT_EQ(said(r.err), "wallpaper: kind 4, seen on screen\n") << c.name;
		lines calls = fake_filter(r.log, {"desktop_covered", "desktop_read_screen", "tintloop_read_patches"});
		bool covered = false, taken = false, cover_after_take = false;
		int looks = 0;
		for (const std::string &l : calls) {
			if (l.rfind("desktop_covered", 0) == 0) {
				bool now = l == "desktop_covered win -> 1";
				cover_after_take = cover_after_take || (now && !covered && taken);
				covered = now;
			} else if (l.rfind("tintloop_read_patches", 0) == 0) {
				taken = true;
			} else {
				EXPECT_FALSE(covered) << c.name << ": a look at the screen while covered";
				taken = false;
				looks++;
			}
		}
		EXPECT_EQ(cover_after_take, c.after_take) << c.name;
		EXPECT_EQ(looks, 2) << c.name;
	}
}

// A change of the shell (a rebuild, a slot mended) starts the tries afresh.
TEST(HostSeen, a_change_of_the_shell_looks_again_at_every_place)
{
	fake_script s;
	s.places = {raised_hd};
	s.screen_shows = {0};
	s.other_places = {DESKTOP_BASIC};
	s.next_frame = {33};
	s.frame_msec = {1};
	// At 33 ms a frame, 300 frames are about 10 s, by which time the first round is over and has
	// been told. The other 400 leave room for the second.
	s.actions = {{300, FAKE_DESKTOP_MOVED, true, 0}, close_after(700)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	const std::string round = "wallpaper: kind 4, not seen on screen\nwallpaper: kind 1, not seen on screen\n"
							  "wallpaper: kind 4, not seen on screen\n";
	// The second round tries both places again and ends at kind 4 as before, but the message is
	// not repeated: it is given once in a run.
	EXPECT_EQ(said(r.err),
		round + "the wallpaper does not show on this desktop (the fake); it stays where it is: kind 4. A hint.\n" + round);
}

// A display change on a desktop where the wallpaper is never seen: one new round of
// tries. The look a second later, slow enough to end while the round has moved the
// window on, finds nothing new and leaves the round alone (it used to take the window
// back and begin again, and a test saw its window vanish).
TEST(HostSeen, the_look_after_a_display_change_leaves_a_round_alone)
{
	fake_script s;
	s.places = {raised_hd};
	s.look_asks = {0, 0, 80}; // the start's, the change's, the one a second later
	s.screen_shows = {0};
	s.other_places = {DESKTOP_BASIC};
	s.next_frame = {33};
	s.frame_msec = {1};
	s.actions = {{1, FAKE_POST, true, WM_DISPLAYCHANGE}, close_after(300)};
	fake_result r = fake_run_host(s);
	ASSERT_TRUE(r.exited);
	const std::string round = "wallpaper: kind 4, not seen on screen\nwallpaper: kind 1, not seen on screen\n"
							  "wallpaper: kind 4, not seen on screen\n";
	EXPECT_EQ(said(r.err), round + "the wallpaper does not show on this desktop (the fake); it stays where it is: kind 4. A hint.\n");
	EXPECT_EQ(fake_filter(r.log, {"desktop_look"}).size(), 3u);
	EXPECT_EQ(fake_filter(r.log, {"CreateWindowExA"}).size(), 3u); // the start's, the try, back
	// the slow look ended while the window was at the try
	lines order = fake_filter(r.log, {"desktop_found", "desktop_attach"});
	auto last_ask = std::find(order.rbegin(), order.rend(), "desktop_found -> looking");
	ASSERT_NE(last_ask, order.rend());
	EXPECT_EQ(lines(order.rbegin(), last_ask), lines{"desktop_attach win kind=4"});
}

// However fast the frames come, nothing is drawn or presented between the frame whose
// patches a look takes and the look's read of the screen: the screen shows that frame.
TEST(HostSeen, the_screen_is_read_before_the_next_present)
{
	const struct {
		const char *cmdline, *take, *present, *draw;
	} cases[] = {
		{"", "tintloop_read_patches", "SwapBuffers", "tintloop_draw"},
		{"--renderer cpu", "softdisplay_read_patches", "softpresent_show", "softdisplay_draw"},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.cmdline = c.cmdline;
		s.places = {raised_hd};
		s.screen_shows = {0, 0, 1};
		s.other_places = {DESKTOP_BASIC};
		s.next_frame = {1}; // the fastest cycling: a frame due every millisecond
		s.frame_msec = {1};
		s.actions = {close_after(5000)};
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited) << c.cmdline;
		EXPECT_EQ(said(r.err), "wallpaper: kind 4, not seen on screen\nwallpaper: kind 1, seen on screen\n")
			<< c.cmdline;
		lines calls = fake_filter(r.log, {c.take, c.present, c.draw, "desktop_read_screen"});
		auto is = [](const std::string &line, const char *name) { return line.rfind(name, 0) == 0; };
		int looks = 0;
		for (size_t k = 0; k < calls.size(); k++) {
			if (!is(calls[k], c.take)) continue;
			looks++;
			ASSERT_LT(k + 2, calls.size()) << c.cmdline;
			EXPECT_TRUE(is(calls[k + 1], c.present)) << c.cmdline << ": " << calls[k + 1];
			EXPECT_TRUE(is(calls[k + 2], "desktop_read_screen")) << c.cmdline << ": " << calls[k + 2];
		}
		EXPECT_EQ(looks, 3) << c.cmdline;
		EXPECT_GT(std::count_if(calls.begin(), calls.end(), [&](const std::string &l) { return is(l, c.draw); }), 100)
			<< c.cmdline;
	}
}

// A slot mended within the same shell keeps a verdict of "seen": one look confirms it,
// and no round of tries starts; a place never seen is tried afresh. Once a place was
// seen, a look that does not see it (a game or a video over the desktop) is confirmed
// twice, ten seconds apart, before the wallpaper moves.
TEST(HostSeen, a_place_once_seen_keeps_its_verdict_until_confirmed)
{
	const std::string told =
		"the wallpaper does not show on this desktop (the fake); it stays where it is: kind 4. A hint.\n";
	const std::string seen = "wallpaper: kind 4, seen on screen\n";
	const std::string round =
		"wallpaper: kind 4, not seen on screen\nwallpaper: kind 1, not seen on screen\n"
		"wallpaper: kind 4, not seen on screen\n";
	const struct {
		const char *name;
		std::vector<int> screen;
		int mended_after, frames;
		std::string said;
		int looks, windows;
	} cases[] = {
		{"seen, mended: one look, nothing said", {1}, 100, 400, seen, 2, 1},
		{"seen, mended, not seen twice, then seen: nothing moves", {1, 0, 0, 1}, 100, 900, seen, 4, 1},
		{"seen, mended, not seen three times: it moves on", {1, 0}, 100, 1200,
			seen + "wallpaper: kind 1, not seen on screen\nwallpaper: kind 4, not seen on screen\n" + told, 8, 3},
		{"never seen, mended: a new round", {0}, 400, 900, round + told + round, 12, 5},
		{"seen, then a minute on not seen twice and seen: nothing moves", {1, 0, 0, 1}, 0, 3000, seen, 4, 1},
		{"seen, then a minute on not seen three times: it moves on", {1, 0}, 0, 3000,
			seen + "wallpaper: kind 1, not seen on screen\nwallpaper: kind 4, not seen on screen\n" + told, 8, 3},
	};
	for (const auto &c : cases) {
		fake_script s;
		s.places = {raised_hd};
		s.screen_shows = c.screen;
		s.other_places = {DESKTOP_BASIC};
		s.next_frame = {33};
		s.frame_msec = {1};
		s.actions = {close_after(c.frames)};
		if (c.mended_after)
			s.actions.insert(s.actions.begin(), fake_action{c.mended_after, FAKE_DESKTOP_MENDED, true, 0});
		fake_result r = fake_run_host(s);
		ASSERT_TRUE(r.exited) << c.name;
		EXPECT_EQ(said(r.err), c.said) << c.name;
		EXPECT_EQ(fake_filter(r.log, {"desktop_read_screen"}).size(), (size_t)c.looks) << c.name;
		EXPECT_EQ(fake_filter(r.log, {"CreateWindowExA"}).size(), (size_t)c.windows) << c.name;
	}
}

} // namespace

namespace {

// ---- which display draws ----

struct renderer_case {
	const char *name;
	std::string cmdline;
	// Null where the fake's usual machine, one with a graphics card, is what the case needs.
	void (*setup)(fake_script &s);
	std::string err;
	lines calls; // the calls of the filter below, in order
};

class HostRenderer : public testing::TestWithParam<renderer_case> {};

const lines renderer_filter = {"CreateWindowExA", "syslib_load_gl", "ChoosePixelFormat", "wglCreateContext", "wglMakeCurrent",
	"wglDeleteContext", "tintloop_facts", "display_use_cpu", "tintloop_init", "tintloop_draw", "tintloop_cleanup", "softdisplay_init",
	"softdisplay_draw", "softpresent_frame", "softpresent_show", "softdisplay_cleanup", "softpresent_release",
	"SwapBuffers", "DestroyWindow", "tint_set_max_fps"};

TEST_P(HostRenderer, takes_the_display_and_says_why)
{
	const renderer_case &c = GetParam();
	fake_script s;
	s.cmdline = c.cmdline;
	// The third frame changes nothing, so with either display it is drawn but not shown.
	s.changed = {{0, 0, 400, 300}, {10, 20, 30, 40}, {0, 0, 0, 0}};
	if (c.setup) {
		c.setup(s);
	}
	s.actions = {close_after(3)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_EQ(r.err, c.err);
	std::vector<std::string> names(renderer_filter.begin(), renderer_filter.end());
	EXPECT_EQ(fake_filter(r.log, names), c.calls);
}

const std::string frame_line = "softpresent_frame win dc 400x300";
// A fresh frame has no earlier picture in it, so the display hears held=0 and draws it whole. The
// same memory the next time gives held=2, and only the changed 30x40 are shown. The third frame
// has no show line because nothing changed.
const lines cpu_frames = {frame_line + " fresh", "softdisplay_draw 0 held=0 frame=yes", "softpresent_show 0,0 400x300",
	frame_line, "softdisplay_draw 0 held=2 frame=yes", "softpresent_show 10,20 30x40", frame_line,
	"softdisplay_draw 0 held=2 frame=yes"};
// The display goes first and the presenter second, both while the window they draw for still
// exists.
const lines cpu_end = {"softdisplay_cleanup", "softpresent_release", "DestroyWindow win"};

const renderer_case renderer_cases[] = {
	// no pixel format, no context: OpenGL is never touched
	{"cpu_asked_for", "--renderer cpu", nullptr, "renderer: cpu (asked for)\n",
		joined({{popup_create, "display_use_cpu 1", "softdisplay_init current=null scr=400x300"}, cpu_frames, cpu_end})},
	{"auto_on_a_graphics_card_takes_gl", "", nullptr, gl_line,
		{popup_create, "syslib_load_gl -> 0", choose_line(), "wglCreateContext dc", "wglMakeCurrent dc ctx", "tintloop_facts current=ctx",
			"display_use_cpu 0", "tintloop_init current=ctx scr=400x300", "tintloop_draw 0 current=ctx", "SwapBuffers dc",
			"tintloop_draw 0 current=ctx", "SwapBuffers dc", "tintloop_draw 0 current=ctx", "tintloop_cleanup current=ctx",
			"wglMakeCurrent null null", "wglDeleteContext ctx", "DestroyWindow win"}},
	// the context made to ask goes; the window stays
	{"auto_on_llvmpipe_takes_the_cpu", "",
		[](fake_script &s) { s.facts.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)"; },
		"renderer: cpu (GL_RENDERER is llvmpipe)\n",
		joined({{popup_create, "syslib_load_gl -> 0", choose_line(), "wglCreateContext dc", "wglMakeCurrent dc ctx",
				   "tintloop_facts current=ctx", "wglMakeCurrent null null", "wglDeleteContext ctx",
				   "display_use_cpu 1", "softdisplay_init current=null scr=400x300"},
			cpu_frames, cpu_end})},
	{"auto_without_a_pixel_format_takes_the_cpu_quietly", "", [](fake_script &s) { s.pixel_format = 0; },
		"renderer: cpu (no OpenGL context)\n",
		joined({{popup_create, "syslib_load_gl -> 0", choose_line(), "display_use_cpu 1", "softdisplay_init current=null scr=400x300"},
			cpu_frames, cpu_end})},
	{"auto_without_a_context_takes_the_cpu", "", [](fake_script &s) { s.context_fails = true; },
		"renderer: cpu (no OpenGL context)\n",
		joined({{popup_create, "syslib_load_gl -> 0", choose_line(), "wglCreateContext dc",
				   "display_use_cpu 1", "softdisplay_init current=null scr=400x300"},
			cpu_frames, cpu_end})},
	{"gl_asked_for_on_llvmpipe", "--renderer gl",
		[](fake_script &s) { s.facts.renderer = "llvmpipe"; }, "renderer: gl (asked for)\n",
		{popup_create, "syslib_load_gl -> 0", choose_line(), "wglCreateContext dc", "wglMakeCurrent dc ctx",
			"display_use_cpu 0", "tintloop_init current=ctx scr=400x300", "tintloop_draw 0 current=ctx", "SwapBuffers dc",
			"tintloop_draw 0 current=ctx", "SwapBuffers dc", "tintloop_draw 0 current=ctx", "tintloop_cleanup current=ctx",
			"wglMakeCurrent null null", "wglDeleteContext ctx", "DestroyWindow win"}},
	// no OpenGL library: its line, and the CPU draws; nothing of GL is called
	{"auto_without_the_gl_library_takes_the_cpu", "", [](fake_script &s) { s.gl_load_fails = true; },
		"(the loader's line)\nrenderer: cpu (no OpenGL context)\n",
		joined({{popup_create, "syslib_load_gl -> -1", "display_use_cpu 1", "softdisplay_init current=null scr=400x300"},
			cpu_frames, cpu_end})},
	// in a remote session: no context is made, the CPU draws, at most 15 frames a second
	{"auto_in_a_remote_session_takes_the_cpu", "", [](fake_script &s) { s.remote = true; },
		"renderer: cpu (remote session, at most 15 frames a second)\n",
		joined({{popup_create, "tint_set_max_fps 15", "display_use_cpu 1", "softdisplay_init current=null scr=400x300"}, cpu_frames, cpu_end})},
	{"gl_asked_for_in_a_remote_session", "--renderer gl", [](fake_script &s) { s.remote = true; },
		"renderer: gl (asked for)\n",
		{popup_create, "tint_set_max_fps 15", "syslib_load_gl -> 0", choose_line(), "wglCreateContext dc",
			"wglMakeCurrent dc ctx", "display_use_cpu 0", "tintloop_init current=ctx scr=400x300",
			"tintloop_draw 0 current=ctx", "SwapBuffers dc", "tintloop_draw 0 current=ctx", "SwapBuffers dc",
			"tintloop_draw 0 current=ctx", "tintloop_cleanup current=ctx", "wglMakeCurrent null null", "wglDeleteContext ctx",
			"DestroyWindow win"}},
	// no frame memory: the core still runs, nothing is shown, and the next frame is whole
	{"cpu_without_a_frame_shows_nothing", "--renderer cpu", [](fake_script &s) { s.frame_fails = true; },
		"renderer: cpu (asked for)\n",
		joined({{popup_create, "display_use_cpu 1", "softdisplay_init current=null scr=400x300", frame_line + " fresh",
				   "softdisplay_draw 0 held=0 frame=none", frame_line + " fresh", "softdisplay_draw 0 held=0 frame=none",
				   frame_line + " fresh", "softdisplay_draw 0 held=0 frame=none"},
			cpu_end})},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostRenderer, testing::ValuesIn(renderer_cases),
	[](const testing::TestParamInfo<renderer_case> &i) { return std::string(i.param.name); });

} // namespace

namespace {

// ---- paused in part, or by what the system tells ----

// Two monitors side by side, a frame each 100 ms, the monitors that desktop_covered
// names in turn, and the tray's calls logged.
fake_script two_monitors_covered(std::vector<unsigned> covered)
{
	fake_script s;
	s.places = {basic_wide};
	s.monitors = {two_side_by_side};
	s.present_keeps = true;
	s.next_frame = {100};
	s.frame_msec = {0};
	s.covered_monitors = std::move(covered);
	s.tray_log = true;
	return s;
}

// A window over one of two monitors: its area is left out of the frames while the other
// goes on; when it goes, the whole frame is drawn at once (the part left out is not on
// show), and the tray says what holds the frames back.
TEST(HostPauseParts, a_covered_monitor_is_left_out_and_drawn_whole_when_uncovered)
{
	fake_script s = two_monitors_covered({0, 2, 2, 0});
	s.actions = {close_after(12)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	const std::string tip = "tray_update win \"tintwall: foo.lbm";
	const std::string state = "\" slideshow=0 paused=0 fit=0 autostart=0 problems=0";
	auto frame = [](int t, int held) { return "tintloop_draw " + std::to_string(t) + " current=ctx held=" + std::to_string(held); };
	EXPECT_EQ(fake_filter(after_init(r.log), {"tintloop_draw", "desktop_covered", "tintloop_set_hidden", "tray_update"}),
		(lines{tip + state, "desktop_covered win -> 0 monitors=0", frame(0, 0), frame(100, 2), frame(200, 2),
			"desktop_covered win -> 0 monitors=2", "tintloop_set_hidden 2",
			tip + " (Paused: covered on 1 of 2 monitors)" + state + " held=\"Paused: covered on 1 of 2 monitors\"",
			frame(300, 2), frame(400, 2), frame(500, 2),
			"desktop_covered win -> 0 monitors=2", frame(600, 2), frame(700, 2), frame(800, 2),
			"desktop_covered win -> 0 monitors=0", "tintloop_set_hidden 0", tip + state, frame(900, 0),
			frame(1000, 2), frame(1100, 2)}));
}

// The user's own pause while a monitor is covered: the tray says "paused", and not what
// else holds the frames (Pause is the user's).
TEST(HostPauseParts, the_users_pause_is_said_instead_of_the_cover)
{
	fake_script s = two_monitors_covered({2});
	s.actions = {copydata(4, "\"--pause\""), close_after(8)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	const std::string tip = "tray_update win \"tintwall: foo.lbm";
	const std::string covered = " (Paused: covered on 1 of 2 monitors)";
	const std::string held = " held=\"Paused: covered on 1 of 2 monitors\"";
	EXPECT_EQ(fake_filter(after_init(r.log), {"tray_update"}),
		(lines{tip + "\" slideshow=0 paused=0 fit=0 autostart=0 problems=0",
			tip + covered + "\" slideshow=0 paused=0 fit=0 autostart=0 problems=0" + held,
			tip + " (paused)\" slideshow=0 paused=1 fit=0 autostart=0 problems=0"}));
}

// Whole pauses: the session away, the display off, the screen saver and the power are
// told by notices, and nothing is asked (no look at the windows, no timed wait) until
// one comes, or until the wait desktop_power names has passed (Windows looks at the
// screen saver every 250 ms: no notice tells that it ended). The options choose for the
// power.
struct whole_pause_case {
	const char *name;
	std::string cmdline;
	pause_facts facts; // what the system tells from the second look on, three times
	lines want;
	int again = -1; // desktop_power's wait before it is asked again
};

class HostPauseWhole : public testing::TestWithParam<whole_pause_case> {};

TEST_P(HostPauseWhole, no_frames_and_no_looks_until_a_notice_comes)
{
	const whole_pause_case &c = GetParam();
	fake_script s;
	s.cmdline = c.cmdline;
	s.next_frame = {100};
	s.frame_msec = {0};
	// told at the look of 300; the 4th wait's message comes with the facts gone
	s.power = {pause_facts{}, c.facts, c.facts, c.facts, pause_facts{}};
	s.power_again = c.again;
	s.actions = {in_wait(4, 0x0401, false), in_wait(5, 0x0401, false), close_after(5)};
	fake_result r = fake_run_host(s);

	ASSERT_TRUE(r.exited);
	EXPECT_EQ(r.exit_code, 0);
	lines got = fake_filter(after_init(r.log),
		{"tintloop_draw", "desktop_covered", "desktop_power", "desktop_quiet", "MsgWaitForMultipleObjects"});
	EXPECT_EQ(got, c.want);
}

pause_facts facts_of(bool pause_facts::*which)
{
	pause_facts f = {};
	f.*which = true;
	return f;
}

const std::string looked = "desktop_covered win -> 0";
std::string told(const std::string &facts, int again = -1)
{
	return "desktop_power ->" + (facts.empty() ? "" : " " + facts) + " -> " + std::to_string(again);
}
std::string frame_at(int t)
{
	return "tintloop_draw " + std::to_string(t) + " current=ctx";
}
// told at the look of 300, which holds the frame due then
const lines start = {told(""), looked, frame_at(0), wait_line(100), frame_at(100), wait_line(100), frame_at(200),
	wait_line(100)};
// endless waits (or those desktop_power names), the seam's timers resting; each message
// asks again (the 4th and 5th wait's); gone at the 3rd ask:
// the frame due at 300 comes with the time it is now
lines by_notice(const std::string &facts, int again = -1)
{
	lines told_at_start = start;
	for (std::string &l : told_at_start) {
		if (l == told("")) l = told("", again);
	}
	return joined({told_at_start, {told(facts, again), "desktop_quiet 1", told(facts, again), wait_line(again),
		told(facts, again), wait_line(again), told("", again), told("", again), looked, "desktop_quiet 0",
		frame_at(300), wait_line(100), frame_at(400)}});
}
// frames go on; the messages in the 4th and 5th wait cut it short
lines runs_on(const std::string &facts)
{
	return joined({start, {told(facts), looked, frame_at(300), wait_line(100), wait_line(100), wait_line(100),
		frame_at(400)}});
}

const whole_pause_case whole_pause_cases[] = {
	{"session_away", "", facts_of(&pause_facts::away), by_notice("away")},
	{"display_off", "", facts_of(&pause_facts::display_off), by_notice("display_off")},
	{"battery_saver", "", facts_of(&pause_facts::battery_saver), by_notice("battery_saver")},
	{"battery_saver_run", "--on-battery-saver run", facts_of(&pause_facts::battery_saver), runs_on("battery_saver")},
	{"on_battery_runs", "", facts_of(&pause_facts::on_battery), runs_on("on_battery")},
	{"on_battery_pause", "--on-battery pause", facts_of(&pause_facts::on_battery), by_notice("on_battery")},
	{"screen_saver", "", facts_of(&pause_facts::screen_saver), by_notice("screen_saver")},
	{"screen_saver_looked_at_without_a_notice", "", facts_of(&pause_facts::screen_saver),
		by_notice("screen_saver", 250), 250},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostPauseWhole, testing::ValuesIn(whole_pause_cases),
	[](const testing::TestParamInfo<whole_pause_case> &i) { return std::string(i.param.name); });

} // namespace

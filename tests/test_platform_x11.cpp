// The Linux platform layer against an X server of its own: an Xvfb that this test
// starts, so that windows of other tests running at the same time (a "Progman" of
// the end-to-end tests, say) cannot be mistaken for the ones made here. The test
// watches the server through a second connection of its own. A program of the test's
// own that the test starts (another platform layer, one per process) runs on the same
// server: it finds TINT_TEST_SERVER_SHARED set and DISPLAY naming it.
#include <algorithm>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "platform.h"
#include "platform_x11.h"
#include "glformat.h"
#include "handover.h"
#include "stopproc.h"

// After gtest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

using tint_test::capture;

namespace {

// gtest runs SetUp before the first test and TearDown after the last. Setting DISPLAY is what ties
// everything together: the test's XOpenDisplay(nullptr) and the programs started later all take
// the server's name from the environment.
class private_server : public ::testing::Environment {
public:
	void SetUp() override
	{
		// A program started by other_program uses the server that is already there. pid_ stays -1,
		// so this process has no server of its own to stop.
		if (getenv("TINT_TEST_SERVER_SHARED")) {
			return;
		}
		// Xvfb picks a free display number itself and writes it to the descriptor given with
		// -displayfd once it is ready. Reading the pipe thus both learns the number and waits for
		// the start.
		int fds[2];
		ASSERT_EQ(pipe(fds), 0);
		pid_ = fork();
		ASSERT_GE(pid_, 0);
		// The child only redirects its output and becomes Xvfb. It must not return from here, or a
		// second copy of the tests would run.
		if (pid_ == 0) {
			close(fds[0]);
			int null = open("/dev/null", O_WRONLY);
			dup2(null, 1);
			dup2(null, 2);
			std::string fd = std::to_string(fds[1]);
			execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
				(char *)nullptr);
			// Reached only when execlp failed. _exit leaves out the exit handlers and the buffered
			// output copied from the parent.
			_exit(127);
		}
		// The parent has to give up its copy of the write end. Otherwise the read below would
		// never see the end of the pipe when Xvfb dies without a number, and the test would hang.
		close(fds[1]);
		std::string number;
		char c;
		// Stops at the newline, or at the end of the pipe when nothing was started, which leaves
		// number empty. A number of 99 becomes DISPLAY ":99".
		while (read(fds[0], &c, 1) == 1 && c != '\n') {
			number += c;
		}
		close(fds[0]);
		ASSERT_FALSE(number.empty()) << "could not start Xvfb (is the xvfb package installed? ./test.sh installs it)";
		setenv("DISPLAY", (":" + number).c_str(), 1);
		// The last argument 0 keeps a value the caller has set, whereas DISPLAY above is always
		// replaced.
		setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
	}

	void TearDown() override
	{
		tint_tools::stop_process(pid_);
		pid_ = -1;
	}

private:
	pid_t pid_ = -1;
};

::testing::Environment *const server = ::testing::AddGlobalTestEnvironment(new private_server);

struct heard {
	HWND win;
	UINT msg;
	WPARAM wparam;
};

// Calls of record in the order they came. Global, because a window procedure gets no pointer to
// the test; SetUp and TearDown empty it.
std::vector<heard> messages;
// Runs inside the window procedure, so a test can look at the server at that very moment. It may
// hold references to locals of a test, so it must be cleared before windows are destroyed after
// the test's end.
std::function<void(HWND, UINT)> on_message;

LRESULT CALLBACK record(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	messages.push_back({win, msg, wparam});
	if (on_message) {
		on_message(win, msg);
	}
	// Each destroyed window leaves a WM_QUIT in the queue, which some tests wait for and the
	// others leave to drain.
	if (msg == WM_DESTROY) {
		PostQuitMessage(7);
	}
	return DefWindowProcA(win, msg, wparam, lparam);
}

const char cls[] = "fenwix_test";

// The window an HWND stands for, as the server knows it: looked up by its WM_CLASS
// and WM_NAME among the children of a parent, so no X call can fail on it.
bool has_child(Display *d, Window parent, Window child)
{
	Window root, up, *kids = nullptr;
	unsigned int n = 0;
	// Only direct children are listed; a window deeper in the tree is not found.
	if (!XQueryTree(d, parent, &root, &up, &kids, &n)) {
		return false;
	}
	bool found = std::find(kids, kids + n, child) != kids + n;
	XFree(kids);
	return found;
}

// A window of some other program, made over the test's own connection.
struct foreign {
	const char *res_name, *res_class;
	bool desktop;
	bool framed; // inside a class-less frame, as a window manager reparents
	// Position relative to the parent, which is the frame when framed is set and the root
	// otherwise.
	int x, y, w, h;
};

// Two connections to one server meet in these tests: the platform layer's and tdpy. The server
// keeps no order between requests of different connections, so each side has to sync before the
// other looks, or the looking side has to try again for a while.
class Platform : public ::testing::Test {
protected:
	Display *tdpy = nullptr;
	// Windows for TearDown to destroy over tdpy. A framed window is listed by its frame alone, as
	// it goes with its parent.
	std::vector<Window> made;
	// Windows made by create that are still alive. A test that destroys one itself must call
	// forget.
	std::vector<HWND> ours;

	void SetUp() override
	{
		tdpy = XOpenDisplay(nullptr);
		// After a fatal failure here gtest skips the test body but still runs TearDown, which is
		// why that one checks tdpy for null.
		ASSERT_NE(tdpy, nullptr) << "no private X server";
		messages.clear();
		on_message = nullptr;
		WNDCLASSEXA wc;
		memset(&wc, 0, sizeof wc);
		wc.cbSize = sizeof wc;
		wc.lpfnWndProc = record;
		wc.hInstance = GetModuleHandleA(nullptr);
		wc.lpszClassName = cls;
		// The result is left unchecked: the class stays registered from one test to the next, and
		// registering it again gives 0.
		RegisterClassExA(&wc);
	}

	void TearDown() override
	{
		// The hook may refer to locals of the test that has just ended, and DestroyWindow below
		// calls record again.
		on_message = nullptr;
		// Ours go first: one of them may be a child of a window in made and would otherwise vanish
		// with it.
		for (HWND w : ours) {
			DestroyWindow(w);
		}
		drain();
		for (Window w : made) {
			XDestroyWindow(tdpy, w);
		}
		if (tdpy) {
			XSync(tdpy, False);
			XCloseDisplay(tdpy);
		}
		// Destroying the foreign windows can bring further events for the platform layer; taken
		// here, they do not reach the next test.
		drain();
		messages.clear();
	}

	// Throws messages away without dispatching them.
	void drain()
	{
		MSG m;
		while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
		}
	}

	Window make(const foreign &f)
	{
		Window root = DefaultRootWindow(tdpy);
		Window parent = root;
		if (f.framed) {
			// The frame gets no class hint, so a search by class has to look inside it. It sits at
			// 50, 60: a window at 5, 7 in it is at 55, 67 on the screen.
			parent = XCreateSimpleWindow(tdpy, root, 50, 60, (unsigned)(f.w + 20), (unsigned)(f.h + 20), 0, 0, 0);
			XMapWindow(tdpy, parent);
			made.push_back(parent);
		}
		Window w = XCreateSimpleWindow(tdpy, parent, f.x, f.y, (unsigned)f.w, (unsigned)f.h, 0, 0, 0);
		XClassHint hint;
		// XClassHint has non-const pointers, but XSetClassHint only reads the strings.
		hint.res_name = (char *)f.res_name;
		hint.res_class = (char *)f.res_class;
		XSetClassHint(tdpy, w, &hint);
		if (f.desktop) {
			Atom type = XInternAtom(tdpy, "_NET_WM_WINDOW_TYPE", False);
			Atom desktop = XInternAtom(tdpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
			// Xlib takes data of format 32 as an array of longs whatever their size, and an Atom
			// is one; the count is 1 element.
			XChangeProperty(tdpy, w, type, XA_ATOM, 32, PropModeReplace, (unsigned char *)&desktop, 1);
		}
		XMapWindow(tdpy, w);
		// The window must exist on the server before the platform layer searches over its own
		// connection.
		XSync(tdpy, False);
		if (!f.framed) {
			made.push_back(w);
		}
		return w;
	}

	HWND create(DWORD style, HWND parent, int w, int h, const char *title = "fenwix_test")
	{
		HWND win =
			CreateWindowExA(0, cls, title, style, 0, 0, w, h, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
		if (win) {
			ours.push_back(win);
		}
		return win;
	}

	// For a window that is gone already, so that TearDown does not destroy it a second time.
	void forget(HWND win) { ours.erase(std::remove(ours.begin(), ours.end(), win), ours.end()); }

	// The X window behind one of our HWNDs: the newest child of parent named title.
	Window x_window_of(Window parent, const char *title)
	{
		Window root, up, *kids = nullptr, found = 0;
		unsigned int n = 0;
		XSync(tdpy, False);
		if (XQueryTree(tdpy, parent, &root, &up, &kids, &n)) {
			// XQueryTree lists children from bottom to top and a new window starts on top, so the
			// loop runs on and keeps the last match.
			for (unsigned int i = 0; i < n; i++) {
				char *name = nullptr;
				if (XFetchName(tdpy, kids[i], &name) && name && strcmp(name, title) == 0) {
					found = kids[i];
				}
				XFree(name);
			}
			XFree(kids);
		}
		return found;
	}

	// Takes messages until one of the kind arrives (the server may need a moment
	// to deliver the event); dispatches each. False when none came.
	bool take(UINT want, MSG *out)
	{
		// Bounded at about two seconds of idle waiting. A message of another kind uses up a try
		// without sleeping.
		for (int tries = 0; tries < 2000; tries++) {
			MSG m;
			if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
				// Dispatched before the comparison, so when take returns true the window procedure
				// has already heard the message.
				DispatchMessageA(&m);
				if (m.message == want) {
					*out = m;
					return true;
				}
			} else {
				XSync(tdpy, False);
				usleep(1000);
			}
		}
		return false;
	}
};

// ---- FindWindowA and GetWindowRect

struct find_case {
	const char *name;
	std::vector<foreign> windows;
	int found; // index into windows, -1 for none
	// Expected edges on the screen, with right = x + w and bottom = y + h: x 37 and width 300 give
	// 337.
	RECT rect;
};

void PrintTo(const find_case &c, std::ostream *os)
{
	*os << c.name;
}

class FindProgman : public Platform, public ::testing::WithParamInterface<find_case> {};

// The order of preference shows in the cases: a window matching by class or instance name wins
// over one of desktop type, even when that was made later and lies above it. The desktop type
// counts only when no name matches. Names become gtest parameter names, so they may hold only
// letters, digits and underscores.
const find_case find_cases[] = {
	{"by_class", {{"desktop", "Progman", false, false, 37, 21, 300, 200}}, 0, {37, 21, 337, 221}},
	{"by_instance_name", {{"Progman", "Shell", false, false, 5, 6, 70, 80}}, 0, {5, 6, 75, 86}},
	{"desktop_type_when_no_class_matches",
		{{"a", "B", false, false, 1, 1, 10, 10}, {"desk", "Desk", true, false, 3, 4, 640, 480}}, 1, {3, 4, 643, 484}},
	{"class_before_desktop_type",
		{{"p", "Progman", false, false, 10, 20, 30, 40}, {"d", "D", true, false, 0, 0, 50, 50}}, 0, {10, 20, 40, 60}},
	{"inside_a_frame", {{"p", "Progman", false, true, 5, 7, 200, 100}}, 0, {55, 67, 255, 167}},
	{"none", {{"a", "B", false, false, 0, 0, 10, 10}}, -1, {0, 0, 0, 0}},
	{"names_are_exact", {{"progman", "PROGMAN", false, false, 0, 0, 10, 10}}, -1, {0, 0, 0, 0}},
};

TEST_P(FindProgman, finds_the_desktop_window_and_its_rectangle)
{
	const find_case &c = GetParam();
	std::vector<Window> xs;
	for (const foreign &f : c.windows) {
		xs.push_back(make(f));
	}
	HWND found = FindWindowA("Progman", nullptr);
	if (c.found < 0) {
		EXPECT_EQ(found, nullptr);
		return;
	}
	ASSERT_NE(found, nullptr);
	// No expected edge is -1, so an edge left unwritten shows.
	RECT r = {-1, -1, -1, -1};
	ASSERT_TRUE(GetWindowRect(found, &r));
	EXPECT_EQ(r.left, c.rect.left);
	EXPECT_EQ(r.top, c.rect.top);
	EXPECT_EQ(r.right, c.rect.right);
	EXPECT_EQ(r.bottom, c.rect.bottom);
	EXPECT_EQ(FindWindowA("Progman", nullptr), found) << "the same window, the same handle";

	// a child made under it lands in that very X window
	HWND child = create(WS_CHILD | WS_VISIBLE, found, 64, 48);
	ASSERT_NE(child, nullptr);
	// xs runs parallel to c.windows, so the expected index also picks the X window. The title is
	// the default of create.
	EXPECT_NE(x_window_of(xs[(size_t)c.found], "fenwix_test"), 0u);
}

INSTANTIATE_TEST_SUITE_P(X11, FindProgman, ::testing::ValuesIn(find_cases),
	[](const ::testing::TestParamInfo<find_case> &i) { return std::string(i.param.name); });

// ---- CreateWindowExA

struct create_case {
	const char *name;
	DWORD style;
	bool under_progman;
	// Set on a window that the window manager is to leave alone: expected for the popup, not for
	// the child.
	bool override_redirect;
};

void PrintTo(const create_case &c, std::ostream *os)
{
	*os << c.name;
}

class WindowCreation : public Platform, public ::testing::WithParamInterface<create_case> {};

TEST_P(WindowCreation, makes_a_mapped_gl_capable_window)
{
	const create_case &c = GetParam();
	// Made in both cases, so the popup has to land on the root although a desktop window is there.
	Window progman = make({"Progman", "Progman", false, false, 0, 0, 800, 600});
	HWND parent = c.under_progman ? FindWindowA("Progman", nullptr) : nullptr;
	HWND win = create(c.style, parent, 400, 300, "tint title");
	ASSERT_NE(win, nullptr);
	Window xparent = c.under_progman ? progman : DefaultRootWindow(tdpy);
	Window xw = x_window_of(xparent, "tint title");
	ASSERT_NE(xw, 0u) << "no window of that title under the expected parent";

	XWindowAttributes a;
	ASSERT_TRUE(XGetWindowAttributes(tdpy, xw, &a));
	EXPECT_EQ(a.x, 0);
	EXPECT_EQ(a.y, 0);
	EXPECT_EQ(a.width, 400);
	EXPECT_EQ(a.height, 300);
	// IsViewable requires all ancestors to be mapped too; make has mapped the desktop window.
	EXPECT_EQ(a.map_state, IsViewable);
	EXPECT_EQ(a.override_redirect != 0, c.override_redirect);

	XClassHint hint;
	ASSERT_TRUE(XGetClassHint(tdpy, xw, &hint));
	EXPECT_STREQ(hint.res_name, "fenwix_test");
	EXPECT_STREQ(hint.res_class, "fenwix_test");
	XFree(hint.res_name);
	XFree(hint.res_class);

	Atom *protocols = nullptr;
	int count = 0;
	// A window that lists WM_DELETE_WINDOW gets a close request from the window manager instead of
	// having its connection cut.
	ASSERT_TRUE(XGetWMProtocols(tdpy, xw, &protocols, &count));
	Atom del = XInternAtom(tdpy, "WM_DELETE_WINDOW", False);
	EXPECT_NE(std::find(protocols, protocols + count, del), protocols + count);
	XFree(protocols);

	// its visual is double-buffered RGBA with 8 bits a colour
	XVisualInfo tmpl;
	// VisualIDMask makes this the only member compared, so the rest of tmpl may stay unset.
	tmpl.visualid = XVisualIDFromVisual(a.visual);
	int n = 0;
	XVisualInfo *vi = XGetVisualInfo(tdpy, VisualIDMask, &tmpl, &n);
	ASSERT_NE(vi, nullptr);
	int v = 0;
	glXGetConfig(tdpy, vi, GLX_DOUBLEBUFFER, &v);
	EXPECT_EQ(v, 1);
	glXGetConfig(tdpy, vi, GLX_RGBA, &v);
	EXPECT_EQ(v, 1);
	for (int attr : {GLX_RED_SIZE, GLX_GREEN_SIZE, GLX_BLUE_SIZE}) {
		glXGetConfig(tdpy, vi, attr, &v);
		EXPECT_EQ(v, 8);
	}
	XFree(vi);
}

INSTANTIATE_TEST_SUITE_P(X11, WindowCreation,
	::testing::Values(create_case{"popup", WS_POPUP | WS_VISIBLE, false, true},
		create_case{"child_of_progman", WS_CHILD | WS_VISIBLE, true, false}),
	[](const ::testing::TestParamInfo<create_case> &i) { return std::string(i.param.name); });

struct refused_case {
	const char *name;
	const char *cls;
	DWORD style;
	// Everything expected on stderr, newline included: a second line would fail the comparison.
	std::string err;
};

void PrintTo(const refused_case &c, std::ostream *os)
{
	*os << c.name;
}

class RefusedWindow : public Platform, public ::testing::WithParamInterface<refused_case> {};

TEST_P(RefusedWindow, null_with_one_line)
{
	const refused_case &c = GetParam();
	capture err(stderr);
	HWND win = CreateWindowExA(0, c.cls, "x", c.style, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
	EXPECT_EQ(err.finish(), c.err);
	EXPECT_EQ(win, nullptr);
}

INSTANTIATE_TEST_SUITE_P(X11, RefusedWindow,
	::testing::Values(
		refused_case{"child_without_parent", cls, WS_CHILD | WS_VISIBLE, "a child window needs a parent window\n"},
		refused_case{
			"unregistered_class", "no_such_class", WS_POPUP, "window class \"no_such_class\" is not registered\n"}),
	[](const ::testing::TestParamInfo<refused_case> &i) { return std::string(i.param.name); });

// ---- messages

TEST_F(Platform, expose_is_wm_paint)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 50, 50);
	ASSERT_NE(win, nullptr);
	MSG m;
	// Mapping the window makes the server send an Expose. take dispatches it, so the newest entry
	// in messages is this paint.
	ASSERT_TRUE(take(WM_PAINT, &m));
	EXPECT_EQ(m.hwnd, win);
	ASSERT_FALSE(messages.empty());
	EXPECT_EQ(messages.back().win, win);
	EXPECT_EQ(messages.back().msg, UINT(WM_PAINT));
}

TEST_F(Platform, close_request_is_wm_close)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 50, 50, "to close");
	ASSERT_NE(win, nullptr);
	Window xw = x_window_of(DefaultRootWindow(tdpy), "to close");
	ASSERT_NE(xw, 0u);
	XEvent ev;
	memset(&ev, 0, sizeof ev);
	// The form of a window manager's close request: format 32, the protocol's atom in the first
	// long and a time in the second.
	ev.xclient.type = ClientMessage;
	ev.xclient.window = xw;
	ev.xclient.message_type = XInternAtom(tdpy, "WM_PROTOCOLS", False);
	ev.xclient.format = 32;
	ev.xclient.data.l[0] = (long)XInternAtom(tdpy, "WM_DELETE_WINDOW", False);
	ev.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the server sends the event to the client that created the window,
	// here the platform layer and not tdpy.
	XSendEvent(tdpy, xw, False, NoEventMask, &ev);
	XSync(tdpy, False);
	MSG m;
	ASSERT_TRUE(take(WM_CLOSE, &m));
	EXPECT_EQ(m.hwnd, win);
}

// Waiting for messages: woken by what PeekMessageA would give, else after the time.
TEST_F(Platform, wait_for_messages_returns_at_once_for_a_queued_message)
{
	drain();
	PostQuitMessage(0);
	// The quit message is in the platform layer's own queue and not on the X connection, so the
	// wait must look there before it sleeps. With INFINITE it would otherwise never return.
	EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
	MSG m;
	ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
	EXPECT_EQ(m.message, UINT(WM_QUIT));
}

TEST_F(Platform, wait_for_messages_times_out_when_nothing_comes)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 50, 50);
	ASSERT_NE(win, nullptr);
	MSG m;
	// The first paint has to be out of the way, or a late Expose would end the wait early.
	ASSERT_TRUE(take(WM_PAINT, &m));
	drain();
	uint32_t t0 = timeGetTime();
	EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
	// The unsigned difference stays right when the 32-bit millisecond count wraps between the two
	// readings.
	EXPECT_GE((uint32_t)(timeGetTime() - t0), 60u);
	EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
	EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), DWORD(WAIT_FAILED))
		<< "only the message queue can be waited on";
}

TEST_F(Platform, wait_for_messages_wakes_for_a_close_request_from_the_server)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 50, 50, "to close while waiting");
	ASSERT_NE(win, nullptr);
	MSG m;
	ASSERT_TRUE(take(WM_PAINT, &m));
	drain();
	Window xw = x_window_of(DefaultRootWindow(tdpy), "to close while waiting");
	ASSERT_NE(xw, 0u);
	// sent from another connection while the wait is on
	std::thread closer([xw] {
		// Gives the main thread time to enter the wait first.
		usleep(100000);
		// A connection of the thread's own: sharing tdpy between threads would need Xlib's
		// locking.
		Display *d = XOpenDisplay(nullptr);
		if (!d) {
			return;
		}
		XEvent ev;
		memset(&ev, 0, sizeof ev);
		ev.xclient.type = ClientMessage;
		ev.xclient.window = xw;
		ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
		ev.xclient.format = 32;
		ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
		XSendEvent(d, xw, False, NoEventMask, &ev);
		// Closing the display also flushes the event, which might otherwise stay in the output
		// buffer.
		XCloseDisplay(d);
	});
	// Bounded, so a lost request ends in a failure and not in a hang.
	DWORD r = MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_ALLINPUT);
	// Joined before any check: an ASSERT that returned with the thread still joinable would end
	// the program.
	closer.join();
	EXPECT_EQ(r, WAIT_OBJECT_0);
	ASSERT_TRUE(take(WM_CLOSE, &m));
	EXPECT_EQ(m.hwnd, win);
}

// Another connection the wait watches (a pipe stands in for it): what comes on it is
// handed to its reader, and the wait ends only when the reader says so.
int also_reads, also_says;
// The read end, kept here because read_also takes no argument.
int also_fd_read;
// Empties the pipe, as bytes left in it would keep the descriptor readable. The result, 0 or 1,
// tells the wait whether to go on or to end.
int read_also(void)
{
	char buf[16];
	while (read(also_fd_read, buf, sizeof buf) > 0) {
	}
	also_reads++;
	return also_says;
}

TEST_F(Platform, wait_for_messages_wakes_for_another_connection_when_its_reader_says_so)
{
	drain();
	int fds[2];
	// Non-blocking, because read_also reads until a read fails; on a blocking pipe it would hang
	// there.
	ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
	also_fd_read = fds[0];
	x11_wait_also_for(fds[0], read_also);
	also_reads = 0;
	also_says = 0;
	ASSERT_EQ(write(fds[1], "x", 1), 1);
	// read, nothing changed: the wait goes on to its end
	EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
	EXPECT_EQ(also_reads, 1);
	// Set before the writer starts. The thread itself touches only the pipe, so the counters need
	// no lock.
	also_says = 1;
	std::thread writer([&] {
		usleep(100000);
		EXPECT_EQ(write(fds[1], "x", 1), 1);
	});
	DWORD r = MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_ALLINPUT);
	writer.join();
	EXPECT_EQ(r, WAIT_OBJECT_0);
	// One read from each wait. The count must stay at 2 after the watch is taken away.
	EXPECT_EQ(also_reads, 2);
	// Must come before the descriptors are closed: the wait would otherwise go on watching a
	// number that is closed or in use for something else.
	x11_wait_also_for(-1, nullptr);
	ASSERT_EQ(write(fds[1], "x", 1), 1);
	EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), DWORD(WAIT_TIMEOUT)) << "no longer watched";
	EXPECT_EQ(also_reads, 2);
	close(fds[0]);
	close(fds[1]);
}

struct signal_case {
	const char *name;
	int sig;
	bool under_progman;
};

void PrintTo(const signal_case &c, std::ostream *os)
{
	*os << c.name;
}

class Signals : public Platform, public ::testing::WithParamInterface<signal_case> {};

TEST_P(Signals, become_wm_close_for_the_window)
{
	const signal_case &c = GetParam();
	HWND parent = nullptr;
	if (c.under_progman) {
		make({"Progman", "Progman", false, false, 0, 0, 100, 100});
		parent = FindWindowA("Progman", nullptr);
		ASSERT_NE(parent, nullptr);
	}
	HWND win = create((c.under_progman ? WS_CHILD : WS_POPUP) | WS_VISIBLE, parent, 50, 50);
	ASSERT_NE(win, nullptr);
	// A window inside the window, to show that the signal closes the outer one and does not send a
	// close to each.
	HWND inner = create(WS_CHILD | WS_VISIBLE, win, 10, 10);
	ASSERT_NE(inner, nullptr);
	drain();
	// the process lives on: the handler only notes it (and is used up, so each
	// signal is raised once in a process)
	raise(c.sig);
	MSG m;
	// One peek is enough, without the patience of take: raise returns only after the handler has
	// run.
	ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
	EXPECT_EQ(m.message, UINT(WM_CLOSE));
	EXPECT_EQ(m.hwnd, win);
	EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "one signal, one close, for the outer window";
}

INSTANTIATE_TEST_SUITE_P(X11, Signals,
	::testing::Values(
		signal_case{"sigint_popup", SIGINT, false}, signal_case{"sigterm_child_of_progman", SIGTERM, true}),
	[](const ::testing::TestParamInfo<signal_case> &i) { return std::string(i.param.name); });

TEST_F(Platform, quit_message_reaches_no_procedure)
{
	drain();
	PostQuitMessage(3);
	MSG m;
	ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
	EXPECT_EQ(m.message, UINT(WM_QUIT));
	EXPECT_EQ(m.hwnd, nullptr);
	// The exit code travels in wParam. With no window in the message, dispatching it reaches no
	// procedure and gives 0.
	EXPECT_EQ(m.wParam, 3u);
	EXPECT_EQ(DispatchMessageA(&m), 0);
	EXPECT_TRUE(messages.empty());
	EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Platform, queued_messages_come_before_x_events_and_peek_can_keep_them)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 50, 50);
	ASSERT_NE(win, nullptr);
	XSync(tdpy, False);
	usleep(20000); // let the Expose wait on the connection
	// Posted after the Expose was sent, and still expected first.
	PostQuitMessage(0);
	MSG m;
	// Flags of 0 look at the message without removing it, so the next peek must find the same one.
	ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, 0));
	EXPECT_EQ(m.message, UINT(WM_QUIT));
	ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
	EXPECT_EQ(m.message, UINT(WM_QUIT)) << "a peek without PM_REMOVE leaves the message";
	ASSERT_TRUE(take(WM_PAINT, &m));
}

TEST_F(Platform, destroy_sends_wm_destroy_before_the_x_window_goes)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 50, 50, "to destroy");
	ASSERT_NE(win, nullptr);
	Window root = DefaultRootWindow(tdpy);
	Window xw = x_window_of(root, "to destroy");
	ASSERT_NE(xw, 0u);
	bool present_in_destroy = false;
	// Called from within DestroyWindow, so the flag records whether the server still has the
	// window while the procedure handles WM_DESTROY.
	on_message = [&](HWND, UINT msg) {
		if (msg == WM_DESTROY) {
			XSync(tdpy, False);
			present_in_destroy = has_child(tdpy, root, xw);
		}
	};
	// Drops what creation caused, so exactly one message can be expected from the destruction.
	messages.clear();
	ASSERT_TRUE(DestroyWindow(win));
	// Before the next ASSERT, which could leave the test with a dead handle still listed in ours.
	forget(win);
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].msg, UINT(WM_DESTROY));
	EXPECT_EQ(messages[0].win, win);
	EXPECT_TRUE(present_in_destroy);
	// The destroy went out on the platform's own connection; the server may answer
	// ours first, so look again for a while before calling the window left behind.
	bool gone = false;
	// Up to 200 looks 10 ms apart, about two seconds.
	for (int i = 0; i < 200 && !gone; i++) {
		XSync(tdpy, False);
		gone = !has_child(tdpy, root, xw);
		if (!gone) {
			usleep(10000);
		}
	}
	EXPECT_TRUE(gone);
	EXPECT_FALSE(DestroyWindow(win)) << "a handle that is gone";

	MSG m;
	// The paint of the new window was never taken. That the first message is WM_QUIT shows that it
	// went with the window.
	ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
	EXPECT_EQ(m.message, UINT(WM_QUIT)) << "what the procedure posted; nothing of the window is left queued";
}

TEST_F(Platform, window_gone_with_its_parent_still_hears_wm_destroy)
{
	Window progman = make({"Progman", "Progman", false, false, 0, 0, 300, 200});
	HWND parent = FindWindowA("Progman", nullptr);
	ASSERT_NE(parent, nullptr);
	HWND win = create(WS_CHILD | WS_VISIBLE, parent, 300, 200);
	ASSERT_NE(win, nullptr);
	drain();
	messages.clear();
	// The server destroys the children along with their parent. Nobody calls DestroyWindow for
	// ours, so the platform layer has to learn of it from the server and tell the procedure.
	XDestroyWindow(tdpy, progman);
	// progman was the only entry; TearDown must not destroy it again.
	made.clear();
	XSync(tdpy, False);
	MSG m;
	// record posts WM_QUIT when it hears WM_DESTROY, so its arrival means the procedure has been
	// called.
	ASSERT_TRUE(take(WM_QUIT, &m));
	forget(win);
	ASSERT_FALSE(messages.empty());
	EXPECT_EQ(messages[0].msg, UINT(WM_DESTROY));
	EXPECT_EQ(messages[0].win, win);
	EXPECT_EQ(GetDC(win), nullptr) << "the handle is no longer a window";
}

// Another program's wallpaper, as a second start or --quit looks for it: a child of
// a top-level window, found by class and title below it, asked to close with the
// window manager's close request, and seen to be gone.
TEST_F(Platform, running_wallpaper_of_another_program_is_found_asked_to_close_and_seen_gone)
{
	Window desk = make({"desk", "Desk", false, false, 0, 0, 300, 200});
	Window other = XCreateSimpleWindow(tdpy, desk, 0, 0, 300, 200, 0, 0, 0);
	XClassHint hint;
	hint.res_name = (char *)cls;
	hint.res_class = (char *)cls;
	XSetClassHint(tdpy, other, &hint);
	XStoreName(tdpy, other, cls);
	XMapWindow(tdpy, other);
	XSync(tdpy, False);

	EXPECT_EQ(FindWindowA(cls, cls), nullptr) << "not a top-level window";
	HWND found = nullptr;
	int tops = 0;
	// A null second argument starts the walk over the top-level windows, and each result is passed
	// back in to get the next. The walk ends at the first match or when no window is left.
	for (HWND top = nullptr; !found && (top = FindWindowExA(nullptr, top, nullptr, nullptr));) {
		tops++;
		found = FindWindowExA(top, nullptr, cls, cls);
	}
	ASSERT_NE(found, nullptr) << "not found below any of " << tops << " top-level windows";
	HWND desk_handle = FindWindowA("Desk", nullptr);
	EXPECT_EQ(FindWindowExA(desk_handle, nullptr, cls, "another title"), nullptr);
	EXPECT_EQ(FindWindowExA(desk_handle, found, cls, cls), nullptr) << "nothing after it";
	EXPECT_TRUE(IsWindow(found));

	EXPECT_FALSE(PostMessageA(found, WM_PAINT, 0, 0)) << "only a close request crosses to another program";
	ASSERT_TRUE(PostMessageA(found, WM_CLOSE, 0, 0));
	Atom protocols = XInternAtom(tdpy, "WM_PROTOCOLS", False), del = XInternAtom(tdpy, "WM_DELETE_WINDOW", False);
	bool asked = false;
	// tdpy made the window, so the test plays the other program and reads the request from its own
	// connection, for about two seconds at most.
	for (int i = 0; i < 2000 && !asked; i++) {
		while (XPending(tdpy)) {
			XEvent ev;
			XNextEvent(tdpy, &ev);
			// Other events may arrive here too, so type, window, protocol and atom all have to
			// fit. The |= keeps a hit while the inner loop empties the queue.
			asked |= ev.type == ClientMessage && ev.xclient.window == other && ev.xclient.message_type == protocols &&
				(Atom)ev.xclient.data.l[0] == del;
		}
		if (!asked) {
			usleep(1000);
		}
	}
	EXPECT_TRUE(asked) << "no WM_DELETE_WINDOW reached the other program";

	XDestroyWindow(tdpy, other);
	XSync(tdpy, False);
	// The handle value is unchanged; the answer has to follow the window on the server.
	EXPECT_FALSE(IsWindow(found));
	EXPECT_FALSE(PostMessageA(found, WM_CLOSE, 0, 0));
}

// ---- WM_COPYDATA to another program

// The other program: two windows that answer a block with the number it carries, one
// at once and one a second later, and 0 when the block is not of handover_tag; until
// asked to close. Started by the cases below, as this test program run on the same
// server with only this case.
const char answer_cls[] = "fenwix_answers";
// Set before the message loop starts, so answer_with_number can tell the two windows apart.
HWND slow_answerer;

LRESULT CALLBACK answer_with_number(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	switch (msg) {
	case WM_COPYDATA: {
		const COPYDATASTRUCT *cds = (const COPYDATASTRUCT *)lparam;
		if (win == slow_answerer) {
			// Holds up the whole program, not just this window: a block for the quick window also
			// waits until the second is over.
			Sleep(1000);
		}
		// The block carries no terminating zero, so its length comes from cbData. "123456" gives
		// 123456.
		return cds->dwData == handover_tag ? atoi(std::string((const char *)cds->lpData, cds->cbData).c_str()) : 0;
	}
	case WM_CLOSE:
		DestroyWindow(win);
		return 0;
	case WM_DESTROY:
		// Only the quick window's end stops the loop. The slow one is destroyed after that and has
		// nothing more to announce.
		if (win != slow_answerer) {
			PostQuitMessage(0);
		}
		return 0;
	default:
		return DefWindowProcA(win, msg, wparam, lparam);
	}
}

// The DISABLED_ prefix keeps this out of an ordinary run; other_program asks for it by name.
TEST(PlatformOtherProgram, DISABLED_answers_blocks_until_closed)
{
	WNDCLASSEXA wc;
	memset(&wc, 0, sizeof wc);
	wc.cbSize = sizeof wc;
	wc.lpfnWndProc = answer_with_number;
	wc.hInstance = GetModuleHandleA(nullptr);
	wc.lpszClassName = answer_cls;
	ASSERT_NE(RegisterClassExA(&wc), 0);
	auto make = [](const char *title) {
		HINSTANCE inst = GetModuleHandleA(nullptr);
		return CreateWindowExA(0, answer_cls, title, WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, inst, nullptr);
	};
	// Made before "answers", so once the test has found that one, this one exists as well.
	slow_answerer = make("answers late");
	ASSERT_NE(slow_answerer, nullptr);
	ASSERT_NE(make("answers"), nullptr);
	// bounded, should the test that started it be gone
	for (uint32_t start = timeGetTime(); timeGetTime() - start < 60000;) {
		// Returns at least once a second, so the limit of 60 seconds is checked even when no
		// message comes.
		MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
		MSG m;
		while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
			if (m.message == WM_QUIT) {
				DestroyWindow(slow_answerer);
				// A plain return makes the program exit with 0, which the test checks; running
				// into the FAIL below gives another status.
				return;
			}
			DispatchMessageA(&m);
		}
	}
	FAIL() << "never asked to close";
}

// The other program, started and stopped with a bounded wait.
class other_program {
public:
	other_program()
	{
		// The child becomes a fresh process at once: an X connection or GL state taken over by
		// fork could not be used by both.
		pid_ = fork();
		if (pid_ == 0) {
			// Set in the child alone. Its private_server then starts no Xvfb, and DISPLAY is
			// inherited.
			setenv("TINT_TEST_SERVER_SHARED", "1", 1);
			execl("/proc/self/exe", "test_platform_x11", "--gtest_filter=PlatformOtherProgram.DISABLED_*",
				"--gtest_also_run_disabled_tests", (char *)nullptr);
			_exit(127);
		}
	}
	~other_program() { tint_tools::stop_process(pid_); }

	// Its window titled title, once it has made it; null when it does not come.
	HWND window(const char *title)
	{
		// About five seconds, to cover the start of the program and the making of its windows.
		for (int tries = 0; tries < 5000; tries++) {
			if (HWND w = FindWindowA(answer_cls, title)) {
				return w;
			}
			usleep(1000);
		}
		return nullptr;
	}

	// Its exit status once it has ended by itself (up to 10 s), else -1.
	int ended()
	{
		for (int tries = 0; tries < 1000; tries++) {
			int status = 0;
			if (waitpid(pid_, &status, WNOHANG) == pid_) {
				// The process has been reaped and its number may be given to another, so the
				// destructor must not act on it.
				pid_ = -1;
				// An end by a signal has no exit status and counts as -1, like a program that is
				// still running.
				return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			usleep(10000);
		}
		return -1;
	}

private:
	pid_t pid_ = -1;
};

struct answer_case {
	const char *name;
	// Sent as dwData. With 7 in place of handover_tag the other program answers 0 whatever the
	// block says.
	uint32_t tag;
	const char *block;
	DWORD_PTR answer; // what the other program's procedure returns
};

const answer_case answer_cases[] = {
	{"taken", handover_tag, "1", HANDOVER_TAKEN},
	{"refused", handover_tag, "2", HANDOVER_REFUSED},
	{"not_a_hand_over", 7, "1", HANDOVER_UNKNOWN},
	{"any_number", handover_tag, "123456", 123456},
};

// SendMessageTimeoutA to another program's window waits for its procedure's answer
// and returns it; an answer that comes too late is no answer (0), and does not count
// for the next block.
TEST_F(Platform, block_to_another_program_brings_back_its_procedures_answer)
{
	other_program other;
	HWND quick = other.window("answers");
	ASSERT_NE(quick, nullptr) << "the other program made no window";
	HWND slow = other.window("answers late");
	ASSERT_NE(slow, nullptr);
	for (const answer_case &c : answer_cases) {
		SCOPED_TRACE(c.name);
		// The length leaves out the terminating zero, so the receiver has to go by cbData.
		COPYDATASTRUCT cds = {c.tag, (DWORD)strlen(c.block), (void *)c.block};
		// A value no answer here has, so an untouched result can be told from an answer of 0.
		DWORD_PTR got = 0xdead;
		EXPECT_EQ(SendMessageTimeoutA(quick, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, 20000, &got), 1);
		EXPECT_EQ(got, c.answer);
	}

	COPYDATASTRUCT late = {handover_tag, 1, (void *)"2"};
	DWORD_PTR got = 0xdead;
	uint32_t t0 = timeGetTime();
	// The procedure sleeps 1000 ms and the limit is 200, so the wait ends first. The answer to "2"
	// still arrives later.
	EXPECT_EQ(SendMessageTimeoutA(slow, WM_COPYDATA, 0, (LPARAM)&late, SMTO_ABORTIFHUNG, 200, &got), 0);
	EXPECT_GE((uint32_t)(timeGetTime() - t0), 200u) << "gave up before its time";
	EXPECT_EQ(got, DWORD_PTR(0xdead)) << "no answer is made up";
	COPYDATASTRUCT next = {handover_tag, 1, (void *)"1"};
	// Sent while the other program is still asleep, so the late answer comes in during this wait.
	// Taken for this block it would give HANDOVER_REFUSED instead of HANDOVER_TAKEN; the long
	// limit covers the rest of the sleep.
	EXPECT_EQ(SendMessageTimeoutA(quick, WM_COPYDATA, 0, (LPARAM)&next, SMTO_ABORTIFHUNG, 20000, &got), 1);
	EXPECT_EQ(got, DWORD_PTR(HANDOVER_TAKEN)) << "the late answer counted for the next block";

	// Closing the quick window ends the whole program, which then destroys the slow one itself.
	ASSERT_TRUE(PostMessageA(quick, WM_CLOSE, 0, 0));
	EXPECT_EQ(other.ended(), 0) << "the other program failed or did not close; its output is above";
}

// A window whose program reads no blocks (hung, or not ours): 0 after the timeout.
TEST_F(Platform, block_to_a_window_nobody_reads_times_out_with_0)
{
	// The window belongs to tdpy, and this test reads no events from it, so the block stays
	// unanswered.
	make({"silent", "Silent", false, false, 0, 0, 10, 10});
	HWND silent = FindWindowA("Silent", nullptr);
	ASSERT_NE(silent, nullptr);
	COPYDATASTRUCT cds = {handover_tag, 1, (void *)"1"};
	DWORD_PTR got = 0xdead;
	uint32_t t0 = timeGetTime();
	EXPECT_EQ(SendMessageTimeoutA(silent, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, 300, &got), 0);
	EXPECT_GE((uint32_t)(timeGetTime() - t0), 300u) << "gave up before its time";
	EXPECT_EQ(got, DWORD_PTR(0xdead));
}

TEST_F(Platform, x_errors_are_reported_in_one_line)
{
	Window w = make({"gone", "Gone", false, false, 0, 0, 10, 10});
	HWND found = FindWindowA("Gone", nullptr);
	ASSERT_NE(found, nullptr);
	// Destroyed behind the platform layer's back, so its handle now names a window the server does
	// not know.
	XDestroyWindow(tdpy, w);
	made.clear();
	XSync(tdpy, False);
	RECT r;
	capture err(stderr);
	// Xlib's default error handler would end the process here; the call has to come back with
	// FALSE instead.
	EXPECT_FALSE(GetWindowRect(found, &r));
	std::string text = err.finish();
	// rfind from position 0 can match only at the start, so this asks whether the text begins with
	// the words.
	EXPECT_EQ(text.rfind("x error: BadWindow", 0), 0u) << text;
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// ---- classes

TEST_F(Platform, classes_register_once_and_unregister_when_unused)
{
	WNDCLASSEXA wc;
	memset(&wc, 0, sizeof wc);
	wc.lpfnWndProc = record;
	wc.lpszClassName = "second_class";
	EXPECT_NE(RegisterClassExA(&wc), 0);
	EXPECT_EQ(RegisterClassExA(&wc), 0) << "registered already";
	HWND win = CreateWindowExA(0, "second_class", "s", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
	ASSERT_NE(win, nullptr);
	EXPECT_FALSE(UnregisterClassA("second_class", nullptr)) << "a window of it is alive";
	// Made without create and so not listed in ours; the test has to destroy it itself. Only then
	// can the class go.
	EXPECT_TRUE(DestroyWindow(win));
	EXPECT_TRUE(UnregisterClassA("second_class", nullptr));
	EXPECT_FALSE(UnregisterClassA("second_class", nullptr));
	EXPECT_EQ(
		CreateWindowExA(0, "second_class", "s", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Platform, stock_handles_are_not_null)
{
	EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
	EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
	EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
	EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
}

// ---- pixel format, context and entry points

TEST_F(Platform, context_needs_the_pixel_format_set)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 32, 32);
	ASSERT_NE(win, nullptr);
	HDC dc = GetDC(win);
	ASSERT_NE(dc, nullptr);
	PIXELFORMATDESCRIPTOR pfd = tint_pixel_format();
	EXPECT_EQ(ChoosePixelFormat(dc, nullptr), 0);
	// The order is fixed: choose a format, set it, then make the context. Before the set there is
	// none to be had.
	EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format set yet";
	int format = ChoosePixelFormat(dc, &pfd);
	ASSERT_NE(format, 0);
	// A number other than the one chosen for this descriptor is refused, and the right one can
	// still be set afterwards.
	EXPECT_FALSE(SetPixelFormat(dc, format + 1, &pfd));
	ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
	HGLRC ctx = wglCreateContext(dc);
	ASSERT_NE(ctx, nullptr);
	ASSERT_TRUE(wglMakeCurrent(dc, ctx));
	EXPECT_NE(glGetString(GL_VERSION), nullptr);
	glClearColor(0, 1, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	EXPECT_TRUE(SwapBuffers(dc));
	// Released before it is deleted. GLX is asked as well, so the release is seen below the
	// platform layer too.
	EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
	EXPECT_EQ(glXGetCurrentContext(), nullptr);
	EXPECT_TRUE(wglDeleteContext(ctx));
	EXPECT_FALSE(wglDeleteContext(ctx));
}

struct proc_case {
	const char *name;
	// Whether a name is expected with a context current; without one each name gives null.
	bool found;
};

class ProcAddress : public Platform, public ::testing::WithParamInterface<proc_case> {};

TEST_P(ProcAddress, only_what_the_context_offers)
{
	const proc_case &c = GetParam();
	EXPECT_EQ(wglGetProcAddress(c.name), nullptr) << "no context is current";
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 16, 16);
	ASSERT_NE(win, nullptr);
	HDC dc = GetDC(win);
	PIXELFORMATDESCRIPTOR pfd = tint_pixel_format();
	ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
	HGLRC ctx = wglCreateContext(dc);
	ASSERT_TRUE(wglMakeCurrent(dc, ctx));
	// glBegin exists but is expected to be null: as on Windows, functions as old as GL 1.1 are
	// linked directly and not handed out here.
	EXPECT_EQ(wglGetProcAddress(c.name) != nullptr, c.found) << c.name;
	wglMakeCurrent(nullptr, nullptr);
	wglDeleteContext(ctx);
}

INSTANTIATE_TEST_SUITE_P(X11, ProcAddress,
	::testing::Values(proc_case{"glCreateProgram", true}, proc_case{"glUniformMatrix4fv", true},
		proc_case{"glActiveTexture", true}, proc_case{"glGetUniformfv", true}, proc_case{"glNoSuchFunction", false},
		proc_case{"glBegin", false}, proc_case{"", false}),
	[](const ::testing::TestParamInfo<proc_case> &i) { return std::string(*i.param.name ? i.param.name : "empty"); });

// A GL 1.2 context (Mesa can be told to offer one) has neither the 1.3 nor the 2.0
// entry points, though glXGetProcAddress would hand out stubs for them; the ARB
// multitexture name stays, by its extension. Mesa takes the version once per
// process, so this runs in a fresh copy of the test program.
TEST_F(Platform, DISABLED_gl_1_2_context)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 16, 16);
	ASSERT_NE(win, nullptr);
	HDC dc = GetDC(win);
	PIXELFORMATDESCRIPTOR pfd = tint_pixel_format();
	ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
	HGLRC ctx = wglCreateContext(dc);
	ASSERT_TRUE(wglMakeCurrent(dc, ctx));
	const char *version = (const char *)glGetString(GL_VERSION);
	ASSERT_NE(version, nullptr);
	// Stops here unless the override took hold, as the checks below mean something only for a 1.2
	// context.
	ASSERT_EQ(strncmp(version, "1.2", 3), 0) << "Mesa did not take the version override: " << version;
	EXPECT_EQ(wglGetProcAddress("glActiveTexture"), nullptr);
	EXPECT_EQ(wglGetProcAddress("glCreateProgram"), nullptr);
	EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
	wglMakeCurrent(nullptr, nullptr);
	wglDeleteContext(ctx);
}

TEST(PlatformGlVersion, proc_address_follows_the_context_version)
{
	pid_t pid = fork();
	ASSERT_GE(pid, 0);
	if (pid == 0) {
		// Set before the exec, so the new process has it from the start. TINT_TEST_SERVER_SHARED
		// is not set here, so the copy starts an Xvfb of its own unless the variable is inherited.
		setenv("MESA_GL_VERSION_OVERRIDE", "1.2", 1);
		execl("/proc/self/exe", "test_platform_x11", "--gtest_filter=Platform.DISABLED_gl_1_2_context",
			"--gtest_also_run_disabled_tests", (char *)nullptr);
		_exit(127);
	}
	int status = 0;
	ASSERT_EQ(waitpid(pid, &status, 0), pid);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the GL 1.2 run failed; its output is above";
}

TEST_F(Platform, wgl_extensions_follow_glx_swap_control)
{
	HWND win = create(WS_POPUP | WS_VISIBLE, nullptr, 16, 16);
	ASSERT_NE(win, nullptr);
	HDC dc = GetDC(win);
	PIXELFORMATDESCRIPTOR pfd = tint_pixel_format();
	ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
	HGLRC ctx = wglCreateContext(dc);
	ASSERT_TRUE(wglMakeCurrent(dc, ctx));

	std::string glx = glXQueryExtensionsString(tdpy, DefaultScreen(tdpy));
	// With a space after the last name too, each search can include one. "GLX_EXT_swap_control "
	// then does not match a longer name such as GLX_EXT_swap_control_tear.
	glx += " ";
	bool swap = glx.find("GLX_EXT_swap_control ") != std::string::npos ||
		glx.find("GLX_MESA_swap_control ") != std::string::npos ||
		glx.find("GLX_SGI_swap_control ") != std::string::npos;

	typedef const char *(*ext_fn)(void);
	auto ext = (ext_fn)wglGetProcAddress("wglGetExtensionsStringEXT");
	ASSERT_NE(ext, nullptr);
	ASSERT_NE(ext(), nullptr);
	// Any one of the three GLX extensions is enough for the WGL name, and the entry point must
	// agree with the string.
	EXPECT_EQ(strstr(ext(), "WGL_EXT_swap_control") != nullptr, swap) << ext();
	EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT") != nullptr, swap);
	wglMakeCurrent(nullptr, nullptr);
	wglDeleteContext(ctx);
}

// ---- time

uint64_t monotonic_ms()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	// 2 s and 345678901 ns give 2345 ms; the fraction of a millisecond is cut off.
	return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

TEST(PlatformTime, milliseconds_of_the_monotonic_clock)
{
	uint32_t before = (uint32_t)monotonic_ms();
	uint32_t t = timeGetTime();
	uint32_t after = (uint32_t)monotonic_ms();
	// Holds only if t lies between the two readings, also across a wrap. With before 100 and after
	// 102, a t of 101 gives 1 <= 2, while 99 wraps to 4294967295 and fails.
	EXPECT_LE((uint32_t)(t - before), (uint32_t)(after - before));
}

class PlatformSleep : public ::testing::TestWithParam<DWORD> {};

TEST_P(PlatformSleep, lasts_at_least_as_asked)
{
	uint64_t start = monotonic_ms();
	uint32_t t0 = timeGetTime();
	Sleep(GetParam());
	// Measured with the system's clock and with timeGetTime, so an error in the platform's clock
	// cannot hide a sleep that is too short.
	EXPECT_GE(monotonic_ms() - start, GetParam());
	EXPECT_GE((uint32_t)(timeGetTime() - t0), GetParam());
}

// 0 must return as well, and 1100 passes one second, where a wait given in seconds and a remainder
// needs both parts.
INSTANTIATE_TEST_SUITE_P(X11, PlatformSleep, ::testing::Values(DWORD{0}, DWORD{1}, DWORD{25}, DWORD{1100}));

}

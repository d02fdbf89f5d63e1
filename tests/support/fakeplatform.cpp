// Scripted window system, GL context, timer and GL display for the host's tests.
// The state below lives in the forked child that runs WinMain; the log goes to a
// shared mapping so that the parent can read it after the child has gone.
#include "fakeplatform.h"
#include "msglog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app.h"
#include "console.h"
#include "options.h"
#include "autostart.h"
#include "display.h"
#include "fakesettings.h"
#include "files.h"
#include "handover.h"
#include "layout.h"
#include "softpresent.h"
#include "tintloop.h"
#include "tray.h"

extern int upd_interval; // defined by the host, written by the core

namespace {

// Distinct addresses stand for the handles the fake hands out.
char tag_inst, tag_icon, tag_cursor, tag_brush, tag_stock, tag_progman, tag_win, tag_dc, tag_ctx, tag_other, tag_top;

HINSTANCE const fake_inst = (HINSTANCE)&tag_inst;
HWND const fake_progman = (HWND)&tag_progman;
HWND const fake_win = (HWND)&tag_win;
HDC const fake_dc = (HDC)&tag_dc;
HGLRC const fake_ctx = (HGLRC)&tag_ctx;
HWND const fake_other = (HWND)&tag_other; // the wallpaper already running
HWND const fake_top = (HWND)&tag_top;     // the top-level window it is a child of

// Both caps end a run by setting quit_posted, so the host meets an ordinary WM_QUIT and leaves by
// its own shutdown path.
constexpr int frame_cap = 5000; // a host that never leaves its loop stops here
constexpr int wait_cap = 5000;

// Laid over the anonymous mapping that fake_run_host makes before the fork. The child writes it
// and the parent reads it after waitpid, so it needs no lock. It holds plain data because pointers
// into the child's heap would mean nothing to the parent.
struct shared_area {
	int returned;
	char init_path[512];
	size_t len;
	char log[1 << 20];
};

// The child works on its own copy after the fork, so calls may use the script up as they go
// (running_after, prepare_pending, autostart) without touching the parent's.
fake_script script;
shared_area *area;

// Counts of calls so far, raised before use, so that the first call picks answer 1.
int finds, creations, monitor_queries;
// Latches set by scripted actions; desktop_moved clears each one as it reports it.
bool desktop_was_moved, desktop_was_mended;

WNDPROC wndproc;
bool class_registered;
bool win_alive;
HGLRC current;
// The record last given to ChoosePixelFormat, kept for SetPixelFormat to compare against.
PIXELFORMATDESCRIPTOR chosen;
// The time that timeGetTime reports. Real time does not move it: scripted steps, frame durations,
// waits that time out and Sleep do, which makes a run repeatable.
uint32_t clock_msec;
int frames;
int waits;
int covered_asks;
int display_starts;
int power_asks;
int screen_looks;
bool back_holds_frame; // the back buffer holds the frame drawn last (a swap leaves it undefined)
bool quit_posted;
std::deque<MSG> queue;
// Set once the other window has been posted WM_CLOSE. From then on IsWindow counts its looks in
// other_checks, and other_alive weighs that count against the script.
bool other_closing;
int other_checks;

// Turns a handle into a fixed word. Addresses change from run to run, so the log carries these
// names to stay comparable; a pointer that the fake did not hand out shows as "unknown".
const char *hname(const void *p)
{
	if (!p) return "null";
	if (p == &tag_inst) return "inst";
	if (p == &tag_icon) return "icon";
	if (p == &tag_cursor) return "cursor";
	if (p == &tag_brush) return "black-brush";
	if (p == &tag_stock) return "other-stock";
	if (p == &tag_progman) return "progman";
	if (p == &tag_win) return "win";
	if (p == &tag_dc) return "dc";
	if (p == &tag_ctx) return "ctx";
	if (p == &tag_other) return "other";
	if (p == &tag_top) return "top";
	return "unknown";
}

// Resource names given as small integers, as the stock icon and cursor are.
unsigned long resname(LPCSTR name)
{
	// The number sits in the pointer value itself, so it is converted and must not be
	// dereferenced.
	return (unsigned long)(uintptr_t)name;
}

void logf(const char *fmt, ...)
{
	char line[512];
	va_list ap;
	va_start(ap, fmt);
	// One byte is held back for the newline. vsnprintf returns the length it wanted: for a 600
	// character line it stores 510 and returns 600, which the clamp below cuts to 510, and the
	// newline then goes to index 510.
	int n = vsnprintf(line, sizeof line - 1, fmt, ap);
	va_end(ap);
	if (n < 0) return;
	if (n > (int)sizeof line - 2) n = sizeof line - 2;
	line[n++] = '\n';
	// A line goes in whole or is dropped, so the log always ends with a newline, which the
	// splitting in fake_run_host relies on.
	if (area->len + n <= sizeof area->log) {
		memcpy(area->log + area->len, line, n);
		area->len += n;
	}
}

std::string describe_pfd(const PIXELFORMATDESCRIPTOR *pfd)
{
	// every field not named here must be zero
	PIXELFORMATDESCRIPTOR rest = *pfd;
	// Blanking the named fields in a copy leaves the bytes that should be zero. The loop counts
	// bytes, not fields: a stray 8 in cAlphaBits gives nonzero-rest=1, and a stray 0x0101 in a
	// wider field gives 2.
	rest.nSize = rest.nVersion = 0;
	rest.dwFlags = 0;
	rest.iPixelType = rest.cColorBits = rest.cDepthBits = 0;
	int nonzero = 0;
	const unsigned char *b = (const unsigned char *)&rest;
	for (size_t i = 0; i < sizeof rest; i++) {
		if (b[i]) nonzero++;
	}
	char buf[160];
	snprintf(buf, sizeof buf, "size=%u version=%u flags=0x%x type=%u color=%u depth=%u nonzero-rest=%d",
		(unsigned)pfd->nSize, (unsigned)pfd->nVersion, (unsigned)pfd->dwFlags, (unsigned)pfd->iPixelType,
		(unsigned)pfd->cColorBits, (unsigned)pfd->cDepthBits, nonzero);
	return buf;
}

LRESULT send_msg(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	// Sent messages skip the queue and run the procedure at once, so whatever the host does in its
	// handler is logged between this line and the "sent" line.
	logf("SendMessage %s 0x%x", hname(win), msg);
	LRESULT r = wndproc(win, msg, wparam, lparam);
	logf("sent -> %ld", (long)r);
	return r;
}

void post(HWND win, UINT msg)
{
	MSG m = {};
	m.hwnd = win;
	m.message = msg;
	// The parameters are derived from the message so that a test can see them arrive unchanged:
	// WM_CLOSE (0x10) carries 0x110 and 0x210.
	m.wParam = 0x100 + msg;
	m.lParam = 0x200 + msg;
	queue.push_back(m);
}

// The k-th (from 1) scripted answer, the last one repeating; each caller has its own
// answer for an empty script.
template <class T> const T &nth(const std::vector<T> &v, int k)
{
	// With two answers, k=1 gives the first and k=5 the second. The list must not be empty and k
	// must be at least 1, or this reads outside the vector.
	return (size_t)k <= v.size() ? v[k - 1] : v.back();
}

// The actions of frame `at`, or with in_wait set, of wait `at`.
void run_actions(int at, bool in_wait = false)
{
	for (const fake_action &a : script.actions) {
		// An action belongs to a wait when its in_wait is set, otherwise to a frame. Waits count
		// from 1, so in_wait 0 can mean "not a wait"; after_frame 0 is the moment a display
		// starts.
		if (in_wait ? a.in_wait != at : a.in_wait != 0 || a.after_frame != at) continue;
		// A null target makes a thread message. Those survive DestroyWindow and come out of
		// PeekMessageA, but DispatchMessageA hands them to no procedure.
		HWND target = a.to_window ? fake_win : nullptr;
		// The clock moves before the action, so a handler that reads the time during it sees the
		// later value.
		clock_msec += a.clock_step;
		switch (a.kind) {
		case FAKE_POST:
			post(target, a.message);
			break;
		case FAKE_SEND:
			if (a.message == WM_COPYDATA) {
				// A tag of 0 in the script means the host's own handover tag. The size leaves out
				// the terminating zero, so the receiver has to go by cbData. The text needs to
				// live just for the call, which is synchronous.
				COPYDATASTRUCT cds = {a.tag ? a.tag : handover_tag, (DWORD)a.data.size(), (void *)a.data.data()};
				logf("SendMessage %s WM_COPYDATA %s", hname(target), a.data.c_str());
				logf("copydata -> %ld", (long)wndproc(target, a.message, 0, (LPARAM)&cds));
				break;
			}
			send_msg(target, a.message, 0x100 + a.message, 0x200 + a.message);
			break;
		case FAKE_DESTROY:
			logf("fake: window destroyed from outside");
			DestroyWindow(fake_win);
			break;
		case FAKE_PROBLEM:
			// The "%s" keeps a percent sign in the scripted text from being taken as a format.
			log_say(LOG_PROBLEM, "%s", a.data.c_str());
			break;
		case FAKE_DESKTOP_MOVED:
			logf("fake: desktop rebuilt");
			desktop_was_moved = true;
			break;
		case FAKE_DESKTOP_MENDED:
			logf("fake: slot mended");
			desktop_was_mended = true;
			break;
		}
	}
}

} // namespace

// ---- window system ----

HMODULE GetModuleHandleA(LPCSTR name)
{
	logf("GetModuleHandleA %s", name ? name : "null");
	return fake_inst;
}

HICON LoadIconA(HINSTANCE inst, LPCSTR name)
{
	logf("LoadIconA %s %lu", hname(inst), resname(name));
	return (HICON)&tag_icon;
}

HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name)
{
	logf("LoadCursorA %s %lu", hname(inst), resname(name));
	return (HCURSOR)&tag_cursor;
}

HGDIOBJ GetStockObject(int obj)
{
	logf("GetStockObject %d", obj);
	return obj == BLACK_BRUSH ? (HGDIOBJ)&tag_brush : (HGDIOBJ)&tag_stock;
}

WORD RegisterClassExA(const WNDCLASSEXA *wc)
{
	logf(
		"RegisterClassExA size=%u style=0x%x proc=%s clsextra=%d wndextra=%d inst=%s icon=%s "
		"cursor=%s brush=%s menu=%s class=%s iconsm=%s",
		wc->cbSize, wc->style, wc->lpfnWndProc ? "set" : "null", wc->cbClsExtra, wc->cbWndExtra, hname(wc->hInstance),
		hname(wc->hIcon), hname(wc->hCursor), hname(wc->hbrBackground), wc->lpszMenuName ? wc->lpszMenuName : "null",
		wc->lpszClassName ? wc->lpszClassName : "null", hname(wc->hIconSm));
	// The refusal comes after the log line, so a failed attempt still shows with its arguments.
	if (script.register_fails) return 0;
	if (!wc->lpszClassName || strcmp(wc->lpszClassName, "fenwix_test") != 0) return 0;
	// From here on send_msg and DispatchMessageA can reach the host; before registration this
	// pointer is null.
	wndproc = wc->lpfnWndProc;
	class_registered = true;
	return 0xc001;
}

BOOL UnregisterClassA(LPCSTR cls, HINSTANCE inst)
{
	logf("UnregisterClassA %s %s", cls ? cls : "null", hname(inst));
	// As on Windows, a class cannot go while a window of it exists, so the host has to destroy the
	// window first for this to succeed.
	bool ok = class_registered && cls && strcmp(cls, "fenwix_test") == 0 && !win_alive;
	if (ok) class_registered = false;
	return ok;
}

bool other_alive()
{
	// With running_gone_after = 2 the window outlives two IsWindow looks after WM_CLOSE and is
	// gone at the third, when other_checks is 3. A negative value makes it ignore the close for
	// good.
	return script.running != fake_script::RUNNING_NONE &&
		(!other_closing || script.running_gone_after < 0 || other_checks <= script.running_gone_after);
}

bool is_ours(LPCSTR cls, LPCSTR title)
{
	return cls && title && strcmp(cls, "fenwix_test") == 0 && strcmp(title, "fenwix_test") == 0;
}

HWND FindWindowA(LPCSTR cls, LPCSTR title)
{
	logf("FindWindowA %s %s", cls ? cls : "null", title ? title : "null");
	// the window of a start under way comes after a few looks
	if (script.lock_held && script.running_after >= 0 && script.running_after-- == 0) {
		script.running = fake_script::RUNNING_POPUP;
	}
	if (is_ours(cls, title) && script.running == fake_script::RUNNING_POPUP && other_alive()) return fake_other;
	return nullptr;
}

// One top-level window, with the running wallpaper as its child when there is one.
HWND FindWindowExA(HWND parent, HWND after, LPCSTR cls, LPCSTR title)
{
	logf("FindWindowExA %s %s %s %s", hname(parent), hname(after), cls ? cls : "null", title ? title : "null");
	// A walk over the top-level windows starts with everything null and gets the one there is.
	// Asking for the next, with that window as `after`, falls through to null and ends the walk.
	if (!parent && !after && !cls && !title) return fake_top;
	if (parent == fake_top && !after && is_ours(cls, title) && script.running == fake_script::RUNNING_CHILD &&
		other_alive()) {
		return fake_other;
	}
	return nullptr;
}

BOOL IsWindow(HWND win)
{
	// The look is counted before the answer is worked out, so this very look can be the one that
	// finds the window gone.
	if (win == fake_other && other_closing) other_checks++;
	bool alive = win == fake_other ? other_alive()
		: win == fake_win          ? win_alive
								   : win == fake_top || win == fake_progman;
	logf("IsWindow %s %d", hname(win), alive ? 1 : 0);
	return alive;
}

BOOL PostMessageA(HWND win, UINT msg, WPARAM, LPARAM)
{
	logf("PostMessageA %s 0x%x", hname(win), msg);
	if (win != fake_other || !other_alive()) return 0;
	// The close takes effect later: this starts the countdown in other_alive, and the window still
	// counts as there until enough looks have passed.
	if (msg == WM_CLOSE) other_closing = true;
	return 1;
}

LRESULT SendMessageTimeoutA(HWND win, UINT msg, WPARAM, LPARAM lparam, UINT flags, UINT msec, DWORD_PTR *result)
{
	// lparam is read as a COPYDATASTRUCT whatever the message is, so callers must pass one. Its
	// text is printed by length because it need not end in a zero.
	const COPYDATASTRUCT *cds = (const COPYDATASTRUCT *)lparam;
	logf("SendMessageTimeoutA %s 0x%x tag=0x%lx flags=0x%x msec=%u %.*s", hname(win), msg,
		(unsigned long)cds->dwData, flags, msec, (int)cds->cbData, (const char *)cds->lpData);
	// A negative running_answer plays a window that does not answer in time: the call returns 0
	// and leaves *result untouched.
	if (win != fake_other || !other_alive() || script.running_answer < 0) return 0;
	*result = (DWORD_PTR)script.running_answer;
	return 1;
}

BOOL GetWindowRect(HWND win, RECT *rect)
{
	logf("GetWindowRect %s", hname(win));
	if (win != fake_win || !win_alive) {
		*rect = RECT{0, 0, 0, 0};
		return 0;
	}
	// The window is as large as the core's screen size says: origin 100,50 with 800x600 gives the
	// corners 100,50 and 900,650.
	POINT o = script.window_origin;
	*rect = RECT{o.x, o.y, o.x + scr_width, o.y + scr_height};
	return 1;
}

BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL repaint)
{
	logf("MoveWindow %s x=%d y=%d w=%d h=%d repaint=%d", hname(win), x, y, width, height, repaint);
	return win == fake_win && win_alive;
}

HWND CreateWindowExA(DWORD exstyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int width, int height,
	HWND parent, HMENU menu, HINSTANCE inst, void *param)
{
	logf(
		"CreateWindowExA ex=0x%x class=%s title=%s style=0x%x x=%d y=%d w=%d h=%d parent=%s "
		"menu=%s inst=%s param=%s",
		exstyle, cls ? cls : "null", title ? title : "null", style, x, y, width, height, hname(parent), hname(menu),
		hname(inst), hname(param));
	// Failed attempts count too, which lets a script fail one attempt and let the next through.
	creations++;
	int from = script.create_fails_from, times = script.create_fails_times;
	// With from=2 and times=1 only the second creation fails, since 3 < 3 is false for the third.
	// With times=0 every creation from the second on fails, and with from=0 none does.
	bool fails = from > 0 && creations >= from && (times == 0 || creations < from + times);
	if (fails || !class_registered || !cls || strcmp(cls, "fenwix_test") != 0) {
		return nullptr;
	}
	// Set before WM_CREATE goes out, so that GetDC and the other calls a handler may make already
	// see a live window.
	win_alive = true;
	// the system talks to the new window before CreateWindowExA returns
	send_msg(fake_win, 0x0001 /* WM_CREATE */, 0, 0);
	return fake_win;
}

BOOL DestroyWindow(HWND win)
{
	logf("DestroyWindow %s", hname(win));
	if (win != fake_win || !win_alive) return 0;
	// The window still counts as alive while the procedure handles WM_DESTROY, so cleanup there
	// can use it. The flag falls afterwards.
	send_msg(fake_win, WM_DESTROY, 0, 0);
	win_alive = false;
	// what was still queued for the window goes with it
	std::deque<MSG> keep;
	for (const MSG &m : queue) {
		// Messages for the thread stay queued. A posted quit is not in the queue at all but in
		// quit_posted, so it survives as well.
		if (m.hwnd != fake_win) keep.push_back(m);
	}
	queue.swap(keep);
	return 1;
}

HDC GetDC(HWND win)
{
	logf("GetDC %s", hname(win));
	return win == fake_win && win_alive ? fake_dc : nullptr;
}

BOOL ValidateRect(HWND win, const RECT *rect)
{
	logf("ValidateRect %s %s", hname(win), rect ? "rect" : "null");
	return win == fake_win;
}

BOOL PeekMessageA(MSG *msg, HWND win, UINT first, UINT last, UINT remove)
{
	// Built first because the outcome is logged on the same line. The window filter, the range and
	// the remove flag are logged but do not affect which message comes out, and the message is
	// always taken off the queue.
	char args[96];
	snprintf(args, sizeof args, "PeekMessageA %s %u %u %u", hname(win), first, last, remove);
	if (!queue.empty()) {
		*msg = queue.front();
		queue.pop_front();
	} else if (quit_posted) {
		// the quit message comes out only once the queue is empty
		quit_posted = false;
		*msg = MSG{};
		msg->message = WM_QUIT;
	} else {
		logf("%s -> none", args);
		return 0;
	}
	logf("%s -> %s 0x%x", args, hname(msg->hwnd), msg->message);
	return 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL wait_all, DWORD msec, DWORD wake_mask)
{
	char limit[16];
	// With INFINITE the format has no conversion, and the extra argument is then simply ignored.
	snprintf(limit, sizeof limit, msec == INFINITE ? "INFINITE" : "%u", (unsigned)msec);
	logf("MsgWaitForMultipleObjects %u %s %d %s 0x%x", (unsigned)count, handles ? "handles" : "null", (int)wait_all,
		limit, (unsigned)wake_mask);
	// Counted before the actions run, so the first wait is number 1 and matches in_wait = 1.
	waits++;
	run_actions(waits, true);
	// Checked after the actions, since one of them may just have posted something. The clock then
	// stays where the actions left it, without the time-out added.
	if (!queue.empty() || quit_posted) return WAIT_OBJECT_0; // a message came at once
	// An endless wait with nothing queued could not end, because messages come from the script
	// alone.
	if (msec == INFINITE || waits == wait_cap) {
		logf("fake: nothing will ever come");
		quit_posted = true; // ends the run instead of hanging it
		return WAIT_OBJECT_0;
	}
	// The wait passes without real delay: a time-out of 16 at clock 1000 returns at once with the
	// clock at 1016.
	clock_msec += msec;
	return WAIT_TIMEOUT;
}

BOOL TranslateMessage(const MSG *msg)
{
	logf("TranslateMessage 0x%x", msg->message);
	return 0;
}

LRESULT DispatchMessageA(const MSG *msg)
{
	logf("DispatchMessageA %s 0x%x", hname(msg->hwnd), msg->message);
	if (msg->hwnd != fake_win || !win_alive) return 0; // thread messages reach no procedure
	LRESULT r = wndproc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
	logf("returned %ld", (long)r);
	return r;
}

LRESULT DefWindowProcA(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	logf("DefWindowProcA %s 0x%x 0x%lx 0x%lx", hname(win), msg, (unsigned long)wparam, (unsigned long)lparam);
	// A value that tells the message it came from, so a test can see that the host passed the
	// default result on: WM_CLOSE gives 0x7010, logged by DispatchMessageA as 28688. Nothing else
	// happens here, so an unhandled WM_CLOSE does not destroy the window.
	return 0x7000 + msg;
}

void PostQuitMessage(int code)
{
	logf("PostQuitMessage %d", code);
	// Kept as a flag rather than a queued message, so PeekMessageA can hold it back until the
	// queue is empty.
	quit_posted = true;
}

// ---- desktop ----

// The scripted place is taken when the look begins; desktop_found hands it out once the
// look has "run" for the script's number of asks.
static desktop_place look_place;
// look_pending is 1 from desktop_look until desktop_found has handed the place out; look_asks
// counts the asks within that one look.
static int look_pending, look_asks;

void desktop_look(int width, int height)
{
	// A look under way is left as it is. The refused call does not raise finds, so it uses up none
	// of the scripted places.
	if (look_pending) {
		logf("desktop_look %d %d: under way", width, height);
		return;
	}
	desktop_place *place = &look_place;
	*place = desktop_place{};
	const std::vector<fake_place> &p = script.places;
	finds++;
	// Without scripted places the look ends in "no desktop": no parent, and a visible popup of the
	// size asked for.
	if (p.empty()) {
		place->kind = DESKTOP_NONE;
		place->style = WS_POPUP | WS_VISIBLE;
		place->rect = RECT{0, 0, width, height};
	} else {
		const fake_place &f = nth(p, finds);
		place->kind = f.kind;
		place->parent = f.kind == DESKTOP_NONE ? nullptr : fake_progman;
		place->style = f.style;
		place->exstyle = f.exstyle;
		place->rect = f.rect;
	}
	look_pending = 1;
	look_asks = 0;
	logf("desktop_look %d %d -> %s kind=%d", width, height, hname(place->parent), (int)place->kind);
}

int desktop_found(desktop_place *place)
{
	if (!look_pending) return 0;
	// With a scripted 2, two asks answer "looking" and the third hands the place out. An empty
	// list hands it out at the first ask. finds picks the entry, so each look can take its own
	// time.
	if (!script.look_asks.empty() && look_asks++ < nth(script.look_asks, finds)) {
		logf("desktop_found -> looking");
		return 0;
	}
	look_pending = 0;
	*place = look_place;
	return 1;
}

int desktop_monitors(RECT *out, int max)
{
	const std::vector<std::vector<RECT>> &m = script.monitors;
	monitor_queries++;
	int n = 0;
	std::string text;
	if (!m.empty()) {
		const std::vector<RECT> &now = nth(m, monitor_queries);
		for (const RECT &r : now) {
			// Rectangles past max are left out of the result but still logged, so the log shows
			// the scripted set in full.
			if (n < max) out[n++] = r;
			char one[64];
			snprintf(one, sizeof one, " %ld,%ld,%ld,%ld", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
			text += one;
		}
	}
	logf("desktop_monitors ->%s", text.empty() ? " none" : text.c_str());
	return n;
}

void desktop_attach(HWND win, const desktop_place *place)
{
	logf("desktop_attach %s kind=%d", hname(win), (int)place->kind);
}

int desktop_moved(const desktop_place *)
{
	// A rebuilt desktop goes before a mended slot. With both set, the first call returns 1 and the
	// next one DESKTOP_MENDED, because the mended latch waits.
	if (!desktop_was_moved && desktop_was_mended) {
		desktop_was_mended = false;
		logf("desktop_moved -> 2");
		return DESKTOP_MENDED;
	}
	if (!desktop_was_moved) return 0;
	desktop_was_moved = false;
	logf("desktop_moved -> 1");
	return 1;
}

int desktop_covered(HWND win, const desktop_place *, unsigned *monitors)
{
	const std::vector<int> &c = script.covered;
	// Both lists are read with the same ask number before it is raised, so the answer and the
	// monitor mask belong to the same look.
	int answer = c.empty() ? 0 : nth(c, covered_asks + 1);
	const std::vector<unsigned> &m = script.covered_monitors;
	unsigned mons = m.empty() ? 0 : nth(m, covered_asks + 1);
	covered_asks++;
	if (monitors) *monitors = mons;
	if (m.empty()) {
		logf("desktop_covered %s -> %d", hname(win), answer);
	} else {
		logf("desktop_covered %s -> %d monitors=%u", hname(win), answer, mons);
	}
	return answer;
}

void desktop_quiet(int on)
{
	logf("desktop_quiet %d", on);
}

int desktop_remote(void)
{
	// Logged just when the script asks for a remote session, so the logs of other tests do not
	// carry the line.
	if (script.remote) logf("desktop_remote -> 1");
	return script.remote;
}

int desktop_power(pause_facts *out)
{
	const std::vector<pause_facts> &p = script.power;
	*out = p.empty() ? pause_facts{} : nth(p, ++power_asks);
	if (!p.empty()) {
		logf("desktop_power ->%s%s%s%s%s%s -> %d", out->away ? " away" : "", out->display_off ? " display_off" : "",
			out->screen_saver ? " screen_saver" : "", out->battery_saver ? " battery_saver" : "",
			out->on_battery ? " on_battery" : "", out->busy ? " busy" : "", script.power_again);
	}
	return script.power_again;
}

int desktop_present(HDC dc, const desktop_place *place, const RECT *part)
{
	// Without present_keeps the frame goes out by a swap, which spoils the back buffer, and 0 is
	// returned. Otherwise the part is merely logged, the back buffer keeps its frame, and 1 is
	// returned.
	if (!script.present_keeps) {
		SwapBuffers(dc);
		return 0;
	}
	logf("desktop_present %s %ld,%ld %ldx%ld of %ld rows", hname(dc), (long)part->left, (long)part->top,
		(long)(part->right - part->left), (long)(part->bottom - part->top),
		(long)(place->rect.bottom - place->rect.top));
	return 1;
}

void desktop_release(void)
{
	logf("desktop_release");
}

// ---- the system's libraries ----

void syslib_limit_search(void)
{
	logf("syslib_limit_search");
}

int syslib_load_gl(void)
{
	logf("syslib_load_gl -> %d", script.gl_load_fails ? -1 : 0);
	if (!script.gl_load_fails) return 0;
	// In the child standard error leads to the temporary file, so this line turns up in the
	// result's err and its order against the host's own lines can be tested.
	fprintf(stderr, "(the loader's line)\n");
	return -1;
}

// The patches of the frame (a pattern of each patch's own), of another picture, or a
// plain grey: shows is 1, 0 or 2 as screen_shows has it.
void fill_patches(unsigned char *rgb, int count, int shows)
{
	// A fixed start value gives the same "other" picture in each run and each call.
	unsigned other = 1;
	for (int i = 0; i < count * desktop_patch_size * desktop_patch_size * 3; i++) {
		other = other * 1103515245u + 12345u;
		// i * 7 alone repeats every 256 bytes, so blocks of 768 bytes would all look alike. The
		// second term shifts each block: byte 0 is 0 and byte 768 is 5376 + 31, which is 31 once
		// cut to a byte.
		rgb[i] = shows == 1 ? (unsigned char)(i * 7 + i / 768 * 31) : shows == 0 ? (unsigned char)(other >> 16) : 128;
	}
}

int desktop_patches(HWND win, const desktop_place *, RECT *out, int max)
{
	// At most four patches, fewer when the caller has less room, and none when no screen is
	// scripted. The zero matters: a caller that stops there does not reach desktop_read_screen,
	// which needs a non-empty list.
	int n = script.screen_shows.empty() ? 0 : 4 < max ? 4 : max;
	for (int i = 0; i < n; i++) out[i] = RECT{i * 20, 0, i * 20 + desktop_patch_size, desktop_patch_size};
	if (n) logf("desktop_patches %s -> %d", hname(win), n); // without a screen scripted the check stays out of the log
	return n;
}

int desktop_read_screen(HWND win, const desktop_place *, const RECT *, int count, unsigned char *rgb)
{
	// Each reading of the screen moves on to the next scripted picture, and the last one stays.
	int shows = nth(script.screen_shows, ++screen_looks);
	fill_patches(rgb, count, shows);
	logf("desktop_read_screen %s %d -> %s", hname(win), count,
		shows == 1       ? "the frame"
			: shows == 0 ? "another picture"
						 : "grey");
	return 0;
}

int desktop_find_as(desktop_place *place, desktop_kind kind)
{
	*place = desktop_place{};
	bool has = false;
	for (desktop_kind k : script.other_places) has = has || k == kind;
	logf("desktop_find_as kind=%d -> %s", (int)kind, has ? "found" : "none");
	if (!has) return -1;
	place->kind = kind;
	place->parent = fake_progman;
	place->style = WS_CHILD | WS_VISIBLE;
	place->rect = RECT{0, 0, 1920, 1080};
	return 0;
}

const char *desktop_where(const desktop_place *place)
{
	// One buffer serves all calls, so the text holds until the next call overwrites it.
	static char text[32];
	snprintf(text, sizeof text, "kind %d", (int)place->kind);
	return text;
}

void desktop_system(char *out, int size)
{
	snprintf(out, (size_t)size, "the fake");
}

const char *desktop_hint(void)
{
	return " A hint.";
}

// ---- GDI and WGL ----

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd)
{
	logf("ChoosePixelFormat %s %s", hname(dc), describe_pfd(pfd).c_str());
	chosen = *pfd;
	return script.pixel_format;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *pfd)
{
	// Compares the whole record byte by byte, so a change in any field between the two calls gets
	// the full description logged instead.
	bool same = memcmp(pfd, &chosen, sizeof chosen) == 0;
	logf("SetPixelFormat %s %d %s", hname(dc), format, same ? "same-record" : describe_pfd(pfd).c_str());
	return 1;
}

BOOL SwapBuffers(HDC dc)
{
	logf("SwapBuffers %s", hname(dc));
	// From now on tintloop_read_patches returns another picture, which exposes a host that reads
	// the frame after showing it.
	back_holds_frame = false;
	return 1;
}

HGLRC wglCreateContext(HDC dc)
{
	logf("wglCreateContext %s", hname(dc));
	return script.context_fails || dc != fake_dc ? nullptr : fake_ctx;
}

BOOL wglMakeCurrent(HDC dc, HGLRC ctx)
{
	logf("wglMakeCurrent %s %s", hname(dc), hname(ctx));
	// Remembered so that the display calls can log which context was current when they ran; null
	// after the host lets go of it.
	current = ctx;
	return 1;
}

BOOL wglDeleteContext(HGLRC ctx)
{
	logf("wglDeleteContext %s", hname(ctx));
	return ctx == fake_ctx;
}

PROC wglGetProcAddress(LPCSTR name)
{
	logf("wglGetProcAddress %s", name);
	return nullptr;
}

// ---- timer ----

DWORD timeGetTime(void)
{
	// Left out of the log, so how often the host reads the clock does not change what tests
	// compare.
	return clock_msec;
}

void Sleep(DWORD msec)
{
	logf("Sleep %u", (unsigned)msec);
	clock_msec += msec;
}

// ---- GL display ----

// A display's start, the same for both: the paths kept, the core's interval, the actions.
// A show made ready at once, at the next look.
static struct {
	// Goes from NONE to PENDING in tint_prepare and on to READY or FAILED in tint_prepared.
	// start_display takes a READY show back to NONE, and tint_prepare_drop does so from any state.
	int state = TINT_PREP_NONE;
	bool fails;
} prep;

static int shown_slideshow; // what the display started on

int tint_slideshow(void)
{
	// A script value of 0 or more overrides what the start worked out from its paths.
	return script.slideshow >= 0 ? script.slideshow : shown_slideshow;
}

static int start_display(const char *name, int count, char *const *paths)
{
	if (prep.state == TINT_PREP_READY) prep.state = TINT_PREP_NONE; // the core takes it up
	logf("%s current=%s scr=%dx%d", name, hname(current), scr_width, scr_height);
	// the paths joined by "|"; none: "(null)"
	std::string joined = count ? "" : "(null)";
	for (int i = 0; i < count; i++) {
		joined += (i ? "|" : "") + std::string(paths[i]);
	}
	// The path crosses to the parent by way of the shared area, cut to 511 characters if longer.
	snprintf(area->init_path, sizeof area->init_path, "%s", joined.c_str());
	// Several paths make a slideshow, and so does a single folder. The kind is looked up on disk,
	// which is why the script can have files and folders made for a run.
	shown_slideshow = count > 1 || (count == 1 && file_kind_of(paths[0]) == FILE_KIND_DIR);
	clock_msec += script.init_msec;
	upd_interval = script.init_upd_interval;
	// Actions of frame 0 run inside the start, before its result is known, so a message can reach
	// the host's procedure while a display is still starting.
	run_actions(0);
	const std::vector<int> &rc = script.init_results;
	// Both displays draw on the same list: with {-1, 0} the first start fails and the second
	// succeeds, whichever display each one is.
	return rc.empty() ? 0 : nth(rc, ++display_starts);
}

// the router of the contract's calls, which the host sets before a display starts
void display_use_cpu(int on)
{
	logf("display_use_cpu %d", on);
}

int tintloop_init(int count, char *const *paths)
{
	return start_display("tintloop_init", count, paths);
}

void tintloop_facts(gl_facts *out)
{
	logf("tintloop_facts current=%s", hname(current));
	*out = script.facts;
}

// The frame's end, the same for both displays: its duration, the actions, the cap.
static void end_frame(void)
{
	const std::vector<uint32_t> &d = script.frame_msec;
	if (!d.empty()) {
		// frames was raised at the beginning of the draw, so the first frame takes the first
		// duration. The time passes before the frame's actions run.
		clock_msec += nth(d, frames);
	}
	run_actions(frames);
	if (frame_cap == frames) {
		logf("fake: frame cap reached");
		quit_posted = true;
	}
}

static tint_rect changed_of_frame(void)
{
	const std::vector<tint_rect> &c = script.changed;
	// Without a script the whole window counts as changed in each frame.
	return c.empty() ? tint_rect{0, 0, scr_width, scr_height} : nth(c, frames);
}

void tintloop_draw(int time_msec, int held, tint_rect *changed)
{
	// Raised first because changed_of_frame and end_frame both look up their answers by this
	// number.
	frames++;
	// held is logged just for scripts that keep the back buffer; the other logs have the shorter
	// line.
	if (script.present_keeps) {
		logf("tintloop_draw %d current=%s held=%d", time_msec, hname(current), held);
	} else {
		logf("tintloop_draw %d current=%s", time_msec, hname(current));
	}
	if (changed) {
		*changed = changed_of_frame();
	}
	// Set before end_frame, whose actions may run the host's procedure while the frame is already
	// drawn and not yet swapped.
	back_holds_frame = true;
	end_frame();
}

// After a swap the back buffer holds what the driver likes (here another picture), not
// the frame.
int tintloop_read_patches(const tint_rect *, int count, unsigned char *rgb)
{
	logf("tintloop_read_patches %d current=%s%s", count, hname(current), back_holds_frame ? "" : " (after a swap)");
	fill_patches(rgb, count, back_holds_frame ? 1 : 0);
	return 0;
}

void tintloop_set_fit(int mode)
{
	logf("tintloop_set_fit %d", mode);
}

void tintloop_set_filter(int mode)
{
	logf("tintloop_set_filter %d", mode);
}

void tintloop_set_areas(const tint_rect *areas, int count)
{
	std::string text;
	for (int i = 0; i < count; i++) {
		char one[64];
		snprintf(one, sizeof one, " %dx%d+%d+%d", areas[i].w, areas[i].h, areas[i].x, areas[i].y);
		text += one;
	}
	logf("tintloop_set_areas%s", count ? text.c_str() : " whole window");
}

void tintloop_set_hidden(unsigned areas)
{
	logf("tintloop_set_hidden %u", areas);
}

// ---- the software presenter ----

int softdisplay_init(int count, char *const *paths)
{
	return start_display("softdisplay_init", count, paths);
}

int softdisplay_read_patches(const soft_frame *, const tint_rect *, int count, unsigned char *rgb)
{
	logf("softdisplay_read_patches %d", count);
	fill_patches(rgb, count, 1);
	return 0;
}

void softdisplay_draw(int time_msec, int held, const soft_frame *frame, tint_rect *changed)
{
	frames++;
	logf("softdisplay_draw %d held=%d frame=%s", time_msec, held, frame ? "yes" : "none");
	if (changed) {
		*changed = changed_of_frame();
	}
	end_frame();
}

void softdisplay_set_fit(int) {}
void softdisplay_set_filter(int) {}
void softdisplay_set_areas(const tint_rect *, int) {}
void softdisplay_set_hidden(unsigned areas)
{
	logf("softdisplay_set_hidden %u", areas);
}

void softdisplay_cleanup(void)
{
	logf("softdisplay_cleanup");
}

static soft_frame the_frame;
static HWND frame_win;

const soft_frame *softpresent_frame(HWND win, HDC dc, int w, int h, int *fresh)
{
	*fresh = win != frame_win || the_frame.width != w || the_frame.height != h;
	logf("softpresent_frame %s %s %dx%d%s", hname(win), hname(dc), w, h, *fresh ? " fresh" : "");
	// A failed ask returns before the window and size are remembered, so the next ask for them
	// still reports a fresh frame.
	if (script.frame_fails) {
		return nullptr;
	}
	frame_win = win;
	// The frame has its size but a null first member, so nothing may be drawn through it.
	// softdisplay_draw looks just at whether a frame was given.
	the_frame = soft_frame{nullptr, w, h, w};
	return &the_frame;
}

void softpresent_show(const RECT *part)
{
	logf("softpresent_show %ld,%ld %ldx%ld", (long)part->left, (long)part->top, (long)(part->right - part->left),
		(long)(part->bottom - part->top));
}

void softpresent_release(void)
{
	logf("softpresent_release");
}

// ---- the core's settings ----

void tint_set_slide_time(uint32_t msec)
{
	logf("tint_set_slide_time %u", (unsigned)msec);
}

void tint_set_shuffle(int on)
{
	logf("tint_set_shuffle %d", on);
}

void tint_set_max_fps(int fps)
{
	logf("tint_set_max_fps %d", fps);
}

void tint_set_demo(int on)
{
	logf("tint_set_demo %d", on);
}

int tint_next_frame(int)
{
	const std::vector<int> &n = script.next_frame;
	if (n.empty()) return 0;
	// Goes by the number of frames drawn, so with a scripted list the first ask must come after
	// the first draw.
	return nth(n, frames);
}

int tint_check_paths(int count, char *const *paths)
{
	std::string all;
	for (int i = 0; i < count; i++) {
		all += (i ? " " : "") + std::string(paths[i]);
	}
	logf("tint_check_paths %s", all.c_str());
	for (int i = 0; i < count; i++) {
		if (paths[i] == script.nothing_at) {
			log_say(LOG_PROBLEM, "(the core's line for %s)\n", paths[i]); // the host's own line comes after
			return -1;
		}
	}
	return 0;
}

int tint_paths_there(int count, char *const *paths)
{
	for (int i = 0; i < count; i++) {
		// The same test as tint_check_paths, but with no log line and no problem reported.
		if (paths[i] == script.nothing_at) return -1;
	}
	return 0;
}

int tint_prepare(int count, char *const *paths)
{
	std::string all;
	prep.fails = false;
	for (int i = 0; i < count; i++) {
		all += (i ? " " : "") + std::string(paths[i]);
		prep.fails |= paths[i] == script.unshowable;
	}
	logf("tint_prepare %s", all.c_str());
	// One show at a time: a new one is refused until the last was taken up by a start or dropped.
	// A failed one has to be dropped too, since a start clears READY alone.
	if (prep.state != TINT_PREP_NONE) return -1;
	prep.state = TINT_PREP_PENDING;
	return 0;
}

int tint_prepared(void)
{
	// With prepare_pending = 2 two asks answer pending and the third settles it. The count is not
	// refilled, so a later show in the same run is settled at its first ask.
	if (prep.state == TINT_PREP_PENDING && script.prepare_pending > 0) {
		script.prepare_pending--;
		logf("tint_prepared -> pending");
		return prep.state;
	}
	if (prep.state == TINT_PREP_PENDING) {
		if (prep.fails) log_say(LOG_PROBLEM, "(the core's line for %s)\n", script.unshowable.c_str());
		// The outcome is logged once, on the ask that settles it; further asks return the state
		// silently.
		prep.state = prep.fails ? TINT_PREP_FAILED : TINT_PREP_READY;
		logf("tint_prepared -> %s", prep.fails ? "failed" : "ready");
	}
	return prep.state;
}

void tint_prepare_drop(void)
{
	prep.state = TINT_PREP_NONE;
}

static DWORD last_error;

HANDLE CreateMutexA(void *, BOOL, LPCSTR name)
{
	logf("CreateMutexA %s", name);
	// CreateMutexA hands out a handle even when the mutex exists already. Another running instance
	// shows just in GetLastError, so the host must ask for it after this call.
	last_error = script.lock_held ? ERROR_ALREADY_EXISTS : 0;
	return (HANDLE)1;
}

DWORD GetLastError(void)
{
	return last_error;
}

BOOL CloseHandle(HANDLE h)
{
	logf("CloseHandle %s", h == (HANDLE)1 ? "lock" : "other");
	return 1;
}

int tint_next_slide(int time_msec)
{
	logf("tint_next_slide %d", time_msec);
	return 0;
}

int autostart_state(void)
{
	return script.autostart;
}

int autostart_on(void)
{
	logf("autostart_on");
	// Changes the script's own value, so the next autostart_state agrees with what the host has
	// just done.
	script.autostart = true;
	return 0;
}

int autostart_off(void)
{
	logf("autostart_off");
	script.autostart = false;
	return 0;
}

// ---- console: as on POSIX, but with a standard error nobody reads ----

char **console_args(const char *cmdline, int *argc)
{
	return tint_split_args(cmdline, argc);
}

void console_hold_errors(void) {}

void console_show_errors(int kind)
{
	logf("console_show_errors %d", kind);
}

void console_release_errors(void) {}

void console_headline(const char *line)
{
	log_say(LOG_PROBLEM, "%s\n", line);
}

void console_keep_errors(void)
{
	if (script.tray_log) logf("console_keep_errors");
}

void console_warn(const char *text)
{
	log_say(LOG_PROBLEM, "%s", text);
}

void console_print(const char *text, const char *)
{
	fputs(text, stdout);
	// The child leaves by _exit, which does not flush stdio, so text still buffered would be lost.
	fflush(stdout);
}

const char tray_class[] = "tintwall tray";

int tray_start(void)
{
	if (script.tray_log) logf("tray_start");
	return script.no_tray ? -1 : 0;
}

void tray_update(HWND wallpaper, const tray_state *st, const char *tip)
{
	// The held text appears with its quotes just when there is one; otherwise the line ends after
	// the problem count.
	if (script.tray_log) logf("tray_update %s \"%s\" slideshow=%d paused=%d fit=%d autostart=%d problems=%d%s%s%s", hname(wallpaper), tip,
		st->slideshow, st->paused, st->fit, st->autostart, st->problems, *st->held ? " held=\"" : "", st->held,
		*st->held ? "\"" : "");
}

void tray_balloon(const char *title, const char *text)
{
	if (script.tray_log) logf("tray_balloon \"%s\" \"%s\"", title, text);
}

void tray_set_problems(const char *text)
{
	std::string one_line;
	for (const char *p = text; *p; p++) {
		// The log is split at newlines, so a text of several lines would break into several
		// entries. Written as a backslash and an n, it stays one.
		one_line += *p == '\n' ? std::string("\\n") : std::string(1, *p);
	}
	if (script.tray_log) logf("tray_set_problems %s", one_line.c_str());
}

void tray_stop(void)
{
	if (script.tray_log) logf("tray_stop");
}


void tintloop_cleanup(void)
{
	logf("tintloop_cleanup current=%s", hname(current));
}

// ---- harness ----

fake_result fake_run_host(const fake_script &s)
{
	fake_result res;
	script = s;
	clock_msec = s.clock_start;

	// The mapping must be shared: with a private one the child's writes would stay in its own copy
	// and the parent would read an empty log.
	void *mem = mmap(nullptr, sizeof(shared_area), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	if (mem == MAP_FAILED) return res;
	area = (shared_area *)mem;
	// Stays -1 when the child ends before WinMain returns, which tells a crash or an early exit
	// from a normal return.
	area->returned = -1;
	area->len = 0;
	area->init_path[0] = 0;

	FILE *errf = tmpfile();
	// the working directory of the run: with or without the foo.lbm a start with no
	// path looks for
	char cwd[] = "/tmp/tint_host_XXXXXX";
	// mkdtemp writes the made-up name into cwd itself, and the later steps use that buffer.
	std::string foo = std::string(mkdtemp(cwd) ? cwd : "/nonexistent") + "/foo.lbm";
	FILE *foof = s.foo_lbm_here ? fopen(foo.c_str(), "wb") : nullptr;
	if (foof) {
		fclose(foof);
	}
	for (const std::string &f : s.files) {
		std::string path = std::string(cwd) + "/" + f;
		// A name ending in a slash asks for a folder, anything else for an empty file. Names must
		// not be empty, and a folder has to be listed before the files in it.
		if (f.back() == '/') {
			mkdir(path.c_str(), 0700);
		} else if (FILE *fp = fopen(path.c_str(), "wb")) {
			fclose(fp);
		}
	}
	if (!errf) {
		munmap(mem, sizeof(shared_area));
		return res;
	}
	// Text still buffered at the fork would exist in both processes and could come out twice once
	// the child flushes.
	fflush(stdout);
	fflush(stderr);

	// The child starts from the parent's untouched globals. Counters, queue and latches change in
	// the child alone, so each run begins from zero without a reset.
	pid_t pid = fork();
	if (pid == 0) {
		dup2(fileno(errf), 2);
		if (chdir(cwd) != 0) {
			// Leaves returned at -1, so this 99 can be told from a WinMain that returned 99.
			_exit(99);
		}
		// A host that hangs without calling into the fake escapes both caps; the signal then kills
		// the child and the parent reports exited as false.
		alarm(20);
		if (s.settings_held && fake_settings_folder) {
			std::string folder = fake_settings_folder;
			mkdir(folder.c_str(), 0700);
			// The name contains the process id of the child, so the FIFO can be made only here,
			// after the fork.
			mkfifo((folder + "/settings.txt." + std::to_string((long)getpid()) + ".tmp").c_str(), 0600);
		}
		// WinMain takes a writable string, so it gets a copy of its own, ended by a zero.
		std::vector<char> cmdline(s.cmdline.begin(), s.cmdline.end());
		cmdline.push_back(0);
		int rc = WinMain(fake_inst, nullptr, cmdline.data(), 0);
		fflush(stderr);
		area->returned = rc;
		// Skips exit handlers and the stdio buffers inherited from the parent. The exit status
		// keeps just the low 8 bits, so 256 would read as 0 there, while area->returned holds the
		// full value.
		_exit(rc);
	}
	int status = 0;
	if (pid > 0 && waitpid(pid, &status, 0) == pid) {
		res.exited = WIFEXITED(status);
		res.exit_code = res.exited ? WEXITSTATUS(status) : -1;
	}
	res.returned = area->returned;
	res.init_path = area->init_path;
	remove(foo.c_str());
	for (const std::string &f : s.files) remove((std::string(cwd) + "/" + f).c_str()); // a folder too, when empty
	rmdir(cwd);

	// the run's working directory (a new one each run) appears as $CWD
	std::string text(area->log, area->len);
	// Ends because "$CWD" does not contain the path it replaces, so each pass leaves one
	// occurrence fewer.
	for (size_t at; (at = text.find(cwd)) != std::string::npos;) {
		text.replace(at, strlen(cwd), "$CWD");
	}
	size_t pos = 0, nl;
	while ((nl = text.find('\n', pos)) != std::string::npos) {
		res.log.push_back(text.substr(pos, nl - pos));
		pos = nl + 1;
	}

	// The child wrote through the same open file, so the shared position stands at the end of its
	// output and has to go back first.
	fseek(errf, 0, SEEK_SET);
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof buf, errf)) > 0) {
		res.err.append(buf, n);
	}
	fclose(errf);
	munmap(mem, sizeof(shared_area));
	area = nullptr;
	return res;
}

std::vector<std::string> fake_filter(const std::vector<std::string> &log, const std::vector<std::string> &names)
{
	std::vector<std::string> out;
	for (const std::string &line : log) {
		// Compares the whole first word, so asking for SendMessage does not bring in
		// SendMessageTimeoutA. A line without a space is compared as a whole.
		std::string first = line.substr(0, line.find(' '));
		for (const std::string &n : names) {
			if (first == n) {
				out.push_back(line);
				// A line is taken once even if its name is listed twice, and the lines keep the
				// order of the log.
				break;
			}
		}
	}
	return out;
}

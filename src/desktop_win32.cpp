// The wallpaper's place on the Windows desktop. Finds the shell's "Progman", asks it
// for the layer that paints the wallpaper (message 0x052C) and then goes by the windows
// the shell holds, not by the version number, which does not tell the trees apart:
//   raised (11 24H2 and later): Progman has no redirection bitmap, or holds both
//     SHELLDLL_DefView and a WorkerW: a layered child of Progman, stacked between them;
//   classic (8 to 11 23H2): a top-level WorkerW holds SHELLDLL_DefView and the WorkerW
//     behind it paints the wallpaper: a child of that one;
//     Windows 7 with Aero builds the same tree, but there the wallpaper only shows as a
//     child of Progman with that WorkerW hidden;
//   basic (7 without Aero, or no WorkerW came): a child of Progman, under the icons;
//   none: the popup.
// A hidden, unowned top-level window hears "TaskbarCreated", which the shell broadcasts
// to top-level windows when Explorer (re)starts; broadcasts never reach child windows.
// For the same reason it passes WM_DISPLAYCHANGE on to a wallpaper that is a child.
// Whether the wallpaper is seen: the session locked (the input desktop is not ours, or
// the session notice said so), disconnected (the session notice), the display off (the
// power notice the listener hears), or visible windows above the
// desktop that cover every monitor the wallpaper spans (maximized ones count for their
// monitor; cloaked, minimized, click-through and tool windows do not).
// Only user32 and kernel32 calls: the program's imports stay the system's few; what
// lives elsewhere (the power notice is Vista's, the cloaking dwmapi's, the session
// notices wtsapi32's) is looked up at run time (syslib.h: from the system folder only),
// and without it the wallpaper counts as seen.
#include "msglog.h"
#include "desktop.h"
#include "messages.h"
#include "syslib.h"

#include <cstdio>
#include <cstring>

#ifndef WS_EX_NOREDIRECTIONBITMAP
#define WS_EX_NOREDIRECTIONBITMAP 0x00200000
#endif

// The shell makes the wallpaper layer on this message (WM_USER + 300); the arguments are
// the ones other wallpapers use, which also make it repaint.
static const UINT msg_spawn_worker = 0x052C;
static const int max_monitors = 32;

// The shell's windows that decide the place: compared between looks, to wait for a tree
// that holds still and to tell a rebuilt one.
struct tree_shape {
	HWND progman, defview, inner_worker, icon_host, wall_worker;
};

static struct {
	HWND worker; // of the raised tree: the wallpaper layer
	HWND listener;
	HWND child;        // the wallpaper when it is a child window, which hears no broadcasts
	desktop_kind kind; // of the place it was attached in
	HWINEVENTHOOK hook;
	int layer_missing; // looks in a row that found no wallpaper layer where one belongs
	int had_layer;     // ... since this place was attached, in a tree that had one
	int ticks;         // of the listener's timer since the start
	tree_shape shape;  // what the last look found
	HWND barren;       // a Progman that was asked for the layer and made none: not asked again
	UINT taskbar_created;
	int moved;   // a desktop came for the popup
	int mended;  // the slot was mended in the same shell
	int asked_at; // 1 + the tick in which the shell was asked to restack for the slot (0: not asked)
	int rebuilt; // "TaskbarCreated" came: a look is due unless the last one saw this shell
	int display_off;
	int away; // the session is locked or disconnected (the session notices)
	// the power notices: battery saver (before 11 24H2), energy saver (from then on), on battery
	int saving, energy_saver, on_battery;
	int shell_looked;
	HRESULT(WINAPI *notification_state)(int *);
	int played_state; // a notification state played by a test (0: the shell's answer)
	BOOL(WINAPI *session_unregister)(HWND);
	int dwm_looked;
	HRESULT(WINAPI *dwm_attribute)(HWND, DWORD, PVOID, DWORD);
	int looked; // a look has ended before
	// The look runs on a thread of its own (look_run): the shell may take a second to
	// answer each question, or a minute at logon, and the main thread must not wait for
	// it. While it runs it reads only `in` and writes only `out`, which desktop_found
	// takes back on the main thread once the thread has ended; `stop` asks it to give up.
	struct {
		HANDLE thread;
		int pending; // begun, and its place not yet taken
		LONG stop;
		HWND wake;   // the listener, told when the look ends ...
		DWORD waker; // ... or without one the thread that began it
		struct {
			int width, height, first;
			tree_shape shape; // what the last look found
			HWND barren;
		} in;
		struct {
			desktop_place place;
			tree_shape shape;
			HWND barren;
		} out;
	} look;
} dt;

// GUID_CONSOLE_DISPLAY_STATE (Windows 8 and later; 0 off, 1 on, 2 dimmed) and, on 7,
// GUID_MONITOR_POWER_ON (0 off, 1 on); and the notice's record (POWERBROADCAST_SETTING)
static const GUID display_state = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
static const GUID monitor_power = {0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}};
// GUID_POWER_SAVING_STATUS (battery saver, 0 off 1 on), GUID_ENERGY_SAVER_STATUS (11 24H2
// and later: 0 off, 1 standard, 2 high savings), GUID_ACDC_POWER_SOURCE (0 AC, 1 battery,
// 2 a UPS)
static const GUID saving_status = {0xe00958c0, 0xc213, 0x4ace, {0xac, 0x77, 0xfe, 0xcc, 0xed, 0x2e, 0xee, 0xa5}};
static const GUID energy_saver = {0x550e8400, 0xe29b, 0x41d4, {0xa7, 0x16, 0x44, 0x66, 0x55, 0x44, 0x00, 0x00}};
static const GUID power_source = {0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};
static const GUID *const settings_heard[] = {&display_state, &saving_status, &energy_saver, &power_source};
enum { played_notification_state = 4 };       // msg_play_setting's number for SHQueryUserNotificationState's answer
static const UINT wm_session_change = 0x02B1; // WM_WTSSESSION_CHANGE
// A power setting's notice as a plain message (wparam: settings_heard's index, lparam the
// value): the tests play the notices with it, since a notice's record does not cross
// processes; heard only with TINT_PLAY_NOTICES set in the environment. Number played_notification_state stands in for the shell's answer to
// SHQueryUserNotificationState, which Wine always gives as "accepts notifications".
static const UINT msg_play_setting = WM_APP + 0x28;
// The look's end, to the listener (which only wakes for it).
static const UINT msg_look_done = WM_APP + 0x29;
struct power_setting {
	GUID setting;
	DWORD length;
	UCHAR data[1];
};

static const char listener_class[] = "tintwall_shell";
// The listener's timer: the backstop that checks the wallpaper's slot (the shell's own
// events do not reach us across processes everywhere), and in the first minute the look
// for a desktop that the popup waits for.
static const UINT tick_msec = 1000;
static const int early_ticks = 60, popup_look_ticks = 3;
// While the shell has a restack of ours to do, the slot is looked at this often, so that
// the host hears soon that it is done (the shell's event for it may not reach us).
static const UINT tick_timer = 1, soon_timer = 2, soon_msec = 100;

static void check_slot(void);

// The power status as the system has it now: at start and after a resume, when
// notices may have been missed. Reserved1 is SystemStatusFlag (battery saver, Windows 10
// and later; 0 before), under its older name in the MinGW headers.
static void read_power_status(void)
{
	SYSTEM_POWER_STATUS ps = {};
	if (!GetSystemPowerStatus(&ps)) return;
	dt.on_battery = ps.ACLineStatus == 0;
	dt.saving = ps.Reserved1 == 1;
}

static void take_setting(const GUID &setting, DWORD state)
{
	if (IsEqualGUID(setting, display_state) || IsEqualGUID(setting, monitor_power)) {
		// on again: the place is looked at and the whole frame drawn, as after sleep
		dt.moved = dt.moved || (dt.display_off && state != 0);
		dt.display_off = state == 0; // 1 on, 2 dimmed
	} else if (IsEqualGUID(setting, saving_status)) {
		dt.saving = state != 0;
	} else if (IsEqualGUID(setting, energy_saver)) {
		dt.energy_saver = state != 0;
	} else if (IsEqualGUID(setting, power_source)) {
		dt.on_battery = state != 0;
	}
}

static LRESULT CALLBACK listener_proc(HWND w, UINT msg, WPARAM wparam, LPARAM lparam)
{
	if (msg == dt.taskbar_created && msg) {
		dt.rebuilt = 1; // weighed in desktop_moved: the look that found the new shell may have come first
		return 0;
	}
	if (msg == WM_DISPLAYCHANGE && dt.child) {
		PostMessageA(dt.child, msg, wparam, lparam);
		return 0;
	}
	if (msg == WM_POWERBROADCAST && wparam == 0x8013 /* PBT_POWERSETTINGCHANGE */ && lparam) {
		const power_setting *ps = (const power_setting *)lparam;
		if (ps->length >= sizeof(DWORD)) {
			DWORD state;
			memcpy(&state, ps->data, sizeof state);
			take_setting(ps->setting, state);
		}
		return TRUE;
	}
	if (msg == WM_POWERBROADCAST && (wparam == 0x12 /* PBT_APMRESUMEAUTOMATIC */ || wparam == 7 /* ...SUSPEND */)) {
		// back from sleep: the shell may have rebuilt the desktop meanwhile, and the
		// notices of the time asleep are lost
		dt.moved = 1;
		read_power_status();
		return TRUE;
	}
	// played notices only where the test that plays them asked for them: no other program
	// may pause the wallpaper this way
	static const int play = GetEnvironmentVariableA("TINT_PLAY_NOTICES", nullptr, 0) > 0;
	if (msg == msg_play_setting && !play) {
		return 0;
	}
	if (msg == msg_play_setting && wparam < sizeof settings_heard / sizeof settings_heard[0]) {
		take_setting(*settings_heard[wparam], (DWORD)lparam);
		return 0;
	}
	if (msg == msg_play_setting && wparam == played_notification_state) {
		dt.played_state = (int)lparam;
		return 0;
	}
	if (msg == WM_TIMER) {
		dt.ticks += wparam == tick_timer;
		check_slot();
		return 0;
	}
	if (msg == wm_session_change) {
		dt.away = desktop_session_away(dt.away, (int)wparam);
		return 0;
	}
	return DefWindowProcA(w, msg, wparam, lparam);
}

static int windows_version(void);

static void listen_to_shell(void)
{
	if (dt.listener) return;
	HINSTANCE inst = GetModuleHandleA(nullptr);
	WNDCLASSEXA wc = {};
	wc.cbSize = sizeof wc;
	wc.lpfnWndProc = listener_proc;
	wc.hInstance = inst;
	wc.lpszClassName = listener_class;
	RegisterClassExA(&wc);
	dt.taskbar_created = RegisterWindowMessageA("TaskbarCreated");
	// top-level and unowned, or the broadcast passes it by; never shown
	dt.listener = CreateWindowExA(
		WS_EX_TOOLWINDOW, listener_class, listener_class, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr);
	if (dt.listener) SetTimer(dt.listener, tick_timer, tick_msec, nullptr);
	void *(WINAPI * notify)(HANDLE, const GUID *, DWORD);
	syslib_find(GetModuleHandleA("user32.dll"), notify, "RegisterPowerSettingNotification");
	if (notify && dt.listener) {
		notify(dt.listener, windows_version() >= 602 ? &display_state : &monitor_power,
			0 /* DEVICE_NOTIFY_WINDOW_HANDLE */);
		// both battery saver's: one host found the older one silent on 11 24H2
		for (int i = 1; i < 4; i++) notify(dt.listener, settings_heard[i], 0);
	}
	read_power_status();
	// OpenInputDesktop still answers in a disconnected session: the session's own notices tell
	HMODULE wts = dt.listener ? load_system_dll("wtsapi32.dll") : nullptr;
	BOOL(WINAPI * session)(HWND, DWORD);
	syslib_find(wts, session, "WTSRegisterSessionNotification");
	if (session && session(dt.listener, 0 /* NOTIFY_FOR_THIS_SESSION */)) {
		syslib_find(wts, dt.session_unregister, "WTSUnRegisterSessionNotification");
	}
}

static int has_class(HWND w, const char *cls)
{
	char name[64];
	return w && GetClassNameA(w, name, sizeof name) && lstrcmpA(name, cls) == 0;
}

static HWND find_progman(void)
{
	// the shell's window is the one to take; the class name finds it when it has not
	// registered (or has just gone, which GetShellWindow may not know yet)
	HWND shell = GetShellWindow();
	return IsWindow(shell) && has_class(shell, "Progman") ? shell : FindWindowA("Progman", nullptr);
}

// The classic tree: the top-level WorkerW that holds the icon view, and the WorkerW
// right behind it in the stacking order.
static BOOL CALLBACK find_icon_host(HWND top, LPARAM lparam)
{
	if (has_class(top, "WorkerW") && FindWindowExA(top, nullptr, "SHELLDLL_DefView", nullptr)) {
		tree_shape *t = (tree_shape *)lparam;
		t->icon_host = top;
		t->wall_worker = FindWindowExA(nullptr, top, "WorkerW", nullptr);
		return FALSE;
	}
	return TRUE;
}

static tree_shape shape_of(HWND progman)
{
	tree_shape t = {progman, nullptr, nullptr, nullptr, nullptr};
	if (!progman) return t;
	t.defview = FindWindowExA(progman, nullptr, "SHELLDLL_DefView", nullptr);
	t.inner_worker = FindWindowExA(progman, nullptr, "WorkerW", nullptr);
	EnumWindows(find_icon_host, (LPARAM)&t);
	return t;
}

static int same_shape(const tree_shape &a, const tree_shape &b)
{
	return a.progman == b.progman && a.defview == b.defview && a.inner_worker == b.inner_worker &&
		a.icon_host == b.icon_host && a.wall_worker == b.wall_worker;
}

static int answers(HWND w, UINT msg, WPARAM wparam, LPARAM lparam, UINT timeout_msec)
{
	DWORD_PTR answer = 0;
	return w && SendMessageTimeoutA(w, msg, wparam, lparam, SMTO_NORMAL, timeout_msec, &answer) != 0;
}

static int look_stopped(void)
{
	return InterlockedCompareExchange(&dt.look.stop, 0, 0) != 0;
}

// The shell's Progman once it answers. At the first look a Progman that does not answer
// may be an Explorer still starting at logon: tried again, briefly each time, for up to
// a minute (the main thread hears "TaskbarCreated" meanwhile); without any Progman the
// answer is at once.
static HWND answering_progman(int first)
{
	const UINT try_msec = 500, pause_msec = 250, patience_msec = 60000;
	HWND progman = find_progman();
	if (!progman || !first) return answers(progman, WM_NULL, 0, 0, 1000) ? progman : nullptr;
	DWORD start = GetTickCount();
	while (!answers(progman, WM_NULL, 0, 0, try_msec)) {
		if (GetTickCount() - start >= patience_msec || look_stopped()) return nullptr;
		Sleep(pause_msec);
		progman = find_progman(); // a new one after "TaskbarCreated", or the same
		if (!progman) return nullptr;
	}
	return progman;
}

// The shell's tree once it has held still: the same windows twice, a moment apart, so
// that a WorkerW that comes late in a rebuild is not missed. A tree like the one last
// seen (*last) is taken at once (a display change, a look again).
static tree_shape settled_shape(HWND progman, tree_shape *last)
{
	const DWORD still_msec = 250;
	tree_shape t = shape_of(progman);
	for (int i = 0; i < 8 && !same_shape(t, *last) && !look_stopped(); i++) {
		*last = t;
		Sleep(still_msec);
		t = shape_of(progman);
	}
	return *last = t;
}

// Whether the layer that paints the wallpaper, which 0x052C makes, is there.
static int has_layer(const tree_shape &t)
{
	return t.inner_worker || t.wall_worker;
}

struct monitor_list {
	RECT *rect;
	int count, max;
};

static BOOL CALLBACK add_monitor(HMONITOR mon, HDC, LPRECT, LPARAM lparam)
{
	monitor_list *list = (monitor_list *)lparam;
	MONITORINFO mi = {};
	mi.cbSize = sizeof mi;
	if (list->count < list->max && GetMonitorInfoA(mon, &mi)) list->rect[list->count++] = mi.rcMonitor;
	return TRUE;
}

int desktop_monitors(RECT *out, int max)
{
	monitor_list list = {out, 0, max};
	EnumDisplayMonitors(nullptr, nullptr, add_monitor, (LPARAM)&list);
	return list.count;
}

// The virtual screen, monitor by monitor, in the parent's client coordinates.
static RECT span_of(HWND parent)
{
	RECT mons[max_monitors];
	int count = desktop_monitors(mons, max_monitors);
	POINT origin = {0, 0};
	ClientToScreen(parent, &origin);
	RECT client = {};
	GetClientRect(parent, &client);
	return desktop_span(mons, count, origin, client.right, client.bottom);
}

// major * 100 + minor: 601 is Windows 7, 602 Windows 8 (the manifest's list lets the
// system tell the truth up to 10, which 11 also reports)
static int windows_version(void)
{
	OSVERSIONINFOA v = {};
	v.dwOSVersionInfoSize = sizeof v;
	return GetVersionExA(&v) ? (int)(v.dwMajorVersion * 100 + v.dwMinorVersion) : 0;
}

// The look itself, on its thread: from dt.look.in to dt.look.out.
static DWORD WINAPI look_run(void *)
{
	const int width = dt.look.in.width, height = dt.look.in.height, first = dt.look.in.first;
	tree_shape last = dt.look.in.shape;
	HWND barren = dt.look.in.barren;
	desktop_place *place = &dt.look.out.place;
	*place = desktop_place{};
	// A shell that does not answer is tearing its windows down (Explorer restarting; its
	// handles stay valid for a while) or hung: no place in it for now.
	HWND progman = answering_progman(first);
	if (!progman) {
		place->kind = DESKTOP_NONE;
		place->style = WS_POPUP | WS_VISIBLE;
		place->exstyle = WS_EX_TOOLWINDOW; // no taskbar button for a wallpaper
		place->rect = RECT{0, 0, width, height};
		dt.look.out.shape = last;
		dt.look.out.barren = barren;
		return 0;
	}
	// Asked for only when it is missing: repeated asks have crashed an Explorer early in
	// its start, and make the raised desktop flash. A shell that makes no layer (Windows 7
	// without Aero) is asked once, not at every look.
	tree_shape t = settled_shape(progman, &last);
	if (!has_layer(t) && progman != barren && !look_stopped() && answers(progman, msg_spawn_worker, 0xD, 1, 1000)) {
		t = settled_shape(progman, &last);
		barren = has_layer(t) ? nullptr : progman;
	}

	int noredir = (GetWindowLongA(progman, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP) != 0;
	if (noredir || (t.defview && t.inner_worker)) {
		// layered (alpha 255) so that the compositor takes our pixels in between; made
		// so at its creation, as Progman's child: the compositor is reported to leave out
		// a window that already was layered when SetParent moved it, which never happens
		// to this one
		place->kind = DESKTOP_RAISED;
		place->parent = progman;
		place->style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
		place->exstyle = WS_EX_LAYERED;
	} else if (t.wall_worker) {
		if (windows_version() == 601) {
			place->kind = DESKTOP_AERO7;
			place->parent = progman;
		} else {
			place->kind = DESKTOP_CLASSIC;
			place->parent = t.wall_worker;
		}
		place->style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
	} else {
		// created as a child, the window lands at the bottom of Progman's children; from
		// Windows 8 on that is under the layer that paints the wallpaper. Said at start
		// only: a shell tearing down for a restart passes through this tree too.
		if (first && windows_version() >= 602) {
			log_say(LOG_PROBLEM, MSG_DESKTOP_NO_WALLPAPER_LAYER);
		}
		place->kind = DESKTOP_BASIC;
		place->parent = progman;
		place->style = WS_CHILD | WS_VISIBLE;
	}
	place->rect = span_of(place->parent);
	// made and destroyed without a word to the shell's window: a hung shell holds neither
	place->exstyle |= WS_EX_NOPARENTNOTIFY;
	dt.look.out.shape = t;
	dt.look.out.barren = barren;
	return 0;
}

// Tells the thread that began the look that it has ended (its wait for messages ends).
static DWORD WINAPI look_and_wake(void *arg)
{
	look_run(arg);
	if (!dt.look.wake || !PostMessageA(dt.look.wake, msg_look_done, 0, 0)) {
		PostThreadMessageA(dt.look.waker, msg_look_done, 0, 0);
	}
	return 0;
}

void desktop_look(int width, int height)
{
	if (dt.look.pending) return; // under way
	listen_to_shell();
	dt.moved = dt.mended = dt.rebuilt = 0; // this look covers any rebuild announced so far
	dt.look.in = {width, height, !dt.looked, dt.shape, dt.barren};
	dt.look.stop = 0;
	dt.look.wake = dt.listener;
	dt.look.waker = GetCurrentThreadId();
	dt.look.pending = 1;
	dt.look.thread = CreateThread(nullptr, 0, look_and_wake, nullptr, 0, nullptr);
	if (!dt.look.thread) look_run(nullptr); // no thread to be had: looked at here
}

int desktop_found(desktop_place *place)
{
	if (!dt.look.pending || (dt.look.thread && WaitForSingleObject(dt.look.thread, 0) != WAIT_OBJECT_0)) return 0;
	if (dt.look.thread) CloseHandle(dt.look.thread);
	dt.look.thread = nullptr;
	dt.look.pending = 0;
	*place = dt.look.out.place;
	dt.shape = dt.look.out.shape;
	dt.barren = dt.look.out.barren;
	dt.looked = 1;
	return 1;
}

// The raised order: the icon view, the wallpaper, the wallpaper layer, one after the
// other; 1 when it holds (or when the windows it names are missing).
static int in_raised_order(HWND win, HWND defview, HWND worker)
{
	return (!defview || GetWindow(win, GW_HWNDPREV) == defview) && (!worker || GetWindow(win, GW_HWNDNEXT) == worker);
}

static void slot_raised(HWND win, HWND defview, HWND worker)
{
	const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
	// a new child starts at the bottom, under the wallpaper layer: lift it to just
	// under the icons, and put the layer under it
	SetWindowPos(win, defview ? defview : HWND_TOP, 0, 0, 0, 0, keep);
	// the layer is the shell's: asked of its thread, not waited for (it may hang)
	if (worker) SetWindowPos(worker, win, 0, 0, 0, 0, keep | SWP_ASYNCWINDOWPOS);
}

// The slot is out of order: 1 when the shell should be asked to restack, at most once
// a tick (under Wine a request made while the shell hangs is lost, and the order stays
// until the next).
static int asking_again(void)
{
	if (dt.asked_at == dt.ticks + 1) return 0;
	dt.asked_at = dt.ticks + 1;
	if (dt.listener) SetTimer(dt.listener, soon_timer, soon_msec, nullptr);
	return 1;
}

// The shell destroys and remakes its wallpaper layer without a word (a new wallpaper, a
// theme, the slideshow), and may stack it anew: the slot is checked again, and mended in
// place with the same window, at once when the shell's events say something changed and
// once a second in any case. A layer missing for two looks in a row (it is not being
// remade) is asked for. A popup looks for a desktop every few seconds in the first minute.
static void check_slot(void)
{
	HWND win = dt.child;
	if (dt.kind == DESKTOP_NONE) {
		// (a look under way finds it anyway)
		if (dt.ticks <= early_ticks && dt.ticks % popup_look_ticks == 0 && !dt.look.pending && find_progman()) {
			dt.moved = 1;
		}
		return;
	}
	if (!win || !IsWindow(win)) return;
	HWND parent = GetParent(win);
	if (dt.kind == DESKTOP_RAISED) {
		HWND defview = FindWindowExA(parent, nullptr, "SHELLDLL_DefView", nullptr);
		HWND worker = FindWindowExA(parent, nullptr, "WorkerW", nullptr);
		// asked for only once it was there and went: a shell that never made one is not pressed
		dt.layer_missing = worker || !dt.had_layer ? 0 : dt.layer_missing + 1;
		dt.had_layer = dt.had_layer || worker;
		// not waited for: the shell's event for the new layer, or the next look, slots it
		if (dt.layer_missing == 2) PostMessageA(parent, msg_spawn_worker, 0xD, 1);
		dt.worker = worker;
		if (!in_raised_order(win, defview, worker)) {
			if (asking_again()) slot_raised(win, defview, worker);
			return;
		}
	} else if (dt.kind == DESKTOP_CLASSIC) {
		// ours right behind the WorkerW of the icons
		tree_shape t = {};
		EnumWindows(find_icon_host, (LPARAM)&t);
		if (t.icon_host && t.wall_worker != parent) {
			if (asking_again()) {
				SetWindowPos(parent, t.icon_host, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
			}
			return;
		}
	}
	// The shell has done what it was asked: the host looks at the place and the screen
	// again. (Sooner, the look would read the order still wrong while a hung shell has
	// the request waiting.)
	if (dt.asked_at) {
		dt.asked_at = 0;
		dt.mended = 1;
		if (dt.listener) KillTimer(dt.listener, soon_timer);
	}
}

static void CALLBACK shell_event(HWINEVENTHOOK, DWORD, HWND w, LONG object, LONG, DWORD, DWORD)
{
	if (object == 0 /* OBJID_WINDOW */ && w && (w == dt.worker || has_class(w, "WorkerW") || w == dt.child)) {
		check_slot();
	}
}

void desktop_attach(HWND win, const desktop_place *place)
{
	dt.child = place->parent ? win : nullptr;
	dt.kind = place->kind;
	dt.layer_missing = dt.had_layer = dt.asked_at = 0;
	if (dt.listener) KillTimer(dt.listener, soon_timer);
	if (dt.hook) UnhookWinEvent(dt.hook);
	dt.hook = nullptr;
	if (place->kind == DESKTOP_RAISED || place->kind == DESKTOP_CLASSIC) {
		// the shell's window events: made, destroyed, shown, hidden, stacked anew
		DWORD pid = 0;
		GetWindowThreadProcessId(place->parent, &pid);
		dt.hook = SetWinEventHook(0x8000 /* EVENT_OBJECT_CREATE */, 0x8004 /* EVENT_OBJECT_REORDER */, nullptr,
			shell_event, pid, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
	}
	if (place->kind == DESKTOP_AERO7) {
		// Windows 7 shows the wallpaper as a child of Progman only with that WorkerW hidden
		HWND wall = shape_of(place->parent).wall_worker;
		if (wall) ShowWindowAsync(wall, SW_HIDE); // the shell's window: not waited for
	}
	if (place->kind != DESKTOP_RAISED) return;
	SetLayeredWindowAttributes(win, 0, 255, LWA_ALPHA);
	dt.worker = FindWindowExA(place->parent, nullptr, "WorkerW", nullptr);
	dt.had_layer = dt.worker != nullptr;
	slot_raised(win, FindWindowExA(place->parent, nullptr, "SHELLDLL_DefView", nullptr), dt.worker);
}

// Whether the shell's windows now are other than the ones a look found: one of those
// gone, or one there that it did not see. Where a window merely moved in the stacking
// order (Wine restacks the WorkerW that the Windows 7 place hides) it is the same shell.
static int shell_changed(const tree_shape &was, const tree_shape &now)
{
	const HWND a[] = {was.progman, was.defview, was.inner_worker, was.icon_host, was.wall_worker};
	const HWND b[] = {now.progman, now.defview, now.inner_worker, now.icon_host, now.wall_worker};
	for (int i = 0; i < 5; i++) {
		if ((a[i] && !IsWindow(a[i])) || (b[i] && b[i] != a[i])) return 1;
	}
	return 0;
}

int desktop_moved(const desktop_place *)
{
	// a restart's broadcast that comes after the look that found the new shell asks for
	// nothing more; a popup looks at any shell that says it is up
	int rebuilt =
		dt.moved || (dt.rebuilt && (dt.kind == DESKTOP_NONE || shell_changed(dt.shape, shape_of(find_progman()))));
	int moved = rebuilt ? DESKTOP_REBUILT : dt.mended ? DESKTOP_MENDED : 0;
	dt.moved = dt.mended = dt.rebuilt = 0;
	return moved;
}

struct cover_search {
	HWND stop; // the wallpaper's top-level window: what follows lies behind it
	RECT rect[64];
	int count;
	HWND foreground; // the window the user works in, and its index in rect (-1: none)
	int foreground_at;
};

static BOOL CALLBACK add_cover(HWND w, LPARAM lparam)
{
	cover_search *s = (cover_search *)lparam;
	if (w == s->stop) return FALSE;
	if (!IsWindowVisible(w) || IsIconic(w) || has_class(w, "WorkerW") || has_class(w, "Progman")) return TRUE;
	// overlays that let the desktop through, or may
	if (GetWindowLongA(w, GWL_EXSTYLE) & (WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) {
		return TRUE;
	}
	DWORD cloaked = 0; // on another virtual desktop, or a suspended app: not shown
	if (dt.dwm_attribute && dt.dwm_attribute(w, 14 /* DWMWA_CLOAKED */, &cloaked, sizeof cloaked) == 0 && cloaked) {
		return TRUE;
	}
	RECT r;
	if (IsZoomed(w)) {
		MONITORINFO mi = {};
		mi.cbSize = sizeof mi;
		if (!GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi)) return TRUE;
		r = mi.rcMonitor; // the taskbar stays, but the wallpaper is gone
	} else if (!GetWindowRect(w, &r)) {
		return TRUE;
	}
	if (s->count < (int)(sizeof s->rect / sizeof s->rect[0])) {
		if (w == s->foreground) s->foreground_at = s->count;
		s->rect[s->count++] = r;
	}
	return TRUE;
}

static void look_up_dwm(void)
{
	if (dt.dwm_looked) return;
	dt.dwm_looked = 1;
	syslib_find(load_system_dll("dwmapi.dll"), dt.dwm_attribute, "DwmGetWindowAttribute");
}

// The parts of the monitors that the wallpaper shows on (screen coordinates), into
// mons (max_monitors), and the visible windows above it into s; how many parts, or -1.
static int shown_parts(HWND win, RECT *mons, cover_search *s)
{
	look_up_dwm();
	RECT ours;
	int count = desktop_monitors(mons, max_monitors);
	if (!GetWindowRect(win, &ours)) return -1;
	desktop_clip(mons, count, ours);
	s->stop = GetAncestor(win, GA_ROOT);
	s->foreground = GetForegroundWindow();
	s->foreground_at = -1;
	EnumWindows(add_cover, (LPARAM)s);
	return count;
}

int desktop_covered(HWND win, const desktop_place *, unsigned *monitors)
{
	if (monitors) *monitors = 0;
	if (!win) return 0;
	HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_SWITCHDESKTOP);
	if (!input) return 1; // locked, or the secure desktop is up
	CloseDesktop(input);

	RECT mons[max_monitors];
	cover_search s = {};
	int count = shown_parts(win, mons, &s);
	if (count < 0) return 0;
	unsigned covered = pause_covered_monitors(mons, count, s.rect, s.count, s.foreground_at);
	if (monitors) *monitors = covered;
	unsigned shown = 0; // the monitors the wallpaper has a part on
	for (int i = 0; i < count && i < 32; i++) {
		if (mons[i].right > mons[i].left && mons[i].bottom > mons[i].top) shown |= 1u << i;
	}
	return desktop_hidden_by(mons, count, s.rect, s.count) || (shown && (covered & shown) == shown);
}

int desktop_power(pause_facts *out)
{
	*out = pause_facts{};
	out->away = dt.away;
	out->display_off = dt.display_off;
	BOOL saver = FALSE;
	out->screen_saver = SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &saver, 0) && saver;
	out->battery_saver = dt.saving || dt.energy_saver;
	out->on_battery = dt.on_battery;
	// the session's, not a monitor's: a game full screen, presentation settings
	if (!dt.shell_looked) {
		dt.shell_looked = 1;
		syslib_find(load_system_dll("shell32.dll"), dt.notification_state, "SHQueryUserNotificationState");
	}
	int state = dt.played_state;
	if (!state && dt.notification_state && dt.notification_state(&state) != 0) state = 0;
	out->busy = pause_busy(state);
	// no notice tells that the screen saver ended: it is looked at as a cover is
	return out->screen_saver ? 250 : -1;
}

void desktop_quiet(int on)
{
	if (!dt.listener) return;
	if (on) {
		KillTimer(dt.listener, tick_timer);
		KillTimer(dt.listener, soon_timer);
		dt.asked_at = 0; // asked again, if need be, once the ticks come back
	} else {
		SetTimer(dt.listener, tick_timer, tick_msec, nullptr);
	}
}

int desktop_remote(void)
{
	return GetSystemMetrics(0x1000 /* SM_REMOTESESSION */) != 0;
}

int desktop_patches(HWND win, const desktop_place *, RECT *out, int max)
{
	RECT mons[max_monitors];
	cover_search s = {};
	int count = shown_parts(win, mons, &s);
	POINT origin = {0, 0};
	if (count < 0 || !ClientToScreen(win, &origin)) return 0;
	desktop_monitors_in(mons, count, origin, mons);
	desktop_monitors_in(s.rect, s.count, origin, s.rect);
	return desktop_patch_grid(mons, count, s.rect, s.count, out, max);
}

int desktop_read_screen(HWND win, const desktop_place *, const RECT *patches, int count, unsigned char *rgb)
{
	const int size = desktop_patch_size;
	POINT origin = {0, 0};
	if (!ClientToScreen(win, &origin)) return -1;
	// the screen's DC gives what the compositor shows (Windows 8 and later)
	HDC screen = GetDC(nullptr);
	HDC mem = screen ? CreateCompatibleDC(screen) : nullptr;
	BITMAPINFO bi = {};
	bi.bmiHeader.biSize = sizeof bi.bmiHeader;
	bi.bmiHeader.biWidth = size;
	bi.bmiHeader.biHeight = -size; // rows from the top
	bi.bmiHeader.biPlanes = 1;
	bi.bmiHeader.biBitCount = 32;
	bi.bmiHeader.biCompression = BI_RGB;
	void *bits = nullptr;
	HBITMAP bmp = mem ? CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
	int rc = bmp ? 0 : -1;
	if (bmp) {
		HGDIOBJ old = SelectObject(mem, bmp);
		for (int i = 0; i < count && rc == 0; i++) {
			if (!BitBlt(
					mem, 0, 0, size, size, screen, origin.x + patches[i].left, origin.y + patches[i].top, SRCCOPY)) {
				rc = -1;
			}
			GdiFlush();
			const unsigned char *px = (const unsigned char *)bits; // blue, green, red, unused
			for (int k = 0; k < size * size; k++, px += 4, rgb += 3) {
				rgb[0] = px[2];
				rgb[1] = px[1];
				rgb[2] = px[0];
			}
		}
		SelectObject(mem, old);
		DeleteObject(bmp);
	}
	if (mem) DeleteDC(mem);
	if (screen) ReleaseDC(nullptr, screen);
	return rc;
}

int desktop_find_as(desktop_place *place, desktop_kind kind)
{
	*place = desktop_place{};
	HWND progman = find_progman();
	tree_shape t = shape_of(progman);
	if (kind == DESKTOP_RAISED && t.defview) {
		place->parent = progman;
		place->style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
		place->exstyle = WS_EX_LAYERED;
	} else if (kind == DESKTOP_CLASSIC && t.wall_worker) {
		ShowWindowAsync(t.wall_worker, SW_SHOWNA); // the Windows 7 place hides it
		place->parent = t.wall_worker;
		place->style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
	} else if (kind == DESKTOP_BASIC && progman) {
		place->parent = progman;
		place->style = WS_CHILD | WS_VISIBLE;
	} else {
		return -1;
	}
	place->kind = kind;
	place->rect = span_of(place->parent);
	// made and destroyed without a word to the shell's window: a hung shell holds neither
	place->exstyle |= WS_EX_NOPARENTNOTIFY;
	return 0;
}

const char *desktop_where(const desktop_place *place)
{
	switch (place->kind) {
	case DESKTOP_RAISED:
		return "layered child of Progman (raised)";
	case DESKTOP_CLASSIC:
		return "child of WorkerW (classic)";
	case DESKTOP_AERO7:
		return "child of Progman, its WorkerW hidden (aero7)";
	case DESKTOP_BASIC:
		return "child of Progman (basic)";
	default:
		return "popup without a desktop";
	}
}

const char *desktop_hint(void)
{
	return " Turning on \"Show desktop icons\", or \"Animate controls and elements inside windows\" (System, "
		   "Advanced system settings, Performance), usually helps.";
}

void desktop_system(char *out, int size)
{
	OSVERSIONINFOA v = {};
	v.dwOSVersionInfoSize = sizeof v;
	if (!GetVersionExA(&v)) v = OSVERSIONINFOA{};
	snprintf(out, (size_t)size, "Windows %lu.%lu build %lu", v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber);
}

int desktop_present(HDC dc, const desktop_place *, const RECT *)
{
	SwapBuffers(dc);
	return 0;
}

void desktop_release(void)
{
	// The classic WorkerW may keep showing our last frame: the shell paints its wallpaper
	// again when it is set again (the same one, for this session only). Not on the
	// raised desktop, where setting the wallpaper destroys the layer.
	if (dt.kind == DESKTOP_CLASSIC) {
		wchar_t wallpaper[MAX_PATH] = L"";
		if (SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper, 0)) {
			SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper, SPIF_SENDCHANGE);
		}
	}
	if (dt.look.thread) {
		// a look waits a second at most for each answer, and gives up between them
		InterlockedExchange(&dt.look.stop, 1);
		WaitForSingleObject(dt.look.thread, 5000);
		CloseHandle(dt.look.thread);
	}
	if (dt.hook) UnhookWinEvent(dt.hook);
	if (dt.listener) {
		if (dt.session_unregister) dt.session_unregister(dt.listener);
		DestroyWindow(dt.listener);
		UnregisterClassA(listener_class, GetModuleHandleA(nullptr));
	}
	dt = {};
}

// The tray on Windows: a Shell_NotifyIconW icon owned by a hidden top-level window
// (only top-level windows hear TaskbarCreated), its menu built from traymenu.h, the
// system's file and folder dialogs. Commands go to the wallpaper's window as the
// hand-over's WM_COPYDATA, from the tray's window on the wallpaper's thread. The
// dialogs and boxes wait for the user on a thread of the tray's, one at a time, so
// that the wallpaper's frames go on meanwhile; a path chosen there comes back to the
// tray's window, which hands it over as a command. The icon's own calls wait on
// Explorer's thread (up to 4 s each, when it hangs): they run on another thread of
// the tray's, which takes the latest of each kind of change. shell32, comdlg32 and
// ole32 come from the system folder while the program runs (syslib.h): imported, they
// would bring the DLLs they import (comctl32) from beside the program.
#include "tray.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "autostart.h"
#include "handover.h"
#include "options.h"
#include "resources.h"
#include "syslib.h"

const char tray_class[] = "tintwall tray";
int tray_refused_adds;

namespace {

constexpr UINT icon_message = WM_APP + 1;  // the icon's clicks
constexpr UINT line_message = WM_APP + 2;  // lparam: a dialog's command line (malloc'd)
constexpr UINT added_message = WM_APP + 3; // an add's end: wparam 1 when in, lparam the version
constexpr UINT icon_id = 1;
// NIM_ADD fails while Explorer is not ready at logon, and no TaskbarCreated follows
// then: the icon is tried again this often until it is there.
constexpr UINT retry_timer = 1, retry_msec = 2000;
#ifndef NIF_SHOWTIP
#define NIF_SHOWTIP 0x80
#endif
#ifndef NOTIFYICON_VERSION_4
#define NOTIFYICON_VERSION_4 4
#endif
#ifndef NIN_SELECT
#define NIN_SELECT (WM_USER + 0)
#define NIN_KEYSELECT (WM_USER + 1)
#endif
#ifndef MSGFLT_ALLOW
#define MSGFLT_ALLOW 1
#endif
// How long the end of the tray waits for an open dialog to close before it leaves the
// thread to the end of the process (a box that is told to close takes 2 s to end under
// Wine).
constexpr int close_tries = 60, close_try_msec = 50;
constexpr DWORD stop_shell_msec = 2000; // how long the end waits for the icon to be taken away

// The icon's call, found when the tray starts.
struct {
	BOOL(WINAPI *notify_icon)(DWORD, PNOTIFYICONDATAW);
	// user32's, where the system has them (Windows 7, Windows 10 1607)
	BOOL(WINAPI *allow_message)(HWND, UINT, DWORD, void *);
	int(WINAPI *metrics_for_dpi)(int, UINT);
	UINT(WINAPI *dpi_for_window)(HWND);
} fns;

// The dialogs' calls, found by the dialog thread when it first needs them; only one
// such thread runs at a time.
struct {
	LPITEMIDLIST(WINAPI *browse_for_folder)(LPBROWSEINFOW);
	BOOL(WINAPI *path_from_id_list)(LPCITEMIDLIST, LPWSTR);
	BOOL(WINAPI *open_file_name)(LPOPENFILENAMEW);
	HRESULT(WINAPI *co_initialize)(LPVOID, DWORD);
	void(WINAPI *co_uninitialize)(void);
	void(WINAPI *co_task_mem_free)(LPVOID);
} dlg_fns;

struct {
	HWND win;
	HWND wallpaper;
	tray_state st;
	UINT taskbar_created;
	wchar_t tip[128];
	wchar_t *problems; // the problems' dialog text
	int registered;
	HANDLE dialog; // the thread of the last dialog, null when none has opened
	DWORD dialog_id;
	int added;   // NIM_ADD succeeded: the icon is in the notification area
	int version; // 4: the shell tells clicks and keys as NOTIFYICON_VERSION_4
} tray;

// What the icon's thread is asked to do, under the lock: each kind once, the latest.
struct {
	HWND win; // the tray's, set before the thread starts
	HANDLE thread, wake;
	CRITICAL_SECTION lock;
	int add;     // the icon in the notification area: one still there is kept, else added
	HICON icon;  // ours, at the size the display's DPI asks; the thread's once taken
	int tip_due; // the tooltip changed
	wchar_t tip[128];
	int balloon_due;
	wchar_t balloon_title[64], balloon_text[256];
	int quit; // take the icon away and end
} shell;

// What a dialog's thread is given when it starts, in one block that it frees: it
// reads nothing of the tray's own state.
struct dialog_job {
	int id;        // the menu's item
	HWND tray;     // where a chosen path goes back (line_message)
	wchar_t *text; // the box's text, in the same block
};

// UTF-8 into at most n - 1 wide characters of out (cut short if longer).
void widen_into(const char *s, wchar_t *out, int n)
{
	out[0] = 0;
	if (s && MultiByteToWideChar(CP_UTF8, 0, s, -1, out, n) == 0) {
		// too long: as much as fits
		int len = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
		wchar_t *all = len > 0 ? (wchar_t *)malloc((size_t)len * sizeof *all) : nullptr;
		if (all) {
			MultiByteToWideChar(CP_UTF8, 0, s, -1, all, len);
			wcsncpy(out, all, (size_t)n - 1);
			out[n - 1] = 0;
			free(all);
		}
	}
}

NOTIFYICONDATAW icon_data(UINT flags)
{
	NOTIFYICONDATAW nid = {};
	nid.cbSize = sizeof nid;
	nid.hWnd = shell.win;
	nid.uID = icon_id;
	nid.uFlags = flags | (flags & NIF_TIP ? NIF_SHOWTIP : 0); // version 4 shows it only when asked
	return nid;
}

// The program's own icon at the size the tray draws for the window's DPI. Not shared:
// the cache of LR_SHARED hands out the first size loaded whatever size is asked.
HICON load_icon(void)
{
	UINT dpi = fns.dpi_for_window ? fns.dpi_for_window(tray.win) : 0;
	int cx = dpi && fns.metrics_for_dpi ? fns.metrics_for_dpi(SM_CXSMICON, dpi) : GetSystemMetrics(SM_CXSMICON);
	int cy = dpi && fns.metrics_for_dpi ? fns.metrics_for_dpi(SM_CYSMICON, dpi) : GetSystemMetrics(SM_CYSMICON);
	return (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TINT_ICON_ID), IMAGE_ICON, cx, cy, 0);
}

// The icon's thread: the calls asked for, in order (an add first, with the latest
// tooltip; the balloon last), until asked to end. Icons handed to the shell are its to
// destroy.
DWORD WINAPI shell_run(void *)
{
	HICON held = nullptr;
	for (;;) {
		WaitForSingleObject(shell.wake, INFINITE);
		EnterCriticalSection(&shell.lock);
		int add = shell.add, tip_due = shell.tip_due, balloon_due = shell.balloon_due, quit = shell.quit;
		HICON icon = shell.icon;
		NOTIFYICONDATAW tip = icon_data(NIF_TIP), balloon = icon_data(NIF_INFO);
		wcsncpy(tip.szTip, shell.tip, sizeof tip.szTip / sizeof *tip.szTip - 1);
		wcsncpy(balloon.szInfoTitle, shell.balloon_title, sizeof balloon.szInfoTitle / sizeof *balloon.szInfoTitle - 1);
		wcsncpy(balloon.szInfo, shell.balloon_text, sizeof balloon.szInfo / sizeof *balloon.szInfo - 1);
		shell.add = shell.tip_due = shell.balloon_due = 0;
		shell.icon = nullptr;
		LeaveCriticalSection(&shell.lock);
		if (quit) {
			NOTIFYICONDATAW nid = icon_data(0);
			fns.notify_icon(NIM_DELETE, &nid);
			if (held) DestroyIcon(held);
			if (icon) DestroyIcon(icon);
			return 0;
		}
		if (icon) {
			if (held) DestroyIcon(held);
			held = icon;
		}
		if (add && fns.notify_icon(NIM_MODIFY, &tip)) {
			add = 0; // there already (Explorer started again and kept it)
		}
		if (add) {
			NOTIFYICONDATAW nid = icon_data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
			nid.uCallbackMessage = icon_message;
			nid.hIcon = held ? held : LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
			wcsncpy(nid.szTip, tip.szTip, sizeof nid.szTip / sizeof *nid.szTip);
			int refused = tray_refused_adds > 0;
			tray_refused_adds -= refused;
			int in = !refused && fns.notify_icon(NIM_ADD, &nid);
			nid.uVersion = NOTIFYICON_VERSION_4;
			int version = in && fns.notify_icon(NIM_SETVERSION, &nid) ? NOTIFYICON_VERSION_4 : 0;
			PostMessageW(shell.win, added_message, (WPARAM)in, (LPARAM)version);
		} else if (tip_due) {
			fns.notify_icon(NIM_MODIFY, &tip);
		}
		if (balloon_due) {
			balloon.dwInfoFlags = NIIF_INFO;
			fns.notify_icon(NIM_MODIFY, &balloon);
		}
	}
}

// Asks the icon's thread for what `ask` sets, under the lock.
template <class F> void ask_shell(F ask)
{
	if (!shell.thread) return;
	EnterCriticalSection(&shell.lock);
	ask();
	LeaveCriticalSection(&shell.lock);
	SetEvent(shell.wake);
}

// The icon into the notification area; until that succeeds, tried again on a timer
// (added_message).
void add_icon(void)
{
	HICON icon = load_icon();
	ask_shell([&] {
		if (shell.icon) DestroyIcon(shell.icon); // not taken yet
		shell.icon = icon;
		shell.add = 1;
		wcsncpy(shell.tip, tray.tip, sizeof shell.tip / sizeof *shell.tip - 1);
	});
}

// A command line to the wallpaper, as a second start hands it over.
void send_line(const char *line)
{
	if (!tray.wallpaper || !line) {
		return;
	}
	COPYDATASTRUCT cds = {handover_tag, (DWORD)strlen(line), (void *)line};
	SendMessageW(tray.wallpaper, WM_COPYDATA, (WPARAM)tray.win, (LPARAM)&cds);
}

// On the dialog thread: the wallpaper is to show this path (wide, from a dialog); the
// tray's window hands it over.
void post_path(const dialog_job *job, const wchar_t *path)
{
	int n = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
	char *utf8 = n > 0 ? (char *)malloc((size_t)n) : nullptr;
	if (!utf8) {
		return;
	}
	WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, n, nullptr, nullptr);
	char dashes[] = "--";
	char *args[] = {dashes, utf8};
	char *line = tint_join_args(2, args);
	free(utf8);
	if (line && !PostMessageW(job->tray, line_message, 0, (LPARAM)line)) {
		free(line); // the tray has gone meanwhile
	}
}

// The dialogs have no owner: a window of the main thread as their owner would be
// disabled while they are open and would share its input with them.
void choose_picture(const dialog_job *job)
{
	if (!dlg_fns.open_file_name) {
		syslib_find(load_system_dll("comdlg32.dll"), dlg_fns.open_file_name, "GetOpenFileNameW");
	}
	if (!dlg_fns.open_file_name) {
		return;
	}
	wchar_t path[32768] = L"";
	OPENFILENAMEW ofn = {};
	ofn.lStructSize = sizeof ofn;
	// the picture types first; a picture in the text format under another name with All files
	ofn.lpstrFilter = L"Pictures (*.lbm, *.iff, *.ilbm, *.lbm.js)\0*.lbm;*.iff;*.ilbm;*.lbm.js\0All files (*.*)\0*.*\0";
	ofn.lpstrFile = path;
	ofn.nMaxFile = sizeof path / sizeof *path;
	ofn.lpstrTitle = L"Show picture";
	ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
	if (dlg_fns.open_file_name(&ofn)) {
		post_path(job, path);
	}
}

void choose_folder(const dialog_job *job)
{
	if (!dlg_fns.browse_for_folder) {
		HMODULE shell = load_system_dll("shell32.dll");
		syslib_find(shell, dlg_fns.path_from_id_list, "SHGetPathFromIDListW");
		syslib_find(shell, dlg_fns.browse_for_folder, "SHBrowseForFolderW");
	}
	if (!dlg_fns.browse_for_folder || !dlg_fns.path_from_id_list || !dlg_fns.co_task_mem_free) {
		return;
	}
	BROWSEINFOW bi = {};
	bi.lpszTitle = L"Show the pictures of a folder as a slideshow";
	bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
	LPITEMIDLIST list = dlg_fns.browse_for_folder(&bi);
	if (list) {
		wchar_t path[MAX_PATH];
		if (dlg_fns.path_from_id_list(list, path)) {
			post_path(job, path);
		}
		dlg_fns.co_task_mem_free(list);
	}
}

DWORD WINAPI dialog_thread(LPVOID arg)
{
	dialog_job *job = (dialog_job *)arg;
	if (job->id == TRAY_PROBLEMS || job->id == TRAY_ABOUT) {
		UINT icon = job->id == TRAY_PROBLEMS ? MB_ICONWARNING : MB_ICONINFORMATION;
		MessageBoxW(nullptr, job->text, L"tintwall", MB_OK | icon | MB_SETFOREGROUND);
		free(job);
		return 0;
	}
	// the shell's dialogs host COM objects (the folder picker's new style needs them):
	// an apartment of this thread's own
	if (!dlg_fns.co_initialize) {
		HMODULE ole = load_system_dll("ole32.dll");
		syslib_find(ole, dlg_fns.co_uninitialize, "CoUninitialize");
		syslib_find(ole, dlg_fns.co_task_mem_free, "CoTaskMemFree");
		syslib_find(ole, dlg_fns.co_initialize, "CoInitializeEx");
	}
	HRESULT co = dlg_fns.co_initialize && dlg_fns.co_uninitialize
		? dlg_fns.co_initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)
		: E_FAIL;
	if (job->id == TRAY_SHOW_PICTURE) {
		choose_picture(job);
	} else if (SUCCEEDED(co)) {
		choose_folder(job);
	}
	if (SUCCEEDED(co)) {
		dlg_fns.co_uninitialize();
	}
	free(job);
	return 0;
}

// The dialog thread's window the user can act on (a box over the dialog rather than
// the dialog it disables) is brought forward, or is closed (Cancel).
BOOL CALLBACK bring_forward(HWND w, LPARAM)
{
	if (IsWindowVisible(w) && IsWindowEnabled(w)) {
		SetForegroundWindow(w);
		return FALSE;
	}
	return TRUE;
}

BOOL CALLBACK close_window(HWND w, LPARAM)
{
	if (IsWindowVisible(w) && IsWindowEnabled(w)) {
		PostMessageW(w, WM_CLOSE, 0, 0);
	}
	return TRUE;
}

int dialog_open(void)
{
	return tray.dialog && WaitForSingleObject(tray.dialog, 0) == WAIT_TIMEOUT;
}

// One dialog at a time: asked for another (or the same) while one is open, the open
// one comes forward and the request is dropped.
void open_dialog(int id)
{
	if (dialog_open()) {
		EnumThreadWindows(tray.dialog_id, bring_forward, 0);
		return;
	}
	if (tray.dialog) {
		CloseHandle(tray.dialog);
		tray.dialog = nullptr;
	}
	wchar_t about[128];
	const wchar_t *text = L"";
	if (id == TRAY_PROBLEMS) {
		text = tray.problems ? tray.problems : L"No problems.";
	} else if (id == TRAY_ABOUT) {
		widen_into("tintwall " TINT_VERSION "\nA colour-cycling live wallpaper.", about, 128);
		text = about;
	}
	size_t n = wcslen(text) + 1;
	dialog_job *job = (dialog_job *)malloc(sizeof *job + n * sizeof *text);
	if (!job) {
		return;
	}
	job->id = id;
	job->tray = tray.win;
	job->text = (wchar_t *)(job + 1);
	memcpy(job->text, text, n * sizeof *text);
	tray.dialog = CreateThread(nullptr, 0, dialog_thread, job, 0, &tray.dialog_id);
	if (!tray.dialog) {
		free(job);
	}
}

// The end of the tray: an open dialog is closed (its windows are told to close until
// its thread ends, as one may appear only now), within a bounded wait; past that the
// thread is left to the end of the process, which takes it along.
void close_dialog(void)
{
	if (!tray.dialog) {
		return;
	}
	for (int i = 0; i < close_tries && dialog_open(); i++) {
		EnumThreadWindows(tray.dialog_id, close_window, 0);
		// a dialog on its way out may send to this thread's windows (the activation
		// moves on) and wait for the answer: answered here
		MsgWaitForMultipleObjects(1, &tray.dialog, FALSE, close_try_msec, QS_SENDMESSAGE);
		MSG msg;
		PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
	}
	CloseHandle(tray.dialog);
	tray.dialog = nullptr;
}

void run(int id)
{
	switch (id) {
	case TRAY_SHOW_PICTURE:
	case TRAY_SHOW_FOLDER:
	case TRAY_PROBLEMS:
	case TRAY_ABOUT:
		open_dialog(id);
		break;
	case TRAY_QUIT:
		if (tray.wallpaper) {
			PostMessageW(tray.wallpaper, WM_CLOSE, 0, 0);
		}
		break;
	case TRAY_AUTOSTART:
		tray.st.autostart = autostart_state(); // Task Manager may have switched it since
		send_line(traymenu_line(id, &tray.st));
		break;
	default:
		send_line(traymenu_line(id, &tray.st));
		break;
	}
}

// The menu at the point at (screen pixels).
void show_menu(POINT at)
{
	tray.st.autostart = autostart_state(); // Task Manager may have switched it since
	tray_item items[tray_max_items];
	int n = traymenu_build(&tray.st, items);
	HMENU menu = CreatePopupMenu(), sub = nullptr;
	for (int i = 0; menu && i < n; i++) {
		const tray_item &it = items[i];
		HMENU into = it.flags & TRAY_IN_SUBMENU ? sub : menu;
		if (!into) {
			continue;
		}
		if (it.flags & TRAY_SEPARATOR) {
			AppendMenuW(into, MF_SEPARATOR, 0, nullptr);
		}
		wchar_t label[64];
		widen_into(it.label, label, 64);
		UINT flags = MF_STRING | (it.flags & TRAY_GRAYED ? MF_GRAYED : 0) | (it.flags & TRAY_CHECKED ? MF_CHECKED : 0);
		if (it.flags & TRAY_SUBMENU) {
			sub = CreatePopupMenu();
			if (sub) {
				AppendMenuW(menu, flags | MF_POPUP, (UINT_PTR)sub, label); // the menu owns it from here
			}
		} else {
			AppendMenuW(into, flags, (UINT_PTR)it.id, label);
		}
	}
	if (!menu) {
		return;
	}
	// the menu closes when the user clicks elsewhere only if our window is in front
	SetForegroundWindow(tray.win);
	int id = (int)TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, tray.win, nullptr);
	PostMessageW(tray.win, WM_NULL, 0, 0);
	DestroyMenu(menu);
	if (id) {
		run(id);
	}
}

LRESULT CALLBACK tray_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
	if (msg == icon_message) {
		// Version 4 names the icon's place in wparam: the menu opens there for a click,
		// Enter or the menu key alike. Older shells tell mouse buttons; the pointer is there.
		UINT what = LOWORD(lparam);
		POINT at = {};
		if (tray.version == NOTIFYICON_VERSION_4) {
			at = POINT{(short)LOWORD(wparam), (short)HIWORD(wparam)};
			if (what == WM_CONTEXTMENU || what == NIN_SELECT || what == NIN_KEYSELECT) {
				show_menu(at);
			}
		} else if (what == WM_RBUTTONUP || what == WM_LBUTTONUP || what == WM_CONTEXTMENU) {
			GetCursorPos(&at);
			show_menu(at);
		}
		return 0;
	}
	if (msg == WM_TIMER && wparam == retry_timer) {
		if (!tray.added) {
			add_icon();
		}
		return 0;
	}
	if (msg == added_message) {
		tray.added = (int)wparam;
		tray.version = (int)lparam;
		if (tray.added) {
			KillTimer(hwnd, retry_timer);
		} else {
			SetTimer(hwnd, retry_timer, retry_msec, nullptr);
		}
		return 0;
	}
	if (msg == line_message) {
		send_line((const char *)lparam);
		free((void *)lparam);
		return 0;
	}
	if (tray.taskbar_created && msg == tray.taskbar_created) {
		// Explorer started again, usually without our icon; one still there is kept
		add_icon();
		return 0;
	}
	if (msg == WM_COMMAND && HIWORD(wparam) == 0) {
		run(LOWORD(wparam));
		return 0;
	}
	return DefWindowProcW(hwnd, msg, wparam, lparam);
}

} // namespace

int tray_start(void)
{
	if (!fns.notify_icon) {
		syslib_find(load_system_dll("shell32.dll"), fns.notify_icon, "Shell_NotifyIconW");
	}
	if (!fns.notify_icon) {
		return -1; // no shell: no tray
	}
	HMODULE user32 = GetModuleHandleW(L"user32.dll");
	syslib_find(user32, fns.allow_message, "ChangeWindowMessageFilterEx");
	syslib_find(user32, fns.metrics_for_dpi, "GetSystemMetricsForDpi");
	syslib_find(user32, fns.dpi_for_window, "GetDpiForWindow");
	HINSTANCE inst = GetModuleHandleW(nullptr);
	wchar_t cls[32];
	widen_into(tray_class, cls, 32);
	if (!tray.registered) {
		WNDCLASSEXW wc = {};
		wc.cbSize = sizeof wc;
		wc.lpfnWndProc = tray_proc;
		wc.hInstance = inst;
		wc.lpszClassName = cls;
		tray.registered = RegisterClassExW(&wc) != 0;
	}
	tray.taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
	// hidden and top-level: never shown, but it hears what Explorer tells top-level windows
	tray.win = CreateWindowExW(WS_EX_TOOLWINDOW, cls, L"tintwall", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
	if (!tray.win) {
		return -1;
	}
	if (fns.allow_message) {
		// Explorer may run at another integrity level than ours (elevated, or not)
		fns.allow_message(tray.win, tray.taskbar_created, MSGFLT_ALLOW, nullptr);
	}
	shell.win = tray.win;
	InitializeCriticalSection(&shell.lock);
	shell.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
	shell.thread = shell.wake ? CreateThread(nullptr, 0, shell_run, nullptr, 0, nullptr) : nullptr;
	if (!shell.thread) {
		if (shell.wake) CloseHandle(shell.wake);
		shell.wake = nullptr;
		DestroyWindow(tray.win);
		tray.win = nullptr;
		return -1;
	}
	add_icon(); // without a notification area now: the timer, or TaskbarCreated, adds it
	return 0;
}

void tray_update(HWND wallpaper, const tray_state *st, const char *tip)
{
	tray.wallpaper = wallpaper;
	tray.st = *st;
	widen_into(tip, tray.tip, sizeof tray.tip / sizeof *tray.tip);
	ask_shell([&] {
		wcsncpy(shell.tip, tray.tip, sizeof shell.tip / sizeof *shell.tip - 1);
		shell.tip_due = 1;
	});
}

void tray_balloon(const char *title, const char *text)
{
	ask_shell([&] {
		widen_into(title, shell.balloon_title, sizeof shell.balloon_title / sizeof *shell.balloon_title);
		widen_into(text, shell.balloon_text, sizeof shell.balloon_text / sizeof *shell.balloon_text);
		shell.balloon_due = 1;
	});
}

void tray_set_problems(const char *text)
{
	free(tray.problems);
	tray.problems = nullptr;
	int n = text ? MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0) : 0;
	if (n > 0 && (tray.problems = (wchar_t *)malloc((size_t)n * sizeof *tray.problems))) {
		MultiByteToWideChar(CP_UTF8, 0, text, -1, tray.problems, n);
	}
}

void tray_stop(void)
{
	close_dialog();
	if (shell.thread) {
		ask_shell([] { shell.quit = 1; });
		// a hung Explorer holds its call up to 4 s: the process ends without it then,
		// and Explorer drops the icon when it next finds the window gone
		if (WaitForSingleObject(shell.thread, stop_shell_msec) == WAIT_OBJECT_0) {
			CloseHandle(shell.thread);
			CloseHandle(shell.wake);
			DeleteCriticalSection(&shell.lock);
			shell = {};
		}
	}
	if (tray.win) {
		KillTimer(tray.win, retry_timer);
		DestroyWindow(tray.win);
		tray.win = nullptr;
	}
	tray.added = 0;
	free(tray.problems);
	tray.problems = nullptr;
}

// The tray on Windows: a Shell_NotifyIconW icon owned by a hidden top-level window
// (only top-level windows hear TaskbarCreated), its menu built from traymenu.h, the
// system's file and folder dialogs. Commands go to the wallpaper's window as the
// hand-over's WM_COPYDATA, on this same thread. shell32, comdlg32 and ole32 come from
// the system folder while the program runs (syslib.h): imported, they would bring the
// DLLs they import (comctl32) from beside the program.
#include "tray.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "handover.h"
#include "options.h"
#include "resources.h"
#include "syslib.h"

const char tray_class[] = "tintwall tray";

namespace {

constexpr UINT icon_message = WM_APP + 1; // the icon's clicks
constexpr UINT icon_id = 1;

// The calls of the shell's DLLs, found when the tray starts (shell32) or when a dialog
// first opens (comdlg32, ole32).
struct {
	BOOL(WINAPI *notify_icon)(DWORD, PNOTIFYICONDATAW);
	LPITEMIDLIST(WINAPI *browse_for_folder)(LPBROWSEINFOW);
	BOOL(WINAPI *path_from_id_list)(LPCITEMIDLIST, LPWSTR);
	BOOL(WINAPI *open_file_name)(LPOPENFILENAMEW);
	HRESULT(WINAPI *co_initialize)(LPVOID, DWORD);
	void(WINAPI *co_uninitialize)(void);
	void(WINAPI *co_task_mem_free)(LPVOID);
} fns;

struct {
	HWND win;
	HWND wallpaper;
	tray_state st;
	UINT taskbar_created;
	wchar_t tip[128];
	wchar_t *problems; // the problems' dialog text
	int registered;
} tray;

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
	nid.hWnd = tray.win;
	nid.uID = icon_id;
	nid.uFlags = flags;
	return nid;
}

BOOL add_icon(void)
{
	NOTIFYICONDATAW nid = icon_data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
	nid.uCallbackMessage = icon_message;
	// the program's own icon, as the window class has it, at the size the tray draws
	nid.hIcon = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TINT_ICON_ID), IMAGE_ICON,
		GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
	if (!nid.hIcon) {
		nid.hIcon = LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
	}
	wcsncpy(nid.szTip, tray.tip, sizeof nid.szTip / sizeof *nid.szTip - 1);
	return fns.notify_icon(NIM_ADD, &nid);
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

// The wallpaper shows this path (wide, from a dialog).
void send_path(const wchar_t *path)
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
	send_line(line);
	free(line);
	free(utf8);
}

void choose_picture(void)
{
	if (!fns.open_file_name) {
		syslib_find(load_system_dll("comdlg32.dll"), fns.open_file_name, "GetOpenFileNameW");
	}
	if (!fns.open_file_name) {
		return;
	}
	wchar_t path[32768] = L"";
	OPENFILENAMEW ofn = {};
	ofn.lStructSize = sizeof ofn;
	ofn.hwndOwner = tray.win;
	ofn.lpstrFilter = L"Pictures (*.lbm, *.iff, *.ilbm, *.txt)\0*.lbm;*.iff;*.ilbm;*.txt\0All files\0*.*\0";
	ofn.lpstrFile = path;
	ofn.nMaxFile = sizeof path / sizeof *path;
	ofn.lpstrTitle = L"Show picture";
	ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
	if (fns.open_file_name(&ofn)) {
		send_path(path);
	}
}

void choose_folder(void)
{
	if (!fns.co_initialize) {
		HMODULE ole = load_system_dll("ole32.dll");
		syslib_find(ole, fns.co_uninitialize, "CoUninitialize");
		syslib_find(ole, fns.co_task_mem_free, "CoTaskMemFree");
		syslib_find(ole, fns.co_initialize, "CoInitializeEx");
	}
	if (!fns.co_initialize || !fns.co_uninitialize || !fns.co_task_mem_free || !fns.browse_for_folder ||
		!fns.path_from_id_list) {
		return;
	}
	HRESULT co = fns.co_initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
	BROWSEINFOW bi = {};
	bi.hwndOwner = tray.win;
	bi.lpszTitle = L"Show the pictures of a folder as a slideshow";
	bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
	LPITEMIDLIST list = fns.browse_for_folder(&bi);
	if (list) {
		wchar_t path[MAX_PATH];
		if (fns.path_from_id_list(list, path)) {
			send_path(path);
		}
		fns.co_task_mem_free(list);
	}
	if (SUCCEEDED(co)) {
		fns.co_uninitialize();
	}
}

void box(const wchar_t *text, UINT icon)
{
	MessageBoxW(tray.win, text, L"tintwall", MB_OK | icon | MB_SETFOREGROUND);
}

void run(int id)
{
	switch (id) {
	case TRAY_SHOW_PICTURE:
		choose_picture();
		break;
	case TRAY_SHOW_FOLDER:
		choose_folder();
		break;
	case TRAY_PROBLEMS:
		box(tray.problems ? tray.problems : L"No problems.", MB_ICONWARNING);
		break;
	case TRAY_ABOUT: {
		wchar_t text[128];
		widen_into("tintwall " TINT_VERSION "\nA colour-cycling live wallpaper.", text, 128);
		box(text, MB_ICONINFORMATION);
		break;
	}
	case TRAY_QUIT:
		if (tray.wallpaper) {
			PostMessageW(tray.wallpaper, WM_CLOSE, 0, 0);
		}
		break;
	default:
		send_line(traymenu_line(id, &tray.st));
		break;
	}
}

void show_menu(void)
{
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
	POINT at = {};
	GetCursorPos(&at);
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
		if (LOWORD(lparam) == WM_RBUTTONUP || LOWORD(lparam) == WM_CONTEXTMENU) {
			show_menu();
		}
		return 0;
	}
	if (tray.taskbar_created && msg == tray.taskbar_created) {
		add_icon(); // Explorer started again, without our icon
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
		HMODULE shell = load_system_dll("shell32.dll");
		syslib_find(shell, fns.browse_for_folder, "SHBrowseForFolderW");
		syslib_find(shell, fns.path_from_id_list, "SHGetPathFromIDListW");
		syslib_find(shell, fns.notify_icon, "Shell_NotifyIconW");
	}
	if (!fns.notify_icon) {
		return -1; // no shell: no tray
	}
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
	add_icon(); // without a notification area now, TaskbarCreated adds it when Explorer comes
	return 0;
}

void tray_update(HWND wallpaper, const tray_state *st, const char *tip)
{
	tray.wallpaper = wallpaper;
	tray.st = *st;
	widen_into(tip, tray.tip, sizeof tray.tip / sizeof *tray.tip);
	if (!tray.win) {
		return;
	}
	NOTIFYICONDATAW nid = icon_data(NIF_TIP);
	wcsncpy(nid.szTip, tray.tip, sizeof nid.szTip / sizeof *nid.szTip - 1);
	fns.notify_icon(NIM_MODIFY, &nid);
}

void tray_balloon(const char *title, const char *text)
{
	if (!tray.win) {
		return;
	}
	NOTIFYICONDATAW nid = icon_data(NIF_INFO);
	widen_into(title, nid.szInfoTitle, sizeof nid.szInfoTitle / sizeof *nid.szInfoTitle);
	widen_into(text, nid.szInfo, sizeof nid.szInfo / sizeof *nid.szInfo);
	nid.dwInfoFlags = NIIF_INFO;
	fns.notify_icon(NIM_MODIFY, &nid);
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
	if (tray.win) {
		NOTIFYICONDATAW nid = icon_data(0);
		fns.notify_icon(NIM_DELETE, &nid);
		DestroyWindow(tray.win);
		tray.win = nullptr;
	}
	free(tray.problems);
	tray.problems = nullptr;
}

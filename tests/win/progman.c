/* Plays the Windows desktop shell for the end-to-end checks: builds the desktop windows
 * of one Windows version, starts tintwall.exe and reports where its window went, then
 * plays an Explorer restart (its windows destroyed, made again, "TaskbarCreated"
 * broadcast) and reports again, then asks tintwall to close and reports its exit code.
 * Each report is one line of facts that the caller compares with what it expects:
 *   placed: parent=<window> above=<window> below=<window> layered=<yes alpha N|no>
 *           full=<yes|no> spawn=<count> worker=<shown|hidden|none>
 * windows are named by their part: progman, defview, worker (the one holding the icons,
 * or in the raised tree the wallpaper layer), wallworker (the one behind it), none.
 * "full" says tintwall's window covers the parent; "spawn" counts the 0x052C messages
 * this Progman got. After the first report a "handle:" line says whether tintwall's
 * window is the one of the first report, and on the classic tree an "order:" line
 * whether the WorkerW behind the icons' is the wallpaper's. The caller paces it with
 * files: before the first report it waits for <dir>\ready1 (tintwall has settled on
 * its place), after it for <dir>\go1, then ready2 and go2 around the second one.
 *
 *   tintwall_progman <layout> <tintwall.exe> <dir>
 *   layout: basic   Progman{SHELLDLL_DefView{SysListView32}}, 0x052C ignored (7 without Aero)
 *           classic as basic until 0x052C, then WorkerW{DefView}, WorkerW, Progman as
 *                   top-level windows in that stacking order (7 with Aero, 8 to 11 23H2)
 *           raised  Progman (no redirection bitmap){DefView (layered)}; 0x052C adds a
 *                   WorkerW child under DefView (11 24H2 and later)
 *           noworker the raised tree where 0x052C makes no WorkerW at all (reported on
 *                   11 24H2, build 26100, and on 25H2)
 *   and the raised or classic tree with something else in place of the restart:
 *           remake  raised; the WorkerW is destroyed and a new one made right under the
 *                   icons, above the wallpaper, and nothing is said (a new wallpaper)
 *           lost    raised; the WorkerW is destroyed and not made again until
 *                   0x052C asks for it (a theme change that leaves it out)
 *           late    raised; the restart's WorkerW comes 500 ms after Progman, right
 *                   under the icons, and 0x052C makes nothing until then
 *           slow    raised; at logon Progman answers nothing for 5 s, and the helper
 *                   says whether a popup came meanwhile ("logon: ..."); then the restart
 *           hung    raised; before the restart Progman answers nothing for 6 s while
 *                   tintwall is told the display changed (it looks at its place again),
 *                   and a second thread asks tintwall's window for an answer every 20 ms
 *                   meanwhile ("hung: N of M answered within 1500 ms, the longest wait L ms")
 *           reorder classic; the wallpaper's WorkerW is raised above the icons' one
 *           stuck   reorder, and then the shell answers nothing for 6 s while tintwall
 *                   puts it back, and is asked as in hung ("hung: ...")
 *           moving  reorder; once tintwall, trying the places again, has moved into
 *                   Progman, the shell answers nothing for 8 s while it moves on
 *           appear  raised, but made only once tintwall shows its popup (reported as
 *                   "before the shell: ..."), and nothing said; then the restart
 * Every window of the shell paints a checkerboard, as a desktop shows a picture of its own
 * (a screen read of one colour tells the wallpaper's check nothing).
 * Exits 0 when tintwall was found each time and ended with exit code 0.
 */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "tile.h"

#ifndef WS_EX_NOREDIRECTIONBITMAP
#define WS_EX_NOREDIRECTIONBITMAP 0x00200000
#endif

static const char *layout;
static int raised_tree, classic_tree, no_worker;
static HWND progman, defview, worker, wallworker;
static int spawned;
static int starting; /* the late layout's restart: 0x052C makes nothing yet */
static HWND first_wall;

/* The hung layout's asker: WM_NULL to tintwall's window until `asking` ends. */
static volatile LONG asking;
static int asked, answered;
static DWORD longest;
static DWORD WINAPI ask_wallpaper(void *tw)
{
	while (InterlockedCompareExchange(&asking, 0, 0)) {
		DWORD_PTR r;
		DWORD t0 = GetTickCount();
		asked++;
		if (SendMessageTimeoutA((HWND)tw, WM_NULL, 0, 0, SMTO_NORMAL, 1500, &r)) answered++;
		if (GetTickCount() - t0 > longest) longest = GetTickCount() - t0;
		Sleep(20);
	}
	return 0;
}

/* Hangs the shell (its thread pumps nothing) for msec while tintwall, told the display
 * changed (with tell), looks at its place; reports how tintwall's window answered
 * meanwhile (with a window to ask). */
static void hang(HWND tw, DWORD msec, int tell)
{
	printf("shell: hung for %lu ms\n", (unsigned long)msec);
	fflush(stdout);
	if (!tw) {
		Sleep(msec);
		printf("shell: answering again\n");
		fflush(stdout);
		return;
	}
	asking = 1;
	HANDLE asker = CreateThread(0, 0, ask_wallpaper, tw, 0, 0);
	if (tell) {
		PostMessageA(tw, WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
	}
	Sleep(msec);
	InterlockedExchange(&asking, 0);
	if (asker) WaitForSingleObject(asker, 5000);
	printf(
		"hung: %d of %d answered within 1500 ms, the longest wait %lu ms\n", answered, asked, (unsigned long)longest);
	fflush(stdout);
}

static LRESULT CALLBACK plain_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	return DefWindowProcA(win, msg, wparam, lparam);
}

static HWND make(DWORD ex, const char *cls, DWORD style, RECT r, HWND parent)
{
	return CreateWindowExA(ex, cls, "", style | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, r.left, r.top,
		r.right - r.left, r.bottom - r.top, parent, 0, GetModuleHandleA(0), 0);
}

/* What Explorer does on the message: split off the icons into a WorkerW with the
 * wallpaper layer right behind it (classic), or add the layer inside Progman (raised). */
static void spawn_worker(void)
{
	RECT r;
	GetWindowRect(progman, &r);
	if (starting) return;
	if (classic_tree && !worker) {
		/* made from the bottom up: Wine stacks each window it maps on top of the others */
		wallworker = make(WS_EX_TOOLWINDOW, "WorkerW", WS_POPUP, r, 0);
		worker = make(WS_EX_TOOLWINDOW, "WorkerW", WS_POPUP, r, 0);
		SetParent(defview, worker);
		SetWindowPos(wallworker, worker, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
		SetWindowPos(progman, wallworker, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
	} else if (raised_tree && !worker && !no_worker) {
		RECT c = {0, 0, r.right - r.left, r.bottom - r.top};
		worker = make(0, "WorkerW", WS_CHILD, c, progman); /* a new child goes to the bottom */
	}
}

static void complete_shell(void);

static LRESULT CALLBACK progman_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{

	if (msg == 0x052C) {
		if (!progman) progman = win; /* still inside CreateWindowEx */
		spawned++;
		complete_shell();
		spawn_worker();
		return 0;
	}
	return DefWindowProcA(win, msg, wparam, lparam);
}

/* Making a top-level window lets Wine hand this thread the messages other programs send
 * it, so tintwall's 0x052C may arrive while Progman is still being made: the icon view is
 * made then, as Explorer's own Progman has it before it answers. */
static void complete_shell(void)
{
	if (defview) return;
	RECT r;
	GetClientRect(progman, &r);
	defview = make(raised_tree ? WS_EX_LAYERED : 0, "SHELLDLL_DefView", WS_CHILD, r, progman);
	make(0, "SysListView32", WS_CHILD, r, defview);
}

static void make_shell(void)
{
	int raised = raised_tree;
	RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
	screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
	screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
	spawned = 0;
	defview = worker = wallworker = 0;
	progman = make(WS_EX_TOOLWINDOW | (raised ? WS_EX_NOREDIRECTIONBITMAP : 0), "Progman", WS_POPUP, screen, 0);
	complete_shell();
	SetWindowPos(progman, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
	/* as Explorer does, so that GetShellWindow finds it */
	typedef BOOL(WINAPI * set_shell_fn)(HWND);
	set_shell_fn set_shell = (set_shell_fn)GetProcAddress(GetModuleHandleA("user32.dll"), "SetShellWindow");
	if (set_shell) set_shell(progman);
}

static void destroy_shell(void)
{
	if (wallworker) DestroyWindow(wallworker);
	if (worker && GetParent(worker) != progman) DestroyWindow(worker);
	DestroyWindow(progman);
	progman = defview = worker = wallworker = 0;
}

/* Keeps our windows answering while tintwall's window talks to its parent. */
static void pump(DWORD msec)
{
	DWORD start = GetTickCount();
	MSG msg;
	do {
		while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
		}
		Sleep(10);
	} while (GetTickCount() - start < msec);
}

static void wait_file(const char *dir, const char *name)
{
	char path[MAX_PATH];
	snprintf(path, sizeof path, "%s\\%s", dir, name);
	for (int i = 0; i < 1200 && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES; i++) pump(50);
}

static const char *part(HWND w)
{
	if (!w) return "none";
	if (w == progman) return "progman";
	if (w == defview) return "defview";
	if (w == worker) return "worker";
	if (w == wallworker) return "wallworker";
	return "other";
}

/* Whether tintwall's window tw is in its slot: between the icons and the wallpaper
 * layer (raised), or in the WorkerW right behind the icons' one (classic). */
static int in_slot(HWND tw)
{
	/* (a raised tree whose layer is gone is not healed: the shell makes one when asked) */
	if (raised_tree) return GetWindow(tw, GW_HWNDPREV) == defview && GetWindow(tw, GW_HWNDNEXT) == worker && (worker || no_worker);
	return FindWindowExA(0, worker, "WorkerW", 0) == wallworker && GetParent(tw) == wallworker;
}

/* After a change of the shell's: how long until tw is in its slot again. */
static void time_healing(HWND tw)
{
	DWORD start = GetTickCount();
	while (!in_slot(tw) && GetTickCount() - start < 10000) pump(10);
	if (in_slot(tw))
		printf("healed: %lu ms, the same window\n", (unsigned long)(GetTickCount() - start));
	else
		printf("healed: no\n");
	fflush(stdout);
}

static HWND find_wall(void)
{
	HWND hosts[] = {progman, worker, wallworker};
	for (int i = 0; i < 3; i++) {
		HWND w = hosts[i] ? FindWindowExA(hosts[i], 0, "fenwix_test", 0) : 0;
		if (w) return w;
	}
	return FindWindowA("fenwix_test", 0);
}

/* Waits for the caller's word that tintwall has settled, then for its window in the
 * current tree, lets it settle and reports. */
static HWND report(const char *dir, const char *ready)
{
	wait_file(dir, ready);
	HWND tw = 0;
	for (int i = 0; i < 300 && !tw; i++) {
		pump(50);
		tw = find_wall();
	}
	if (!tw) {
		printf("placed: not found\n");
		fflush(stdout);
		return 0;
	}
	/* tintwall finishes placing it: a shell caught half-built, or a restart it hears of
	   later, moves it once more, so wait until the placement has held for a second
	   (under load that can take a while; a placement that never settles is reported as
	   it stands after 20 s) */
	HWND seen[3] = {0, 0, 0};
	for (int i = 0, same = 0; i < 400 && same < 20; i++) {
		pump(50);
		HWND w = find_wall();
		HWND now[3] = {w, w ? GetParent(w) : 0, w ? GetWindow(w, GW_HWNDPREV) : 0};
		same = memcmp(now, seen, sizeof now) == 0 ? same + 1 : 0;
		memcpy(seen, now, sizeof now);
	}
	if (!(tw = seen[0])) {
		printf("placed: not found\n");
		fflush(stdout);
		return 0;
	}
	HWND parent = GetParent(tw);
	RECT wr, pr = {0, 0, 0, 0};
	GetWindowRect(tw, &wr);
	if (parent) GetWindowRect(parent, &pr);
	int full = parent && EqualRect(&wr, &pr);
	char layered[32] = "no";
	BYTE alpha = 0;
	DWORD flags = 0;
	if (GetWindowLongA(tw, GWL_EXSTYLE) & WS_EX_LAYERED) {
		if (GetLayeredWindowAttributes(tw, 0, &alpha, &flags) && (flags & LWA_ALPHA))
			snprintf(layered, sizeof layered, "yes alpha %u", alpha);
		else
			strcpy(layered, "yes without alpha");
	}
	HWND shown = wallworker ? wallworker : 0;
	const char *wstate = !shown ? "none" : IsWindowVisible(shown) ? "shown" : "hidden";
	printf("placed: parent=%s above=%s below=%s layered=%s full=%s spawn=%d wallworker=%s\n", part(parent),
		part(GetWindow(tw, GW_HWNDPREV)), part(GetWindow(tw, GW_HWNDNEXT)), layered, full ? "yes" : "no", spawned,
		wstate);
	printf("tree: defview in %s, worker in %s, wallworker %s\n", part(GetParent(defview)), part(GetParent(worker)),
		wallworker ? "made" : "none");
	printf("window: %ldx%ld at %ld,%ld, style 0x%08lx\n", wr.right - wr.left, wr.bottom - wr.top, wr.left, wr.top,
		(unsigned long)GetWindowLongA(tw, GWL_STYLE));
	if (first_wall) printf("handle: %s\n", tw == first_wall ? "same" : "new");
	first_wall = tw;
	if (classic_tree && worker) {
		printf(
			"order: wallworker %sbehind worker\n", FindWindowExA(0, worker, "WorkerW", 0) == wallworker ? "" : "not ");
	}
	fflush(stdout);
	return tw;
}

int main(int argc, char **argv)
{
	if (argc < 4) {
		fprintf(stderr,
			"usage: tintwall_progman <basic|classic|raised|noworker|remake|lost|late|slow|hung|reorder|stuck|moving|appear> "
			"<tintwall.exe> "
			"<dir> "
			"[ARGUMENTS]\n");
		return 2;
	}
	layout = argv[1];
	int reorder = !strcmp(layout, "reorder") || !strcmp(layout, "stuck") || !strcmp(layout, "moving");
	classic_tree = !strcmp(layout, "classic") || reorder;
	raised_tree = !classic_tree && strcmp(layout, "basic");
	no_worker = !strcmp(layout, "noworker");
	const char *dir = argv[3];
	WNDCLASSEXA wc;
	ZeroMemory(&wc, sizeof wc);
	wc.cbSize = sizeof wc;
	wc.hInstance = GetModuleHandleA(0);
	wc.hbrBackground = checker_brush(0x606060, 0xa0a0a0); /* squares of two greys */
	wc.lpfnWndProc = progman_proc;
	wc.lpszClassName = "Progman";
	RegisterClassExA(&wc);
	wc.lpfnWndProc = plain_proc;
	const char *others[] = {"WorkerW", "SHELLDLL_DefView", "SysListView32"};
	for (int i = 0; i < 3; i++) {
		wc.lpszClassName = others[i];
		RegisterClassExA(&wc);
	}
	int appear = !strcmp(layout, "appear");
	if (!appear) {
		make_shell();
		if (!progman || !defview) {
			fprintf(stderr, "cannot create the desktop windows\n");
			return 2;
		}
		pump(200);
	}

	STARTUPINFOA si;
	PROCESS_INFORMATION pi;
	ZeroMemory(&si, sizeof si);
	si.cb = sizeof si;
	si.dwFlags = STARTF_USESTDHANDLES;
	si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
	si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
	si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
	// its command line: the program's name, then the arguments given as one text
	char cmdline[1024];
	snprintf(cmdline, sizeof cmdline, "\"%s\" %s", argv[2], argc > 4 ? argv[4] : "");
	if (!CreateProcessA(argv[2], cmdline, 0, 0, TRUE, 0, 0, 0, &si, &pi)) {
		fprintf(stderr, "cannot start %s: error %lu\n", argv[2], GetLastError());
		return 2;
	}

	if (appear) {
		HWND popup = 0;
		for (int i = 0; i < 600 && !popup; i++) {
			pump(50);
			popup = FindWindowA("fenwix_test", 0);
		}
		printf("before the shell: %s\n",
			!popup                                                      ? "no popup"
				: GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOOLWINDOW ? "popup without a taskbar button"
																		: "popup with a taskbar button");
		fflush(stdout);
		make_shell();
		/* nothing is said: tintwall must look by itself */
		DWORD start = GetTickCount();
		while (!FindWindowExA(progman, 0, "fenwix_test", 0) && GetTickCount() - start < 15000) pump(50);
		printf("moved onto the desktop after %lu ms\n", (unsigned long)(GetTickCount() - start));
		fflush(stdout);
	}
	if (!strcmp(layout, "slow")) {
		/* busy: the messages tintwall sends wait, and it must not give up on the desktop */
		int popup = 0;
		for (int i = 0; i < 100; i++, Sleep(50)) popup = popup || FindWindowA("fenwix_test", 0);
		printf("logon: %s\n", popup ? "popup seen" : "no popup");
		fflush(stdout);
	}
	int ok = report(dir, "ready1") != 0;
	wait_file(dir, "go1");

	const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
	if (!strcmp(layout, "remake")) {
		printf("shell: the wallpaper layer made again\n");
		fflush(stdout);
		RECT c;
		GetClientRect(progman, &c);
		DestroyWindow(worker);
		worker = make(0, "WorkerW", WS_CHILD, c, progman);
		SetWindowPos(worker, defview, 0, 0, 0, 0, keep);
		time_healing(first_wall);
	} else if (!strcmp(layout, "lost")) {
		printf("shell: the wallpaper layer gone\n");
		fflush(stdout);
		DestroyWindow(worker);
		worker = 0;
		time_healing(first_wall);
	} else if (reorder) {
		printf("shell: the wallpaper's WorkerW raised\n");
		fflush(stdout);
		SetWindowPos(wallworker, HWND_TOP, 0, 0, 0, 0, keep);
		if (!strcmp(layout, "stuck") && first_wall) hang(first_wall, 6000, 0);
		time_healing(first_wall);
		if (!strcmp(layout, "moving")) {
			/* the round of tries after the mend moves the wallpaper into Progman, and a
			   couple of seconds later out of it again: that move meets the hung shell */
			int in_progman = 0;
			for (int i = 0; i < 2000 && !in_progman; i++, pump(10)) in_progman = FindWindowExA(progman, 0, "fenwix_test", 0) != 0;
			printf("wallpaper in Progman: %s\n", in_progman ? "yes" : "no");
			fflush(stdout);
			if (in_progman) hang(0, 8000, 0);
		}
	} else {
		if (!strcmp(layout, "hung") && first_wall) hang(first_wall, 6000, 1);
		printf("shell: restarting\n");
		fflush(stdout);
		destroy_shell();
		pump(300);
		starting = !strcmp(layout, "late");
		make_shell();
		/* Explorer makes the desktop first and broadcasts once its taskbar is up: tintwall,
		   whose window went with the old Progman, has found the new one by then */
		if (!starting) pump(700);
		SendNotifyMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
		if (starting) {
			pump(500);
			starting = 0;
			RECT c;
			GetClientRect(progman, &c);
			worker = make(0, "WorkerW", WS_CHILD, c, progman);
			SetWindowPos(worker, defview, 0, 0, 0, 0, keep);
		}
	}
	HWND tw = report(dir, "ready2");
	ok = ok && tw;
	wait_file(dir, "go2");

	if (tw) PostMessageA(tw, WM_CLOSE, 0, 0);
	DWORD code = STILL_ACTIVE;
	for (int i = 0; i < 300; i++) {
		if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
		pump(50);
	}
	if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
		printf("tintwall: still running, terminated\n");
		TerminateProcess(pi.hProcess, 99);
		WaitForSingleObject(pi.hProcess, 5000);
		ok = 0;
	}
	GetExitCodeProcess(pi.hProcess, &code);
	printf("tintwall: exit code %lu\n", (unsigned long)code);

	if (code != 0) ok = 0;
	if (tw && IsWindow(tw)) {
		printf("window: still there after exit\n");
		ok = 0;
	}
	fflush(stdout);
	CloseHandle(pi.hThread);
	CloseHandle(pi.hProcess);
	destroy_shell();
	return ok ? 0 : 1;
}

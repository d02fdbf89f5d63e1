// The console on Windows. The arguments come from the wide command line, so that
// any path arrives whole. A GUI program started from Explorer has no standard error:
// the message log then keeps its lines in memory only; a start that fails shows the
// problems in one message box, and one that goes on shows what it warned of in one box
// beside the running wallpaper, or, with a tray, leaves them to the tray.
#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "msglog.h"
#include "options.h"

// Lines shown in the box at most; a folder of many bad files would make it taller than the screen.
static constexpr int box_lines = 40;

static struct {
	int unread; // started without a standard error: nobody reads what goes there
	int kept;   // ... but the tray shows the problems after the start
	unsigned boxed; // log_problem_serial when a box last showed them: each shows once
	char headline[log_line_max + 1]; // the next box's first line (console_headline), or ""
} con;

// The problems for a box, when nobody could read standard error and some came since
// the last box; "" otherwise.
static const char *unboxed_problems(void)
{
	unsigned serial = log_problem_serial();
	if (!con.unread || serial == con.boxed) {
		return "";
	}
	con.boxed = serial;
	return log_problems_text(box_lines);
}

static wchar_t *widen(const char *s)
{
	int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
	wchar_t *w = n > 0 ? (wchar_t *)malloc((size_t)n * sizeof *w) : nullptr;
	if (w) {
		MultiByteToWideChar(CP_UTF8, 0, s, -1, w, n);
	}
	return w;
}

static char *narrow(const wchar_t *w)
{
	int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
	char *s = n > 0 ? (char *)malloc((size_t)n) : nullptr;
	if (s) {
		WideCharToMultiByte(CP_UTF8, 0, w, -1, s, n, nullptr, nullptr);
	}
	return s;
}

char **console_args(const char *, int *argc)
{
	char *line = narrow(GetCommandLineW());
	if (!line) {
		return nullptr;
	}
	char **args = tint_split_args(tint_skip_program_name(line), argc);
	free(line);
	return args;
}

static int usable(DWORD which)
{
	HANDLE h = GetStdHandle(which);
	return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void console_hold_errors(void)
{
	if (!usable(STD_ERROR_HANDLE)) {
		con.unread = 1;
		log_mirror(0);
	}
}

static void box(const char *text, UINT icon)
{
	// A window torn down just before has left a quit message, which would end the
	// box's own message loop at once.
	MSG msg;
	while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
	}
	wchar_t *w = widen(text);
	MessageBoxW(nullptr, w ? w : L"tintwall could not start.", L"tintwall", MB_OK | icon | MB_SETFOREGROUND);
	free(w);
}

void console_headline(const char *line)
{
	log_say(LOG_PROBLEM, "%s\n", line);
	snprintf(con.headline, sizeof con.headline, "%s", line);
}

void console_show_errors(int kind)
{
	const char *text = unboxed_problems();
	if (!*text) {
		return;
	}
	// the headline first, then the program's own lines that led to it, without it
	size_t hl = strlen(con.headline), len = strlen(text);
	char *both = hl ? (char *)malloc(hl + 2 + len + 1) : nullptr;
	if (both) {
		size_t keep = len;
		if (len > hl && text[len - 1] == '\n' && memcmp(text + len - 1 - hl, con.headline, hl) == 0 &&
			(len - 1 - hl == 0 || text[len - 2 - hl] == '\n')) {
			keep = len - 1 - hl;
		}
		snprintf(both, hl + 2 + len + 1, "%s\n%s%.*s", con.headline, keep ? "\n" : "", (int)keep, text);
	}
	con.headline[0] = 0;
	box(both ? both : text, kind == CONSOLE_NOTE ? MB_ICONINFORMATION : MB_ICONERROR);
	free(both);
}

static DWORD WINAPI warn_thread(LPVOID text)
{
	box((const char *)text, MB_ICONWARNING);
	free(text);
	return 0;
}

// On a thread of its own, so that the wallpaper goes on while the box waits for the user.
static void warn_box(const char *text)
{
	size_t n = strlen(text) + 1;
	char *copy = (char *)malloc(n);
	HANDLE t = copy ? CreateThread(nullptr, 0, warn_thread, memcpy(copy, text, n), 0, nullptr) : nullptr;
	if (t) {
		CloseHandle(t);
	} else {
		free(copy);
	}
}

void console_warn(const char *text)
{
	log_say(LOG_PROBLEM, "%s", text);
	if (con.unread && !con.kept) {
		warn_box(text);
	}
}

void console_release_errors(void)
{
	const char *text = unboxed_problems();
	if (*text) {
		warn_box(text);
	}
}

void console_keep_errors(void)
{
	con.kept = 1; // the start's warnings are among the problems the tray shows
}

void console_print(const char *text, const char *box_text)
{
	if (usable(STD_OUTPUT_HANDLE)) {
		fputs(text, stdout);
		fflush(stdout);
	} else {
		box(box_text, MB_ICONINFORMATION);
	}
}

// The console on Windows. The arguments come from the wide command line, so that
// any path arrives whole. A GUI program started from Explorer has no standard error:
// its messages are then written to a temporary file (standard error and descriptor
// 2, which perror uses, both pointed at it); a start that fails shows them in one
// message box, and one that goes on shows what it warned of in one box beside the
// running wallpaper. A wallpaper with a tray instead keeps what it writes after the
// start in a pipe that the host drains, for the tray's problems list.
#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "options.h"

// Lines shown in the box at most; a folder of many bad files would make it taller than the screen.
static constexpr int box_lines = 40;

static struct {
	wchar_t held_path[MAX_PATH];
	int holding;
	int unread;       // started without a standard error: nobody reads what goes there
	HANDLE kept_read; // the tray keeps it: the pipe's end that console_read_errors reads
	char text[box_lines * 256 + 64];
} con;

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

// Standard error and descriptor 2 onto descriptor fd, which this takes over. msvcrt
// leaves the stream of a missing standard error on no descriptor at all (-2), and its
// freopen fails on such a stream, so the stream is pointed at descriptor 2 itself
// (msvcrt's FILE is public).
static int point_stderr_at_fd(int fd)
{
	if (fd < 0) {
		return -1;
	}
	int rc = fd == 2 ? 0 : _dup2(fd, 2);
	if (fd != 2) {
		_close(fd);
	}
	if (rc != 0) {
		return -1;
	}
	fflush(stderr);
	stderr->_file = 2;
	setvbuf(stderr, nullptr, _IONBF, 0);
	return 0;
}

static int point_stderr_at(const wchar_t *path)
{
	return point_stderr_at_fd(_wopen(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE));
}

void console_hold_errors(void)
{
	if (con.holding || usable(STD_ERROR_HANDLE)) {
		return;
	}
	con.unread = 1;
	wchar_t dir[MAX_PATH];
	DWORD n = GetTempPathW(MAX_PATH, dir);
	if (n == 0 || n >= MAX_PATH || !GetTempFileNameW(dir, L"tw", 0, con.held_path)) {
		return;
	}
	if (point_stderr_at(con.held_path) == -1) {
		DeleteFileW(con.held_path);
		return;
	}
	con.holding = 1;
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

static void drop_held(void)
{
	point_stderr_at(L"NUL");
	DeleteFileW(con.held_path);
	con.holding = 0;
}

// What was kept, up to box_lines lines and a count of the rest, in text (size bytes);
// its length.
static size_t read_held(char *text, size_t size)
{
	fflush(stderr);
	FILE *fp = _wfopen(con.held_path, L"rb");
	size_t len = 0;
	if (fp) {
		int lines = 0, more = 0, c;
		while ((c = getc(fp)) != EOF) {
			if (lines >= box_lines) {
				more += c == '\n';
				continue;
			}
			if (c == '\r') {
				continue;
			}
			if (len < size - 64) {
				text[len++] = (char)c;
			}
			lines += c == '\n';
		}
		fclose(fp);
		if (more) {
			len += (size_t)snprintf(text + len, 64, "(%d more lines)\n", more);
		}
	}
	text[len] = 0;
	return len;
}

void console_show_errors(int kind)
{
	if (!con.holding) {
		return;
	}
	if (read_held(con.text, sizeof con.text)) {
		box(con.text, kind == CONSOLE_NOTE ? MB_ICONINFORMATION : MB_ICONERROR);
	}
	drop_held();
}

static DWORD WINAPI warn_thread(LPVOID text)
{
	box((const char *)text, MB_ICONWARNING);
	free(text);
	return 0;
}

void console_warn(const char *text)
{
	if (!con.unread) {
		fputs(text, stderr);
		fflush(stderr); // msvcrt keeps what fputs writes to a file until a flush
		return;
	}
	// on a thread of its own, so that the wallpaper goes on while the box waits for the user
	size_t n = strlen(text) + 1;
	char *copy = (char *)malloc(n);
	HANDLE t = copy ? CreateThread(nullptr, 0, warn_thread, memcpy(copy, text, n), 0, nullptr) : nullptr;
	if (t) {
		CloseHandle(t);
	} else {
		free(copy);
	}
}

void console_release_errors(void)
{
	if (!con.holding) {
		return;
	}
	int warned = read_held(con.text, sizeof con.text) > 0;
	drop_held();
	if (warned) {
		console_warn(con.text);
	}
}

void console_keep_errors(void)
{
	if (!con.holding) {
		return; // a console: the user reads it there
	}
	int warned = read_held(con.text, sizeof con.text) > 0;
	// room for what a slow turn of the loop leaves before it drains the pipe
	HANDLE r = nullptr, w = nullptr;
	if (!CreatePipe(&r, &w, nullptr, 1 << 16)) {
		console_release_errors();
		return;
	}
	int fd = _open_osfhandle((intptr_t)w, _O_WRONLY | _O_TEXT);
	if (fd < 0) {
		CloseHandle(w);
	}
	if (point_stderr_at_fd(fd) == -1) {
		CloseHandle(r);
		console_release_errors();
		return;
	}
	DeleteFileW(con.held_path);
	con.holding = 0;
	con.unread = 0; // the tray reads it from here on
	con.kept_read = r;
	if (warned) {
		console_warn(con.text); // what the start warned of joins the problems
	}
}

size_t console_read_errors(char *buf, size_t room)
{
	DWORD avail = 0, got = 0;
	if (!con.kept_read || !PeekNamedPipe(con.kept_read, nullptr, 0, nullptr, &avail, nullptr) || !avail) {
		return 0;
	}
	if (!ReadFile(con.kept_read, buf, avail < room ? avail : (DWORD)room, &got, nullptr)) {
		return 0;
	}
	return got;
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

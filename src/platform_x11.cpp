// Our Linux implementation of the Win32, GDI, WGL and timer subset of platform.h, on
// Xlib and GLX, so the host and the GL display run unchanged on X11. Owns the X
// connection, the table of registered classes, the window and context records and
// the thread's message queue. The program entry (main) lives in platform_x11_main.cpp
// so that tests can link this file with entries of their own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform.h"
#include "glext.h"
#include "platform_x11.h"

struct plat_window;

struct plat_dc {
	plat_window *win;
};

struct wnd_class {
	char *name;
	WNDPROC proc;
	HINSTANCE inst;
	wnd_class *next;
};

struct plat_window {
	Window xwin;
	int own;             // 0: somebody else's window, found by FindWindowA
	plat_window *parent; // null for a top-level window
	wnd_class *cls;
	WNDPROC proc;
	XVisualInfo *vis;
	Colormap cmap;
	int pixel_format;
	plat_dc dc;
	plat_window *next;
};

struct plat_glrc {
	GLXContext ctx;
	plat_glrc *next;
};

struct plat_instance {
	int unused;
};
struct plat_icon {
	int unused;
};
struct plat_gdiobj {
	int unused;
};

static plat_instance the_instance;
static plat_icon the_icon;
static plat_gdiobj the_stock_object;

enum { queue_cap = 256 };

// The X side's state, in one place.
static struct {
	Display *dpy;
	int dpy_failed;
	int root_watched; // the root's size changes reach us (WM_DISPLAYCHANGE)
	Atom atom_wm_protocols, atom_wm_delete, atom_wm_type, atom_wm_type_desktop;
	Atom atom_copydata; // WM_COPYDATA between programs: the blocks' property and its notice
	Atom atom_answer;   // the receiving procedure's return value, back to the sender
	int sent_handled;   // a block was handed to a procedure: a wait for messages ends, as on Windows

	// Errors are counted so that a request can be checked after an XSync; while
	// x_quiet is set (probing windows that may vanish under us) they are not printed.
	unsigned long x_errors;
	int x_quiet;

	plat_window *windows;
	wnd_class *classes;
	plat_glrc *contexts;
	WORD next_atom = 0xC000;

	MSG queue[queue_cap];
	int queue_head, queue_len;

	volatile sig_atomic_t close_signalled;
	int signals_installed;
	// Written by the signal handler so that a wait for messages wakes up, whichever
	// thread the signal lands on.
	int wake_pipe[2] = {-1, -1};
	// glXCopySubBufferMESA once asked for (copy_sub_asked), null when GLX has none
	int copy_sub_asked;
	void (*copy_sub)(Display *, GLXDrawable, int, int, int, int);
	// another connection the wait watches (x11_wait_also_for)
	int also_fd = -1;
	int (*also_ready)(void);
} plat;

enum swap_control { SWAP_NONE, SWAP_EXT, SWAP_MESA, SWAP_SGI };

static int x_error(Display *d, XErrorEvent *e)
{
	plat.x_errors++;
	if (!plat.x_quiet) {
		char text[160];
		XGetErrorText(d, e->error_code, text, sizeof text);
		fprintf(stderr, "x error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
			e->resourceid);
	}
	return 0;
}

static int x_io_error(Display *)
{
	fprintf(stderr, "lost the connection to the x server\n");
	return 0;
}

static void on_signal(int)
{
	int saved = errno;
	plat.close_signalled = 1;
	if (plat.wake_pipe[1] >= 0 && write(plat.wake_pipe[1], "", 1) < 0) {
		// full: a wake-up is already pending
	}
	errno = saved;
}

static Display *get_display(void)
{
	if (plat.dpy || plat.dpy_failed) {
		return plat.dpy;
	}
	plat.dpy = XOpenDisplay(nullptr);
	if (!plat.dpy) {
		plat.dpy_failed = 1;
		fprintf(stderr, "failed to open x display \"%s\"\n", XDisplayName(nullptr));
		return nullptr;
	}
	XSetErrorHandler(x_error);
	XSetIOErrorHandler(x_io_error);
	plat.atom_wm_protocols = XInternAtom(plat.dpy, "WM_PROTOCOLS", False);
	plat.atom_wm_delete = XInternAtom(plat.dpy, "WM_DELETE_WINDOW", False);
	plat.atom_wm_type = XInternAtom(plat.dpy, "_NET_WM_WINDOW_TYPE", False);
	plat.atom_wm_type_desktop = XInternAtom(plat.dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
	plat.atom_copydata = XInternAtom(plat.dpy, "_TINT_COPYDATA", False);
	plat.atom_answer = XInternAtom(plat.dpy, "_TINT_COPYDATA_ANSWER", False);
	return plat.dpy;
}

// A signal only raises the flag; PeekMessageA turns it into WM_CLOSE. The handler
// resets itself, so a second signal ends a program that does not close.
static void install_signals(void)
{
	if (plat.signals_installed) {
		return;
	}
	plat.signals_installed = 1;
	if (pipe2(plat.wake_pipe, O_NONBLOCK | O_CLOEXEC) == -1) {
		plat.wake_pipe[0] = plat.wake_pipe[1] = -1; // a signal then waits for the next message
	}
	struct sigaction sa;
	memset(&sa, 0, sizeof sa);
	sa.sa_handler = on_signal;
	sa.sa_flags = SA_RESETHAND;
	sigemptyset(&sa.sa_mask);
	sigaction(SIGINT, &sa, nullptr);
	sigaction(SIGTERM, &sa, nullptr);
}

static int has_token(const char *list, const char *token)
{
	if (!list) {
		return 0;
	}
	size_t len = strlen(token);
	for (const char *p = list; (p = strstr(p, token)); p += len) {
		if ((p == list || p[-1] == ' ') && (p[len] == ' ' || p[len] == 0)) {
			return 1;
		}
	}
	return 0;
}

static plat_window *live_window(HWND win)
{
	for (plat_window *w = plat.windows; w; w = w->next) {
		if (w == win) {
			return w;
		}
	}
	return nullptr;
}

static plat_window *window_of(Window xwin)
{
	for (plat_window *w = plat.windows; w; w = w->next) {
		if (w->xwin == xwin) {
			return w;
		}
	}
	return nullptr;
}

static void unlink_window(plat_window *win)
{
	for (plat_window **p = &plat.windows; *p; p = &(*p)->next) {
		if (*p == win) {
			*p = win->next;
			break;
		}
	}
	// Messages still queued for it would reach freed memory.
	int kept = 0;
	for (int i = 0; i < plat.queue_len; i++) {
		MSG m = plat.queue[(plat.queue_head + i) % queue_cap];
		if (m.hwnd != win) {
			plat.queue[(plat.queue_head + kept) % queue_cap] = m;
			kept++;
		}
	}
	plat.queue_len = kept;
}

static int post(HWND win, UINT message, WPARAM wparam, LPARAM lparam)
{
	if (plat.queue_len == queue_cap) {
		fprintf(stderr, "message queue full, message 0x%x dropped\n", message);
		return 0;
	}
	MSG *m = &plat.queue[(plat.queue_head + plat.queue_len) % queue_cap];
	memset(m, 0, sizeof *m);
	m->hwnd = win;
	m->message = message;
	m->wParam = wparam;
	m->lParam = lparam;
	m->time = timeGetTime();
	plat.queue_len++;
	return 1;
}

static int queued(HWND win, UINT message)
{
	for (int i = 0; i < plat.queue_len; i++) {
		const MSG *m = &plat.queue[(plat.queue_head + i) % queue_cap];
		if (m->hwnd == win && m->message == message) {
			return 1;
		}
	}
	return 0;
}

static wnd_class *find_class(LPCSTR name)
{
	if (!name) {
		return nullptr;
	}
	for (wnd_class *c = plat.classes; c; c = c->next) {
		if (strcmp(c->name, name) == 0) {
			return c;
		}
	}
	return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
	return name ? nullptr : &the_instance;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
	return &the_icon;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR)
{
	return &the_icon;
}

HGDIOBJ GetStockObject(int)
{
	return &the_stock_object;
}

WORD RegisterClassExA(const WNDCLASSEXA *wc)
{
	if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || find_class(wc->lpszClassName)) {
		return 0;
	}
	wnd_class *c = (wnd_class *)calloc(1, sizeof *c);
	if (!c) {
		perror("failed to allocate window class");
		return 0;
	}
	c->name = strdup(wc->lpszClassName);
	if (!c->name) {
		perror("failed to allocate window class name");
		free(c);
		return 0;
	}
	c->proc = wc->lpfnWndProc;
	c->inst = wc->hInstance;
	c->next = plat.classes;
	plat.classes = c;
	return plat.next_atom++;
}

BOOL UnregisterClassA(LPCSTR cls, HINSTANCE)
{
	wnd_class *c = find_class(cls);
	if (!c) {
		return 0;
	}
	for (plat_window *w = plat.windows; w; w = w->next) {
		if (w->cls == c) {
			return 0;
		}
	}
	for (wnd_class **p = &plat.classes; *p; p = &(*p)->next) {
		if (*p == c) {
			*p = c->next;
			break;
		}
	}
	free(c->name);
	free(c);
	return 1;
}

static int class_matches(Window w, LPCSTR cls, LPCSTR title, int *has_class)
{
	XClassHint hint = {nullptr, nullptr};
	int match = 0;
	*has_class = 0;
	if (XGetClassHint(plat.dpy, w, &hint)) {
		*has_class = 1;
		match = !cls || (hint.res_class && strcmp(hint.res_class, cls) == 0) ||
			(hint.res_name && strcmp(hint.res_name, cls) == 0);
		XFree(hint.res_name);
		XFree(hint.res_class);
	}
	if (match && title) {
		char *name = nullptr;
		match = XFetchName(plat.dpy, w, &name) && name && strcmp(name, title) == 0;
		XFree(name);
	}
	return match;
}

static int is_desktop(Window w)
{
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char *data = nullptr;
	int found = 0;
	if (XGetWindowProperty(
			plat.dpy, w, plat.atom_wm_type, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
		data) {
		if (type == XA_ATOM && format == 32) {
			const Atom *atoms = (const Atom *)data;
			for (unsigned long i = 0; i < count; i++) {
				found |= atoms[i] == plat.atom_wm_type_desktop;
			}
		}
		XFree(data);
	}
	return found;
}

// Top-level windows from the top of the stack down. A window without a class is
// taken for a window manager's frame, and its children are looked at in its place.
static Window search_top_level(LPCSTR cls, LPCSTR title, int desktop)
{
	Window root_ret, parent_ret, *kids = nullptr;
	unsigned int nkids = 0;
	Window found = 0;
	if (!XQueryTree(plat.dpy, DefaultRootWindow(plat.dpy), &root_ret, &parent_ret, &kids, &nkids)) {
		return 0;
	}
	for (unsigned int i = nkids; i-- > 0 && !found;) {
		int has_class = 0;
		int match = desktop ? is_desktop(kids[i]) : class_matches(kids[i], cls, title, &has_class);
		if (match) {
			found = kids[i];
			break;
		}
		if (desktop || has_class) {
			continue;
		}
		Window *inner = nullptr;
		unsigned int ninner = 0;
		if (XQueryTree(plat.dpy, kids[i], &root_ret, &parent_ret, &inner, &ninner)) {
			for (unsigned int j = ninner; j-- > 0;) {
				if (class_matches(inner[j], cls, title, &has_class)) {
					found = inner[j];
					break;
				}
			}
			XFree(inner);
		}
	}
	XFree(kids);
	return found;
}

static plat_window *record_foreign(Window xwin)
{
	plat_window *w = window_of(xwin);
	if (w) {
		return w;
	}
	w = (plat_window *)calloc(1, sizeof *w);
	if (!w) {
		perror("failed to allocate window record");
		return nullptr;
	}
	w->xwin = xwin;
	w->dc.win = w;
	w->next = plat.windows;
	plat.windows = w;
	return w;
}

HWND FindWindowA(LPCSTR cls, LPCSTR title)
{
	if (!get_display()) {
		return nullptr;
	}
	// Windows may vanish while we look at them; such errors mean "not this one".
	plat.x_quiet = 1;
	Window found = search_top_level(cls, title, 0);
	if (!found && cls && strcmp(cls, "Progman") == 0) {
		found = search_top_level(nullptr, nullptr, 1);
	}
	XSync(plat.dpy, False);
	plat.x_quiet = 0;
	return found ? record_foreign(found) : nullptr;
}

// The children of parent (of the root when it is null) from the top of the stack
// down, the first one after `after` whose class and title match (null: any).
HWND FindWindowExA(HWND parent, HWND after, LPCSTR cls, LPCSTR title)
{
	if (!get_display() || (parent && !live_window(parent)) || (after && !live_window(after))) {
		return nullptr;
	}
	Window root_ret, parent_ret, *kids = nullptr;
	unsigned int nkids = 0;
	Window found = 0;
	plat.x_quiet = 1;
	if (XQueryTree(
			plat.dpy, parent ? parent->xwin : DefaultRootWindow(plat.dpy), &root_ret, &parent_ret, &kids, &nkids)) {
		int passed = !after;
		for (unsigned int i = nkids; i-- > 0 && !found;) {
			int has_class = 0;
			if (!passed) {
				passed = kids[i] == after->xwin;
			} else if (class_matches(kids[i], cls, title, &has_class)) {
				found = kids[i];
			}
		}
		XFree(kids);
	}
	XSync(plat.dpy, False);
	plat.x_quiet = 0;
	return found ? record_foreign(found) : nullptr;
}

unsigned long x11_window_id(HWND win)
{
	plat_window *w = live_window(win);
	return w ? w->xwin : 0;
}

BOOL IsWindow(HWND win)
{
	if (!live_window(win)) {
		return 0;
	}
	if (win->own) {
		return 1;
	}
	XWindowAttributes wa;
	plat.x_quiet = 1;
	Status ok = XGetWindowAttributes(plat.dpy, win->xwin, &wa);
	XSync(plat.dpy, False);
	plat.x_quiet = 0;
	return ok != 0;
}

// A client message of `type` to another program's window, after what was asked
// quietly (x_quiet set) since the error count was `errors`; ends the quiet. 1 when
// the server took all of it.
static int send_client_message(Window to, Atom type, long data0, unsigned long errors)
{
	XEvent ev;
	memset(&ev, 0, sizeof ev);
	ev.xclient.type = ClientMessage;
	ev.xclient.window = to;
	ev.xclient.message_type = type;
	ev.xclient.format = 32;
	ev.xclient.data.l[0] = data0;
	ev.xclient.data.l[1] = CurrentTime;
	XSendEvent(plat.dpy, to, False, NoEventMask, &ev);
	XSync(plat.dpy, False);
	plat.x_quiet = 0;
	return plat.x_errors == errors;
}

// To our own windows, through the queue; to another program's window only a close
// request, which X carries as the window manager's WM_DELETE_WINDOW.
BOOL PostMessageA(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	if (!live_window(win)) {
		return 0;
	}
	if (win->own) {
		return post(win, msg, wparam, lparam);
	}
	if (msg != WM_CLOSE) {
		return 0;
	}
	unsigned long errors = plat.x_errors;
	plat.x_quiet = 1;
	return send_client_message(win->xwin, plat.atom_wm_protocols, (long)plat.atom_wm_delete, errors);
}

// A block travels as a record of the property _TINT_COPYDATA on the receiver's window:
// its tag, its length and the sender's answer window as three 32-bit little-endian
// numbers, then its bytes. Senders append, so blocks sent at once queue up; the
// receiver takes them all in one read that deletes the property, and sends each
// procedure's return value to the block's answer window as a client message
// _TINT_COPYDATA_ANSWER. The sender waits for it as long as Windows would.
enum { copydata_head = 12, copydata_max = 1 << 20 };

static void put_u32(unsigned char *p, uint32_t v)
{
	for (int i = 0; i < 4; i++) {
		p[i] = (unsigned char)(v >> (8 * i));
	}
}

static uint32_t get_u32(const unsigned char *p)
{
	return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static Bool is_answer(Display *, XEvent *ev, XPointer to)
{
	return ev->type == ClientMessage && ev->xclient.window == *(Window *)to &&
		ev->xclient.message_type == plat.atom_answer;
}

// The answer to a block sent with the answer window `to`, within msec: 1 with the
// receiving procedure's return value in *result (when not null), 0 when none came.
// Other events stay queued, in order, for the message loop.
static int wait_answer(Window to, DWORD msec, DWORD_PTR *result)
{
	uint32_t start = timeGetTime();
	for (;;) {
		XEvent ev;
		// looks at the queue, then reads what the server has sent
		if (XCheckIfEvent(plat.dpy, &ev, is_answer, (XPointer)&to)) {
			if (result) {
				*result = (DWORD_PTR)ev.xclient.data.l[0];
			}
			return 1;
		}
		uint32_t spent = timeGetTime() - start;
		if (spent >= msec) {
			return 0;
		}
		uint32_t left = msec - spent;
		pollfd fd = {ConnectionNumber(plat.dpy), POLLIN, 0};
		poll(&fd, 1, left > 0x7fffffffu ? 0x7fffffff : (int)left);
	}
}

// To another program's window: the block as a record, then a notice; 1 once its
// procedure's answer came back within msec, 0 when it did not (hung, gone, or not a
// program that reads blocks), as Windows returns on a timeout.
LRESULT SendMessageTimeoutA(HWND win, UINT msg, WPARAM wparam, LPARAM lparam, UINT, UINT msec, DWORD_PTR *result)
{
	const COPYDATASTRUCT *cds = (const COPYDATASTRUCT *)lparam;
	if (!live_window(win) || msg != WM_COPYDATA || !cds || cds->cbData > copydata_max) {
		return 0;
	}
	if (win->own) {
		LRESULT r = win->proc ? win->proc(win, msg, wparam, lparam) : 0;
		if (result) {
			*result = (DWORD_PTR)r;
		}
		return 1;
	}
	unsigned char *rec = (unsigned char *)malloc(copydata_head + cds->cbData);
	if (!rec) {
		return 0;
	}
	// unmapped and of this call alone, so that a late answer to an earlier call never
	// counts for this one
	Window answer =
		XCreateWindow(plat.dpy, DefaultRootWindow(plat.dpy), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
	put_u32(rec, (uint32_t)cds->dwData);
	put_u32(rec + 4, cds->cbData);
	put_u32(rec + 8, (uint32_t)answer);
	if (cds->cbData) {
		memcpy(rec + copydata_head, cds->lpData, cds->cbData);
	}
	unsigned long errors = plat.x_errors;
	plat.x_quiet = 1;
	XChangeProperty(plat.dpy, win->xwin, plat.atom_copydata, plat.atom_copydata, 8, PropModeAppend, rec,
		(int)(copydata_head + cds->cbData));
	free(rec);
	int answered = send_client_message(win->xwin, plat.atom_copydata, 0, errors) && wait_answer(answer, msec, result);
	XDestroyWindow(plat.dpy, answer);
	XFlush(plat.dpy);
	return answered;
}

// The blocks waiting on our window, each handed to its procedure as WM_COPYDATA, as
// Windows does (straight to the procedure, not through the queue), and its return
// value sent back to the sender, which may have given up and gone. A record that does
// not fit what is left ends the read.
static void take_copydata(plat_window *win)
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0, after = 0;
	unsigned char *data = nullptr;
	if (XGetWindowProperty(plat.dpy, win->xwin, plat.atom_copydata, 0, copydata_max / 4, True, plat.atom_copydata,
			&type, &format, &count, &after, &data) != Success || !data) {
		return;
	}
	for (unsigned long at = 0; format == 8 && count - at >= copydata_head && live_window(win) && win->proc;) {
		uint32_t len = get_u32(data + at + 4);
		if (len > count - at - copydata_head) {
			break;
		}
		COPYDATASTRUCT cds = {get_u32(data + at), len, data + at + copydata_head};
		Window answer = get_u32(data + at + 8);
		LRESULT r = win->proc(win, WM_COPYDATA, 0, (LPARAM)&cds);
		plat.sent_handled = 1;
		if (answer) {
			unsigned long errors = plat.x_errors;
			plat.x_quiet = 1;
			send_client_message(answer, plat.atom_answer, (long)r, errors);
		}
		at += copydata_head + len;
	}
	XFree(data);
}

BOOL GetWindowRect(HWND win, RECT *rect)
{
	if (!live_window(win) || !rect || !plat.dpy) {
		return 0;
	}
	XWindowAttributes a;
	if (!XGetWindowAttributes(plat.dpy, win->xwin, &a)) {
		return 0;
	}
	int x, y;
	Window child;
	if (!XTranslateCoordinates(plat.dpy, win->xwin, a.root, 0, 0, &x, &y, &child)) {
		return 0;
	}
	rect->left = x - a.border_width;
	rect->top = y - a.border_width;
	rect->right = rect->left + a.width + 2 * a.border_width;
	rect->bottom = rect->top + a.height + 2 * a.border_width;
	return 1;
}

static XVisualInfo *choose_visual(int screen)
{
	int attrs[] = {
		GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 1, None};
	XVisualInfo *vis = glXChooseVisual(plat.dpy, screen, attrs);
	if (!vis) {
		attrs[8] = None; // the depth buffer is welcome, not required
		vis = glXChooseVisual(plat.dpy, screen, attrs);
	}
	return vis;
}

HWND CreateWindowExA(DWORD, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND parent,
	HMENU, HINSTANCE, void *)
{
	wnd_class *c = find_class(cls);
	if (!c) {
		fprintf(stderr, "window class \"%s\" is not registered\n", cls ? cls : "");
		return nullptr;
	}
	if (!get_display()) {
		return nullptr;
	}
	plat_window *up = nullptr;
	Window xparent = DefaultRootWindow(plat.dpy);
	if (style & WS_CHILD) {
		up = live_window(parent);
		if (!up) {
			fprintf(stderr, "a child window needs a parent window\n");
			return nullptr;
		}
		xparent = up->xwin;
	}

	unsigned long errors = plat.x_errors;
	XWindowAttributes pa;
	if (!XGetWindowAttributes(plat.dpy, xparent, &pa)) {
		fprintf(stderr, "the parent window is gone\n");
		return nullptr;
	}
	int screen = XScreenNumberOfScreen(pa.screen);
	XVisualInfo *vis = choose_visual(screen);
	if (!vis) {
		fprintf(stderr, "no double-buffered rgba visual on screen %d\n", screen);
		return nullptr;
	}

	XSetWindowAttributes sa;
	memset(&sa, 0, sizeof sa);
	sa.colormap = XCreateColormap(plat.dpy, RootWindow(plat.dpy, screen), vis->visual, AllocNone);
	sa.border_pixel = 0;
	sa.background_pixel = BlackPixel(plat.dpy, screen);
	sa.event_mask = ExposureMask | StructureNotifyMask;
	sa.override_redirect = (style & WS_POPUP) ? True : False;
	unsigned long mask = CWColormap | CWBorderPixel | CWBackPixel | CWEventMask | CWOverrideRedirect;
	unsigned int w = width > 0 ? (unsigned int)width : 1;
	unsigned int h = height > 0 ? (unsigned int)height : 1;
	Window xwin = XCreateWindow(plat.dpy, xparent, x, y, w, h, 0, vis->depth, InputOutput, vis->visual, mask, &sa);

	XClassHint hint;
	hint.res_name = (char *)c->name;
	hint.res_class = (char *)c->name;
	XSetClassHint(plat.dpy, xwin, &hint);
	XStoreName(plat.dpy, xwin, title ? title : "");
	XSetWMProtocols(plat.dpy, xwin, &plat.atom_wm_delete, 1);
	if (style & WS_VISIBLE) {
		XMapWindow(plat.dpy, xwin);
	}
	XSync(plat.dpy, False);

	plat_window *win = nullptr;
	if (plat.x_errors == errors) {
		win = (plat_window *)calloc(1, sizeof *win);
		if (!win) {
			perror("failed to allocate window record");
		}
	} else {
		fprintf(stderr, "failed to create the x window\n");
	}
	if (!win) {
		XDestroyWindow(plat.dpy, xwin);
		XFreeColormap(plat.dpy, sa.colormap);
		XFree(vis);
		XSync(plat.dpy, False);
		return nullptr;
	}
	win->xwin = xwin;
	win->own = 1;
	win->parent = up;
	win->cls = c;
	win->proc = c->proc;
	win->vis = vis;
	win->cmap = sa.colormap;
	win->dc.win = win;
	win->next = plat.windows;
	plat.windows = win;
	install_signals();
	if (!plat.root_watched) {
		// RandR reports a new resolution, and new monitors, as a reconfigured root
		XSelectInput(plat.dpy, DefaultRootWindow(plat.dpy), StructureNotifyMask);
		plat.root_watched = 1;
	}
	return win;
}

BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL)
{
	if (!live_window(win) || !win->own) {
		return 0;
	}
	unsigned int w = width > 0 ? (unsigned int)width : 1;
	unsigned int h = height > 0 ? (unsigned int)height : 1;
	unsigned long errors = plat.x_errors;
	XMoveResizeWindow(plat.dpy, win->xwin, x, y, w, h);
	XSync(plat.dpy, False);
	return plat.x_errors == errors;
}

static void release_window(plat_window *win, int destroy_x)
{
	unlink_window(win);
	if (destroy_x) {
		XDestroyWindow(plat.dpy, win->xwin);
	}
	XFreeColormap(plat.dpy, win->cmap);
	XFree(win->vis);
	// As on Windows, the window is gone for every other program once the call returns.
	XSync(plat.dpy, False);
	free(win);
}

BOOL DestroyWindow(HWND win)
{
	if (!live_window(win) || !win->own) {
		return 0;
	}
	// As on Windows: the window hears WM_DESTROY first, then its children do, and
	// the X windows go afterwards.
	if (win->proc) {
		win->proc(win, WM_DESTROY, 0, 0);
	}
	if (!live_window(win)) {
		return 1;
	}
	for (plat_window *w = plat.windows; w;) {
		if (w->own && w->parent == win) {
			DestroyWindow(w);
			w = plat.windows;
		} else {
			w = w->next;
		}
	}
	release_window(win, 1);
	return 1;
}

HDC GetDC(HWND win)
{
	return live_window(win) && win->own ? &win->dc : nullptr;
}

BOOL ValidateRect(HWND win, const RECT *)
{
	return live_window(win) != nullptr;
}

// Our outermost windows: top-level, or children of someone else's window. They hear
// what Windows tells top-level windows: close requests from a signal, display changes.
static int post_outermost(UINT message)
{
	int posted = 0;
	for (plat_window *w = plat.windows; w; w = w->next) {
		if (w->own && (!w->parent || !w->parent->own) && !queued(w, message)) {
			posted |= post(w, message, 0, 0);
		}
	}
	return posted;
}

// One X event into at most one message; 1 when a message was queued.
static int translate(const XEvent *ev)
{
	if (ev->type == ConfigureNotify && ev->xconfigure.window == DefaultRootWindow(plat.dpy)) {
		return post_outermost(WM_DISPLAYCHANGE);
	}
	plat_window *win = window_of(ev->xany.window);
	if (!win || !win->own) {
		return 0;
	}
	switch (ev->type) {
	case Expose:
		if (ev->xexpose.count == 0 && !queued(win, WM_PAINT)) {
			return post(win, WM_PAINT, 0, 0);
		}
		return 0;
	case ClientMessage:
		if (ev->xclient.message_type == plat.atom_wm_protocols && ev->xclient.format == 32 &&
			(Atom)ev->xclient.data.l[0] == plat.atom_wm_delete) {
			return post(win, WM_CLOSE, 0, 0);
		}
		if (ev->xclient.message_type == plat.atom_copydata) {
			take_copydata(win);
		}
		return 0;
	case DestroyNotify:
		// Gone without DestroyWindow, e.g. with its parent: the procedure still
		// hears WM_DESTROY, as it would on Windows.
		if (ev->xdestroywindow.window == win->xwin) {
			if (win->proc) {
				win->proc(win, WM_DESTROY, 0, 0);
			}
			if (live_window(win)) {
				release_window(win, 0);
			}
		}
		return 0;
	default:
		return 0;
	}
}

// Takes waiting X events until one becomes a message; 1 when the queue holds one.
static int pump_events(void)
{
	while (plat.queue_len == 0 && plat.dpy && XPending(plat.dpy) > 0) {
		XEvent ev;
		XNextEvent(plat.dpy, &ev);
		translate(&ev);
	}
	return plat.queue_len > 0;
}

BOOL PeekMessageA(MSG *msg, HWND, UINT, UINT, UINT remove)
{
	if (plat.close_signalled) {
		plat.close_signalled = 0;
		post_outermost(WM_CLOSE);
	}
	if (!pump_events()) {
		return 0;
	}
	*msg = plat.queue[plat.queue_head];
	if (remove & PM_REMOVE) {
		plat.queue_head = (plat.queue_head + 1) % queue_cap;
		plat.queue_len--;
	}
	return 1;
}

// Events that become no message (a configure notice, say) do not end the wait.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *, BOOL, DWORD msec, DWORD)
{
	if (count != 0) {
		return WAIT_FAILED;
	}
	uint32_t start = timeGetTime();
	for (;;) {
		// XPending also sends what is buffered, so the server sees our requests first.
		if (plat.close_signalled || pump_events() || plat.sent_handled) {
			plat.sent_handled = 0;
			return WAIT_OBJECT_0;
		}
		int timeout = -1;
		if (msec != INFINITE) {
			uint32_t spent = timeGetTime() - start;
			if (spent >= msec) {
				return WAIT_TIMEOUT;
			}
			uint32_t left = msec - spent;
			timeout = left > 0x7fffffffu ? 0x7fffffff : (int)left;
		}
		pollfd fds[3];
		nfds_t n = 0;
		if (plat.dpy) {
			fds[n++] = {ConnectionNumber(plat.dpy), POLLIN, 0};
		}
		if (plat.wake_pipe[0] >= 0) {
			fds[n++] = {plat.wake_pipe[0], POLLIN, 0};
		}
		nfds_t also = n;
		if (plat.also_fd >= 0) {
			fds[n++] = {plat.also_fd, POLLIN, 0};
		}
		poll(fds, n, timeout); // interrupted by a signal: the flag is looked at next
		if (also < n && fds[also].revents && plat.also_ready()) {
			return WAIT_OBJECT_0;
		}
		if (plat.wake_pipe[0] >= 0) {
			char buf[16];
			while (read(plat.wake_pipe[0], buf, sizeof buf) > 0) {
			}
		}
	}
}

void x11_wait_also_for(int fd, int (*ready)(void))
{
	plat.also_fd = ready ? fd : -1;
	plat.also_ready = ready;
}

BOOL TranslateMessage(const MSG *)
{
	return 0;
}

LRESULT DispatchMessageA(const MSG *msg)
{
	if (!msg || !msg->hwnd || !live_window(msg->hwnd) || !msg->hwnd->proc) {
		return 0;
	}
	return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM)
{
	return 0;
}

void PostQuitMessage(int code)
{
	post(nullptr, WM_QUIT, (WPARAM)code, 0);
}

static plat_window *dc_window(HDC dc)
{
	if (!dc) {
		return nullptr;
	}
	plat_window *win = live_window(dc->win);
	return win && win->own ? win : nullptr;
}

// The visual was chosen with the window, so the one format there is fits any
// request for a double-buffered RGBA OpenGL window.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd)
{
	if (!dc_window(dc) || !pfd || !(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) {
		return 0;
	}
	return 1;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *)
{
	plat_window *win = dc_window(dc);
	if (!win || format != 1) {
		return 0;
	}
	win->pixel_format = format;
	return 1;
}

BOOL SwapBuffers(HDC dc)
{
	plat_window *win = dc_window(dc);
	if (!win) {
		return 0;
	}
	glXSwapBuffers(plat.dpy, win->xwin);
	return 1;
}

int x11_copy_sub_buffer(HDC dc, long x, long y, long w, long h)
{
	plat_window *win = dc_window(dc);
	if (!win) {
		return 0;
	}
	if (!plat.copy_sub_asked) {
		plat.copy_sub_asked = 1;
		const char *ext = glXQueryExtensionsString(plat.dpy, DefaultScreen(plat.dpy));
		if (has_token(ext, "GLX_MESA_copy_sub_buffer")) {
			plat.copy_sub = (void (*)(Display *, GLXDrawable, int, int, int, int))glXGetProcAddressARB(
				(const GLubyte *)"glXCopySubBufferMESA");
		}
	}
	if (!plat.copy_sub) {
		return 0;
	}
	plat.copy_sub(plat.dpy, win->xwin, (int)x, (int)y, (int)w, (int)h);
	return 1;
}

HGLRC wglCreateContext(HDC dc)
{
	plat_window *win = dc_window(dc);
	if (!win || !win->pixel_format) {
		return nullptr;
	}
	unsigned long errors = plat.x_errors;
	GLXContext ctx = glXCreateContext(plat.dpy, win->vis, nullptr, True);
	XSync(plat.dpy, False);
	if (!ctx || plat.x_errors != errors) {
		if (ctx) {
			glXDestroyContext(plat.dpy, ctx);
		}
		return nullptr;
	}
	plat_glrc *rc = (plat_glrc *)calloc(1, sizeof *rc);
	if (!rc) {
		perror("failed to allocate context record");
		glXDestroyContext(plat.dpy, ctx);
		return nullptr;
	}
	rc->ctx = ctx;
	rc->next = plat.contexts;
	plat.contexts = rc;
	return rc;
}

static plat_glrc *live_context(HGLRC ctx)
{
	for (plat_glrc *c = plat.contexts; c; c = c->next) {
		if (c == ctx) {
			return c;
		}
	}
	return nullptr;
}

BOOL wglMakeCurrent(HDC dc, HGLRC ctx)
{
	if (!ctx) {
		if (plat.dpy) {
			glXMakeCurrent(plat.dpy, None, nullptr);
		}
		return 1;
	}
	plat_window *win = dc_window(dc);
	if (!win || !live_context(ctx)) {
		return 0;
	}
	return glXMakeCurrent(plat.dpy, win->xwin, ctx->ctx) ? 1 : 0;
}

BOOL wglDeleteContext(HGLRC ctx)
{
	if (!live_context(ctx)) {
		return 0;
	}
	if (glXGetCurrentContext() == ctx->ctx) {
		glXMakeCurrent(plat.dpy, None, nullptr);
	}
	glXDestroyContext(plat.dpy, ctx->ctx);
	for (plat_glrc **p = &plat.contexts; *p; p = &(*p)->next) {
		if (*p == ctx) {
			*p = ctx->next;
			break;
		}
	}
	free(ctx);
	return 1;
}

static swap_control swap_control_kind(void)
{
	if (!plat.dpy) {
		return SWAP_NONE;
	}
	const char *ext = glXQueryExtensionsString(plat.dpy, DefaultScreen(plat.dpy));
	if (has_token(ext, "GLX_EXT_swap_control")) {
		return SWAP_EXT;
	}
	if (has_token(ext, "GLX_MESA_swap_control")) {
		return SWAP_MESA;
	}
	if (has_token(ext, "GLX_SGI_swap_control")) {
		return SWAP_SGI;
	}
	return SWAP_NONE;
}

static const char *WINAPI get_extensions_string(void)
{
	if (!plat.dpy) {
		return nullptr;
	}
	return swap_control_kind() != SWAP_NONE ? "WGL_EXT_extensions_string WGL_EXT_swap_control"
											: "WGL_EXT_extensions_string";
}

typedef void (*glx_swap_interval_ext)(Display *, GLXDrawable, int);
typedef int (*glx_swap_interval_mesa)(unsigned int);
typedef int (*glx_swap_interval_sgi)(int);

static void (*glx_proc(const char *name))(void)
{
	return glXGetProcAddressARB((const GLubyte *)name);
}

static BOOL WINAPI swap_interval(int interval)
{
	GLXDrawable drawable = glXGetCurrentDrawable();
	if (!drawable || interval < 0) {
		return 0;
	}
	switch (swap_control_kind()) {
	case SWAP_EXT: {
		auto fn = (glx_swap_interval_ext)glx_proc("glXSwapIntervalEXT");
		if (!fn) {
			return 0;
		}
		fn(plat.dpy, drawable, interval);
		return 1;
	}
	case SWAP_MESA: {
		auto fn = (glx_swap_interval_mesa)glx_proc("glXSwapIntervalMESA");
		return fn && fn((unsigned int)interval) == 0;
	}
	case SWAP_SGI: {
		auto fn = (glx_swap_interval_sgi)glx_proc("glXSwapIntervalSGI");
		return fn && interval > 0 && fn(interval) == 0;
	}
	default:
		return 0;
	}
}

// glXGetProcAddress hands out a stub for any name at all, so a name is only
// resolved when the current context offers it: by its core version, or by the
// extension that brings it under that same name. Names we know nothing of are
// refused.
struct gl_entry {
	const char *name;
	int major, minor;      // core since; 0.0 when only the extension has it
	const char *extension; // or null
};

#define TINT_GL13_ENTRY(type, ret, name, params, ptr) {#name, 1, 3, nullptr},
#define TINT_GL20_ENTRY(type, ret, name, params, ptr) {#name, 2, 0, nullptr},
static const gl_entry gl_entries[] = {
	// the display's (glext.h)
	TINT_GL13_FUNCS(TINT_GL13_ENTRY) TINT_GL20_FUNCS(TINT_GL20_ENTRY)
	// and what only the tests ask for
	{"glActiveTextureARB", 0, 0, "GL_ARB_multitexture"},
	{"glGetAttachedShaders", 2, 0, nullptr},
	{"glGetUniformfv", 2, 0, nullptr},
	{"glGetUniformiv", 2, 0, nullptr},
	{"glIsProgram", 2, 0, nullptr},
	{"glIsShader", 2, 0, nullptr},
};
#undef TINT_GL13_ENTRY
#undef TINT_GL20_ENTRY

static int gl_offers(const gl_entry *e)
{
	int major = 0, minor = 0;
	const char *version = (const char *)glGetString(GL_VERSION);
	if (version && sscanf(version, "%d.%d", &major, &minor) == 2 && e->major > 0 &&
		(major > e->major || (major == e->major && minor >= e->minor))) {
		return 1;
	}
	return e->extension && has_token((const char *)glGetString(GL_EXTENSIONS), e->extension);
}

PROC wglGetProcAddress(LPCSTR name)
{
	if (!name) {
		return nullptr;
	}
	if (strcmp(name, "wglGetExtensionsStringEXT") == 0) {
		return (PROC)get_extensions_string;
	}
	if (strcmp(name, "wglSwapIntervalEXT") == 0) {
		return swap_control_kind() != SWAP_NONE ? (PROC)swap_interval : nullptr;
	}
	if (!glXGetCurrentContext()) {
		return nullptr;
	}
	for (const gl_entry &e : gl_entries) {
		if (strcmp(e.name, name) == 0) {
			return gl_offers(&e) ? glx_proc(name) : nullptr;
		}
	}
	return nullptr;
}

DWORD timeGetTime(void)
{
	// through sleep, as Windows' clock: after a resume the animation is where it would be
	struct timespec ts;
	clock_gettime(CLOCK_BOOTTIME, &ts);
	uint64_t ms = (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
	return (DWORD)ms;
}

void Sleep(DWORD msec)
{
	struct timespec left;
	left.tv_sec = msec / 1000;
	left.tv_nsec = (long)(msec % 1000) * 1000000L;
	while (nanosleep(&left, &left) == -1 && errno == EINTR) {
	}
}

// ---- the session's named mutex: a lock on a file per user and display ----

static DWORD last_error;

DWORD GetLastError(void)
{
	return last_error;
}

HANDLE CreateMutexA(void *, BOOL, LPCSTR name)
{
	const char *dir = getenv("XDG_RUNTIME_DIR");
	std::string path = std::string(dir && *dir ? dir : "/tmp") + "/." + std::to_string(getuid()) + "-";
	for (const char *p = name; *p; p++) {
		path += isalnum((unsigned char)*p) ? *p : '_';
	}
	path += "-";
	for (const char *p = XDisplayName(nullptr); *p; p++) {
		path += isalnum((unsigned char)*p) ? *p : '_';
	}
	path += ".lock";
	int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (fd < 0) {
		last_error = (DWORD)errno;
		return nullptr;
	}
	// kept open, and with it the lock, until the process ends
	last_error = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : ERROR_ALREADY_EXISTS;
	return (HANDLE)(intptr_t)(fd + 1);
}

BOOL CloseHandle(HANDLE handle)
{
	int fd = (int)(intptr_t)handle - 1;
	return fd >= 0 && close(fd) == 0;
}

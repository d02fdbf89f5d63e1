// Stands in for the Windows shell's "Progman" window on an X display: a window of
// class "Progman" covering the screen. Prints its window id once it is mapped and
// then just keeps it up until it is killed. "xprogman cover" makes the same window
// of class "cover" instead, on top of everything: a window that hides the wallpaper;
// "xprogman cover <x>,<y>,<w>,<h>" one at that rectangle, and "xprogman fullscreen
// <x>,<y>,<w>,<h>" one there that says it is full screen (_NET_WM_STATE_FULLSCREEN).
// "xprogman paint <rrggbb>[+<rrggbb>] <x>,<y>,<w>,<h>... [pointer]" puts up windows of
// class "paint" in that colour (with a second one: a checkerboard of 4-pixel squares of
// both, a picture of its own) at those rectangles, on top, as overlays that come and go
// (menus, notices, desktop icons drawn by another program) would; with "pointer" it
// also moves the pointer round and round. "xprogman relay" tells the root's listeners
// that the screen changed (a ConfigureNotify of the root, its size as it is) and ends.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// colour, or with `checker` a checkerboard of colour and checker (0xrrggbb, on a
// TrueColor screen of 24 bits)
static Window make(Display *dpy, int x, int y, unsigned w, unsigned h, unsigned long colour, const char *cls,
	unsigned long checker = 0, bool checked = false)
{
	int scr = DefaultScreen(dpy);
	XSetWindowAttributes attr = {};
	attr.background_pixel = colour;
	attr.override_redirect = True; // placed exactly, with or without a window manager
	attr.event_mask = StructureNotifyMask;
	unsigned long mask = CWBackPixel | CWOverrideRedirect | CWEventMask;
	if (checked) {
		Pixmap tile = XCreatePixmap(dpy, RootWindow(dpy, scr), 8, 8, (unsigned)DefaultDepth(dpy, scr));
		GC gc = XCreateGC(dpy, tile, 0, nullptr);
		XSetForeground(dpy, gc, colour);
		XFillRectangle(dpy, tile, gc, 0, 0, 8, 8);
		XSetForeground(dpy, gc, checker);
		XFillRectangle(dpy, tile, gc, 4, 0, 4, 4);
		XFillRectangle(dpy, tile, gc, 0, 4, 4, 4);
		XFreeGC(dpy, gc);
		attr.background_pixmap = tile;
		mask = (mask & ~(unsigned long)CWBackPixel) | CWBackPixmap;
	}
	Window win = XCreateWindow(
		dpy, RootWindow(dpy, scr), x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent, mask, &attr);
	std::string name = cls;
	XClassHint hint = {&name[0], &name[0]};
	XSetClassHint(dpy, win, &hint);
	XStoreName(dpy, win, cls);
	XMapWindow(dpy, win);
	for (;;) {
		XEvent ev;
		XNextEvent(dpy, &ev);
		if (ev.type == MapNotify && ev.xmap.window == win) break;
	}
	return win;
}

int main(int argc, char **argv)
{
	std::string mode = argc > 1 ? argv[1] : "";
	Display *dpy = XOpenDisplay(nullptr);
	if (!dpy) {
		fprintf(stderr, "xprogman: cannot open the display\n");
		return 1;
	}
	int scr = DefaultScreen(dpy);
	unsigned w = DisplayWidth(dpy, scr), h = DisplayHeight(dpy, scr);
	if (mode == "relay") {
		XEvent ev = {};
		ev.xconfigure.type = ConfigureNotify;
		ev.xconfigure.event = ev.xconfigure.window = RootWindow(dpy, scr);
		ev.xconfigure.width = (int)w;
		ev.xconfigure.height = (int)h;
		XSendEvent(dpy, RootWindow(dpy, scr), False, StructureNotifyMask, &ev);
		XCloseDisplay(dpy);
		return 0;
	}
	if (mode == "paint") {
		char *rest = nullptr;
		unsigned long colour = argc > 2 ? strtoul(argv[2], &rest, 16) : 0xff00ff;
		bool checked = rest && *rest == '+';
		unsigned long checker = checked ? strtoul(rest + 1, nullptr, 16) : 0;
		bool pointer = false;
		for (int i = 3; i < argc; i++) {
			int x, y, pw, ph;
			if (std::string(argv[i]) == "pointer")
				pointer = true;
			else if (sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &pw, &ph) == 4)
				make(dpy, x, y, pw, ph, colour, "paint", checker, checked);
		}
		printf("painted\n");
		fflush(stdout);
		for (int t = 0;; t++) {
			if (pointer) {
				XWarpPointer(dpy, None, RootWindow(dpy, scr), 0, 0, 0, 0, (int)(w / 2 + w / 3 * cos(t * 0.1)),
					(int)(h / 2 + h / 3 * sin(t * 0.1)));
				XFlush(dpy);
			}
			usleep(20000);
		}
	}
	bool full = mode == "fullscreen", cover = mode == "cover" || full;
	int x = 0, y = 0;
	if (cover && argc > 2 && sscanf(argv[2], "%d,%d,%u,%u", &x, &y, &w, &h) != 4) {
		fprintf(stderr, "xprogman: not a rectangle: %s\n", argv[2]);
		return 2;
	}
	// grey, so that an uncovered part shows up
	Window win = make(dpy, x, y, w, h, 0x808080, cover ? "cover" : "Progman");
	if (full) {
		Atom state = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
		XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
			(unsigned char *)&state, 1);
	}
	XStoreName(dpy, win, cover ? "cover" : "Program Manager");
	XFlush(dpy);
	printf("0x%lx\n", (unsigned long)win);
	fflush(stdout);
	for (;;) {
		XEvent ev;
		XNextEvent(dpy, &ev);
	}
}

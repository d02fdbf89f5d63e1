// Stands in for the Windows shell's "Progman" window on an X display: a window of
// class "Progman" covering the screen. Prints its window id once it is mapped and
// then just keeps it up until it is killed. "xprogman cover" makes the same window
// of class "cover" instead, on top of everything: a window that hides the wallpaper;
// "xprogman cover <x>,<y>,<w>,<h>" one at that rectangle, and "xprogman fullscreen
// <x>,<y>,<w>,<h>" one there that says it is full screen (_NET_WM_STATE_FULLSCREEN).
// "xprogman paint <rrggbb> <x>,<y>,<w>,<h>... [pointer]" puts up windows of class
// "paint" in that colour at those rectangles, on top, as overlays that come and go
// (menus, notices, desktop icons drawn by another program) would; with "pointer" it
// also moves the pointer round and round.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

static Window make(Display *dpy, int x, int y, unsigned w, unsigned h, unsigned long colour, const char *cls)
{
	int scr = DefaultScreen(dpy);
	XSetWindowAttributes attr = {};
	attr.background_pixel = colour;
	attr.override_redirect = True; // placed exactly, with or without a window manager
	attr.event_mask = StructureNotifyMask;
	Window win = XCreateWindow(dpy, RootWindow(dpy, scr), x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
		CWBackPixel | CWOverrideRedirect | CWEventMask, &attr);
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
	if (mode == "paint") {
		unsigned long colour = argc > 2 ? strtoul(argv[2], nullptr, 16) : 0xff00ff;
		bool pointer = false;
		for (int i = 3; i < argc; i++) {
			int x, y, pw, ph;
			if (std::string(argv[i]) == "pointer")
				pointer = true;
			else if (sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &pw, &ph) == 4)
				make(dpy, x, y, pw, ph, colour, "paint");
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

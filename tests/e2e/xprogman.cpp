// Stands in for the Windows shell's "Progman" window on an X display: a window of
// class "Progman" covering the screen. Prints its window id once it is mapped and
// then just keeps it up until it is killed. "xprogman cover" makes the same window
// of class "cover" instead, on top of everything: a window that hides the wallpaper.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
	bool cover = argc > 1 && std::string(argv[1]) == "cover";
	Display *dpy = XOpenDisplay(nullptr);
	if (!dpy) {
		fprintf(stderr, "xprogman: cannot open the display\n");
		return 1;
	}
	int scr = DefaultScreen(dpy);
	unsigned w = DisplayWidth(dpy, scr), h = DisplayHeight(dpy, scr);
	XSetWindowAttributes attr = {};
	attr.background_pixel = 0x808080; // grey, so that an uncovered part shows up
	attr.override_redirect = True;    // placed exactly, with or without a window manager
	attr.event_mask = StructureNotifyMask;
	Window win = XCreateWindow(dpy, RootWindow(dpy, scr), 0, 0, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
		CWBackPixel | CWOverrideRedirect | CWEventMask, &attr);
	char name[] = "Progman", cover_name[] = "cover";
	XClassHint hint = {cover ? cover_name : name, cover ? cover_name : name};
	XSetClassHint(dpy, win, &hint);
	XStoreName(dpy, win, cover ? "cover" : "Program Manager");
	XMapWindow(dpy, win);
	for (;;) {
		XEvent ev;
		XNextEvent(dpy, &ev);
		if (ev.type == MapNotify && ev.xmap.window == win) break;
	}
	printf("0x%lx\n", (unsigned long)win);
	fflush(stdout);
	for (;;) {
		XEvent ev;
		XNextEvent(dpy, &ev);
	}
}

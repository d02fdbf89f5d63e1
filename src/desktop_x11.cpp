// The wallpaper's place on an X11 desktop: a child of the window that plays the
// desktop, found through the platform layer as a window of class "Progman" or of type
// _NET_WM_WINDOW_TYPE_DESKTOP. When there is none, we make one of our own, as X11
// wallpaper tools do: a screen-sized window of desktop type, kept below all others
// (a window manager keeps desktop windows at the bottom; without one it is lowered
// when it is made), on a connection of this module's own that lives as long as the
// program. The platform layer then finds it as it finds any desktop window.
#include "desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

static struct {
	Display *dpy;
	Window own;
} dt;

static Display *display(void)
{
	if(!dt.dpy) dt.dpy = XOpenDisplay(0);
	return dt.dpy;
}

static int make_own_desktop(void)
{
	Display *d = display();
	if(!d) return -1;
	int scr = DefaultScreen(d);
	Window w = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, DisplayWidth(d, scr), DisplayHeight(d, scr), 0, 0,
			BlackPixel(d, scr));
	char name[] = "tintwall";
	XClassHint hint = {name, name};
	XSetClassHint(d, w, &hint);
	XStoreName(d, w, "tintwall desktop");
	Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
	XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
			(unsigned char *)&type, 1);
	Atom below = XInternAtom(d, "_NET_WM_STATE_BELOW", False);
	XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
			(unsigned char *)&below, 1);
	XMapWindow(d, w);
	XLowerWindow(d, w);
	XSync(d, False);
	dt.own = w;
	return 0;
}

int desktop_find(desktop_place *place, int width, int height)
{
	*place = desktop_place{};
	HWND parent = FindWindowA("Progman", 0);
	place->kind = DESKTOP_BASIC;
	if(!parent && make_own_desktop() == 0) {
		parent = FindWindowA("Progman", 0);
		place->kind = DESKTOP_OWN;
	}
	RECT pr = {};
	if(!parent || !GetWindowRect(parent, &pr)) {
		place->kind = DESKTOP_NONE;
		place->style = WS_POPUP | WS_VISIBLE;
		place->rect = RECT{0, 0, width, height};
		return -1;
	}
	place->parent = parent;
	place->style = WS_CHILD | WS_VISIBLE;
	// one X screen: the screen is the one monitor
	Display *d = display();
	RECT screen = {0, 0, d ? DisplayWidth(d, DefaultScreen(d)) : 0, d ? DisplayHeight(d, DefaultScreen(d)) : 0};
	POINT origin = {pr.left, pr.top};
	place->rect = desktop_span(&screen, 1, origin, pr.right - pr.left, pr.bottom - pr.top);
	return 0;
}

void desktop_attach(HWND, const desktop_place *)
{
	// a new child is on top of its siblings, which is where it belongs in a desktop window
}

int desktop_moved(const desktop_place *)
{
	return 0;
}

void desktop_release(void)
{
	if(dt.dpy) XCloseDisplay(dt.dpy);	// takes our own desktop window with it
	dt = {};
}

// The wallpaper's place on an X11 desktop: a child of the window that plays the
// desktop, found through the platform layer as a window of class "Progman" or of type
// _NET_WM_WINDOW_TYPE_DESKTOP. When there is none, we make one of our own, as X11
// wallpaper tools do: a screen-sized window of desktop type, kept below all others
// (a window manager keeps desktop windows at the bottom; without one it is lowered
// when it is made), on a connection of this module's own that lives as long as the
// program. The platform layer then finds it as it finds any desktop window.
// Monitors come from RandR (1.5 has them as such, also several on one output, as
// `xrandr --setmonitor` makes them); without it the screen is the one monitor.
#include "desktop.h"
#include "platform_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
// dpms.h names a byte BOOL, which the Win32 subset has as an int
#define BOOL X11_BOOL
#include <X11/extensions/dpms.h>
#undef BOOL
#include <X11/extensions/scrnsaver.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

static struct {
	Display *dpy;
	Window own;
	int64_t asleep_ms;     // how long the machine had slept when desktop_moved last asked
	int64_t power_read_at; // when the power supplies were last read (monotonic ms), 0: never
	bool on_battery, battery_saver, display_off;
	int saver_event; // the screen saver extension's first event; 0: not asked yet, -1: none
	bool saver_on;
	int dpms;           // the server can switch the display off (DPMS): 0 not asked yet, 1 yes, -1 no
	bool found;         // a look has ended and its place is not yet taken
	desktop_place look; // ... that place
} dt;

static int64_t clock_ms(clockid_t which)
{
	struct timespec ts;
	clock_gettime(which, &ts);
	return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static Display *display(void)
{
	if (!dt.dpy) dt.dpy = XOpenDisplay(nullptr);
	return dt.dpy;
}

// The screen's size now: Xlib's DisplayWidth keeps the size at connection time, and
// this connection reads no events that would update it.
static RECT screen_rect(Display *d)
{
	Window root;
	int x, y;
	unsigned int w = 0, h = 0, border, depth;
	XGetGeometry(d, DefaultRootWindow(d), &root, &x, &y, &w, &h, &border, &depth);
	return RECT{0, 0, (LONG)w, (LONG)h};
}

int desktop_monitors(RECT *out, int max)
{
	Display *d = display();
	if (!d || max < 1) return 0;
	int n = 0, event_base, error_base, major = 0, minor = 0;
	if (XRRQueryExtension(d, &event_base, &error_base) && XRRQueryVersion(d, &major, &minor) &&
		(major > 1 || (major == 1 && minor >= 5))) {
		int count = 0;
		XRRMonitorInfo *m = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
		for (int i = 0; m && i < count && n < max; i++) {
			out[n++] = RECT{m[i].x, m[i].y, m[i].x + m[i].width, m[i].y + m[i].height};
		}
		if (m) XRRFreeMonitors(m);
	}
	if (n == 0) out[n++] = screen_rect(d);
	return n;
}

static int make_own_desktop(void)
{
	Display *d = display();
	if (!d) return -1;
	int scr = DefaultScreen(d);
	RECT sr = screen_rect(d);
	Window w = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, sr.right, sr.bottom, 0, 0, BlackPixel(d, scr));
	char name[] = "tintwall";
	XClassHint hint = {name, name};
	XSetClassHint(d, w, &hint);
	XStoreName(d, w, "tintwall desktop");
	Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
	XChangeProperty(
		d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace, (unsigned char *)&type, 1);
	Atom below = XInternAtom(d, "_NET_WM_STATE_BELOW", False);
	XChangeProperty(
		d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace, (unsigned char *)&below, 1);
	XMapWindow(d, w);
	XLowerWindow(d, w);
	XSync(d, False);
	dt.own = w;
	return 0;
}

// Nothing here waits on another program's answer: the look is made at once.
static int find_place(desktop_place *place, int width, int height)
{
	*place = desktop_place{};
	if (dt.own) {
		// our own desktop follows the screen's size, which may have changed
		RECT sr = screen_rect(dt.dpy);
		XMoveResizeWindow(dt.dpy, dt.own, 0, 0, sr.right, sr.bottom);
		XSync(dt.dpy, False);
	}
	HWND parent = FindWindowA("Progman", nullptr);
	// once we have made our own desktop, the lookup finds it again
	place->kind = dt.own ? DESKTOP_OWN : DESKTOP_BASIC;
	if (!parent && make_own_desktop() == 0) {
		parent = FindWindowA("Progman", nullptr);
		place->kind = DESKTOP_OWN;
	}
	RECT pr = {};
	if (!parent || !GetWindowRect(parent, &pr)) {
		place->kind = DESKTOP_NONE;
		place->style = WS_POPUP | WS_VISIBLE;
		place->rect = RECT{0, 0, width, height};
		return -1;
	}
	place->parent = parent;
	place->style = WS_CHILD | WS_VISIBLE;
	RECT mons[16];
	int count = desktop_monitors(mons, 16);
	POINT origin = {pr.left, pr.top};
	place->rect = desktop_span(mons, count, origin, pr.right - pr.left, pr.bottom - pr.top);
	return 0;
}

void desktop_look(int width, int height)
{
	if (!dt.found) find_place(&dt.look, width, height);
	dt.found = true;
}

int desktop_found(desktop_place *place)
{
	if (!dt.found) return 0;
	*place = dt.look;
	dt.found = false;
	return 1;
}

void desktop_attach(HWND, const desktop_place *)
{
	// a new child is on top of its siblings, which is where it belongs in a desktop window
}

// The boot clock goes on while the machine sleeps, the monotonic one does not: their
// difference grows by the time asleep.
int desktop_moved(const desktop_place *)
{
	int64_t asleep = clock_ms(CLOCK_BOOTTIME) - clock_ms(CLOCK_MONOTONIC);
	int woke = dt.asleep_ms && asleep - dt.asleep_ms > 1000;
	dt.asleep_ms = asleep;
	return woke;
}

// The first line of the file at path into out (its line break cut); "" when there is none.
static void read_line(const char *path, char *out, int size)
{
	*out = 0;
	FILE *f = fopen(path, "r");
	if (!f) return;
	if (!fgets(out, size, f)) *out = 0;
	fclose(f);
	out[strcspn(out, "\n")] = 0;
}

static bool read_on_battery(const char *dir)
{
	enum { max_supplies = 16 };
	char types[max_supplies][32], online[max_supplies][8];
	const char *type_at[max_supplies], *online_at[max_supplies];
	int n = 0;
	DIR *d = opendir(dir);
	for (struct dirent *e; d && n < max_supplies && (e = readdir(d));) {
		if (e->d_name[0] == '.') continue;
		char path[512];
		snprintf(path, sizeof path, "%s/%s/type", dir, e->d_name);
		read_line(path, types[n], sizeof types[n]);
		snprintf(path, sizeof path, "%s/%s/online", dir, e->d_name);
		read_line(path, online[n], sizeof online[n]);
		type_at[n] = types[n];
		online_at[n] = online[n];
		n++;
	}
	if (d) closedir(d);
	return pause_on_battery(type_at, online_at, n);
}

void desktop_quiet(int)
{
	// no timers of its own
}

int desktop_remote(void)
{
	return 0;
}

// Battery saver as power-profiles-daemon sets it where the firmware has profiles: the
// platform profile (the file TINT_PLATFORM_PROFILE names, for tests) says "low-power".
static bool read_battery_saver(void)
{
	const char *path = getenv("TINT_PLATFORM_PROFILE");
	char profile[64];
	read_line(path && *path ? path : "/sys/firmware/acpi/platform_profile", profile, sizeof profile);
	return pause_battery_saver(profile);
}

// The display switched off (DPMS standby, suspend or off). The server tells no one, so
// it is asked when the power supplies are read.
static bool read_display_off(Display *d)
{
	int event_base, error_base;
	if (!dt.dpms) dt.dpms = DPMSQueryExtension(d, &event_base, &error_base) && DPMSCapable(d) ? 1 : -1;
	CARD16 level = DPMSModeOn;
	X11_BOOL enabled = False;
	return dt.dpms == 1 && DPMSInfo(d, &level, &enabled) && enabled && level != DPMSModeOn;
}

// What came on our connection: the screen saver's notices. 1 when it went on or off.
static int saver_heard(void)
{
	bool was = dt.saver_on;
	while (dt.dpy && XPending(dt.dpy) > 0) {
		XEvent ev;
		XNextEvent(dt.dpy, &ev);
		const XScreenSaverNotifyEvent &n = *(const XScreenSaverNotifyEvent *)&ev;
		if (dt.saver_event > 0 && ev.type == dt.saver_event + ScreenSaverNotify && n.state != ScreenSaverCycle) {
			dt.saver_on = n.state == ScreenSaverOn;
		}
	}
	return dt.saver_on != was;
}

// The screen saver tells when it starts and ends (the MIT-SCREEN-SAVER extension): from
// now on its notices come on our connection, and they end the host's wait.
static void hear_saver(Display *d)
{
	int error_base;
	if (!XScreenSaverQueryExtension(d, &dt.saver_event, &error_base) || dt.saver_event <= 0) {
		dt.saver_event = -1;
		return;
	}
	XScreenSaverSelectInput(d, DefaultRootWindow(d), ScreenSaverNotifyMask);
	// asked after the notices were chosen, so that none falls between
	XScreenSaverInfo *info = XScreenSaverAllocInfo();
	if (info && XScreenSaverQueryInfo(d, DefaultRootWindow(d), info)) dt.saver_on = info->state == ScreenSaverOn;
	XFree(info);
	x11_wait_also_for(ConnectionNumber(d), saver_heard);
}

int desktop_power(pause_facts *out)
{
	// no notices come of the power supplies, the platform profile or the display's
	// power: they are read again now and then; the screen saver's come as events
	const int64_t again_ms = 2000;
	*out = pause_facts{};
	Display *d = display();
	if (d && !dt.saver_event) hear_saver(d);
	int64_t now = clock_ms(CLOCK_MONOTONIC);
	if (!dt.power_read_at || now - dt.power_read_at >= again_ms) {
		const char *dir = getenv("TINT_POWER_SUPPLY");
		dt.on_battery = read_on_battery(dir && *dir ? dir : "/sys/class/power_supply");
		dt.battery_saver = read_battery_saver();
		dt.display_off = d && read_display_off(d);
		dt.power_read_at = now;
	}
	saver_heard(); // also those that came with the answers of any request on the connection
	out->on_battery = dt.on_battery;
	out->battery_saver = dt.battery_saver;
	out->display_off = dt.display_off;
	out->screen_saver = dt.saver_on;
	return (int)again_ms;
}

// The rectangle of window w in root coordinates, border included; false when it is gone
// or draws nothing that could hide another (unmapped, input-only). *passing says it is
// override-redirect: a menu, a tooltip, a notice, which come and go.
static bool hiding_rect(Display *d, Window w, Window root, RECT *out, bool *passing)
{
	XWindowAttributes a;
	if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.c_class != InputOutput) return false;
	int x, y;
	Window child;
	if (!XTranslateCoordinates(d, w, root, -a.border_width, -a.border_width, &x, &y, &child)) return false;
	*out = RECT{x, y, x + a.width + 2 * a.border_width, y + a.height + 2 * a.border_width};
	*passing = a.override_redirect;
	return true;
}

struct above_list {
	RECT rect[64];
	bool passing[64];
	Window id[64];
	int count;
};

// The windows stacked above w or above one of its ancestors, into list; w's own
// rectangle (root coordinates) into *ours. 0 when viewable, 1 when unmapped (or under
// an unmapped ancestor), -1 when it cannot tell. Each level of the tree is one query.
static int windows_above(Display *d, Window w, RECT *ours, above_list *list)
{
	XWindowAttributes a;
	list->count = 0;
	if (!d || !w || !XGetWindowAttributes(d, w, &a)) return -1;
	if (a.map_state != IsViewable) return 1;
	Window root = a.root, child;
	int x, y;
	if (!XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child)) return -1;
	*ours = RECT{x, y, x + a.width, y + a.height};
	Window r, parent, *kids = nullptr;
	unsigned int n = 0;
	if (!XQueryTree(d, w, &r, &parent, &kids, &n)) return -1;
	if (kids) XFree(kids);
	const int max = (int)(sizeof list->rect / sizeof list->rect[0]);
	for (Window cur = w; cur != root;) {
		Window grand;
		kids = nullptr;
		if (!XQueryTree(d, parent, &r, &grand, &kids, &n)) break;
		// children come bottom first: the ones after cur lie above it
		bool above = false;
		for (unsigned int i = 0; i < n; i++) {
			if (above && list->count < max &&
				hiding_rect(d, kids[i], root, &list->rect[list->count], &list->passing[list->count])) {
				list->id[list->count++] = kids[i];
			}
			if (kids[i] == cur) above = true;
		}
		if (kids) XFree(kids);
		cur = parent;
		parent = grand;
	}
	return 0;
}

// Whether window w, or the client window in it (a window manager's frame holds one),
// asks to be full screen (_NET_WM_STATE_FULLSCREEN).
static bool full_screen(Display *d, Window w, int depth = 0)
{
	Atom state = XInternAtom(d, "_NET_WM_STATE", False), full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
	Atom type;
	int format;
	unsigned long n = 0, left;
	unsigned char *data = nullptr;
	bool is = false;
	if (XGetWindowProperty(d, w, state, 0, 32, False, XA_ATOM, &type, &format, &n, &left, &data) == Success && data) {
		for (unsigned long i = 0; i < n && format == 32; i++) is = is || ((Atom *)data)[i] == full;
		XFree(data);
	}
	Window r, parent, *kids = nullptr;
	unsigned int count = 0;
	if (!is && depth == 0 && XQueryTree(d, w, &r, &parent, &kids, &count)) {
		for (unsigned int i = 0; i < count && !is; i++) is = full_screen(d, kids[i], 1);
	}
	if (kids) XFree(kids);
	return is;
}

// Unmapped (or under an unmapped ancestor), or one window stacked above it or above one
// of its ancestors covers all of it; a full-screen window covers the monitor it is on.
int desktop_covered(HWND win, const desktop_place *, unsigned *monitors)
{
	if (monitors) *monitors = 0;
	RECT ours;
	above_list list;
	Display *d = display();
	int state = windows_above(d, (Window)x11_window_id(win), &ours, &list);
	if (state != 0) return state == 1;
	int whole = 0;
	for (int i = 0; i < list.count && !whole; i++) whole = desktop_hidden_by(&ours, 1, &list.rect[i], 1);
	RECT mons[16], parts[16];
	int count = desktop_monitors(mons, 16);
	for (int i = 0; i < count; i++) parts[i] = mons[i];
	desktop_clip(parts, count, ours);
	for (int i = 0; i < list.count; i++) {
		// the monitor it lies on most of; a window manager may have left a margin
		int on = full_screen(d, list.id[i]) ? pause_monitor_of(list.rect[i], mons, count) : -1;
		if (on >= 0) list.rect[i] = mons[on];
	}
	unsigned covered = pause_covered_monitors(parts, count, list.rect, list.count, -1), shown = 0;
	for (int i = 0; i < count; i++) {
		if (parts[i].right > parts[i].left && parts[i].bottom > parts[i].top) shown |= 1u << i;
	}
	if (monitors) *monitors = covered;
	return whole || (shown && (covered & shown) == shown);
}

int desktop_patches(HWND win, const desktop_place *, RECT *out, int max)
{
	RECT ours, mons[16], covers[64];
	above_list list;
	if (windows_above(display(), (Window)x11_window_id(win), &ours, &list) != 0) return 0;
	// the windows that stay; those that come and go are what the comparison tolerates
	int ncovers = 0;
	for (int i = 0; i < list.count; i++) {
		if (!list.passing[i]) covers[ncovers++] = list.rect[i];
	}
	int count = desktop_monitors(mons, 16);
	desktop_clip(mons, count, ours);
	POINT origin = {ours.left, ours.top};
	desktop_monitors_in(mons, count, origin, mons);
	desktop_monitors_in(covers, ncovers, origin, covers);
	return desktop_patch_grid(mons, count, covers, ncovers, out, max);
}

// One colour channel of a pixel by the visual's mask, as 8 bits.
static unsigned char channel(unsigned long pixel, unsigned long mask)
{
	if (!mask) return 0;
	int shift = 0, bits = 0;
	while (!(mask & 1)) mask >>= 1, shift++;
	for (unsigned long m = mask; m & 1; m >>= 1) bits++;
	unsigned long v = (pixel >> shift) & mask;
	return (unsigned char)(bits >= 8 ? v >> (bits - 8) : v * 255 / mask);
}

int desktop_read_screen(HWND win, const desktop_place *, const RECT *patches, int count, unsigned char *rgb)
{
	Display *d = display();
	Window w = (Window)x11_window_id(win), child;
	int x, y;
	if (!d || !w || !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return -1;
	// the root holds what the screen shows, the windows on it included
	Visual *v = DefaultVisual(d, DefaultScreen(d));
	for (int i = 0; i < count; i++) {
		const RECT &p = patches[i];
		XImage *img = XGetImage(d, DefaultRootWindow(d), x + p.left, y + p.top, (unsigned)(p.right - p.left),
			(unsigned)(p.bottom - p.top), AllPlanes, ZPixmap);
		if (!img) return -1;
		for (int py = 0; py < desktop_patch_size; py++) {
			for (int px = 0; px < desktop_patch_size; px++, rgb += 3) {
				unsigned long pixel = XGetPixel(img, px, py);
				rgb[0] = channel(pixel, v->red_mask);
				rgb[1] = channel(pixel, v->green_mask);
				rgb[2] = channel(pixel, v->blue_mask);
			}
		}
		XDestroyImage(img);
	}
	return 0;
}

int desktop_find_as(desktop_place *place, desktop_kind kind)
{
	// one place on X11: the desktop window's
	return kind == DESKTOP_BASIC ? find_place(place, 400, 300) : -1;
}

const char *desktop_where(const desktop_place *place)
{
	switch (place->kind) {
	case DESKTOP_BASIC:
		return "child of the desktop window (basic)";
	case DESKTOP_OWN:
		return "child of its own desktop window (own)";
	default:
		return "popup without a desktop";
	}
}

const char *desktop_hint(void)
{
	return " A desktop that draws its own window over the desktop window hides it; a compositor may too.";
}

void desktop_system(char *out, int size)
{
	Display *d = display();
	snprintf(out, (size_t)size, "X11, %s %d", d ? ServerVendor(d) : "no display", d ? VendorRelease(d) : 0);
}

int desktop_present(HDC dc, const desktop_place *place, const RECT *part)
{
	// GL counts rows from the bottom of the window
	long height = place->rect.bottom - place->rect.top;
	if (x11_copy_sub_buffer(
			dc, part->left, height - part->bottom, part->right - part->left, part->bottom - part->top)) {
		return 1;
	}
	SwapBuffers(dc);
	return 0;
}

void desktop_release(void)
{
	x11_wait_also_for(-1, nullptr);
	if (dt.dpy) XCloseDisplay(dt.dpy); // takes our own desktop window with it
	dt = {};
}

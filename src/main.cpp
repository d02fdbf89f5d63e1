// The desktop host: reads the command line, closes a wallpaper that already runs,
// makes one window the wallpaper in the place the desktop seam finds for it (behind
// the desktop icons, or a small popup when there is no desktop), gives it an OpenGL
// context, starts the GL display on the chosen pictures (on a first start, with nothing
// named and no foo.lbm, the built-in demo picture) and runs the single loop that
// handles window messages and, when none waits, draws a frame when the core says one
// is due, or waits for the next message until then. When the desktop takes the window
// away (Explorer restarts) it makes a new one in the new place and carries on with the
// same context; only a close request ends it. The picture shows once on each monitor (unless --span asks for one across the
// window); a change of the monitors or of the resolution re-lays the window and its
// areas while the animation runs on. Owns the window, its device context and the
// OpenGL context.
#include "msglog.h"
#include "autostart.h"
#include "desktop.h"
#include "display.h"
#include "messages.h"
#include "platform.h"
#include "glformat.h"
#include "app.h"
#include "console.h"
#include "files.h"
#include "handover.h"
#include "layout.h"
#include "options.h"
#include "pacing.h"
#include "renderer.h"
#include "softdisplay.h"
#include "resources.h"
#include "softpresent.h"
#include "syslib.h"
#include "tintloop.h"
#include "tray.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The record sizes the system checks on registration and pixel-format choice.
static_assert(sizeof(void *) != 4 || sizeof(WNDCLASSEXA) == 48, "class record is 48 bytes on 32-bit Windows");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format record is 40 bytes");

static const char class_name[] = "fenwix_test";
// Held by the wallpaper of this session from before its window exists.
static const char session_lock[] = "Local\\tintwall";

// The host's own state, in one place.
static struct {
	HWND win; // null while the desktop has taken it away
	HDC dc;
	HGLRC ctx;
	int renderer; // RENDERER_GL, or RENDERER_CPU: the software presenter, without a context
	desktop_place place;
	int closing;         // a close request is under way: the window's end is the program's
	int attach_failures; // attempts in a row to make the window in a new place
	uint32_t start_time;
	pacing pace;
	int held; // what the window holds of the last frame (tintloop_draw; TINTLOOP_REDRAW is 0)
	int quit;
	int wcreg;
	int span;            // one picture across the window instead of one per monitor
	int trace;           // a line for every wait between frames (--trace)
	int display_changed; // the monitors or the resolution changed: lay the window out again
	int settle_due;
	uint32_t settle_at;
	tint_options opt; // what shows, with what a second start handed over since
	char **paths;     // the handed-over paths opt points at (one block), or null
	int paused;       // the animation holds its time; no frames
	uint32_t paused_at;
	int tray;            // the tray icon is there
	int demo;            // the built-in demo picture shows (nothing named, no foo.lbm)
	int problem_told;    // the balloon for the first problem has shown
	unsigned problems_seen; // log_problem_serial when the tray was last told
	int frames; // drawn since the screen was last checked
	// A hand-over taken whose show is being made ready beside the one on show
	// (tint_prepare): what to go back to should it have nothing to show.
	struct {
		int on;
		tint_options before; // host.opt before it
		char **before_paths; // host.paths before it
		int given;           // the opt_given bits it set
		int autostart;       // what it asked of the start with Windows (keep_autostart)
		int demo;            // it shows the built-in demo picture
		char *waiting;       // the command line of a later hand-over, taken after it
		size_t waiting_len;
	} sw;
} host;

// The check that the screen shows the frame: after each placement (a second later, to
// let the system show it), and then about once a minute while frames are drawn. Two
// looks in a row must fail before the place counts as not seen; then the other places
// are tried in their fixed order, and when none is seen the wallpaper goes back to the
// shell's structural choice, stays there and the user is told once. A change of the
// shell starts the tries afresh.
enum seen_step { SEEN_IDLE, SEEN_TAKE, SEEN_READ };
static struct {
	int due;  // a check is wanted at `at`
	int wake; // ... drawing a frame for it (after a placement); otherwise with the next frame due
	uint32_t at;
	seen_step step;
	int fails;          // looks in a row that did not see this place
	int said;           // this placement's line is printed
	int told;           // the user has heard that nothing is seen
	int settled;        // every place tried: no more moves until the shell changes
	unsigned tried;     // the kinds tried since then, 1 << kind
	desktop_place home; // the shell's structural choice, where the wallpaper stays when nothing is seen
	int count;
	RECT patches[desktop_max_patches];
	unsigned char frame[desktop_max_patches * desktop_patch_size * desktop_patch_size * 3];
	unsigned char screen[desktop_max_patches * desktop_patch_size * desktop_patch_size * 3];
} seen;
static const uint32_t seen_first_msec = 1000, seen_again_msec = 1000, seen_every_msec = 60000, seen_read_msec = 100;
int scr_width, scr_height;
int upd_interval; // written by the core whenever it puts an image up (microseconds)
// The desktop's own windows may take their new size after we heard of the change: one
// more layout this long after it.
static const uint32_t settle_msec = 1000;

static LRESULT CALLBACK handle_events(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The end of the wallpaper: the core releases its images while the context is still
// current, then the context and the window go; the window's end ends the loop.
static void shut_down(HWND w)
{
	host.closing = 1;
	tint_prepare_drop(); // a show made ready for a hand-over that did not go up
	if (host.renderer == RENDERER_CPU) {
		softdisplay_cleanup();
		softpresent_release();
	} else {
		tintloop_cleanup();
		wglMakeCurrent(nullptr, nullptr);
		wglDeleteContext(host.ctx);
	}
	if (w) {
		DestroyWindow(w);
	}
}

// Tells both displays where the picture goes in the window (the one in use draws it):
// once into the part of each monitor the window covers, or with --span once across
// the whole window.
static void lay_out(HWND w)
{
	if (host.span) {
		tintloop_set_areas(nullptr, 0);
		softdisplay_set_areas(nullptr, 0);
		return;
	}
	RECT mons[tintloop_max_areas], in_win[tintloop_max_areas];
	int count = desktop_monitors(mons, tintloop_max_areas);
	RECT wr = {};
	GetWindowRect(w, &wr); // on failure the window is taken to lie at the screen's origin
	desktop_monitors_in(mons, count, POINT{wr.left, wr.top}, in_win);
	tint_rect rects[tintloop_max_areas], areas[tintloop_max_areas];
	for (int i = 0; i < count; i++) {
		const RECT &r = in_win[i];
		rects[i] = tint_rect{(int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top)};
	}
	int n = layout_areas(rects, count, scr_width, scr_height, areas, tintloop_max_areas);
	tintloop_set_areas(areas, n);
	softdisplay_set_areas(areas, n);
}

// The window in `place`; on success sets dc, scr_width and scr_height and lays it out.
static HWND create_in_place(HINSTANCE inst)
{
	const RECT &r = host.place.rect;
	int width = r.right - r.left, height = r.bottom - r.top;
	HWND w = CreateWindowExA(host.place.exstyle, class_name, class_name, host.place.style, r.left, r.top, width, height,
		host.place.parent, nullptr, inst, nullptr);
	if (!w) {
		return nullptr;
	}
	desktop_attach(w, &host.place);
	host.dc = GetDC(w);
	scr_width = width;
	scr_height = height;
	lay_out(w);
	return w;
}

static HWND create_window(int width, int height)
{
	HINSTANCE inst = GetModuleHandleA(nullptr);

	if (!host.wcreg) {
		WNDCLASSEXA wc = {};
		wc.cbSize = sizeof wc;
		wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
		wc.lpfnWndProc = handle_events;
		wc.hInstance = inst;
		// the program's own icon, or the stock one should the program file lack it
		wc.hIcon = LoadIconA(inst, (LPCSTR)(uintptr_t)TINT_ICON_ID);
		wc.hIcon = wc.hIconSm = wc.hIcon ? wc.hIcon : LoadIconA(nullptr, IDI_APPLICATION);
		wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
		wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
		wc.lpszClassName = class_name;
		RegisterClassExA(&wc); // a failure shows up as a failed window creation
		host.wcreg = 1;
	}

	desktop_find(&host.place, width, height);
	HWND w = create_in_place(inst);
	if (!w) {
		log_say(LOG_PROBLEM, MSG_HOST_NO_WINDOW);
	}
	return w;
}

// report: say what failed (with --renderer auto the start line says it instead).
static int set_pixel_format(bool report = true)
{
	PIXELFORMATDESCRIPTOR pfd = tint_pixel_format();

	int fmt = ChoosePixelFormat(host.dc, &pfd);
	if (!fmt) {
		if (report) {
			log_say(LOG_PROBLEM, MSG_HOST_NO_PIXEL_FORMAT);
		}
		return -1;
	}
	SetPixelFormat(host.dc, fmt, &pfd);
	return 0;
}

// The OpenGL library first: choosing a pixel format already calls into it.
static int init_gl(bool report)
{
	if (syslib_load_gl() == -1) {
		if (report) {
			log_say(LOG_PROBLEM, MSG_HOST_NO_CONTEXT);
		}
		return -1;
	}
	if (set_pixel_format(report) == -1) {
		return -1;
	}
	if (!(host.ctx = wglCreateContext(host.dc))) {
		if (report) {
			log_say(LOG_PROBLEM, MSG_HOST_NO_CONTEXT);
		}
		return -1;
	}
	wglMakeCurrent(host.dc, host.ctx);
	return 0;
}

// Between frames: block until the next frame is due or a message comes, whichever is
// first; with no frame due, until a message comes.
static void wait_for(int32_t wait_msec)
{
	if (host.trace) {
		log_say(LOG_TRACE, MSG_HOST_WAIT, (long)wait_msec);
	}
	MsgWaitForMultipleObjects(0, nullptr, FALSE, wait_msec == PACE_FOREVER ? INFINITE : (DWORD)wait_msec, QS_ALLINPUT);
}

// The tray's menu and tooltip follow what shows.
static void show_state(void)
{
	if (!host.tray) {
		return;
	}
	int slideshow = host.opt.path_count > 1 || file_kind_of(host.opt.path) == FILE_KIND_DIR;
	tray_state st = {slideshow, host.paused, host.opt.fit, autostart_state() == 1, log_problem_count()};
	const char *name = host.opt.path;
	for (const char *p = name; *p; p++) {
		if ((*p == '/' || *p == '\\') && p[1]) {
			name = p + 1;
		}
	}
	char tip[256];
	snprintf(tip, sizeof tip, "tintwall: %s%s%s", name, host.opt.path_count > 1 ? " and more" : "",
		host.paused ? " (paused)" : "");
	tray_update(host.win, &st, tip);
}

// A new window in the place the desktop offers now, when the old one was taken away or
// the desktop was rebuilt. The context moves over to it (same pixel format), so the GL
// display's textures and the core's picture and time carry on. While there is no desktop
// (Explorer restarting) the host waits for one. A shell that is still tearing its windows
// down may hand out a parent that is gone a moment later, so a failed attempt is tried
// again for a few seconds before the program ends as a close would.
static void move_to(const desktop_place &now);
static void seen_placed(int afresh);

static void reattach(void)
{
	desktop_place now;
	desktop_find(&now, 400, 300);
	if (host.win && (!now.parent || (now.parent == host.place.parent && now.kind == host.place.kind))) {
		return; // nothing better than where it is
	}
	if (!now.parent && host.place.parent) {
		wait_for(250); // the shell is away; look again in a moment
		return;
	}
	move_to(now);
}

// The window in place `now`, made anew; the program ends when that cannot be done.
static void move_to(const desktop_place &now)
{
	HWND old = host.win;
	host.win = nullptr;
	host.dc = nullptr;
	bool gl = host.renderer == RENDERER_GL;
	if (old) {
		if (gl) {
			wglMakeCurrent(nullptr, nullptr);
		}
		DestroyWindow(old);
	}
	host.place = now;
	if (!(host.win = create_in_place(GetModuleHandleA(nullptr))) && ++host.attach_failures < 20) {
		wait_for(250);
		return;
	}
	if (!host.win || (gl && (set_pixel_format() == -1 || !wglMakeCurrent(host.dc, host.ctx)))) {
		log_say(LOG_PROBLEM, MSG_HOST_DESKTOP_MOVE);
		shut_down(host.win);
		host.quit = 1;
		return;
	}
	host.attach_failures = 0;
	show_state(); // the tray's commands go to the new window
	host.pace.repaint = true; // a new window shows nothing yet
	seen_placed(0);
}

// A new place, or the same one after a change of the shell (afresh: every place may be
// tried again): looked at a moment from now.
static void seen_placed(int afresh)
{
	if (afresh) {
		seen.tried = 0;
		seen.settled = 0;
		seen.home = host.place;
	}
	// with nowhere to look (the window is covered), with the first frame drawn later
	seen.due = 1;
	seen.wake = host.win && desktop_patches(host.win, &host.place, seen.patches, desktop_max_patches) > 0;
	seen.at = timeGetTime() - host.start_time + seen_first_msec;
	seen.step = SEEN_IDLE;
	seen.fails = 0;
	seen.said = 0;
}

// After a look that did not see the place: the next place to try, or back to the
// structural choice to stay there.
static void seen_move_on(void)
{
	seen.tried |= 1u << host.place.kind;
	desktop_place next;
	// a popup has no other place: it moves onto a desktop when one comes
	for (desktop_kind k; !seen.settled && host.place.parent && (k = desktop_next_try(seen.tried)) != DESKTOP_NONE;) {
		seen.tried |= 1u << k;
		if (desktop_find_as(&next, k) == 0 && (next.parent != host.place.parent || next.kind != host.place.kind)) {
			move_to(next);
			return;
		}
	}
	// back where the shell's windows said, if they are still there (a restart starts afresh)
	const desktop_place &home = seen.home;
	int back = !seen.settled && (!home.parent || IsWindow(home.parent)) &&
		(home.parent != host.place.parent || home.kind != host.place.kind);
	seen.settled = 1;
	if (back) {
		move_to(home);
		return;
	}
	seen.due = 0;
	if (!seen.told) {
		seen.told = 1;
		char system[128], text[1024];
		desktop_system(system, sizeof system);
		snprintf(text, sizeof text, MSG_HOST_NOT_SEEN, system, desktop_where(&host.place), desktop_hint());
		console_warn(text);
	}
}

// The screen read a moment after the frame whose patches were taken was presented.
static void seen_look(uint32_t now)
{
	int sight = DESKTOP_UNSURE;
	if (seen.count > 0 && desktop_read_screen(host.win, &host.place, seen.patches, seen.count, seen.screen) == 0) {
		sight = desktop_seen(seen.frame, seen.screen, seen.count);
	}
	seen.step = SEEN_IDLE;
	host.frames = 0;
	if (sight == DESKTOP_NOT_SEEN && ++seen.fails < 2) {
		seen.at = now + seen_again_msec; // the frame may have moved on, a window passed over it
		return;
	}
	if (!seen.said) {
		seen.said = 1;
		log_say(LOG_STATUS, MSG_HOST_PLACED, desktop_where(&host.place),
			sight == DESKTOP_SEEN           ? "seen on screen"
				: sight == DESKTOP_NOT_SEEN ? "not seen on screen"
											: "unsure whether seen on screen");
	}
	seen.wake = 0;
	seen.at = now + seen_every_msec;
	if (sight == DESKTOP_NOT_SEEN) {
		seen.fails = 0;
		seen_move_on();
	}
}

// The monitors or the resolution changed: the window takes the place's new rectangle
// and the picture the new monitors, in the same window with the same context, so the
// animation goes on at its time. A place of another kind or parent is a new window.
static void relay(void)
{
	desktop_place now;
	desktop_find(&now, 400, 300);
	if (now.parent != host.place.parent || now.kind != host.place.kind) {
		reattach();
		return;
	}
	host.place.rect = now.rect;
	const RECT &r = host.place.rect;
	scr_width = r.right - r.left;
	scr_height = r.bottom - r.top;
	MoveWindow(host.win, r.left, r.top, scr_width, scr_height, 1); // and repaint
	lay_out(host.win);
	seen_placed(1);
}

// One frame: draw it and show at once what it changed (nothing when no colour on show
// did), then ask the core when the next is due. A repaint, a new window or layout
// (all ask for a repaint) or a pause draws the whole frame again. The subtraction runs
// on unsigned 32-bit values so that a wrapping timer gives the two's-complement
// difference without overflow.
// When a screen check asked for this frame (drawn whole for it): its patches, from the
// display that drew it (the software frame f, or the GL back buffer), before it is
// presented.
static void take_patches(const soft_frame *f, uint32_t tmsec)
{
	if (seen.step != SEEN_TAKE || !host.dc) return;
	seen.count = desktop_patches(host.win, &host.place, seen.patches, desktop_max_patches);
	tint_rect at[desktop_max_patches];
	for (int i = 0; i < seen.count; i++) {
		const RECT &p = seen.patches[i];
		at[i] = tint_rect{(int)p.left, (int)p.top, (int)(p.right - p.left), (int)(p.bottom - p.top)};
	}
	int failed =
		f ? softdisplay_read_patches(f, at, seen.count, seen.frame) : tintloop_read_patches(at, seen.count, seen.frame);
	if (seen.count > 0 && failed) seen.count = 0;
	seen.step = SEEN_READ;
	seen.at = tmsec + seen_read_msec;
}

static void draw(void)
{
	uint32_t tmsec = timeGetTime() - host.start_time;
	tint_rect part = {};
	int held = host.pace.repaint ? TINTLOOP_REDRAW : host.held;
	RECT r = {};
	host.frames++;
	if (host.renderer == RENDERER_CPU) {
		// the frame's memory keeps what was drawn into it, unless it is new
		int fresh = 0;
		const soft_frame *f = host.win ? softpresent_frame(host.win, host.dc, scr_width, scr_height, &fresh) : nullptr;
		softdisplay_draw((int32_t)tmsec, fresh ? TINTLOOP_REDRAW : held, f, &part);
		if (f) take_patches(f, tmsec);
		r = RECT{part.x, part.y, part.x + part.w, part.y + part.h};
		if (f && part.w > 0 && part.h > 0) {
			softpresent_show(&r);
		}
		host.held = f ? TINTLOOP_KEPT : TINTLOOP_REDRAW;
	} else {
		tintloop_draw((int32_t)tmsec, held, &part);
		take_patches(nullptr, tmsec);
		r = RECT{part.x, part.y, part.x + part.w, part.y + part.h};
		if (!host.dc) { // the window may have gone with its parent during the frame
			host.held = TINTLOOP_REDRAW;
		} else if (part.w > 0 && part.h > 0) {
			host.held = desktop_present(host.dc, &host.place, &r) ? TINTLOOP_KEPT : TINTLOOP_SHOWN;
		}
	}
	pace_frame_done(&host.pace, tmsec, tint_next_frame((int32_t)tmsec));
}

// Hands the settings of `which` (opt_given bits) to the core and the display; the
// core's are read when a picture goes up.
static void set_up(const tint_options *opt, int which)
{
	if ((which & GIVEN_SLIDE) && opt->slide_sec) {
		tint_set_slide_time((uint32_t)opt->slide_sec * 1000);
	}
	if (which & GIVEN_SHUFFLE) {
		tint_set_shuffle(opt->shuffle);
	}
	if (which & GIVEN_FIT) {
		tintloop_set_fit(opt->fit);
		softdisplay_set_fit(opt->fit);
	}
	if ((which & GIVEN_MAX_FPS) && opt->max_fps) {
		tint_set_max_fps(opt->max_fps);
	}
	if (which & GIVEN_FILTER) {
		tintloop_set_filter(opt->filter);
		softdisplay_set_filter(opt->filter);
	}
	if (which & GIVEN_SPAN) {
		host.span = opt->span;
	}
}

// Holds the animation at its time (no frames), or lets it go on from there.
static void pause_animation(int on)
{
	uint32_t now = timeGetTime();
	if (on && !host.paused) {
		host.paused = 1;
		host.paused_at = now;
	} else if (!on && host.paused) {
		host.paused = 0;
		host.start_time += now - host.paused_at;
		host.pace.repaint = true;
	}
}

// Starts the display on what the command line names (below).
static int start_picture(const tint_options &opt, int *demo, bool cpu);

// How to choose one's own picture, said once when the demo picture shows: in the tray's
// balloon when there is one.
static void tell_first_start(void)
{
	if (host.tray) {
		char text[128];
		snprintf(text, sizeof text, "%s", MSG_HOST_FIRST_START);
		text[strcspn(text, "\n")] = 0; // a line of its own in the balloon
		tray_balloon("tintwall", text);
	} else {
		log_say(LOG_STATUS, MSG_HOST_FIRST_START);
	}
}

// The display and the core start again on the current paths, in the same window and
// context, from time 0 as at start. 0, or TINTLOOP_NO_PICTURE / -1 as tintloop_init.
static int restart(void)
{
	if (host.renderer == RENDERER_CPU) {
		softdisplay_cleanup();
	} else {
		tintloop_cleanup();
	}
	int rc = start_picture(host.opt, &host.demo, host.renderer == RENDERER_CPU);
	host.start_time = timeGetTime();
	host.pace = pace_start(0);
	host.held = TINTLOOP_REDRAW;
	return rc;
}

// "nothing to show" for what opt names.
static void say_nothing_to_show(const tint_options *opt)
{
	if (opt->path_count > 1) {
		log_say(LOG_PROBLEM, MSG_HOST_NOTHING_IN_PATHS, opt->path_count);
	} else {
		log_say(LOG_PROBLEM, MSG_HOST_NOTHING_TO_SHOW, opt->path);
	}
}

// Whether the paths opt names have something to show: 0, or -1 after the lines a
// start with them would print.
static int check_paths(const tint_options *opt)
{
	if (tint_check_paths(opt->path_count, opt->paths) == -1) {
		say_nothing_to_show(opt);
		return -1;
	}
	return 0;
}

// count paths in one malloc'd vector, ended by a null (free it with free); each made
// absolute first with `absolute`. Null when memory runs out.
static char **copy_paths(int count, char *const *paths, bool absolute = false)
{
	char **full = absolute ? (char **)calloc((size_t)count + 1, sizeof *full) : nullptr;
	for (int i = 0; full && i < count; i++) {
		if (!(full[i] = file_full_path(paths[i]))) {
			log_errno(MSG_HOST_FULL_PATH);
			count = -1;
			break;
		}
	}
	char *line = count < 0 || (absolute && !full) ? nullptr : tint_join_args(count, absolute ? full : paths);
	for (int i = 0; full && full[i]; i++) {
		free(full[i]);
	}
	free(full);
	int n = 0;
	char **copy = line ? tint_split_args(line, &n) : nullptr;
	free(line);
	return copy;
}

// Whether each path opt names is there, a file or a folder: what a hand-over can check
// at once. Whether it has something to show is found out beside the show on show.
static int paths_there(const tint_options *opt)
{
	return tint_paths_there(opt->path_count, opt->paths);
}

// Makes what opt names ready beside the show on show, as start_picture would start it.
static int prepare_picture(const tint_options &opt, int *demo)
{
	*demo = !opt.path_count && file_kind_of(tint_default_path) == -1;
	tint_set_demo(*demo);
	char *one = (char *)opt.path;
	int count = *demo ? 0 : opt.path_count ? opt.path_count : 1;
	return tint_prepare(count, opt.path_count ? opt.paths : &one);
}

static void keep_autostart(int want);

// A second start's settings, taken in place. Those that need the display started again
// (a new picture, slide time, shuffle, filter, frame ceiling) are made ready first, while
// what shows stays on show (finish_switch). 0 when they cannot be taken.
static int switch_to(const tint_options *given, int autostart)
{
	char **paths = nullptr;
	if (given->given & GIVEN_PATH) {
		if (paths_there(given) == -1 || !(paths = copy_paths(given->path_count, given->paths))) {
			return 0; // what shows stays
		}
	}
	pause_animation(0); // what shows changes: a paused wallpaper goes on to show it
	tint_options old = host.opt;
	int change = handover_merge(&host.opt, given);
	if (paths) {
		host.opt.paths = paths;
		host.opt.path = paths[0];
	}
	set_up(&host.opt, given->given);
	if (change & HANDOVER_RESTART) {
		if (prepare_picture(host.opt, &host.sw.demo) == -1) {
			free(paths);
			host.opt = old;
			set_up(&host.opt, given->given);
			return 0;
		}
		host.sw.on = 1;
		host.sw.before = old;
		host.sw.before_paths = host.paths;
		host.sw.given = given->given;
		host.sw.autostart = autostart;
		if (paths) {
			host.paths = paths;
		}
		return 1;
	}
	if (paths) {
		free(host.paths);
		host.paths = paths;
	}
	if (change & HANDOVER_LAYOUT) {
		lay_out(host.win);
	}
	host.pace.repaint = true;
	keep_autostart(autostart);
	return 1;
}

static LRESULT take_command(const void *data, size_t len);

// The show a hand-over asked for, once it is ready: it goes up in place of the one on
// show. One with nothing to show leaves what showed, and says so; a hand-over that
// came meanwhile is taken next.
static void finish_switch(void)
{
	int st = host.sw.on ? tint_prepared() : TINT_PREP_NONE;
	if (st == TINT_PREP_NONE || st == TINT_PREP_PENDING) {
		return;
	}
	host.sw.on = 0;
	if (st == TINT_PREP_READY) {
		if (host.paths != host.sw.before_paths) {
			free(host.sw.before_paths); // a new path: the old ones go (else they are still in use)
		}
		if (restart() != 0) {
			shut_down(host.win);
			return;
		}
		keep_autostart(host.sw.autostart);
	} else {
		tint_prepare_drop();
		say_nothing_to_show(&host.opt);
		if (host.paths != host.sw.before_paths) {
			free(host.paths);
		}
		host.paths = host.sw.before_paths;
		host.opt = host.sw.before;
		set_up(&host.opt, host.sw.given);
	}
	host.sw.before_paths = nullptr;
	show_state();
	char *next = host.sw.waiting;
	host.sw.waiting = nullptr;
	if (next) {
		take_command(next, host.sw.waiting_len);
		free(next);
	}
}

// New problems since the last turn: to the tray's list, the first one also as a balloon.
static void take_problems(void)
{
	if (!host.tray) {
		return;
	}
	unsigned serial = log_problem_serial();
	if (serial == host.problems_seen) {
		return;
	}
	host.problems_seen = serial;
	if (!host.problem_told) {
		host.problem_told = 1;
		char first[log_line_max + 1];
		log_problem_first(first, sizeof first);
		tray_balloon("tintwall: a problem", first);
	}
	tray_set_problems(log_problems_text(0));
	show_state();
}

// Start with Windows: want 1 on, 0 off, -1 as it is. While on, the entry names what
// shows now (the settings named so far, the paths made absolute), so that the next
// logon shows the same.
static void keep_autostart(int want)
{
	if (want == 0) {
		autostart_off();
		return;
	}
	if (want < 0 && autostart_state() != 1) {
		return;
	}
	tint_options o = host.opt;
	o.action = OPT_RUN;
	o.given &= ~GIVEN_AUTOSTART;
	char *foo = (char *)tint_default_path;
	if (!o.path_count && !host.demo) {
		// foo.lbm of this working directory, which the logon's is not
		o.paths = &foo;
		o.path_count = 1;
		o.given |= GIVEN_PATH;
	}
	char **full = o.path_count ? copy_paths(o.path_count, o.paths, true) : nullptr;
	o.paths = full;
	char *line = !o.path_count || full ? handover_line(&o) : nullptr;
	if (line) {
		autostart_on(line);
	} else {
		log_errno(MSG_HOST_AUTOSTART_ALLOC);
	}
	free(line);
	free(full);
}

// A command line a second start or the tray handed over: a command, or settings
// (none: nothing changes). Answered at once; a handover_answer.
static LRESULT take_command(const void *data, size_t len)
{
	int argc = 0;
	char **args = handover_read(data, len, &argc);
	tint_options given;
	char err[256];
	int taken = 0;
	if (args && tint_parse_options(argc, args, &given, err, sizeof err) == 0) {
		taken = 1;
		int autostart = given.given & GIVEN_AUTOSTART ? given.autostart : -1;
		switch (given.action) {
		case OPT_PAUSE:
			pause_animation(1);
			break;
		case OPT_RESUME:
			pause_animation(0);
			break;
		case OPT_NEXT:
			// what is on show changes: a paused wallpaper goes on to show it
			pause_animation(0);
			tint_next_slide((int32_t)(timeGetTime() - host.start_time));
			host.pace.repaint = true;
			break;
		case OPT_RUN:
			if (!given.given) {
				tray_balloon("tintwall is running", MSG_HOST_RUNS_HERE);
			} else if (host.sw.on) {
				// one show is made ready at a time: the latest waits for it, the ones before are dropped
				char *copy = (char *)malloc(len ? len : 1);
				taken = copy != nullptr;
				if (copy) {
					memcpy(copy, data, len);
					free(host.sw.waiting);
					host.sw.waiting = copy;
					host.sw.waiting_len = len;
				}
			} else if (given.given & ~GIVEN_AUTOSTART) {
				taken = switch_to(&given, autostart);
			} else {
				keep_autostart(autostart);
			}
			break;
		default:
			taken = 0;
			break;
		}
	}
	free(args);
	show_state();
	return taken ? HANDOVER_TAKEN : HANDOVER_REFUSED;
}

static LRESULT take_handover(const COPYDATASTRUCT *cds)
{
	if (!cds || cds->dwData != handover_tag) {
		return HANDOVER_UNKNOWN;
	}
	if (!host.win) {
		return HANDOVER_REFUSED; // between two windows
	}
	return take_command(cds->lpData, cds->cbData);
}

static LRESULT CALLBACK handle_events(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
	switch (msg) {
	case WM_CLOSE:
		shut_down(hwnd);
		return 0;

	case WM_DESTROY:
		if (host.closing) {
			PostQuitMessage(0);
		} else if (hwnd == host.win) {
			// taken away with its parent: the loop finds the desktop a new one
			host.win = nullptr;
			host.dc = nullptr;
			if (host.renderer == RENDERER_GL) {
				wglMakeCurrent(nullptr, nullptr);
			}
		}
		return 0;

	case WM_DISPLAYCHANGE:
		host.display_changed = 1; // acted on in the loop, where the window can be moved
		return 0;

	case WM_PAINT:
		// the loop draws the frame, also when it has nothing else due
		ValidateRect(hwnd, nullptr);
		host.pace.repaint = true;
		return 0;

	case WM_QUIT:
		host.quit = 1;
		return 0;

	case WM_COPYDATA:
		return take_handover((const COPYDATASTRUCT *)lparam);

	default:
		break;
	}
	return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// A wallpaper already running: a popup at the top level, or a child of a top-level
// window (the desktop's: Progman, a WorkerW, our own on X11).
static HWND find_running(void)
{
	HWND w = FindWindowA(class_name, class_name);
	for (HWND top = nullptr; !w && (top = FindWindowExA(nullptr, top, nullptr, nullptr));) {
		w = FindWindowExA(top, nullptr, class_name, class_name);
	}
	return w;
}

// Asks it to close and waits until its window is gone. 0, or -1 when it stays.
static int close_running(HWND w)
{
	constexpr int wait_msec = 5000, step_msec = 20;
	if (!PostMessageA(w, WM_CLOSE, 0, 0)) {
		return IsWindow(w) ? -1 : 0;
	}
	for (int waited = 0; waited < wait_msec; waited += step_msec) {
		if (!IsWindow(w)) {
			return 0;
		}
		Sleep(step_msec);
	}
	return -1;
}

// A second start: the running wallpaper takes the command or the settings in its own
// window. Its paths are checked here first, and made absolute for the running one's
// other working directory. -1 when taken (exit 0); otherwise the exit code, after a line
// that says why. The running one is never closed for it.
static int hand_over(HWND running, tint_options *opt)
{
	if (opt->given & GIVEN_PATH) {
		if (check_paths(opt) == -1) {
			return 1;
		}
		if (!(host.paths = copy_paths(opt->path_count, opt->paths, true))) {
			return 1;
		}
		opt->paths = host.paths;
		opt->path = host.paths[0];
	}
	char *line = handover_line(opt);
	if (!line) {
		log_errno(MSG_HOST_HANDOVER_ALLOC);
		return 1;
	}
	COPYDATASTRUCT cds = {handover_tag, (DWORD)strlen(line), line};
	DWORD_PTR taken = 0;
	constexpr UINT answer_msec = 5000;
	LRESULT sent = SendMessageTimeoutA(running, WM_COPYDATA, 0, (LPARAM)&cds, SMTO_ABORTIFHUNG, answer_msec, &taken);
	free(line);
	if (sent && taken == HANDOVER_TAKEN) {
		return -1;
	}
	if (sent && taken == HANDOVER_REFUSED) {
		log_say(LOG_PROBLEM, MSG_HOST_REFUSED); // and it shows what it showed
		return 1;
	}
	// One that answered something else stays as it is; one that does not answer may be
	// busy or hung, and is neither closed nor joined by a second wallpaper.
	log_say(LOG_PROBLEM, sent ? MSG_HOST_NO_ANSWER : MSG_HOST_NOT_ANSWERING);
	return 1;
}

// Reads the command line into the settings and does what ends there (help, quit, a
// hand-over, refusal). 0 to go on starting; otherwise the exit code, negative for 0.
static int take_options(LPSTR cmdline, tint_options *opt, char ***args)
{
	int argc = 0;
	*args = console_args(cmdline, &argc);
	if (!*args) {
		log_errno(MSG_HOST_COMMAND_LINE);
		return 2;
	}
	char err[512];
	if (tint_parse_options(argc, *args, opt, err, sizeof err) == -1) {
		log_say(LOG_PROBLEM, MSG_HOST_USAGE, err, tint_usage);
		return 2;
	}
	if (opt->action == OPT_HELP || opt->action == OPT_VERSION) {
		int help = opt->action == OPT_HELP;
		console_print(help ? tint_help(HELP_COLUMNS) : tint_version, help ? tint_help(HELP_BOX) : tint_version);
		return -1;
	}
	HWND running = find_running();
	if (opt->action == OPT_QUIT) {
		if (!running) {
			log_say(LOG_PROBLEM, MSG_HOST_NONE_RUNNING);
			console_show_errors(CONSOLE_NOTE); // nothing went wrong: there is nothing to close
			return 1;
		}
		if (close_running(running) == -1) {
			log_say(LOG_PROBLEM, MSG_HOST_DID_NOT_CLOSE);
			return 1;
		}
		return -1;
	}
	if (!running) {
		if (opt->action != OPT_RUN) {
			log_say(LOG_PROBLEM, MSG_HOST_NONE_RUNNING);
			return 1;
		}
		if (opt->given == GIVEN_AUTOSTART && !opt->autostart) {
			return autostart_off() == 0 ? -1 : 1; // nothing to start for
		}
		// One wallpaper in the session: a start that is not the first (the logon's entry
		// and a double-click at once) hands over to the first once its window is there.
		CreateMutexA(nullptr, 1, session_lock);
		if (GetLastError() != ERROR_ALREADY_EXISTS) {
			return 0;
		}
		constexpr int wait_msec = 10000, step_msec = 100;
		for (int waited = 0; !(running = find_running()) && waited < wait_msec; waited += step_msec) {
			Sleep(step_msec);
		}
		if (!running) {
			log_say(LOG_PROBLEM, MSG_HOST_STARTING);
			return 1;
		}
	}
	return hand_over(running, opt);
}


// Starts the display (cpu: the software presenter; else the GL display) on what the
// command line names. With nothing named and no foo.lbm in the working directory (a
// first start from a download), the built-in demo picture, with *demo set.
static int start_picture(const tint_options &opt, int *demo, bool cpu)
{
	*demo = !opt.path_count && file_kind_of(tint_default_path) == -1;
	if (*demo) {
		tint_set_demo(1);
	}
	char *one = (char *)opt.path;
	int count = *demo ? 0 : opt.path_count ? opt.path_count : 1;
	char *const *paths = opt.path_count ? opt.paths : &one;
	display_use_cpu(cpu);
	return cpu ? softdisplay_init(count, paths) : tintloop_init(count, paths);
}

enum { start_no_gl = 1 };

// Chooses the display and starts it on what the command line names: OpenGL as asked,
// or as --renderer auto finds the context (renderer.h), else the software presenter,
// which needs no context. Says in one line which and why; a context made only to ask is
// deleted. As tintloop_init, or start_no_gl when OpenGL was asked for and the window
// has no context (the host then ends as without OpenGL).
static int start_display(const tint_options &opt, int *demo)
{
	int asked = opt.renderer;
	bool context = false;
	gl_facts facts = {};
	if (asked != RENDERER_CPU) {
		context = init_gl(asked == RENDERER_GL) == 0;
		if (!context && asked == RENDERER_GL) {
			return start_no_gl;
		}
		if (context && asked == RENDERER_AUTO) {
			tintloop_facts(&facts);
		}
	}
	char why[200];
	host.renderer = renderer_choose(asked, context ? &facts : nullptr, why, sizeof why);
	log_say(LOG_STATUS, MSG_HOST_RENDERER, host.renderer == RENDERER_GL ? "gl" : "cpu", why);
	if (host.renderer == RENDERER_GL) {
		return start_picture(opt, demo, false);
	}
	// The window keeps its pixel format; GDI draws on it all the same (X11 and Wine
	// show it; a new window instead would lose a close request sent meanwhile).
	if (context) {
		wglMakeCurrent(nullptr, nullptr);
		wglDeleteContext(host.ctx);
		host.ctx = nullptr;
	}
	return start_picture(opt, demo, true);
}

int WINAPI WinMain(HINSTANCE hinst, HINSTANCE, LPSTR cmdline, int)
{
	syslib_limit_search(); // before anything loads a DLL
	console_hold_errors();
	tint_options opt;
	char **args = nullptr;
	int rc = take_options(cmdline, &opt, &args);
	if (rc != 0) {
		free(args);
		free(host.paths);
		if (rc > 0) {
			console_show_errors(CONSOLE_ERROR);
		}
		console_release_errors();
		return rc > 0 ? rc : 0;
	}
	host.opt = opt;
	set_up(&opt, ~0);
	host.trace = opt.trace;

	if (!(host.win = create_window(400, 300))) {
		free(args);
		free(host.paths);
		console_show_errors(CONSOLE_ERROR);
		return 1;
	}

	rc = start_display(opt, &host.demo);
	if (rc == start_no_gl) {
		host.closing = 1;
		DestroyWindow(host.win);
		console_show_errors(CONSOLE_ERROR);
		rc = 0;
		goto end;
	}
	if (rc != 0) {
		if (host.renderer == RENDERER_GL) {
			wglMakeCurrent(nullptr, nullptr);
			wglDeleteContext(host.ctx);
		}
		host.closing = 1;
		DestroyWindow(host.win);
		if (rc == TINTLOOP_NO_PICTURE) {
			say_nothing_to_show(&opt);
			rc = 1;
		} else {
			rc = 0;
		}
		console_show_errors(CONSOLE_ERROR);
		goto end;
	}
	keep_autostart(opt.given & GIVEN_AUTOSTART ? opt.autostart : -1);
	host.tray = !opt.no_tray && tray_start() == 0;
	show_state();
	if (host.tray) {
		console_keep_errors(); // the tray shows what comes after the start
	} else {
		console_release_errors();
	}
	if (host.demo) {
		tell_first_start();
	}

	host.start_time = timeGetTime();
	host.pace = pace_start(0);
	seen_placed(1);

	while (!host.quit) {
		take_problems();
		finish_switch();
		MSG msg;
		if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
			if (msg.message == WM_QUIT) {
				host.quit = 1;
			}
			continue;
		}
		if (!host.win || desktop_moved(&host.place)) {
			reattach();
			host.pace.repaint = true;     // a new window shows nothing yet
			if (host.win) seen_placed(1); // the shell changed: a new look at every place
			continue;
		}
		uint32_t now = timeGetTime() - host.start_time;
		if (host.display_changed || (host.settle_due && (int32_t)(now - host.settle_at) >= 0)) {
			host.settle_due = host.display_changed;
			host.settle_at = now + settle_msec;
			host.display_changed = 0;
			relay();
			host.pace.repaint = true; // the new layout shows at once, a still picture too
			continue;
		}
		if (host.paused) {
			wait_for(host.sw.on ? 50 : PACE_FOREVER);
			continue;
		}
		if (pace_check_due(&host.pace, now)) {
			host.pace.hidden = desktop_covered(host.win, &host.place) == 1; // no frames while nobody sees them
			host.held = host.pace.hidden ? TINTLOOP_REDRAW : host.held;
			host.pace.checked = now;
		}
		int32_t wait_msec = pace_wait(&host.pace, now);
		// a show being made ready for a hand-over is looked at now and then until it is there
		constexpr int32_t switch_poll_msec = 50;
		if (host.sw.on && (wait_msec == PACE_FOREVER || wait_msec > switch_poll_msec)) {
			wait_msec = switch_poll_msec;
		}
		if (host.settle_due && (wait_msec == PACE_FOREVER || wait_msec > (int32_t)(host.settle_at - now))) {
			wait_msec = (int32_t)(host.settle_at - now);
		}
		// the screen check: not while nobody sees the wallpaper, and once a minute only
		// when frames are drawn anyway
		int32_t seen_in = (int32_t)(seen.at - now);
		if (seen.due && !host.pace.hidden && (seen.wake || (host.frames > 0 && wait_msec == 0))) {
			if (seen_in <= 0 && seen.step == SEEN_READ) {
				seen_look(now);
				continue;
			}
			if (seen_in <= 0 && seen.step == SEEN_IDLE) {
				if (desktop_patches(host.win, &host.place, seen.patches, desktop_max_patches) > 0) {
					seen.step = SEEN_TAKE;
					host.pace.repaint = true; // the whole frame, for its patches
				} else {                      // nowhere to look now
					seen.wake = 0;
					seen.at = now + seen_every_msec;
				}
				continue;
			}
			if (seen_in > 0 && (wait_msec == PACE_FOREVER || wait_msec > seen_in)) wait_msec = seen_in;
		}
		if (wait_msec == 0) {
			draw();
		} else {
			wait_for(wait_msec);
		}
	}

end:
	tray_stop();
	free(args);
	free(host.paths);
	free(host.sw.before_paths);
	free(host.sw.waiting);
	desktop_release();
	if (host.wcreg) {
		UnregisterClassA(class_name, hinst);
	}
	return rc;
}

// The desktop host's loop and window (host.h names its other rooms): makes one window the
// wallpaper in the place the desktop seam finds for it (behind the desktop icons, or a
// small popup when there is no desktop), gives it an OpenGL context, starts the display on
// the chosen pictures (on a first start, with nothing named and no foo.lbm, the built-in
// demo picture) and runs the single loop that handles window messages and, when none
// waits, draws a frame when the core says one is due, or waits for the next message until
// then. When the desktop takes the window away (Explorer restarts) it makes a new one in
// the new place and carries on with the same context; only a close request ends it. The
// picture shows once on each monitor (unless --span asks for one across the window); a
// change of the monitors or of the resolution re-lays the window and its areas while the
// animation runs on. Owns the window, its device context and the OpenGL context.
#include "msglog.h"
#include "desktop.h"
#include "display.h"
#include "messages.h"
#include "platform.h"
#include "glformat.h"
#include "app.h"
#include "console.h"
#include "files.h"
#include "layout.h"
#include "options.h"
#include "pacing.h"
#include "pause.h"
#include "renderer.h"
#include "softdisplay.h"
#include "resources.h"
#include "softpresent.h"
#include "syslib.h"
#include "tintloop.h"
#include "tray.h"
#include "commands.h"
#include "host.h"
#include "seen.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The record sizes the system checks on registration and pixel-format choice.
static_assert(sizeof(void *) != 4 || sizeof(WNDCLASSEXA) == 48, "class record is 48 bytes on 32-bit Windows");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format record is 40 bytes");

host_state host;
const char host_class_name[] = "fenwix_test";

// The loop's own state.
static struct {
	int attach_failures; // attempts in a row to make the window in a new place
	int quit;
	int wcreg;
	int trace;           // a line for every wait between frames and part drawn (--trace)
	int display_changed; // the monitors or the resolution changed: lay the window out again
	int settle_due;
	uint32_t settle_at;
	// the picture's areas and the monitors (window coordinates, desktop_monitors' order)
	// as last laid out, and the areas that a covering window hides
	tint_rect areas[tintloop_max_areas];
	int area_count;
	RECT mons[tintloop_max_areas];
	int mon_count;
	unsigned hidden;
	// A look for the place under way (desktop_look), what it is for, and for a move: what
	// desktop_moved said and the window it began in; the loop's turns meanwhile (--trace)
	int look;
	int look_moved;
	HWND look_from;
	long look_turns;
	RECT looked; // the place's rectangle as the last look found it
} lp;

// What a look is for: the desktop moved (reattach), the monitors changed (relay), a
// second after that change (relay only what changed since), or a relay found another
// place (a reattach of its own, as a look again right away).
enum { LOOK_MOVED = 1, LOOK_RELAY, LOOK_SETTLE, LOOK_AGAIN };

int scr_width, scr_height;
int upd_interval; // written by the core whenever it puts an image up (microseconds)
// The desktop's own windows may take their new size after we heard of the change: one
// more layout this long after it.
static const uint32_t settle_msec = 1000;

static LRESULT CALLBACK handle_events(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// The end of the wallpaper: the core releases its images while the context is still
// current, then the context and the window go; the window's end ends the loop.
void host_shut_down(HWND w)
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

// The areas (bits of lp.areas) a covering window hides are left out of the frames.
static void hide_areas(unsigned areas)
{
	if (areas != lp.hidden) {
		tintloop_set_hidden(areas);
		softdisplay_set_hidden(areas);
	}
	lp.hidden = areas;
}

// The monitors in window w's coordinates; their count.
static int monitors_in(HWND w, RECT *in_win)
{
	RECT mons[tintloop_max_areas];
	int count = desktop_monitors(mons, tintloop_max_areas);
	RECT wr = {};
	GetWindowRect(w, &wr); // on failure the window is taken to lie at the screen's origin
	desktop_monitors_in(mons, count, POINT{wr.left, wr.top}, in_win);
	return count;
}

// Tells both displays where the picture goes in the window (the one in use draws it):
// once into the part of each monitor the window covers, or with --span once across
// the whole window.
void host_lay_out(HWND w)
{
	hide_areas(0); // until the next look, on the new monitors
	lp.area_count = lp.mon_count = 0;
	if (host.span) {
		tintloop_set_areas(nullptr, 0);
		softdisplay_set_areas(nullptr, 0);
		return;
	}
	RECT in_win[tintloop_max_areas];
	int count = monitors_in(w, in_win);
	tint_rect rects[tintloop_max_areas], areas[tintloop_max_areas];
	for (int i = 0; i < count; i++) {
		const RECT &r = in_win[i];
		rects[i] = tint_rect{(int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top)};
	}
	int n = layout_areas(rects, count, scr_width, scr_height, areas, tintloop_max_areas);
	tintloop_set_areas(areas, n);
	softdisplay_set_areas(areas, n);
	memcpy(lp.areas, areas, sizeof areas);
	memcpy(lp.mons, in_win, sizeof in_win);
	lp.area_count = n;
	lp.mon_count = count;
}

// The window in `place`; on success sets dc, scr_width and scr_height and lays it out.
static HWND create_in_place(HINSTANCE inst)
{
	const RECT &r = host.place.rect;
	int width = r.right - r.left, height = r.bottom - r.top;
	HWND w = CreateWindowExA(host.place.exstyle, host_class_name, host_class_name, host.place.style, r.left, r.top, width, height,
		host.place.parent, nullptr, inst, nullptr);
	if (!w) {
		return nullptr;
	}
	desktop_attach(w, &host.place);
	host.dc = GetDC(w);
	scr_width = width;
	scr_height = height;
	host_lay_out(w);
	return w;
}

static HWND create_window(int width, int height)
{
	HINSTANCE inst = GetModuleHandleA(nullptr);

	if (!lp.wcreg) {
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
		wc.lpszClassName = host_class_name;
		RegisterClassExA(&wc); // a failure shows up as a failed window creation
		lp.wcreg = 1;
	}

	// Nothing to draw in or answer with yet: the listener's messages are answered while
	// the look runs (the first show is made ready once there is a window, as before)
	desktop_look(width, height);
	while (!desktop_found(&host.place)) {
		MSG msg;
		while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
		}
		MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
	}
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
	if (lp.trace) {
		log_say(LOG_TRACE, MSG_HOST_WAIT, (long)wait_msec);
	}
	MsgWaitForMultipleObjects(0, nullptr, FALSE, wait_msec == PACE_FOREVER ? INFINITE : (DWORD)wait_msec, QS_ALLINPUT);
}


// A new window in the place the desktop offers now, when the old one was taken away or
// the desktop was rebuilt. The context moves over to it (same pixel format), so the GL
// display's textures and the core's picture and time carry on. While there is no desktop
// (Explorer restarting) the host waits for one. A shell that is still tearing its windows
// down may hand out a parent that is gone a moment later, so a failed attempt is tried
// again for a few seconds before the program ends as a close would.

static void reattach(const desktop_place &now)
{
	if (host.win && (!now.parent || (now.parent == host.place.parent && now.kind == host.place.kind))) {
		return; // nothing better than where it is
	}
	if (!now.parent && host.place.parent) {
		wait_for(250); // the shell is away; look again in a moment
		return;
	}
	host_move_to(now);
}

// The window in place `now`, made anew; the program ends when that cannot be done.
void host_move_to(const desktop_place &now)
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
	if (!(host.win = create_in_place(GetModuleHandleA(nullptr))) && ++lp.attach_failures < 20) {
		wait_for(250);
		return;
	}
	if (!host.win || (gl && (set_pixel_format() == -1 || !wglMakeCurrent(host.dc, host.ctx)))) {
		log_say(LOG_PROBLEM, MSG_HOST_DESKTOP_MOVE);
		host_shut_down(host.win);
		lp.quit = 1;
		return;
	}
	lp.attach_failures = 0;
	commands_show_state(); // the tray's commands go to the new window
	host.pace.repaint = true; // a new window shows nothing yet
	seen_placed(0);
}


// The monitors or the resolution changed: the window takes the place's new rectangle
// and the picture the new monitors, in the same window with the same context, so the
// animation goes on at its time. A place of another kind or parent is a new window.
static void relay(const desktop_place &now)
{
	host.place.rect = now.rect;
	const RECT &r = host.place.rect;
	scr_width = r.right - r.left;
	scr_height = r.bottom - r.top;
	MoveWindow(host.win, r.left, r.top, scr_width, scr_height, 1); // and repaint
	host_lay_out(host.win);
	seen_recheck();
}

static int same_rect(const RECT &a, const RECT &b)
{
	return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The monitors differ from those last laid out (a spanning picture has none).
static int monitors_moved(void)
{
	if (host.span) return 0;
	RECT in_win[tintloop_max_areas];
	int count = monitors_in(host.win, in_win);
	if (count != lp.mon_count) return 1;
	for (int i = 0; i < count; i++) {
		if (!same_rect(in_win[i], lp.mons[i])) return 1;
	}
	return 0;
}

static void begin_look(int why, int moved)
{
	lp.look = why;
	lp.look_moved = moved;
	lp.look_from = host.win;
	lp.look_turns = 0;
	desktop_look(400, 300);
}

// The look has found `now`: the window goes there, or stays, as the look was for.
static void look_found(const desktop_place &now)
{
	int why = lp.look;
	lp.look = 0;
	if (lp.trace && lp.look_turns) { // (one that ended at once, as on X11, says nothing)
		log_say(LOG_TRACE, MSG_HOST_LOOKED, lp.look_turns, desktop_where(&now));
	}
	RECT before = lp.looked;
	lp.looked = now.rect;
	// Nothing new since the change was acted on: a relay would restart the screen
	// check's round of tries, and undo one under way.
	if (why == LOOK_SETTLE && host.win && same_rect(now.rect, before) && !monitors_moved()) {
		return;
	}
	int relaying = why == LOOK_RELAY || why == LOOK_SETTLE;
	if (relaying && host.win && now.parent == host.place.parent && now.kind == host.place.kind) {
		relay(now);
	} else if (relaying) {
		begin_look(LOOK_AGAIN, 0);
		return;
	} else {
		reattach(now);
	}
	host.pace.repaint = true; // a new window or layout shows nothing yet
	if (why != LOOK_MOVED) {
		return;
	}
	// a new shell: a new look at every place; a slot mended in it: one look
	if (host.win && (lp.look_moved == DESKTOP_REBUILT || host.win != lp.look_from)) {
		seen_placed(1);
	} else if (host.win) {
		seen_recheck();
	}
}

// One frame: draw it and show at once what it changed (nothing when no colour on show
// did), then ask the core when the next is due. A repaint, a new window or layout
// (all ask for a repaint) or a pause draws the whole frame again. The subtraction runs
// on unsigned 32-bit values so that a wrapping timer gives the two's-complement
// difference without overflow.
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
		if (f) seen_take_patches(f, tmsec);
		r = RECT{part.x, part.y, part.x + part.w, part.y + part.h};
		if (f && part.w > 0 && part.h > 0) {
			softpresent_show(&r);
		}
		host.held = f ? TINTLOOP_KEPT : TINTLOOP_REDRAW;
	} else {
		tintloop_draw((int32_t)tmsec, held, &part);
		seen_take_patches(nullptr, tmsec);
		r = RECT{part.x, part.y, part.x + part.w, part.y + part.h};
		if (!host.dc) { // the window may have gone with its parent during the frame
			host.held = TINTLOOP_REDRAW;
		} else if (part.w > 0 && part.h > 0) {
			host.held = desktop_present(host.dc, &host.place, &r) ? TINTLOOP_KEPT : TINTLOOP_SHOWN;
		}
	}
	bool whole = r.left == 0 && r.top == 0 && r.right == scr_width && r.bottom == scr_height;
	if (lp.trace && r.right > r.left && !whole) {
		log_say(LOG_TRACE, MSG_HOST_DRAWN, (long)r.left, (long)r.top, (long)(r.right - r.left), (long)(r.bottom - r.top));
	}
	pace_frame_done(&host.pace, tmsec, tint_next_frame((int32_t)tmsec));
}

// Why the whole wallpaper pauses now, from what the system tells; *again as desktop_power.
static int pause_now(int *again)
{
	pause_facts f;
	*again = desktop_power(&f);
	return pause_why(f, host.opt.on_battery_saver == 0, host.opt.on_battery == 1);
}

// The look a few times a second at whether anybody can see the wallpaper, and which of
// its monitors: no frames while nobody can, none for a monitor that a window covers. A
// part that shows again is drawn whole at once. The tray says why frames are held.
static void look_around(uint32_t now)
{
	int again;
	int why = pause_now(&again);
	unsigned mons = 0;
	int covered = why == PAUSE_NONE && desktop_covered(host.win, &host.place, &mons) == 1;
	unsigned hide = lp.area_count > 1 ? pause_hidden_areas(lp.areas, lp.area_count, lp.mons, lp.mon_count, mons) : 0;
	if (lp.hidden & ~hide) {
		host.pace.repaint = true; // uncovered: what was left out is not on show
	}
	hide_areas(hide);
	host.pace.hidden = covered || why != PAUSE_NONE;
	host.held = host.pace.hidden ? TINTLOOP_REDRAW : host.held;
	host.pace.checked = now;
	int parts = 0;
	for (int i = 0; i < lp.area_count; i++) {
		parts += hide >> i & 1;
	}
	int count = lp.area_count > 1 ? lp.area_count : 1;
	parts = covered ? count : parts;
	char was[64], now_words[64];
	pause_words(was, sizeof was, host.why, host.covered, host.monitors);
	pause_words(now_words, sizeof now_words, why, parts, count);
	if (pause_waits_for_notice(why) != pause_waits_for_notice(host.why)) {
		desktop_quiet(pause_waits_for_notice(why));
	}
	host.why = why;
	host.covered = parts;
	host.monitors = count;
	if (strcmp(was, now_words) != 0) {
		commands_show_state();
	}
}

// Hands the settings of `which` (opt_given bits) to the core and the display; the
// core's are read when a picture goes up.
void host_set_up(const tint_options *opt, int which)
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
void host_pause(int on)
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


// The display and the core start again on the current paths, in the same window and
// context, from time 0 as at start. 0, or TINTLOOP_NO_PICTURE / -1 as tintloop_init.
int host_restart(void)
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

// Why what opt names shows nothing, in words for the user: what is at the path.
void host_say_nothing_to_show(const tint_options *opt)
{
	char line[log_line_max + 1];
	if (opt->path_count > 1) {
		snprintf(line, sizeof line, MSG_HOST_NOTHING_IN_PATHS, opt->path_count);
	} else {
		int kind = file_kind_of(opt->path);
		snprintf(line, sizeof line,
			kind == -1			   ? MSG_HOST_NO_SUCH_PATH
				: kind == FILE_KIND_DIR ? MSG_HOST_NOTHING_IN_FOLDER
										: MSG_HOST_NOT_A_PICTURE,
			opt->path);
	}
	console_headline(line);
}


// count paths in one malloc'd vector, ended by a null (free it with free); each made
// absolute first with `absolute`. Null when memory runs out.
char **host_copy_paths(int count, char *const *paths, bool absolute)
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


static LRESULT CALLBACK handle_events(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
	switch (msg) {
	case WM_CLOSE:
		host_shut_down(hwnd);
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
		lp.display_changed = 1; // acted on in the loop, where the window can be moved
		return 0;

	case WM_PAINT:
		// the loop draws the frame, also when it has nothing else due
		ValidateRect(hwnd, nullptr);
		host.pace.repaint = true;
		return 0;

	case WM_QUIT:
		lp.quit = 1;
		return 0;

	case WM_COPYDATA:
		return commands_take_handover((const COPYDATASTRUCT *)lparam);

	default:
		break;
	}
	return DefWindowProcA(hwnd, msg, wparam, lparam);
}


// What the command line names: the count of paths and their vector (*one holds a
// single path's pointer). With nothing named and no foo.lbm in the working directory
// (a first start from a download), the built-in demo picture, with *demo set.
static int named_paths(const tint_options &opt, int *demo, char **one, char *const **paths)
{
	*demo = !opt.path_count && file_kind_of(tint_default_path) == -1;
	if (*demo) {
		tint_set_demo(1); // with a path the setting does not matter
	}
	*one = (char *)opt.path;
	*paths = opt.path_count ? opt.paths : one;
	return *demo ? 0 : opt.path_count ? opt.path_count : 1;
}

// Starts the display (cpu: the software presenter; else the GL display) on what the
// command line names.
static int start_picture(const tint_options &opt, int *demo, bool cpu)
{
	char *one;
	char *const *paths;
	int count = named_paths(opt, demo, &one, &paths);
	display_use_cpu(cpu);
	return cpu ? softdisplay_init(count, paths) : tintloop_init(count, paths);
}

int host_prepare_picture(const tint_options &opt, int *demo)
{
	char *one;
	char *const *paths;
	int count = named_paths(opt, demo, &one, &paths);
	return tint_prepare(count, paths);
}

enum { start_no_gl = 1, start_closed = 2, remote_max_fps = 15 };

// The first show made ready beside the window, which answers meanwhile (a folder of
// thousands of files takes a while; a close request or a hand-over may come). 0 when it
// is there (or must be loaded in place: no memory to prepare it), TINTLOOP_NO_PICTURE
// when it has nothing to show (it has said why), start_closed when the window closed.
static int make_first_show_ready(const tint_options &opt)
{
	int demo = 0;
	if (host_prepare_picture(opt, &demo) == -1) {
		return 0;
	}
	host.starting = 1;
	int st;
	while ((st = tint_prepared()) == TINT_PREP_PENDING && !lp.quit) {
		MSG msg;
		while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
			lp.quit |= msg.message == WM_QUIT;
		}
		if (!lp.quit) {
			MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
		}
	}
	host.starting = 0;
	if (lp.quit) {
		return start_closed;
	}
	if (st == TINT_PREP_FAILED) {
		tint_prepare_drop();
		return TINTLOOP_NO_PICTURE;
	}
	return 0;
}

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
	// every frame crosses the network: drawn on the CPU, fewer of them
	bool remote = desktop_remote() == 1;
	if (remote && !(opt.given & GIVEN_MAX_FPS)) {
		tint_set_max_fps(remote_max_fps);
	}
	if (remote && asked == RENDERER_AUTO) {
		host.renderer = RENDERER_CPU;
		log_say(LOG_STATUS, MSG_HOST_RENDERER, "cpu", "remote session, at most 15 frames a second");
		return start_picture(opt, demo, true);
	}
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
	int ready = make_first_show_ready(opt);
	if (ready != 0) {
		return ready;
	}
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
	int rc = commands_take_options(cmdline, &opt, &args);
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
	host_set_up(&opt, ~0);
	lp.trace = opt.trace;
	log_set_tracing(opt.trace);

	if (!(host.win = create_window(400, 300))) {
		free(args);
		free(host.paths);
		commands_let_go();
		console_show_errors(CONSOLE_ERROR);
		return 1;
	}

	rc = start_display(opt, &host.demo);
	if (rc == start_closed) { // closed while its first show was made ready
		rc = 0;
		goto end;
	}
	if (rc == start_no_gl) {
		host.closing = 1;
		DestroyWindow(host.win);
		commands_let_go();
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
			host_say_nothing_to_show(&opt);
			rc = 1;
		} else {
			rc = 0;
		}
		commands_let_go();
		console_show_errors(CONSOLE_ERROR);
		goto end;
	}
	commands_keep_autostart(opt.given & GIVEN_AUTOSTART ? opt.autostart : -1);
	commands_keep_start_settings();
	host.tray = !opt.no_tray && tray_start() == 0;
	commands_show_state();
	if (host.tray) {
		console_keep_errors(); // the tray shows what comes after the start
	} else {
		console_release_errors();
	}
	if (host.demo) {
		commands_tell_first_start();
	}

	host.start_time = timeGetTime();
	host.pace = pace_start(0);
	seen_placed(1);

	while (!lp.quit) {
		lp.look_turns += lp.look != 0;
		int32_t longest = commands_turn();
		MSG msg;
		if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
			if (msg.message == WM_QUIT) {
				lp.quit = 1;
			}
			continue;
		}
		// While a look runs the wallpaper draws and answers where it is; a move or a
		// display change heard meanwhile is acted on once it has ended.
		int moved = lp.look ? 0 : host.win ? desktop_moved(&host.place) : DESKTOP_REBUILT;
		if (moved) {
			begin_look(LOOK_MOVED, moved);
		}
		uint32_t now = timeGetTime() - host.start_time;
		if (!lp.look && (lp.display_changed || (lp.settle_due && (int32_t)(now - lp.settle_at) >= 0))) {
			int why = lp.display_changed ? LOOK_RELAY : LOOK_SETTLE;
			lp.settle_due = lp.display_changed;
			lp.settle_at = now + settle_msec;
			lp.display_changed = 0;
			begin_look(why, 0);
		}
		if (lp.look) {
			desktop_place found;
			if (desktop_found(&found)) {
				look_found(found);
				continue;
			}
			if (!host.win) {
				wait_for(longest); // nothing to draw in: until the look ends (its message)
				continue;
			}
		}
		if (host.paused) {
			wait_for(longest);
			continue;
		}
		if (host.why != PAUSE_NONE && pause_waits_for_notice(host.why)) {
			// the session away, the display off, the power: nothing is asked until a
			// notice comes (or, where none comes, a while has passed)
			int again;
			if (pause_now(&again) == host.why) {
				wait_for(again < 0 || (longest != PACE_FOREVER && longest < again) ? longest : again);
				continue;
			}
			look_around(now);
		} else if (pace_check_due(&host.pace, now)) {
			look_around(now);
			if (pause_waits_for_notice(host.why)) {
				continue;
			}
		}
		int32_t wait_msec = pace_wait(&host.pace, now);
		if (longest != PACE_FOREVER && (wait_msec == PACE_FOREVER || wait_msec > longest)) {
			wait_msec = longest;
		}
		if (lp.settle_due && !lp.look && (wait_msec == PACE_FOREVER || wait_msec > (int32_t)(lp.settle_at - now))) {
			wait_msec = (int32_t)(lp.settle_at - now);
		}
		if (seen_turn(now, &wait_msec)) {
			continue;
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
	commands_release();
	desktop_release();
	if (lp.wcreg) {
		UnregisterClassA(host_class_name, hinst);
	}
	return rc;
}

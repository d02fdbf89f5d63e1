// A scripted stand-in for the window-system subset of platform.h, for the desktop seam
// of desktop.h, for the library loading of syslib.h, the console (console.h, without
// a standard error to read), the tray and the start with the session, and for the GL
// display's entry points, so that the desktop host runs without a display.
// Every call the host makes is written to a log as one text line; the clock only
// moves when a scripted frame takes time or a wait of the host times out.
//
// fake_run_host runs WinMain in a forked child, so each run starts from the host's
// pristine module state (its flags are set once per process), and hands back the log,
// everything written to stderr and the exit code.
#ifndef TINT_FAKEPLATFORM_H
#define TINT_FAKEPLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

#include "desktop.h"
#include "pause.h"
#include "layout.h"
#include "platform.h"
#include "renderer.h"
#include "syslib.h"

// What happens at a point of the run: a message posted to the queue, or sent straight
// to the window procedure, or the window destroyed from outside (as with its parent),
// or the desktop announcing it was rebuilt (desktop_moved then answers 1 once), or
// `data` said as a problem (msglog.h), as a slide that fails to load says it, or the
// wallpaper's slot mended in the same shell (desktop_moved answers 2 once).
enum fake_action_kind { FAKE_POST, FAKE_SEND, FAKE_DESTROY, FAKE_DESKTOP_MOVED, FAKE_PROBLEM, FAKE_DESKTOP_MENDED };

struct fake_action {
	int after_frame; // 0: when the GL display starts; k: at the end of frame k
	fake_action_kind kind;
	bool to_window; // the host's window, or no window (thread message)
	UINT message;
	int in_wait = 0; // k > 0: instead, as the host's k-th wait begins
	// WM_COPYDATA sent: the block's bytes, with the hand-over's tag (or `tag`)
	std::string data = "";
	uint32_t tag = 0;
	uint32_t clock_step = 0; // the clock moves this many ms first (time passing in a wait)
};

// A place a look finds: a child of the desktop's window ("progman") or a popup.
struct fake_place {
	desktop_kind kind;
	DWORD style, exstyle;
	RECT rect;
};

struct fake_script {
	// what each look (desktop_look) finds, in turn (the last one repeats); none: no
	// desktop, a popup of the size asked for
	std::vector<fake_place> places;
	// how many times desktop_found answers "still looking" first, each look in turn (the
	// last one repeats); none: 0
	std::vector<int> look_asks;
	// the monitors each desktop_monitors answers, in turn (the last one repeats); none:
	// the system names no monitor
	std::vector<std::vector<RECT>> monitors;
	POINT window_origin = {0, 0};     // where GetWindowRect puts the host's window on the screen
	bool register_fails = false;      // RegisterClassExA returns 0
	int create_fails_from = 0;        // k > 0: the k-th CreateWindowExA and later return null,
	int create_fails_times = 0;       // this many of them (0: all)
	int pixel_format = 7;             // ChoosePixelFormat's result; 0 means none fits
	bool gl_load_fails = false;       // syslib_load_gl writes a line and returns -1
	bool context_fails = false;       // wglCreateContext returns null
	// what the context says of itself (tintloop_facts): a graphics card, unless set
	gl_facts facts = {"fake GPU", "2.1", "1.20", "GL_ARB_multitexture", 1};
	bool frame_fails = false;         // softpresent_frame has no frame to give
	// what each start of the display (tintloop_init or softdisplay_init) returns, in
	// turn (the last one repeats); none: 0
	std::vector<int> init_results;
	int init_upd_interval = 0;        // what tintloop_init writes to upd_interval (as the core does)
	uint32_t init_msec = 0;           // how long tintloop_init takes
	uint32_t clock_start = 1000;      // timeGetTime at process start
	std::vector<uint32_t> frame_msec; // duration of each frame; the last one repeats
	// what the core answers after each frame when asked for the next (ms, or -1 for
	// none); the last one repeats; nothing scripted: 0, frames back to back
	std::vector<int> next_frame;
	std::vector<fake_action> actions;
	// what each frame's tintloop_draw reports as changed (the last one repeats); none:
	// the whole window
	std::vector<tint_rect> changed;
	// desktop_present shows parts and keeps the back buffer (X11 with
	// GLX_MESA_copy_sub_buffer) and logs them; the draw lines then also say what the
	// host told the display the window holds. Otherwise it swaps, as on Windows, and
	// the back buffer holds no frame until the next is drawn (tintloop_read_patches
	// then reads grey).
	bool present_keeps = false;
	// what each desktop_covered answers, in turn (the last one repeats); none: 0
	std::vector<int> covered;
	// the monitors (bits) each desktop_covered says a window covers, in turn (the last
	// one repeats; its line then says them); none: 0
	std::vector<unsigned> covered_monitors;
	// what each desktop_power tells, in turn (the last one repeats; its line then says
	// it), and what it answers (-1: notices come)
	std::vector<pause_facts> power;
	int power_again = -1;
	bool remote = false; // a remote session (desktop_remote; its line then says so)
	// what the screen shows at each screen check, in turn (the last one repeats): 1 the
	// frame's patches, 0 another picture, 2 a plain grey (unsure); none: there is nowhere
	// to look (no patches)
	std::vector<int> screen_shows;
	// the kinds desktop_find_as has a place for; it answers -1 for the others
	std::vector<desktop_kind> other_places;
	std::string cmdline; // the arguments WinMain gets
	bool foo_lbm_here = true; // the run's working directory holds a foo.lbm
	// what tint_slideshow answers: -1 as the paths the display started on say (several,
	// or a folder), else this
	int slideshow = -1;
	// the settings' temporary file (in fake_settings_folder) is a pipe that nobody
	// reads: writing the settings waits for good
	bool settings_held = false;
	// more files in that working directory: names, one ending in / a folder
	std::vector<std::string> files;
	// A wallpaper already running: none, a popup (found by FindWindowA) or a child of
	// a top-level window (found by FindWindowExA under it).
	enum { RUNNING_NONE, RUNNING_POPUP, RUNNING_CHILD } running = RUNNING_NONE;
	int running_gone_after = 2; // IsWindow answers for it after the close request; -1: never goes
	int running_answer = 1;     // its answer to a hand-over (handover_answer; an older one: 0; -1: none in time)
	std::string nothing_at;     // the path tint_check_path and tint_paths_there find nothing at
	std::string unshowable;     // a path that is there but that a show made ready finds nothing to show in
	bool lock_held = false;     // another start holds the session's lock (CreateMutexA)
	int prepare_pending = 0;    // looks that find a show being made ready not ready yet
	int running_after = -1;     // with it held: the running one's window appears after this many looks
	bool autostart = false;     // the program starts with the session (autostart_state)
	bool no_tray = false;       // tray_start finds no notification area
	bool tray_log = false;      // the tray's calls go into the log (other tests leave them out)
};

struct fake_result {
	bool exited = false; // false: the child died of a signal (or hung and was killed)
	int exit_code = -1;
	int returned = -1; // WinMain's result, as seen inside the child
	std::vector<std::string> log; // the run's working directory appears in it as $CWD
	std::string err;       // everything the host wrote to stderr
	std::string init_path; // the path tintloop_init was given; empty when it was not called
};

fake_result fake_run_host(const fake_script &script);

// The lines of a log whose first word is one of the given call names.
std::vector<std::string> fake_filter(const std::vector<std::string> &log, const std::vector<std::string> &names);

#endif

// The desktop host's rooms and what they share, all on the main thread:
//   main.cpp      the window in its place on the desktop, the GL context, the display,
//                 the frame loop (and the services below);
//   commands.cpp  what a wallpaper is told: a second start's hand-over (both ends), the
//                 tray's state and problems, the start with Windows (commands.h);
//   seen.cpp      the check that the screen shows the wallpaper (seen.h).
// The message log (msglog.h) is the room every line goes to. Each room keeps its own state
// in one static struct; `host` is what they share.
#ifndef TINT_HOST_H
#define TINT_HOST_H

#include "desktop.h"
#include "options.h"
#include "pacing.h"
#include "platform.h"

#include <cstdint>

struct host_state {
	HWND win; // null while the desktop has taken it away
	HDC dc;
	HGLRC ctx;
	int renderer; // RENDERER_GL, or RENDERER_CPU: the software presenter, without a context
	desktop_place place;
	int closing; // a close request is under way: the window's end is the program's
	uint32_t start_time;
	pacing pace;
	int held;         // what the window holds of the last frame (tintloop_draw; TINTLOOP_REDRAW is 0)
	int span;         // one picture across the window instead of one per monitor
	tint_options opt; // what shows, with what a second start handed over since
	char **paths;     // the handed-over paths opt points at (one block), or null
	int paused;       // the animation holds its time; no frames
	uint32_t paused_at;
	int tray;   // the tray icon is there
	int demo;   // the built-in demo picture shows (nothing named, no foo.lbm)
	int frames;   // drawn since the screen was last checked
	int starting; // the first show is being made ready: a hand-over waits for it
	// why no frames come although the user did not pause: a pause_reason, and how many
	// of how many monitors a window covers (their parts left out)
	int why;
	int covered, monitors;
};
extern host_state host;

// The window class and title of a wallpaper (a second start looks for them).
extern const char host_class_name[];

// main.cpp's services to the rooms.
// The end of the wallpaper: display, context and window go; the window's end ends the loop.
void host_shut_down(HWND w);
// Where the picture goes in the window w: each monitor's part, or with --span across it.
void host_lay_out(HWND w);
// The window made anew in place `now` (the screen check's next place to try).
void host_move_to(const desktop_place &now);
// Hands the settings of `which` (opt_given bits) to the core and the display.
void host_set_up(const tint_options *opt, int which);
// Holds the animation at its time (no frames), or lets it go on from there.
void host_pause(int on);
// The display and the core start again on host.opt, in the same window and context, from
// time 0. 0, or TINTLOOP_NO_PICTURE / -1 as tintloop_init.
int host_restart(void);
// Makes what opt names ready beside what shows (tint_prepare), as the display would start
// it; *demo: it is the built-in demo picture. As tint_prepare.
int host_prepare_picture(const tint_options &opt, int *demo);
// Why what opt names shows nothing, in a line for the user (console_headline).
void host_say_nothing_to_show(const tint_options *opt);
// count paths in one malloc'd vector, ended by a null (free it with free); each made
// absolute first with `absolute`. Null when memory runs out.
char **host_copy_paths(int count, char *const *paths, bool absolute);

#endif

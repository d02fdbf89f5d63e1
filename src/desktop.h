// Where the wallpaper window goes on the system's desktop, and whether it is still
// there: the seam between the host and what differs in kind between desktops. The host
// asks for a place, creates its window with the place's parent, styles and rectangle,
// and hands the window back to be put into place. Implemented by desktop_win32.cpp (the
// shell's windows on each Windows version), desktop_x11.cpp (a desktop window on X11)
// and a scripted fake in the tests. The geometry below is portable (desktop.cpp) and
// tested on its own.
//
// Queries about the wallpaper once it is up (is it covered, which monitors does it
// span) belong here too, one function each, taking the window and its place.
#ifndef TINT_DESKTOP_H
#define TINT_DESKTOP_H

#include "pause.h"
#include "platform.h"

// What kind of desktop the wallpaper was placed on.
enum desktop_kind {
	DESKTOP_NONE,    // no desktop window: a top-level popup of the size asked for
	DESKTOP_BASIC,   // a child of "Progman", under its icons (Windows 7 without Aero, X11)
	DESKTOP_CLASSIC, // a child of the WorkerW behind the icons (Windows 8 to 11 23H2)
	DESKTOP_AERO7,   // Windows 7 with Aero: that WorkerW hidden, a child of "Progman"
	DESKTOP_RAISED,  // a layered child of "Progman" between icons and WorkerW (11 24H2+)
	DESKTOP_OWN,     // a desktop window of our own, below all others (X11 without one)
};

struct desktop_place {
	desktop_kind kind;
	HWND parent;          // null: a top-level window
	DWORD style, exstyle; // for CreateWindowExA
	RECT rect;            // in the parent's client coordinates, or the screen's without a parent
};

// Begins a look for where the wallpaper goes now. It runs beside the caller, which goes
// on drawing and answering meanwhile: on Windows the shell may take a second to answer
// each question, a minute at logon. A look under way goes on, and its answer is the one.
// When it ends the caller's thread hears a message (to a window of the seam's), which
// ends its wait for messages.
void desktop_look(int width, int height);

// 1 when the look has ended, with its place in *place: without a desktop a visible popup
// of width x height at (0, 0) (no parent). 0 while it runs, or when none was begun.
int desktop_found(desktop_place *place);

// Puts a window just created as the place says into its slot among the desktop's
// windows (stacking, layering). From then on the window hears WM_DISPLAYCHANGE when
// the monitors or the resolution change, also as a child window.
void desktop_attach(HWND win, const desktop_place *place);

// Since the last call or the last look began: DESKTOP_REBUILT when the wallpaper should
// look for its place again because the desktop was rebuilt (Explorer restarted, or a
// desktop came for the popup); else DESKTOP_MENDED when its slot was mended in place
// within the same shell (the shell made its layers anew), or the machine woke from sleep
// or the display came on again (the place is looked at once more and the whole frame
// drawn); else 0.
enum { DESKTOP_REBUILT = 1, DESKTOP_MENDED = 2 };
int desktop_moved(const desktop_place *place);

// The monitors as the system has them now, in screen coordinates: writes at most max of
// them to out and returns how many it wrote (0 when the system names none). The
// wallpaper shows the picture once on each.
int desktop_monitors(RECT *out, int max);

// 1 when nobody can see the wallpaper window: on Windows the session is locked, or
// full-screen or maximized windows cover every monitor it spans; on X11 it is unmapped,
// or one window stacked above it covers all of it. 0 otherwise, and whenever it cannot
// tell. With `monitors` also which monitors (bit i for desktop_monitors' i-th) a window
// covers (pause_covered_monitors: a full-screen or maximized window, on X11 one with
// _NET_WM_STATE_FULLSCREEN, or the foreground window over 90 % of it); 0 when none
// is, or it cannot tell. Cheap enough to ask a few times a second.
int desktop_covered(HWND win, const desktop_place *place, unsigned *monitors);

// What the system tells now of the session and the power (pause.h): on Windows from its
// notices (the session, the display, battery saver, the power source) and a look at the
// screen saver; on X11 from the screen saver's events (MIT-SCREEN-SAVER, which wake the
// host's wait), and from the power supplies (the folder TINT_POWER_SUPPLY names, else
// /sys/class/power_supply), the platform profile (battery saver: the file
// TINT_PLATFORM_PROFILE names, else /sys/firmware/acpi/platform_profile) and the
// display's power (DPMS), read again at most every few seconds. How long to wait before
// asking again while the answer holds frames back, in ms, or -1 when a change comes as a
// notice that wakes the loop.
int desktop_power(pause_facts *out);

// While on (a pause that only a notice ends), the seam's own timers rest: on Windows the
// listener's once-a-second look at the wallpaper's slot (the shell's events still come).
void desktop_quiet(int on);

// 1 in a remote session (every frame crosses the network), 0 otherwise and on X11.
int desktop_remote(void);

// Presents the frame in the window's back buffer: only `part` of it (client
// coordinates, top-left origin) where the system can copy a part and leave the back
// buffer as it was (X11 with GLX_MESA_copy_sub_buffer), otherwise the whole buffer, a
// plain SwapBuffers (Windows has no such call; a real GPU draws a whole frame for next
// to nothing). 1 when the back buffer still holds the frame, so that the next one may
// be drawn in part; 0 after a swap. `place` gives the window's height.
int desktop_present(HDC dc, const desktop_place *place, const RECT *part);

// Releases what the looks set up (the shell listener, our own desktop window), and ends
// a look under way.
void desktop_release(void);

// ---- seen on screen ----
// The host checks now and then that what it drew is what the screen shows: it takes
// small square patches of the frame it drew from the back-end, reads the same patches
// of the composed screen here, and compares them (desktop_seen). When the place is not
// seen it tries the others (desktop_next_try, desktop_find_as).

enum { desktop_patch_size = 16, desktop_max_patches = 16 };

// Where to look: up to max patches (client coordinates of the wallpaper window, each
// desktop_patch_size square) on the monitors it spans and not under a visible window
// known to lie above it. How many it wrote; 0 when there is nowhere to look.
int desktop_patches(HWND win, const desktop_place *place, RECT *out, int max);

// The composed screen at those patches of the window, as 8-bit RGB rows from the top,
// patch after patch, into rgb (count * size * size * 3 bytes). 0, or -1 when the
// screen cannot be read.
int desktop_read_screen(HWND win, const desktop_place *place, const RECT *patches, int count, unsigned char *rgb);

// The place of this kind, when the windows it needs exist now (for a kind that is not
// the structural choice: raised, classic, basic). 0, or -1 with no such place.
int desktop_find_as(desktop_place *place, desktop_kind kind);

// Where the place is, in words for the placement line: "child of WorkerW (classic)".
const char *desktop_where(const desktop_place *place);

// The system and the build, for the user's message: "Windows 10.0 build 26100".
void desktop_system(char *out, int size);

// What usually helps when the wallpaper is not seen, as a sentence for the user that
// begins with a space.
const char *desktop_hint(void);

// ---- seen on screen (portable) ----

enum desktop_sight { DESKTOP_UNSURE = -1, DESKTOP_NOT_SEEN = 0, DESKTOP_SEEN = 1 };

// Whether the screen shows the frame, from count patches of each (as desktop_read_screen
// writes them), by structure rather than levels: each pixel's channels must stand in the
// same order against the other pixels' (a sample of all the patches) on the screen as in
// the frame, so that a monotone tone curve (gamma, HDR's brighter or clipped reads,
// colour management) leaves it seen. A pixel keeps its order when at most a quarter of
// its clear differences are reversed (and a quarter at least stay, not tied); a patch
// matches when three quarters of its pixels keep theirs: icon labels over part of it or
// the pointer leave that. Seen when more than half of the patches that tell anything
// match. Pixels of the frame that are nearly black take no part (an empty screen is
// black too). Unsure when nothing tells, or when the read is all of one colour (a black
// capture) while the frame is not.
int desktop_seen(const unsigned char *frame, const unsigned char *screen, int count);

// Patch squares on a grid over each area (client coordinates: the monitor parts of the
// window), 4 x 4 on one area, 3 x 3 on two, 2 x 2 on more, kept away from the edges
// where taskbars sit; those touching a cover left out. How many it wrote (at most max).
int desktop_patch_grid(const RECT *areas, int count, const RECT *covers, int ncovers, RECT *out, int max);

// The next place to try when `now` is not seen, in the fixed order raised, classic,
// basic, skipping the kinds in `tried` (bit 1 << kind); DESKTOP_NONE when none is left.
desktop_kind desktop_next_try(unsigned tried);

// ---- geometry (portable) ----

// The wallpaper's rectangle in its parent's client coordinates: the bounding box of the
// monitors (screen coordinates, the primary's top-left at 0, 0, others anywhere, also
// negative), moved by the screen position of the parent's client origin and kept inside
// the parent's client area (`client_width` x `client_height`). Empty monitor rectangles
// count for nothing; with none left, or none inside the parent, the whole client area.
RECT desktop_span(const RECT *monitors, int count, POINT client_origin, int client_width, int client_height);

// The monitors in the coordinates of a window whose top-left lies at `origin` on the
// screen: out[i] = monitors[i] moved by -origin.
void desktop_monitors_in(const RECT *monitors, int count, POINT origin, RECT *out);

// Each of the count rectangles cut down to its part inside `to` (an empty rectangle
// when it lies outside).
void desktop_clip(RECT *rects, int count, RECT to);

// 1 when each of the `count` target rectangles lies wholly inside one of the `ncovers`
// covering rectangles (all in one coordinate system), 0 otherwise; empty targets count
// as covered, and no targets at all as not covered.
int desktop_hidden_by(const RECT *targets, int count, const RECT *covers, int ncovers);

// Whether the session is away (locked, or its console or remote connection gone) after
// a session notice of this kind (WM_WTSSESSION_CHANGE's codes: 1 console connect,
// 2 console disconnect, 3 remote connect, 4 remote disconnect, 7 lock, 8 unlock), given
// whether it was away before: a connect or an unlock brings it back, others change nothing.
int desktop_session_away(int away, int notice);

#endif

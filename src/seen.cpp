// The screen check: whether the screen shows the wallpaper's frame; see seen.h.
#include "seen.h"
#include "console.h"
#include "desktop.h"
#include "host.h"
#include "messages.h"
#include "msglog.h"
#include "softdisplay.h"
#include "tintloop.h"

#include <cstdio>

// Looks that did not see a place move the wallpaper to the next; when none is seen it goes
// back to the shell's structural choice, stays there and the user is told once. A new
// shell starts the tries afresh; a slot mended within the same shell keeps its verdict.
enum seen_step { SEEN_IDLE, SEEN_TAKE, SEEN_READ };
static struct {
	int due;  // a check is wanted at `at`
	int wake; // ... drawing a frame for it (after a placement); otherwise with the next frame due
	uint32_t at;
	seen_step step;
	int fails;          // looks in a row that did not see this place
	int ever;           // a look saw this place: a "not seen" is a cover until confirmed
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
// a place once seen and now not: looked at again after a while, past a window or a video
// passing over the desktop
static const uint32_t seen_confirm_msec = 10000;

// A new place, or the same one after a change of the shell (afresh: every place may be
// tried again): looked at a moment from now.
void seen_placed(int afresh)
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
	seen.ever = 0;
}

void seen_recheck(void)
{
	if (!seen.ever) {
		seen_placed(1);
		return;
	}
	seen.due = 1;
	seen.wake = host.win != nullptr;
	seen.at = timeGetTime() - host.start_time + seen_first_msec;
	seen.step = SEEN_IDLE;
	seen.fails = 0;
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
			host_move_to(next);
			return;
		}
	}
	// back where the shell's windows said, if they are still there (a restart starts afresh)
	const desktop_place &home = seen.home;
	int back = !seen.settled && (!home.parent || IsWindow(home.parent)) &&
		(home.parent != host.place.parent || home.kind != host.place.kind);
	seen.settled = 1;
	if (back) {
		host_move_to(home);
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

// The screen read a moment after the frame whose patches were taken was presented, and
// before any other is.
static void seen_look(uint32_t now)
{
	int sight = DESKTOP_UNSURE;
	if (seen.count > 0 && desktop_read_screen(host.win, &host.place, seen.patches, seen.count, seen.screen) == 0) {
		sight = desktop_seen(seen.frame, seen.screen, seen.count);
	}
	seen.step = SEEN_IDLE;
	host.frames = 0;
	const char *verdict = sight == DESKTOP_SEEN ? "seen on screen"
		: sight == DESKTOP_NOT_SEEN             ? "not seen on screen"
												: "unsure whether seen on screen";
	if (host.opt.trace) log_say(LOG_TRACE, MSG_HOST_LOOK, desktop_where(&host.place), verdict);
	// a window may have passed over it; over a place once seen, a game or a video may
	// cover the desktop for a while: confirmed twice more
	if (sight == DESKTOP_NOT_SEEN && ++seen.fails < (seen.ever ? 3 : 2)) {
		seen.at = now + (seen.ever ? seen_confirm_msec : seen_again_msec);
		return;
	}
	if (sight == DESKTOP_SEEN) {
		seen.ever = 1;
		seen.fails = 0;
	}
	if (!seen.said) {
		seen.said = 1;
		log_say(LOG_STATUS, MSG_HOST_PLACED, desktop_where(&host.place), verdict);
	}
	seen.wake = 0;
	seen.at = now + seen_every_msec;
	if (sight == DESKTOP_NOT_SEEN) {
		seen.fails = 0;
		seen_move_on();
	}
}

// When a screen check asked for this frame (drawn whole for it): its patches, from the
// display that drew it (the software frame f, or the GL back buffer), before it is
// presented.
void seen_take_patches(const soft_frame *f, uint32_t tmsec)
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

int seen_turn(uint32_t now, int32_t *wait_msec)
{
	// not while nobody sees the wallpaper, and once a minute only when frames are drawn anyway
	int32_t seen_in = (int32_t)(seen.at - now);
	if (!seen.due || host.pace.hidden ||
		(seen.step != SEEN_READ && !(seen.wake || (host.frames > 0 && *wait_msec == 0)))) {
		return 0;
	}
	if (seen.step == SEEN_READ) {
		if (seen_in <= 0) {
			seen_look(now);
			return 1;
		}
		// the next present waits for the read, so that the screen still shows the frame
		// whose patches were taken (one frame late, about once a minute)
		*wait_msec = seen_in;
		return 0;
	}
	if (seen_in <= 0 && seen.step == SEEN_IDLE) {
		if (desktop_patches(host.win, &host.place, seen.patches, desktop_max_patches) > 0) {
			seen.step = SEEN_TAKE;
			host.pace.repaint = true; // the whole frame, for its patches
		} else {                      // nowhere to look now
			seen.wake = 0;
			seen.at = now + seen_every_msec;
		}
		return 1;
	}
	if (seen_in > 0 && (*wait_msec == PACE_FOREVER || *wait_msec > seen_in)) {
		*wait_msec = seen_in;
	}
	return 0;
}

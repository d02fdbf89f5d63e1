// The check that the screen shows the wallpaper: after each placement (a second later, to
// let the system show it), after a change of the shell and then about once a minute while
// frames are drawn, one whole frame is drawn, patches of it are taken from the display
// before it is presented, and a moment later the same patches of the composed screen are
// read and compared (desktop.h); the next frame is presented only after that read, so that
// the screen shows exactly the frame whose patches were taken. Two failed looks in a row
// (three, ten seconds apart, when a look saw the place before) move the wallpaper to the next place in the
// fixed order; when none is seen it goes back to the shell's structural
// choice, stays and the user is told once. One line per placement says where it is and
// whether it is seen. A room of the host (host.h); main thread only.
#ifndef TINT_SEEN_H
#define TINT_SEEN_H

#include <cstdint>

struct soft_frame;

// A new place, or the same one after a change of the shell (afresh: every place may be
// tried again): looked at a moment from now.
void seen_placed(int afresh);

// The same place after its slot was mended within the same shell (its order restored, a
// layer re-slotted), or a new layout of the monitors: a place once seen keeps its verdict
// and is looked at once more, without a new round of tries; one never seen is tried
// afresh, as seen_placed(1).
void seen_recheck(void);

// The frame just drawn (whole, when the check asked for it), before it is presented: its
// patches, from the software frame f, or from the GL back buffer when f is null.
void seen_take_patches(const soft_frame *f, uint32_t tmsec);

// A turn of the loop at now (ms of the animation) that would wait *wait_msec (PACE_FOREVER:
// for a message): 1 when the check took this turn (the loop goes round again); else 0,
// with *wait_msec shortened to the check's next step when that comes first.
int seen_turn(uint32_t now, int32_t *wait_msec);

#endif

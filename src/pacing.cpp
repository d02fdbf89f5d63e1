// Frame pacing: see pacing.h. Differences of times are taken as signed 32-bit values,
// so the decisions hold across the wrap of the millisecond clock.
#include "pacing.h"

pacing pace_start(uint32_t now)
{
	pacing p = {};
	p.repaint = true;
	p.checked = now - pace_check_msec; // ask before the first frame
	return p;
}

void pace_frame_done(pacing *p, uint32_t t, int next)
{
	p->repaint = false;
	p->due_set = next >= 0;
	p->due = t + (uint32_t)(next >= 0 ? next : 0);
}

int32_t pace_wait(const pacing *p, uint32_t now)
{
	if (!p->repaint && !p->due_set) {
		return PACE_FOREVER;
	}
	if (p->hidden) {
		// frames wait until the next look shows the wallpaper again
		int32_t left = (int32_t)(p->checked + pace_check_msec - now);
		return left > 0 ? left : 1;
	}
	if (p->repaint) {
		return 0;
	}
	int32_t left = (int32_t)(p->due - now);
	return left > 0 ? left : 0;
}

bool pace_check_due(const pacing *p, uint32_t now)
{
	if (!p->repaint && !p->due_set) {
		return false; // idle: there is no frame to hold back
	}
	// a repaint while hidden is most likely the wallpaper showing again
	return (p->hidden && p->repaint) || now - p->checked >= pace_check_msec;
}

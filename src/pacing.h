// Frame pacing of the host: the pure decision, each time the message queue is empty,
// between drawing a frame now, waiting a while for messages and waiting for messages
// only; and when to ask again whether anybody can see the wallpaper. Times are the
// host's time_msec (milliseconds since its start, wrapping at 2^32).
#ifndef TINT_PACING_H
#define TINT_PACING_H

#include <cstdint>

struct pacing {
	bool due_set; // a frame is due at `due`
	uint32_t due;
	bool repaint;     // the system asked for the window's content
	bool hidden;      // nobody can see the wallpaper: no frames
	uint32_t checked; // when visibility was last asked
};

// How often visibility is asked while frames run or while hidden.
constexpr uint32_t pace_check_msec = 250;
// What pace_wait answers when only a message can bring the next frame.
constexpr int32_t PACE_FOREVER = -1;

// The starting state: one frame at once, visibility not asked yet.
pacing pace_start(uint32_t now);
// After the frame drawn at t; next is the core's answer (ms from t, or -1 for none).
void pace_frame_done(pacing *p, uint32_t t, int next);
// 0: draw now; > 0: wait that many ms for a message; PACE_FOREVER: wait for one.
int32_t pace_wait(const pacing *p, uint32_t now);
// Whether visibility should be asked now, before pace_wait.
bool pace_check_due(const pacing *p, uint32_t now);

#endif

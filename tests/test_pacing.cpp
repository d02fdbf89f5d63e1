// The host's pacing decisions: when to draw, how long to wait, when to ask whether
// the wallpaper can be seen.
#include "pacing.h"

#include <gtest/gtest.h>

namespace {

// Drives the pacing functions with made-up clock values, so no test has to wait. The state starts
// with a frame and a look due, pace_frame_done sets the next due time, and pace_wait and
// pace_check_due read the state. Times are 32-bit milliseconds that may wrap.
TEST(Pacing, StartsWithOneFrameAtOnceAndALookFirst)
{
	for (uint32_t now : {0u, 5u, 0xfffffff0u}) {
		pacing p = pace_start(now);
		EXPECT_EQ(pace_wait(&p, now), 0) << now;
		EXPECT_TRUE(pace_check_due(&p, now)) << now;
	}
}

TEST(Pacing, FrameDoneSetsTheNextDueTime)
{
	// A next of -1 leaves no frame due. In the last row 0xfffffff0 is 16 short of the wrap, so 34
	// more gives 18.
	struct {
		uint32_t t;
		int next;
		bool due_set;
		uint32_t due;
	} cases[] = {
		{100, 34, true, 134}, {100, 0, true, 100}, {100, -1, false, 100},
		{0xfffffff0u, 34, true, 18}, // across the wrap
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.next);
		pacing p = pace_start(0);
		pace_frame_done(&p, c.t, c.next);
		EXPECT_FALSE(p.repaint);
		EXPECT_EQ(p.due_set, c.due_set);
		EXPECT_EQ(p.due, c.due);
	}
}

TEST(Pacing, WaitsAndLooks)
{
	// With the last look at 100, the next is due at 350. A hidden frame waits for it: 350 - 134 =
	// 216.
	struct {
		const char *name;
		pacing p; // due_set, due, repaint, hidden, checked
		uint32_t now;
		int32_t wait;
		bool check;
	} cases[] = {
		{"frame due later", {true, 134, false, false, 100}, 110, 24, false},
		{"frame due now", {true, 134, false, false, 100}, 134, 0, false},
		{"frame overdue", {true, 134, false, false, 100}, 200, 0, false},
		{"frame due later, look due", {true, 400, false, false, 100}, 350, 50, true},
		{"due across the wrap", {true, 5, false, false, 0xfffffff0u}, 0xfffffffau, 11, false},
		{"idle waits for a message", {false, 0, false, false, 100}, 100000, PACE_FOREVER, false},
		{"repaint draws at once", {false, 0, true, false, 100}, 110, 0, false},
		{"repaint, look due", {false, 0, true, false, 100}, 350, 0, true},
		{"repaint while a frame is due later", {true, 500, true, false, 100}, 110, 0, false},
		{"hidden holds the frame until the next look", {true, 134, false, true, 100}, 134, 216, false},
		{"hidden, look due", {true, 134, false, true, 100}, 350, 1, true},
		{"hidden and idle: nothing to hold back", {false, 0, false, true, 100}, 5000, PACE_FOREVER, false},
		{"hidden, a repaint asks for a look at once", {false, 0, true, true, 100}, 110, 240, true},
	};
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(pace_wait(&c.p, c.now), c.wait);
		EXPECT_EQ(pace_check_due(&c.p, c.now), c.check);
	}
}

} // namespace

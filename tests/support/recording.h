// A recording back-end of the display contract for the core's tests: defines resize,
// set_palette and upd_interval and logs, in order, every resize, every set_palette,
// every change of the framebuffer's bytes and every write of upd_interval. Pixel and
// interval writes have no call of their own, so they are noticed at the next back-end
// call or at flush() and logged just before it (pixels first, then the interval).
#ifndef TINT_TEST_RECORDING_H
#define TINT_TEST_RECORDING_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace recording {

enum kind { EV_RESIZE, EV_PALETTE, EV_PIXELS, EV_INTERVAL };

struct event {
	kind what;
	int a, b, c, d; // resize: xsz, ysz; palette: idx, r, g, b; interval: value
	bool operator==(const event &o) const;
};

std::string to_string(const event &ev);
std::string to_string(const std::vector<event> &evs);
void PrintTo(const event &ev, std::ostream *os); // readable test failures

event resize_ev(int x, int y);
event palette_ev(int idx, int r, int g, int b);
event pixels_ev();
event interval_ev(int us);

// Byte every unwritten framebuffer byte holds after reset or scribble.
constexpr unsigned char fill = 0xEE;

// Fresh state: a framebuffer of capacity bytes filled with `fill`, fbwidth x fbheight
// = w x h, an empty log, upd_interval = -1, resize following the request, the
// displayed palette all zero.
void reset(int w, int h, size_t capacity);

// From now on resize leaves the size at w x h whatever it is asked for (crop and pad
// tests); w < 0 goes back to following the request. The buffer grows when needed.
void fix_size(int w, int h);

// Notices pixel and interval writes since the last logged call, then returns the log
// and clears it. upd_interval is set back to -1 so that every later write shows.
std::vector<event> take();

// The framebuffer memory (capacity bytes), the displayed palette (entry i at 3i), and
// how often the values passed to set_palette or resize were outside their ranges.
const std::vector<unsigned char> &buffer();
const unsigned char *palette();
int bad_values();

// Overwrites the whole buffer with bytes that differ from its current ones, so that a
// later rewrite with the same picture shows up as a change.
void scribble();

} // namespace recording

#endif

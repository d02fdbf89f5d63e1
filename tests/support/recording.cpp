// Recording back-end (see recording.h).
#include "recording.h"
#include "app.h"

#include <cstring>

int upd_interval;

namespace recording {

namespace {

std::vector<event> log;
// snap holds buf as it was last logged; a difference between them is a write not yet reported.
std::vector<unsigned char> buf, snap;
unsigned char pal[768];
// Negative: resize grants the size asked for.
int fixed_w = -1, fixed_h = -1;
int bad;

// Pixels and upd_interval are written as plain memory, so changes are found by comparing. Several
// writes between two calls give one pixels event, rewriting the same bytes gives none, and pixels
// are logged ahead of the interval whichever came first. -1 marks an interval already taken.
void notice()
{
	if (buf != snap) {
		log.push_back(pixels_ev());
		snap = buf;
	}
	if (upd_interval != -1) {
		log.push_back(interval_ev(upd_interval));
		upd_interval = -1;
	}
}

} // namespace

bool event::operator==(const event &o) const
{
	return what == o.what && a == o.a && b == o.b && c == o.c && d == o.d;
}

std::string to_string(const event &ev)
{
	switch (ev.what) {
	case EV_RESIZE:
		return "resize(" + std::to_string(ev.a) + "," + std::to_string(ev.b) + ")";
	case EV_PALETTE:
		return "pal(" + std::to_string(ev.a) + ":" + std::to_string(ev.b) + "," + std::to_string(ev.c) + "," +
			std::to_string(ev.d) + ")";
	case EV_PIXELS:
		return "pixels";
	case EV_INTERVAL:
		return "interval(" + std::to_string(ev.a) + ")";
	}
	return "?";
}

std::string to_string(const std::vector<event> &evs)
{
	std::string s;
	for (const event &ev : evs) {
		s += to_string(ev) + " ";
	}
	return s;
}

void PrintTo(const event &ev, std::ostream *os)
{
	*os << to_string(ev);
}

event resize_ev(int x, int y)
{
	return {EV_RESIZE, x, y, 0, 0};
}
event palette_ev(int idx, int r, int g, int b)
{
	return {EV_PALETTE, idx, r, g, b};
}
event pixels_ev()
{
	return {EV_PIXELS, 0, 0, 0, 0};
}
event interval_ev(int us)
{
	return {EV_INTERVAL, us, 0, 0, 0};
}

// capacity is independent of w * h, so the buffer can be larger than the visible area. Undoes
// fix_size, which therefore has to follow it.
void reset(int w, int h, size_t capacity)
{
	log.clear();
	buf.assign(capacity, fill);
	snap = buf;
	fbpixels = buf.data();
	fbwidth = w;
	fbheight = h;
	upd_interval = -1;
	fixed_w = fixed_h = -1;
	bad = 0;
	memset(pal, 0, sizeof pal);
}

void fix_size(int w, int h)
{
	fixed_w = w;
	fixed_h = h;
}

std::vector<event> take()
{
	// Picks up writes made since the last resize or set_palette, which would otherwise be missing.
	notice();
	std::vector<event> res;
	res.swap(log);
	return res;
}

const std::vector<unsigned char> &buffer()
{
	return buf;
}
const unsigned char *palette()
{
	return pal;
}
int bad_values()
{
	return bad;
}

// Inverting changes every byte, whatever it held; copying to snap keeps this out of the log.
void scribble()
{
	for (unsigned char &b : buf) {
		b = (unsigned char)~b;
	}
	snap = buf;
}

} // namespace recording

using namespace recording;

void resize(int xsz, int ysz)
{
	// Logs earlier writes first, so that they stand before this event.
	notice();
	log.push_back(resize_ev(xsz, ysz));
	if (xsz < 0 || ysz < 0) {
		bad++;
	}
	int w = fixed_w >= 0 ? fixed_w : xsz, h = fixed_w >= 0 ? fixed_h : ysz;
	size_t need = (size_t)(w > 0 ? w : 0) * (size_t)(h > 0 ? h : 0);
	// The buffer only grows: from 16 bytes, 4 x 5 extends it to 20. Both vectors get the same new
	// bytes, so growth is not taken for drawing, and fbpixels is renewed because the storage may
	// move.
	if (need > buf.size()) {
		buf.resize(need, fill);
		snap.resize(need, fill);
		fbpixels = buf.data();
	}
	fbwidth = w;
	fbheight = h;
}

void set_palette(int idx, int r, int g, int b)
{
	notice();
	log.push_back(palette_ev(idx, r, g, b));
	// A call out of range stays in the log but leaves pal alone, as its index could fall outside
	// the 768 bytes.
	if (idx < 0 || idx > 255 || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
		bad++;
		return;
	}
	pal[3 * idx] = (unsigned char)r;
	pal[3 * idx + 1] = (unsigned char)g;
	pal[3 * idx + 2] = (unsigned char)b;
}

// The portable part of the desktop seam: where the wallpaper's rectangle lies, given
// the monitors and the parent window the system reports.
#include "desktop.h"

// Works on plain rectangles and pixel bytes without calling the system, so callers gather
// monitors, covers and screen contents first. Right and bottom edges are exclusive, and a
// rectangle without area is skipped rather than treated as an error. For the on-screen check, the
// patch grid picks the places, the comparison judges the pixels read there, and the next-try
// choice names another kind of desktop. Nothing is kept between calls: state such as the away flag
// or the tried kinds is passed in.
static int is_empty(const RECT &r)
{
	return r.right <= r.left || r.bottom <= r.top;
}

RECT desktop_span(const RECT *monitors, int count, POINT client_origin, int client_width, int client_height)
{
	RECT client = {0, 0, client_width, client_height};
	RECT span = {0, 0, 0, 0};
	// The span starts from the first non-empty monitor, not from the zero rectangle, which would
	// pull the point 0, 0 into the box when all monitors lie to one side of it.
	int any = 0;
	for (int i = 0; i < count; i++) {
		const RECT &m = monitors[i];
		if (is_empty(m)) continue;
		if (!any) {
			span = m;
			any = 1;
			continue;
		}
		if (m.left < span.left) span.left = m.left;
		if (m.top < span.top) span.top = m.top;
		if (m.right > span.right) span.right = m.right;
		if (m.bottom > span.bottom) span.bottom = m.bottom;
	}
	if (!any) return client;

	// With monitors spanning -1920 to 1920 and the parent's origin at -1920, the horizontal span
	// becomes 0 to 3840.
	RECT r = {span.left - client_origin.x, span.top - client_origin.y, span.right - client_origin.x,
		span.bottom - client_origin.y};
	// a part outside the parent would never be seen, and the picture is fitted to the window
	if (r.left < 0) r.left = 0;
	if (r.top < 0) r.top = 0;
	if (r.right > client_width) r.right = client_width;
	if (r.bottom > client_height) r.bottom = client_height;
	return is_empty(r) ? client : r;
}

void desktop_monitors_in(const RECT *monitors, int count, POINT origin, RECT *out)
{
	// Each field is read before the same field is written, so out may be the monitors array
	// itself.
	for (int i = 0; i < count; i++) {
		out[i].left = monitors[i].left - origin.x;
		out[i].top = monitors[i].top - origin.y;
		out[i].right = monitors[i].right - origin.x;
		out[i].bottom = monitors[i].bottom - origin.y;
	}
}

void desktop_clip(RECT *rects, int count, RECT to)
{
	for (int i = 0; i < count; i++) {
		RECT &r = rects[i];
		// A rectangle outside comes out inverted, not zeroed: 100 to 200 cut to 0 to 50 gives 100
		// to 50, which is_empty still recognises.
		if (r.left < to.left) r.left = to.left;
		if (r.top < to.top) r.top = to.top;
		if (r.right > to.right) r.right = to.right;
		if (r.bottom > to.bottom) r.bottom = to.bottom;
	}
}

int desktop_hidden_by(const RECT *targets, int count, const RECT *covers, int ncovers)
{
	int any = 0;
	for (int i = 0; i < count; i++) {
		const RECT &t = targets[i];
		if (is_empty(t)) continue;
		any = 1;
		int hidden = 0;
		for (int j = 0; j < ncovers && !hidden; j++) {
			const RECT &c = covers[j];
			// One cover must contain the whole target; two windows that each hide half of it do
			// not add up.
			hidden = c.left <= t.left && c.top <= t.top && c.right >= t.right && c.bottom >= t.bottom;
		}
		if (!hidden) return 0;
	}
	return any;
}

int desktop_session_away(int away, int notice)
{
	switch (notice) {
	case 2: // WTS_CONSOLE_DISCONNECT
	case 4: // WTS_REMOTE_DISCONNECT
	case 7: // WTS_SESSION_LOCK
		return 1;
	case 1: // WTS_CONSOLE_CONNECT
	case 3: // WTS_REMOTE_CONNECT
	case 8: // WTS_SESSION_UNLOCK
		return 0;
	default: // logon, logoff, remote control: nothing about being there
		return away;
	}
}

int desktop_seen(const unsigned char *frame, const unsigned char *screen, int count)
{
	// dark: a frame pixel this close to black takes no part (an empty screen is black
	// too); clear: a difference of the frame's that the screen must keep in order;
	// noise: a difference of the screen's that breaks no order; flat: a read whose
	// channels spread no more is of one colour; stride: every so many pixels are the
	// others each voting pixel is ranked against (a few milliseconds a look)
	const int pixels = desktop_patch_size * desktop_patch_size, n = count * pixels;
	const int dark = 24, clear = 8, noise = 2, flat = 4, stride = 7;
	int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
	for (int i = 0; i < n * 3; i++) {
		int c = i % 3, v = screen[i];
		lo[c] = v < lo[c] ? v : lo[c];
		hi[c] = v > hi[c] ? v : hi[c];
	}
	// a black capture (remote sessions, some laptops), or one colour: it tells nothing
	if (n == 0 || (hi[0] - lo[0] <= flat && hi[1] - lo[1] <= flat && hi[2] - lo[2] <= flat)) return DESKTOP_UNSURE;

	auto lit = [&](int i) {
		const unsigned char *f = frame + i * 3;
		return f[0] > dark || f[1] > dark || f[2] > dark;
	};
	// the others, channel by channel, for a loop the compiler can make wide
	short ref_frame[3][desktop_max_patches * desktop_patch_size * desktop_patch_size / stride + 1];
	short ref_screen[3][desktop_max_patches * desktop_patch_size * desktop_patch_size / stride + 1];
	int refs = 0;
	for (int j = 0; j < n && refs < (int)(sizeof ref_frame[0] / sizeof ref_frame[0][0]); j += stride) {
		if (!lit(j)) continue;
		for (int c = 0; c < 3; c++) {
			ref_frame[c][refs] = frame[j * 3 + c];
			ref_screen[c][refs] = screen[j * 3 + c];
		}
		refs++;
	}
	int telling = 0, matching = 0;
	for (int p = 0; p < count; p++) {
		int voting = 0, in_order = 0;
		for (int i = p * pixels; i < (p + 1) * pixels; i += 2) { // every other pixel votes
			if (!lit(i)) continue;
			// the order of each channel against the others': a tone curve, HDR or colour
			// management keeps it, another picture does not (a pixel against itself ties)
			int told = 0, kept = 0, broken = 0;
			for (int c = 0; c < 3; c++) {
				const int fi = frame[i * 3 + c], si = screen[i * 3 + c];
				const short *rf = ref_frame[c], *rs = ref_screen[c];
				for (int k = 0; k < refs; k++) {
					int df = rf[k] - fi, ds = rs[k] - si;
					int up = df >= clear, down = df <= -clear;
					told += up | down;
					kept += (up & (ds > 0)) | (down & (ds < 0));
					broken += (up & (ds < -noise)) | (down & (ds > noise));
				}
			}
			if (!told) continue;
			voting++;
			// a clipping curve ties many, but keeps some order and breaks little
			in_order += kept >= 3 * broken && kept * 4 >= told;
		}
		if (!voting) continue;
		telling++;
		matching += in_order * 4 >= voting * 3;
	}
	if (!telling) return DESKTOP_UNSURE;
	return matching * 2 > telling ? DESKTOP_SEEN : DESKTOP_NOT_SEEN;
}

static int touches(const RECT &a, const RECT &b)
{
	// Strict comparisons let rectangles that only share an edge count as apart.
	return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int desktop_patch_grid(const RECT *areas, int count, const RECT *covers, int ncovers, RECT *out, int max)
{
	const int n = count == 1 ? 4 : count == 2 ? 3 : 2, half = desktop_patch_size / 2;
	int written = 0;
	for (int a = 0; a < count; a++) {
		const RECT &r = areas[a];
		long w = r.right - r.left, h = r.bottom - r.top;
		if (w < desktop_patch_size || h < desktop_patch_size) continue;
		for (int j = 0; j < n; j++) {
			for (int i = 0; i < n && written < max; i++) {
				// centres at 1/2n, 3/2n, ... of the area
				long x = r.left + w * (2 * i + 1) / (2 * n) - half, y = r.top + h * (2 * j + 1) / (2 * n) - half;
				// On a single area 1920 wide the centres fall at 240, 720, 1200 and 1680, so the
				// first patch starts at 232.
				RECT p = {x, y, x + desktop_patch_size, y + desktop_patch_size};
				// Small areas push outer patches over the edge: at width 20 with n = 4 the first
				// would start 6 pixels outside.
				if (p.left < r.left || p.top < r.top || p.right > r.right || p.bottom > r.bottom) continue;
				int covered = 0;
				for (int c = 0; c < ncovers && !covered; c++) covered = touches(p, covers[c]);
				if (!covered) out[written++] = p;
			}
		}
	}
	return written;
}

desktop_kind desktop_next_try(unsigned tried)
{
	const desktop_kind order[] = {DESKTOP_RAISED, DESKTOP_CLASSIC, DESKTOP_BASIC};
	for (desktop_kind k : order) {
		// With only the raised bit set (1 << 4, so 16), the classic kind is returned.
		if (!(tried & (1u << k))) return k;
	}
	return DESKTOP_NONE;
}

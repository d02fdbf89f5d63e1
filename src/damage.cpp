// Changed boxes and the window part they cover; see damage.h.
#include "damage.h"

#include <climits>
#include <cmath>
#include <cstring>

void damage_find_boxes(damage_boxes *b, const unsigned char *pixels, int width, int height)
{
	for (auto &k : b->box) {
		k[0] = k[1] = INT_MAX;
		k[2] = k[3] = 0;
	}
	const unsigned char *p = pixels;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			int *k = b->box[*p++];
			k[0] = x < k[0] ? x : k[0];
			k[2] = x >= k[2] ? x + 1 : k[2];
			k[1] = y < k[1] ? y : k[1];
			k[3] = y + 1;
		}
	}
}

// The box, in framebuffer pixels, of the pixels whose colour differs from the frame
// on show (x0, y0, x1, y1, ends exclusive); false when there are none.
static bool changed_box(const damage_boxes *b, const unsigned char *pal, const unsigned char *shown, int *out)
{
	int r[4] = {INT_MAX, INT_MAX, 0, 0};
	for (int i = 0; i < 256; i++) {
		const int *k = b->box[i];
		if (k[0] >= k[2] || memcmp(pal + i * 3, shown + i * 3, 3) == 0) {
			continue;
		}
		r[0] = k[0] < r[0] ? k[0] : r[0];
		r[1] = k[1] < r[1] ? k[1] : r[1];
		r[2] = k[2] > r[2] ? k[2] : r[2];
		r[3] = k[3] > r[3] ? k[3] : r[3];
	}
	memcpy(out, r, sizeof r);
	return r[0] < r[2];
}

// Where framebuffer pixels [p0, p1) of one axis land in an area of `size` window
// pixels from `at`, through the fit's scale and offset on that axis (flip: rows, which
// run downwards in the picture and upwards in the fit): widened by a window pixel on
// each side against rounding, cut to the area. Writes the start and the end.
static void map_span(int p0, int p1, int fb_size, float scale, float offset, int at, int size, bool flip, int *out)
{
	float a = (scale * (2.0f * (float)p0 / (float)fb_size - 1) + offset + 1) * 0.5f;
	float b = (scale * (2.0f * (float)p1 / (float)fb_size - 1) + offset + 1) * 0.5f;
	if (flip) {
		a = (1 - scale * (1 - 2.0f * (float)p0 / (float)fb_size) - offset) * 0.5f;
		b = (1 - scale * (1 - 2.0f * (float)p1 / (float)fb_size) - offset) * 0.5f;
	}
	float lo = floorf(a * (float)size) - 1, hi = ceilf(b * (float)size) + 1;
	out[0] = at + (int)fmaxf(0, fminf(lo, (float)size));
	out[1] = at + (int)fmaxf(0, fminf(hi, (float)size));
}

tint_rect damage_part(const damage_boxes *b, const unsigned char *pal, const unsigned char *shown, int fb_w, int fb_h,
	const tint_rect *areas, const tint_fit *fits, int count, int grow)
{
	int p[4];
	if (fb_w <= 0 || fb_h <= 0 || !changed_box(b, pal, shown, p)) {
		return tint_rect{0, 0, 0, 0};
	}
	p[0] -= grow, p[1] -= grow, p[2] += grow, p[3] += grow;
	int u[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
	for (int i = 0; i < count; i++) {
		int xs[2], ys[2];
		map_span(p[0], p[2], fb_w, fits[i].sx, fits[i].tx, areas[i].x, areas[i].w, false, xs);
		map_span(p[1], p[3], fb_h, fits[i].sy, fits[i].ty, areas[i].y, areas[i].h, true, ys);
		if (xs[0] >= xs[1] || ys[0] >= ys[1]) {
			continue;
		}
		u[0] = xs[0] < u[0] ? xs[0] : u[0];
		u[1] = ys[0] < u[1] ? ys[0] : u[1];
		u[2] = xs[1] > u[2] ? xs[1] : u[2];
		u[3] = ys[1] > u[3] ? ys[1] : u[3];
	}
	if (u[0] >= u[2]) {
		return tint_rect{0, 0, 0, 0};
	}
	return tint_rect{u[0], u[1], u[2] - u[0], u[3] - u[1]};
}

int damage_shown(const tint_rect *areas, const tint_fit *fits, int count, unsigned hidden, int win_w, int win_h,
	tint_rect *out, tint_fit *out_fits, tint_rect *box)
{
	int n = 0, x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
	for (int i = 0; i < count; i++) {
		if (i < 32 && (hidden >> i & 1)) continue;
		const tint_rect &a = areas[i];
		out[n] = a;
		out_fits[n++] = fits[i];
		x0 = a.x < x0 ? a.x : x0;
		y0 = a.y < y0 ? a.y : y0;
		x1 = a.x + a.w > x1 ? a.x + a.w : x1;
		y1 = a.y + a.h > y1 ? a.y + a.h : y1;
	}
	if (n == count || n == 0) {
		memcpy(out, areas, (size_t)count * sizeof *out);
		memcpy(out_fits, fits, (size_t)count * sizeof *out_fits);
		*box = tint_rect{0, 0, win_w, win_h};
		return count;
	}
	*box = tint_rect{x0, y0, x1 - x0, y1 - y0};
	return n;
}

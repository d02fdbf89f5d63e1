// The software presenter's portable part; see softdisplay.h.
#include "msglog.h"
#include "softdisplay.h"
#include "app.h"
#include "damage.h"
#include "fbshare.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Where one area's picture lands: per window column of the area the picture column it
// shows, per window row the picture row, over the covered span [x0, x1) x [y0, y1)
// (window coordinates); outside it the area is black.
struct area_map {
	int ax, ay; // the area's top-left in the window
	int x0, x1, y0, y1;
	int *cols, *rows; // indexed from the area's own left and top
};

static struct {
	int fit_mode;
	int filter_mode;
	tint_rect areas[tintloop_max_areas];
	int area_count;
	unsigned hidden; // the areas under a covering window
	unsigned char pal[768];
	uint32_t lut[256]; // pal as 0x00RRGGBB
	// The frame drawn last: its palette, window and framebuffer size; shown_valid is
	// cleared by whatever makes the whole frame differ.
	unsigned char shown_pal[768];
	int shown_valid;
	int shown_w, shown_h, shown_fbw, shown_fbh;
	damage_boxes boxes;
	size_t fb_capacity;
	area_map maps[tintloop_max_areas];
	int *map_mem;
	size_t map_cap;
	// what the maps were made for: they change only with these
	tint_rect map_areas[tintloop_max_areas];
	tint_fit map_fits[tintloop_max_areas];
	int map_count, map_fbw, map_fbh, map_w, map_h;
} sd;

int softdisplay_init(int count, char *const *paths)
{
	softdisplay_cleanup();
	if (sd.filter_mode == FILTER_SHARP) {
		log_say(LOG_PROBLEM, "the sharp filter needs --renderer gl; drawing with nearest pixels\n");
	}
	int started = fbshare_start_core(count, paths, &sd.fb_capacity);
	if (started != 0) {
		return started == FBSHARE_NO_PICTURE ? TINTLOOP_NO_PICTURE : -1;
	}
	damage_find_boxes(&sd.boxes, fbpixels, fbwidth, fbheight);
	return 0;
}

void softdisplay_cleanup(void)
{
	if (fbpixels && sd.fb_capacity) {
		tint_cleanup();
		free(fbpixels);
		fbpixels = nullptr;
	}
	free(sd.map_mem);
	int fit = sd.fit_mode, filter = sd.filter_mode, count = sd.area_count;
	tint_rect areas[tintloop_max_areas];
	memcpy(areas, sd.areas, sizeof areas);
	sd = {};
	// the settings outlive a run
	sd.fit_mode = fit;
	sd.filter_mode = filter;
	sd.area_count = count;
	memcpy(sd.areas, areas, sizeof areas);
}

void softdisplay_resize(int xsz, int ysz)
{
	if (xsz == fbwidth && ysz == fbheight) {
		return;
	}
	if (xsz < 0 || ysz < 0) {
		log_say(LOG_PROBLEM, "resize: invalid framebuffer size %dx%d\n", xsz, ysz);
		return;
	}
	if (fbshare_make_room(&sd.fb_capacity, xsz, ysz) == -1) {
		return;
	}
	fbwidth = xsz;
	fbheight = ysz;
	sd.shown_valid = 0;
}

void softdisplay_set_palette(int idx, int r, int g, int b)
{
	if (idx < 0 || idx > 255) {
		return;
	}
	unsigned char *e = sd.pal + idx * 3;
	e[0] = (unsigned char)r;
	e[1] = (unsigned char)g;
	e[2] = (unsigned char)b;
	sd.lut[idx] = (uint32_t)e[0] << 16 | (uint32_t)e[1] << 8 | e[2];
}

void softdisplay_set_fit(int mode)
{
	sd.fit_mode = mode;
	sd.shown_valid = 0;
}

void softdisplay_set_filter(int mode)
{
	sd.filter_mode = mode;
}

void softdisplay_set_hidden(unsigned areas)
{
	sd.hidden = areas;
}

void softdisplay_set_areas(const tint_rect *list, int count)
{
	sd.area_count = fbshare_keep_areas(sd.areas, tintloop_max_areas, list, count);
	sd.shown_valid = 0;
}

// One axis of an area as the GL display rasterises it: the quad's edges go through
// the fit and the viewport in single precision, as the GL pipeline takes them, and a
// window pixel is covered when its centre lies in [lo, hi); the picture pixel it shows
// is where its centre falls between the edges. at: the area's start in the window;
// flip: rows, which GL counts from the bottom of the window (win_size high). Writes
// the picture pixel of each of the area's `size` pixels (-1: not covered) and the
// covered span in window coordinates.
static void map_axis(
	int fb_size, float scale, float offset, int at, int size, int win_size, bool flip, int *map, int *first, int *end)
{
	float half = (float)size * 0.5f;
	float base = flip ? (float)(win_size - at - size) : (float)at; // the viewport's origin in GL terms
	float lo = (offset - scale) * half + (base + half);
	float hi = (offset + scale) * half + (base + half);
	double span = (double)hi - (double)lo;
	*first = *end = at;
	bool any = false;
	for (int i = 0; i < size; i++) {
		// the pixel's centre in GL window coordinates
		int gl_pixel = flip ? win_size - 1 - (at + i) : at + i;
		double c = gl_pixel + 0.5;
		if (span <= 0 || c < lo || c >= hi) {
			map[i] = -1;
			continue;
		}
		// textures run downwards from the top edge
		double t = flip ? ((double)hi - c) / span : (c - (double)lo) / span;
		int p = (int)floor(t * fb_size);
		map[i] = p < 0 ? 0 : p >= fb_size ? fb_size - 1 : p;
		if (!any) {
			*first = at + i;
			any = true;
		}
		*end = at + i + 1;
	}
}

// The maps of every area for its fit, the window and the framebuffer's size now. false
// when there is no memory for them (nothing is drawn then).
static bool make_maps(const tint_rect *list, const tint_fit *fits, int count)
{
	if (sd.map_mem && count == sd.map_count && fbwidth == sd.map_fbw && fbheight == sd.map_fbh &&
		scr_width == sd.map_w && scr_height == sd.map_h && !memcmp(list, sd.map_areas, (size_t)count * sizeof *list) &&
		!memcmp(fits, sd.map_fits, (size_t)count * sizeof *fits)) {
		return true;
	}
	sd.map_count = 0; // until they are made
	size_t need = 0;
	for (int i = 0; i < count; i++) {
		need += (size_t)(list[i].w > 0 ? list[i].w : 0) + (size_t)(list[i].h > 0 ? list[i].h : 0);
	}
	if (need > sd.map_cap) {
		int *mem = (int *)realloc(sd.map_mem, need * sizeof(int));
		if (!mem) {
			log_errno("failed to allocate the software presenter's maps");
			return false;
		}
		sd.map_mem = mem;
		sd.map_cap = need;
	}
	int *m = sd.map_mem;
	for (int i = 0; i < count; i++) {
		const tint_rect &a = list[i];
		area_map &am = sd.maps[i];
		const tint_fit &f = fits[i];
		am.ax = a.x;
		am.ay = a.y;
		am.cols = m;
		m += a.w > 0 ? a.w : 0;
		am.rows = m;
		m += a.h > 0 ? a.h : 0;
		map_axis(fbwidth, f.sx, f.tx, a.x, a.w > 0 ? a.w : 0, scr_width, false, am.cols, &am.x0, &am.x1);
		map_axis(fbheight, f.sy, f.ty, a.y, a.h > 0 ? a.h : 0, scr_height, true, am.rows, &am.y0, &am.y1);
	}
	memcpy(sd.map_areas, list, (size_t)count * sizeof *list);
	memcpy(sd.map_fits, fits, (size_t)count * sizeof *fits);
	sd.map_count = count;
	sd.map_fbw = fbwidth;
	sd.map_fbh = fbheight;
	sd.map_w = scr_width;
	sd.map_h = scr_height;
	return true;
}

static void fill_black(uint32_t *row, int x0, int x1)
{
	if (x1 > x0) {
		memset(row + x0, 0, (size_t)(x1 - x0) * sizeof *row);
	}
}

// One area's picture over [x0, x1) of window row y.
static void draw_span(uint32_t *row, const area_map &am, int y, int x0, int x1)
{
	const unsigned char *src = fbpixels + (size_t)am.rows[y - am.ay] * (size_t)fbwidth;
	const int *cols = am.cols - am.ax;
	const uint32_t *lut = sd.lut;
	for (int x = x0; x < x1; x++) {
		row[x] = lut[src[cols[x]]];
	}
}

// Whether the areas' pictures lie apart; the order of their left edges in order[].
static bool apart_in_order(int count, int *order)
{
	bool apart = true;
	for (int i = 0; i < count; i++) {
		const area_map &a = sd.maps[i];
		int k = i;
		for (; k > 0 && sd.maps[order[k - 1]].x0 > a.x0; k--) order[k] = order[k - 1];
		order[k] = i;
		for (int j = 0; j < i; j++) {
			const area_map &b = sd.maps[j];
			apart = apart && (a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0);
		}
	}
	return apart;
}

// The part [px0, px1) x [py0, py1) of the frame: black, then each area's picture over
// it in order, as the GL display's clear and quads. Where the pictures lie apart, each
// row is black only between them, and a picture's span that shows the same picture row
// as the one above it is a copy of that row's span (most rows, for a picture scaled up).
static void draw_part(const soft_frame *fr, int px0, int py0, int px1, int py1, int count)
{
	int order[tintloop_max_areas];
	bool apart = apart_in_order(count, order);
	for (int y = py0; y < py1; y++) {
		uint32_t *row = fr->pixels + (size_t)y * (size_t)fr->stride;
		if (!apart) {
			fill_black(row, px0, px1);
		}
		int at = px0; // where the black between the pictures starts
		for (int k = 0; k < count; k++) {
			const area_map &am = sd.maps[apart ? order[k] : k];
			int x0 = am.x0 > px0 ? am.x0 : px0, x1 = am.x1 < px1 ? am.x1 : px1;
			if (y < am.y0 || y >= am.y1 || x0 >= x1) continue;
			if (!apart) {
				draw_span(row, am, y, x0, x1);
				continue;
			}
			fill_black(row, at, x0);
			at = x1;
			if (y > py0 && y - 1 >= am.y0 && am.rows[y - am.ay] == am.rows[y - 1 - am.ay]) {
				memcpy(row + x0, row - fr->stride + x0, (size_t)(x1 - x0) * sizeof *row);
			} else {
				draw_span(row, am, y, x0, x1);
			}
		}
		if (apart) fill_black(row, at, px1);
	}
}

// One frame, as tintloop_draw: the fits follow the size the frame before had, so they
// are taken before the core runs; the part drawn is the whole frame unless the frame
// holds the last one, the window, the framebuffer's size and the layout are the same,
// and the core did not put a new picture up.
void softdisplay_draw(int time_msec, int held, const soft_frame *frame, tint_rect *changed)
{
	tint_rect whole = {0, 0, scr_width, scr_height};
	const tint_rect *list = sd.area_count ? sd.areas : &whole;
	int count = sd.area_count ? sd.area_count : 1;
	bool same = sd.shown_valid && sd.shown_w == scr_width && sd.shown_h == scr_height && sd.shown_fbw == fbwidth &&
		sd.shown_fbh == fbheight;
	tint_fit fits[tintloop_max_areas];
	for (int i = 0; i < count; i++) {
		fits[i] = layout_fit(fbwidth, fbheight, list[i].w, list[i].h, sd.fit_mode);
	}
	sd.shown_fbw = fbwidth;
	sd.shown_fbh = fbheight;

	// the pixels are read from fbpixels itself, so the marker's bytes go back after it
	unsigned char kept[4];
	memcpy(kept, fbpixels, sizeof kept);
	fbshare_put_marker(fbpixels);
	tint_draw(time_msec);
	if (fbshare_marker_gone(fbpixels)) {
		damage_find_boxes(&sd.boxes, fbpixels, fbwidth, fbheight);
		same = false;
	} else {
		memcpy(fbpixels, kept, sizeof kept);
	}
	same = same && sd.shown_valid;
	// in the frame of a slide change the old fit places the new picture, as on GL
	bool mapped = frame && make_maps(list, fits, count);

	// the areas under a covering window are left out; the part that still shows is the
	// frame's whole
	tint_rect shown[tintloop_max_areas], part;
	tint_fit shown_fits[tintloop_max_areas];
	int nshown = damage_shown(list, fits, count, sd.hidden, scr_width, scr_height, shown, shown_fits, &part);
	if (held == TINTLOOP_KEPT && same) {
		part = damage_part(&sd.boxes, sd.pal, sd.shown_pal, sd.shown_fbw, sd.shown_fbh, shown, shown_fits, nshown, 0);
	}
	if (!mapped || frame->width < scr_width || frame->height < scr_height) {
		part = tint_rect{0, 0, 0, 0};
		sd.shown_valid = 0;
	} else {
		if (part.w > 0 && part.h > 0) {
			draw_part(frame, part.x, part.y, part.x + part.w, part.y + part.h, count);
		}
		memcpy(sd.shown_pal, sd.pal, sizeof sd.pal);
		sd.shown_valid = 1;
		sd.shown_w = scr_width;
		sd.shown_h = scr_height;
	}
	if (changed) {
		*changed = part;
	}
}

int softdisplay_read_patches(const soft_frame *f, const tint_rect *patches, int count, unsigned char *rgb)
{
	for (int i = 0; i < count; i++) {
		const tint_rect &p = patches[i];
		for (int y = p.y; y < p.y + p.h; y++) {
			for (int x = p.x; x < p.x + p.w; x++, rgb += 3) {
				uint32_t c =
					x >= 0 && y >= 0 && x < f->width && y < f->height ? f->pixels[(size_t)y * f->stride + x] : 0;
				rgb[0] = (unsigned char)(c >> 16);
				rgb[1] = (unsigned char)(c >> 8);
				rgb[2] = (unsigned char)c;
			}
		}
	}
	return 0;
}

// Monitor areas and picture fits; see layout.h.
#include "layout.h"

#include <algorithm>
#include <cstdint>

// Turns monitor rectangles into the parts of a window they cover, and works out the scale and
// offset of a picture within one such part. The first job tests containment both ways as each
// monitor comes in, so no kept area lies inside another, while partial overlaps stay. The second
// works on sizes alone and shares no state with the first.
static bool inside(const tint_rect &a, const tint_rect &b)
{
	return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
}

int layout_areas(const tint_rect *monitors, int count, int win_w, int win_h, tint_rect *out, int max)
{
	int n = 0;
	for (int i = 0; i < count && max > 0; i++) {
		// 64 bits: coordinates of any size neither overflow nor wrap
		const tint_rect &m = monitors[i];
		int64_t left = std::max<int64_t>(m.x, 0);
		int64_t top = std::max<int64_t>(m.y, 0);
		int64_t right = std::min<int64_t>(int64_t{m.x} + std::max(m.w, 0), win_w);
		int64_t bottom = std::min<int64_t>(int64_t{m.y} + std::max(m.h, 0), win_h);
		if (right <= left || bottom <= top) {
			continue;
		}
		tint_rect r = {(int)left, (int)top, (int)(right - left), (int)(bottom - top)};
		if (std::any_of(out, out + n, [&](const tint_rect &k) { return inside(r, k); })) {
			continue;
		}
		// Earlier areas inside the new one give way to it, which can make room in a full list
		// before the check against max.
		n = (int)(std::remove_if(out, out + n, [&](const tint_rect &k) { return inside(k, r); }) - out);
		if (n < max) {
			out[n++] = r;
		}
	}
	if (n == 0 && max > 0) {
		out[n++] = {0, 0, win_w, win_h};
	}
	return n;
}

tint_fit layout_fit(int pic_w, int pic_h, int area_w, int area_h, int mode)
{
	tint_fit f = {1, 1, 0, 0};
	if (pic_w <= 0 || pic_h <= 0 || area_w <= 0 || area_h <= 0) {
		return f;
	}
	if (mode == FIT_INTEGER) {
		int scale = std::min(area_w / pic_w, area_h / pic_h);
		if (scale >= 1) {
			// Whole-pixel edges, so that every picture pixel is scale screen pixels
			// wide and the filters see no half pixels.
			int64_t w = int64_t{pic_w} * scale, h = int64_t{pic_h} * scale;
			int64_t left = (area_w - w) / 2, top = (area_h - h) / 2;
			float aw = (float)area_w, ah = (float)area_h;
			f.sx = (float)w / aw;
			f.sy = (float)h / ah;
			// The picture's centre on the -1..1 axis: w = 4 in an area 5 wide gives left = 0 and
			// tx = -0.2, half a pixel left of the middle.
			f.tx = (float)(2 * left + w) / aw - 1;
			f.ty = 1 - (float)(2 * top + h) / ah;
			return f;
		}
		mode = FIT_FULL;
	}
	float img_aspect = (float)pic_w / (float)pic_h;
	float aspect = (float)area_w / (float)area_h;
	if (mode == FIT_FULL) {
		// A 4:3 picture in a 16:9 area gets sx = 0.75, with bars left and right.
		if (aspect > img_aspect) {
			f.sx = img_aspect / aspect;
		} else {
			f.sy = aspect / img_aspect;
		}
	} else if (mode == FIT_CROP) {
		if (aspect > img_aspect) {
			// Here 4:3 in 16:9 gives sy = 1.33, reaching past the top and bottom.
			f.sy = aspect / img_aspect;
		} else {
			f.sx = img_aspect / aspect;
		}
	}
	return f;
}

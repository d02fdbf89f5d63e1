// Where a frame changed: per palette index the box of its pixels in the framebuffer,
// and the part of the window that the colours changed since the frame on show cover,
// through each area's fit. Plain functions of their inputs, shared by both displays
// (the GL display scissors its draw to that part, the software presenter draws and
// presents only it), so that both draw and show the same part.
#ifndef TINT_DAMAGE_H
#define TINT_DAMAGE_H

#include "layout.h"

// Per index x0, y0, x1, y1 (ends exclusive); x0 >= x1 for an index no pixel has.
struct damage_boxes {
	int box[256][4];
};

// The boxes of a width x height framebuffer of indices (rows of width bytes).
void damage_find_boxes(damage_boxes *b, const unsigned char *pixels, int width, int height);

// The window rectangle (top-left origin) that the pixels whose colour differs between
// pal and shown (768 bytes each, entry i at 3i) cover, once the fits put the fb_w x
// fb_h framebuffer into each of count areas: widened by a window pixel on each side
// against rounding, and by `grow` picture pixels where a filter blends neighbours in,
// cut to the areas. Empty (w and h 0) when no pixel on show changed.
tint_rect damage_part(const damage_boxes *b, const unsigned char *pal, const unsigned char *shown, int fb_w, int fb_h,
	const tint_rect *areas, const tint_fit *fits, int count, int grow);

// The areas that still draw when those with their bit set in `hidden` (bit i for
// areas[i]) lie under a covering window: they and their fits into out and out_fits, how
// many into the result, and the box that holds them into *box. With nothing hidden,
// or all of it, the areas as they are and the whole window (win_w x win_h) as the box.
int damage_shown(const tint_rect *areas, const tint_fit *fits, int count, unsigned hidden, int win_w, int win_h,
	tint_rect *out, tint_fit *out_fits, tint_rect *box);

#endif

// Where the picture goes: the monitors a wallpaper window covers, as areas of that
// window, and where a picture lands in one area for each fit mode. Plain functions of
// their inputs; the host gathers the monitors, the GL display draws one quad per area.
#ifndef TINT_LAYOUT_H
#define TINT_LAYOUT_H

#include "tintloop.h" // enum fit_mode

// A rectangle of pixels: top-left corner and size, y growing downwards.
struct tint_rect {
	int x, y, w, h;
};

// The areas of a win_w x win_h window, one per monitor (monitors in the window's
// coordinates, see desktop_monitors_in): each monitor cut to the window. Monitors
// outside the window or empty give no area, and an area lying inside another (a
// mirrored monitor) is left out. Without any area the whole window is the one area.
// Writes at most max areas (max >= 1) to out, in the order of the monitors, and
// returns how many.
int layout_areas(const tint_rect *monitors, int count, int win_w, int win_h, tint_rect *out, int max);

// The picture in an area, as the scale and offset that take the quad spanning the
// area (-1..1 on both axes, y up) to the picture's place: x' = sx * x + tx.
struct tint_fit {
	float sx, sy, tx, ty;
};

// Where a pic_w x pic_h picture goes in an area_w x area_h area:
//   FIT_FULL     the whole picture, aspect kept, centred, bars on two sides;
//   FIT_CROP     the area covered, aspect kept, centred, the overflow cut equally;
//   FIT_STRETCH  the area covered, stretched;
//   FIT_INTEGER  the largest whole-number scale that fits, centred on whole pixels
//                (any odd pixel left over goes right and below); a picture larger
//                than the area has no such scale and is fitted as FIT_FULL.
// Any size of 0 or less, or an unknown mode, gives the area unchanged.
tint_fit layout_fit(int pic_w, int pic_h, int area_w, int area_h, int mode);

#endif

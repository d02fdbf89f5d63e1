// What the GL display and the software presenter share, below both: starting the core
// into a fresh framebuffer, growing that buffer, keeping a list of monitor areas, and
// the marker put over the first framebuffer bytes to learn whether the core rewrote
// the pixels in a frame. fbpixels is the calling display's; this module keeps no state.
// Which display takes the contract's calls is the router's (display.h), above both.
#ifndef TINT_FBSHARE_H
#define TINT_FBSHARE_H

#include <cstddef>

#include "layout.h"

// fbshare_start_core's result when the core has nothing to show.
enum { FBSHARE_NO_PICTURE = -2 };

// Frees any framebuffer, allocates the 640 x 480 one the core starts with (its size in
// *capacity) and runs tint_init on the count paths (one slideshow; none: the test
// image). 0; -1 with a line when there is no memory; FBSHARE_NO_PICTURE when the core
// has nothing to show (it has said why; the core and the framebuffer are released).
int fbshare_start_core(int count, char *const *paths, size_t *capacity);

// Room for xsz x ysz (not negative) bytes in fbpixels, which grows and never shrinks
// (*capacity its size). 0, or -1 with a line, the old buffer kept.
int fbshare_make_room(size_t *capacity, int xsz, int ysz);

// Keeps at most max_areas of count areas in out; returns how many.
int fbshare_keep_areas(tint_rect *out, int max_areas, const tint_rect *list, int count);

// Writes the marker over the first four bytes of p (a framebuffer of at least four).
void fbshare_put_marker(unsigned char *p);
// 0 while the marker is there: the core has not rewritten the pixels since.
int fbshare_marker_gone(const unsigned char *p);

#endif

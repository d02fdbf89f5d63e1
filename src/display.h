// The display contract's two operations (resize, set_palette) for a program that
// carries both displays: each call goes to the one the host chose at start, the GL
// display until told otherwise. Also the marker both displays put over the first
// framebuffer bytes to learn whether the core rewrote the pixels in a frame.
#ifndef TINT_DISPLAY_H
#define TINT_DISPLAY_H

#include <cstddef>

#include "layout.h"

// 1: the software presenter takes the contract's calls; 0: the GL display. Set before
// the display starts the core.
void display_use_cpu(int on);

// What both displays do to start the core: free any framebuffer, allocate the 640 x 480
// one the core starts with (its size in *capacity) and run tint_init on the count paths
// (one slideshow; none: the test image). 0; -1 with a line when there is no memory;
// TINTLOOP_NO_PICTURE when the core has nothing to show (it has said why; the core and
// the framebuffer are released).
int display_start_core(int count, char *const *paths, size_t *capacity);

// Room for xsz x ysz (not negative) bytes in fbpixels, which grows and never shrinks
// (*capacity its size). 0, or -1 with a line, the old buffer kept.
int display_make_room(size_t *capacity, int xsz, int ysz);

// Keeps at most max_areas of count areas in out; returns how many.
int display_keep_areas(tint_rect *out, int max_areas, const tint_rect *list, int count);

// Writes the marker over the first four bytes of p (a framebuffer of at least four).
void display_put_marker(unsigned char *p);
// 0 while the marker is there: the core has not rewritten the pixels since.
int display_marker_gone(const unsigned char *p);

#endif

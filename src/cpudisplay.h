// The CPU back-end of the display contract, for tools and tests: owns a framebuffer
// that grows when an image needs more room (its capacity never shrinks), keeps the
// displayed palette and renders the current frame to RGB. Defines resize,
// set_palette and upd_interval, so a program links it instead of the GL display.
#ifndef TINT_CPUDISPLAY_H
#define TINT_CPUDISPLAY_H

#include <cstddef>

// Allocates a framebuffer of xsz x ysz bytes (all index 0), sets fbwidth, fbheight
// and fbpixels, and clears the palette. 0, or -1 with a message.
int cpudisplay_init(int xsz, int ysz);

// Releases the framebuffer and clears the contract variables.
void cpudisplay_cleanup(void);

// Bytes the framebuffer can hold.
size_t cpudisplay_capacity(void);

// The displayed palette: 768 bytes, entry i at 3i (red), 3i+1, 3i+2.
const unsigned char *cpudisplay_palette(void);

// Writes fbwidth x fbheight RGB triples, row by row, each framebuffer index looked up
// in the displayed palette.
void cpudisplay_render(unsigned char *rgb);

#endif

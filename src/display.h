// The display contract's two operations (resize, set_palette) for a program that
// carries both displays: each call goes to the one the host chose at start, the GL
// display until told otherwise. Also the marker both displays put over the first
// framebuffer bytes to learn whether the core rewrote the pixels in a frame.
#ifndef TINT_DISPLAY_H
#define TINT_DISPLAY_H

// 1: the software presenter takes the contract's calls; 0: the GL display. Set before
// the display starts the core.
void display_use_cpu(int on);

// Writes the marker over the first four bytes of p (a framebuffer of at least four).
void display_put_marker(unsigned char *p);
// 0 while the marker is there: the core has not rewritten the pixels since.
int display_marker_gone(const unsigned char *p);

#endif

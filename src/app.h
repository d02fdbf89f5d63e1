// The cycling core and the display contract. The core owns the current image (or the
// slideshow list), writes palette indices into the back-end's framebuffer when an
// image goes up, and animates the displayed palette through set_palette each frame.
// A back-end owns the framebuffer and implements resize and set_palette.
#ifndef TINT_APP_H
#define TINT_APP_H

#include <cstdint>

struct image;

// Framebuffer, defined in the core, managed by the back-end: fbheight rows of
// fbwidth palette indices each, no padding, top row first.
extern int fbwidth, fbheight;
extern unsigned char *fbpixels;

// Requested time per frame in microseconds, written by the core whenever it puts an
// image up. Storage lives in the host (or in whatever stands in for it).
extern int upd_interval;

// Implemented by the back-end, called only from inside tint_init and tint_draw.
// resize sets fbwidth/fbheight to the size the buffer now has (growing fbpixels if
// needed) before returning; set_palette stores one displayed entry (idx 0..255).
void resize(int xsz, int ysz);
void set_palette(int idx, int r, int g, int b);

// Core entry points. tint_init reads only argv[1]: a file, a directory (slideshow)
// or null (test image). 0 or -1.
int tint_init(int argc, char **argv);
void tint_draw(int time_msec);
void tint_cleanup(void);

// How long a slide of a slideshow shows before it fades out, in ms; 15000 until set.
// The fades stay 600 ms out and 600 ms in. Set before tint_init.
void tint_set_slide_time(uint32_t msec);
// Slides in a random order, a new order each round, never the same slide twice in
// a row. Off until set. Set before tint_init.
void tint_set_shuffle(int on);

// Puts a caller-built record up as the single current image, as tint_init does for a
// file; the core takes it over (record, pixels and ranges allocated with malloc) and
// releases it in tint_cleanup. For tests and tools that build pictures in memory.
int tint_init_image(image *img);

// Position of a range at a time, in 1/256 palette steps (exposed for tests).
int32_t cycle_offset(int mode, uint32_t rate, int32_t rsize, uint32_t msec);

// The update interval (microseconds) the core asks for an image with these ranges.
int update_interval_for(const image *img);

#endif

// The software presenter's portable part: the display contract drawn on the CPU. The
// core's indices are looked up in the palette and scaled nearest-pixel into a 32-bit
// frame of the window's size (0x00RRGGBB, as X11's 24-bit true colour and a 32-bit
// Windows DIB both lay it out), once into each area with its fit, pixel for pixel as
// the GL display's nearest output. When the frame still holds the last one, only the
// part where colours changed is drawn (damage.h), and nothing when no colour on show
// did. The frame's memory and putting it on screen belong to the system's present
// (softpresent.h). Owns the framebuffer memory (fbpixels) and the palette copy while
// it is the display in use (display_use_cpu).
#ifndef TINT_SOFTDISPLAY_H
#define TINT_SOFTDISPLAY_H

#include <cstdint>

#include "layout.h"
#include "tintloop.h" // the fit and filter modes, tintloop_held, TINTLOOP_NO_PICTURE

// A frame to draw into: width x height pixels, rows `stride` pixels apart.
struct soft_frame {
	uint32_t *pixels;
	int width, height, stride;
};

// Starts the core on the paths (one picture or folder, or several as one slideshow;
// none: the test image). 0, TINTLOOP_NO_PICTURE when the core has nothing to show (it
// has said why; what was taken is released), or -1 when memory runs out.
int softdisplay_init(int count, char *const *paths);
// The same for one path, or none when it is null.
inline int softdisplay_init(const char *path)
{
	char *one = (char *)path;
	return softdisplay_init(path ? 1 : 0, &one);
}
// As tintloop_set_fit, tintloop_set_filter, tintloop_set_areas and tintloop_set_hidden. The sharp filter
// is the GL display's: asked for here, the frame is drawn nearest, and the start says so.
void softdisplay_set_fit(int mode);
void softdisplay_set_filter(int mode);
void softdisplay_set_areas(const tint_rect *areas, int count);
void softdisplay_set_hidden(unsigned areas);
// Runs the core once and draws the frame for the window of scr_width x scr_height
// into `frame` (of that size): all of it, or with TINTLOOP_KEPT (the frame holds the
// last one drawn) only where colours changed. Writes the rectangle drawn to *changed
// (empty: nothing changed). With no frame the core runs and nothing is drawn.
void softdisplay_draw(int time_msec, int held, const soft_frame *frame, tint_rect *changed);
// The frame just drawn into f: each of count patches (frame coordinates, inside it) as
// 8-bit RGB rows from the top, patch after patch, into rgb. For the host's check that
// the screen shows what was drawn. 0.
int softdisplay_read_patches(const soft_frame *f, const tint_rect *patches, int count, unsigned char *rgb);
void softdisplay_cleanup(void);

// The contract's resize and set_palette while the software presenter is in use.
void softdisplay_resize(int xsz, int ysz);
void softdisplay_set_palette(int idx, int r, int g, int b);

#endif

// The GL display: implements the display contract on OpenGL (an 8-bit luminance
// image texture, a 256-texel palette texture and a palette-lookup shader), starts
// the core on the path the host gives and draws one frame per call, fitted into the
// window. Owns the framebuffer memory, the palette copy, the textures and the
// program. Needs the host's context current.
#ifndef TINT_TINTLOOP_H
#define TINT_TINTLOOP_H

// Window size in pixels, owned by the host, read every frame.
extern int scr_width, scr_height;

// How the picture fits each area: FIT_FULL (the whole picture, aspect kept, black
// bars), FIT_CROP (covers the area, aspect kept, cropped equally on both sides),
// FIT_STRETCH (covers the area, stretched), FIT_INTEGER (the largest whole-number
// scale that fits, centred, black around). See layout_fit.
enum fit_mode { FIT_FULL, FIT_CROP, FIT_STRETCH, FIT_INTEGER };

// How picture pixels become screen pixels: FILTER_NEAREST (each screen pixel the
// picture pixel under its centre), FILTER_SHARP (pixels of even size: the picture
// pixel's colour inside, coverage blends of the neighbours' colours across edges).
enum filter_mode { FILTER_NEAREST, FILTER_SHARP };

struct tint_rect;
struct gl_facts;

enum { TINTLOOP_NO_PICTURE = -2 };

// Starts the core on the paths (one picture or folder, or several as one slideshow;
// none: the test image). 0 when the display runs; -1 when the OpenGL entry points
// cannot be resolved or memory runs out (nothing else has been done);
// TINTLOOP_NO_PICTURE when the core has nothing to show (it has said why, and the
// display has released what it took).
int tintloop_init(int count, char *const *paths);
// The same for one path, or none when it is null.
inline int tintloop_init(const char *path)
{
	char *one = (char *)path;
	return tintloop_init(path ? 1 : 0, &one);
}
// What the current context offers, for the choice of display (renderer.h): its
// strings, and whether the entry points resolved (the one set-up of the process, which
// tintloop_init then reuses; a failure has printed its line).
void tintloop_facts(gl_facts *out);
// FIT_FULL until set; takes effect with the next frame.
void tintloop_set_fit(int mode);
// FILTER_NEAREST until set; set before tintloop_init, which builds the shader for it.
void tintloop_set_filter(int mode);
// Where the picture goes: once into each of count areas of the window (window
// coordinates, top-left origin; see layout_areas), each fitted on its own. With none
// (count 0, the start) the whole window is the one area. At most tintloop_max_areas
// are kept; takes effect with the next frame.
enum { tintloop_max_areas = 16 };
void tintloop_set_areas(const tint_rect *areas, int count);
// The areas (bit i for the i-th of tintloop_set_areas) that a window covers: left out
// of the frames, and of the part they report, until the bit goes. The host then draws
// the whole frame once (a repaint), as what was left out is not on show. 0 until set;
// with one area, or all hidden, nothing is left out.
void tintloop_set_hidden(unsigned areas);
// What the window holds when a frame begins, as the host knows it from how it
// presented the frame before.
enum tintloop_held {
	TINTLOOP_REDRAW, // nothing known (the first frame, a repaint, a new window): draw it all
	TINTLOOP_SHOWN,  // the last frame is on show; the back buffer is undefined (after a swap)
	TINTLOOP_KEPT,   // the last frame is on show and the back buffer still holds it
};
// Draws one frame into the back buffer and writes to *changed (when not null) the
// rectangle of the window (top-left origin) that the host is to present: the whole
// window, or with TINTLOOP_KEPT only the part where colours changed since the last
// frame (a colour's pixels, as the fits put them, with a pixel of margin), or an
// empty one (w and h 0) when no colour on show changed, and nothing was drawn. A new
// picture, a new size, layout or fit draws the whole frame.
void tintloop_draw(int time_msec, int held = TINTLOOP_REDRAW, tint_rect *changed = nullptr);
// The frame just drawn, before it is presented: each of count patches (window
// coordinates, top-left origin) as 8-bit RGB rows from the top, patch after patch,
// into rgb. For the host's check that the screen shows what was drawn. 0, or -1 when
// the driver reported an error.
int tintloop_read_patches(const tint_rect *patches, int count, unsigned char *rgb);
void tintloop_cleanup(void);

// The display contract's resize and set_palette (app.h) as the GL display does them;
// display.cpp hands the core's calls here while the GL display is in use.
void tintloop_resize(int xsz, int ysz);
void tintloop_set_palette(int idx, int r, int g, int b);

#endif

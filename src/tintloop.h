// The GL display: implements the display contract on OpenGL (an 8-bit luminance
// image texture, a 256-texel palette texture and a palette-lookup shader), starts
// the core on the path the host gives and draws one frame per call, fitted into the
// window. Owns the framebuffer memory, the palette copy, the textures and the
// program. Needs the host's context current.
#ifndef TINT_TINTLOOP_H
#define TINT_TINTLOOP_H

// Window size in pixels, owned by the host, read every frame.
extern int scr_width, scr_height;

// How the picture fits the window: FIT_FULL (the whole picture, aspect kept, black
// bars), FIT_CROP (covers the window, aspect kept, cropped equally on both sides),
// FIT_STRETCH (covers the window, stretched).
enum fit_mode { FIT_FULL, FIT_CROP, FIT_STRETCH };

enum { TINTLOOP_NO_PICTURE = -2 };

// Starts the core on path (a picture or a folder; null: the test image). 0 when the
// display runs; -1 when the OpenGL entry points cannot be resolved (nothing else has
// been done); TINTLOOP_NO_PICTURE when the core has nothing to show (it has said
// why, and the display has released what it took).
int tintloop_init(const char *path);
// FIT_FULL until set; takes effect with the next frame.
void tintloop_set_fit(int mode);
void tintloop_draw(int time_msec);
void tintloop_cleanup(void);

#endif

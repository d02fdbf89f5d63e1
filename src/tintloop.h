// The GL display: implements the display contract on OpenGL (an 8-bit luminance
// image texture, a 256-texel palette texture and a palette-lookup shader), starts
// the core on "foo.lbm" and draws one frame per call. Owns the framebuffer memory,
// the palette copy, the textures and the program. Needs the host's context current.
#ifndef TINT_TINTLOOP_H
#define TINT_TINTLOOP_H

// Window size in pixels, owned by the host, read every frame.
extern int scr_width, scr_height;

int tintloop_init(void);
void tintloop_draw(int time_msec);
void tintloop_cleanup(void);

#endif

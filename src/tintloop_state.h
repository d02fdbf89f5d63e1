// What the GL display keeps between calls, in one struct, so that it can be seen and
// reset in one place, and the display's parts that its tests drive directly. Only
// tintloop.cpp and the display's tests include this.
#ifndef TINT_TINTLOOP_STATE_H
#define TINT_TINTLOOP_STATE_H

#include <cstddef>
#include <cstdint>

#include "platform.h"
#include "glext.h"
#include "wglext.h"
#include "damage.h"
#include "layout.h"
#include "tintloop.h"

struct gl_display {
	int init_done;
	// What the one set-up run gave: a failed set-up stays failed on a repeated call
	// instead of passing with null entry points.
	int init_result;
	PFNWGLSWAPINTERVALEXTPROC wgl_swap_interval;
#define TINT_GL_POINTER(type, ret, name, params, ptr) type ptr;
	TINT_GL13_FUNCS(TINT_GL_POINTER)
	TINT_GL20_FUNCS(TINT_GL_POINTER)
#undef TINT_GL_POINTER

	// How the picture fits each area (enum fit_mode); the host chooses it before the first frame.
	int fit_mode = FIT_FULL;
	// Which pixel shader the program is built with (enum filter_mode).
	int filter_mode = FILTER_NEAREST;
	// The picture's areas in the window; none: the whole window.
	tint_rect areas[tintloop_max_areas];
	int area_count;
	unsigned hidden; // the areas under a covering window (tintloop_set_hidden)

	int tex_xsz, tex_ysz;
	GLuint img_tex, pal_tex, prog;
	unsigned char pal[768];
	int pal_valid;
	// The frame in the back buffer: the palette and window size it was drawn with;
	// shown_valid is cleared by whatever makes the whole frame differ.
	unsigned char shown_pal[768];
	int shown_valid;
	int shown_w, shown_h, shown_fbw, shown_fbh;
	// Per palette index the box of its pixels in the framebuffer, taken at each upload.
	damage_boxes boxes;
	GLint xform_loc = -1, uvscale_loc = -1, texsize_loc = -1;
	// Bytes allocated behind fbpixels; grows with resize, never shrinks.
	size_t fb_capacity;
	// GL_MAX_TEXTURE_SIZE of the context, 0 until tintloop_init has asked for it.
	int max_tex_size;
	int max_tex_reported;
};

// The display's one state; gl_display{} is that of a fresh process.
gl_display *tintloop_state(void);

// The shader texts of the nearest-pixel program.
extern const char tintloop_vsdr[], tintloop_psdr[];

// Builds a program from the two shader texts with the resolved entry points; 0 with
// the failure and the driver's log printed.
GLuint tintloop_create_program(const char *vsdr, const char *psdr);

// The smallest power of two not below x (0 for 0 and above 2^31).
uint32_t tintloop_next_pow2(uint32_t x);

// The fit of an img_w x img_h picture into a win_w x win_h area as a column-major
// 4x4 transform of the quad (layout_fit).
void tintloop_calc_image_proj(int img_w, int img_h, int win_w, int win_h, int mode, float *xform);

#endif

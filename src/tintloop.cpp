// The GL display: the back-end of the display contract on OpenGL. The core's 8-bit
// indices live in a luminance texture, the palette in a 256-texel 1D texture, and a
// small pixel shader looks each index up, so a cycling frame costs one 768-byte
// upload. Owns fbpixels, the palette copy, both textures and the program; drives the
// core once per frame. Everything past GL 1.1 is resolved through wglGetProcAddress.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "msglog.h"
#include "platform.h"
#include "messages.h"
#include "glext.h"
#include "wglext.h"
#include "app.h"
#include "damage.h"
#include "fbshare.h"
#include "renderer.h"
#include "layout.h"
#include "sharpshader.h"
#include "tintloop.h"
#include "tintloop_state.h"


static gl_display gd;

gl_display *tintloop_state(void)
{
	return &gd;
}

// clang-format off: a matrix reads best as rows
static const float ident[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// clang-format on

const char tintloop_vsdr[] =
	"uniform mat4 xform;\n"
	"uniform vec2 uvscale;\n"
	"varying vec2 uv;\n"
	"void main()\n"
	"{\n"
	"\tgl_Position = xform * gl_Vertex;\n"
	"\tuv = (gl_Vertex.xy * vec2(0.5, -0.5) + 0.5) * uvscale;\n"
	"}\n";

const char tintloop_psdr[] =
	"uniform sampler2D img_tex;\n"
	"uniform sampler1D pal_tex;\n"
	"varying vec2 uv;\n"
	"void main()\n"
	"{\n"
	"\tfloat cidx = texture2D(img_tex, uv).x;\n"
	"\tvec3 color = texture1D(pal_tex, cidx).xyz;\n"
	"\tgl_FragColor.xyz = color;\n"
	"\tgl_FragColor.a = 1.0;\n"
	"}\n";

static_assert(sizeof tintloop_vsdr - 1 == 165, "vertex shader text changed");
static_assert(sizeof tintloop_psdr - 1 == 221, "pixel shader text changed");

// wglGetProcAddress hands back a generic PROC (a __stdcall function without
// arguments on Windows); going through void (*)(void) keeps the cast well-formed
// and free of cast-function-type warnings on both platforms.
template <typename fn> static void resolve(fn &ptr, const char *name)
{
	ptr = (fn)((void (*)(void))wglGetProcAddress(name));
}

// Prints the driver's compile or link log when it has one, warnings of a good build
// included. what is "compiler" or "linker".
static void print_info_log(PFNGLGETSHADERINFOLOGPROC get_log, GLuint obj, GLint info_len, const char *what)
{
	if (info_len <= 0) {
		return;
	}
	char *buf = (char *)malloc((size_t)info_len + 1);
	if (!buf) {
		log_say(LOG_PROBLEM, MSG_GL_LOG_ALLOC, what, strerror(errno));
		return;
	}
	get_log(obj, info_len, nullptr, buf);
	buf[info_len] = 0;
	if (buf[0]) {
		log_say(LOG_PROBLEM, MSG_GL_DRIVER_LOG, what, buf);
	}
	free(buf);
}

static GLuint create_shader(GLenum type, const char *src)
{
	GLuint sdr = gd.gl_create_shader(type);
	gd.gl_shader_source(sdr, 1, &src, nullptr);
	gd.gl_compile_shader(sdr);

	GLint status = 0;
	gd.gl_get_shaderiv(sdr, GL_COMPILE_STATUS, &status);
	if (!status) {
		log_say(LOG_PROBLEM, MSG_GL_COMPILE_FAILED, type == GL_VERTEX_SHADER ? "vertex" : "pixel");
	}

	GLint info_len = 0;
	gd.gl_get_shaderiv(sdr, GL_INFO_LOG_LENGTH, &info_len);
	print_info_log(gd.gl_get_shader_info_log, sdr, info_len, "compiler");

	if (!status) {
		gd.gl_delete_shader(sdr);
		return 0;
	}
	return sdr;
}

GLuint tintloop_create_program(const char *vs_text, const char *ps_text)
{
	GLuint vs = create_shader(GL_VERTEX_SHADER, vs_text);
	if (!vs) {
		return 0;
	}
	GLuint ps = create_shader(GL_FRAGMENT_SHADER, ps_text);
	if (!ps) {
		gd.gl_delete_shader(vs);
		return 0;
	}

	GLuint prog = gd.gl_create_program();
	gd.gl_attach_shader(prog, vs);
	gd.gl_attach_shader(prog, ps);
	gd.gl_link_program(prog);

	GLint status = 0;
	gd.gl_get_programiv(prog, GL_LINK_STATUS, &status);
	if (!status) {
		log_say(LOG_PROBLEM, MSG_GL_LINK_FAILED);
	}

	GLint info_len = 0;
	gd.gl_get_programiv(prog, GL_INFO_LOG_LENGTH, &info_len);
	print_info_log(gd.gl_get_program_info_log, prog, info_len, "linker");

	if (!status) {
		// The shaders are of no further use; deleting them with the program
		// leaves nothing of the failed build behind.
		gd.gl_delete_program(prog);
		gd.gl_delete_shader(vs);
		gd.gl_delete_shader(ps);
		return 0;
	}
	return prog;
}

// The entry points in a fixed order (glext.h); the first of each group stands for the group.
static int resolve_entry_points(void)
{
	PFNWGLGETEXTENSIONSSTRINGEXTPROC wgl_get_extensions_string;
	resolve(wgl_get_extensions_string, "wglGetExtensionsStringEXT");
	if (!wgl_get_extensions_string) {
		log_say(LOG_PROBLEM, MSG_WGL_NO_EXT_STRING);
		return -1;
	}
	const char *wglext = wgl_get_extensions_string();
	if (!wglext) {
		log_say(LOG_PROBLEM, MSG_WGL_EXT_STRING_FAILED);
		return -1;
	}
	if (strstr(wglext, "WGL_EXT_swap_control")) {
		resolve(gd.wgl_swap_interval, "wglSwapIntervalEXT");
	}

	if (!glGetString(GL_EXTENSIONS)) {
		log_say(LOG_PROBLEM, MSG_GL_EXT_STRING_FAILED);
		return -1;
	}

	// Each group in list order; a missing first entry stops the look-ups there.
	const char *missing = MSG_GL_NO_SHADER_API;
	bool head = true;
#define TINT_RESOLVE(type, ret, name, params, ptr)                                                                     \
	resolve(gd.ptr, #name);                                                                                            \
	if (head && !gd.ptr) {                                                                                             \
		log_say(LOG_PROBLEM, "%s", missing);                                                                                   \
		return -1;                                                                                                     \
	}                                                                                                                  \
	head = false;
	TINT_GL20_FUNCS(TINT_RESOLVE)
	missing = MSG_GL_NO_MULTITEXTURE;
	head = true;
	TINT_GL13_FUNCS(TINT_RESOLVE)
#undef TINT_RESOLVE
	return 0;
}

static int init_glext(void)
{
	if (gd.init_done) {
		return gd.init_result;
	}
	gd.init_done = 1;
	gd.init_result = resolve_entry_points();
	return gd.init_result;
}

void tintloop_facts(gl_facts *out)
{
	out->entry_points = init_glext() == 0;
	out->renderer = (const char *)glGetString(GL_RENDERER);
	out->version = (const char *)glGetString(GL_VERSION);
	// before 2.0 (or without the extension) the name is unknown and gives null
	out->glsl_version = (const char *)glGetString(GL_SHADING_LANGUAGE_VERSION);
	out->extensions = (const char *)glGetString(GL_EXTENSIONS);
	glGetError(); // the unknown name's error is no frame's
}

static int enable_vsync(void)
{
	if (!gd.wgl_swap_interval) {
		return -1;
	}
	gd.wgl_swap_interval(1);
	return 0;
}

uint32_t tintloop_next_pow2(uint32_t x)
{
	x--;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	return x + 1;
}

// The uniforms that follow the framebuffer's size; the sharp filter also needs the
// texture's size in texels.
static void set_sizes(void)
{
	if (gd.uvscale_loc >= 0) {
		gd.gl_uniform2f(gd.uvscale_loc, (float)fbwidth / (float)gd.tex_xsz, (float)fbheight / (float)gd.tex_ysz);
	}
	if (gd.texsize_loc >= 0) {
		gd.gl_uniform2f(gd.texsize_loc, (float)gd.tex_xsz, (float)gd.tex_ysz);
	}
}

// Rows of fbpixels are exactly fbwidth bytes, so they are read unaligned. A new
// picture changes the whole frame.
static void upload_pixels(void)
{
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fbwidth, fbheight, GL_LUMINANCE, GL_UNSIGNED_BYTE, fbpixels);
	damage_find_boxes(&gd.boxes, fbpixels, fbwidth, fbheight);
	gd.shown_valid = 0;
}

static void define_image_texture(void)
{
	glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, gd.tex_xsz, gd.tex_ysz, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
}

static int start_core(int count, char *const *paths);

int tintloop_init(int count, char *const *paths)
{
	if (init_glext() == -1) {
		return -1;
	}
	return start_core(count, paths);
}

// The rest of tintloop_init, from a fresh framebuffer to textures and program.
static int start_core(int count, char *const *paths)
{
	// A repeated start begins afresh rather than leaking the previous run's
	// buffer and objects (all made in this same context).
	if (gd.prog) {
		gd.gl_delete_program(gd.prog);
		gd.prog = 0;
	}
	if (gd.img_tex) {
		glDeleteTextures(1, &gd.img_tex);
		gd.img_tex = 0;
	}
	if (gd.pal_tex) {
		glDeleteTextures(1, &gd.pal_tex);
		gd.pal_tex = 0;
	}
	gd.xform_loc = gd.uvscale_loc = gd.texsize_loc = -1;
	// resize asks it while the core starts
	gd.max_tex_size = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gd.max_tex_size);
	int started = fbshare_start_core(count, paths, &gd.fb_capacity);
	if (started != 0) {
		return started == FBSHARE_NO_PICTURE ? TINTLOOP_NO_PICTURE : -1;
	}

	gd.tex_xsz = (int)tintloop_next_pow2((uint32_t)fbwidth);
	gd.tex_ysz = (int)tintloop_next_pow2((uint32_t)fbheight);

	glGenTextures(1, &gd.img_tex);
	glBindTexture(GL_TEXTURE_2D, gd.img_tex);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	define_image_texture();
	upload_pixels();

	glGenTextures(1, &gd.pal_tex);
	glBindTexture(GL_TEXTURE_1D, gd.pal_tex);
	glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	// Index 255 samples at 1.0, which only the edge clamp keeps on the last texel.
	glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, gd.pal);

	if (gd.filter_mode == FILTER_SHARP) {
		gd.prog = tintloop_create_program(tintloop_vsdr, psdr_sharp);
		if (!gd.prog) {
			log_say(LOG_PROBLEM, "the sharp filter's shader did not build; drawing with nearest pixels\n");
		}
	}
	if (!gd.prog) {
		gd.prog = tintloop_create_program(tintloop_vsdr, tintloop_psdr);
	}
	if (gd.prog) {
		gd.gl_use_program(gd.prog);
		GLint loc = gd.gl_get_uniform_location(gd.prog, "img_tex");
		if (loc >= 0) {
			gd.gl_uniform1i(loc, 0);
		}
		loc = gd.gl_get_uniform_location(gd.prog, "pal_tex");
		if (loc >= 0) {
			gd.gl_uniform1i(loc, 1);
		}
		gd.uvscale_loc = gd.gl_get_uniform_location(gd.prog, "uvscale");
		gd.texsize_loc = gd.gl_get_uniform_location(gd.prog, "texsize");
		set_sizes();
		gd.xform_loc = gd.gl_get_uniform_location(gd.prog, "xform");
	}
	gd.gl_use_program(0);

	if (enable_vsync() == -1) {
		log_say(LOG_PROBLEM, MSG_GL_NO_VSYNC);
	}
	return 0;
}

int tintloop_read_patches(const tint_rect *patches, int count, unsigned char *rgb)
{
	// the frame is still in the back buffer until it is presented; GL counts rows from
	// the bottom, the patches from the top
	while (glGetError() != GL_NO_ERROR) {
	}
	glReadBuffer(GL_BACK);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	for (int i = 0; i < count; i++) {
		const tint_rect &p = patches[i];
		size_t row = (size_t)p.w * 3;
		glReadPixels(p.x, scr_height - p.y - p.h, p.w, p.h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
		for (int y = 0; y < p.h / 2; y++) {
			unsigned char *a = rgb + y * row, *b = rgb + (p.h - 1 - y) * row;
			for (size_t k = 0; k < row; k++) {
				unsigned char t = a[k];
				a[k] = b[k];
				b[k] = t;
			}
		}
		rgb += row * p.h;
	}
	return glGetError() == GL_NO_ERROR ? 0 : -1;
}

void tintloop_cleanup(void)
{
	tint_cleanup();
}

void tintloop_resize(int xsz, int ysz)
{
	if (xsz == fbwidth && ysz == fbheight) {
		return;
	}
	if (xsz < 0 || ysz < 0) {
		log_say(LOG_PROBLEM, "resize: invalid framebuffer size %dx%d\n", xsz, ysz);
		return;
	}

	uint32_t txsz = tintloop_next_pow2((uint32_t)xsz);
	uint32_t tysz = tintloop_next_pow2((uint32_t)ysz);
	if (gd.max_tex_size > 0 && (txsz > (uint32_t)gd.max_tex_size || tysz > (uint32_t)gd.max_tex_size)) {
		// Keeping the old size lets the core crop the picture into it, and
		// keeps every upload within the texture we have.
		if (!gd.max_tex_reported) {
			log_say(LOG_PROBLEM, "resize: %dx%d exceeds the largest texture of %d, keeping %dx%d\n", xsz, ysz,
				gd.max_tex_size, fbwidth, fbheight);
			gd.max_tex_reported = 1;
		}
		return;
	}

	if (fbshare_make_room(&gd.fb_capacity, xsz, ysz) == -1) {
		return;
	}

	fbwidth = xsz;
	fbheight = ysz;
	gd.shown_valid = 0;
	gd.tex_xsz = (int)txsz;
	gd.tex_ysz = (int)tysz;

	glBindTexture(GL_TEXTURE_2D, gd.img_tex);
	define_image_texture();
	if (gd.prog) {
		set_sizes();
	}
}

void tintloop_set_palette(int idx, int r, int g, int b)
{
	if (idx < 0 || idx > 255) {
		return;
	}
	gd.pal[idx * 3] = (unsigned char)r;
	gd.pal[idx * 3 + 1] = (unsigned char)g;
	gd.pal[idx * 3 + 2] = (unsigned char)b;
	gd.pal_valid = 0;
}

void tintloop_set_fit(int mode)
{
	gd.fit_mode = mode;
	gd.shown_valid = 0;
}

void tintloop_set_filter(int mode)
{
	gd.filter_mode = mode;
}

void tintloop_set_hidden(unsigned areas)
{
	gd.hidden = areas;
}

void tintloop_set_areas(const tint_rect *list, int count)
{
	gd.area_count = fbshare_keep_areas(gd.areas, tintloop_max_areas, list, count);
	gd.shown_valid = 0;
}

// The quad spans the viewport, which is one area; the fit scales it, and for
// FIT_INTEGER moves it onto whole pixels (layout_fit). FIT_FULL shrinks it so that the
// whole picture shows with its aspect kept (bars of the clear colour on two sides);
// FIT_CROP grows it the other way, so that the picture covers the area with its
// aspect kept and the overflow, equal on both sides, is clipped; FIT_STRETCH leaves
// it filling the area. A function of its arguments alone.
void tintloop_calc_image_proj(int img_w, int img_h, int win_w, int win_h, int mode, float *xform)
{
	memcpy(xform, ident, sizeof ident);
	tint_fit f = layout_fit(img_w, img_h, win_w, win_h, mode);
	xform[0] = f.sx;
	xform[5] = f.sy;
	xform[12] = f.tx;
	xform[13] = f.ty;
}

// Runs the core once and brings the textures up to date.
static void run_core(int time_msec)
{
	fbshare_put_marker(fbpixels);
	tint_draw(time_msec);

	if (fbshare_marker_gone(fbpixels)) {
		glBindTexture(GL_TEXTURE_2D, gd.img_tex);
		upload_pixels();
	}
	if (!gd.pal_valid) {
		glBindTexture(GL_TEXTURE_1D, gd.pal_tex);
		glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 256, GL_RGB, GL_UNSIGNED_BYTE, gd.pal);
		gd.pal_valid = 1;
	}

	gd.gl_active_texture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, gd.img_tex);
	gd.gl_active_texture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_1D, gd.pal_tex);
	gd.gl_active_texture(GL_TEXTURE0);
}

static void draw_quad(void)
{
	glBegin(GL_QUADS);
	glVertex2f(-1, -1);
	glVertex2f(1, -1);
	glVertex2f(1, 1);
	glVertex2f(-1, 1);
	glEnd();
}

// Clears what the one quad of the frame leaves uncovered instead of the whole window:
// on a software renderer a full-window clear is a good part of the frame. The covered
// rectangle is taken a pixel short on every side, so that the quad draws over every
// pixel the clear leaves out, and the frame comes out as after a full clear. With no
// such rectangle (several gd.areas, or a picture under a pixel wide) all is cleared.
static void clear_around(const tint_rect *area, const float *xform, int count)
{
	glClearColor(0, 0, 0, 1);
	int x0 = 0, x1 = 0, y0 = 0, y1 = 0; // GL window pixels, rows from the bottom
	if (count == 1) {
		float vx = (float)(area->x), w = (float)(area->w), h = (float)(area->h);
		float vy = (float)(scr_height - area->y - area->h);
		x0 = (int)(ceilf(vx + (1 + xform[12] - xform[0]) * 0.5f * w)) + 1;
		x1 = (int)(floorf(vx + (1 + xform[12] + xform[0]) * 0.5f * w)) - 1;
		y0 = (int)(ceilf(vy + (1 + xform[13] - xform[5]) * 0.5f * h)) + 1;
		y1 = (int)(floorf(vy + (1 + xform[13] + xform[5]) * 0.5f * h)) - 1;
		// the quad draws nothing outside its area (a cropped picture reaches past it)
		int ax0 = area->x, ax1 = area->x + area->w;
		int ay0 = scr_height - area->y - area->h, ay1 = scr_height - area->y;
		x0 = x0 < ax0 ? ax0 : x0;
		y0 = y0 < ay0 ? ay0 : y0;
		x1 = x1 > ax1 ? ax1 : x1;
		y1 = y1 > ay1 ? ay1 : y1;
		x0 = x0 < 0 ? 0 : x0;
		y0 = y0 < 0 ? 0 : y0;
		x1 = x1 > scr_width ? scr_width : x1;
		y1 = y1 > scr_height ? scr_height : y1;
	}
	if (x1 <= x0 || y1 <= y0) {
		glClear(GL_COLOR_BUFFER_BIT);
		return;
	}
	const int strips[4][4] = {
		{0, 0, scr_width, y0}, {0, y1, scr_width, scr_height - y1}, // below, above
		{0, y0, x0, y1 - y0}, {x1, y0, scr_width - x1, y1 - y0},    // left, right
	};
	glEnable(GL_SCISSOR_TEST);
	for (const int *r : strips) {
		if (r[2] > 0 && r[3] > 0) {
			glScissor(r[0], r[1], r[2], r[3]);
			glClear(GL_COLOR_BUFFER_BIT);
		}
	}
	glDisable(GL_SCISSOR_TEST);
}

// One frame: the core runs once, then the same textures are drawn once into each
// area, each its own viewport with its own fit. The fits are taken before the core
// runs: in the frame of a slide change they still follow the previous picture's size.
// On a software renderer shading the picture's pixels costs more than the whole
// present, so when the back buffer holds the last frame only the colours that changed
// are drawn, scissored to where their pixels show.
void tintloop_draw(int time_msec, int held, tint_rect *changed)
{
	tint_rect whole = {0, 0, scr_width, scr_height};
	const tint_rect *list = gd.area_count ? gd.areas : &whole;
	int count = gd.area_count ? gd.area_count : 1;
	float xform[tintloop_max_areas][16];
	for (int i = 0; i < count; i++) {
		tintloop_calc_image_proj(fbwidth, fbheight, list[i].w, list[i].h, gd.fit_mode, xform[i]);
	}
	// the fits follow the size the frame before had; a new size is a new frame
	bool same = gd.shown_valid && gd.shown_w == scr_width && gd.shown_h == scr_height && gd.shown_fbw == fbwidth &&
		gd.shown_fbh == fbheight;
	gd.shown_fbw = fbwidth;
	gd.shown_fbh = fbheight;

	gd.gl_use_program(gd.prog);
	run_core(time_msec);
	same = same && gd.shown_valid;

	// the areas under a covering window are left out; the part that still shows is the
	// frame's whole
	tint_fit fits[tintloop_max_areas], shown_fits[tintloop_max_areas];
	for (int i = 0; i < count; i++) {
		fits[i] = tint_fit{xform[i][0], xform[i][5], xform[i][12], xform[i][13]};
	}
	tint_rect shown[tintloop_max_areas], box;
	int nshown = damage_shown(list, fits, count, gd.hidden, scr_width, scr_height, shown, shown_fits, &box);
	tint_rect part = box;
	if (held != TINTLOOP_REDRAW && same) {
		// the sharp filter blends each picture pixel's neighbours into the screen pixels at its edges
		part = damage_part(&gd.boxes, gd.pal, gd.shown_pal, fbwidth, fbheight, shown, shown_fits, nshown,
			gd.filter_mode == FILTER_SHARP);
		// only a back buffer that holds the last frame can take a part of the next one
		if (held != TINTLOOP_KEPT && part.w > 0) {
			part = box;
		}
	}
	bool all = part.x == 0 && part.y == 0 && part.w == scr_width && part.h == scr_height;
	if (all) {
		clear_around(list, xform[0], count);
	} else if (part.w > 0) {
		// inside the picture the quads draw every pixel: no clear, but for the bars of
		// the part that still shows when it is drawn anew (a clear costs a software
		// renderer as much as the quads)
		glEnable(GL_SCISSOR_TEST);
		glScissor(part.x, scr_height - part.y - part.h, part.w, part.h);
		if (held != TINTLOOP_KEPT || !same) {
			glClearColor(0, 0, 0, 1);
			glClear(GL_COLOR_BUFFER_BIT);
		}
	}
	if (all || part.w > 0) {
		for (int i = 0; i < count; i++) {
			// GL counts rows from the bottom of the window
			glViewport(list[i].x, scr_height - list[i].y - list[i].h, list[i].w, list[i].h);
			if (gd.xform_loc >= 0) {
				gd.gl_uniform_matrix4fv(gd.xform_loc, 1, GL_FALSE, xform[i]);
			}
			draw_quad();
		}
	}
	glDisable(GL_SCISSOR_TEST);
	memcpy(gd.shown_pal, gd.pal, sizeof gd.pal);
	gd.shown_valid = 1;
	gd.shown_w = scr_width;
	gd.shown_h = scr_height;
	if (changed) {
		*changed = part;
	}

	GLenum err = glGetError();
	if (err != GL_NO_ERROR) {
		log_say(LOG_PROBLEM, "tintloop_draw: check failed: glGetError() == GL_NO_ERROR (0x%x)\n", err);
	}
}

// The GL display on real OpenGL (Mesa under Xvfb): what a frame shows, read back
// from the window; which uploads a frame makes; the fit; the entry-point set-up and
// its failures; the shader builder's messages; the framebuffer's growth.
//
// The display is linked as it ships; the tests reach its state and builder through
// tintloop_state.h. A few of the calls it makes are wrapped at link time (gl.cmake) and
// go through probes (below) that count uploads and script what the window system answers.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "coverage.h"
#include "gl_harness.h"
#include "needs.h"
#include "platform.h"
#include "glext.h"
#include "wglext.h"
#include "app.h"
#include "tintloop.h"
#include "tintloop_state.h"

// The wrapped calls' originals.
extern "C" {
// With the linker's wrapping, a call to glTexSubImage2D from the display lands in
// __wrap_glTexSubImage2D, and the __real_ name reaches the true function. The declarations have to
// match the originals in type and calling convention, since the linker goes by the symbol name
// alone.
void APIENTRY __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void *);
void APIENTRY __real_glTexSubImage1D(GLenum, GLint, GLint, GLsizei, GLenum, GLenum, const void *);
void APIENTRY __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *);
void APIENTRY __real_glTexImage1D(GLenum, GLint, GLint, GLsizei, GLint, GLenum, GLenum, const void *);
const GLubyte *APIENTRY __real_glGetString(GLenum);
// The name carries C++ mangling (17 is the length of wglGetProcAddress, PKc its const char *
// parameter), because the linker wraps the symbol as it stands in the object files. A changed
// parameter type would change the symbol and leave the wrap without effect.
PROC __real__Z17wglGetProcAddressPKc(LPCSTR);
void *__real_malloc(size_t);
void *__real_realloc(void *, size_t);
}

namespace probe {

// One glTexSubImage call with its arguments as given. Only the address of the pixels is kept, so a
// test can tell which buffer was sent but not what it held at the time. A 1D upload is stored with
// y 0 and h 1.
struct upload {
	GLenum target;
	GLint level, x, y;
	GLsizei w, h;
	GLenum format, type;
	const void *data;
	GLint unpack_alignment;
};

// One glTexImage call, which creates or replaces a texture's storage, as opposed to an upload into
// existing storage. A 1D definition is stored with h 1.
struct definition {
	GLenum target;
	GLint level, internal_format;
	GLsizei w, h;
	GLint border;
	GLenum format, type;
	const void *data;
};

// Both pairs grow in call order until reset() or clear_uploads(), so a test clears them right
// before the frame it wants to count.
std::vector<upload> sub2d, sub1d;
std::vector<definition> def2d, def1d;

// Holds every request in order, including repeated ones and those answered with null, so that a
// test can compare the whole sequence.
std::vector<std::string> lookups; // names asked of wglGetProcAddress
std::vector<std::string> missing; // names it answers with null
// The default lists no swap control, which is why an ordinary start in these tests reports that
// vsync could not be enabled.
const char *wgl_ext = "WGL_EXT_extensions_string";
bool gl_ext_null;
std::vector<int> intervals;    // swap intervals requested
// Used only while it is non-null and the name matches; a name in missing is answered with null
// before this is looked at.
void (*substitute_proc)(void); // answer for substitute_name
std::string substitute_name;

// Only a request of exactly this many bytes fails, so one particular allocation can be hit while
// the rest of the process goes on allocating.
size_t fail_malloc_size; // 0: no malloc fails
// Unlike the malloc switch this fails every wrapped realloc while it is set, so a test turns it
// off again once the step is over.
bool fail_realloc;
// Counts attempts, the failed ones included.
int realloc_calls;

// Returns the records and all scripted answers to their defaults. SetUp runs it before each window
// test, so a script set by one test does not reach the next.
void reset()
{
	sub2d.clear();
	sub1d.clear();
	def2d.clear();
	def1d.clear();
	lookups.clear();
	missing.clear();
	wgl_ext = "WGL_EXT_extensions_string";
	gl_ext_null = false;
	intervals.clear();
	substitute_proc = nullptr;
	substitute_name.clear();
	fail_malloc_size = 0;
	fail_realloc = false;
	realloc_calls = 0;
}

// Drops only the texture records. The look-ups, the swap intervals and the scripted failures stay,
// so it can be used in the middle of a test.
void clear_uploads()
{
	sub2d.clear();
	sub1d.clear();
	def2d.clear();
	def1d.clear();
}

// Asks the driver for the value in force at the moment of the call. OpenGL's default is 4, which
// would read rows of 321 bytes as if each were padded to 324.
static GLint unpack_alignment()
{
	GLint a = 0;
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &a);
	return a;
}

// The record is made before the call is forwarded, so the alignment noted is the one the driver
// reads the pixels with. The call still reaches the driver, so the frame on screen is real.
void APIENTRY tex_sub_image_2d(
	GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void *data)
{
	sub2d.push_back({target, level, x, y, w, h, format, type, data, unpack_alignment()});
	__real_glTexSubImage2D(target, level, x, y, w, h, format, type, data);
}

void APIENTRY tex_sub_image_1d(
	GLenum target, GLint level, GLint x, GLsizei w, GLenum format, GLenum type, const void *data)
{
	sub1d.push_back({target, level, x, 0, w, 1, format, type, data, unpack_alignment()});
	__real_glTexSubImage1D(target, level, x, w, format, type, data);
}

void APIENTRY tex_image_2d(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
	GLenum format, GLenum type, const void *data)
{
	def2d.push_back({target, level, internal, w, h, border, format, type, data});
	__real_glTexImage2D(target, level, internal, w, h, border, format, type, data);
}

void APIENTRY tex_image_1d(
	GLenum target, GLint level, GLint internal, GLsizei w, GLint border, GLenum format, GLenum type, const void *data)
{
	def1d.push_back({target, level, internal, w, 1, border, format, type, data});
	__real_glTexImage1D(target, level, internal, w, border, format, type, data);
}

// Only the GL_EXTENSIONS query can be made to fail; the version, vendor and other strings come
// from the driver in any case.
const GLubyte *APIENTRY get_string(GLenum name)
{
	if (name == GL_EXTENSIONS && gl_ext_null) {
		return nullptr;
	}
	return __real_glGetString(name);
}

// Stands in for the entry point that wglGetProcAddress hands out. It returns whatever wgl_ext
// holds when it is called, null included, which is how the null string case is scripted.
static const char *WINAPI extensions_string(void)
{
	return wgl_ext;
}

// Notes the interval and reports success without asking the window system, so the vsync path can
// be tested where no swap control exists.
static BOOL WINAPI swap_interval(int interval)
{
	intervals.push_back(interval);
	return 1;
}

PROC get_proc_address(LPCSTR name)
{
	lookups.push_back(name);
	for (const std::string &m : missing) {
		if (m == name) {
			return nullptr;
		}
	}
	if (substitute_proc && substitute_name == name) {
		return (PROC)substitute_proc;
	}
	if (strcmp(name, "wglGetExtensionsStringEXT") == 0) {
		return (PROC)extensions_string;
	}
	if (strcmp(name, "wglSwapIntervalEXT") == 0) {
		return (PROC)swap_interval;
	}
	return __real__Z17wglGetProcAddressPKc(name);
}

// Sets errno as a failing malloc does, because the display's message is expected to end in the
// text of ENOMEM. It has to go through __real_malloc: a plain malloc here would be wrapped too and
// come straight back.
void *alloc(size_t size)
{
	if (fail_malloc_size && size == fail_malloc_size) {
		errno = ENOMEM;
		return nullptr;
	}
	return __real_malloc(size);
}

// A failure returns null and leaves the old block alone, as realloc promises, so the caller still
// owns p and its contents.
void *grow(void *p, size_t size)
{
	realloc_calls++;
	if (fail_realloc) {
		errno = ENOMEM;
		return nullptr;
	}
	return __real_realloc(p, size);
}

}

extern "C" {
// The wrappers have C linkage so that their symbols are exactly the names the linker looks for.
// They only pass the call on to the probe functions, where the recording and scripting happens.
void APIENTRY __wrap_glTexSubImage2D(
	GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void *data)
{
	probe::tex_sub_image_2d(target, level, x, y, w, h, format, type, data);
}

void APIENTRY __wrap_glTexSubImage1D(
	GLenum target, GLint level, GLint x, GLsizei w, GLenum format, GLenum type, const void *data)
{
	probe::tex_sub_image_1d(target, level, x, w, format, type, data);
}

void APIENTRY __wrap_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
	GLenum format, GLenum type, const void *data)
{
	probe::tex_image_2d(target, level, internal, w, h, border, format, type, data);
}

void APIENTRY __wrap_glTexImage1D(
	GLenum target, GLint level, GLint internal, GLsizei w, GLint border, GLenum format, GLenum type, const void *data)
{
	probe::tex_image_1d(target, level, internal, w, border, format, type, data);
}

const GLubyte *APIENTRY __wrap_glGetString(GLenum name)
{
	return probe::get_string(name);
}

// Declared extern "C" although the name is a mangled one: mangling it a second time would give a
// symbol that the linker does not look for.
PROC __wrap__Z17wglGetProcAddressPKc(LPCSTR name)
{
	return probe::get_proc_address(name);
}

void *__wrap_malloc(size_t size)
{
	return probe::alloc(size);
}

void *__wrap_realloc(void *p, size_t size)
{
	return probe::grow(p, size);
}
}

using gl_harness::picture;
using gl_harness::rgb;
using tint_test::capture;

namespace {

// Back to the state of a fresh process. The GL objects named here went with the
// context of the previous test.
gl_display &gd = *tintloop_state();

// Runs both before and after each window test. free(nullptr) does nothing and the pointer is
// cleared afterwards, so running it twice in a row, or before any display has started, is fine.
void reset_display()
{
	gd = gl_display{};
	free(fbpixels);
	fbpixels = nullptr;
	fbwidth = fbheight = 0;
}

// The tests need these two calls only to read uniforms back, so they fetch them through the
// harness and not from the display's state.
typedef void(APIENTRYP get_uniformfv_fn)(GLuint, GLint, GLfloat *);
typedef void(APIENTRYP get_uniformiv_fn)(GLuint, GLint, GLint *);

// The result starts out as NAN and stays so when there is no program or the uniform is not found.
// NAN compares unequal to everything, so the check of an unread value fails instead of passing by
// luck. count must cover all components of the uniform: 16 for a matrix, 2 for a pair.
std::vector<float> uniform_floats(const char *name, size_t count)
{
	auto get = (get_uniformfv_fn)gl_harness::proc("glGetUniformfv");
	std::vector<float> v(count, NAN);
	if (get && gd.prog) {
		get(gd.prog, gd.gl_get_uniform_location(gd.prog, name), v.data());
	}
	return v;
}

// The starting value differs from the 0 and 1 that the tests expect of the two samplers, so a
// uniform that was not read shows up as a failure.
GLint uniform_int(const char *name)
{
	auto get = (get_uniformiv_fn)gl_harness::proc("glGetUniformiv");
	GLint v = -12345;
	if (get && gd.prog) {
		get(gd.prog, gd.gl_get_uniform_location(gd.prog, name), &v);
	}
	return v;
}

// Red is the index itself, so no two indices share a colour: index 9 gives 9, 246, 34. No entry is
// black either, since red is 0 only at index 0, where green is 255.
rgb palette_p(int i)
{
	return rgb{(uint8_t)i, (uint8_t)(255 - i), (uint8_t)((i * 3 + 7) & 255)};
}

// Green is the index here and 255 minus the index in palette_p, and these two are never equal, so
// each entry differs between the two palettes. Index 3 gives 16, 3, 131. No entry is black, which
// lets the tests with bars tell picture from bar.
rgb palette_q(int i)
{
	return rgb{(uint8_t)((i * 5 + 1) & 255), (uint8_t)i, (uint8_t)(128 ^ i)};
}

// Compares a window read back at the picture's own size with the colours its
// indices select; returns "" or a description of the first difference.
std::string compare_shown(const picture &pic, const std::vector<rgb> &palette, const std::vector<rgb> &shown)
{
	// All differing pixels are counted but only the first, reading from the top left, is
	// described. The count tells a single wrong pixel from a sheared or flipped picture. shown
	// must hold at least width times height entries, top row first.
	int bad = 0;
	std::string first;
	for (int y = 0; y < pic.height; y++) {
		for (int x = 0; x < pic.width; x++) {
			size_t at = (size_t)y * (size_t)pic.width + (size_t)x;
			uint8_t idx = pic.pixels[at];
			rgb want = palette[idx];
			rgb got = shown[at];
			if (!(want == got)) {
				if (!bad) {
					char text[160];
					snprintf(text, sizeof text, "at (%d, %d) index %d: want %d,%d,%d got %d,%d,%d", x, y, idx, want.r,
						want.g, want.b, got.r, got.g, got.b);
					first = text;
				}
				bad++;
			}
		}
	}
	return bad ? first + " (" + std::to_string(bad) + " pixels differ)" : "";
}

// Fixture for the tests that need a window and a real context. A test scripts the core through
// gl_harness::core before tintloop_init or tintloop_draw, lets the display run, and then looks at
// the window, the probes or the display's state.
class GlDisplay : public ::testing::Test {
protected:
	gl_harness::gl_window window;

	void SetUp() override
	{
		TINT_NEED_DISPLAY();
		reset_display();
		probe::reset();
		gl_harness::reset_core();
	}

	void TearDown() override
	{
		// The window goes first, and the GL objects with its context; only then are their names
		// dropped from the display's state.
		window.close();
		reset_display();
	}

	// Opens the window and starts the display with the core putting pic up.
	void start(int width, int height, const picture &pic)
	{
		ASSERT_EQ(window.open(width, height), "");
		// pic is captured by value because the lambda stays in core.init after this function
		// returns, and a second tintloop_init in the same test runs it again.
		gl_harness::core.init = [pic](int, char **) {
			gl_harness::put_up(pic);
			return 0;
		};
		capture err(stderr);
		ASSERT_EQ(tintloop_init("pic.lbm"), 0);
		// Xvfb's GLX offers no swap control; anything else would be a fault.
		ASSERT_EQ(err.finish(), "failed to enable vsync\n");
	}
};

// ---- what a frame shows

struct shown_case {
	const char *name;
	int width, height;
	// Gives the palette index at a pixel, with y counted from the top. It is a plain function
	// pointer, so the lambdas in the table cannot capture anything.
	uint8_t (*index)(int x, int y);
};

// GoogleTest finds this overload through the argument's type and uses it to print the parameter of
// a failing test. Without it the report would show the raw bytes of the struct. The other PrintTo
// functions here serve the same purpose.
void PrintTo(const shown_case &c, std::ostream *os)
{
	*os << c.name;
}

class FrameShows : public GlDisplay, public ::testing::WithParamInterface<shown_case> {};

// In rows_top_down the index runs from 3 in row 0 to 11 * 20 + 3 = 223 in row 11, so it does not
// wrap around and no two rows look alike.
const shown_case shown_cases[] = {
	// row 0 walks every index upwards, row 1 downwards: 0 and 255 sit at both ends
	{"every_index", 256, 2, [](int x, int y) { return (uint8_t)(y ? 255 - x : x); }},
	// rows of 321 bytes are not a multiple of 4: a wrong unpack alignment shears them
	{"odd_width", 321, 5, [](int x, int y) { return (uint8_t)((x * 7 + y * 31) & 255); }},
	// each row its own index, so a flipped picture cannot pass
	{"rows_top_down", 9, 12, [](int, int y) { return (uint8_t)(y * 20 + 3); }},
	{"full_buffer", 640, 480, [](int x, int y) { return (uint8_t)((x ^ (y * 3)) & 255); }},
};

// The window has the picture's own size, so the fit neither scales nor adds bars and each screen
// pixel stands for exactly one picture pixel.
TEST_P(FrameShows, each_index_through_the_palette)
{
	const shown_case &c = GetParam();
	picture pic = gl_harness::make_picture(c.width, c.height, c.index, palette_p);
	start(c.width, c.height, pic);
	tintloop_draw(0);
	std::vector<rgb> shown = gl_harness::read_back(c.width, c.height);
	EXPECT_EQ(compare_shown(pic, pic.palette, shown), "");
}

// The generator turns the case's name into the last part of the test's name. GoogleTest wants
// these to be unique and to consist of letters, digits and underscores, which limits what the
// tables may use as names.
INSTANTIATE_TEST_SUITE_P(Gl, FrameShows, ::testing::ValuesIn(shown_cases),
	[](const ::testing::TestParamInfo<shown_case> &i) { return std::string(i.param.name); });

// The screen check's patches of the frame just drawn, before it is presented: each
// pixel of patches at the window's four corners and one inside (rows of 7 pixels, not
// a multiple of 4 bytes), top row first, each pixel through the palette.
TEST_F(GlDisplay, patches_read_back_the_frame_drawn)
{
	const int w = 61, h = 37;
	picture pic = gl_harness::make_picture(
		w, h, [](int x, int y) { return (uint8_t)((x * 7 + y * 31) & 255); }, palette_p);
	start(w, h, pic);
	tintloop_draw(0);
	// Corners are given from the top left, so with a 61 x 37 window the last 16 x 16 patch starts
	// at 45, 21. The patches differ in size, which also shows that one does not disturb the place
	// of the next in the output.
	const std::vector<tint_rect> patches = {
		{0, 0, 16, 16}, {w - 16, 0, 16, 16}, {0, h - 16, 16, 16}, {w - 16, h - 16, 16, 16}, {3, 5, 7, 2}};
	// Sized as if each patch were 16 x 16 with 3 bytes a pixel, which is more than enough for the
	// 7 x 2 patch at the end.
	std::vector<unsigned char> got(16 * 16 * 3 * patches.size(), 0);
	ASSERT_EQ(tintloop_read_patches(patches.data(), (int)patches.size(), got.data()), 0);
	// Runs on from one patch to the next without a reset: the patches are expected back to back
	// with no padding between rows. A row of 7 pixels takes 21 bytes, so padding to a multiple of
	// 4 would shift the second row by 3 bytes.
	size_t at = 0;
	for (const tint_rect &p : patches) {
		for (int y = p.y; y < p.y + p.h; y++) {
			for (int x = p.x; x < p.x + p.w; x++, at += 3) {
				rgb want = pic.palette[pic.pixels[(size_t)y * w + x]];
				ASSERT_TRUE(got[at] == want.r && got[at + 1] == want.g && got[at + 2] == want.b)
					<< "patch at " << p.x << "," << p.y << ": pixel " << x << "," << y << " reads " << (int)got[at]
					<< "," << (int)got[at + 1] << "," << (int)got[at + 2] << ", drawn " << (int)want.r << ","
					<< (int)want.g << "," << (int)want.b;
			}
		}
	}
}

// ---- set_palette keeps the low 8 bits of each component

struct component_case {
	int r, g, b;
	rgb want;
};

class PaletteComponents : public GlDisplay, public ::testing::WithParamInterface<component_case> {};

// The picture is index 7 everywhere, so the one entry that set_palette changes decides the colour
// of the whole window.
TEST_P(PaletteComponents, low_eight_bits_are_shown)
{
	const component_case &c = GetParam();
	picture pic = gl_harness::make_picture(
		4, 4, [](int, int) { return uint8_t{7}; }, palette_p);
	ASSERT_EQ(window.open(4, 4), "");
	// put_up comes first because it brings the picture's palette; the other way round it would
	// overwrite the entry under test.
	gl_harness::core.init = [&](int, char **) {
		gl_harness::put_up(pic);
		set_palette(7, c.r, c.g, c.b);
		return 0;
	};
	capture err(stderr);
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	tintloop_draw(0);
	std::vector<rgb> shown = gl_harness::read_back(4, 4);
	// Ends the capture; the text is dropped because the start's vsync message is not what this
	// test is about.
	err.finish();
	// Element 5 of a 4 x 4 read-back is the pixel at 1, 1. Any other would do, since all have the
	// same index.
	EXPECT_EQ(shown[5].r, c.want.r);
	EXPECT_EQ(shown[5].g, c.want.g);
	EXPECT_EQ(shown[5].b, c.want.b);
}

// 266 is 256 + 10 and shows as 10, 511 shows as 255, and 257 as 1. Negative values go by their
// two's complement bits: -1 shows as 255 and -256 as 0. Clamping to 0..255 would give other
// results for all of these.
INSTANTIATE_TEST_SUITE_P(Gl, PaletteComponents,
	::testing::Values(component_case{0, 128, 255, {0, 128, 255}}, component_case{266, -1, 511, {10, 255, 255}},
		component_case{-256, 1024, 257, {0, 0, 1}}));

// The first frame is drawn before the copy is taken and the records are cleared, because that
// frame sends the palette anyway and would hide an unwanted upload.
TEST_F(GlDisplay, palette_index_out_of_range_is_ignored)
{
	picture pic = gl_harness::make_picture(
		16, 16, [](int x, int y) { return (uint8_t)(x * 16 + y); }, palette_p);
	start(16, 16, pic);
	tintloop_draw(0);
	unsigned char before[sizeof gd.pal];
	memcpy(before, gd.pal, sizeof gd.pal);
	probe::clear_uploads();
	gl_harness::core.draw = [](int) {
		// -1 and 256 lie right next to the valid range 0 to 255. If the index were cut to a byte
		// they would hit entries 255 and 0, and the comparison of the palette would show it.
		for (int idx : {-1, 256, 1000, -70000}) {
			set_palette(idx, 1, 2, 3);
		}
	};
	tintloop_draw(16);
	EXPECT_EQ(memcmp(before, gd.pal, sizeof gd.pal), 0);
	EXPECT_TRUE(probe::sub1d.empty()) << "a palette upload for entries that do not exist";
	EXPECT_EQ(compare_shown(pic, pic.palette, gl_harness::read_back(16, 16)), "");
}

// ---- the fit

struct fit_case {
	const char *name;
	int win_w, win_h, img_w, img_h;
	float x_scale, y_scale;
	int x0, y0, x1, y1; // where the picture lands, top-left origin, exclusive ends
};

void PrintTo(const fit_case &c, std::ostream *os)
{
	*os << c.name;
}

class Fit : public GlDisplay, public ::testing::WithParamInterface<fit_case> {};

// For the first case the height limits the scale: 1080 / 480 = 2.25 makes the picture 1440 wide,
// which is 0.75 of 1920 and leaves 240 columns on each side. In the second the width limits it: a
// scale of 2 gives 400 rows of 480, with 40 above and 40 below.
const fit_case fit_cases[] = {
	{"bars_left_and_right", 1920, 1080, 640, 480, 0.75f, 1.0f, 240, 0, 1680, 1080},
	{"bars_top_and_bottom", 640, 480, 320, 200, 1.0f, 400.0f / 480.0f, 0, 40, 640, 440},
	{"same_aspect", 640, 480, 320, 240, 1.0f, 1.0f, 0, 0, 640, 480},
};

TEST_P(Fit, keeps_the_aspect_ratio_with_bars)
{
	const fit_case &c = GetParam();
	// index 1 everywhere, a colour that is not the black of the bars
	picture pic = gl_harness::make_picture(
		c.img_w, c.img_h, [](int, int) { return uint8_t{1}; },
		[](int i) {
			return i == 1 ? rgb{200, 100, 50} : rgb{0, 0, 0};
		});
	start(c.win_w, c.win_h, pic);
	tintloop_draw(0);

	std::vector<float> m = uniform_floats("xform", 16);
	// Elements 0 and 5 hold the horizontal and vertical scale, and the rest has to be the identity
	// matrix, so a stray shift or swapped axes fail even where the picture looks plausible.
	for (int i = 0; i < 16; i++) {
		float want = i == 0 ? c.x_scale : i == 5 ? c.y_scale : (i == 10 || i == 15) ? 1.0f : 0.0f;
		EXPECT_NEAR(m[(size_t)i], want, 1e-5) << "xform element " << i;
	}

	std::vector<rgb> shown = gl_harness::read_back(c.win_w, c.win_h);
	auto at = [&](int x, int y) { return shown[(size_t)y * (size_t)c.win_w + (size_t)x]; };
	const rgb image{200, 100, 50}, bar{0, 0, 0};
	// The points are taken along the middle lines of the picture, one on the last pixel inside and
	// one on the first pixel outside each edge. An edge that is off by a single pixel is therefore
	// caught on one side or the other.
	int mx = (c.x0 + c.x1) / 2, my = (c.y0 + c.y1) / 2;
	struct probe_point {
		int x, y;
		rgb want;
	} points[] = {
		{c.x0, my, image},
		{c.x1 - 1, my, image},
		{mx, c.y0, image},
		{mx, c.y1 - 1, image},
		{c.x0 - 1, my, bar},
		{c.x1, my, bar},
		{mx, c.y0 - 1, bar},
		{mx, c.y1, bar},
	};
	for (const probe_point &p : points) {
		// Where the picture touches the window's edge, the point outside it would lie outside the
		// window too, and reading it would run past the read-back.
		if (p.x < 0 || p.y < 0 || p.x >= c.win_w || p.y >= c.win_h) {
			continue; // no bar on this side
		}
		rgb got = at(p.x, p.y);
		EXPECT_TRUE(got == p.want) << "(" << p.x << ", " << p.y << "): " << int(got.r) << "," << int(got.g) << ","
								   << int(got.b);
	}
}

INSTANTIATE_TEST_SUITE_P(Gl, Fit, ::testing::ValuesIn(fit_cases),
	[](const ::testing::TestParamInfo<fit_case> &i) { return std::string(i.param.name); });

// Fill and stretch cover the window: no black anywhere. The picture is coded along
// one axis (index = column / 4, or row / 2) in colours without black, so the index
// at each edge of the window says which picture column or row shows there: fill
// crops the same number from both ends, stretch none.
struct cover_case {
	// One picture size serves all cases; only the window, the mode and the direction of the coding
	// change.
	const char *name;
	int mode;
	int win_w, win_h;
	bool by_row; // the picture is coded by row (crop at top and bottom)
	float x_scale, y_scale;
	int first, last; // the index shown at the window's first and last row or column
};

void PrintTo(const cover_case &c, std::ostream *os)
{
	*os << c.name;
}

class FitCover : public GlDisplay, public ::testing::WithParamInterface<cover_case> {};

// 640 x 480 picture; fill on 1920 x 1080 shows 1920 x 1440 of it: 180 window rows
// (60 picture rows) cut at the top and at the bottom. On 400 x 600, 800 x 600: 200
// window columns (160 picture columns) cut at each side.
const cover_case cover_cases[] = {
	{"fill_wide_window_crops_top_and_bottom", FIT_CROP, 1920, 1080, true, 1.0f, 1440.0f / 1080.0f, 30, 209},
	{"fill_tall_window_crops_the_sides", FIT_CROP, 400, 600, false, 2.0f, 1.0f, 40, 119},
	{"fill_same_aspect_is_the_whole_picture", FIT_CROP, 320, 240, true, 1.0f, 1.0f, 0, 239},
	{"stretch_wide_window_shows_every_row", FIT_STRETCH, 1920, 1080, true, 1.0f, 1.0f, 0, 239},
	{"stretch_tall_window_shows_every_column", FIT_STRETCH, 400, 600, false, 1.0f, 1.0f, 0, 159},
};

// Worked through for the wide window: 60 of 480 picture rows are cut at the top, so row 60 shows
// first with index 60 / 2 = 30, and row 419 shows last with 419 / 2 = 209. For the tall window,
// columns 160 to 479 remain, with indices 160 / 4 = 40 and 479 / 4 = 119.
TEST_P(FitCover, covers_the_window_without_bars)
{
	const cover_case &c = GetParam();
	bool by_row = c.by_row;
	picture pic = gl_harness::make_picture(
		640, 480, [by_row](int x, int y) { return (uint8_t)(by_row ? y / 2 : x / 4); },
		[](int i) {
			// Red carries the index, so the read-back gives it directly. The fixed blue keeps
			// every entry away from black, so each black pixel counted below can only be one that
			// the picture did not cover.
			return rgb{(uint8_t)i, (uint8_t)(255 - i), 77};
		});
	start(c.win_w, c.win_h, pic);
	tintloop_set_fit(c.mode);
	tintloop_draw(0);

	std::vector<float> m = uniform_floats("xform", 16);
	EXPECT_NEAR(m[0], c.x_scale, 1e-5);
	EXPECT_NEAR(m[5], c.y_scale, 1e-5);

	std::vector<rgb> shown = gl_harness::read_back(c.win_w, c.win_h);
	size_t black = 0;
	for (const rgb &p : shown) {
		black += p.r == 0 && p.g == 0 && p.b == 0;
	}
	EXPECT_EQ(black, 0u) << "black pixels: bars where the picture should cover";
	// Turns a screen position back into a picture index by its red component; see the palette
	// above.
	auto index_at = [&](int x, int y) { return (int)(shown[(size_t)y * (size_t)c.win_w + (size_t)x].r); };
	int last_x = c.win_w - 1, last_y = c.win_h - 1;
	if (c.by_row) {
		// The edge is sampled at both ends and in the middle, so a picture that is skewed or
		// covers only part of the edge is caught as well.
		for (int x : {0, c.win_w / 2, last_x}) {
			EXPECT_EQ(index_at(x, 0), c.first) << "top row at x " << x;
			EXPECT_EQ(index_at(x, last_y), c.last) << "bottom row at x " << x;
		}
	} else {
		for (int y : {0, c.win_h / 2, last_y}) {
			EXPECT_EQ(index_at(0, y), c.first) << "left column at y " << y;
			EXPECT_EQ(index_at(last_x, y), c.last) << "right column at y " << y;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Gl, FitCover, ::testing::ValuesIn(cover_cases),
	[](const ::testing::TestParamInfo<cover_case> &i) { return std::string(i.param.name); });

// Needs no window and no context, as only the sizes and the mode go in. For 320 x 200 cropped into
// 640 x 480 the height decides: 480 / 200 = 2.4 makes the picture 768 wide, and 768 / 640 = 1.2.
TEST(FitTransform, depends_only_on_sizes_and_mode)
{
	const struct {
		int img_w, img_h, win_w, win_h, mode;
		float x, y;
	} cases[] = {
		{640, 480, 1920, 1080, FIT_FULL, 0.75f, 1.0f},
		{640, 480, 1920, 1080, FIT_CROP, 1.0f, 1440.0f / 1080.0f},
		{640, 480, 1920, 1080, FIT_STRETCH, 1.0f, 1.0f},
		{320, 200, 640, 480, FIT_FULL, 1.0f, 400.0f / 480.0f},
		{320, 200, 640, 480, FIT_CROP, 1.2f, 1.0f},
		{320, 240, 640, 480, FIT_CROP, 1.0f, 1.0f},
	};
	for (const auto &c : cases) {
		float m[16];
		tintloop_calc_image_proj(c.img_w, c.img_h, c.win_w, c.win_h, c.mode, m);
		for (int i = 0; i < 16; i++) {
			float want = i == 0 ? c.x : i == 5 ? c.y : (i == 10 || i == 15) ? 1.0f : 0.0f;
			EXPECT_NEAR(m[i], want, 1e-5) << c.img_w << "x" << c.img_h << " in " << c.win_w << "x" << c.win_h
										  << " mode " << c.mode << " element " << i;
		}
	}
}

// ---- one picture per area

// Where an area's picture lands at whole-number scales, so that every screen pixel
// can be predicted: picture pixel ((x - ox) / sx, (y - oy) / sy) of the area's own
// coordinates, black where that falls outside the picture.
struct area_place {
	tint_rect area;
	// sx and sy are screen pixels per picture pixel; ox and oy are where the picture's top left
	// corner falls within the area. They are negative when the picture overflows: 100 pixels at 4x
	// are 400 wide, and centred in 200 columns they begin at -100.
	int sx, sy, ox, oy;
};

struct areas_case {
	const char *name;
	int win_w, win_h, pic_w, pic_h, mode;
	std::vector<area_place> areas;
};

struct areas_param {
	areas_case c;
	int filter;
};

void PrintTo(const areas_param &p, std::ostream *os)
{
	*os << p.c.name << (p.filter == FILTER_SHARP ? " sharp" : " nearest");
}

class AreasShown : public GlDisplay, public ::testing::WithParamInterface<areas_param> {};

// In the integer cases the largest whole scale that fits both ways counts. For 37 x 23 in 600 x
// 300 that is 13, limited by 300 / 23; the picture is 481 x 299, and the leftovers of 119 and 1
// are halved and rounded down to offsets of 59 and 0. An odd leftover pixel thus goes to the right
// or the bottom.
const areas_case areas_cases[] = {
	// 100 x 50 at 4x in each half, bars of 50 rows above and below
	{"fit_side_by_side", 800, 300, 100, 50, FIT_FULL,
		{{{0, 0, 400, 300}, 4, 4, 0, 50}, {{400, 0, 400, 300}, 4, 4, 0, 50}}},
	// rows counted from the top: an upside-down viewport would swap the two
	{"integer_stacked_uneven", 600, 700, 37, 23, FIT_INTEGER,
		{{{0, 0, 600, 300}, 13, 13, 59, 0}, {{0, 300, 600, 400}, 16, 16, 4, 16}}},
	// the overflow of a filled area is cut at the area's edge, not drawn into its neighbour
	{"fill_crops_inside_each_area", 700, 200, 100, 50, FIT_CROP,
		{{{0, 0, 200, 200}, 4, 4, -100, 0}, {{200, 0, 500, 200}, 5, 5, 0, -25}}},
	{"stretch_in_an_area_off_the_corner", 500, 400, 50, 40, FIT_STRETCH, {{{100, 80, 200, 160}, 4, 4, 0, 0}}},
	{"integer_scale_one_centred", 60, 40, 37, 23, FIT_INTEGER, {{{0, 0, 60, 40}, 1, 1, 11, 8}}},
	{"integer_scale_eight_odd_leftover", 301, 201, 37, 23, FIT_INTEGER, {{{0, 0, 301, 201}, 8, 8, 2, 8}}},
	{"fit_bars_top_and_bottom", 640, 480, 320, 200, FIT_FULL, {{{0, 0, 640, 480}, 2, 2, 0, 40}}},
	{"fit_bars_left_and_right", 500, 200, 100, 50, FIT_FULL, {{{0, 0, 500, 200}, 4, 4, 50, 0}}},
};

// Pairs every layout with both filters, since at these scales the two have to produce the same
// screen.
std::vector<areas_param> areas_params()
{
	std::vector<areas_param> out;
	for (const areas_case &c : areas_cases) {
		for (int f : {FILTER_NEAREST, FILTER_SHARP}) {
			out.push_back({c, f});
		}
	}
	return out;
}

// At whole-number scales on whole pixels the sharp filter is nearest sampling exactly.
TEST_P(AreasShown, each_area_its_own_fit_of_the_same_picture)
{
	const areas_case &c = GetParam().c;
	// The indices run from 1 to 250 and palette_q has no black in it, so a black pixel is a bar or
	// uncovered window and cannot be mistaken for picture.
	picture pic = gl_harness::make_picture(
		c.pic_w, c.pic_h, [](int x, int y) { return (uint8_t)(1 + (x * 7 + y * 13) % 250); }, palette_q);
	// The filter is chosen before the display starts. The check after the start tells the programs
	// apart by the texsize uniform, which is expected only in the sharp one.
	tintloop_set_filter(GetParam().filter);
	start(c.win_w, c.win_h, pic);
	EXPECT_EQ(gd.texsize_loc >= 0, GetParam().filter == FILTER_SHARP) << "the program of the filter";
	std::vector<tint_rect> rects;
	for (const area_place &a : c.areas) {
		rects.push_back(a.area);
	}
	tintloop_set_fit(c.mode);
	tintloop_set_areas(rects.data(), (int)rects.size());
	// whatever the window held before, the bars and the rest come out black
	glClearColor(1, 1, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	capture err(stderr);
	tintloop_draw(0);
	EXPECT_EQ(err.finish(), "");
	std::vector<rgb> shown = gl_harness::read_back(c.win_w, c.win_h);

	int bad = 0;
	std::string first;
	for (int y = 0; y < c.win_h; y++) {
		for (int x = 0; x < c.win_w; x++) {
			// Black stands unless an area puts a picture pixel here. The areas in the table do not
			// overlap, so at most one of them decides.
			rgb want{0, 0, 0};
			for (const area_place &a : c.areas) {
				int ax = x - a.area.x, ay = y - a.area.y;
				if (ax < 0 || ay < 0 || ax >= a.area.w || ay >= a.area.h) {
					continue;
				}
				int px = ax - a.ox, py = ay - a.oy;
				// The signs are tested before the divisions because C++ division rounds toward
				// zero: -3 / 4 is 0, and a point just left of the picture would pass as its column
				// 0.
				if (px >= 0 && py >= 0 && px / a.sx < c.pic_w && py / a.sy < c.pic_h) {
					want = pic.palette[pic.pixels[(size_t)(py / a.sy * c.pic_w + px / a.sx)]];
				}
			}
			rgb got = shown[(size_t)y * (size_t)c.win_w + (size_t)x];
			// The right-hand side runs only for a mismatch, so bad counts every differing pixel
			// while the text is written for the first one alone.
			if (!(got == want) && bad++ == 0) {
				char text[160];
				snprintf(text, sizeof text, "at (%d, %d): want %d,%d,%d got %d,%d,%d", x, y, want.r, want.g, want.b,
					got.r, got.g, got.b);
				first = text;
			}
		}
	}
	EXPECT_EQ(bad, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(
	Gl, AreasShown, ::testing::ValuesIn(areas_params()), [](const ::testing::TestParamInfo<areas_param> &i) {
		return std::string(i.param.c.name) + (i.param.filter == FILTER_SHARP ? "_sharp" : "_nearest");
	});

// Frames drawn in part into a back buffer that keeps the last frame add up to what a
// whole redraw shows, for every fit, filter and several areas: what a colour change
// draws must reach every screen pixel that colour (or, through the sharp filter's
// blend, its neighbour) shows in.
struct partial_case {
	const char *name;
	int win_w, win_h, pic_w, pic_h, mode, filter;
	std::vector<tint_rect> areas; // none: the whole window
};

void PrintTo(const partial_case &c, std::ostream *os)
{
	*os << c.name;
}

class PartialFrames : public GlDisplay, public ::testing::WithParamInterface<partial_case> {};

// The scales are chosen to be awkward: 200 / 37 is about 5.4, so picture pixels do not end on
// whole screen pixels, and the last case shrinks the picture, so that one screen pixel covers
// several picture pixels. An area computed slightly too small shows up in these.
const partial_case partial_cases[] = {
	{"fit_with_bars", 300, 260, 37, 23, FIT_FULL, FILTER_NEAREST, {}},
	{"fill_crops", 150, 80, 37, 23, FIT_CROP, FILTER_NEAREST, {}},
	{"integer_centred", 301, 201, 37, 23, FIT_INTEGER, FILTER_NEAREST, {}},
	{"two_areas", 500, 200, 37, 23, FIT_FULL, FILTER_NEAREST, {{0, 0, 200, 200}, {200, 0, 300, 200}}},
	{"sharp_fit_5_4x", 200, 150, 37, 23, FIT_FULL, FILTER_SHARP, {}},
	{"sharp_fill_in_an_area", 240, 160, 37, 23, FIT_CROP, FILTER_SHARP, {{30, 20, 170, 110}}},
	{"sharp_shrinks_stretched", 61, 29, 150, 70, FIT_STRETCH, FILTER_SHARP, {}},
};

TEST_P(PartialFrames, add_up_to_a_whole_redraw)
{
	const partial_case &c = GetParam();
	// blocks of 6 x 6 pixels, one index each, so that a colour's pixels lie together
	picture pic = gl_harness::make_picture(
		c.pic_w, c.pic_h, [](int x, int y) { return (uint8_t)(1 + (x / 6 + 26 * (y / 6)) % 250); }, palette_q);
	tintloop_set_filter(c.filter);
	start(c.win_w, c.win_h, pic);
	tintloop_set_fit(c.mode);
	tintloop_set_areas(c.areas.data(), (int)c.areas.size());
	// the indices each frame changes (the picture has 1 to 7, 27 to 33, 53 to 59 and 79
	// to 85): a corner block, blocks far apart, none, one no pixel has
	const std::vector<std::vector<int>> frames = {{1}, {59}, {2, 85}, {}, {27, 3}, {255}, {1, 59, 30}, {}};
	// The core's draw below captures this by reference, so moving it on is what selects the
	// colours the next frame changes.
	size_t frame = 0;
	gl_harness::core.draw = [&](int t) {
		// The time also guards the index: after the loop, frame equals frames.size(), and the
		// redraw at time 1000 returns here before using it. The loop's own times run from 40 to
		// 320.
		if (t == 0 || t >= 1000) {
			return; // the first frame and the redraw to compare with change nothing
		}
		for (int i : frames[frame]) {
			// The new colour depends on the frame, so index 1, changed in frames 0 and 6, gets red
			// 13 and then 253. Each listed change is thereby a real one.
			set_palette(i, (int)(frame * 40 + 13) & 255, 255 - i, (int)(frame * 7));
		}
	};
	glClearColor(1, 1, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	// Filled with values that no drawn part can have, so the check below fails if the call leaves
	// it unwritten.
	tint_rect part = {-1, -1, -1, -1};
	tintloop_draw(0, TINTLOOP_REDRAW, &part);
	EXPECT_EQ(part.x == 0 && part.y == 0 && part.w == c.win_w && part.h == c.win_h, true) << "the first frame is whole";

	int smaller = 0;
	for (frame = 0; frame < frames.size(); frame++) {
		bool shows = false;
		// 255 is the one listed index that no pixel has: the picture's formula ends at 250. A
		// frame that changes only this entry, or nothing, should therefore draw nothing.
		for (int i : frames[frame]) {
			shows = shows || i != 255;
		}
		capture err(stderr);
		// Nothing swaps the buffers in this test, so the back buffer really does still hold the
		// frame before, as this mode presupposes. What is read back after the loop is the sum of
		// all these partial frames.
		tintloop_draw((int)frame * 40 + 40, TINTLOOP_KEPT, &part);
		EXPECT_EQ(err.finish(), "");
		EXPECT_EQ(part.w > 0 && part.h > 0, shows) << "frame " << frame << ": drawn only when a colour on show changed";
		EXPECT_TRUE(part.x >= 0 && part.y >= 0 && part.x + part.w <= c.win_w && part.y + part.h <= c.win_h)
			<< "frame " << frame << ": " << part.x << "," << part.y << " " << part.w << "x" << part.h;
		// Adds 1 when the drawn rectangle has fewer pixels than the window. Without this count the
		// test would also pass for a display that redraws everything each time.
		smaller += shows && part.w * part.h < c.win_w * c.win_h;
	}
	EXPECT_GT(smaller, 0) << "no frame was drawn in part";
	std::vector<rgb> kept = gl_harness::read_back(c.win_w, c.win_h);

	glClearColor(1, 1, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	// The buffer was just cleared to white, so this frame cannot borrow anything from the partial
	// ones. No colour changes at this time, so both results show the same palette.
	tintloop_draw(1000, TINTLOOP_REDRAW, &part);
	std::vector<rgb> whole = gl_harness::read_back(c.win_w, c.win_h);
	int bad = 0;
	std::string first;
	for (size_t i = 0; i < whole.size(); i++) {
		if (!(kept[i] == whole[i]) && bad++ == 0) {
			char text[160];
			snprintf(text, sizeof text, "at (%d, %d): whole %d,%d,%d, in parts %d,%d,%d", (int)i % c.win_w,
				(int)i / c.win_w, whole[i].r, whole[i].g, whole[i].b, kept[i].r, kept[i].g, kept[i].b);
			first = text;
		}
	}
	EXPECT_EQ(bad, 0) << first;

	// after a swap the back buffer is undefined: a change is drawn whole, no change not at all
	frame = 0;
	// Frame 0 changes index 1 again, which last got its colour from frame 6, so there is a change
	// to draw; frame 3 below lists none.
	tintloop_draw(10, TINTLOOP_SHOWN, &part);
	EXPECT_TRUE(part.x == 0 && part.y == 0 && part.w == c.win_w && part.h == c.win_h);
	frame = 3;
	tintloop_draw(20, TINTLOOP_SHOWN, &part);
	EXPECT_EQ(part.w, 0);
}

INSTANTIATE_TEST_SUITE_P(Gl, PartialFrames, ::testing::ValuesIn(partial_cases),
	[](const ::testing::TestParamInfo<partial_case> &i) { return std::string(i.param.name); });

// At fractional scales the sharp filter's screen pixels are the picture pixels' exact
// colours inside them and coverage blends across their edges, wherever the fit and the
// area put the picture.
struct sharp_case {
	const char *name;
	int win_w, win_h, pic_w, pic_h, mode;
	tint_rect area; // w 0: no areas, the whole window
};

void PrintTo(const sharp_case &c, std::ostream *os)
{
	*os << c.name;
}

class SharpShown : public GlDisplay, public ::testing::WithParamInterface<sharp_case> {};

// The scales are about 5.4 for the first fit, 150 / 23 = 6.5 for the crop, and 5.7 by 4.2 for the
// stretch. In the last case 37 x 23 does not fit into 30 x 20 even at 1x, so the picture is shrunk
// to about 0.81.
const sharp_case sharp_cases[] = {
	{"fit_whole_window_5_4x", 200, 150, 37, 23, FIT_FULL, {0, 0, 0, 0}},
	{"fit_in_an_offset_area", 240, 160, 37, 23, FIT_FULL, {30, 20, 170, 110}},
	{"fill_crops_at_6_5x", 150, 150, 37, 23, FIT_CROP, {0, 0, 0, 0}},
	{"stretch_uneven_axes", 211, 97, 37, 23, FIT_STRETCH, {0, 0, 0, 0}},
	{"integer_falls_back_to_fit_when_larger", 30, 20, 37, 23, FIT_INTEGER, {0, 0, 0, 0}},
};

TEST_P(SharpShown, interiors_exact_edges_blended_by_coverage)
{
	const sharp_case &c = GetParam();
	picture pic = gl_harness::make_picture(
		c.pic_w, c.pic_h, [](int x, int y) { return (uint8_t)((x * 37 + y * 101) % 251); }, palette_q);
	tintloop_set_filter(FILTER_SHARP);
	start(c.win_w, c.win_h, pic);
	tintloop_set_fit(c.mode);
	// The display is told of no areas at all when w is 0, while the expected position is computed
	// with the whole window as the area; the two have to mean the same.
	tint_rect area = c.area.w ? c.area : tint_rect{0, 0, c.win_w, c.win_h};
	tintloop_set_areas(&area, c.area.w ? 1 : 0);
	tintloop_draw(0);
	std::vector<rgb> shown = gl_harness::read_back(c.win_w, c.win_h);

	tint_fit f = layout_fit(c.pic_w, c.pic_h, area.w, area.h, c.mode);
	// The fit is in clip coordinates, which run from -1 to 1 with y upwards, and f.sx is half the
	// picture's width there. The left edge is therefore at tx - sx, and the top edge, at ty + sy,
	// has to be measured down from 1. With 37 x 23 in 200 x 150 the picture is 124.3 rows high and
	// starts 12.8 rows down.
	double left = area.x + (f.tx - f.sx + 1) / 2 * area.w, top = area.y + (1 - f.ty - f.sy) / 2 * area.h;
	// Screen pixels per picture pixel on each axis, as fractions; only the stretch mode makes the
	// two differ.
	double sx = f.sx * area.w / c.pic_w, sy = f.sy * area.h / c.pic_h;
	tint_test::picture_colours colours = {
		c.pic_w, c.pic_h, [&](int x, int y) { return pic.palette[pic.pixels[(size_t)(y * c.pic_w + x)]]; }};
	EXPECT_EQ(tint_test::check_coverage(shown, c.win_w, c.win_h, colours, sx, sy, left, top, 2), "");
}

INSTANTIATE_TEST_SUITE_P(Gl, SharpShown, ::testing::ValuesIn(sharp_cases),
	[](const ::testing::TestParamInfo<sharp_case> &i) { return std::string(i.param.name); });

// The areas are single columns with a free column between them, so each one that is drawn or left
// out can be seen on its own. As the picture has one colour, its stretching into one column does
// not matter.
TEST_F(GlDisplay, areas_beyond_the_limit_are_left_out_and_none_is_the_whole_window)
{
	picture pic = gl_harness::make_picture(
		4, 4, [](int, int) { return uint8_t{9}; }, palette_p);
	start(64, 8, pic);
	tintloop_set_fit(FIT_STRETCH);
	std::vector<tint_rect> many;
	for (int i = 0; i < tintloop_max_areas + 4; i++) {
		many.push_back({i * 2, 0, 1, 8});
	}
	tintloop_set_areas(many.data(), (int)many.size());
	tintloop_draw(0);
	std::vector<rgb> shown = gl_harness::read_back(64, 8);
	for (int x = 0; x < 64; x++) {
		// Even columns belong to areas, and area number x / 2 is expected only below the limit.
		// The other columns, and those of the four areas too many, have to stay without the
		// picture.
		bool drawn = x % 2 == 0 && x / 2 < tintloop_max_areas;
		EXPECT_EQ(shown[(size_t)(64 * 4 + x)] == palette_p(9), drawn) << "column " << x;
	}
	tintloop_set_areas(nullptr, 0);
	tintloop_draw(16);
	shown = gl_harness::read_back(64, 8);
	for (const rgb &p : shown) {
		ASSERT_TRUE(p == palette_p(9)) << "the whole window shows the picture again";
	}
}

TEST_F(GlDisplay, zero_sized_window_still_runs_the_core_and_uploads)
{
	picture pic = gl_harness::make_picture(
		8, 8, [](int x, int) { return (uint8_t)x; }, palette_p);
	start(8, 8, pic);
	for (int dims : {0, 1}) {
		// Sets the display's idea of the window size directly, first with no width and then with
		// no height. Either one alone would make an aspect ratio divide by zero or come out as
		// zero.
		scr_width = dims ? 8 : 0;
		scr_height = dims ? 0 : 8;
		probe::clear_uploads();
		gl_harness::core.draw = [&](int) {
			// In the second round the entry already holds 9, 9, 9, so the palette upload expected
			// there follows from the call and not from a new value.
			set_palette(3, 9, 9, 9);
			fbpixels[0] = 1;
		};
		int draws = gl_harness::draw_calls;
		capture err(stderr);
		tintloop_draw(100);
		EXPECT_EQ(err.finish(), "");
		// The core has to go on running while nothing can be shown, because its changes would
		// otherwise be missing once the window has a size again.
		EXPECT_EQ(gl_harness::draw_calls, draws + 1);
		EXPECT_EQ(probe::sub2d.size(), 1u);
		EXPECT_EQ(probe::sub1d.size(), 1u);
	}
}

// ---- uvscale and the texture size

struct size_case {
	// The texture's sides are the next powers of two, and u and v are the parts of them that the
	// picture fills.
	int w, h;
	int tex_w, tex_h;
	float u, v;
};

struct uvscale_case {
	const char *name;
	std::vector<size_case> sizes; // the first at start-up, the others by resize in a frame
};

void PrintTo(const uvscale_case &c, std::ostream *os)
{
	*os << c.name;
}

class UvScale : public GlDisplay, public ::testing::WithParamInterface<uvscale_case> {};

// 320 x 200 lies in a 512 x 256 texture, so u is 320 / 512 = 0.625 and v is 200 / 256 = 0.78125.
// Sizes that are powers of two already, 256 and 1, fill their texture and give 1.0. The way back
// to a smaller size is tested since the texture is expected to shrink again.
const uvscale_case uvscale_cases[] = {
	{"small_to_full_and_back",
		{{320, 200, 512, 256, 0.625f, 0.78125f}, {640, 480, 1024, 512, 0.625f, 0.9375f},
			{320, 200, 512, 256, 0.625f, 0.78125f}}},
	{"full_to_small", {{640, 480, 1024, 512, 0.625f, 0.9375f}, {320, 200, 512, 256, 0.625f, 0.78125f}}},
	{"odd_and_exact_powers",
		{{321, 5, 512, 8, 321.0f / 512.0f, 0.625f}, {256, 256, 256, 256, 1.0f, 1.0f}, {1, 1, 1, 1, 1.0f, 1.0f}}},
};

TEST_P(UvScale, follows_the_framebuffer_size)
{
	const uvscale_case &c = GetParam();
	auto pic_of = [](const size_case &s) {
		return gl_harness::make_picture(
			s.w, s.h, [](int x, int) { return (uint8_t)x; }, palette_p);
	};
	start(64, 64, pic_of(c.sizes[0]));
	for (size_t step = 0; step < c.sizes.size(); step++) {
		const size_case &s = c.sizes[step];
		// The first size was put up during the start; the later ones arrive inside a frame, so
		// texture and uvscale have to follow within that same tintloop_draw.
		if (step > 0) {
			picture pic = pic_of(s);
			gl_harness::core.draw = [pic](int) { gl_harness::put_up(pic); };
		}
		capture err(stderr);
		tintloop_draw((int)step * 20);
		EXPECT_EQ(err.finish(), "") << "step " << step;
		gl_harness::core.draw = nullptr;

		EXPECT_EQ(fbwidth, s.w);
		EXPECT_EQ(fbheight, s.h);
		std::vector<float> uv = uniform_floats("uvscale", 2);
		EXPECT_FLOAT_EQ(uv[0], s.u) << "step " << step;
		EXPECT_FLOAT_EQ(uv[1], s.v) << "step " << step;
		GLint tw = 0, th = 0;
		glBindTexture(GL_TEXTURE_2D, gd.img_tex);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
		EXPECT_EQ(tw, s.tex_w) << "step " << step;
		EXPECT_EQ(th, s.tex_h) << "step " << step;
	}
}

INSTANTIATE_TEST_SUITE_P(Gl, UvScale, ::testing::ValuesIn(uvscale_cases),
	[](const ::testing::TestParamInfo<uvscale_case> &i) { return std::string(i.param.name); });

// ---- next_pow2

struct pow2_case {
	uint32_t in, out;
};

class Pow2 : public ::testing::TestWithParam<pow2_case> {};

// The ends of the range are special: 0 gives 0, and above 0x80000000 there is no larger power of
// two in 32 bits, so the result is 0 there as well. A caller cannot take the result to be at least
// 1.
TEST_P(Pow2, smallest_power_of_two_not_below)
{
	EXPECT_EQ(tintloop_next_pow2(GetParam().in), GetParam().out) << GetParam().in;
}

INSTANTIATE_TEST_SUITE_P(Gl, Pow2,
	::testing::Values(pow2_case{0, 0}, pow2_case{1, 1}, pow2_case{2, 2}, pow2_case{3, 4}, pow2_case{5, 8},
		pow2_case{200, 256}, pow2_case{255, 256}, pow2_case{256, 256}, pow2_case{257, 512}, pow2_case{320, 512},
		pow2_case{321, 512}, pow2_case{480, 512}, pow2_case{640, 1024}, pow2_case{16385, 32768},
		pow2_case{65537, 131072}, pow2_case{0x40000001u, 0x80000000u}, pow2_case{0x7fffffffu, 0x80000000u},
		pow2_case{0x80000000u, 0x80000000u}, pow2_case{0x80000001u, 0}));

// ---- uploads per frame

struct upload_case {
	const char *name;
	void (*action)(); // what the core does in the frame
	// Calls of glTexSubImage2D and glTexSubImage1D expected during the one frame in which the
	// action runs.
	size_t pixel_uploads, palette_uploads;
	bool shows_b; // picture B's indices instead of A's
	bool shows_q; // palette Q instead of P
};

void PrintTo(const upload_case &c, std::ostream *os)
{
	*os << c.name;
}

// On a 16 x 16 picture every index from 0 to 255 occurs exactly once, so each palette entry is on
// show. On larger pictures the value wraps around.
uint8_t index_a(int x, int y)
{
	return (uint8_t)(x * 16 + y);
}

// 255 minus an index is never that index, so B differs from A in each pixel.
uint8_t index_b(int x, int y)
{
	return (uint8_t)(255 - index_a(x, y));
}

// Writes straight into the framebuffer, as the core does, with a fixed row length of 16. It is
// only for a display whose picture is 16 x 16.
void write_b()
{
	for (int y = 0; y < 16; y++) {
		for (int x = 0; x < 16; x++) {
			fbpixels[y * 16 + x] = index_b(x, y);
		}
	}
}

void set_q()
{
	for (int i = 0; i < 256; i++) {
		rgb c = palette_q(i);
		set_palette(i, c.r, c.g, c.b);
	}
}

class Uploads : public GlDisplay, public ::testing::WithParamInterface<upload_case> {};

// The marker cases show how a rewrite is noticed: the display looks at the first four bytes of the
// buffer, and if they still hold its marker the frame's pixels count as untouched. The last two
// cases change byte 0 and byte 3 alone, so both ends of the marker are covered.
const upload_case upload_cases[] = {
	{"nothing_changes", [] {}, 0, 0, false, false},
	{"palette_only", set_q, 0, 1, false, true},
	{"many_palette_calls_one_upload",
		[] {
			for (int round = 0; round < 4; round++) {
				set_q();
			}
		},
		0, 1, false, true},
	{"pixels_rewritten", write_b, 1, 0, true, false},
	{"pixels_and_palette",
		[] {
			write_b();
			set_q();
		},
		1, 1, true, true},
	// a rewrite that happens to begin with the marker's bytes counts as no rewrite,
	// and the texture keeps what it had
	{"rewrite_starting_with_the_marker",
		[] {
			write_b();
			const unsigned char marker[] = {0x0D, 0xF0, 0xAD, 0x0B};
			memcpy(fbpixels, marker, sizeof marker);
		},
		0, 0, false, false},
	// one changed byte is a rewrite
	{"first_byte_changed", [] { fbpixels[0] = 0x0E; }, 1, 0, false, false},
	{"last_marker_byte_changed", [] { fbpixels[3] = 0x0C; }, 1, 0, false, false},
};

TEST_P(Uploads, only_what_changed)
{
	const upload_case &c = GetParam();
	picture a = gl_harness::make_picture(16, 16, index_a, palette_p);
	start(16, 16, a);
	tintloop_draw(0); // the first frame sends the palette once more
	// From here on only the frame with the action is counted; the start and the first frame have
	// made uploads of their own.
	probe::clear_uploads();

	gl_harness::core.draw = [&](int) { c.action(); };
	capture err(stderr);
	tintloop_draw(40);
	EXPECT_EQ(err.finish(), "");

	EXPECT_EQ(probe::sub2d.size(), c.pixel_uploads);
	EXPECT_EQ(probe::sub1d.size(), c.palette_uploads);
	// The picture keeps its size, so the textures' storage must stay as it is and only be written
	// to.
	EXPECT_TRUE(probe::def2d.empty());
	EXPECT_TRUE(probe::def1d.empty());
	for (const probe::upload &u : probe::sub2d) {
		EXPECT_EQ(u.target, GLenum(GL_TEXTURE_2D));
		EXPECT_EQ(u.level, 0);
		EXPECT_EQ(u.x, 0);
		EXPECT_EQ(u.y, 0);
		EXPECT_EQ(u.w, 16);
		EXPECT_EQ(u.h, 16);
		EXPECT_EQ(u.format, GLenum(GL_LUMINANCE));
		EXPECT_EQ(u.type, GLenum(GL_UNSIGNED_BYTE));
		EXPECT_EQ(u.data, fbpixels);
		// Rows of 16 bytes would look right with an alignment of 4 as well, so the value itself is
		// checked here and not just the picture.
		EXPECT_EQ(u.unpack_alignment, 1);
	}
	for (const probe::upload &u : probe::sub1d) {
		EXPECT_EQ(u.target, GLenum(GL_TEXTURE_1D));
		EXPECT_EQ(u.level, 0);
		EXPECT_EQ(u.x, 0);
		EXPECT_EQ(u.w, 256);
		EXPECT_EQ(u.format, GLenum(GL_RGB));
		EXPECT_EQ(u.type, GLenum(GL_UNSIGNED_BYTE));
		EXPECT_EQ(u.data, (const void *)gd.pal);
	}

	// what the frame shows: the texture's content, not the buffer's
	picture want = gl_harness::make_picture(16, 16, c.shows_b ? index_b : index_a, c.shows_q ? palette_q : palette_p);
	// In the cases that change one byte, the other bytes at the start of the buffer are the
	// marker's and not picture A's, and they are uploaded along with the rest. The expected pixels
	// are therefore taken from the buffer.
	if (c.pixel_uploads) {
		// the rewrite may have been partial (a changed byte): the texture holds the buffer
		for (size_t i = 0; i < want.pixels.size(); i++) {
			int x = (int)(i % 16), y = (int)(i / 16);
			want.pixels[i] = fbpixels[y * 16 + x];
		}
	}
	EXPECT_EQ(compare_shown(want, want.palette, gl_harness::read_back(16, 16)), "");

	// and the frame after it, with no change, sends nothing at all
	gl_harness::core.draw = nullptr;
	probe::clear_uploads();
	tintloop_draw(80);
	EXPECT_TRUE(probe::sub2d.empty());
	EXPECT_TRUE(probe::sub1d.empty());
}

INSTANTIATE_TEST_SUITE_P(Gl, Uploads, ::testing::ValuesIn(upload_cases),
	[](const ::testing::TestParamInfo<upload_case> &i) { return std::string(i.param.name); });

// The core puts its picture up inside tint_init, before the textures exist, so that the display
// can size them by the picture: 320 x 200 needs 512 x 256.
TEST_F(GlDisplay, start_up_defines_both_textures_and_uploads_the_picture)
{
	picture pic = gl_harness::make_picture(320, 200, index_a, palette_p);
	ASSERT_EQ(window.open(32, 32), "");
	// Starts at a count that cannot be right, so the test also fails if the core's init does not
	// run at all.
	size_t textures_seen_by_core = 99;
	gl_harness::core.init = [&](int, char **) {
		textures_seen_by_core = probe::def2d.size() + probe::def1d.size();
		gl_harness::put_up(pic);
		return 0;
	};
	capture err(stderr);
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	err.finish();
	// the core runs before the display makes its textures
	EXPECT_EQ(textures_seen_by_core, 0u);

	// inside tint_init, resize redefines OpenGL's default texture; then the real one
	ASSERT_EQ(probe::def2d.size(), 2u);
	for (const probe::definition &d : probe::def2d) {
		EXPECT_EQ(d.target, GLenum(GL_TEXTURE_2D));
		EXPECT_EQ(d.level, 0);
		EXPECT_EQ(d.internal_format, GL_LUMINANCE);
		EXPECT_EQ(d.w, 512);
		EXPECT_EQ(d.h, 256);
		EXPECT_EQ(d.border, 0);
		EXPECT_EQ(d.format, GLenum(GL_LUMINANCE));
		EXPECT_EQ(d.type, GLenum(GL_UNSIGNED_BYTE));
		// A null pointer only reserves the storage. The pixels follow in a separate upload of 320
		// x 200, as the picture does not fill the texture.
		EXPECT_EQ(d.data, nullptr);
	}
	ASSERT_EQ(probe::sub2d.size(), 1u);
	EXPECT_EQ(probe::sub2d[0].w, 320);
	EXPECT_EQ(probe::sub2d[0].h, 200);
	EXPECT_EQ(probe::sub2d[0].data, fbpixels);
	EXPECT_EQ(probe::sub2d[0].unpack_alignment, 1);
	ASSERT_EQ(probe::def1d.size(), 1u);
	EXPECT_EQ(probe::def1d[0].target, GLenum(GL_TEXTURE_1D));
	EXPECT_EQ(probe::def1d[0].internal_format, GL_RGB);
	EXPECT_EQ(probe::def1d[0].w, 256);
	EXPECT_EQ(probe::def1d[0].format, GLenum(GL_RGB));
	EXPECT_EQ(probe::def1d[0].type, GLenum(GL_UNSIGNED_BYTE));
	EXPECT_EQ(probe::def1d[0].data, (const void *)gd.pal);
	// The palette came with the definition itself, so no separate upload is needed during the
	// start.
	EXPECT_TRUE(probe::sub1d.empty());

	GLint v = 0;
	glBindTexture(GL_TEXTURE_2D, gd.img_tex);
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
	// The texture holds palette indices, not colours. Linear filtering would average two indices,
	// say 10 and 20, and pick entry 15, whose colour has nothing to do with either.
	EXPECT_EQ(v, GL_NEAREST);
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &v);
	EXPECT_EQ(v, GL_NEAREST);
	glBindTexture(GL_TEXTURE_1D, gd.pal_tex);
	glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, &v);
	EXPECT_EQ(v, GL_NEAREST);
	glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, &v);
	EXPECT_EQ(v, GL_NEAREST);
	glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, &v);
	EXPECT_EQ(v, GL_CLAMP_TO_EDGE);

	// These are texture units, not texture names: the picture is read from unit 0 and the palette
	// from unit 1.
	EXPECT_EQ(uniform_int("img_tex"), 0);
	EXPECT_EQ(uniform_int("pal_tex"), 1);
	GLint current = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &current);
	EXPECT_EQ(current, 0) << "start-up leaves no program current";

	// a frame leaves unit 0 active, the picture on it and the palette on unit 1
	tintloop_draw(0);
	EXPECT_EQ(probe::sub1d.size(), 1u) << "the first frame sends the palette";
	glGetIntegerv(GL_ACTIVE_TEXTURE, &v);
	EXPECT_EQ(v, GL_TEXTURE0);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
	EXPECT_EQ((GLuint)v, gd.img_tex);
	// The binding query answers for the active unit only, so unit 1 is selected for reading the
	// palette's binding and unit 0 is put back afterwards, as the frame had left it.
	gd.gl_active_texture(GL_TEXTURE1);
	glGetIntegerv(GL_TEXTURE_BINDING_1D, &v);
	EXPECT_EQ((GLuint)v, gd.pal_tex);
	gd.gl_active_texture(GL_TEXTURE0);
}

TEST_F(GlDisplay, core_gets_the_hosts_path_and_the_cleanup)
{
	ASSERT_EQ(window.open(16, 16), "");
	bool null_after_last = false;
	gl_harness::core.init = [&](int, char **argv) {
		// Checked inside the callback, while the argument array is sure to exist. As with main,
		// argv[argc] has to be null, and argc is 2 here.
		null_after_last = argv[2] == nullptr;
		return 0;
	};
	capture err(stderr);
	// The path has a space and a character outside ASCII, and it has to reach the core byte for
	// byte.
	ASSERT_EQ(tintloop_init("D:\\My Pictures\\桜.lbm"), 0);
	EXPECT_EQ(err.finish(), "failed to enable vsync\n");
	EXPECT_EQ(gl_harness::init_calls, 1);
	EXPECT_EQ(gl_harness::init_argc, 2);
	EXPECT_EQ(gl_harness::init_args, (std::vector<std::string>{"tintloop", "D:\\My Pictures\\桜.lbm"}));
	EXPECT_TRUE(null_after_last);

	tintloop_draw(5);
	EXPECT_EQ(gl_harness::draw_calls, 1);
	EXPECT_EQ(gl_harness::cleanup_calls, 0);
	// Cleanup has to call the core's cleanup once and must not run another frame, hence the second
	// look at the draw count.
	tintloop_cleanup();
	EXPECT_EQ(gl_harness::cleanup_calls, 1);
	EXPECT_EQ(gl_harness::draw_calls, 1);
}

// A null path leaves the program name as the only argument, so argc is 1, where an empty string in
// its place would make it 2.
TEST_F(GlDisplay, no_path_starts_the_core_on_its_test_image)
{
	ASSERT_EQ(window.open(16, 16), "");
	capture err(stderr);
	ASSERT_EQ(tintloop_init(nullptr), 0);
	err.finish();
	EXPECT_EQ(gl_harness::init_argc, 1);
	EXPECT_EQ(gl_harness::init_args, (std::vector<std::string>{"tintloop"}));
}

TEST_F(GlDisplay, core_with_nothing_to_show_stops_the_start_and_releases_everything)
{
	ASSERT_EQ(window.open(16, 16), "");
	// Plays a core that finds no picture: it prints its own reason and returns a negative value.
	// The display has to turn this into TINTLOOP_NO_PICTURE, a result of its own for the host to
	// tell apart.
	gl_harness::core.init = [](int, char **) {
		fprintf(stderr, "failed to stat path: gone.lbm\n");
		return -1;
	};
	capture err(stderr);
	EXPECT_EQ(tintloop_init("gone.lbm"), TINTLOOP_NO_PICTURE);
	EXPECT_EQ(err.finish(), "failed to stat path: gone.lbm\n") << "the core's own lines, nothing more";
	EXPECT_EQ(gl_harness::init_calls, 1);
	EXPECT_EQ(gl_harness::cleanup_calls, 1) << "the core releases a list in which nothing loaded";
	// After this failure the state is that of a display which was not started: no buffer, no
	// textures, no program.
	EXPECT_EQ(fbpixels, nullptr);
	EXPECT_EQ(gd.img_tex, 0u);
	EXPECT_EQ(gd.pal_tex, 0u);
	EXPECT_EQ(gd.prog, 0u);
	EXPECT_TRUE(probe::def2d.empty() && probe::def1d.empty()) << "no texture was made";
}

// ---- GL errors after a frame

struct error_case {
	const char *name;
	void (*action)();
	std::string err;
};

void PrintTo(const error_case &c, std::ostream *os)
{
	*os << c.name;
}

class GlErrors : public GlDisplay, public ::testing::WithParamInterface<error_case> {};

// 0x7fff is not a capability that glEnable knows, which raises GL_INVALID_ENUM, 0x500; a negative
// line width raises GL_INVALID_VALUE, 0x501. The report is expected to carry the code in
// hexadecimal.
const error_case error_cases[] = {
	{"clean_frame", [] {}, ""},
	{"invalid_enum", [] { glEnable(0x7fff); }, "tintloop_draw: check failed: glGetError() == GL_NO_ERROR (0x500)\n"},
	{"invalid_value", [] { glLineWidth(-1.0f); }, "tintloop_draw: check failed: glGetError() == GL_NO_ERROR (0x501)\n"},
};

TEST_P(GlErrors, reported_in_one_line_and_the_next_frame_runs)
{
	const error_case &c = GetParam();
	start(8, 8, gl_harness::make_picture(8, 8, index_a, palette_p));
	tintloop_draw(0);
	// An OpenGL error stays pending until glGetError fetches it, so one raised in the core's draw
	// is found by the check in the display's frame. Fetching clears it, which is why the frame
	// after it has to be silent.
	gl_harness::core.draw = [&](int) { c.action(); };
	capture err(stderr);
	tintloop_draw(10);
	EXPECT_EQ(err.finish(), c.err);

	gl_harness::core.draw = nullptr;
	capture again(stderr);
	tintloop_draw(20);
	EXPECT_EQ(again.finish(), "");
	EXPECT_EQ(gl_harness::draw_calls, 3);
}

INSTANTIATE_TEST_SUITE_P(Gl, GlErrors, ::testing::ValuesIn(error_cases),
	[](const ::testing::TestParamInfo<error_case> &i) { return std::string(i.param.name); });

// ---- entry-point set-up

// The look-ups the display makes, in its order, from the one list in glext.h.
#define TINT_GL_NAME(type, ret, name, params, ptr) #name,
// The macro turns each entry of the function list into its name as a string followed by a comma,
// so the lists become initialisers. An entry added in glext.h is thus expected here without a
// change to the tests.
const std::vector<std::string> shader_names = {TINT_GL20_FUNCS(TINT_GL_NAME)};
const std::vector<std::string> multitexture_names = {TINT_GL13_FUNCS(TINT_GL_NAME)};
#undef TINT_GL_NAME

// Builds an expected look-up sequence: the WGL names in head, then the whole shader list, then the
// whole multitexture list. A start that stops early leaves the later groups out.
std::vector<std::string> names(std::initializer_list<std::string> head, bool shaders, bool multitexture)
{
	std::vector<std::string> v(head);
	if (shaders) {
		v.insert(v.end(), shader_names.begin(), shader_names.end());
	}
	if (multitexture) {
		v.insert(v.end(), multitexture_names.begin(), multitexture_names.end());
	}
	return v;
}

// The fields up to gl_ext_null script the window system's answers; those from result on are what
// the start must return, print, look up and request.
struct init_case {
	const char *name;
	std::vector<std::string> missing;
	const char *wgl_ext;
	bool gl_ext_null;
	int result;
	std::string err;
	std::vector<std::string> lookups;
	std::vector<int> intervals;
};

void PrintTo(const init_case &c, std::ostream *os)
{
	*os << c.name;
}

class EntryPoints : public GlDisplay, public ::testing::WithParamInterface<init_case> {};

const char *const with_swap = "WGL_EXT_extensions_string WGL_EXT_swap_control";

// Missing swap control is only reported and the start goes on with 0; everything else that is
// missing ends it with -1. The expected look-ups show where: with glCreateProgram missing they
// stop at that name, while with glActiveTexture missing the whole multitexture list has still been
// asked for.
const init_case init_cases[] = {
	{"all_there_with_swap_control", {}, with_swap, false, 0, "",
		names({"wglGetExtensionsStringEXT", "wglSwapIntervalEXT"}, true, true), {1}},
	{"no_swap_control", {}, "WGL_EXT_extensions_string", false, 0, "failed to enable vsync\n",
		names({"wglGetExtensionsStringEXT"}, true, true), {}},
	// a plain substring search, as the extension string is read
	{"swap_control_as_a_prefix", {}, "WGL_EXT_swap_control_tear", false, 0, "",
		names({"wglGetExtensionsStringEXT", "wglSwapIntervalEXT"}, true, true), {1}},
	{"swap_control_listed_entry_missing", {"wglSwapIntervalEXT"}, with_swap, false, 0, "failed to enable vsync\n",
		names({"wglGetExtensionsStringEXT", "wglSwapIntervalEXT"}, true, true), {}},
	{"no_extension_string_entry", {"wglGetExtensionsStringEXT"}, with_swap, false, -1,
		"wglGetExtensionsString not found\n", names({"wglGetExtensionsStringEXT"}, false, false), {}},
	{"null_extension_string", {}, nullptr, false, -1, "failed to retrieve WGL extensions string\n",
		names({"wglGetExtensionsStringEXT"}, false, false), {}},
	{"no_gl_extension_string", {}, with_swap, true, -1, "failed to retrieve GL extensions string\n",
		names({"wglGetExtensionsStringEXT", "wglSwapIntervalEXT"}, false, false), {}},
	{"no_shader_api", {"glCreateProgram"}, with_swap, false, -1, "failed to find the OpenGL shader API entry points\n",
		names({"wglGetExtensionsStringEXT", "wglSwapIntervalEXT", "glCreateProgram"}, false, false), {}},
	{"no_multitexturing", {"glActiveTexture"}, with_swap, false, -1, "failed to find the multitexturing entry points\n",
		names({"wglGetExtensionsStringEXT", "wglSwapIntervalEXT"}, true, true), {}},
};

TEST_P(EntryPoints, resolved_in_order_with_their_null_tests)
{
	const init_case &c = GetParam();
	ASSERT_EQ(window.open(16, 16), "");
	// The script has to be in place before tintloop_init, which is where all the look-ups happen.
	probe::missing = c.missing;
	probe::wgl_ext = c.wgl_ext;
	probe::gl_ext_null = c.gl_ext_null;
	capture err(stderr);
	int rc = tintloop_init("pic.lbm");
	EXPECT_EQ(err.finish(), c.err);
	EXPECT_EQ(rc, c.result);
	EXPECT_EQ(probe::lookups, c.lookups);
	EXPECT_EQ(probe::intervals, c.intervals);
	if (c.result == 0) {
		EXPECT_EQ(gl_harness::init_calls, 1);
		EXPECT_NE(gd.prog, 0u);
		capture frame_err(stderr);
		tintloop_draw(0);
		EXPECT_EQ(frame_err.finish(), "");
	} else {
		// nothing else has been done
		EXPECT_EQ(gl_harness::init_calls, 0);
		EXPECT_EQ(fbpixels, nullptr);
		EXPECT_EQ(gd.img_tex, 0u);
		EXPECT_EQ(gd.pal_tex, 0u);
	}

	// a second start does not look anything up again, and keeps the first answer
	probe::lookups.clear();
	// Now every name would be found, so a start that failed before and looked again would succeed.
	// That the result stays the same shows that the first answer is remembered.
	probe::missing.clear();
	probe::gl_ext_null = false;
	probe::wgl_ext = with_swap;
	capture second(stderr);
	EXPECT_EQ(tintloop_init("pic.lbm"), c.result);
	second.finish();
	EXPECT_TRUE(probe::lookups.empty());
	// Only the look-ups are skipped the second time: after a successful first start the core's
	// init runs again, making two calls.
	EXPECT_EQ(gl_harness::init_calls, c.result == 0 ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Gl, EntryPoints, ::testing::ValuesIn(init_cases),
	[](const ::testing::TestParamInfo<init_case> &i) { return std::string(i.param.name); });

// start() has already called tintloop_init once, so the call below is the second one in the same
// context. The core puts the picture up again, and the frame must show it as after a single start.
TEST_F(GlDisplay, repeated_start_keeps_one_framebuffer_and_a_working_display)
{
	picture pic = gl_harness::make_picture(16, 16, index_a, palette_p);
	start(16, 16, pic);
	capture err(stderr);
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	err.finish();
	tintloop_draw(0);
	EXPECT_EQ(compare_shown(pic, pic.palette, gl_harness::read_back(16, 16)), "");
}

// Ignores which property is asked for, so the compile status and the log length both come out as
// 0: the compile has failed and there is no log to print.
void APIENTRY no_compile_status(GLuint, GLenum, GLint *out)
{
	*out = 0; // no compile ever succeeds, and no log
}

TEST_F(GlDisplay, without_a_program_frames_still_run_the_core)
{
	ASSERT_EQ(window.open(8, 8), "");
	// Only this one look-up is replaced; the remaining entry points are the driver's, so the
	// shader is really created and deleted and only its status is scripted.
	probe::substitute_name = "glGetShaderiv";
	probe::substitute_proc = (void (*)(void))no_compile_status;
	picture pic = gl_harness::make_picture(8, 8, index_a, palette_p);
	gl_harness::core.init = [pic](int, char **) {
		gl_harness::put_up(pic);
		return 0;
	};
	capture err(stderr);
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	EXPECT_EQ(err.finish(), "failed to compile vertex shader\nfailed to enable vsync\n");
	EXPECT_EQ(gd.prog, 0u);
	// OpenGL ignores a uniform set at location -1 without raising an error, so a frame that runs
	// without a program stays silent.
	EXPECT_EQ(gd.xform_loc, -1);
	EXPECT_EQ(gd.uvscale_loc, -1);

	capture frame_err(stderr);
	tintloop_draw(0);
	EXPECT_EQ(frame_err.finish(), "");
	EXPECT_EQ(gl_harness::draw_calls, 1);
	// the quad is drawn untextured in the current colour, which is white
	std::vector<rgb> shown = gl_harness::read_back(8, 8);
	// Element 9 of the 8 x 8 read-back is the pixel at 1, 1, inside the quad.
	EXPECT_TRUE(shown[9] == (rgb{255, 255, 255}));
}

TEST_F(GlDisplay, framebuffer_that_cannot_be_allocated)
{
	ASSERT_EQ(window.open(8, 8), "");
	// The size of the first framebuffer, 307200 bytes for 640 x 480 at one byte a pixel. The test
	// depends on the display asking for exactly this amount.
	probe::fail_malloc_size = 640 * 480;
	capture err(stderr);
	EXPECT_EQ(tintloop_init("pic.lbm"), -1);
	EXPECT_EQ(err.finish(), std::string("failed to allocate the framebuffer: ") + strerror(ENOMEM) + "\n");
	// The allocation comes before the core is started, so a failure must not leave a core running
	// without a buffer to draw into.
	EXPECT_EQ(gl_harness::init_calls, 0);
	EXPECT_EQ(fbpixels, nullptr);
}

// ---- resize and the framebuffer's capacity

struct resize_step {
	// What the core asks for in one frame, and whether the buffer's growth fails in that frame.
	int w, h;
	bool realloc_fails;
};

struct resize_case {
	const char *name;
	std::vector<resize_step> steps; // one frame each, from 640 x 480
	int w, h;                       // the size after the last step
	// In bytes, which is the same as pixels. It may exceed w * h, since the buffer keeps its size
	// when the picture gets smaller.
	size_t capacity;
	int reallocs;
	std::string err;
};

void PrintTo(const resize_case &c, std::ostream *os)
{
	*os << c.name;
}

class Resizing : public GlDisplay, public ::testing::WithParamInterface<resize_case> {};

const std::string grow_failed = std::string("failed to grow the framebuffer: ") + strerror(ENOMEM) + "\n";

// Growth goes by bytes and not by sides: 1024 x 300 is 307200, exactly what 640 x 480 needs, so no
// realloc is expected. After 800 x 600 the capacity is 480000, so 700 x 600 with 420000 fits
// without another call. A failed growth counts as one realloc and leaves size and capacity as they
// were.
const resize_case resize_cases[] = {
	{"smaller_keeps_capacity", {{320, 200, false}}, 320, 200, 307200, 0, ""},
	{"same_size_changes_nothing", {{640, 480, false}}, 640, 480, 307200, 0, ""},
	{"larger_grows", {{800, 600, false}}, 800, 600, 480000, 1, ""},
	{"wider_but_not_more_bytes", {{1024, 300, false}}, 1024, 300, 307200, 0, ""},
	{"never_shrinks", {{800, 600, false}, {320, 200, false}, {700, 600, false}}, 700, 600, 480000, 1, ""},
	{"grows_again_past_the_last", {{800, 600, false}, {1000, 700, false}}, 1000, 700, 700000, 2, ""},
	{"growth_fails_keeps_the_size", {{800, 600, true}}, 640, 480, 307200, 1, grow_failed},
	{"growth_fails_after_a_change", {{320, 200, false}, {900, 900, true}}, 320, 200, 307200, 1, grow_failed},
	{"negative_size_refused", {{-1, 10, false}}, 640, 480, 307200, 0, "resize: invalid framebuffer size -1x10\n"},
	{"zero_size", {{0, 0, false}}, 0, 0, 307200, 0, ""},
};

TEST_P(Resizing, grows_the_buffer_when_needed)
{
	const resize_case &c = GetParam();
	// No picture is put up in this test, so the display starts at its own 640 x 480 and every step
	// is measured from there.
	ASSERT_EQ(window.open(32, 32), "");
	capture start_err(stderr);
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	start_err.finish();
	tintloop_draw(0);

	capture err(stderr);
	for (const resize_step &s : c.steps) {
		probe::fail_realloc = s.realloc_fails;
		// s is copied into the lambda because core.draw is a global that outlives the loop
		// variable.
		gl_harness::core.draw = [s](int) {
			resize(s.w, s.h);
			// the core writes exactly what the sizes say
			memset(fbpixels, 7, (size_t)fbwidth * (size_t)fbheight);
		};
		tintloop_draw(10);
	}
	probe::fail_realloc = false;
	gl_harness::core.draw = nullptr;
	tintloop_draw(20);
	EXPECT_EQ(err.finish(), c.err);
	EXPECT_EQ(fbwidth, c.w);
	EXPECT_EQ(fbheight, c.h);
	EXPECT_EQ(gd.fb_capacity, c.capacity);
	// Asks the allocator for the real size of the block, so the recorded capacity is checked
	// against memory that is truly there and not against the display's own bookkeeping.
	EXPECT_GE(malloc_usable_size(fbpixels), c.capacity);
	EXPECT_EQ(probe::realloc_calls, c.reallocs);
}

INSTANTIATE_TEST_SUITE_P(Gl, Resizing, ::testing::ValuesIn(resize_cases),
	[](const ::testing::TestParamInfo<resize_case> &i) { return std::string(i.param.name); });

// The picture is bigger than the first buffer, so the core's resize during the start has to grow
// it to 480000 bytes before the pixels are written. The comparison of every pixel covers the part
// beyond the old 307200 bytes.
TEST_F(GlDisplay, grown_framebuffer_is_shown_whole)
{
	picture big = gl_harness::make_picture(
		800, 600, [](int x, int y) { return (uint8_t)((x + 3 * y) & 255); }, palette_q);
	start(800, 600, big);
	EXPECT_EQ(fbwidth, 800);
	EXPECT_EQ(fbheight, 600);
	EXPECT_GE(malloc_usable_size(fbpixels), 800u * 600u);
	tintloop_draw(0);
	EXPECT_EQ(compare_shown(big, big.palette, gl_harness::read_back(800, 600)), "");
}

TEST_F(GlDisplay, picture_beyond_the_largest_texture_is_refused_once)
{
	GLint max = 0;
	ASSERT_EQ(window.open(16, 16), "");
	// The limit belongs to the driver and can only be asked for with a current context, so the
	// window has to be open by now.
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
	ASSERT_GT(max, 0);
	picture small = gl_harness::make_picture(16, 16, index_a, palette_p);
	gl_harness::core.init = [small](int, char **) {
		gl_harness::put_up(small);
		return 0;
	};
	capture start_err(stderr);
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	start_err.finish();
	tintloop_draw(0);

	// the largest texture itself is fine, one texel past it is not, in either direction
	struct {
		int w, h;
		bool taken;
	} sizes[] = {{max, 1, true}, {16, 16, true}, {max + 1, 1, false}, {1, max + 1, false}, {max + 1, 1, false}};
	capture err(stderr);
	for (const auto &s : sizes) {
		int before_w = fbwidth, before_h = fbheight;
		gl_harness::core.draw = [s](int) {
			resize(s.w, s.h);
			// Writes by the sizes in force after the call, which are the old ones if the resize
			// was refused; writing by the requested size could run past the buffer.
			memset(fbpixels, 1, (size_t)fbwidth * (size_t)fbheight);
		};
		tintloop_draw(10);
		EXPECT_EQ(fbwidth, s.taken ? s.w : before_w) << s.w << "x" << s.h;
		EXPECT_EQ(fbheight, s.taken ? s.h : before_h) << s.w << "x" << s.h;
	}
	std::string want = "resize: " + std::to_string(max + 1) + "x1 exceeds the largest texture of " +
		std::to_string(max) + ", keeping 16x16\n";
	EXPECT_EQ(err.finish(), want) << "one line, once, and no GL error";
}

// ---- the shader builder against a scripted driver

namespace fake_gl {

// What the scripted driver answers for one shader or for the link: the status, the length it
// reports for the log, and the log's bytes. The length is kept apart from the text so that the two
// can disagree.
struct stage {
	GLint ok;
	GLint log_len;
	std::string log;
};

stage vs, ps, link;
std::vector<std::string> events;
// Collects calls made with unexpected arguments. They are gathered here and compared at the end of
// the test, since these functions run deep inside the display's code.
std::vector<std::string> problems;

// Shader 11 is the vertex shader, as create_shader hands it out; any other number is answered as
// the pixel shader.
const stage &stage_of(GLuint sdr)
{
	return sdr == 11 ? vs : ps;
}

std::string num(GLuint n)
{
	return std::to_string(n);
}

// The fixed numbers 11 and 12, and 20 for the program, make the event strings predictable, as in
// "attach 20 11".
GLuint APIENTRY create_shader(GLenum type)
{
	events.push_back(type == GL_VERTEX_SHADER ? "create vertex"
			: type == GL_FRAGMENT_SHADER      ? "create pixel"
											  : "create ?");
	return type == GL_VERTEX_SHADER ? 11 : 12;
}

void APIENTRY shader_source(GLuint sdr, GLsizei count, const GLchar *const *text, const GLint *length)
{
	events.push_back("source " + num(sdr));
	// The builder has to pass one string with no length array, which by OpenGL's rules means the
	// text is read up to its terminating NUL.
	if (count != 1 || length != nullptr || !text || !text[0]) {
		problems.push_back("source given as count " + std::to_string(count) + (length ? " with lengths" : ""));
	}
}

void APIENTRY compile_shader(GLuint sdr)
{
	events.push_back("compile " + num(sdr));
}

void APIENTRY get_shaderiv(GLuint sdr, GLenum pname, GLint *out)
{
	*out = pname == GL_COMPILE_STATUS ? stage_of(sdr).ok : pname == GL_INFO_LOG_LENGTH ? stage_of(sdr).log_len : -99;
}

// Writes as much of the log as asked for and no terminating NUL: the caller
// must place that itself.
void write_log(const stage &st, GLsizei bufsize, GLsizei *length, GLchar *buf)
{
	// The room offered has to be the reported length. The caller therefore needs a buffer one byte
	// larger than that to hold the NUL it adds.
	if (bufsize != st.log_len) {
		problems.push_back(
			"log fetched with room for " + std::to_string(bufsize) + ", reported " + std::to_string(st.log_len));
	}
	if (length) {
		problems.push_back("log fetched with a length output");
	}
	// Copies no more than the shorter of the two, so neither the caller's buffer nor the stored
	// text is overrun when a case lets them differ.
	size_t n = std::min((size_t)bufsize, st.log.size());
	memcpy(buf, st.log.data(), n);
}

void APIENTRY get_shader_info_log(GLuint sdr, GLsizei bufsize, GLsizei *length, GLchar *buf)
{
	events.push_back("log " + num(sdr));
	write_log(stage_of(sdr), bufsize, length, buf);
}

void APIENTRY delete_shader(GLuint sdr)
{
	events.push_back("delete shader " + num(sdr));
}

GLuint APIENTRY create_program()
{
	events.push_back("create program");
	return 20;
}

void APIENTRY attach_shader(GLuint program, GLuint sdr)
{
	events.push_back("attach " + num(program) + " " + num(sdr));
}

void APIENTRY link_program(GLuint program)
{
	events.push_back("link " + num(program));
}

void APIENTRY get_programiv(GLuint, GLenum pname, GLint *out)
{
	*out = pname == GL_LINK_STATUS ? link.ok : pname == GL_INFO_LOG_LENGTH ? link.log_len : -99;
}

void APIENTRY get_program_info_log(GLuint program, GLsizei bufsize, GLsizei *length, GLchar *buf)
{
	events.push_back("program log " + num(program));
	write_log(link, bufsize, length, buf);
}

void APIENTRY delete_program(GLuint program)
{
	events.push_back("delete program " + num(program));
}

// Points the display's function pointers at the scripted driver, so the builder runs without a
// window or a context. The three stages are not touched here; the test sets them afterwards.
void install()
{
	events.clear();
	problems.clear();
	gd.gl_create_shader = create_shader;
	gd.gl_shader_source = shader_source;
	gd.gl_compile_shader = compile_shader;
	gd.gl_get_shaderiv = get_shaderiv;
	gd.gl_get_shader_info_log = get_shader_info_log;
	gd.gl_delete_shader = delete_shader;
	gd.gl_create_program = create_program;
	gd.gl_attach_shader = attach_shader;
	gd.gl_link_program = link_program;
	gd.gl_get_programiv = get_programiv;
	gd.gl_get_program_info_log = get_program_info_log;
	gd.gl_delete_program = delete_program;
}

}

// The three stages are the script; result, err and events are what the builder must return, print
// and call, in that order of calls.
struct builder_case {
	const char *name;
	fake_gl::stage vs, ps, link;
	GLuint result;
	std::string err;
	std::vector<std::string> events;
};

void PrintTo(const builder_case &c, std::ostream *os)
{
	*os << c.name;
}

// Numbers from the scripted driver appear in these lists, so they have to be kept in step with
// create_shader and create_program.
const std::vector<std::string> vs_compiled = {"create vertex", "source 11", "compile 11"};
const std::vector<std::string> ps_compiled = {"create pixel", "source 12", "compile 12"};
const std::vector<std::string> linked = {"create program", "attach 20 11", "attach 20 12", "link 20"};

// Joins the pieces into one list, so that each case reads as the stages it gets through plus the
// calls special to it.
std::vector<std::string> seq(std::initializer_list<std::vector<std::string>> parts)
{
	std::vector<std::string> v;
	for (const auto &p : parts) {
		v.insert(v.end(), p.begin(), p.end());
	}
	return v;
}

const fake_gl::stage ok{1, 0, ""};

// Order matters in the failing cases: a log has to be fetched before its object is deleted, for it
// goes with the object. A failed vertex shader ends the build, so no pixel shader appears in its
// events. The texts with a leading NUL are built with an explicit length, because a string made
// from the bare literal would end at that NUL and be empty.
const builder_case builder_cases[] = {
	{"clean_build", ok, ok, ok, 20, "", seq({vs_compiled, ps_compiled, linked})},
	{"vertex_warnings_are_printed", {1, 9, "warning 1"}, ok, ok, 20, "compiler output:\nwarning 1\n",
		seq({vs_compiled, {"log 11"}, ps_compiled, linked})},
	{"both_shaders_warn", {1, 2, "w1"}, {1, 2, "w2"}, ok, 20, "compiler output:\nw1\ncompiler output:\nw2\n",
		seq({vs_compiled, {"log 11"}, ps_compiled, {"log 12"}, linked})},
	{"vertex_fails_pixel_never_compiled", {0, 6, "bad vs"}, ok, ok, 0,
		"failed to compile vertex shader\ncompiler output:\nbad vs\n",
		seq({vs_compiled, {"log 11", "delete shader 11"}})},
	{"vertex_fails_without_log", {0, 0, ""}, ok, ok, 0, "failed to compile vertex shader\n",
		seq({vs_compiled, {"delete shader 11"}})},
	{"pixel_fails_vertex_deleted", ok, {0, 6, "bad ps"}, ok, 0,
		"failed to compile pixel shader\ncompiler output:\nbad ps\n",
		seq({vs_compiled, ps_compiled, {"log 12", "delete shader 12", "delete shader 11"}})},
	{"link_fails_log_read_before_delete", ok, ok, {0, 8, "bad link"}, 0,
		"failed to link shader program\nlinker output:\nbad link\n",
		seq({vs_compiled, ps_compiled, linked,
			{"program log 20", "delete program 20", "delete shader 11", "delete shader 12"}})},
	{"link_warnings_are_printed", ok, ok, {1, 4, "note"}, 20, "linker output:\nnote\n",
		seq({vs_compiled, ps_compiled, linked, {"program log 20"}})},
	// a log whose length is reported but whose text is empty prints nothing
	{"empty_compiler_log_text", {1, 5, std::string("\0abcd", 5)}, ok, ok, 20, "",
		seq({vs_compiled, {"log 11"}, ps_compiled, linked})},
	{"empty_linker_log_text", ok, ok, {0, 3, std::string("\0xy", 3)}, 0, "failed to link shader program\n",
		seq({vs_compiled, ps_compiled, linked,
			{"program log 20", "delete program 20", "delete shader 11", "delete shader 12"}})},
};

// Has no window and so does not derive from GlDisplay. The reset afterwards takes the scripted
// function pointers out of the display's state; a later test would otherwise call them in place of
// the driver.
class Builder : public ::testing::TestWithParam<builder_case> {
protected:
	void TearDown() override { reset_display(); }
};

TEST_P(Builder, reports_and_cleans_up)
{
	const builder_case &c = GetParam();
	fake_gl::install();
	fake_gl::vs = c.vs;
	fake_gl::ps = c.ps;
	fake_gl::link = c.link;
	capture err(stderr);
	// The source texts are placeholders that the scripted driver does not look at; success and
	// failure come from the stages alone.
	GLuint got = tintloop_create_program("vertex text", "pixel text");
	EXPECT_EQ(err.finish(), c.err);
	EXPECT_EQ(got, c.result);
	EXPECT_EQ(fake_gl::events, c.events);
	EXPECT_EQ(fake_gl::problems, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Gl, Builder, ::testing::ValuesIn(builder_cases),
	[](const ::testing::TestParamInfo<builder_case> &i) { return std::string(i.param.name); });

// ---- the shader builder against the real driver

struct driver_case {
	const char *name;
	const char *vs, *ps;
	bool builds;
	const char *head;   // what stderr starts with
	const char *absent; // what it must not contain
};

void PrintTo(const driver_case &c, std::ostream *os)
{
	*os << c.name;
}

class DriverBuilder : public GlDisplay, public ::testing::WithParamInterface<driver_case> {};

// The last case compiles, since a shader without main is valid on its own, and fails only when the
// program is linked. That is the way to reach the link error with a real driver. Each failing case
// keeps the other shader intact, so the message can only come from the stage meant.
const driver_case driver_cases[] = {
	{"the_display_texts_build_silently", tintloop_vsdr, tintloop_psdr, true, "", nullptr},
	{"broken_vertex_shader", "void main()\n{\n\tgl_Position = ;\n}\n", tintloop_psdr, false,
		"failed to compile vertex shader\ncompiler output:\n", "failed to compile pixel"},
	{"broken_pixel_shader", tintloop_vsdr, "void main()\n{\n\tgl_FragColor = vec4(1.0)\n}\n", false,
		"failed to compile pixel shader\ncompiler output:\n", "failed to compile vertex"},
	{"pixel_shader_without_main", tintloop_vsdr, "void unused()\n{\n}\n", false,
		"failed to link shader program\nlinker output:\n", "failed to compile"},
};

TEST_P(DriverBuilder, prints_the_driver_logs)
{
	const driver_case &c = GetParam();
	ASSERT_EQ(window.open(8, 8), "");
	capture start_err(stderr);
	// Run only for the entry points it fills in, which the builder needs; the program it makes for
	// the display is not used by this test.
	ASSERT_EQ(tintloop_init("pic.lbm"), 0);
	start_err.finish();

	capture err(stderr);
	GLuint got = tintloop_create_program(c.vs, c.ps);
	std::string text = err.finish();
	EXPECT_EQ(got != 0, c.builds);
	if (c.builds) {
		EXPECT_EQ(text, "");
	} else {
		// Only the start is compared, because the text of the log differs from driver to driver.
		EXPECT_EQ(text.substr(0, strlen(c.head)), c.head) << text;
		// The extra 1 stands for the closing newline, so at least one character of the log itself
		// has to be there.
		EXPECT_GT(text.size(), strlen(c.head) + 1) << "the driver's log is part of the report";
		EXPECT_EQ(text.back(), '\n');
		// absent is null for the case that builds, and searching for a null string is not allowed,
		// so this line has to stay in the failing branch.
		EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
	}
}

INSTANTIATE_TEST_SUITE_P(Gl, DriverBuilder, ::testing::ValuesIn(driver_cases),
	[](const ::testing::TestParamInfo<driver_case> &i) { return std::string(i.param.name); });

}

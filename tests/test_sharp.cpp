// The sharp filter's pixel shader on real OpenGL (Mesa under Xvfb), drawn with the
// display's texture layout (a power-of-two luminance texture of indices, a 256-texel
// palette) at whole-number and fractional scales and read back. Each screen pixel is
// checked against what the filter promises: inside a picture pixel its exact colour,
// across an edge the two or four neighbouring colours blended by coverage, never a
// colour from an interpolated index; at whole-number scales nearest sampling exactly.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "coverage.h"
#include "gl_harness.h"
#include "needs.h"
#include "platform.h"
#include "glext.h"
#include "app.h"
#include "sharpshader.h"
#include "tintloop_state.h" // the display's entry points, program builder and vertex shader

namespace {

using gl_harness::rgb;
using tint_test::capture;
using tint_test::check_coverage;

gl_display &gd = *tintloop_state();

// Back to the display's state of a fresh process; its GL objects went with the context.
void reset_display()
{
	gd = gl_display{};
	free(fbpixels);
	fbpixels = nullptr;
	fbwidth = fbheight = 0;
}

// An index that no test picture uses, filling the texture outside the picture: its
// colour showing anywhere means the filter read past the picture's edge.
constexpr uint8_t outside_index = 255;
constexpr rgb outside_colour = {255, 0, 255};

rgb colour_of_index(int i)
{
	if (i == outside_index) {
		return outside_colour;
	}
	// unrelated to neighbouring indices, so that a blended index shows a colour that
	// no blend of the neighbours' colours gives
	uint32_t h = (uint32_t)i * 2654435761u;
	return rgb{(uint8_t)(h >> 24), (uint8_t)(h >> 16), (uint8_t)((h >> 8) & 0x7f)};
}

struct picture {
	int w, h;
	std::vector<uint8_t> idx;
	rgb at(int x, int y) const { return colour_of_index(idx[(size_t)(y * w + x)]); }
};

picture random_picture(int w, int h, uint32_t seed)
{
	picture p{w, h, {}};
	for (int i = 0; i < w * h; i++) {
		seed = seed * 1103515245u + 12345u;
		p.idx.push_back((uint8_t)((seed >> 16) % 255));
	}
	return p;
}

tint_test::picture_colours colours(const picture &pic)
{
	return {pic.w, pic.h, [&pic](int x, int y) { return pic.at(x, y); }};
}

class SharpFilter : public ::testing::Test {
protected:
	static constexpr int win_w = 720, win_h = 480;
	gl_harness::gl_window window;
	GLuint prog = 0, img_tex = 0, pal_tex = 0;

	void SetUp() override
	{
		TINT_NEED_DISPLAY();
		reset_display();
		ASSERT_EQ(window.open(win_w, win_h), "");
		// a start with the stand-in core resolves the display's entry points
		capture start_err(stderr);
		ASSERT_EQ(tintloop_init("pic.lbm"), 0);
		start_err.finish();
		prog = tintloop_create_program(tintloop_vsdr, psdr_sharp);
		ASSERT_NE(prog, 0u) << "the sharp program does not build";

		std::vector<uint8_t> pal;
		for (int i = 0; i < 256; i++) {
			rgb c = colour_of_index(i);
			pal.insert(pal.end(), {c.r, c.g, c.b});
		}
		gd.gl_active_texture(GL_TEXTURE1);
		glGenTextures(1, &pal_tex);
		glBindTexture(GL_TEXTURE_1D, pal_tex);
		glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, pal.data());
		gd.gl_active_texture(GL_TEXTURE0);
		glGenTextures(1, &img_tex);
		glBindTexture(GL_TEXTURE_2D, img_tex);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	}

	void TearDown() override
	{
		window.close();
		reset_display();
	}

	// Draws pic scaled by (sx, sy) screen pixels per picture pixel with its top-left
	// corner at (left, top) in window pixels (top row first), on black.
	std::vector<rgb> draw(const picture &pic, double sx, double sy, double left, double top)
	{
		int tw = (int)tintloop_next_pow2((uint32_t)pic.w);
		int th = (int)tintloop_next_pow2((uint32_t)pic.h);
		std::vector<uint8_t> tex((size_t)(tw * th), outside_index);
		for (int y = 0; y < pic.h; y++) {
			for (int x = 0; x < pic.w; x++) {
				tex[(size_t)(y * tw + x)] = pic.idx[(size_t)(y * pic.w + x)];
			}
		}
		glBindTexture(GL_TEXTURE_2D, img_tex);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, tw, th, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, tex.data());

		double w = pic.w * sx, h = pic.h * sy;
		float xform[16] = {(float)(w / win_w), 0, 0, 0, 0, (float)(h / win_h), 0, 0, 0, 0, 1, 0,
			(float)((2 * left + w) / win_w - 1), (float)(1 - (2 * top + h) / win_h), 0, 1};
		gd.gl_use_program(prog);
		gd.gl_uniform1i(gd.gl_get_uniform_location(prog, "img_tex"), 0);
		gd.gl_uniform1i(gd.gl_get_uniform_location(prog, "pal_tex"), 1);
		gd.gl_uniform2f(
			gd.gl_get_uniform_location(prog, "uvscale"), (float)pic.w / (float)tw, (float)pic.h / (float)th);
		gd.gl_uniform2f(gd.gl_get_uniform_location(prog, "texsize"), (float)tw, (float)th);
		gd.gl_uniform_matrix4fv(gd.gl_get_uniform_location(prog, "xform"), 1, GL_FALSE, xform);

		glViewport(0, 0, win_w, win_h);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glBegin(GL_QUADS);
		glVertex2f(-1, -1);
		glVertex2f(1, -1);
		glVertex2f(1, 1);
		glVertex2f(-1, 1);
		glEnd();
		EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
		gd.gl_use_program(0);
		return gl_harness::read_back(win_w, win_h);
	}
};

struct scale_case {
	const char *name;
	int pic_w, pic_h;
	double sx, sy, left, top;
	int tol; // how far an edge pixel may be from the coverage blend, of 255
};

void PrintTo(const scale_case &c, std::ostream *os)
{
	*os << c.name;
}

class SharpScales : public SharpFilter, public ::testing::WithParamInterface<scale_case> {};

// Whole-number scales with the picture on whole pixels: no screen pixel straddles an
// edge, so each is exactly the colour of the picture pixel under its centre, as with
// nearest sampling. Fractional scales and places: interiors exact, edges the coverage
// blend of two or four neighbours (within 2 of 255 for the renderer's arithmetic).
const scale_case scale_cases[] = {
	{"whole_1", 37, 23, 1, 1, 10, 7, 0},
	{"whole_2", 37, 23, 2, 2, 0, 0, 0},
	{"whole_3_offset", 37, 23, 3, 3, 51, 40, 0},
	{"whole_5_by_4", 37, 23, 5, 4, 13, 2, 0},
	{"whole_7_window_wide", 100, 60, 7, 7, 10, 30, 0},
	{"fraction_5_4", 37, 23, 5.4, 5.4, 3.3, 0.6, 2},
	{"fraction_2_5", 37, 23, 2.5, 2.5, 0, 0, 2},
	{"fraction_1_37", 200, 120, 1.37, 1.37, 11.25, 5.75, 2},
	{"fraction_uneven_axes_3_2_by_2_7", 37, 23, 3.2, 2.7, 20.1, 40.9, 2},
	{"fraction_320x200_fitted_into_720x480", 320, 200, 2.25, 2.25, 0, 15, 2},
};

TEST_P(SharpScales, interiors_exact_edges_blended_by_coverage)
{
	const scale_case &c = GetParam();
	picture pic = random_picture(c.pic_w, c.pic_h, 7);
	std::vector<rgb> shown = draw(pic, c.sx, c.sy, c.left, c.top);
	EXPECT_EQ(check_coverage(shown, win_w, win_h, colours(pic), c.sx, c.sy, c.left, c.top, c.tol), "");
}

INSTANTIATE_TEST_SUITE_P(Gl, SharpScales, ::testing::ValuesIn(scale_cases),
	[](const ::testing::TestParamInfo<scale_case> &i) { return std::string(i.param.name); });

TEST_F(SharpFilter, pixels_are_of_even_size_at_fractional_scales)
{
	// Columns alternating white and black at 5.4x: nearest makes them 5 or 6 screen
	// pixels wide; here each white column adds up to 5.4 screen pixels of white.
	constexpr double scale = 5.4;
	picture pic{40, 4, {}};
	int white = -1, black = -1;
	for (int i = 0; i < 255 && (white < 0 || black < 0); i++) {
		rgb c = colour_of_index(i);
		int sum = c.r + c.g + c.b;
		if (white < 0 && c.r > 200 && c.g > 200) {
			white = i;
		}
		if (black < 0 && sum < 120) {
			black = i;
		}
	}
	ASSERT_GE(white, 0);
	ASSERT_GE(black, 0);
	for (int y = 0; y < pic.h; y++) {
		for (int x = 0; x < pic.w; x++) {
			pic.idx.push_back((uint8_t)(x % 2 ? black : white));
		}
	}
	const double left = 2.7;
	std::vector<rgb> shown = draw(pic, scale, scale, left, 1);
	rgb w = colour_of_index(white), b = colour_of_index(black);
	std::vector<double> width((size_t)pic.w, 0.0);
	int row = 10;
	for (int x = 0; x < win_w; x++) {
		double cx = x + 0.5;
		if (cx < left || cx > left + pic.w * scale) {
			continue;
		}
		// share of white in this screen pixel, from the red channel
		double t = (shown[(size_t)(row * win_w + x)].r - b.r) / (double)(w.r - b.r);
		int col = (int)((cx - left) / scale);
		// the pixel's white goes to the white column it touches
		int wc = col % 2 == 0 ? col : (cx - left) / scale - col < 0.5 ? col - 1 : col + 1;
		if (wc >= 0 && wc < pic.w) {
			width[(size_t)wc] += t;
		}
	}
	// the first and last columns meet the picture's border, which need not fall on a
	// whole screen pixel
	for (int c = 2; c < pic.w - 2; c += 2) {
		EXPECT_NEAR(width[(size_t)c], scale, 0.05) << "white column " << c;
	}
}

}

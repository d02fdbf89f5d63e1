// The choice of display from what the OpenGL context says of itself, by table: the
// strings of real drivers and of the software renderers, old versions, missing parts.
#include <gtest/gtest.h>

#include <string>

#include "renderer.h"

namespace {

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct choice_case {
	const char *name;
	int asked;
	bool context; // false: no OpenGL context could be made
	// The rows fill this in order with the renderer string, the OpenGL version, the GLSL version,
	// the extension list and a flag that is 0 when entry points are missing. A null string means
	// the context gave none.
	gl_facts facts;
	int want;
	// The whole expected reason, compared exactly, so a change of wording in the chooser needs the
	// same change here.
	const char *why;
};

// The shading language entry matters: with a null GLSL string it is enough for RENDERER_GL, but it
// does not rescue a GLSL string of 1.00.
const char ext[] = "GL_ARB_multitexture GL_ARB_shading_language_100 GL_EXT_texture_object";

// Several rows fail more than one check and so pin the order of the reasons: GDI Generic is also
// too old and lacks entry points, yet its name is reported, and OpenGL 1.5 is reported before its
// missing GLSL. Software names match in either case and are reported in the chooser's own
// spelling, so LLVMPIPE gives llvmpipe. An explicit request wins over everything, even without a
// context.
const choice_case choice_cases[] = {
	{"hardware_takes_gl", RENDERER_AUTO, true,
		{"NVIDIA GeForce GTX 1060/PCIe/SSE2", "4.6.0 NVIDIA 535.54", "4.60 NVIDIA", ext, 1}, RENDERER_GL,
		"GL_RENDERER is NVIDIA GeForce GTX 1060/PCIe/SSE2"},
	{"exactly_2_0_with_glsl_1_10", RENDERER_AUTO, true, {"Radeon X1600", "2.0.6747", "1.10", "", 1}, RENDERER_GL,
		"GL_RENDERER is Radeon X1600"},
	{"llvmpipe", RENDERER_AUTO, true, {"llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Compatibility Profile) Mesa 22.3.6",
		"4.50", ext, 1}, RENDERER_CPU, "GL_RENDERER is llvmpipe"},
	{"softpipe", RENDERER_AUTO, true, {"softpipe", "3.3 Mesa 22.3.6", "3.30", ext, 1}, RENDERER_CPU,
		"GL_RENDERER is softpipe"},
	{"swrast", RENDERER_AUTO, true, {"Software Rasterizer", "2.1 Mesa 7.0", "1.20", ext, 1}, RENDERER_CPU,
		"GL_RENDERER is Software Rasterizer"},
	{"swrast_by_name", RENDERER_AUTO, true, {"Mesa X11 swrast", "2.1", "1.20", ext, 1}, RENDERER_CPU,
		"GL_RENDERER is swrast"},
	{"gdi_generic", RENDERER_AUTO, true, {"GDI Generic", "1.1.0", nullptr, "GL_WIN_swap_hint", 0}, RENDERER_CPU,
		"GL_RENDERER is GDI Generic"},
	{"basic_render_driver", RENDERER_AUTO, true, {"Microsoft Basic Render Driver", "3.3", "3.30", ext, 1},
		RENDERER_CPU, "GL_RENDERER is Microsoft Basic Render Driver"},
	{"names_in_another_case", RENDERER_AUTO, true, {"LLVMPIPE", "4.5", "4.50", ext, 1}, RENDERER_CPU,
		"GL_RENDERER is llvmpipe"},
	{"opengl_1_5_is_too_old", RENDERER_AUTO, true, {"Intel 915G", "1.5.0 - Build 4.14.10.4342", nullptr, ext, 0},
		RENDERER_CPU, "OpenGL 1.5.0 - Build 4.14.10.4342 is older than 2.0"},
	{"no_version", RENDERER_AUTO, true, {"Odd", nullptr, "1.10", ext, 1}, RENDERER_CPU,
		"OpenGL of no version is older than 2.0"},
	{"version_not_a_number", RENDERER_AUTO, true, {"Odd", "OpenGL ES 2.0", "1.00", ext, 1}, RENDERER_CPU,
		"OpenGL OpenGL ES 2.0 is older than 2.0"},
	{"glsl_1_00_is_too_old", RENDERER_AUTO, true, {"Odd", "2.0", "1.00", ext, 1}, RENDERER_CPU, "no GLSL 1.10"},
	{"no_glsl_string_but_the_extension", RENDERER_AUTO, true, {"Odd", "2.1", nullptr, ext, 1}, RENDERER_GL,
		"GL_RENDERER is Odd"},
	{"no_glsl_at_all", RENDERER_AUTO, true, {"Odd", "2.1", nullptr, "GL_ARB_multitexture", 1}, RENDERER_CPU,
		"no GLSL 1.10"},
	{"entry_points_missing", RENDERER_AUTO, true, {"Odd", "2.1", "1.20", ext, 0}, RENDERER_CPU,
		"the OpenGL 2.0 entry points are missing"},
	{"no_renderer_string", RENDERER_AUTO, true, {nullptr, "2.1", "1.20", ext, 1}, RENDERER_GL, "GL_RENDERER is (none)"},
	{"no_context", RENDERER_AUTO, false, {}, RENDERER_CPU, "no OpenGL context"},
	{"gl_asked_on_llvmpipe", RENDERER_GL, true, {"llvmpipe", "4.5", "4.50", ext, 1}, RENDERER_GL, "asked for"},
	{"gl_asked_without_context", RENDERER_GL, false, {}, RENDERER_GL, "asked for"},
	{"cpu_asked_on_hardware", RENDERER_CPU, true, {"Radeon", "4.6", "4.60", ext, 1}, RENDERER_CPU, "asked for"},
};

class RendererChoice : public testing::TestWithParam<choice_case> {};

TEST_P(RendererChoice, takes_the_display_and_says_why)
{
	const choice_case &c = GetParam();
	// The preset text makes a call that writes no reason fail the comparison below, instead of
	// leaving the buffer uninitialized.
	char why[160] = "untouched";
	// A missing context is passed as a null pointer, so the empty facts in those rows are never
	// looked at.
	EXPECT_EQ(renderer_choose(c.asked, c.context ? &c.facts : nullptr, why, sizeof why), c.want);
	EXPECT_STREQ(why, c.why);
}

// Names each instance after its row, so a failure shows llvmpipe, say, rather than an index.
INSTANTIATE_TEST_SUITE_P(Cases, RendererChoice, testing::ValuesIn(choice_cases),
	[](const testing::TestParamInfo<choice_case> &i) { return std::string(i.param.name); });

TEST(RendererChoice, a_long_name_is_cut_to_the_room_given)
{
	gl_facts f = {"A very long renderer name that goes on and on", "4.6", "4.60", "", 1};
	char why[16];
	EXPECT_EQ(renderer_choose(RENDERER_AUTO, &f, why, sizeof why), RENDERER_GL);
	// The 16 bytes hold 15 characters and the terminator, and the prefix alone takes all 15, so
	// nothing of the name is left. The choice itself does not depend on the room.
	EXPECT_STREQ(why, "GL_RENDERER is ");
}

} // namespace

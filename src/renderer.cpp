// The choice of display; see renderer.h.
#include "renderer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// The software renderers a context may name, as their GL_RENDERER strings spell them
// (Mesa's swrast calls itself "Software Rasterizer").
static const char *const software_names[] = {
	"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic", "Microsoft Basic Render Driver"};

// Case-blind: drivers differ in how they capitalise their names.
static bool contains(const char *text, const char *word)
{
	size_t n = strlen(word);
	for (; *text; text++) {
		size_t i = 0;
		while (i < n && text[i] && tolower((unsigned char)text[i]) == tolower((unsigned char)word[i])) {
			i++;
		}
		if (i == n) {
			return true;
		}
	}
	return false;
}

// "major.minor" at the start of a version string (vendors add their own text after
// it) as major * 100 + minor; -1 when it does not start so.
static int version_of(const char *s)
{
	if (!s || !isdigit((unsigned char)*s)) {
		return -1;
	}
	int major = 0, minor = 0, digits = 0;
	for (; isdigit((unsigned char)*s) && major < 1000; s++) {
		major = major * 10 + (*s - '0');
	}
	if (*s++ != '.' || !isdigit((unsigned char)*s)) {
		return -1;
	}
	for (; isdigit((unsigned char)*s) && digits < 2; s++, digits++) {
		minor = minor * 10 + (*s - '0');
	}
	return major * 100 + minor;
}

int renderer_choose(int asked, const gl_facts *facts, char *why, size_t len)
{
	if (asked == RENDERER_GL || asked == RENDERER_CPU) {
		snprintf(why, len, "asked for");
		return asked;
	}
	if (!facts) {
		snprintf(why, len, "no OpenGL context");
		return RENDERER_CPU;
	}
	const char *name = facts->renderer ? facts->renderer : "(none)";
	for (const char *soft : software_names) {
		if (contains(name, soft)) {
			snprintf(why, len, "GL_RENDERER is %s", soft);
			return RENDERER_CPU;
		}
	}
	// GLSL 1.10 came with OpenGL 2.0; the shading-language string says which it has.
	int gl = version_of(facts->version), glsl = version_of(facts->glsl_version);
	if (gl < 200) {
		snprintf(why, len, "OpenGL %s is older than 2.0", facts->version ? facts->version : "of no version");
		return RENDERER_CPU;
	}
	// A driver that leaves the shading-language string out still says so by extension.
	bool has_glsl = glsl >= 110 || (!facts->glsl_version && facts->extensions &&
										 strstr(facts->extensions, "GL_ARB_shading_language_100"));
	if (!has_glsl) {
		snprintf(why, len, "no GLSL 1.10");
		return RENDERER_CPU;
	}
	if (!facts->entry_points) {
		snprintf(why, len, "the OpenGL 2.0 entry points are missing");
		return RENDERER_CPU;
	}
	snprintf(why, len, "GL_RENDERER is %s", name);
	return RENDERER_GL;
}

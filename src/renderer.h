// Which display draws the wallpaper: the GL display, or the software presenter that
// draws on the CPU and hands the frame to the window system. A plain function of what
// the OpenGL context says of itself; the host gathers that and carries the choice out.
#ifndef TINT_RENDERER_H
#define TINT_RENDERER_H

#include <cstddef>

// --renderer: RENDERER_AUTO decides by the context, the others are asked for.
enum renderer_kind { RENDERER_AUTO, RENDERER_GL, RENDERER_CPU };

// What a current OpenGL context offers: its strings (null where it gave none) and
// whether the GL display's 1.3 and 2.0 entry points resolved.
struct gl_facts {
	const char *renderer, *version, *glsl_version, *extensions;
	int entry_points;
};

// RENDERER_GL or RENDERER_CPU for what was asked; facts null: no OpenGL context could
// be made. Auto takes GL for a context that is not a software renderer (llvmpipe,
// softpipe, swrast, GDI Generic, Microsoft's basic render driver) and offers OpenGL
// 2.0 with GLSL 1.10 and the entry points; otherwise the CPU. Writes why, as a few
// words for the start line ("GL_RENDERER is llvmpipe"), into why.
int renderer_choose(int asked, const gl_facts *facts, char *why, size_t len);

#endif

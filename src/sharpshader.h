// The pixel shader of the sharp filter (--filter sharp), GLSL 1.10, for the GL
// display's vertex shader and textures ("img_tex", "pal_tex", "uvscale") plus
// "texsize", the image texture's size in texels.
//
// At a scale that is not a whole number, nearest sampling gives picture pixels of
// uneven width (5 and 6 screen pixels at 5.4x), and linear filtering blurs them. Here
// a screen pixel takes the colour of the picture pixel it lies in, except where it
// straddles an edge between picture pixels: there it blends the two (at a corner,
// four) colours by how much of the screen pixel each covers. Each neighbour's index is
// looked up in the palette first and only the colours are blended: indices are never
// interpolated. At a whole-number scale with the picture on whole pixels no screen
// pixel straddles an edge, and the result is nearest sampling exactly.
#ifndef TINT_SHARPSHADER_H
#define TINT_SHARPSHADER_H

inline constexpr char psdr_sharp[] =
	"uniform sampler2D img_tex;\n"
	"uniform sampler1D pal_tex;\n"
	"uniform vec2 uvscale;\n"
	"uniform vec2 texsize;\n"
	"varying vec2 uv;\n"
	"vec3 colour_of(vec2 px)\n"
	"{\n"
	"\tfloat cidx = texture2D(img_tex, (px + 0.5) / texsize).x;\n"
	"\treturn texture1D(pal_tex, cidx).xyz;\n"
	"}\n"
	"void main()\n"
	"{\n"
	// the screen pixel in picture pixels: its centre and its width and height
	"\tvec2 pos = uv * texsize;\n"
	"\tvec2 foot = max(fwidth(pos), vec2(1.0e-6));\n"
	// the picture pixel under its far edge, and the share of the screen pixel that
	// falls into it; what is left falls into the one before (none inside a pixel)
	"\tvec2 far_edge = pos + 0.5 * foot;\n"
	"\tvec2 cell = floor(far_edge);\n"
	"\tvec2 share = clamp((far_edge - cell) / foot, 0.0, 1.0);\n"
	// neighbours beyond the picture's border repeat its edge
	"\tvec2 last = uvscale * texsize - 1.0;\n"
	"\tvec2 a = clamp(cell - 1.0, vec2(0.0), last);\n"
	"\tvec2 b = clamp(cell, vec2(0.0), last);\n"
	"\tvec3 upper = mix(colour_of(a), colour_of(vec2(b.x, a.y)), share.x);\n"
	"\tvec3 lower = mix(colour_of(vec2(a.x, b.y)), colour_of(b), share.x);\n"
	"\tgl_FragColor.xyz = mix(upper, lower, share.y);\n"
	"\tgl_FragColor.a = 1.0;\n"
	"}\n";

#endif

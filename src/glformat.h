// The pixel format the GL display needs of the host's window, asked for by the host
// and by the tests that make a window of their own.
#ifndef TINT_GLFORMAT_H
#define TINT_GLFORMAT_H

#include "platform.h"

// Double-buffered RGBA with 24 colour and 32 depth bits, drawn by OpenGL.
inline PIXELFORMATDESCRIPTOR tint_pixel_format(void)
{
	PIXELFORMATDESCRIPTOR pfd = {};
	pfd.nSize = sizeof pfd;
	pfd.nVersion = 1;
	pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
	pfd.iPixelType = PFD_TYPE_RGBA;
	pfd.cColorBits = 24;
	pfd.cDepthBits = 32;
	return pfd;
}

#endif

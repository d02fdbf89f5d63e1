// What the other X11 files of the Linux port (desktop_x11.cpp) may ask of the platform
// layer beyond the Win32 subset: the X window behind a window handle.
#ifndef TINT_PLATFORM_X11_H
#define TINT_PLATFORM_X11_H

#include "platform.h"

// The X window id of one of our windows, or of one found by FindWindowA; 0 for any
// other handle.
unsigned long x11_window_id(HWND win);

#endif

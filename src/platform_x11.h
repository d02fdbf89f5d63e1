// What the other X11 files of the Linux port (desktop_x11.cpp) may ask of the platform
// layer beyond the Win32 subset: the X window behind a window handle, presenting a
// part of a frame, and hearing the events of a connection of their own.
#ifndef TINT_PLATFORM_X11_H
#define TINT_PLATFORM_X11_H

#include "platform.h"

// The X window id of one of our windows, or of one found by FindWindowA; 0 for any
// other handle.
unsigned long x11_window_id(HWND win);

// Copies the rectangle (GL window coordinates: x, y of its lower-left corner) of the
// dc's back buffer to its window with GLX_MESA_copy_sub_buffer, which leaves the back
// buffer as it is. 1 when done; 0 when the GLX in use has no such call (nothing done).
int x11_copy_sub_buffer(HDC dc, long x, long y, long w, long h);

// The wait for messages (MsgWaitForMultipleObjects) also watches fd, a connection of
// another file's own: when it has something to read, ready() reads it and says whether
// the loop should look again (1: the wait ends as for a message). fd -1: no more.
void x11_wait_also_for(int fd, int (*ready)(void));

#endif

// The software presenter's present: memory for a frame of the window's size that the
// window system can take straight from, and putting a part of it on screen. One file
// per system: softpresent_x11.cpp (MIT-SHM's XShmPutImage where the server shares
// memory with us, plain XPutImage where it cannot, as on a remote display) and
// softpresent_win32.cpp (a DIB section drawn onto the window's DC). The drawing itself
// is portable (softdisplay.h).
#ifndef TINT_SOFTPRESENT_H
#define TINT_SOFTPRESENT_H

#include "platform.h"
#include "softdisplay.h"

// The frame for window win (device context dc) of w x h pixels. Made anew when the
// window or its size changed since the last call, and then *fresh is 1 and it holds
// nothing yet; otherwise it holds what was drawn into it. Null, with one line, when
// none can be made (asked again on the next call).
const soft_frame *softpresent_frame(HWND win, HDC dc, int w, int h, int *fresh);

// Puts `part` of the frame (client coordinates, top-left origin, within the frame) up
// in its window, and returns when the frame may be drawn into again.
void softpresent_show(const RECT *part);

// Releases the frame and whatever the system lent for it.
void softpresent_release(void);

#endif

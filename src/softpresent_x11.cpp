// The software presenter's present on X11 (see softpresent.h), on a connection of its
// own. The frame is an XImage in the window's own 24-bit true-colour visual; its
// memory is a shared segment that the server reads in place (MIT-SHM), or, where the
// server cannot attach it (another machine's display), our own memory sent with each
// XPutImage.
#include "msglog.h"
#include "softpresent.h"
#include "platform_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

static struct {
	Display *dpy;
	Window xwin;
	GC gc;
	XImage *img;
	XShmSegmentInfo shm;
	int shared; // img lives in the shared segment
	int attach_failed;
	int reported;
	soft_frame frame;
} sp;

static int attach_error(Display *, XErrorEvent *)
{
	sp.attach_failed = 1;
	return 0;
}

static void drop_image(void)
{
	if (sp.img) {
		if (sp.shared) {
			XShmDetach(sp.dpy, &sp.shm);
			XSync(sp.dpy, False);
			shmdt(sp.shm.shmaddr);
		}
		XDestroyImage(sp.img); // frees our own memory; a shared segment is only detached
		sp.img = nullptr;
	}
	if (sp.gc) {
		XFreeGC(sp.dpy, sp.gc);
		sp.gc = nullptr;
	}
	sp.shared = 0;
	sp.xwin = 0;
	sp.frame = soft_frame{};
}

// A shared-memory image of w x h in the visual, or null where the server cannot have it.
static XImage *shared_image(Visual *vis, int depth, int w, int h)
{
	if (!XShmQueryExtension(sp.dpy)) {
		return nullptr;
	}
	XImage *img = XShmCreateImage(sp.dpy, vis, (unsigned)depth, ZPixmap, nullptr, &sp.shm, (unsigned)w, (unsigned)h);
	if (!img) {
		return nullptr;
	}
	// a row to spare before and after the frame: a part is put as rows of the whole
	// width that begin to its left or right (softpresent_show)
	sp.shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * ((size_t)h + 2), IPC_CREAT | 0600);
	if (sp.shm.shmid < 0) {
		XDestroyImage(img);
		return nullptr;
	}
	sp.shm.shmaddr = (char *)shmat(sp.shm.shmid, nullptr, 0);
	img->data = sp.shm.shmaddr + img->bytes_per_line;
	sp.shm.readOnly = True;
	bool ok = sp.shm.shmaddr != (char *)-1;
	if (ok) {
		// the server of another machine refuses the segment; that is only known once it answered
		sp.attach_failed = 0;
		XErrorHandler old = XSetErrorHandler(attach_error);
		XShmAttach(sp.dpy, &sp.shm);
		XSync(sp.dpy, False);
		XSetErrorHandler(old);
		ok = !sp.attach_failed;
		if (!ok) {
			shmdt(sp.shm.shmaddr);
		}
	}
	// gone with the last detach, also if we end without cleaning up
	shmctl(sp.shm.shmid, IPC_RMID, nullptr);
	if (!ok) {
		img->data = nullptr;
		XDestroyImage(img);
		return nullptr;
	}
	return img;
}

const soft_frame *softpresent_frame(HWND win, HDC, int w, int h, int *fresh)
{
	Window xwin = (Window)x11_window_id(win);
	*fresh = 0;
	if (sp.img && xwin == sp.xwin && sp.frame.width == w && sp.frame.height == h) {
		return &sp.frame;
	}
	*fresh = 1;
	if (!sp.dpy && !(sp.dpy = XOpenDisplay(nullptr))) {
		log_say(LOG_PROBLEM, "failed to open x display \"%s\"\n", XDisplayName(nullptr));
		return nullptr;
	}
	drop_image();
	XWindowAttributes a;
	if (!xwin || w <= 0 || h <= 0 || !XGetWindowAttributes(sp.dpy, xwin, &a)) {
		return nullptr;
	}
	// The frame's pixels are 0x00RRGGBB, 32 bits each: what a true-colour visual of
	// depth 24 (or 32) with 8-bit masks takes as it is.
	Visual *vis = a.visual;
	if ((a.depth != 24 && a.depth != 32) || vis->red_mask != 0xff0000 || vis->green_mask != 0xff00 ||
		vis->blue_mask != 0xff) {
		if (!sp.reported++) {
			log_say(LOG_PROBLEM, "the window's visual is not 24-bit true colour: the software presenter cannot draw\n");
		}
		return nullptr;
	}
	XImage *img = shared_image(vis, a.depth, w, h);
	sp.shared = img != nullptr;
	if (!img) {
		char *mem = (char *)malloc((size_t)w * (size_t)h * 4);
		img = mem ? XCreateImage(sp.dpy, vis, (unsigned)a.depth, ZPixmap, 0, mem, (unsigned)w, (unsigned)h, 32, w * 4)
				  : nullptr;
		if (!img) {
			free(mem);
			log_errno("failed to allocate the frame");
			return nullptr;
		}
	}
	if (!sp.shared) {
		// we write whole 32-bit words; Xlib swaps them for a server of the other byte order
		const uint16_t one = 1;
		img->byte_order = *(const uint8_t *)&one ? LSBFirst : MSBFirst;
	}
	sp.img = img;
	sp.xwin = xwin;
	sp.gc = XCreateGC(sp.dpy, xwin, 0, nullptr);
	sp.frame = soft_frame{(uint32_t *)img->data, w, h, img->bytes_per_line / 4};
	return &sp.frame;
}

void softpresent_show(const RECT *part)
{
	if (!sp.img) {
		return;
	}
	int x = (int)part->left, y = (int)part->top;
	unsigned w = (unsigned)(part->right - part->left), h = (unsigned)(part->bottom - part->top);
	int width = sp.frame.width;
	if (sp.shared && (x == 0 || x + (int)w == width)) {
		// The server copies a put of a whole image as plain rows, and a piece of one
		// through its general copy, which costs more a pixel. A part at the window's
		// left or right edge (the part that draws when the other monitor is covered)
		// is sent as rows of the window's width that begin at the part's left edge or
		// end at its right one: one image over those rows of the frame (with a part of
		// the row after or before each, hence the spare rows), and what lies beyond
		// the window's edge is not drawn.
		XImage rows = *sp.img;
		int from = x == 0 ? x + (int)w - width : x; // where in the window the rows begin
		rows.data = sp.img->data + (ptrdiff_t)y * sp.img->bytes_per_line + (ptrdiff_t)from * 4;
		rows.height = (int)h;
		XShmPutImage(sp.dpy, sp.xwin, sp.gc, &rows, 0, 0, from, y, (unsigned)width, h, False);
	} else if (sp.shared) {
		XShmPutImage(sp.dpy, sp.xwin, sp.gc, sp.img, x, y, x, y, w, h, False);
	} else {
		XPutImage(sp.dpy, sp.xwin, sp.gc, sp.img, x, y, x, y, w, h);
	}
	// once the server has answered it has read the segment, and the next frame may go in
	XSync(sp.dpy, False);
}

void softpresent_release(void)
{
	if (sp.dpy) {
		drop_image();
		XCloseDisplay(sp.dpy);
	}
	sp = {};
}

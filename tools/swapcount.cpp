// Preloaded by the power benchmark to count frames without changing the program:
// every glXSwapBuffers, every glXCopySubBufferMESA (a frame presented in part,
// resolved through glXGetProcAddressARB), and every XShmPutImage or XPutImage (the
// software presenter's frames) adds one to a count kept in the file named by
// TINT_SWAPCOUNT_FILE (eight bytes, native order), which the benchmark reads. Mesa's
// software GLX puts each swapped frame up with those same X calls, so a put made
// inside a GL swap or copy is that frame's and not counted again.
#include <GL/glx.h>
#include <atomic>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int fd = -2;
uint64_t swaps;
std::atomic<int> in_gl; // inside a GL swap or copy (on whichever thread Mesa puts it up)

void count(void)
{
	if (fd == -2) {
		const char *path = getenv("TINT_SWAPCOUNT_FILE");
		fd = path ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
	}
	swaps++;
	if (fd >= 0 && pwrite(fd, &swaps, sizeof swaps, 0) != sizeof swaps) {
		fd = -1;
	}
}

void (*real_copy_sub)(Display *, GLXDrawable, int, int, int, int);

void copy_sub_buffer(Display *dpy, GLXDrawable drawable, int x, int y, int w, int h)
{
	in_gl++;
	real_copy_sub(dpy, drawable, x, y, w, h);
	in_gl--;
	count();
}

} // namespace

extern "C" void glXSwapBuffers(Display *dpy, GLXDrawable drawable)
{
	static auto real = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
	in_gl++;
	real(dpy, drawable);
	in_gl--;
	count();
}

extern "C" Bool XShmPutImage(Display *dpy, Drawable d, GC gc, XImage *img, int sx, int sy, int dx, int dy,
	unsigned int w, unsigned int h, Bool send_event)
{
	static auto real = (Bool(*)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int, unsigned int,
		Bool))dlsym(RTLD_NEXT, "XShmPutImage");
	Bool ok = real(dpy, d, gc, img, sx, sy, dx, dy, w, h, send_event);
	if (!in_gl) {
		count();
	}
	return ok;
}

extern "C" int XPutImage(Display *dpy, Drawable d, GC gc, XImage *img, int sx, int sy, int dx, int dy, unsigned int w,
	unsigned int h)
{
	static auto real = (int (*)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int,
		unsigned int))dlsym(RTLD_NEXT, "XPutImage");
	int rc = real(dpy, d, gc, img, sx, sy, dx, dy, w, h);
	if (!in_gl) {
		count();
	}
	return rc;
}

extern "C" __GLXextFuncPtr glXGetProcAddressARB(const GLubyte *name)
{
	static auto real = (__GLXextFuncPtr(*)(const GLubyte *))dlsym(RTLD_NEXT, "glXGetProcAddressARB");
	__GLXextFuncPtr fn = real(name);
	if (fn && strcmp((const char *)name, "glXCopySubBufferMESA") == 0) {
		real_copy_sub = (void (*)(Display *, GLXDrawable, int, int, int, int))fn;
		return (__GLXextFuncPtr)copy_sub_buffer;
	}
	return fn;
}

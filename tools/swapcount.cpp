// Preloaded by the power benchmark to count frames without changing the program:
// every glXSwapBuffers adds one to a count kept in the file named by
// TINT_SWAPCOUNT_FILE (eight bytes, native order), which the benchmark reads.
#include <GL/glx.h>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int fd = -2;
uint64_t swaps;

} // namespace

extern "C" void glXSwapBuffers(Display *dpy, GLXDrawable drawable)
{
	static auto real = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
	real(dpy, drawable);
	if (fd == -2) {
		const char *path = getenv("TINT_SWAPCOUNT_FILE");
		fd = path ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
	}
	swaps++;
	if (fd >= 0 && pwrite(fd, &swaps, sizeof swaps, 0) != sizeof swaps) {
		fd = -1;
	}
}

// Preloaded into the Linux port by tintbench to time its start-up without changing
// it: notes when the program starts, when foo.lbm is opened and closed, how long it
// sleeps before its first swap and when the first glXSwapBuffers is entered and
// returns (CLOCK_MONOTONIC ns), and writes them as one line to the descriptor named
// by TINTBENCH_STAMPS_FD once that first swap has returned.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

namespace {

double ctor_ns = -1, fopen_ns = -1, fclose_ns = -1, swap_in_ns = -1, swap_out_ns = -1;
double slept_ms;
FILE *picture;
bool reported;

double now_ns()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

__attribute__((constructor)) void started()
{
	ctor_ns = now_ns();
}

template <class F> F next_fn(const char *name)
{
	return (F)dlsym(RTLD_NEXT, name);
}

bool is_picture(const char *path)
{
	size_t n = path ? strlen(path) : 0;
	return n >= 7 && strcmp(path + n - 7, "foo.lbm") == 0;
}

FILE *opened(FILE *fp, const char *path, double t)
{
	if (fp && !picture && fopen_ns < 0 && is_picture(path)) {
		picture = fp;
		fopen_ns = t;
	}
	return fp;
}

} // namespace

extern "C" {

FILE *fopen(const char *path, const char *mode)
{
	static auto real = next_fn<FILE *(*)(const char *, const char *)>("fopen");
	double t = now_ns();
	return opened(real(path, mode), path, t);
}

FILE *fopen64(const char *path, const char *mode)
{
	static auto real = next_fn<FILE *(*)(const char *, const char *)>("fopen64");
	double t = now_ns();
	return opened(real(path, mode), path, t);
}

int fclose(FILE *fp)
{
	static auto real = next_fn<int (*)(FILE *)>("fclose");
	int rc = real(fp);
	if (fp && fp == picture) {
		fclose_ns = now_ns();
		picture = nullptr;
	}
	return rc;
}

int nanosleep(const struct timespec *req, struct timespec *rem)
{
	static auto real = next_fn<int (*)(const struct timespec *, struct timespec *)>("nanosleep");
	if (req && swap_in_ns < 0 && fclose_ns >= 0) {
		slept_ms += (double)req->tv_sec * 1e3 + (double)req->tv_nsec / 1e6;
	}
	return real(req, rem);
}

void glXSwapBuffers(void *dpy, unsigned long drawable)
{
	static auto real = next_fn<void (*)(void *, unsigned long)>("glXSwapBuffers");
	bool first = swap_in_ns < 0;
	if (first) {
		swap_in_ns = now_ns();
	}
	real(dpy, drawable);
	if (first && !reported) {
		reported = true;
		swap_out_ns = now_ns();
		const char *fd = getenv("TINTBENCH_STAMPS_FD");
		if (fd) {
			char line[256];
			int n = snprintf(line, sizeof line, "ctor %.0f fopen %.0f fclose %.0f swap %.0f %.0f sleep %.3f\n", ctor_ns,
				fopen_ns, fclose_ns, swap_in_ns, swap_out_ns, slept_ms);
			if (n > 0 && write(atoi(fd), line, (size_t)n) < 0) {
				reported = true;
			}
		}
	}
}
}

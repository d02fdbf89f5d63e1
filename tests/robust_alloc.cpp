// Counting allocator of the robustness tests: the executable is linked with
// -Wl,--wrap for malloc, calloc, realloc and free, so the calls made by the product's
// code (and the tests' own) come through here and are counted; the C and C++
// runtimes keep their own, uncounted calls.
#include "robust_helpers.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void *__real_realloc(void *ptr, size_t size);
extern "C" void __real_free(void *ptr);

namespace {

std::atomic<long> live;
std::atomic<size_t> largest;

// Taken before any test runs, so before any capture of the stream.
const int stderr_at_start = dup(2);

void note_request(size_t n)
{
	size_t seen = largest.load();
	while (n > seen && !largest.compare_exchange_weak(seen, n)) {
	}
}

} // namespace

extern "C" void *__wrap_malloc(size_t size)
{
	note_request(size);
	void *p = __real_malloc(size);
	if (p) {
		live++;
	}
	return p;
}

extern "C" void *__wrap_calloc(size_t count, size_t size)
{
	note_request(size && count > (size_t)-1 / size ? (size_t)-1 : count * size);
	void *p = __real_calloc(count, size);
	if (p) {
		live++;
	}
	return p;
}

extern "C" void *__wrap_realloc(void *ptr, size_t size)
{
	note_request(size);
	void *p = __real_realloc(ptr, size);
	if (!ptr && p) {
		live++;
	} else if (ptr && size == 0 && !p) {
		live--; // released
	}
	return p;
}

extern "C" void __wrap_free(void *ptr)
{
	if (ptr) {
		live--;
	}
	__real_free(ptr);
}

namespace robust {

long live_blocks()
{
	return live.load();
}

size_t largest_request()
{
	return largest.load();
}

void reset_largest()
{
	largest.store(0);
}

int original_stderr()
{
	return stderr_at_start >= 0 ? stderr_at_start : 2;
}

} // namespace robust

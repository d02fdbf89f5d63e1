// Counting allocator of the robustness tests: the executable is linked with
// -Wl,--wrap for malloc, calloc, realloc and free, so the calls made by the product's
// code (and the tests' own) come through here and are counted, in blocks and in bytes;
// the C and C++ runtimes keep their own, uncounted calls. Large requests can be made
// to fail, or, from threads other than the main one, to wait.
#include "robust_helpers.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <unistd.h>

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void *__real_realloc(void *ptr, size_t size);
extern "C" void __real_free(void *ptr);

namespace {

std::atomic<long> live;
std::atomic<size_t> largest;
std::atomic<long long> live_size, peak_size;
std::atomic<size_t> fail_from, hold_from; // 0: off
const std::thread::id main_thread = std::this_thread::get_id();

// Taken before any test runs, so before any capture of the stream.
const int stderr_at_start = dup(2);

void note_request(size_t n)
{
	size_t seen = largest.load();
	while (n > seen && !largest.compare_exchange_weak(seen, n)) {
	}
}

void note_size(long long delta)
{
	long long now = live_size += delta;
	long long seen = peak_size.load();
	while (now > seen && !peak_size.compare_exchange_weak(seen, now)) {
	}
}

// False when the request is to fail; waits first while requests of its size are held.
bool let_through(size_t n)
{
	size_t hold = hold_from.load();
	while (hold && n >= hold && std::this_thread::get_id() != main_thread) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
		hold = hold_from.load();
	}
	size_t fail = fail_from.load();
	if (fail && n >= fail) {
		errno = ENOMEM;
		return false;
	}
	return true;
}

} // namespace

extern "C" void *__wrap_malloc(size_t size)
{
	note_request(size);
	void *p = let_through(size) ? __real_malloc(size) : nullptr;
	if (p) {
		live++;
		note_size((long long)malloc_usable_size(p));
	}
	return p;
}

extern "C" void *__wrap_calloc(size_t count, size_t size)
{
	size_t total = size && count > (size_t)-1 / size ? (size_t)-1 : count * size;
	note_request(total);
	void *p = let_through(total) ? __real_calloc(count, size) : nullptr;
	if (p) {
		live++;
		note_size((long long)malloc_usable_size(p));
	}
	return p;
}

extern "C" void *__wrap_realloc(void *ptr, size_t size)
{
	note_request(size);
	long long was = ptr ? (long long)malloc_usable_size(ptr) : 0;
	if (!let_through(size)) {
		return nullptr;
	}
	void *p = __real_realloc(ptr, size);
	if (!ptr && p) {
		live++;
	} else if (ptr && size == 0 && !p) {
		live--; // released
	}
	if (p || size == 0) {
		note_size((p ? (long long)malloc_usable_size(p) : 0) - was);
	}
	return p;
}

extern "C" void __wrap_free(void *ptr)
{
	if (ptr) {
		live--;
		note_size(-(long long)malloc_usable_size(ptr));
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

long long live_bytes()
{
	return live_size.load();
}

long long peak_bytes()
{
	return peak_size.load();
}

void reset_peak()
{
	peak_size.store(live_size.load());
}

void fail_requests_from(size_t n)
{
	fail_from.store(n);
}

void hold_requests_from(size_t n)
{
	hold_from.store(n);
}

int original_stderr()
{
	return stderr_at_start >= 0 ? stderr_at_start : 2;
}

} // namespace robust

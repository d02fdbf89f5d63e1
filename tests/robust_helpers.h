// Helpers of the robustness tests: counts of the blocks the product holds (the test
// executable is linked with malloc, calloc, realloc and free wrapped, so every call
// from our own code is counted; the runtimes' calls are not), one load of a file or
// of bytes with what it printed and what it left allocated, and a watchdog that ends
// a hung test with a message.
#ifndef TINT_TEST_ROBUST_HELPERS_H
#define TINT_TEST_ROBUST_HELPERS_H

#include "capture.h"
#include "image.h"

#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>
#include <unistd.h>

namespace robust {

// Blocks allocated and not yet released since the start of the program, and the
// largest single request since the last reset_largest().
long live_blocks();
size_t largest_request();
void reset_largest();

// Bytes held in those blocks (as the allocator sized them), and the most held at once
// since the last reset_peak().
long long live_bytes();
long long peak_bytes();
void reset_peak();

// From now on, requests of at least n bytes fail (0: none do).
void fail_requests_from(size_t n);
// From now on, requests of at least n bytes from threads other than the main one wait
// until this is set back to 0.
void hold_requests_from(size_t n);

// A descriptor of the standard error stream as it was at start-up, which no capture
// redirects.
int original_stderr();

// Every field zero, as a failed load must leave the record.
inline bool record_is_empty(const image &img)
{
	static const image zero = {};
	return memcmp(&img, &zero, sizeof img) == 0;
}

// One load through tint_load_image. The record is released by release(), which
// also tells how many blocks the load left behind after that release.
struct load_result {
	int rc = 0;
	image img = {};
	std::string out, err;
	long blocks_before = 0;
	size_t largest = 0;

	load_result() = default;
	load_result(const load_result &) = delete;
	load_result &operator=(const load_result &) = delete;
	~load_result() { tint_destroy_image(&img); }

	// Releases the record; the result is the number of blocks still held.
	long release()
	{
		tint_destroy_image(&img);
		return live_blocks() - blocks_before;
	}
};

inline void load_file(load_result &res, const std::string &path)
{
	res.blocks_before = live_blocks();
	reset_largest();
	auto cap = tint_test::capture_both([&] { res.rc = tint_load_image(&res.img, path.c_str()); });
	res.largest = largest_request();
	res.out = cap.out;
	res.err = cap.err;
}

// Every character of text belongs to a line that ends with a line break.
inline bool whole_lines(const std::string &text)
{
	return text.empty() || text.back() == '\n';
}

// Ends the process with a message on the real standard error stream when a scope
// takes longer than seconds (a test that blocks on a FIFO, say).
class watchdog {
public:
	watchdog(unsigned seconds, const char *what)
	{
		what_ = what;
		signal(SIGALRM, fire);
		alarm(seconds);
	}
	watchdog(const watchdog &) = delete;
	watchdog &operator=(const watchdog &) = delete;
	~watchdog() { alarm(0); }

private:
	static void fire(int)
	{
		const char head[] = "watchdog: hung in ";
		int fd = original_stderr();
		if (write(fd, head, sizeof head - 1) < 0 || write(fd, what_, strlen(what_)) < 0 || write(fd, "\n", 1) < 0) {
			// nothing more can be said
		}
		_exit(3);
	}
	static inline const char *what_ = "";
};

} // namespace robust

#endif

// Shared pieces of the fuzz targets: the product's own output caught in memory so that
// its lines can be checked, and checks of a loaded record. The inputs go to the
// loading entry's memory entry.
#ifndef TINT_FUZZ_COMMON_H
#define TINT_FUZZ_COMMON_H

#include "image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace fuzz {

// Stops the run with a message that libFuzzer records as a crash.
[[noreturn]] inline void fail(const char *what, const std::string &detail = std::string())
{
	// stderr may be caught at this point: write to the descriptor itself
	std::string msg = std::string("fuzz check failed: ") + what;
	if (!detail.empty()) {
		msg += ": " + detail;
	}
	msg += "\n";
	if (write(2, msg.data(), msg.size()) < 0) {
		// nothing more to do
	}
	abort();
}

// Replaces the stdout and stderr streams (the FILE objects the product writes to) by
// memory streams for one call. Sanitizer reports go to the descriptor and stay visible.
class output_catch {
public:
	output_catch()
	{
		saved_out_ = stdout;
		saved_err_ = stderr;
		out_ = open_memstream(&out_buf_, &out_len_);
		err_ = open_memstream(&err_buf_, &err_len_);
		if (!out_ || !err_) {
			fail("open_memstream");
		}
		stdout = out_;
		stderr = err_;
	}
	output_catch(const output_catch &) = delete;
	output_catch &operator=(const output_catch &) = delete;
	~output_catch() { finish(); }

	void finish()
	{
		if (!out_) {
			return;
		}
		stdout = saved_out_;
		stderr = saved_err_;
		fclose(out_);
		fclose(err_);
		out_ = err_ = nullptr;
		out_text = std::string(out_buf_, out_len_);
		err_text = std::string(err_buf_, err_len_);
		free(out_buf_);
		free(err_buf_);
		out_buf_ = err_buf_ = nullptr;
	}

	std::string out_text, err_text;

private:
	FILE *saved_out_, *saved_err_;
	FILE *out_ = nullptr, *err_ = nullptr;
	char *out_buf_ = nullptr, *err_buf_ = nullptr;
	size_t out_len_ = 0, err_len_ = 0;
};

// Everything written is whole lines.
inline bool whole_lines(const std::string &text)
{
	return text.empty() || text.back() == '\n';
}

// The loading entry's promises: a failure prints at least one whole line (none when
// silent_ok: an IFF group that ends without a BODY, or a short BMHD) and leaves the
// record owning nothing; a success leaves a picture of an accepted size, every
// pixel readable, and a range array of num_ranges entries that all move.
inline void check_load(int rc, const image &img, const output_catch &cap, bool silent_ok = false)
{
	static const image zero = {};
	if (!whole_lines(cap.err_text)) {
		fail("stderr ends inside a line", cap.err_text);
	}
	if (!whole_lines(cap.out_text)) {
		fail("stdout ends inside a line", cap.out_text);
	}
	if (rc != 0 && rc != -1) {
		fail("result neither 0 nor -1");
	}
	if (rc == -1) {
		if (cap.err_text.empty() && cap.out_text.empty() && !silent_ok) {
			fail("failed load printed nothing");
		}
		if (memcmp(&img, &zero, sizeof img) != 0) {
			fail("failed load left the record filled");
		}
		return;
	}
	if (!img.pixels) {
		fail("loaded record without pixels");
	}
	if (img.width < 1 || img.height < 1 || img.width > TINT_MAX_SIDE || img.height > TINT_MAX_SIDE ||
		(int64_t)img.width * img.height > TINT_MAX_PIXELS) {
		fail("loaded record of an unsupported size", std::to_string(img.width) + "x" + std::to_string(img.height));
	}
	if (img.num_ranges < 0 || (img.num_ranges == 0) != (img.range == nullptr)) {
		fail("range count and range block disagree");
	}
	for (int i = 0; i < img.num_ranges; i++) {
		if (img.range[i].low == img.range[i].high || img.range[i].rate == 0) {
			fail("a range that cannot move was kept");
		}
	}
	// Touch both ends of the pixel array so that a short allocation shows.
	size_t n = (size_t)img.width * (size_t)img.height;
	volatile unsigned char sink = (unsigned char)(img.pixels[0] ^ img.pixels[n - 1]);
	(void)sink;
}

} // namespace fuzz

#endif

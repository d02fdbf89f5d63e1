// Fuzz target: text pictures (and whatever else a file may hold) through the loading
// entry, with the loading entry's promises checked on every input. Only a file that
// the IFF reader claims may fail without a message (its group ended without a BODY).
// A text input is read a second time with up to 64 KiB of blanks right after its
// first "{" (where the tokenizer skips them, and where the loading entry has stopped
// looking for the block), so that the reader's buffer runs out at a point inside the
// input that the input chooses; both reads must give the same record and the same
// messages.
#include "files.h"
#include "fuzz_common.h"
#include "image.h"
#include "imagelbm.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The reader's buffer size: the shifted copy puts a buffer end inside the input.
constexpr size_t READ_BLOCK = 65536;

bool same_record(const image &a, const image &b)
{
	if (a.width != b.width || a.height != b.height || a.bpp != b.bpp || a.num_ranges != b.num_ranges ||
		memcmp(a.palette, b.palette, sizeof a.palette) != 0 || !a.pixels != !b.pixels) {
		return false;
	}
	for (int i = 0; i < a.num_ranges; i++) {
		const colrange &x = a.range[i], &y = b.range[i];
		if (x.low != y.low || x.high != y.high || x.cmode != y.cmode || x.rate != y.rate) {
			return false;
		}
	}
	return !a.pixels || memcmp(a.pixels, b.pixels, (size_t)a.width * (size_t)a.height) == 0;
}

// Lines of a load's output other than the two warnings that do not fail a load.
int failure_lines(const std::string &text)
{
	static const char *const warnings[] = {
		"more pixel data provided than the specified image dimensions",
		"more than 256 color ranges, the rest are dropped",
	};
	int n = 0;
	for (size_t at = 0, end; at < text.size(); at = end + 1) {
		end = text.find('\n', at);
		if (end == std::string::npos) {
			end = text.size();
		}
		std::string line = text.substr(at, end - at);
		bool warning = false;
		for (const char *w : warnings) {
			warning |= line == w;
		}
		n += !warning;
	}
	return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	FILE *fp = file_open_memory(data, size);
	if (!fp) {
		fuzz::fail("cannot open the input as a stream");
	}
	bool iff = file_is_lbm(fp) != 0;
	fclose(fp);

	image img = {};
	fuzz::output_catch cap;
	int rc = tint_load_image_mem(&img, data, size);
	cap.finish();
	fuzz::check_load(rc, img, cap, iff);
	if (rc == 0 && !iff && img.bpp != 8) {
		fuzz::fail("text picture without 8 bits per pixel");
	}
	if (rc == -1 && !iff && failure_lines(cap.err_text + cap.out_text) != 1) {
		fuzz::fail("a failed text load did not print exactly one line for its failure", cap.err_text + cap.out_text);
	}

	const void *brace = size ? memchr(data, '{', size < READ_BLOCK ? size : READ_BLOCK) : nullptr;
	if (!iff && brace) {
		// The cut falls behind the brace, at most a buffer into the input.
		size_t k = (size_t)((const uint8_t *)brace - data);
		size_t last = size < READ_BLOCK ? size : READ_BLOCK;
		size_t at = k + 1 + ((size_t)data[size / 2] * 131 + size) % (last - k);
		std::string shifted((const char *)data, k + 1);
		shifted.append(READ_BLOCK - at, ' ');
		shifted.append((const char *)data + k + 1, size - k - 1);
		image img2 = {};
		fuzz::output_catch cap2;
		int rc2 = tint_load_image_mem(&img2, shifted.data(), shifted.size());
		cap2.finish();
		if (rc2 != rc || cap2.err_text != cap.err_text || cap2.out_text != cap.out_text || !same_record(img, img2)) {
			fuzz::fail("reading across the buffer end changed the result",
				"cut at input byte " + std::to_string(at) + "; first: " + cap.err_text + "; second: " + cap2.err_text);
		}
		tint_destroy_image(&img2);
	}
	tint_destroy_image(&img);
	return 0;
}

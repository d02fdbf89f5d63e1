// Fuzz target: text pictures (and whatever else a file may hold) through the loading
// entry, with the loading entry's promises checked on every input. Only a file that
// the IFF reader claims may fail without a message (its group ended without a BODY).
#include "fuzz_common.h"
#include "image.h"
#include "imagelbm.h"

#include <cstdint>

namespace {

fuzz::input_file *input;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (!input) {
		input = new fuzz::input_file;
	}
	const char *path = input->set(data, size);
	FILE *fp = fopen(path, "rb");
	if (!fp) {
		fuzz::fail("cannot reopen the input");
	}
	bool iff = file_is_lbm(fp) != 0;
	fclose(fp);

	image img = {};
	fuzz::output_catch cap;
	int rc = tint_load_image(&img, path);
	cap.finish();
	fuzz::check_load(rc, img, cap, iff);
	if (rc == 0 && !iff && img.bpp != 8) {
		fuzz::fail("text picture without 8 bits per pixel");
	}
	tint_destroy_image(&img);
	return 0;
}

// Fuzz target: text pictures (and whatever else a file may hold) through the loading
// entry, with the loading entry's promises checked on every input.
#include "fuzz_common.h"
#include "image.h"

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
	image img = {};
	fuzz::output_catch cap;
	int rc = tint_load_image(&img, path);
	cap.finish();
	fuzz::check_load(rc, img, cap);
	tint_destroy_image(&img);
	return 0;
}

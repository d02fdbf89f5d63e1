// Helpers of the image tests: one load of a file or of text through tint_load_image,
// with its result, its record and what it printed.
#ifndef TINT_TEST_LOAD_HELPERS_H
#define TINT_TEST_LOAD_HELPERS_H

#include "capture.h"
#include "image.h"

#include <cstring>
#include <string>

namespace tint_test {

// Every field zero, as tint_destroy_image and a failed load leave a record.
inline bool record_is_empty(const image &img)
{
	static const image zero = {};
	return memcmp(&img, &zero, sizeof img) == 0;
}

// One load: the result, the record (released on destruction), what was printed.
struct loaded {
	int rc = 0;
	image img = {};
	std::string out, err, path;

	loaded() = default;
	loaded(const loaded &) = delete;
	loaded &operator=(const loaded &) = delete;
	~loaded() { tint_destroy_image(&img); }

	int px(int i) const { return img.pixels[i]; }
};

inline void load_path(loaded &res, const std::string &path)
{
	res.path = path;
	auto cap = capture_both([&] { res.rc = tint_load_image(&res.img, path.c_str()); });
	res.out = cap.out;
	res.err = cap.err;
}

// Writes text to a temporary file (removed afterwards) and loads it.
inline void load_text(loaded &res, const std::string &text)
{
	temp_dir dir;
	load_path(res, dir.write("picture.txt", text));
}

} // namespace tint_test

#endif

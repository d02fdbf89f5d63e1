// The image record shared by every part of tintwall: an 8-bit indexed picture with
// its 256-entry palette and its colour-cycling ranges, the generated test image,
// and the one loading entry that fills a record from a file (IFF ILBM/PBM or the
// plain-text format). The record owns its pixel array and its range block.
#ifndef TINT_IMAGE_H
#define TINT_IMAGE_H

#include <cstddef>
#include <cstdint>

enum cycle_mode : uint32_t {
	CYCLE_NORMAL = 0,
	CYCLE_UNUSED = 1,
	CYCLE_REVERSE = 2,
	CYCLE_PINGPONG = 3,
	CYCLE_SINE_HALF = 4,
	CYCLE_SINE = 5
};

struct color {
	uint8_t r, g, b;
};

struct colrange {
	int32_t low, high; // palette indices, high inclusive
	int32_t cmode;     // a cycle_mode value
	uint32_t rate;     // rate / 280000 palette steps per millisecond
	colrange *next;    // list link while loading; meaningless once flattened
};

struct image {
	int32_t width, height;
	int32_t bpp; // source bit depth, informational only
	color palette[256];
	colrange *range; // list while loading, array of num_ranges afterwards
	int32_t num_ranges;
	unsigned char *pixels; // width * height indices, row-major, top row first
};

static_assert(sizeof(color) == 3, "color must be a packed RGB triple");

// Largest picture either reader accepts: sides 1..16384, at most 64 Mi pixels.
constexpr int32_t TINT_MAX_SIDE = 16384;
constexpr int64_t TINT_MAX_PIXELS = 67108864;

// Colour ranges a picture keeps; the readers drop the rest with one line. Real
// pictures have at most 16, and a range can only name entries 0 to 255.
constexpr int32_t TINT_MAX_RANGES = 256;

// 0 when width x height is a picture size the readers accept; otherwise prints one
// line naming the size and returns -1.
int tint_check_size(int64_t width, int64_t height);

// Releases the pixel array and range block and zeroes every field; null is a no-op.
void tint_destroy_image(image *img);

// Fills a caller-allocated record with the generated 640x480 test image.
// 0 on success, -1 when memory ran out (the record then owns nothing).
int tint_gen_test_image(image *img);

// Fills a caller-allocated record with the built-in demo picture (demo.cpp), 640x480
// with a range of each cycling mode. 0 on success, -1 when memory ran out (the record
// then owns nothing).
int tint_gen_demo_image(image *img);

// For the readers: releases a range list as they build it (linked by next), and a
// record whose ranges are still such a list, as a failed read leaves it (zeroed after).
void tint_free_range_list(colrange *list);
void tint_release_partial(image *img);

// Fills a caller-allocated, zero-filled record from a file. 0 on success with the
// ranges as an array; -1 with a message on failure (the record then owns nothing).
int tint_load_image(image *img, const char *fname);

// The same from size bytes in memory, read as a file holding them would be; the
// messages name it TINT_MEMORY_NAME.
#define TINT_MEMORY_NAME "(memory)"
int tint_load_image_mem(image *img, const void *data, size_t size);

// Whether a file may be a picture of a kind tintwall reads, by its first bytes: an IFF
// group, or text (no control bytes) up to the "{" of a text picture's block within its
// first 64 KiB, the text reader's own limit. 1, 0, or -1 when it cannot be opened. A
// slideshow leaves out the files of its folders that are not (photographs, archives,
// notes); one named by itself is loaded all the same, as the text reader skips
// anything before its block.
int tint_may_be_picture(const char *path);

#endif

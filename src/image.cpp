// The image record's operations (size check, release, the generated test image) and
// the loading entry that picks the reader for a file (imagelbm.cpp, imagetext.cpp).
#include "msglog.h"
#include "image.h"
#include "messages.h"
#include "imagelbm.h"
#include "imagetext.h"
#include "files.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int tint_check_size(int64_t width, int64_t height)
{
	if (width < 1 || height < 1 || width > TINT_MAX_SIDE || height > TINT_MAX_SIDE ||
		width * height > TINT_MAX_PIXELS) {
		log_say(LOG_PROBLEM, MSG_SIZE_UNSUPPORTED, (long long)width, (long long)height);
		return -1;
	}
	return 0;
}

void tint_destroy_image(image *img)
{
	if (!img) {
		return;
	}
	free(img->pixels);
	free(img->range);
	memset(img, 0, sizeof *img);
}

int tint_gen_test_image(image *img)
{
	img->width = 640;
	img->height = 480;
	img->bpp = 8;
	img->range = nullptr;
	img->num_ranges = 0;
	img->pixels = nullptr;

	colrange *rng = (colrange *)malloc(sizeof *rng);
	if (!rng) {
		return -1;
	}
	unsigned char *pix = (unsigned char *)malloc(640 * 480);
	if (!pix) {
		free(rng);
		return -1;
	}
	rng->low = 0;
	rng->high = 255;
	rng->cmode = CYCLE_NORMAL;
	rng->rate = 5000;
	rng->next = nullptr;
	img->range = rng;
	img->num_ranges = 1;
	img->pixels = pix;

	for (int i = 0; i < 256; i++) {
		float theta = (float)(6.283185307179586 * i / 256.0);
		double c = cos((double)theta);
		double s = sin((double)theta);
		float r = (float)(0.5 + 0.5 * c);
		float g = (float)(0.5 + 0.5 * s);
		float b = (float)(0.5 - 0.5 * c);
		img->palette[i].r = (uint8_t)(int)(255.0 * r);
		img->palette[i].g = (uint8_t)(int)(255.0 * g);
		img->palette[i].b = (uint8_t)(int)(255.0 * b);
	}

	for (int y = 0; y < 480; y++) {
		int c = 256 * y / 480;
		unsigned char *row = pix + y * 640;
		for (int x = 0; x < 640; x++) {
			bool chess = ((x / 64) ^ (y / 64)) & 1;
			row[x] = (unsigned char)(chess ? (c + 128) & 0xff : c);
		}
	}
	return 0;
}

void tint_free_range_list(colrange *rng)
{
	while (rng) {
		colrange *next = rng->next;
		free(rng);
		rng = next;
	}
}

void tint_release_partial(image *img)
{
	tint_free_range_list(img->range);
	img->range = nullptr;
	tint_destroy_image(img);
}

namespace {

// Turns the record's range list into one array in list order. When the array cannot be
// allocated the record is left without ranges.
void flatten_crange_list(image *img)
{
	if (img->num_ranges <= 0) {
		return;
	}
	colrange *node = img->range;
	img->range = (colrange *)malloc((size_t)img->num_ranges * sizeof *img->range);
	if (!img->range) {
		log_errno(MSG_RANGE_ARRAY_ALLOC);
		tint_free_range_list(node);
		img->num_ranges = 0;
		return;
	}
	for (int i = 0; i < img->num_ranges; i++) {
		assert(node);
		colrange *next = node->next;
		img->range[i] = *node;
		img->range[i].next = nullptr;
		free(node);
		node = next;
	}
	assert(!node);
}

} // namespace

// Both entries: reads the picture of an open stream; name stands for it in the messages.
static int load_stream(image *img, FILE *fp, const char *name)
{
	if (file_is_lbm(fp)) {
		if (load_image_lbm(img, fp) == -1) {
			tint_release_partial(img);
			return -1;
		}
	} else if (load_image_text(img, fp, name) == -1) {
		return -1;
	}

	if (!img->pixels || img->width <= 0 || img->height <= 0) {
		log_say(LOG_PROBLEM, MSG_NO_PIXEL_DATA, name);
		tint_release_partial(img);
		return -1;
	}
	flatten_crange_list(img);
	return 0;
}

// Loads from a stream just opened (null: it could not be opened, errno says why) and
// closes it.
static int load_opened(image *img, FILE *fp, const char *name)
{
	if (!fp) {
		log_say(LOG_PROBLEM, MSG_FILE_OPEN_FAILED, name, strerror(errno));
		return -1;
	}
	int res = load_stream(img, fp, name);
	fclose(fp);
	return res;
}

int tint_load_image(image *img, const char *fname)
{
	// Only regular files: opening a FIFO would block, a directory or device holds no image.
	int kind = file_kind_of(fname);
	if (kind == -1) {
		log_say(LOG_PROBLEM, MSG_FILE_OPEN_FAILED, fname, strerror(errno));
		return -1;
	}
	if (kind != FILE_KIND_REGULAR) {
		log_say(LOG_PROBLEM, MSG_FILE_NOT_REGULAR, fname);
		return -1;
	}
	return load_opened(img, file_open(fname, "rb"), fname);
}

int tint_load_image_mem(image *img, const void *data, size_t size)
{
	return load_opened(img, file_open_memory(data, size), TINT_MEMORY_NAME);
}

int tint_may_be_picture(const char *path)
{
	FILE *fp = file_open(path, "rb");
	if (!fp) {
		return -1;
	}
	unsigned char buf[4096];
	size_t total = 0, n;
	int verdict = 0;
	while (verdict == 0 && total < 65536 && (n = fread(buf, 1, sizeof buf, fp)) > 0) {
		if (total == 0 && n >= 4 &&
			(memcmp(buf, "FORM", 4) == 0 || memcmp(buf, "LIST", 4) == 0 || memcmp(buf, "CAT ", 4) == 0)) {
			verdict = 1;
			break;
		}
		for (size_t i = 0; i < n; i++) {
			unsigned char c = buf[i];
			if (c == '{') {
				verdict = 1;
				break;
			}
			if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7f) {
				verdict = -2; // binary: a photograph, an archive, a program
				break;
			}
		}
		total += n;
	}
	fclose(fp);
	return verdict == 1 ? 1 : 0;
}

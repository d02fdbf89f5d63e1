// The image record's operations: size check, release, the generated test image,
// and the loading entry (the text reader follows in this file).
#include "image.h"
#include "imagelbm.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int tint_check_size(int64_t width, int64_t height)
{
	if (width < 1 || height < 1 || width > TINT_MAX_SIDE || height > TINT_MAX_SIDE ||
			width * height > TINT_MAX_PIXELS) {
		fprintf(stderr, "unsupported image size: %lldx%lld\n", (long long)width, (long long)height);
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

	colrange *rng = (colrange*)malloc(sizeof *rng);
	if (!rng) {
		return -1;
	}
	unsigned char *pix = (unsigned char*)malloc(640 * 480);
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

int tint_load_image(image *img, const char *fname)
{
	(void)img;
	fprintf(stderr, "tint_load_image: not implemented yet: %s\n", fname);
	return -1;
}

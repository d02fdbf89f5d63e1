// mkdemo OUT: writes the built-in demo picture (demo.cpp) as a file a user can drop
// on tintwall: OUT.txt in the text format with every range as it is, anything else
// as a 640x480 8-plane ByteRun1 ILBM, whose CRNG ranges can only say forward or
// reverse (the ping-pong and sine ranges cycle forward there).
#include "iffwrite.h"
#include "image.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool write_ilbm(const image &im, const char *out)
{
	iffw::picture pic;
	pic.hdr.width = (uint16_t)im.width;
	pic.hdr.height = (uint16_t)im.height;
	pic.hdr.nplanes = 8;
	pic.hdr.compression = 1;
	pic.hdr.aspect_num = 1;
	pic.hdr.aspect_denom = 1;
	pic.hdr.pgwidth = (int16_t)im.width;
	pic.hdr.pgheight = (int16_t)im.height;
	for (const color &c : im.palette) {
		pic.palette += (char)c.r;
		pic.palette += (char)c.g;
		pic.palette += (char)c.b;
	}
	for (int i = 0; i < im.num_ranges; i++) {
		const colrange &r = im.range[i];
		// flags: 1 active, 3 active and reverse
		pic.ranges.push_back({(uint16_t)r.rate, (uint16_t)(r.cmode == CYCLE_REVERSE ? 3 : 1), (uint8_t)r.low,
			(uint8_t)r.high});
	}
	pic.pixels.assign(im.pixels, im.pixels + (size_t)im.width * im.height);
	return iffw::save(out, iffw::write(pic));
}

bool write_text(const image &im, const char *out)
{
	FILE *fp = fopen(out, "wb");
	if (!fp) {
		return false;
	}
	fprintf(fp, "{\nfilename: 'demo',\nwidth: %d, height: %d,\ncolors: [", im.width, im.height);
	for (int i = 0; i < 256; i++) {
		fprintf(fp, "%s[%d, %d, %d]", i ? ", " : " ", im.palette[i].r, im.palette[i].g, im.palette[i].b);
	}
	fprintf(fp, " ],\ncycles: [");
	for (int i = 0; i < im.num_ranges; i++) {
		const colrange &r = im.range[i];
		fprintf(fp, "%s{ reverse: %d, rate: %u, low: %d, high: %d }", i ? ", " : " ", (int)r.cmode,
			(unsigned)r.rate, (int)r.low, (int)r.high);
	}
	fprintf(fp, " ],\npixels: [");
	for (int y = 0; y < im.height; y++) {
		fprintf(fp, "\n");
		for (int x = 0; x < im.width; x++) {
			fprintf(fp, "%s%d", y || x ? "," : "", im.pixels[(size_t)y * im.width + x]);
		}
	}
	fprintf(fp, " ]\n}\n");
	return fclose(fp) == 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: mkdemo OUT.lbm|OUT.txt\n");
		return 2;
	}
	image im = {};
	if (tint_gen_demo_image(&im) == -1) {
		fprintf(stderr, "mkdemo: out of memory\n");
		return 1;
	}
	std::string out = argv[1];
	bool text = out.size() > 4 && out.compare(out.size() - 4, 4, ".txt") == 0;
	bool ok = text ? write_text(im, argv[1]) : write_ilbm(im, argv[1]);
	tint_destroy_image(&im);
	if (!ok) {
		perror(argv[1]);
		return 1;
	}
	return 0;
}

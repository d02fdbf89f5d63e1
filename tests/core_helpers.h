// Helpers for the core's tests: in-memory pictures the core can take over, text
// pictures for real files, the directory listing order, and a reference model of the
// cycled colours computed from the unreduced position.
#ifndef TINT_TEST_CORE_HELPERS_H
#define TINT_TEST_CORE_HELPERS_H

#include "app.h"
#include "files.h"
#include "image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace core_test {

struct range_spec {
	int32_t low, high, cmode;
	uint32_t rate;
};

using rgb = std::array<int, 3>;

// A malloc'd record (as the core releases it): w x h pixels (byte i = pix(i)),
// palette entry i = (i, 255 - i, i / 2) unless changed afterwards, the given ranges.
inline image *new_image(int w, int h, const std::vector<range_spec> &ranges, unsigned char (*pix)(size_t) = nullptr)
{
	image *im = (image *)calloc(1, sizeof *im);
	im->width = w;
	im->height = h;
	im->bpp = 8;
	size_t n = (size_t)w * (size_t)h;
	im->pixels = (unsigned char *)malloc(n ? n : 1);
	for (size_t i = 0; i < n; i++) {
		im->pixels[i] = pix ? pix(i) : (unsigned char)(i * 7 + 3);
	}
	for (int i = 0; i < 256; i++) {
		im->palette[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i / 2)};
	}
	if (!ranges.empty()) {
		im->range = (colrange *)calloc(ranges.size(), sizeof(colrange));
		for (size_t i = 0; i < ranges.size(); i++) {
			im->range[i].low = ranges[i].low;
			im->range[i].high = ranges[i].high;
			im->range[i].cmode = ranges[i].cmode;
			im->range[i].rate = ranges[i].rate;
		}
		im->num_ranges = (int32_t)ranges.size();
	}
	return im;
}

// A picture in the plain-text format; ranges are written in the order given.
inline std::string text_picture(
	int w, int h, const std::vector<rgb> &colors, const std::vector<range_spec> &ranges, const std::vector<int> &pixels)
{
	std::string s = "{ width: " + std::to_string(w) + ", height: " + std::to_string(h) + ",\n colors: [";
	for (size_t i = 0; i < colors.size(); i++) {
		s += (i ? ", [" : "[") + std::to_string(colors[i][0]) + ", " + std::to_string(colors[i][1]) + ", " +
			std::to_string(colors[i][2]) + "]";
	}
	s += "],\n cycles: [";
	for (size_t i = 0; i < ranges.size(); i++) {
		s += (i ? ", { reverse: " : "{ reverse: ") + std::to_string(ranges[i].cmode) +
			", rate: " + std::to_string(ranges[i].rate) + ", low: " + std::to_string(ranges[i].low) +
			", high: " + std::to_string(ranges[i].high) + " }";
	}
	s += "],\n pixels: [";
	for (size_t i = 0; i < pixels.size(); i++) {
		s += (i ? ", " : "") + std::to_string(pixels[i]);
	}
	return s + "] }\n";
}

// Entry names of a directory in the order a slideshow takes them (file_name_order),
// without . and ..
inline std::vector<std::string> listing(const std::string &dir)
{
	std::vector<std::string> names;
	DIR *d = opendir(dir.c_str());
	if (!d) {
		return names;
	}
	while (struct dirent *ent = readdir(d)) {
		std::string n = ent->d_name;
		if (n != "." && n != "..") {
			names.push_back(n);
		}
	}
	closedir(d);
	std::sort(names.begin(), names.end(),
		[](const std::string &a, const std::string &b) { return file_name_order(a.c_str(), b.c_str()) < 0; });
	return names;
}

// Position of a range in 1/256 steps by the plain definition, with no reduction:
// rate x 256 (kept to 32 bits) x msec / 280000, then the ping-pong fold.
inline unsigned __int128 ref_position(int mode, uint32_t rate, int rsize, uint32_t msec)
{
	unsigned __int128 q = (unsigned __int128)(uint32_t)(rate * 256u) * msec / 280000u;
	if (mode == CYCLE_PINGPONG) {
		unsigned __int128 p = q % (512u * (unsigned)rsize);
		return p > 256u * (unsigned)rsize ? 512u * (unsigned)rsize - p : p;
	}
	return q;
}

// Displayed colours of entries low..low+rsize-1 at position pos: in the forward modes
// entry j shows stored entry (j - k) mod rsize blending towards (j - k - 1) mod rsize,
// reversed the colours travel the other way.
inline std::vector<rgb> ref_colours(const color *pal, int low, int rsize, bool reverse, unsigned __int128 pos)
{
	int k = (int)((pos / 256) % (unsigned)rsize);
	int f = (int)(pos % 256);
	std::vector<rgb> out;
	for (int j = 0; j < rsize; j++) {
		int from = reverse ? (j + k) % rsize : ((j - k) % rsize + rsize) % rsize;
		int to = reverse ? (from + 1) % rsize : (from - 1 + rsize) % rsize;
		const color &p = pal[low + from], &q = pal[low + to];
		out.push_back(
			{(p.r * (256 - f) + q.r * f) / 256, (p.g * (256 - f) + q.g * f) / 256, (p.b * (256 - f) + q.b * f) / 256});
	}
	return out;
}

// Ends the core's run at scope exit, whatever the test did.
struct core_guard {
	~core_guard() { tint_cleanup(); }
};

} // namespace core_test

#endif

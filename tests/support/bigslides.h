// The largest pictures the readers accept, as the slideshow checks use them: ILBM,
// 16384 x 4096 pixels, 8 planes, ByteRun1, about 1 MB each. Picture k (1..40) has four
// solid bands of a quarter of its height: indices 1 and 2, whose colours tell the
// pictures apart on a screenshot, then 10 and 15, inside a range 8..20 that cycles.
// Header-only, standard C++.
#ifndef TINT_BIGSLIDES_H
#define TINT_BIGSLIDES_H

#include "iffwrite.h"

#include <string>
#include <vector>

namespace bigslides {

constexpr int W = 16384, H = 4096;

// Entries 1 and 2 of picture k, distinct for k up to 40.
inline void band_colours(int k, int c[6])
{
	c[0] = 6 * k;
	c[1] = 250 - 6 * k;
	c[2] = 30;
	c[3] = 200;
	c[4] = 5 * k;
	c[5] = 100;
}

inline std::string slide(int k)
{
	iffw::bmhd_info hdr;
	hdr.width = W;
	hdr.height = H;
	hdr.nplanes = 8;
	hdr.compression = 1;
	int c[6];
	band_colours(k, c);
	std::string pal;
	for (int i = 0; i < 256; i++) {
		int r = (i * 37 + k) & 255, g = (i * 11) & 255, b = 255 - i;
		if (i == 1 || i == 2) {
			r = c[(i - 1) * 3];
			g = c[(i - 1) * 3 + 1];
			b = c[(i - 1) * 3 + 2];
		}
		iffw::put8(pal, (unsigned)r);
		iffw::put8(pal, (unsigned)g);
		iffw::put8(pal, (unsigned)b);
	}
	iffw::range_info rng;
	rng.rate = 4000;
	rng.flags = 1;
	rng.low = 8;
	rng.high = 20;

	// Every row of a band is the same: its eight compressed plane rows, made once.
	const int bands[4] = {1, 2, 10, 15};
	size_t rowsz = iffw::plane_row_size(W);
	std::string body;
	for (int band : bands) {
		std::string row;
		for (int p = 0; p < 8; p++) {
			std::vector<uint8_t> plane(rowsz, (band >> p) & 1 ? 0xff : 0x00);
			row += iffw::byterun1(plane.data(), rowsz);
		}
		for (int y = 0; y < H / 4; y++) {
			body += row;
		}
	}
	return iffw::group("FORM", "ILBM", iffw::bmhd(hdr) + iffw::cmap(pal) + iffw::crng(rng) + iffw::chunk("BODY", body));
}
} // namespace bigslides

#endif

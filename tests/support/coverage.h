// What the sharp filter must show, screen pixel by screen pixel, for a picture placed
// at a scale and offset: inside a picture pixel its exact colour, across an edge the
// coverage blend of the two or four picture pixels the screen pixel overlaps (their
// colours, never a colour of a blended index), black where the picture does not reach.
#ifndef TINT_TEST_COVERAGE_H
#define TINT_TEST_COVERAGE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gl_harness.h"

namespace tint_test {

struct picture_colours {
	int w, h;
	std::function<gl_harness::rgb(int x, int y)> at;
};

// One axis of a screen pixel: the picture pixels it overlaps and the share of the
// later one (0 when it lies inside one picture pixel).
struct coverage_span {
	int first, second;
	double share;
	bool inside; // within one picture pixel, clear of its edges
};

inline coverage_span coverage_span_of(int screen, double scale, double origin, int size)
{
	double lo = (screen - origin) / scale, hi = (screen + 1 - origin) / scale;
	double edge = std::floor(hi);
	coverage_span s;
	s.inside = std::floor(lo + 1e-4) == std::floor(hi - 1e-4);
	if (s.inside || edge <= lo) {
		int c = (int)std::floor((lo + hi) / 2);
		s.first = s.second = std::min(std::max(c, 0), size - 1);
		s.share = 0;
	} else {
		s.first = std::min(std::max((int)edge - 1, 0), size - 1);
		s.second = std::min(std::max((int)edge, 0), size - 1);
		s.share = (hi - edge) / (hi - lo);
	}
	return s;
}

inline double channel(const gl_harness::rgb &c, int k)
{
	return k == 0 ? c.r : k == 1 ? c.g : c.b;
}

// Compares a win_w x win_h read-back (top row first) with pic scaled by (sx, sy)
// screen pixels per picture pixel, its top-left corner at (left, top): exactly inside
// a picture pixel, within tol across an edge. Returns the first mismatch, or "".
inline std::string check_coverage(const std::vector<gl_harness::rgb> &shown, int win_w, int win_h,
	const picture_colours &pic, double sx, double sy, double left, double top, int tol)
{
	using gl_harness::rgb;
	int bad = 0;
	std::string first;
	for (int y = 0; y < win_h; y++) {
		double cy = y + 0.5;
		for (int x = 0; x < win_w; x++) {
			double cx = x + 0.5;
			rgb got = shown[(size_t)(y * win_w + x)];
			bool on_pic = cx > left && cx < left + pic.w * sx && cy > top && cy < top + pic.h * sy;
			bool near_border = std::fabs(cx - left) < 0.01 || std::fabs(cx - left - pic.w * sx) < 0.01 ||
				std::fabs(cy - top) < 0.01 || std::fabs(cy - top - pic.h * sy) < 0.01;
			if (near_border) {
				continue; // rasterisation may go either way on a centre at the edge
			}
			std::string why;
			if (!on_pic) {
				if (!(got == rgb{0, 0, 0})) {
					why = "not black outside the picture";
				}
			} else {
				coverage_span h = coverage_span_of(x, sx, left, pic.w), v = coverage_span_of(y, sy, top, pic.h);
				double want[3];
				for (int k = 0; k < 3; k++) {
					double upper = channel(pic.at(h.first, v.first), k) * (1 - h.share) +
						channel(pic.at(h.second, v.first), k) * h.share;
					double lower = channel(pic.at(h.first, v.second), k) * (1 - h.share) +
						channel(pic.at(h.second, v.second), k) * h.share;
					want[k] = upper * (1 - v.share) + lower * v.share;
				}
				int allowed = h.inside && v.inside ? 0 : tol;
				for (int k = 0; k < 3 && why.empty(); k++) {
					if (std::fabs(channel(got, k) - want[k]) > allowed + 0.5) {
						char buf[160];
						snprintf(buf, sizeof buf, "%s: want (%.1f, %.1f, %.1f)",
							allowed ? "not the coverage blend" : "not the exact colour inside a picture pixel", want[0],
							want[1], want[2]);
						why = buf;
					}
				}
			}
			if (!why.empty() && bad++ == 0) {
				first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is (" + std::to_string(got.r) +
					", " + std::to_string(got.g) + ", " + std::to_string(got.b) + "), " + why;
			}
		}
	}
	return bad ? first + " (" + std::to_string(bad) + " pixels)" : "";
}

}

#endif

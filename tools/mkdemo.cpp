// mkdemo OUT.lbm: writes the picture tintwall shows by default, a 640x480 8-plane
// ByteRun1 ILBM of a sunset over the sea. Every moving part is a colour range: the sun's
// rings pulse outwards, a rainbow's bands drift inwards, the waves roll towards the
// shore and the sun's reflection glitters, each at its own rate and direction.
#include "iffwrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int W = 640, H = 480, HORIZON = 300;
constexpr double SUN_X = 470, SUN_Y = 284, PI = 3.14159265358979;

// Palette layout: one block per part of the scene.
constexpr int SKY = 0, SKY_N = 48;       // static gradient
constexpr int SUN = 48, SUN_N = 32;      // cycling
constexpr int BOW = 80, BOW_N = 32;      // cycling
constexpr int SEA = 112, SEA_N = 64;     // cycling
constexpr int GLINT = 176, GLINT_N = 32; // cycling
constexpr int HILL = 208, HILL_N = 8;    // static

struct rgb {
	double r, g, b;
};

rgb mix(rgb a, rgb b, double t)
{
	return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// 0 at k = 0, 1 half-way round, back to 0 at k = n: palettes that cycle without a seam.
double wave(int k, int n)
{
	return 0.5 - 0.5 * cos(2 * PI * k / n);
}

rgb hue(double h)
{
	double r = 0.5 + 0.5 * cos(2 * PI * h), g = 0.5 + 0.5 * cos(2 * PI * (h - 1 / 3.0));
	double b = 0.5 + 0.5 * cos(2 * PI * (h - 2 / 3.0));
	return mix({r, g, b}, {1, 1, 1}, 0.35);
}

iffw::bytes palette()
{
	rgb pal[256] = {};
	for (int k = 0; k < SKY_N; k++) {
		double t = (double)k / (SKY_N - 1);
		pal[SKY + k] = t < 0.6 ? mix({0.05, 0.08, 0.30}, {0.55, 0.30, 0.55}, t / 0.6)
							   : mix({0.55, 0.30, 0.55}, {1.0, 0.62, 0.35}, (t - 0.6) / 0.4);
	}
	for (int k = 0; k < SUN_N; k++) {
		pal[SUN + k] = mix({1.0, 0.95, 0.55}, {0.95, 0.35, 0.15}, wave(k, SUN_N));
	}
	for (int k = 0; k < BOW_N; k++) {
		pal[BOW + k] = hue((double)k / BOW_N);
	}
	for (int k = 0; k < SEA_N; k++) {
		double crest = pow(wave(k * 3 % SEA_N, SEA_N), 3);
		pal[SEA + k] = mix({0.04, 0.12, 0.30}, {0.45, 0.55, 0.75}, crest);
	}
	for (int k = 0; k < GLINT_N; k++) {
		pal[GLINT + k] = mix({1.0, 0.85, 0.5}, {0.55, 0.25, 0.30}, wave(k, GLINT_N));
	}
	for (int k = 0; k < HILL_N; k++) {
		pal[HILL + k] = mix({0.20, 0.10, 0.25}, {0.06, 0.04, 0.10}, (double)k / (HILL_N - 1));
	}
	iffw::bytes out;
	for (const rgb &c : pal) {
		out += (char)(int)(c.r * 255 + 0.5);
		out += (char)(int)(c.g * 255 + 0.5);
		out += (char)(int)(c.b * 255 + 0.5);
	}
	return out;
}

int pixel(int x, int y)
{
	if (y < HORIZON) {
		double ridge = HORIZON - 22 - 18 * sin(x / 61.0) - 9 * sin(x / 17.0 + 1);
		if (x < 300 && y > ridge) {
			return HILL + std::min(HILL_N - 1, (int)((y - ridge) / 4));
		}
		double sun = hypot(x - SUN_X, y - SUN_Y);
		if (sun < 50) {
			return SUN + (int)(sun * 1.28) % SUN_N;
		}
		double bow = hypot(x - 130.0, y - 420.0);
		if (bow > 240 && bow < 276) {
			return BOW + (int)((bow - 240) * BOW_N / 36);
		}
		// Sky gradient with a 2x2 ordered dither to soften the bands.
		double t = (double)y / HORIZON * (SKY_N - 1) + ((x & 1) * 2 + (y & 1)) / 4.0;
		return SKY + std::min(SKY_N - 1, (int)t);
	}
	double depth = y - HORIZON + 8.0;
	double spread = 8 + depth * 0.3 + 6 * sin(y * 0.7) * sin(x * 0.05);
	if (fabs(x - SUN_X) < spread) {
		return GLINT + (int)(y * 1.5 + 3 * sin(x * 0.3) + 32) % GLINT_N;
	}
	double band = 900.0 / depth + 2.5 * sin(x / (20.0 + depth) + y * 0.3);
	return SEA + ((int)(band * 4) % SEA_N + SEA_N) % SEA_N;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: mkdemo OUT.lbm\n");
		return 2;
	}
	iffw::picture pic;
	pic.hdr.width = W;
	pic.hdr.height = H;
	pic.hdr.nplanes = 8;
	pic.hdr.compression = 1;
	pic.hdr.aspect_num = 1;
	pic.hdr.aspect_denom = 1;
	pic.hdr.pgwidth = W;
	pic.hdr.pgheight = H;
	pic.palette = palette();
	// flags: 1 active, 3 active and reverse. A rate of 16384 is 60 steps a second.
	pic.ranges = {
		{3000, 1, SUN, SUN + SUN_N - 1},
		{1400, 3, BOW, BOW + BOW_N - 1},
		{5200, 3, SEA, SEA + SEA_N - 1},
		{9000, 1, GLINT, GLINT + GLINT_N - 1},
	};
	pic.pixels.resize((size_t)W * H);
	for (int y = 0; y < H; y++) {
		for (int x = 0; x < W; x++) {
			pic.pixels[(size_t)y * W + x] = (uint8_t)pixel(x, y);
		}
	}
	if (!iffw::save(argv[1], iffw::write(pic))) {
		perror(argv[1]);
		return 1;
	}
	return 0;
}

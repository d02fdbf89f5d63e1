// The built-in demo picture: a sunset over the sea in which every moving part is a
// colour range, one of each cycling mode. The sun's rings pulse outwards (forward),
// the waves roll towards the shore (reverse), a rainbow's bands sweep to and fro
// (ping-pong), the sun's reflection glitters (sine) and the stars twinkle (half
// sine). Drawn at run time, so the program carries no picture data.
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int W = 640, H = 480, HORIZON = 300;
constexpr double SUN_X = 470, SUN_Y = 284, PI = 3.14159265358979;

// Palette layout: one block per part of the scene.
constexpr int SKY = 0, SKY_N = 48;       // still gradient
constexpr int SUN = 48, SUN_N = 32;      // forward
constexpr int BOW = 80, BOW_N = 32;      // ping-pong
constexpr int SEA = 112, SEA_N = 64;     // reverse
constexpr int GLINT = 176, GLINT_N = 32; // sine
constexpr int HILL = 208, HILL_N = 8;    // still
constexpr int STAR = 216, STAR_N = 16;   // half sine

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

void fill_palette(color *pal)
{
	rgb c[256] = {};
	for (int k = 0; k < SKY_N; k++) {
		double t = (double)k / (SKY_N - 1);
		c[SKY + k] = t < 0.6 ? mix({0.05, 0.08, 0.30}, {0.55, 0.30, 0.55}, t / 0.6)
							 : mix({0.55, 0.30, 0.55}, {1.0, 0.62, 0.35}, (t - 0.6) / 0.4);
	}
	for (int k = 0; k < SUN_N; k++) {
		c[SUN + k] = mix({1.0, 0.95, 0.55}, {0.95, 0.35, 0.15}, wave(k, SUN_N));
	}
	for (int k = 0; k < BOW_N; k++) {
		c[BOW + k] = hue((double)k / BOW_N);
	}
	for (int k = 0; k < SEA_N; k++) {
		double crest = pow(wave(k * 3 % SEA_N, SEA_N), 3);
		c[SEA + k] = mix({0.04, 0.12, 0.30}, {0.45, 0.55, 0.75}, crest);
	}
	for (int k = 0; k < GLINT_N; k++) {
		c[GLINT + k] = mix({1.0, 0.85, 0.5}, {0.55, 0.25, 0.30}, wave(k, GLINT_N));
	}
	for (int k = 0; k < HILL_N; k++) {
		c[HILL + k] = mix({0.20, 0.10, 0.25}, {0.06, 0.04, 0.10}, (double)k / (HILL_N - 1));
	}
	for (int k = 0; k < STAR_N; k++) {
		c[STAR + k] = mix({0.12, 0.14, 0.38}, {1.0, 1.0, 0.92}, pow(wave(k, STAR_N), 2));
	}
	for (int i = 0; i < 256; i++) {
		pal[i] = {(uint8_t)(int)(c[i].r * 255 + 0.5), (uint8_t)(int)(c[i].g * 255 + 0.5),
			(uint8_t)(int)(c[i].b * 255 + 0.5)};
	}
}

// A few stars high in the sky, each at its own point of the twinkle.
int star(int x, int y)
{
	uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
	h ^= h >> 13;
	h *= 0x5bd1e995u;
	h ^= h >> 15;
	return y < 150 && h % 700 == 0 ? STAR + (int)(h >> 20) % STAR_N : -1;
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
		int s = star(x, y);
		if (s >= 0) {
			return s;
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

// Rates as the readers keep them: 16384 is 60 palette steps a second.
constexpr colrange demo_ranges[] = {
	{SUN, SUN + SUN_N - 1, CYCLE_NORMAL, 3000, nullptr},
	{BOW, BOW + BOW_N - 1, CYCLE_PINGPONG, 1400, nullptr},
	{SEA, SEA + SEA_N - 1, CYCLE_REVERSE, 5200, nullptr},
	{GLINT, GLINT + GLINT_N - 1, CYCLE_SINE, 2400, nullptr},
	{STAR, STAR + STAR_N - 1, CYCLE_SINE_HALF, 1200, nullptr},
};
constexpr int demo_range_count = (int)(sizeof demo_ranges / sizeof *demo_ranges);

} // namespace

int tint_gen_demo_image(image *img)
{
	*img = image();
	img->pixels = (unsigned char *)malloc((size_t)W * H);
	img->range = (colrange *)malloc(sizeof demo_ranges);
	if (!img->pixels || !img->range) {
		tint_destroy_image(img);
		return -1;
	}
	img->width = W;
	img->height = H;
	img->bpp = 8;
	fill_palette(img->palette);
	for (int i = 0; i < demo_range_count; i++) {
		img->range[i] = demo_ranges[i];
	}
	img->num_ranges = demo_range_count;
	for (int y = 0; y < H; y++) {
		for (int x = 0; x < W; x++) {
			img->pixels[(size_t)y * W + x] = (unsigned char)pixel(x, y);
		}
	}
	return 0;
}

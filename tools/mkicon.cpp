// mkicon OUT.ico: writes tintwall's icon, the program's and its windows', at 16, 24,
// 32, 48 and 256 pixels: a disc of colour bands as a palette would cycle them, warm
// rings round a bright core over cool waves, on a transparent ground. Each size is
// drawn on its own (4 x 4 samples a pixel for smooth edges), so the small ones stay
// crisp. 32-bit images with alpha, stored as DIBs with their AND masks, which Windows
// reads at every size. Built and run on the build machine; plain standard C++.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bytes = std::string;

void put16(bytes &b, unsigned v)
{
	b += (char)(v & 0xff);
	b += (char)(v >> 8 & 0xff);
}

void put32(bytes &b, uint32_t v)
{
	put16(b, v & 0xffff);
	put16(b, v >> 16);
}

struct rgba {
	double r, g, b, a;
};

// The motif at (x, y) in -1..1, y down: bands of a cycling palette inside the disc.
rgba motif(double x, double y)
{
	double d = std::hypot(x, y);
	if (d > 0.94) {
		return {0, 0, 0, 0};
	}
	constexpr double pi = 3.14159265358979;
	if (y > 0.12) {
		// the sea: bands of blue getting narrower towards the horizon
		double band = std::fmod(3.0 / (y + 0.25), 1.0);
		double crest = 0.5 + 0.5 * std::cos(2 * pi * band);
		return {0.05 + 0.35 * crest, 0.20 + 0.45 * crest, 0.45 + 0.45 * crest, 1};
	}
	// the sun: rings from a bright core to deep red, as a palette range runs
	double ring = std::fmod(d * 3.2, 1.0);
	double t = 0.5 - 0.5 * std::cos(2 * pi * ring);
	double r = 1.0, g = 0.92 - 0.55 * t - 0.2 * d, b = 0.45 - 0.35 * t - 0.1 * d;
	return {r, g > 0 ? g : 0, b > 0 ? b : 0, 1};
}

// One image entry's data: the BITMAPINFOHEADER (height doubled for the mask), the
// BGRA rows bottom-up, then the AND mask rows, each padded to 32 bits.
bytes image(int size)
{
	bytes b;
	put32(b, 40);
	put32(b, (uint32_t)size);
	put32(b, (uint32_t)size * 2);
	put16(b, 1);
	put16(b, 32);
	for (int i = 0; i < 6; i++) {
		put32(b, 0); // no compression; sizes and colour counts left to the reader
	}
	std::vector<uint8_t> alpha((size_t)size * size);
	constexpr int n = 4;
	for (int row = size - 1; row >= 0; row--) {
		for (int col = 0; col < size; col++) {
			rgba sum = {0, 0, 0, 0};
			for (int sy = 0; sy < n; sy++) {
				for (int sx = 0; sx < n; sx++) {
					double x = ((col + (sx + 0.5) / n) / size) * 2 - 1;
					double y = ((row + (sy + 0.5) / n) / size) * 2 - 1;
					rgba c = motif(x, y);
					sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
				}
			}
			double a = sum.a / (n * n);
			auto channel = [&](double v) { return (char)(int)(sum.a > 0 ? v / sum.a * 255 + 0.5 : 0); };
			b += channel(sum.b);
			b += channel(sum.g);
			b += channel(sum.r);
			b += (char)(int)(a * 255 + 0.5);
			alpha[(size_t)row * size + col] = (uint8_t)(a * 255 + 0.5);
		}
	}
	size_t stride = ((size_t)size + 31) / 32 * 4;
	for (int row = size - 1; row >= 0; row--) {
		bytes mask(stride, 0);
		for (int col = 0; col < size; col++) {
			if (alpha[(size_t)row * size + col] == 0) {
				mask[(size_t)col / 8] = (char)(mask[(size_t)col / 8] | 0x80 >> col % 8); // transparent
			}
		}
		b += mask;
	}
	return b;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: mkicon OUT.ico\n");
		return 2;
	}
	const int sizes[] = {16, 24, 32, 48, 256};
	constexpr int count = sizeof sizes / sizeof *sizes;
	bytes dir, data;
	put16(dir, 0);
	put16(dir, 1); // an icon
	put16(dir, count);
	uint32_t offset = 6 + 16 * count;
	for (int size : sizes) {
		bytes img = image(size);
		dir += (char)(size & 0xff); // 0 stands for 256
		dir += (char)(size & 0xff);
		dir += (char)0; // no palette
		dir += (char)0;
		put16(dir, 1);  // planes
		put16(dir, 32); // bits a pixel
		put32(dir, (uint32_t)img.size());
		put32(dir, offset);
		offset += (uint32_t)img.size();
		data += img;
	}
	FILE *fp = fopen(argv[1], "wb");
	bool ok = fp && fwrite(dir.data(), 1, dir.size(), fp) == dir.size() &&
		fwrite(data.data(), 1, data.size(), fp) == data.size();
	if (fp && fclose(fp) != 0) {
		ok = false;
	}
	if (!ok) {
		perror(argv[1]);
		return 1;
	}
	return 0;
}

// mkicon OUT.ico: writes tintwall's icon, the program's and its windows', at 16, 24,
// 32, 48 and 256 pixels: a disc of colour bands as a palette would cycle them, warm
// rings round a bright core over cool waves, on a transparent ground. Each size is
// drawn on its own (4 x 4 samples a pixel for smooth edges), so the small ones stay
// crisp. 32-bit images with alpha: the small ones as DIBs with their AND masks, the
// 256 px one as a PNG (a quarter of its DIB's size; Windows reads PNG icon images from
// Vista on). Built and run on the build machine; standard C++ and zlib.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// The motif drawn at size x size: RGBA rows from the top, 4 x 4 samples a pixel.
std::vector<uint8_t> draw(int size)
{
	std::vector<uint8_t> px((size_t)size * size * 4);
	constexpr int n = 4;
	for (int row = 0; row < size; row++) {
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
			auto channel = [&](double v) { return (uint8_t)(int)(sum.a > 0 ? v / sum.a * 255 + 0.5 : 0); };
			uint8_t *p = &px[((size_t)row * size + col) * 4];
			p[0] = channel(sum.r);
			p[1] = channel(sum.g);
			p[2] = channel(sum.b);
			p[3] = (uint8_t)(int)(sum.a / (n * n) * 255 + 0.5);
		}
	}
	return px;
}

// One image entry's data as a DIB: the BITMAPINFOHEADER (height doubled for the mask),
// the BGRA rows bottom-up, then the AND mask rows, each padded to 32 bits.
bytes dib(int size, const std::vector<uint8_t> &px)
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
	for (int row = size - 1; row >= 0; row--) {
		for (int col = 0; col < size; col++) {
			const uint8_t *p = &px[((size_t)row * size + col) * 4];
			b += (char)p[2];
			b += (char)p[1];
			b += (char)p[0];
			b += (char)p[3];
		}
	}
	size_t stride = ((size_t)size + 31) / 32 * 4;
	for (int row = size - 1; row >= 0; row--) {
		bytes mask(stride, 0);
		for (int col = 0; col < size; col++) {
			if (px[((size_t)row * size + col) * 4 + 3] == 0) {
				mask[(size_t)col / 8] = (char)(mask[(size_t)col / 8] | 0x80 >> col % 8); // transparent
			}
		}
		b += mask;
	}
	return b;
}

void put32be(bytes &b, uint32_t v)
{
	for (int shift = 24; shift >= 0; shift -= 8) {
		b += (char)(v >> shift & 0xff);
	}
}

void chunk(bytes &png, const char *type, const bytes &data)
{
	put32be(png, (uint32_t)data.size());
	bytes body = type + data;
	png += body;
	put32be(png, (uint32_t)crc32(0, (const Bytef *)body.data(), (uInt)body.size()));
}

// One image entry's data as a PNG of 8-bit RGBA. Each row takes the filter whose output
// is smallest in absolute value (the usual choice, which deflate packs best).
bytes png(int size, const std::vector<uint8_t> &px)
{
	size_t stride = (size_t)size * 4;
	bytes raw;
	std::vector<uint8_t> zero(stride, 0);
	for (int row = 0; row < size; row++) {
		const uint8_t *cur = &px[row * stride], *up = row ? &px[(row - 1) * stride] : zero.data();
		bytes best;
		long best_cost = -1;
		for (int filter = 0; filter < 5; filter++) {
			bytes out(1, (char)filter);
			long cost = 0;
			for (size_t i = 0; i < stride; i++) {
				int a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
				int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
				int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
				int pred[5] = {0, a, b, (a + b) / 2, paeth};
				auto v = (uint8_t)(cur[i] - pred[filter]);
				out += (char)v;
				cost += v < 128 ? v : 256 - v;
			}
			if (best_cost < 0 || cost < best_cost) {
				best = out;
				best_cost = cost;
			}
		}
		raw += best;
	}
	uLongf packed_size = compressBound((uLong)raw.size());
	bytes packed(packed_size, 0);
	if (compress2((Bytef *)&packed[0], &packed_size, (const Bytef *)raw.data(), (uLong)raw.size(), 9) != Z_OK) {
		return {};
	}
	packed.resize(packed_size);
	bytes header;
	put32be(header, (uint32_t)size);
	put32be(header, (uint32_t)size);
	header += "\x08\x06"; // 8 bits a channel, RGBA
	header += bytes(3, 0);  // deflate, adaptive filters, not interlaced
	bytes b = "\x89PNG\r\n\x1a\n";
	chunk(b, "IHDR", header);
	chunk(b, "IDAT", packed);
	chunk(b, "IEND", {});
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
		bytes img = size == 256 ? png(size, draw(size)) : dib(size, draw(size));
		if (img.empty()) {
			fprintf(stderr, "mkicon: the %d px image could not be compressed\n", size);
			return 1;
		}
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

// Checks two screenshots of a running tintwall against the picture it was given:
// inside the window the picture must appear fitted with its aspect ratio kept and
// centred, with black bars where the fit leaves room; pixels whose palette entry no
// range cycles must show exactly the stored colour in both shots, and pixels of
// cycling entries must have changed between the shots (taken a moment apart).
//
//   shotcheck <picture> <shot1.ppm> <shot2.ppm> <x> <y> <width> <height>
//
// x, y, width, height: the window's area on the screenshots. Prints what it counted;
// exits 0 when everything matched.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image.h"

namespace {

struct ppm {
	int width = 0, height = 0;
	std::vector<unsigned char> rgb;

	const unsigned char *at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

// One header number, skipping blanks and comment lines (ImageMagick writes one).
int header_number(FILE *fp)
{
	int c;
	while ((c = fgetc(fp)) != EOF) {
		if (c == '#') {
			while ((c = fgetc(fp)) != EOF && c != '\n') {
			}
		} else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
			break;
		}
	}
	int n = -1;
	while (c >= '0' && c <= '9' && n < 1000000) {
		n = (n < 0 ? 0 : n * 10) + (c - '0');
		c = fgetc(fp);
	}
	return n; // the blank after the number has been read
}

bool read_ppm(const char *path, ppm &img)
{
	FILE *fp = fopen(path, "rb");
	if (!fp) {
		fprintf(stderr, "shotcheck: cannot open %s\n", path);
		return false;
	}
	bool ok = fgetc(fp) == 'P' && fgetc(fp) == '6';
	if (ok) {
		img.width = header_number(fp);
		img.height = header_number(fp);
		ok = img.width > 0 && img.height > 0 && header_number(fp) == 255;
	}
	if (ok) {
		img.rgb.resize((size_t)img.width * img.height * 3);
		ok = fread(img.rgb.data(), 1, img.rgb.size(), fp) == img.rgb.size();
	}
	fclose(fp);
	if (!ok) fprintf(stderr, "shotcheck: %s is not an 8-bit binary PPM\n", path);
	return ok;
}

bool same(const unsigned char *a, const unsigned char *b)
{
	return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 8) {
		fprintf(stderr, "usage: shotcheck <picture> <shot1.ppm> <shot2.ppm> <x> <y> <width> <height>\n");
		return 2;
	}
	image pic = {};
	if (tint_load_image(&pic, argv[1]) == -1) {
		fprintf(stderr, "shotcheck: cannot load %s\n", argv[1]);
		return 2;
	}
	ppm shot[2];
	if (!read_ppm(argv[2], shot[0]) || !read_ppm(argv[3], shot[1])) return 2;
	int wx = atoi(argv[4]), wy = atoi(argv[5]), ww = atoi(argv[6]), wh = atoi(argv[7]);
	if (shot[0].width != shot[1].width || shot[0].height != shot[1].height || wx < 0 || wy < 0 || ww <= 0 || wh <= 0 ||
		wx + ww > shot[0].width || wy + wh > shot[0].height) {
		fprintf(stderr, "shotcheck: the window area does not fit the screenshots\n");
		return 2;
	}

	bool cycles[256] = {};
	for (int i = 0; i < pic.num_ranges; i++) {
		const colrange &r = pic.range[i];
		if (r.rate == 0 || r.high <= r.low) continue;
		for (int k = r.low < 0 ? 0 : r.low; k <= r.high && k < 256; k++) cycles[k] = true;
	}

	// The fit: the image keeps its aspect ratio and is centred; one axis fills.
	double aspect = (double)ww / wh, img_aspect = (double)pic.width / pic.height;
	double dw = ww, dh = wh;
	if (aspect > img_aspect) {
		dw = ww * (img_aspect / aspect);
	} else {
		dh = wh * (aspect / img_aspect);
	}
	double x0 = (ww - dw) / 2, y0 = (wh - dh) / 2;
	// half a screen pixel, in image pixels, plus a little for rounding in the rasteriser
	double hx = 0.5 * pic.width / dw + 0.02, hy = 0.5 * pic.height / dh + 0.02;

	long bars = 0, bad_bars = 0, fixed = 0, bad_fixed[2] = {0, 0}, cycling = 0, changed = 0;
	int reported = 0;
	for (int y = 0; y < wh; y++) {
		for (int x = 0; x < ww; x++) {
			double cx = x + 0.5 - x0, cy = y + 0.5 - y0;
			const unsigned char *p0 = shot[0].at(wx + x, wy + y), *p1 = shot[1].at(wx + x, wy + y);
			bool outside = cx < -1 || cy < -1 || cx > dw + 1 || cy > dh + 1;
			bool inside = cx > 1 && cy > 1 && cx < dw - 1 && cy < dh - 1;
			if (outside) {
				bars++;
				static const unsigned char black[3] = {0, 0, 0};
				if (!same(p0, black) || !same(p1, black)) bad_bars++;
				continue;
			}
			if (!inside) continue;
			double u = cx * pic.width / dw, v = cy * pic.height / dh;
			// only pixels well inside one picture pixel: its neighbours could be sampled too
			int ua = (int)floor(u - hx), ub = (int)floor(u + hx), va = (int)floor(v - hy), vb = (int)floor(v + hy);
			if (ua < 0 || va < 0 || ub >= pic.width || vb >= pic.height) continue;
			unsigned idx = pic.pixels[(size_t)va * pic.width + ua];
			bool uniform = true;
			for (int j = va; j <= vb && uniform; j++) {
				for (int i = ua; i <= ub && uniform; i++) uniform = pic.pixels[(size_t)j * pic.width + i] == idx;
			}
			if (!uniform) continue;
			if (cycles[idx]) {
				cycling++;
				if (!same(p0, p1)) changed++;
				continue;
			}
			fixed++;
			const unsigned char want[3] = {pic.palette[idx].r, pic.palette[idx].g, pic.palette[idx].b};
			for (int s = 0; s < 2; s++) {
				const unsigned char *p = s ? p1 : p0;
				if (same(p, want)) continue;
				bad_fixed[s]++;
				if (reported++ < 5) {
					printf("shot %d (%d, %d): index %u wants (%d, %d, %d), shows (%d, %d, %d)\n", s + 1, x, y, idx,
						want[0], want[1], want[2], p[0], p[1], p[2]);
				}
			}
		}
	}

	printf("picture %dx%d shown %.1fx%.1f at %.1f,%.1f in the %dx%d window\n", pic.width, pic.height, dw, dh, x0, y0,
		ww, wh);
	printf("bar pixels: %ld, not black: %ld\n", bars, bad_bars);
	printf("still pixels: %ld, wrong in shot 1: %ld, in shot 2: %ld\n", fixed, bad_fixed[0], bad_fixed[1]);
	printf("cycling pixels: %ld, changed between the shots: %ld\n", cycling, changed);

	bool ok = bad_bars == 0 && fixed > 0 && bad_fixed[0] == 0 && bad_fixed[1] == 0;
	// most of a cycling area changes within a second at any rate a picture is likely to use
	if (cycling > 0 && changed * 4 < cycling) ok = false;
	if (cycling == 0) {
		printf("no cycling pixels on screen\n");
		ok = false;
	}
	bool want_bars = std::fabs(dw - ww) >= 4 || std::fabs(dh - wh) >= 4;
	if (want_bars && bars == 0) ok = false;
	printf("%s\n", ok ? "shotcheck: ok" : "shotcheck: FAILED");
	tint_destroy_image(&pic);
	return ok ? 0 : 1;
}

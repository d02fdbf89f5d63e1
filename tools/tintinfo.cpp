// tintinfo: looks into a picture or runs the animation without a display.
//   tintinfo [--pixels OUT] PATH
//       loads PATH and prints one JSON object (size, depth, palette, ranges);
//       --pixels also writes the width x height index bytes to OUT.
//   tintinfo --frames T1,T2,... --ppm PREFIX [PATH]
//       starts the core on PATH (file or directory; none: the test image), draws a
//       frame at each time in the order given and writes each as PREFIX-T.ppm.
// Exit 0 on success, 1 on failure, 2 on a usage error.
#include "app.h"
#include "cpudisplay.h"
#include "image.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char usage_line[] = "usage: tintinfo [--pixels OUT] PATH | tintinfo --frames T1,T2,... --ppm PREFIX [PATH]\n";

int usage()
{
	fputs(usage_line, stderr);
	return 2;
}

// Comma-separated times, each 0..2^32-1 (frame times are 32-bit and unsigned).
bool parse_times(const char *text, std::vector<uint32_t> &times)
{
	const char *p = text;
	for (;;) {
		if (*p < '0' || *p > '9') {
			return false;
		}
		errno = 0;
		char *end;
		unsigned long long v = strtoull(p, &end, 10);
		if (errno || v > UINT32_MAX) {
			return false;
		}
		times.push_back((uint32_t)v);
		if (*end == '\0') {
			return true;
		}
		if (*end != ',') {
			return false;
		}
		p = end + 1;
	}
}

int write_file(const std::string &name, const std::string &head, const unsigned char *data, size_t len)
{
	FILE *fp = fopen(name.c_str(), "wb");
	if (!fp) {
		fprintf(stderr, "failed to open file: %s: %s\n", name.c_str(), strerror(errno));
		return -1;
	}
	bool ok = fwrite(head.data(), 1, head.size(), fp) == head.size() && (len == 0 || fwrite(data, 1, len, fp) == len);
	if (fclose(fp) != 0) {
		ok = false;
	}
	if (!ok) {
		fprintf(stderr, "failed to write file: %s\n", name.c_str());
		return -1;
	}
	return 0;
}

int info(const char *path, const char *pixels_out)
{
	image img = {};
	if (tint_load_image(&img, path) == -1) {
		fprintf(stderr, "failed to load image: %s\n", path);
		return 1;
	}
	std::string js = "{\"width\":" + std::to_string(img.width) + ",\"height\":" + std::to_string(img.height) +
		",\"bpp\":" + std::to_string(img.bpp) + ",\"palette\":[";
	for (int i = 0; i < 256; i++) {
		const color &c = img.palette[i];
		js += (i ? ",[" : "[") + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
	}
	js += "],\"ranges\":[";
	for (int i = 0; i < img.num_ranges; i++) {
		const colrange &r = img.range[i];
		js += (i ? ",{" : "{") + std::string("\"low\":") + std::to_string(r.low) +
			",\"high\":" + std::to_string(r.high) + ",\"cmode\":" + std::to_string(r.cmode) +
			",\"rate\":" + std::to_string(r.rate) + "}";
	}
	js += "]}\n";

	int res = 0;
	if (pixels_out) {
		size_t n = img.pixels && img.width > 0 && img.height > 0 ? (size_t)img.width * (size_t)img.height : 0;
		if (write_file(pixels_out, "", img.pixels, n) == -1) {
			res = 1;
		}
	}
	if (res == 0) {
		fputs(js.c_str(), stdout);
		if (fflush(stdout) != 0) {
			res = 1;
		}
	}
	tint_destroy_image(&img);
	return res;
}

int frames(const std::vector<uint32_t> &times, const char *prefix, char *path)
{
	// The same start as the GL display: a 640 x 480 buffer, grown when needed.
	if (cpudisplay_init(640, 480) == -1) {
		return 1;
	}
	char name[] = "tintinfo";
	char *argv[] = {name, path, nullptr};
	if (tint_init(path ? 2 : 1, argv) == -1) {
		tint_cleanup();
		cpudisplay_cleanup();
		return 1;
	}
	int res = 0;
	std::vector<unsigned char> rgb;
	for (uint32_t t : times) {
		// The frames come faster than real time: a slideshow's next slide is there.
		tint_wait_loading();
		tint_draw((int)t);
		size_t n = (size_t)fbwidth * (size_t)fbheight;
		rgb.assign(3 * n, 0);
		cpudisplay_render(rgb.data());
		std::string head = "P6\n" + std::to_string(fbwidth) + " " + std::to_string(fbheight) + "\n255\n";
		if (write_file(std::string(prefix) + "-" + std::to_string(t) + ".ppm", head, rgb.data(), rgb.size()) == -1) {
			res = 1;
			break;
		}
	}
	tint_cleanup();
	cpudisplay_cleanup();
	return res;
}

} // namespace

int main(int argc, char **argv)
{
	const char *pixels_out = nullptr, *frames_arg = nullptr, *prefix = nullptr;
	char *path = nullptr;
	for (int i = 1; i < argc; i++) {
		const char *a = argv[i];
		const char **opt = strcmp(a, "--pixels") == 0 ? &pixels_out
			: strcmp(a, "--frames") == 0              ? &frames_arg
			: strcmp(a, "--ppm") == 0                 ? &prefix
													  : nullptr;
		if (opt) {
			if (*opt || i + 1 >= argc) {
				return usage();
			}
			*opt = argv[++i];
		} else if (a[0] == '-' && a[1] == '-') {
			return usage();
		} else if (path) {
			return usage();
		} else {
			path = argv[i];
		}
	}

	if (frames_arg || prefix) {
		std::vector<uint32_t> times;
		if (!frames_arg || !prefix || pixels_out || !parse_times(frames_arg, times)) {
			return usage();
		}
		return frames(times, prefix, path);
	}
	if (!path) {
		return usage();
	}
	return info(path, pixels_out);
}

// Speed of the IFF reader: load_image_lbm on an open stream and tint_load_image on the
// path, for the real pictures below $TINT_PICTURES and for generated 640x480 8-plane
// ByteRun1 pictures (ILBM and PBM), with SDL2_image's IMG_Load on the same files for
// comparison. Reports pixels per second and file bytes per second.
#include "image.h"
#include "imagelbm.h"
#include "capture.h"
#include "iffwrite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct bench_file {
	std::string name, path;
	size_t size;
	int64_t pixels;
};

void free_loaded(image *img)
{
	colrange *rng = img->range;
	while (rng) {
		colrange *next = rng->next;
		free(rng);
		rng = next;
	}
	img->range = nullptr;
	tint_destroy_image(img);
}

void set_counters(benchmark::State &state, const bench_file &f)
{
	// Shown with an SI prefix: "pixels=1.2G/s" is 1200 million pixels a second.
	state.counters["pixels"] = benchmark::Counter((double)f.pixels, benchmark::Counter::kIsIterationInvariantRate);
	state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.size);
}

void bm_load_image_lbm(benchmark::State &state, bench_file f)
{
	FILE *fp = fopen(f.path.c_str(), "rb");
	if (!fp) {
		state.SkipWithError("cannot open");
		return;
	}
	static char iobuf[1 << 16];
	setvbuf(fp, iobuf, _IOFBF, sizeof iobuf);
	for (auto _ : state) {
		rewind(fp);
		image img = {};
		if (load_image_lbm(&img, fp) != 0) {
			state.SkipWithError("load failed");
			break;
		}
		benchmark::DoNotOptimize(img.pixels);
		free_loaded(&img);
	}
	fclose(fp);
	set_counters(state, f);
}

void bm_tint_load_image(benchmark::State &state, bench_file f)
{
	for (auto _ : state) {
		image img = {};
		if (tint_load_image(&img, f.path.c_str()) != 0) {
			state.SkipWithError("load failed");
			break;
		}
		benchmark::DoNotOptimize(img.pixels);
		tint_destroy_image(&img);
	}
	set_counters(state, f);
}

void bm_img_load(benchmark::State &state, bench_file f)
{
	for (auto _ : state) {
		SDL_Surface *s = IMG_Load(f.path.c_str());
		if (!s) {
			state.SkipWithError("IMG_Load failed");
			break;
		}
		benchmark::DoNotOptimize(s->pixels);
		SDL_FreeSurface(s);
	}
	set_counters(state, f);
}

// Every real picture in one iteration: the figure to hold against the target.
void bm_all(benchmark::State &state, std::vector<bench_file> files, bool sdl)
{
	bench_file total = {"", "", 0, 0};
	for (const bench_file &f : files) {
		total.size += f.size;
		total.pixels += f.pixels;
	}
	for (auto _ : state) {
		for (const bench_file &f : files) {
			if (sdl) {
				SDL_FreeSurface(IMG_Load(f.path.c_str()));
			} else {
				image img = {};
				tint_load_image(&img, f.path.c_str());
				tint_destroy_image(&img);
			}
		}
	}
	set_counters(state, total);
}

// A 640x480 picture with smooth bands and a little texture, as painted pictures are.
iffw::picture demo_like(bool pbm)
{
	iffw::picture pic;
	pic.hdr.width = 640;
	pic.hdr.height = 480;
	pic.hdr.nplanes = 8;
	pic.hdr.compression = 1;
	pic.pbm = pbm;
	for (int i = 0; i < 256; i++) {
		pic.palette += (char)i;
		pic.palette += (char)(255 - i);
		pic.palette += (char)(i / 2);
	}
	pic.pixels.resize(640 * 480);
	for (int y = 0; y < 480; y++) {
		for (int x = 0; x < 640; x++) {
			double d = std::hypot(x - 320.0, y - 400.0);
			int v = (int)(d / 3) + ((x * 7 + y * 13) % 29 == 0 ? 1 : 0);
			pic.pixels[(size_t)y * 640 + x] = (uint8_t)v;
		}
	}
	return pic;
}

bench_file describe(const std::string &name, const std::string &path)
{
	image img = {};
	bench_file f = {name, path, 0, 0};
	std::error_code ec;
	f.size = (size_t)fs::file_size(path, ec);
	if (tint_load_image(&img, path.c_str()) == 0) {
		f.pixels = (int64_t)img.width * img.height;
	}
	tint_destroy_image(&img);
	return f;
}

void add_all(const bench_file &f)
{
	benchmark::RegisterBenchmark(("load_image_lbm/" + f.name).c_str(), bm_load_image_lbm, f);
	benchmark::RegisterBenchmark(("tint_load_image/" + f.name).c_str(), bm_tint_load_image, f);
	benchmark::RegisterBenchmark(("IMG_Load/" + f.name).c_str(), bm_img_load, f);
}

} // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	tint_test::temp_dir dir;
	for (bool pbm : {false, true}) {
		std::string name = pbm ? "generated_640x480_pbm" : "generated_640x480_ilbm";
		std::string path = dir.write(name + ".lbm", iffw::write(demo_like(pbm)));
		add_all(describe(name, path));
	}
	std::vector<bench_file> real;
	const char *pics = getenv("TINT_PICTURES");
	if (pics && *pics) {
		std::vector<std::string> paths;
		std::error_code ec;
		for (fs::recursive_directory_iterator it(pics, ec), end; !ec && it != end; it.increment(ec)) {
			std::string ext = it->path().extension().string();
			std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)tolower(c); });
			if (ext == ".lbm" || ext == ".ilbm") {
				paths.push_back(it->path().string());
			}
		}
		std::sort(paths.begin(), paths.end());
		for (const std::string &p : paths) {
			bench_file f = describe(fs::path(p).filename().string(), p);
			if (f.pixels > 0) {
				real.push_back(f);
				// One call per picture for the large ones; the small sprites only in the sum.
				if (f.pixels >= 64000) {
					add_all(f);
				}
			}
		}
		benchmark::RegisterBenchmark("tint_load_image/all_real_pictures", bm_all, real, false);
		benchmark::RegisterBenchmark("IMG_Load/all_real_pictures", bm_all, real, true);
	} else {
		fprintf(stderr, "TINT_PICTURES is not set: only generated pictures are measured\n");
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}

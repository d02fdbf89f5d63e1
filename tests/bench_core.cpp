// Cost of one tint_draw through the CPU back-end: a cycling frame of a picture with
// 16 ranges over 150 entries (every mode), a fade frame of a slideshow, and the frame
// that changes slides in a show of the largest pictures the readers accept (with the
// time one of them takes to load, which the loader thread keeps out of that frame).
// Also counts the allocations the core makes per frame (malloc, calloc and realloc
// are wrapped at link time), which must be zero but for the slide change.
#include "app.h"
#include "bigslides.h"
#include "cpudisplay.h"
#include "image.h"

#include <chrono>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static size_t allocs;

extern "C" {
void *__real_malloc(size_t n);
void *__real_calloc(size_t n, size_t m);
void *__real_realloc(void *p, size_t n);

void *__wrap_malloc(size_t n)
{
	allocs++;
	return __real_malloc(n);
}

void *__wrap_calloc(size_t n, size_t m)
{
	allocs++;
	return __real_calloc(n, m);
}

void *__wrap_realloc(void *p, size_t n)
{
	allocs++;
	return __real_realloc(p, n);
}
}

namespace {

// 16 ranges of 9 or 10 entries (150 in all), spread over the palette, modes in turn.
image *cycling_picture()
{
	image *im = (image *)calloc(1, sizeof *im);
	im->width = 640;
	im->height = 480;
	im->bpp = 8;
	im->pixels = (unsigned char *)malloc(640 * 480);
	for (size_t i = 0; i < 640 * 480; i++) {
		im->pixels[i] = (unsigned char)i;
	}
	for (int i = 0; i < 256; i++) {
		im->palette[i] = {(uint8_t)i, (uint8_t)(3 * i), (uint8_t)(255 - i)};
	}
	const int modes[] = {CYCLE_NORMAL, CYCLE_REVERSE, CYCLE_PINGPONG, CYCLE_NORMAL, CYCLE_REVERSE, CYCLE_SINE_HALF,
		CYCLE_NORMAL, CYCLE_SINE};
	im->num_ranges = 16;
	im->range = (colrange *)calloc(16, sizeof(colrange));
	for (int i = 0; i < 16; i++) {
		colrange &r = im->range[i];
		r.low = i * 16;
		r.high = r.low + (i < 6 ? 9 : 8);
		r.cmode = modes[i % 8];
		r.rate = 2000 + 900 * (uint32_t)i;
	}
	return im;
}

void cycling_frame(benchmark::State &state)
{
	cpudisplay_init(640, 480);
	tint_init_image(cycling_picture());
	uint32_t t = 1000;
	size_t before = allocs;
	for (auto _ : state) {
		tint_draw((int)t);
		t += 17;
	}
	state.counters["allocs_per_frame"] =
		benchmark::Counter((double)(allocs - before), benchmark::Counter::kAvgIterations);
	tint_cleanup();
	cpudisplay_cleanup();
}
BENCHMARK(cycling_frame);

void fade_frame(benchmark::State &state)
{
	char dir[] = "/tmp/tint_bench_XXXXXX";
	if (!mkdtemp(dir)) {
		state.SkipWithError("no temporary directory");
		return;
	}
	std::string pic = std::string(dir) + "/pic.txt";
	std::string text = "{ width: 4, height: 2, colors: [";
	for (int i = 0; i < 256; i++) {
		text += (i ? ",[" : "[") + std::to_string(i) + "," + std::to_string(255 - i) + ",7]";
	}
	text += "], cycles: [{reverse: 0, rate: 5000, low: 0, high: 255}], pixels: [0,1,2,3,4,5,6,7] }";
	FILE *fp = fopen(pic.c_str(), "w");
	if (fp) {
		fputs(text.c_str(), fp);
		fclose(fp);
	}
	cpudisplay_init(640, 480);
	char name[] = "bench";
	char *argv[] = {name, dir, nullptr};
	if (tint_init(2, argv) == 0) {
		tint_wait_loading(); // the next slide is there
		tint_draw(15001);    // the fade-out starts
		uint32_t dt = 0;
		size_t before = allocs;
		for (auto _ : state) {
			tint_draw((int)(15001 + dt));
			dt = dt == 598 ? 0 : dt + 1;
		}
		state.counters["allocs_per_frame"] =
			benchmark::Counter((double)(allocs - before), benchmark::Counter::kAvgIterations);
	} else {
		state.SkipWithError("the slideshow did not start");
	}
	tint_cleanup();
	cpudisplay_cleanup();
	unlink(pic.c_str());
	rmdir(dir);
}
BENCHMARK(fade_frame);

void slide_change_frame(benchmark::State &state)
{
	char dir[] = "/tmp/tint_bench_XXXXXX";
	if (!mkdtemp(dir)) {
		state.SkipWithError("no temporary directory");
		return;
	}
	std::string pics[2] = {std::string(dir) + "/a.lbm", std::string(dir) + "/b.lbm"};
	for (int k = 0; k < 2; k++) {
		iffw::save(pics[k], bigslides::slide(k + 1));
	}
	image probe = {};
	auto t0 = std::chrono::steady_clock::now();
	bool loads = tint_load_image(&probe, pics[0].c_str()) == 0;
	double load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
	tint_destroy_image(&probe);

	cpudisplay_init(640, 480);
	char name[] = "bench";
	char *argv[] = {name, dir, nullptr};
	if (loads && tint_init(2, argv) == 0) {
		uint32_t since = 0;
		for (auto _ : state) {
			state.PauseTiming();
			tint_wait_loading(); // loaded while the slide showed
			tint_draw((int)(since + 15001));
			state.ResumeTiming();
			tint_draw((int)(since + 15601)); // the next slide goes up
			state.PauseTiming();
			tint_draw((int)(since + 16201));
			since += 16201;
			state.ResumeTiming();
		}
		state.counters["load_ms"] = load_ms;
	} else {
		state.SkipWithError("the slideshow did not start");
	}
	tint_cleanup();
	cpudisplay_cleanup();
	for (const std::string &p : pics) {
		unlink(p.c_str());
	}
	rmdir(dir);
}
BENCHMARK(slide_change_frame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// What a first start spends drawing the built-in demo picture before it shows.
void demo_picture(benchmark::State &state)
{
	for (auto _ : state) {
		image im = {};
		if (tint_gen_demo_image(&im) == -1) {
			state.SkipWithError("out of memory");
			break;
		}
		tint_destroy_image(&im);
	}
}
BENCHMARK(demo_picture)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Frame cost of the software presenter's drawing: softdisplay_draw for a 640 x 480
// picture fitted into a frame of 1280 x 1024 or 3840 x 2160, or into each of two such
// monitors side by side (the arguments: the frame's size, the monitors), the palette
// lookup and nearest scale of every pixel that changed, into plain memory on one core. Two pictures: every pixel's colour changing each frame (a 224-entry range
// that covers the picture), and only an eighth of the picture cycling (the rest still,
// so only its part is drawn). Beside them the floor: copying a whole frame once.
// No display needed: bench_soft [benchmark options].
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "app.h"
#include "display.h"
#include "gl_harness.h"
#include "softdisplay.h"

namespace {

gl_harness::rgb colour(int i)
{
	return gl_harness::rgb{(uint8_t)i, (uint8_t)(i * 3), (uint8_t)(255 - i)};
}

// Indices 32..255 everywhere (full) or only in the eighth of the rows at the top, the
// rest index 1 (eighth); the range 32..255 cycles one entry a frame.
void run(benchmark::State &state, bool eighth)
{
	scr_width = (int)state.range(0);
	scr_height = (int)state.range(1);
	gl_harness::picture pic = gl_harness::make_picture(
		640, 480,
		[eighth](int x, int y) { return (uint8_t)(eighth && y >= 60 ? 1 : 32 + (x + 3 * y) % 224); }, colour);
	gl_harness::reset_core();
	gl_harness::core.init = [pic](int, char **) {
		gl_harness::put_up(pic);
		return 0;
	};
	gl_harness::core.draw = [](int t) {
		for (int i = 32; i < 256; i++) {
			gl_harness::rgb c = colour(32 + (i - 32 + t) % 224);
			set_palette(i, c.r, c.g, c.b);
		}
	};
	display_use_cpu(1);
	if (softdisplay_init("pic.lbm") != 0) {
		state.SkipWithError("softdisplay_init failed");
		return;
	}
	int monitors = (int)state.range(2);
	std::vector<tint_rect> areas;
	for (int i = 0; i < monitors; i++) {
		areas.push_back(tint_rect{i * scr_width / monitors, 0, scr_width / monitors, scr_height});
	}
	softdisplay_set_areas(monitors > 1 ? areas.data() : nullptr, monitors > 1 ? monitors : 0);
	std::vector<uint32_t> mem((size_t)scr_width * (size_t)scr_height);
	soft_frame frame = {mem.data(), scr_width, scr_height, scr_width};
	tint_rect part;
	softdisplay_draw(0, TINTLOOP_REDRAW, &frame, &part);
	int t = 1;
	int64_t pixels = 0;
	for (auto _ : state) {
		softdisplay_draw(t++, TINTLOOP_KEPT, &frame, &part);
		pixels += (int64_t)part.w * part.h;
		benchmark::DoNotOptimize(mem.data());
	}
	state.counters["px/frame"] = benchmark::Counter((double)pixels / (double)state.iterations());
	softdisplay_set_areas(nullptr, 0);
	softdisplay_cleanup();
}

void every_pixel_changing(benchmark::State &state)
{
	run(state, false);
}

void an_eighth_cycling(benchmark::State &state)
{
	run(state, true);
}

void copy_of_a_frame(benchmark::State &state)
{
	size_t n = (size_t)state.range(0) * (size_t)state.range(1);
	std::vector<uint32_t> a(n, 1), b(n);
	for (auto _ : state) {
		memcpy(b.data(), a.data(), n * sizeof(uint32_t));
		benchmark::DoNotOptimize(b.data());
	}
}

} // namespace

BENCHMARK(every_pixel_changing)
	->Args({1280, 1024, 1})
	->Args({3840, 2160, 1})
	->Args({2560, 1024, 2})
	->Args({7680, 2160, 2})
	->Unit(benchmark::kMillisecond);
BENCHMARK(an_eighth_cycling)
	->Args({1280, 1024, 1})
	->Args({3840, 2160, 1})
	->Args({2560, 1024, 2})
	->Args({7680, 2160, 2})
	->Unit(benchmark::kMillisecond);
BENCHMARK(copy_of_a_frame)->Args({1280, 1024})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

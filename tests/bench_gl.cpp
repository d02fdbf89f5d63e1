// Frame cost of the GL display on the Linux port: tintloop_draw for a 640 x 480
// picture whose core cycles a 224-entry range every frame (one palette upload), a
// frame without changes, and a frame with a full rewrite (a slide change), each
// finished with glFinish, and the cycling frame with the buffer swap as the host
// does it. The window is 1280 x 1024; the argument is the viewport the display
// fills. Run under an X display: DISPLAY=... LIBGL_ALWAYS_SOFTWARE=1 bench_gl [--sharp];
// --sharp draws through the sharp filter.
// screen_check is the host's look at the screen, which it makes about once a minute:
// the whole frame drawn, its patches read from the back buffer, the buffer swapped,
// the same patches read from the X root and compared. Its CPU time against that of
// cycling_frame_and_swap at 1280 x 1024, in the same run, gives the CPU a minute costs
// with and without the check.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <benchmark/benchmark.h>

#include "app.h"
#include "desktop.h"
#include "gl_harness.h"
#include "layout.h"
#include "tintloop.h"

namespace {

gl_harness::gl_window window;

gl_harness::rgb colour(int i)
{
	return gl_harness::rgb{(uint8_t)i, (uint8_t)(i * 3), (uint8_t)(255 - i)};
}

// A cycling frame as the core makes it: every entry of the range set once.
void cycle(int time_msec)
{
	int shift = time_msec / 16;
	for (int i = 32; i < 256; i++) {
		gl_harness::rgb c = colour(32 + (i - 32 + shift) % 224);
		set_palette(i, c.r, c.g, c.b);
	}
}

void rewrite(int time_msec)
{
	for (int i = 0; i < fbwidth * fbheight; i++) {
		fbpixels[i] = (unsigned char)((i + time_msec) & 255);
	}
}

void run_frames(benchmark::State &state, void (*core_draw)(int), bool swap)
{
	scr_width = (int)state.range(0);
	scr_height = (int)state.range(1);
	gl_harness::core.draw = core_draw;
	int t = 0;
	for (auto _ : state) {
		tintloop_draw(t);
		if (swap) {
			SwapBuffers(window.dc);
		} else {
			glFinish();
		}
		t += 16;
	}
	gl_harness::core.draw = nullptr;
}

void cycling_frame(benchmark::State &state)
{
	run_frames(state, cycle, false);
}

void cycling_frame_and_swap(benchmark::State &state)
{
	run_frames(state, cycle, true);
}

void screen_check(benchmark::State &state)
{
	scr_width = 1280;
	scr_height = 1024;
	gl_harness::core.draw = cycle;
	desktop_place place = {};
	RECT patches[desktop_max_patches];
	tint_rect at[desktop_max_patches];
	static unsigned char frame[desktop_max_patches * desktop_patch_size * desktop_patch_size * 3], screen[sizeof frame];
	int t = 0, seen = 0;
	for (auto _ : state) {
		tintloop_draw(t, TINTLOOP_REDRAW);
		int n = desktop_patches(window.win, &place, patches, desktop_max_patches);
		for (int i = 0; i < n; i++) {
			at[i] = tint_rect{(int)patches[i].left, (int)patches[i].top, desktop_patch_size, desktop_patch_size};
		}
		tintloop_read_patches(at, n, frame);
		SwapBuffers(window.dc);
		desktop_read_screen(window.win, &place, patches, n, screen);
		seen += desktop_seen(frame, screen, n) == DESKTOP_SEEN;
		t += 16;
	}
	gl_harness::core.draw = nullptr;
	state.counters["seen"] = benchmark::Counter(seen, benchmark::Counter::kAvgIterations);
}

void still_frame(benchmark::State &state)
{
	run_frames(state, nullptr, false);
}

void rewrite_frame(benchmark::State &state)
{
	run_frames(state, rewrite, false);
}

}

BENCHMARK(cycling_frame)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(cycling_frame_and_swap)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(screen_check)->Unit(benchmark::kMicrosecond);
BENCHMARK(still_frame)->Args({640, 480})->Unit(benchmark::kMicrosecond);
BENCHMARK(rewrite_frame)->Args({640, 480})->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	// --sharp: the same frames through the sharp filter's shader
	if (argc > 1 && strcmp(argv[1], "--sharp") == 0) {
		tintloop_set_filter(FILTER_SHARP);
	}
	std::string why = window.open(1280, 1024);
	if (!why.empty()) {
		fprintf(stderr, "%s\n", why.c_str());
		return 1;
	}
	gl_harness::core.init = [](int, char **) {
		gl_harness::put_up(gl_harness::make_picture(
			640, 480, [](int x, int y) { return (uint8_t)(32 + (x + y) % 224); }, colour));
		return 0;
	};
	if (tintloop_init("pic.lbm") == -1) {
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	tintloop_cleanup();
	window.close();
	return 0;
}

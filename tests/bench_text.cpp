// Loading a generated 640 x 480 text picture (256 palette entries, 16 ranges, 307,200
// indices, about 1 MB) through tint_load_image; reports the bytes read per second.
// Two pictures: "smooth" has the generated test image's indices (a vertical ramp
// crossed by 64-pixel squares, so neighbouring indices have as many digits), "noisy"
// pseudo-random ones (index widths vary at random, the worst case for the reader).
// Also a 2 GiB sparse file that is no picture: how long the loading entry takes to
// give up on it (it reads a bounded start of the file, whatever its size).
#include "image.h"
#include "capture.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

std::string text_picture(bool noisy)
{
	std::string s = "{\n  filename: 'bench',\n  width: 640, height: 480,\n  colors: [\n";
	for (int i = 0; i < 256; i++) {
		s += "    [" + std::to_string(i) + ", " + std::to_string(255 - i) + ", " + std::to_string(i * 7 % 256) + "],\n";
	}
	s += "  ],\n  cycles: [\n";
	for (int i = 0; i < 16; i++) {
		s += "    { reverse: " + std::to_string(i % 3 == 2 ? 2 : 0) + ", rate: " + std::to_string(1000 + 500 * i) +
			", low: " + std::to_string(16 * i) + ", high: " + std::to_string(16 * i + 15) + " },\n";
	}
	s += "  ],\n  pixels: [\n";
	uint32_t h = 12345;
	for (int y = 0; y < 480; y++) {
		for (int x = 0; x < 640; x++) {
			int index;
			if (noisy) {
				h = h * 1103515245u + 12345u;
				index = (int)(h >> 24);
			} else {
				index = (256 * y / 480 + ((x / 64 + y / 64) % 2) * 128) % 256;
			}
			s += std::to_string(index);
			s += ',';
		}
		s += '\n';
	}
	s += "  ]\n}\n";
	return s;
}

void bm_load_text(benchmark::State &state)
{
	tint_test::temp_dir dir;
	std::string text = text_picture(state.range(0) != 0);
	std::string path = dir.write("bench.txt", text);
	for (auto _ : state) {
		image img = {};
		if (tint_load_image(&img, path.c_str()) != 0 || img.num_ranges != 16) {
			state.SkipWithError("load failed");
			break;
		}
		benchmark::DoNotOptimize(img.pixels[307199]);
		tint_destroy_image(&img);
	}
	state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
	state.counters["file_bytes"] = (double)text.size();
}

BENCHMARK(bm_load_text)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void bm_sparse_2gib(benchmark::State &state)
{
	tint_test::temp_dir dir;
	std::string path = dir.write("sparse.bin", "");
	if (truncate(path.c_str(), (off_t)2 << 30) != 0) {
		state.SkipWithError("cannot make the sparse file");
		return;
	}
	for (auto _ : state) {
		image img = {};
		tint_test::capture err(stderr);
		int rc = tint_load_image(&img, path.c_str());
		if (rc != -1 || err.finish().empty()) {
			state.SkipWithError("the sparse file did not fail with a message");
			break;
		}
	}
}

BENCHMARK(bm_sparse_2gib)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

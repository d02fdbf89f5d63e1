// tintbench: how fast tintwall loads pictures and draws frames, side by side with
// peers measured in the same run.
//   tintbench [PATH...]
//       loads each picture repeatedly through tint_load_image and prints one line per
//       picture: median load time, MB/s of the file, million pixels a second, and the
//       ratio to SDL2_image's IMG_Load (IFF files) or to node's JSON.parse of the same
//       picture written as strict JSON (text files). Then the heap a load takes, the
//       cost of the core's cycling and fade frames with their allocations, and, with a
//       DISPLAY and the Linux port built, the start-up time to the first frame.
//       Without a path it writes its own 640x480 pictures: text, ILBM and PBM.
//   tintbench --startup PICTURE
//       only the start-up measurement, for one picture shown as foo.lbm.
// Times are medians of repeated runs (CLOCK_MONOTONIC); MB are 10^6 bytes.
#include "app.h"
#include "cpudisplay.h"
#include "iffwrite.h"
#include "stopproc.h"
#include "image.h"
#include "imagelbm.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

// ---- Allocation counting --------------------------------------------------------
// The program's own malloc family, forwarding to glibc's allocator, so that every
// allocation in the process (stdio's included) is seen while a window is open: count,
// bytes held now and the peak, as the allocator's usable sizes.

namespace {

struct heap_window {
	bool open;
	size_t allocs;
	long long held, peak;
};

heap_window heap;

void heap_open()
{
	heap = {true, 0, 0, 0};
}

heap_window heap_close()
{
	heap.open = false;
	return heap;
}

} // namespace

#ifdef TINTBENCH_COUNT_ALLOCS
extern "C" {
void *__libc_malloc(size_t n);
void *__libc_calloc(size_t n, size_t m);
void *__libc_realloc(void *p, size_t n);
void __libc_free(void *p);

static inline void note_new(void *p)
{
	if (heap.open && p) {
		heap.allocs++;
		heap.held += (long long)malloc_usable_size(p);
		heap.peak = std::max(heap.peak, heap.held);
	}
}

static inline void note_gone(void *p)
{
	if (heap.open && p) {
		heap.held -= (long long)malloc_usable_size(p);
	}
}

void *malloc(size_t n) noexcept
{
	void *p = __libc_malloc(n);
	note_new(p);
	return p;
}

void *calloc(size_t n, size_t m) noexcept
{
	void *p = __libc_calloc(n, m);
	note_new(p);
	return p;
}

void *realloc(void *p, size_t n) noexcept
{
	note_gone(p);
	void *q = __libc_realloc(p, n);
	note_new(q ? q : (n ? p : nullptr));
	return q;
}

void free(void *p) noexcept
{
	note_gone(p);
	__libc_free(p);
}
}
constexpr bool counting_allocs = true;
#else
constexpr bool counting_allocs = false;
#endif

namespace {

// ---- Timing ---------------------------------------------------------------------

double now_ns()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

double median(std::vector<double> v)
{
	if (v.empty()) {
		return 0;
	}
	std::sort(v.begin(), v.end());
	size_t n = v.size();
	return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Fastest run of the last median_call_ns: on a busy machine the median moves with
// the load, the best run much less.
double best_ns;

// Median time of one call of f in ns, after one warm-up call: at least min_runs runs
// and about budget_ns of them. f returns false when it failed (the result is then -1).
template <class F> double median_call_ns(F f, int min_runs = 21, double budget_ns = 4e8)
{
	best_ns = -1;
	if (!f()) {
		return -1;
	}
	std::vector<double> runs;
	double start = now_ns();
	while ((int)runs.size() < min_runs || (now_ns() - start < budget_ns && runs.size() < 5000)) {
		double t0 = now_ns();
		if (!f()) {
			return -1;
		}
		runs.push_back(now_ns() - t0);
	}
	best_ns = *std::min_element(runs.begin(), runs.end());
	return median(runs);
}

// ---- Files ----------------------------------------------------------------------

struct temp_dir {
	std::string path;
	temp_dir()
	{
		char name[] = "/tmp/tintbench_XXXXXX";
		if (mkdtemp(name)) {
			path = name;
		}
	}
	~temp_dir()
	{
		if (!path.empty()) {
			nftw(
				path.c_str(), [](const char *p, const struct stat *, int, FTW *) { return remove(p); }, 16,
				FTW_DEPTH | FTW_PHYS);
		}
	}
	temp_dir(const temp_dir &) = delete;
	temp_dir &operator=(const temp_dir &) = delete;
};

bool write_file(const std::string &path, const std::string &data)
{
	return iffw::save(path, data);
}

bool read_file(const std::string &path, std::string &data)
{
	FILE *fp = fopen(path.c_str(), "rb");
	if (!fp) {
		return false;
	}
	data.clear();
	char buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof buf, fp)) > 0) {
		data.append(buf, n);
	}
	bool ok = !ferror(fp);
	fclose(fp);
	return ok;
}

// ---- Generated pictures ---------------------------------------------------------

// Indices of the generated pictures: the test image's vertical ramp crossed with
// 64-pixel squares, so neighbouring indices change as in painted pictures.
int smooth_index(int x, int y)
{
	return (256 * y / 480 + ((x / 64 + y / 64) % 2) * 128) % 256;
}

struct range_def {
	int reverse, rate, low, high;
};

std::vector<range_def> sixteen_ranges()
{
	std::vector<range_def> r;
	for (int i = 0; i < 16; i++) {
		r.push_back({i % 3 == 2 ? 2 : 0, 1000 + 500 * i, 16 * i, 16 * i + 15});
	}
	return r;
}

// One writer for the text format and for strict JSON, so that both hold the same
// picture laid out the same way (a line per palette entry, range and pixel row).
struct text_source {
	int width, height;
	std::vector<color> palette;
	std::vector<range_def> ranges;
	std::vector<unsigned char> pixels;
};

std::string write_text(const text_source &src, bool json)
{
	auto key = [json](const char *k) { return json ? std::string("\"") + k + "\"" : std::string(k); };
	std::string s = "{\n  " + key("filename") + ": " + (json ? "\"bench\"" : "'bench'") + ",\n";
	s += "  " + key("width") + ": " + std::to_string(src.width) + ", " + key("height") + ": " +
		std::to_string(src.height) + ",\n  " + key("colors") + ": [\n";
	for (size_t i = 0; i < src.palette.size(); i++) {
		const color &c = src.palette[i];
		s += "    [" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
			(i + 1 < src.palette.size() ? "],\n" : "]\n");
	}
	s += "  ],\n  " + key("cycles") + ": [\n";
	for (size_t i = 0; i < src.ranges.size(); i++) {
		const range_def &r = src.ranges[i];
		s += "    { " + key("reverse") + ": " + std::to_string(r.reverse) + ", " + key("rate") + ": " +
			std::to_string(r.rate) + ", " + key("low") + ": " + std::to_string(r.low) + ", " + key("high") + ": " +
			std::to_string(r.high) + (i + 1 < src.ranges.size() ? " },\n" : " }\n");
	}
	s += "  ],\n  " + key("pixels") + ": [\n";
	size_t n = src.pixels.size();
	for (size_t i = 0; i < n; i++) {
		s += std::to_string(src.pixels[i]);
		if (i + 1 < n) {
			s += ',';
		}
		if ((i + 1) % (size_t)src.width == 0) {
			s += '\n';
		}
	}
	s += "  ]\n}\n";
	return s;
}

text_source generated_text_source()
{
	text_source src = {640, 480, {}, sixteen_ranges(), {}};
	for (int i = 0; i < 256; i++) {
		src.palette.push_back({(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7 % 256)});
	}
	src.pixels.resize(640 * 480);
	for (int y = 0; y < 480; y++) {
		for (int x = 0; x < 640; x++) {
			src.pixels[(size_t)y * 640 + x] = (unsigned char)smooth_index(x, y);
		}
	}
	return src;
}

// The same picture as a loaded record holds it (for a text file given by path).
text_source source_of(const image &img)
{
	text_source src = {img.width, img.height, {}, {}, {}};
	src.palette.assign(img.palette, img.palette + 256);
	for (int i = img.num_ranges - 1; i >= 0; i--) {
		const colrange &r = img.range[i];
		src.ranges.push_back({r.cmode, (int)r.rate, r.low, r.high});
	}
	src.pixels.assign(img.pixels, img.pixels + (size_t)img.width * (size_t)img.height);
	return src;
}

// A 640x480 8-plane ByteRun1 picture: smooth bands with a little texture, as painted
// pictures have, the palette and 16 ranges.
std::string generated_iff(bool pbm)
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
	for (const range_def &r : sixteen_ranges()) {
		iffw::range_info ri;
		ri.rate = (uint16_t)r.rate;
		ri.flags = (uint16_t)(1 | (r.reverse ? 2 : 0));
		ri.low = (uint8_t)r.low;
		ri.high = (uint8_t)r.high;
		pic.ranges.push_back(ri);
	}
	pic.pixels.resize(640 * 480);
	for (int y = 0; y < 480; y++) {
		for (int x = 0; x < 640; x++) {
			double d = std::hypot(x - 320.0, y - 400.0);
			int v = (int)(d / 3) + ((x * 7 + y * 13) % 29 == 0 ? 1 : 0);
			pic.pixels[(size_t)y * 640 + x] = (uint8_t)v;
		}
	}
	return iffw::write(pic);
}

// ---- Peers ----------------------------------------------------------------------

bool have_program(const char *name)
{
	const char *path = getenv("PATH");
	std::string dirs = path ? path : "/usr/bin:/bin";
	size_t at = 0;
	while (at <= dirs.size()) {
		size_t end = dirs.find(':', at);
		if (end == std::string::npos) {
			end = dirs.size();
		}
		std::string dir = dirs.substr(at, end - at);
		if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) {
			return true;
		}
		at = end + 1;
	}
	return false;
}

// Runs a program found on PATH with argv, its standard output into out and its
// standard error thrown away; true when it exited with 0.
bool run_program(const std::vector<std::string> &args, std::string &out)
{
	int fds[2];
	if (pipe(fds) != 0) {
		return false;
	}
	std::vector<std::string> copy = args;
	std::vector<char *> argv;
	for (std::string &a : copy) {
		argv.push_back(&a[0]);
	}
	argv.push_back(nullptr);
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
	posix_spawn_file_actions_addclose(&fa, fds[0]);
	posix_spawn_file_actions_addclose(&fa, fds[1]);
	posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid;
	int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&fa);
	close(fds[1]);
	out.clear();
	if (rc == 0) {
		char buf[4096];
		ssize_t n;
		while ((n = read(fds[0], buf, sizeof buf)) > 0) {
			out.append(buf, (size_t)n);
		}
	}
	close(fds[0]);
	int status = 0;
	return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Median ns of node's JSON.parse over the file's text, read once; -1 when it failed.
double node_json_parse_ns(const std::string &json_path)
{
	static const char script[] =
		"const s = require('fs').readFileSync(process.argv[1], 'utf8');"
		"for (let i = 0; i < 5; i++) JSON.parse(s);"
		"const t = []; const start = process.hrtime.bigint();"
		"while (t.length < 21 || (t.length < 500 && process.hrtime.bigint() - start < 400000000n)) {"
		"  const a = process.hrtime.bigint(); JSON.parse(s); t.push(Number(process.hrtime.bigint() - a));"
		"}"
		"t.sort((a, b) => a - b); const n = t.length;"
		"console.log(n % 2 ? t[n >> 1] : (t[n / 2 - 1] + t[n / 2]) / 2);";
	std::string out;
	double ns = -1;
	if (!run_program({"node", "-e", script, json_path}, out) || sscanf(out.c_str(), "%lf", &ns) != 1) {
		return -1;
	}
	return ns;
}

double img_load_ns(const std::string &path)
{
	return median_call_ns([&] {
		SDL_Surface *s = IMG_Load(path.c_str());
		if (!s) {
			return false;
		}
		SDL_FreeSurface(s);
		return true;
	});
}

// ---- Loading --------------------------------------------------------------------

struct load_result {
	std::string path, name;
	bool iff;
	size_t bytes;
	int width, height, bpp, num_ranges;
	int compression; // IFF: the BMHD's compression byte, -1 when not found
	double ns, best;
	heap_window heap;        // one load
	long long kept_mallinfo; // in-use bytes after the load, by mallinfo2
};

// The BMHD's compression byte of an IFF file, -1 when there is none to be seen.
int iff_compression(const std::string &data)
{
	size_t at = data.find("BMHD");
	return at != std::string::npos && at + 8 + 11 <= data.size() ? (unsigned char)data[at + 8 + 10] : -1;
}

bool is_iff(const std::string &path)
{
	FILE *fp = fopen(path.c_str(), "rb");
	if (!fp) {
		return false;
	}
	bool res = file_is_lbm(fp) != 0;
	fclose(fp);
	return res;
}

bool measure_load(const std::string &path, load_result &res)
{
	res.path = path;
	size_t slash = path.rfind('/');
	res.name = slash == std::string::npos ? path : path.substr(slash + 1);
	std::string data;
	if (!read_file(path, data)) {
		fprintf(stderr, "tintbench: cannot read %s\n", path.c_str());
		return false;
	}
	res.bytes = data.size();
	res.iff = is_iff(path);
	res.compression = res.iff ? iff_compression(data) : -1;

	// One load under the heap window, for the figures of the record and the memory.
	image img = {};
	size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
	heap_open();
	int rc = tint_load_image(&img, path.c_str());
	res.heap = heap_close();
	res.kept_mallinfo = (long long)(mallinfo2().uordblks + mallinfo2().hblkhd) - (long long)before;
	if (rc != 0) {
		fprintf(stderr, "tintbench: cannot load %s\n", path.c_str());
		return false;
	}
	res.width = img.width;
	res.height = img.height;
	res.bpp = img.bpp;
	res.num_ranges = img.num_ranges;
	tint_destroy_image(&img);

	res.ns = median_call_ns([&] {
		image im = {};
		if (tint_load_image(&im, path.c_str()) != 0) {
			return false;
		}
		tint_destroy_image(&im);
		return true;
	});
	res.best = best_ns;
	return res.ns > 0;
}

void print_load(const load_result &r, const std::string &peer)
{
	double pixels = (double)r.width * r.height;
	const char *kind = !r.iff ? "text" : r.compression > 0 ? "IFF ByteRun1" : r.compression == 0 ? "IFF raw" : "IFF";
	printf("%-26s %-12s %4dx%-4d %d-bit %9zu B  load %8.3f ms (best %.3f)  %6.0f MB/s  %5.0f Mpx/s  %s\n",
		r.name.c_str(), kind, r.width, r.height, r.bpp, r.bytes, r.ns / 1e6, r.best / 1e6, (double)r.bytes / r.ns * 1e3,
		pixels / r.ns * 1e3, peer.c_str());
}

std::string format(const char *fmt, double a, double b)
{
	char buf[160];
	snprintf(buf, sizeof buf, fmt, a, b);
	return buf;
}

void print_heap(const load_result &r)
{
	if (!counting_allocs) {
		printf("%-26s heap: not counted in this build\n", r.name.c_str());
		return;
	}
	long long pix = (long long)r.width * r.height;
	long long rng = (long long)r.num_ranges * (long long)sizeof(colrange);
	printf(
		"%-26s heap: peak %lld B during one load = pixels %lld + ranges %lld + %lld more; "
		"%zu allocations; kept %lld B (mallinfo2: %lld B)\n",
		r.name.c_str(), r.heap.peak, pix, rng, r.heap.peak - pix - rng, r.heap.allocs, r.heap.held, r.kept_mallinfo);
}

// ---- Frames ---------------------------------------------------------------------

// 16 ranges of 9 or 10 entries (150 in all) over the palette, every mode in turn.
image *cycling_picture()
{
	image *im = (image *)calloc(1, sizeof *im);
	if (!im) {
		return nullptr;
	}
	im->width = 640;
	im->height = 480;
	im->bpp = 8;
	im->pixels = (unsigned char *)malloc(640 * 480);
	im->range = (colrange *)calloc(16, sizeof(colrange));
	if (!im->pixels || !im->range) {
		tint_destroy_image(im);
		free(im);
		return nullptr;
	}
	for (int y = 0; y < 480; y++) {
		for (int x = 0; x < 640; x++) {
			im->pixels[y * 640 + x] = (unsigned char)smooth_index(x, y);
		}
	}
	for (int i = 0; i < 256; i++) {
		im->palette[i] = {(uint8_t)i, (uint8_t)(3 * i), (uint8_t)(255 - i)};
	}
	const int modes[] = {CYCLE_NORMAL, CYCLE_REVERSE, CYCLE_PINGPONG, CYCLE_NORMAL, CYCLE_REVERSE, CYCLE_SINE_HALF,
		CYCLE_NORMAL, CYCLE_SINE};
	im->num_ranges = 16;
	for (int i = 0; i < 16; i++) {
		colrange &r = im->range[i];
		r.low = i * 16;
		r.high = r.low + (i < 6 ? 9 : 8);
		r.cmode = modes[i % 8];
		r.rate = 2000 + 900 * (uint32_t)i;
	}
	return im;
}

struct frame_result {
	double ns, best;
	double allocs;
};

// Median over batches of the mean time of one tint_draw; frame(i) gives the time of
// the i-th frame of a batch.
template <class T> frame_result time_frames(T frame_time)
{
	const int batch = 20000;
	std::vector<double> per_frame;
	size_t allocs = 0;
	long frames = 0;
	for (int b = 0; b < 25; b++) {
		heap_open();
		double t0 = now_ns();
		for (int i = 0; i < batch; i++) {
			tint_draw((int)frame_time(frames++));
		}
		double t1 = now_ns();
		allocs += heap_close().allocs;
		per_frame.push_back((t1 - t0) / batch);
	}
	return {median(per_frame), *std::min_element(per_frame.begin(), per_frame.end()), (double)allocs / (double)frames};
}

void print_frame(const char *what, frame_result r)
{
	if (r.ns < 0) {
		printf("%-46s failed\n", what);
		return;
	}
	printf("%-46s %7.0f ns/frame (best %.0f)  allocations/frame: %s\n", what, r.ns, r.best,
		counting_allocs ? std::to_string(r.allocs).substr(0, 4).c_str() : "not counted");
}

void measure_frames(const std::string &dir)
{
	cpudisplay_init(640, 480);
	image *im = cycling_picture();
	frame_result cyc = {-1, -1, 0};
	if (im && tint_init_image(im) == 0) {
		cyc = time_frames([](long i) { return (uint32_t)(1000 + 17 * i); });
	}
	tint_cleanup();
	print_frame("cycling frame (16 ranges, 150 entries)", cyc);

	// A slideshow of one picture, its frames taken inside the 600 ms fade-out.
	std::string show = dir + "/slides";
	mkdir(show.c_str(), 0700);
	text_source src = generated_text_source();
	src.width = 4;
	src.height = 2;
	src.pixels.resize(8);
	frame_result fade = {-1, -1, 0};
	if (write_file(show + "/one.txt", write_text(src, false))) {
		cpudisplay_init(640, 480);
		char name[] = "tintbench";
		std::vector<char> arg(show.begin(), show.end());
		arg.push_back(0);
		char *argv[] = {name, arg.data(), nullptr};
		if (tint_init(2, argv) == 0) {
			tint_wait_loading(); // the next slide is there
			tint_draw(15001);    // the fade-out begins
			fade = time_frames([](long i) { return (uint32_t)(15001 + i % 599); });
		}
		tint_cleanup();
	}
	cpudisplay_cleanup();
	print_frame("fade frame (256 entries)", fade);
}

// ---- Start-up -------------------------------------------------------------------

#if defined(TINTWALL_PATH) && defined(FIRSTFRAME_PATH)

// Runs the Linux port on the picture (as foo.lbm in a fresh directory) with the
// stamping library preloaded, and reads the times it reports, in ns after the spawn.
struct startup_stamps {
	double ctor, fopen, fclose, swap_in, swap_out, sleep_ms;
};

bool run_startup_once(const std::string &dir, startup_stamps &st)
{
	int fds[2];
	if (pipe(fds) != 0) {
		return false;
	}
	std::vector<std::string> env;
	for (char **e = environ; *e; e++) {
		if (strncmp(*e, "LD_PRELOAD=", 11) != 0 && strncmp(*e, "TINTBENCH_STAMPS_FD=", 20) != 0) {
			env.push_back(*e);
		}
	}
	env.push_back(std::string("LD_PRELOAD=") + FIRSTFRAME_PATH);
	env.push_back("TINTBENCH_STAMPS_FD=" + std::to_string(fds[1]));
	std::vector<char *> envp;
	for (std::string &e : env) {
		envp.push_back(&e[0]);
	}
	envp.push_back(nullptr);

	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_addclose(&fa, fds[0]);
	posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
	// The program shows foo.lbm from its working directory.
	posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
	char program[] = TINTWALL_PATH;
	char *argv[] = {program, nullptr};
	pid_t pid;
	double t0 = now_ns();
	int rc = posix_spawn(&pid, program, &fa, nullptr, argv, envp.data());
	posix_spawn_file_actions_destroy(&fa);
	close(fds[1]);
	if (rc != 0) {
		close(fds[0]);
		return false;
	}

	// The library writes one line once the first swap has returned.
	std::string line;
	char buf[512];
	pollfd pf = {fds[0], POLLIN, 0};
	while (line.find('\n') == std::string::npos && poll(&pf, 1, 20000) > 0) {
		ssize_t n = read(fds[0], buf, sizeof buf);
		if (n <= 0) {
			break;
		}
		line.append(buf, (size_t)n);
	}
	close(fds[0]);
	tint_tools::stop_process(pid);

	double v[6];
	if (sscanf(line.c_str(), "ctor %lf fopen %lf fclose %lf swap %lf %lf sleep %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
			&v[5]) != 6) {
		return false;
	}
	st = {v[0] - t0, v[1] - t0, v[2] - t0, v[3] - t0, v[4] - t0, v[5]};
	return true;
}

void measure_startup(const std::string &picture, const std::string &dir)
{
	const char *display = getenv("DISPLAY");
	if (!display || !*display) {
		printf("start-up: no DISPLAY (start an Xvfb and set DISPLAY)\n");
		return;
	}
	std::string data, run = dir + "/startup";
	mkdir(run.c_str(), 0700);
	if (!read_file(picture, data) || !write_file(run + "/foo.lbm", data)) {
		printf("start-up: cannot copy %s\n", picture.c_str());
		return;
	}
	std::vector<double> load, load_start, swap_in, swap_out, ctor, sleep;
	for (int i = 0; i < 7; i++) {
		startup_stamps st;
		if (!run_startup_once(run, st)) {
			printf("start-up: the program did not report a first frame\n");
			return;
		}
		ctor.push_back(st.ctor);
		load.push_back(st.fclose - st.fopen);
		load_start.push_back(st.fopen);
		swap_in.push_back(st.swap_in);
		swap_out.push_back(st.swap_out);
		sleep.push_back(st.sleep_ms);
	}
	double first = median(swap_out);
	printf(
		"start-up of the Linux port on %s (DISPLAY %s), median of %zu runs:\n", picture.c_str(), display, load.size());
	printf(
		"  spawn to program start %.1f ms, to loading %.1f ms, to first SwapBuffers %.1f ms (after "
		"its pre-swap sleep of %.0f ms), first frame shown at %.1f ms\n",
		median(ctor) / 1e6, median(load_start) / 1e6, median(swap_in) / 1e6, median(sleep), first / 1e6);
	printf(
		"  loading (fopen to fclose of foo.lbm) %.3f ms = %.1f%% of the time to the first frame, "
		"%.1f%% without the sleep\n",
		median(load) / 1e6, 100 * median(load) / first, 100 * median(load) / (first - median(sleep) * 1e6));
}

#else

void measure_startup(const std::string &, const std::string &)
{
	printf("start-up: the Linux port was not built with this tool\n");
}

#endif

} // namespace

int main(int argc, char **argv)
{
	temp_dir dir;
	if (dir.path.empty()) {
		fprintf(stderr, "tintbench: cannot make a temporary directory\n");
		return 1;
	}

	if (argc == 3 && strcmp(argv[1], "--startup") == 0) {
		measure_startup(argv[2], dir.path);
		return 0;
	}
	if (argc > 1 && argv[1][0] == '-') {
		fprintf(stderr, "usage: tintbench [PATH...] | tintbench --startup PICTURE\n");
		return 2;
	}

	std::vector<std::string> paths;
	std::string startup_picture;
	for (int i = 1; i < argc; i++) {
		paths.push_back(argv[i]);
	}
	if (paths.empty()) {
		text_source src = generated_text_source();
		std::string base = dir.path + "/generated_640x480";
		bool ok = write_file(base + ".txt", write_text(src, false)) &&
			write_file(base + "_ilbm.lbm", generated_iff(false)) && write_file(base + "_pbm.lbm", generated_iff(true));
		if (!ok) {
			fprintf(stderr, "tintbench: cannot write the generated pictures\n");
			return 1;
		}
		paths = {base + ".txt", base + "_ilbm.lbm", base + "_pbm.lbm"};
		startup_picture = base + "_ilbm.lbm";
	}

	bool node = have_program("node");
	std::vector<load_result> results;
	double iff_ns = 0, sdl_ns = 0, iff_pixels = 0;
	bool sdl_ok = true;
	for (const std::string &path : paths) {
		load_result r = {};
		if (!measure_load(path, r)) {
			continue;
		}
		std::string peer;
		if (r.iff) {
			double sdl = img_load_ns(path);
			if (sdl > 0) {
				peer = format("IMG_Load %.3f ms: %.1fx", sdl / 1e6, sdl / r.ns);
				sdl_ns += sdl;
			} else {
				peer = "IMG_Load: failed";
				sdl_ok = false;
			}
			iff_ns += r.ns;
			iff_pixels += (double)r.width * r.height;
		} else if (!node) {
			peer = "node: not found";
		} else {
			// The same picture as strict JSON, laid out like the generated text.
			image img = {};
			std::string json_path = dir.path + "/picture.json";
			bool ok =
				tint_load_image(&img, path.c_str()) == 0 && write_file(json_path, write_text(source_of(img), true));
			tint_destroy_image(&img);
			double js = ok ? node_json_parse_ns(json_path) : -1;
			peer = js > 0 ? format("node JSON.parse %.3f ms: %.1fx", js / 1e6, js / r.ns) : "node: JSON.parse failed";
		}
		print_load(r, peer);
		results.push_back(r);
	}
	size_t iff_files =
		(size_t)std::count_if(results.begin(), results.end(), [](const load_result &r) { return r.iff; });
	if (iff_files > 1) {
		printf("%-26s %zu IFF files, summed medians: load %.3f ms  %6.0f Mpx/s  %s\n", "all IFF", iff_files,
			iff_ns / 1e6, iff_pixels / iff_ns * 1e3,
			sdl_ok ? format("IMG_Load %.3f ms: %.1fx", sdl_ns / 1e6, sdl_ns / iff_ns).c_str()
				   : "IMG_Load: failed on some");
	}
	for (const load_result &r : results) {
		print_heap(r);
	}
	measure_frames(dir.path);
	if (!startup_picture.empty()) {
		measure_startup(startup_picture, dir.path);
	}
	return results.size() == paths.size() ? 0 : 1;
}

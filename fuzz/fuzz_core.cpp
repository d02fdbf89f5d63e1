// Fuzz target: the cycling core end to end on any file. The input is written to a
// file in a memory-backed directory; the core is started on that file and then on the
// directory as a slideshow (beside a subdirectory, which is left out without a word),
// and drawn at times that include the slide changes and the end of the 32-bit clock.
// A checking back-end stands in for the display: every value passed to it must be in
// range, the first picture must be the one the loading entry reads from the file,
// and every cycled entry must belong to a range that stays inside the palette.
#include "app.h"
#include "fuzz_common.h"
#include "image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int upd_interval;

namespace {

std::vector<unsigned char> fb;
unsigned char shown[768];
bool touched[256];
int bad_calls;
int palette_calls;

void reset_backend()
{
	fb.assign(640 * 480, 0xEE);
	fbpixels = fb.data();
	fbwidth = 640;
	fbheight = 480;
	memset(shown, 0, sizeof shown);
	memset(touched, 0, sizeof touched);
	bad_calls = 0;
	palette_calls = 0;
	upd_interval = -1;
}

std::string dir_path, file_path, sub_path;

void remove_files()
{
	unlink(file_path.c_str());
	rmdir(sub_path.c_str());
	rmdir(dir_path.c_str());
}

void setup()
{
	const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
	std::string tmpl = std::string(base) + "/tintfuzz_XXXXXX";
	std::vector<char> name(tmpl.begin(), tmpl.end());
	name.push_back(0);
	if (!mkdtemp(name.data())) {
		fuzz::fail("mkdtemp");
	}
	dir_path = name.data();
	file_path = dir_path + "/a";
	sub_path = dir_path + "/sub";
	if (mkdir(sub_path.c_str(), 0700) != 0) {
		fuzz::fail("mkdir");
	}
	atexit(remove_files);
}

void write_input(const uint8_t *data, size_t size)
{
	FILE *fp = fopen(file_path.c_str(), "wb");
	if (!fp || fwrite(data, 1, size, fp) != size || fclose(fp) != 0) {
		fuzz::fail("writing the input file");
	}
}

int start_core(const std::string &path)
{
	std::string prog = "tintloop";
	char *argv[] = {&prog[0], (char *)path.c_str(), nullptr};
	return tint_init(2, argv);
}

// A range the core may cycle: inside the palette, at least two entries, moving.
bool cyclable(const colrange &r)
{
	return r.rate != 0 && r.low >= 0 && r.high <= 255 && r.low < r.high;
}

void check_start(const image &ref)
{
	if (bad_calls) {
		fuzz::fail("value out of range passed to the back-end at start");
	}
	if (memcmp(shown, ref.palette, sizeof shown) != 0) {
		fuzz::fail("start palette is not the stored one");
	}
	if (fbwidth != ref.width || fbheight != ref.height) {
		fuzz::fail("framebuffer not sized to the picture");
	}
	size_t n = (size_t)ref.width * (size_t)ref.height;
	if (memcmp(fb.data(), ref.pixels, n) != 0) {
		fuzz::fail("framebuffer does not hold the picture");
	}
	if (upd_interval < 0) {
		fuzz::fail("update interval not set");
	}
}

// One cycling frame of a single picture: what changed lies inside cyclable ranges,
// each channel between the smallest and largest stored value of its range, and at
// time 0 every entry of a non-sine range shows its own stored colour.
void check_frame(const image &ref, uint32_t t)
{
	if (bad_calls) {
		fuzz::fail("value out of range passed to the back-end", std::to_string(t));
	}
	for (int idx = 0; idx < 256; idx++) {
		if (!touched[idx]) {
			continue;
		}
		const colrange *last = nullptr;
		for (int i = 0; i < ref.num_ranges; i++) {
			const colrange &r = ref.range[i];
			if (cyclable(r) && r.low <= idx && idx <= r.high) {
				last = &r;
			}
		}
		if (!last) {
			fuzz::fail("entry outside every cyclable range was set", std::to_string(idx));
		}
		for (int ch = 0; ch < 3; ch++) {
			int lo = 255, hi = 0;
			for (int e = last->low; e <= last->high; e++) {
				int v = ((const unsigned char *)ref.palette)[3 * e + ch];
				lo = v < lo ? v : lo;
				hi = v > hi ? v : hi;
			}
			int v = shown[3 * idx + ch];
			if (v < lo || v > hi) {
				fuzz::fail("cycled colour outside its range's colours", std::to_string(idx));
			}
		}
		bool sine = last->cmode == CYCLE_SINE || last->cmode == CYCLE_SINE_HALF;
		if (t == 0 && !sine && memcmp(shown + 3 * idx, &ref.palette[idx], 3) != 0) {
			fuzz::fail("entry not at its stored colour at time 0", std::to_string(idx));
		}
	}
}

void draw(uint32_t t)
{
	memset(touched, 0, sizeof touched);
	palette_calls = 0;
	tint_draw((int)t);
}

const uint32_t single_times[] = {0, 56, 15001, 15601, 4294967000u, 4294967295u};
const uint32_t show_times[] = {0, 56, 15000, 15001, 15300, 15601, 15900, 16201, 31202, 4294967000u, 4294967295u};

} // namespace

void resize(int xsz, int ysz)
{
	if (xsz < 0 || ysz < 0) {
		bad_calls++;
		return;
	}
	size_t need = (size_t)xsz * (size_t)ysz;
	if (need > fb.size()) {
		fb.resize(need, 0xEE);
		fbpixels = fb.data();
	}
	fbwidth = xsz;
	fbheight = ysz;
}

void set_palette(int idx, int r, int g, int b)
{
	palette_calls++;
	if (idx < 0 || idx > 255 || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
		bad_calls++;
		return;
	}
	touched[idx] = true;
	shown[3 * idx] = (unsigned char)r;
	shown[3 * idx + 1] = (unsigned char)g;
	shown[3 * idx + 2] = (unsigned char)b;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (dir_path.empty()) {
		setup();
	}
	write_input(data, size);

	image ref = {};
	int rc_ref;
	{
		fuzz::output_catch cap;
		rc_ref = tint_load_image(&ref, file_path.c_str());
	}

	// The file on its own.
	reset_backend();
	{
		fuzz::output_catch cap;
		int rc = start_core(file_path);
		cap.finish();
		if (rc != rc_ref) {
			fuzz::fail("tint_init and the loading entry disagree",
				"tint_init " + std::to_string(rc) + ", tint_load_image " + std::to_string(rc_ref) +
					"; tint_init printed: " + cap.err_text);
		}
		if (!fuzz::whole_lines(cap.err_text) || (rc == -1 && cap.err_text.empty())) {
			fuzz::fail("start-up output is not whole lines", cap.err_text);
		}
	}
	if (rc_ref == 0) {
		check_start(ref);
	}
	for (uint32_t t : single_times) {
		draw(t);
		if (rc_ref == -1 && palette_calls) {
			fuzz::fail("a core without a picture drew");
		}
		if (rc_ref == 0) {
			check_frame(ref, t);
		}
	}
	tint_cleanup();

	// The directory as a slideshow: the subdirectory is left out unsaid, the file shows if
	// it loads, unless its first bytes say it is no picture (then the folder says so).
	reset_backend();
	{
		fuzz::output_catch cap;
		int rc = start_core(dir_path);
		const bool left_out = tint_may_be_picture(file_path.c_str()) == 0;
		if (rc != rc_ref && !(left_out && rc == -1)) {
			cap.finish();
			fuzz::fail("slideshow start and the loading entry disagree", cap.err_text);
		}
		for (uint32_t t : show_times) {
			draw(t);
			if (bad_calls) {
				cap.finish();
				fuzz::fail("value out of range passed to the back-end in the slideshow");
			}
		}
		tint_cleanup();
		cap.finish();
		if (!fuzz::whole_lines(cap.err_text)) {
			fuzz::fail("slideshow output is not whole lines", cap.err_text);
		}
		// a line of the core's or the loading entry's about the subdirectory (the reader may
		// quote the input, and the fuzzer learns the path from this very check)
		for (const char *said : {"failed to load image: ", "not a regular file: ", "failed to open file: "}) {
			if (cap.err_text.find(said + sub_path) != std::string::npos) {
				fuzz::fail("the subdirectory was reported", cap.err_text);
			}
		}
		if (left_out && cap.err_text.find("1 file in " + dir_path + " is not a picture tintwall can show: a\n") ==
				std::string::npos) {
			fuzz::fail("the file that is no picture was not reported for the folder", cap.err_text);
		}
	}
	tint_destroy_image(&ref);
	return 0;
}

// The cycling core: turns the path it is started on into the current image (a file,
// a slideshow directory, or the generated test image), puts images into the
// back-end's framebuffer, animates the displayed palette from the absolute frame
// time and runs the slide fades. Owns every image record and the slideshow's source.
#include "msglog.h"
#include "app.h"
#include "messages.h"
#include "image.h"
#include "files.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

int fbwidth, fbheight;
unsigned char *fbpixels;

// Where a slideshow takes its slides from: the paths it was started on (a directory,
// or several pictures and directories), and the paths of this round's pictures. Each
// round lists the directories anew, so the show follows them as they change; only
// the slide on show and the next one are held in memory, whatever their size.
struct slide_source {
	char **roots;            // the paths as given, in their order
	int root_count;          // 1: the one path is a directory
	char **names;            // this round's picture paths in the order they show
	size_t count, pos, room; // names held, the next one to try, room for names
	bool quiet;              // that no picture could be listed was said, until one loads
	bool round_found;        // a picture of this round has loaded
	char *shown;             // name of the slide found last, so shuffle does not repeat it
	image *next;             // the next slide once found, until it goes up
	bool shuffle;            // the order is random, a new one each round
	uint32_t shuffle_state;  // xorshift state of this show's order
	bool gone;               // that the folder went away was said, until a picture loads
	// Files that failed to load, with their stamp then: each is said once, and tried again
	// only once it changed.
	struct bad_file {
		char *path;
		file_stamp st;
		bool odd; // no picture at all (found so by its first bytes), not a damaged one
	} *bad;
	size_t bad_count, bad_room;
	// For each path, when it is a folder: its files that are no pictures as they were last
	// said (how many, and a mark of which), so that the line comes once for each change.
	struct odd_said {
		size_t count;
		uint64_t mark;
	} *odd;
};

constexpr size_t bad_files_max = 4096; // remembered at most; then forgotten and said again

constexpr uint32_t fade_dur = 600; // ms of a fade-out, and of a fade-in

// What the host chose (tint_set_*); kept over tint_cleanup.
static struct {
	uint32_t show_time = 15000;                        // ms a slide stays up before it fades out
	int shuffle;                                       // slides in a random order, a new one each round
	uint32_t shuffle_state;                            // xorshift state of the shuffle
	int min_interval = 1000000 / tint_default_max_fps; // us: the ceiling's period
	int demo;                                          // no path: the demo picture, not the test image
} settings;

// What is on show; tint_cleanup releases it and starts afresh. The loader thread's
// own state is kept with it, below.
struct core_state {
	image *img;           // image on show, or null (empty)
	slide_source *source; // the slideshow's, or null when none runs
	uint32_t showing_since;
	int fade_dir; // 0 showing, -1 fading out, 1 fading in
	uint32_t fade_start;
	int img_period = TINT_IDLE; // ms between frames of the image on show, if it moves
};
static core_state cs;

// A range animates something only if it moves and stays inside the palette; all
// other ranges are left alone, so no computation can index past entry 255.
static bool range_cycles(const colrange *rng)
{
	return rng->rate != 0 && rng->low >= 0 && rng->high <= 255 && rng->low < rng->high;
}

// Peak speed of a range in rate units: the sine modes swing fastest at mid-swing,
// pi (full swing) or pi / 2 (half swing) times faster than the linear modes.
static double peak_rate(const colrange *rng)
{
	if (rng->cmode == (int)CYCLE_SINE) {
		return rng->rate * 3.141592653589793;
	}
	if (rng->cmode == (int)CYCLE_SINE_HALF) {
		return rng->rate * 1.5707963267948966;
	}
	return rng->rate;
}

static double fastest_rate(const image *im)
{
	double fastest = 0;
	if (im) {
		for (int i = 0; i < im->num_ranges; i++) {
			const colrange *rng = &im->range[i];
			if (range_cycles(rng) && peak_rate(rng) > fastest) {
				fastest = peak_rate(rng);
			}
		}
	}
	return fastest;
}

// A range moves rate / 280000 steps per ms, so 1/16 of a step takes
// 280000 / (16 * rate) ms = 17500000 / rate us. Sixteen frames blend each step, and
// no picture gets more frames than the ceiling allows.
int update_interval_for(const image *im)
{
	double fastest = fastest_rate(im);
	if (fastest == 0 || fastest * settings.min_interval >= 17500000.0) {
		return settings.min_interval;
	}
	return (int)(17500000.0 / fastest); // below 17.5 s: the slowest rate is 1
}

// Whole milliseconds, rounded up, so that frames never come faster than asked.
static int to_msec(int us)
{
	return (us + 999) / 1000;
}

void tint_set_max_fps(int fps)
{
	fps = fps < 1 ? 1 : fps > 1000 ? 1000 : fps;
	settings.min_interval = 1000000 / fps;
}

static void set_image_palette(const image *im)
{
	for (int i = 0; i < 256; i++) {
		set_palette(i, im->palette[i].r, im->palette[i].g, im->palette[i].b);
	}
}

static void show_image(const image *im, uint32_t time_msec)
{
	resize(im->width, im->height);

	// Lay the picture out by the size the back-end settled on: crop at the right and
	// bottom, pad with index 0. A record without pixels shows as all index 0.
	const unsigned char *src = im->pixels;
	size_t iw = src && im->width > 0 && im->height > 0 ? (size_t)im->width : 0;
	size_t ih = iw ? (size_t)im->height : 0;
	if (fbwidth > 0 && fbheight > 0 && fbpixels) {
		size_t w = (size_t)fbwidth, h = (size_t)fbheight;
		size_t cw = iw < w ? iw : w;
		unsigned char *dst = fbpixels;
		for (size_t y = 0; y < h; y++, dst += w) {
			if (y < ih) {
				memcpy(dst, src + y * iw, cw);
				memset(dst + cw, 0, w - cw);
			} else {
				memset(dst, 0, w);
			}
		}
	}
	cs.showing_since = time_msec;
	upd_interval = update_interval_for(im);
	cs.img_period = fastest_rate(im) > 0 ? to_msec(upd_interval) : TINT_IDLE;
}

// Positions are in 1/256 palette steps. Every mode depends on the position only
// modulo 512 * rsize, so the 64-bit quotient is reduced by that before the mode
// steps: the result always fits (0 .. 512 * rsize - 1) and the animation stays
// continuous over the whole 32-bit range of msec. rsize is 1..256 here.
static inline int32_t position(int mode, uint32_t rate, int32_t rsize, uint32_t msec)
{
	uint32_t rate256 = rate * 256u; // kept to 32 bits
	uint32_t period = 512u * (uint32_t)rsize;
	uint64_t q = (uint64_t)rate256 * msec / 280000u;
	// A 32-bit remainder whenever the quotient allows it: this runs per range and
	// frame, and the 64-bit division is the slow one.
	int32_t offs = (int32_t)(q >> 32 ? q % period : (uint32_t)q % period);

	switch (mode) {
	case (int)CYCLE_PINGPONG:
		if (offs > 256 * rsize) {
			offs = 512 * rsize - offs;
		}
		break;
	case (int)CYCLE_SINE_HALF:
	case (int)CYCLE_SINE: {
		double k = mode == (int)CYCLE_SINE ? 0.5 : 0.25;
		// offs / 256 is below 2 * rsize already, so the fmod by 2 * rsize that
		// brings t into one swing would give it back unchanged.
		float t = (float)(offs / 256.0);
		float x = (float)(sin(2.0 * 3.141592653589793 * t / rsize) + 1.0);
		float foffs = (float)(rsize * k * x);
		offs = (int32_t)(foffs * 256.0);
		break;
	}
	default:
		break;
	}
	return offs;
}

// Other sizes have no palette range to belong to and give 0.
int32_t cycle_offset(int mode, uint32_t rate, int32_t rsize, uint32_t msec)
{
	return rsize < 1 || rsize > 256 ? 0 : position(mode, rate, rsize, msec);
}

// p blended towards q by frac / 256, rounded down; the sum is never negative.
static inline int mix(int p, int q, int frac)
{
	return (p * 256 + (q - p) * frac) >> 8;
}

static inline void blend_entry(int idx, const color *a, const color *b, int frac)
{
	set_palette(idx, mix(a->r, b->r, frac), mix(a->g, b->g, frac), mix(a->b, b->b, frac));
}

// Entry low + j takes its colour from stored entries to and next of the range:
// forward, to = (j - ioffs) mod rsize and next = to - 1 mod rsize; reversed,
// to = (ioffs + j) mod rsize and next = to + 1 mod rsize. Both walk the range once
// from a starting entry, so the source is stepped with a wrap instead of taking a
// remainder per entry, and every loop runs exactly rsize times (its exit is then
// as predictable as the range size).
static void cycle_range(const image *im, const colrange *rng, uint32_t t)
{
	if (!range_cycles(rng)) {
		return;
	}
	int low = rng->low;
	int rsize = rng->high - low + 1;
	int32_t offs = position(rng->cmode, rng->rate, rsize, t);
	// position keeps offs in 0..512 * rsize - 1, so the whole steps are below
	// 2 * rsize and one subtraction takes them mod rsize.
	int ioffs = offs >> 8;
	if (ioffs >= rsize) {
		ioffs -= rsize;
	}
	int frac = offs & 255;
	const color *pal = im->palette + low;
	const color *last = pal + rsize - 1;
	int high = rng->high;

	if (rng->cmode == (int)CYCLE_REVERSE) {
		const color *a = pal + ioffs;
		for (int idx = low; idx <= high; idx++) {
			const color *b = a == last ? pal : a + 1;
			blend_entry(idx, a, b, frac);
			a = b;
		}
	} else {
		const color *a = pal + (ioffs == 0 ? 0 : rsize - ioffs);
		const color *b = a == pal ? last : a - 1;
		for (int idx = low; idx <= high; idx++) {
			blend_entry(idx, a, b, frac);
			b = a;
			a = a == last ? pal : a + 1;
		}
	}
}

// Sets every displayed entry to the stored colour at a fade level (1024 = full).
static void palfade(int dir, int tx)
{
	int level = dir == -1 ? 1024 - tx : tx;
	const color *pal = cs.img->palette;
	for (int i = 0; i < 256; i++) {
		set_palette(i, (pal[i].r * level) >> 10, (pal[i].g * level) >> 10, (pal[i].b * level) >> 10);
	}
}

// A zero-filled record for the core to fill, or null after reporting the failure.
static image *alloc_image(void)
{
	image *rec = (image *)calloc(1, sizeof *rec);
	if (!rec) {
		log_errno(MSG_CORE_IMAGE_ALLOC);
	}
	return rec;
}

static uint32_t shuffle_next(slide_source *src)
{
	uint32_t x = src->shuffle_state;
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	return src->shuffle_state = x;
}

// A copy of s in a new string, or null when there is no memory for it.
static char *copy_of(const char *s)
{
	char *copy = (char *)malloc(strlen(s) + 1);
	if (copy) {
		strcpy(copy, s);
	}
	return copy;
}

static void free_round(slide_source *src)
{
	for (size_t i = 0; i < src->count; i++) {
		free(src->names[i]);
	}
	free(src->names);
	src->names = nullptr;
	src->count = src->pos = src->room = 0;
}

static void swap_names(char **names, size_t i, size_t j)
{
	char *t = names[i];
	names[i] = names[j];
	names[j] = t;
}

// A random order for the round.
static void shuffle_round(slide_source *src)
{
	for (size_t i = src->count; i > 1; i--) {
		swap_names(src->names, i - 1, shuffle_next(src) % i);
	}
}

// "dir/name" in a new string (on Windows "dir\name"), one separator between them also
// when dir ends in one ("D:\"), or null after reporting the failure.
static char *entry_path(const char *dir, const char *name)
{
#ifdef _WIN32
	const char sep = '\\';
	const char *seps = "\\/";
#else
	const char sep = '/';
	const char *seps = "/";
#endif
	size_t dlen = strlen(dir);
	bool ends = dlen && strchr(seps, dir[dlen - 1]);
	size_t len = dlen + strlen(name) + 2;
	char *path = (char *)malloc(len);
	if (!path) {
		log_errno(MSG_CORE_PATH_ALLOC);
		return nullptr;
	}
	memcpy(path, dir, dlen);
	size_t at = dlen;
	if (!ends) {
		path[at++] = sep;
	}
	memcpy(path + at, name, strlen(name) + 1);
	return path;
}

// Appends a path the round takes over; -1 (the path released) when there is no room.
static int add_name(slide_source *src, char *path)
{
	if (src->count == src->room) {
		size_t room = src->room ? 2 * src->room : 16;
		char **grown = (char **)realloc(src->names, room * sizeof *grown);
		if (!grown) {
			log_errno(MSG_CORE_NODE_ALLOC);
			free(path);
			return -1;
		}
		src->names = grown;
		src->room = room;
	}
	src->names[src->count++] = path;
	return 0;
}

static int by_name(const void *a, const void *b)
{
	return file_name_order(*(char *const *)a, *(char *const *)b);
}

static const slide_source::bad_file *find_bad(const slide_source *src, const char *path);
static void note_bad(slide_source *src, const char *path, const file_stamp &st, bool odd = false);

// A mark of one name and its stamp; added up over a folder's files, so that their order
// does not matter.
static uint64_t odd_mark(const char *name, const file_stamp &st)
{
	uint64_t h = 1469598103934665603ull;
	for (const char *p = name; *p; p++) {
		h = (h ^ (unsigned char)*p) * 1099511628211ull;
	}
	h = (h ^ (uint64_t)st.size) * 1099511628211ull;
	return (h ^ (uint64_t)st.mtime) * 1099511628211ull;
}

// Adds the directory's entries in the order Explorer shows them; -1 when it cannot be
// listed. Entries that find no memory are left out of the round. Its subfolders are not
// part of the show, and its files that are no pictures are said in one line for the
// folder (root: its place among the paths), once for each change of them; with --trace
// each at every round.
static int list_dir(slide_source *src, const char *path, int root)
{
	file_dir *dir = dir_open(path);
	if (!dir) {
		if (!src->quiet) {
			log_say(LOG_PROBLEM, MSG_CORE_DIR_OPEN, path, strerror(errno));
			src->quiet = true;
		}
		return -1;
	}
	size_t first = src->count;
	size_t odd = 0;
	uint64_t mark = 0;
	std::string such_as;
	const bool trace = log_tracing() != 0;
	const char *name;
	while ((name = dir_next(dir))) {
		if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
			continue;
		}
		char *entry = entry_path(path, name);
		if (!entry) {
			break;
		}
		file_stamp st = {-1, -1};
		int kind = file_kind_stamp(entry, &st);
		bool is_odd = kind == FILE_KIND_OTHER; // a pipe or a device is never opened
		if (kind == FILE_KIND_DIR) {
			free(entry);
			continue;
		}
		if (kind == FILE_KIND_REGULAR) {
			const slide_source::bad_file *b = find_bad(src, entry);
			bool known = b && b->st.size == st.size && b->st.mtime == st.mtime && !trace;
			if (known) {
				is_odd = b->odd;
			} else if (tint_may_be_picture(entry) == 0) {
				is_odd = true;
				note_bad(src, entry, st, true);
			}
		}
		if (is_odd) {
			odd++;
			mark += odd_mark(name, st);
			if (such_as.empty() || file_name_order(name, such_as.c_str()) < 0) {
				such_as = name;
			}
			if (trace) {
				log_say(LOG_TRACE, MSG_CORE_NOT_PICTURE_TRACE, entry);
			}
			free(entry);
			continue;
		}
		if (add_name(src, entry) == -1) {
			break;
		}
	}
	dir_close(dir);
	slide_source::odd_said *said = src->odd ? &src->odd[root] : nullptr;
	if (odd && (!said || said->count != odd || said->mark != mark)) {
		if (odd == 1) {
			log_say(LOG_PROBLEM, MSG_CORE_NOT_PICTURE, path, such_as.c_str());
		} else {
			log_say(LOG_PROBLEM, MSG_CORE_NOT_PICTURES, (unsigned long)odd, path, such_as.c_str());
		}
	}
	if (said) {
		*said = slide_source::odd_said{odd, mark};
	}
	// all entries share the directory's part, so their paths sort as their names do
	if (src->count - first > 1) {
		qsort(src->names + first, src->count - first, sizeof *src->names, by_name);
	}
	return 0;
}

// Starts a round with the pictures the paths name now, in their order, a directory's
// in its own place (shuffled, with shuffle on); -1 when none could be listed and a
// directory's listing failed.
static int list_round(slide_source *src)
{
	free_round(src);
	int failed = 0;
	for (int i = 0; i < src->root_count; i++) {
		const char *root = src->roots[i];
		if (src->root_count == 1 || file_kind_of(root) == FILE_KIND_DIR) {
			failed |= list_dir(src, root, i) == -1;
		} else {
			char *copy = copy_of(root);
			if (!copy) {
				log_errno(MSG_CORE_PATH_ALLOC);
			} else {
				add_name(src, copy);
			}
		}
	}
	src->round_found = false;
	if (failed && src->count == 0) {
		return -1;
	}
	if (src->shuffle) {
		shuffle_round(src);
	}
	return 0;
}

enum { SLIDE_FOUND = 0, SLIDE_NONE = -1, SLIDE_UNLISTED = -2 };

// What is remembered of path failing, or null.
static const slide_source::bad_file *find_bad(const slide_source *src, const char *path)
{
	for (size_t i = 0; i < src->bad_count; i++) {
		if (strcmp(src->bad[i].path, path) == 0) {
			return &src->bad[i];
		}
	}
	return nullptr;
}

// Whether path failed to load before and has not changed since.
static bool known_bad(const slide_source *src, const char *path, const file_stamp &st)
{
	const slide_source::bad_file *b = find_bad(src, path);
	return b && b->st.size == st.size && b->st.mtime == st.mtime;
}

// Remembers that path failed to load as it is now (st); odd: it is no picture at all.
static void note_bad(slide_source *src, const char *path, const file_stamp &st, bool odd)
{
	for (size_t i = 0; i < src->bad_count; i++) {
		if (strcmp(src->bad[i].path, path) == 0) {
			src->bad[i].st = st;
			src->bad[i].odd = odd;
			return;
		}
	}
	if (src->bad_count == bad_files_max) {
		for (size_t i = 0; i < src->bad_count; i++) {
			free(src->bad[i].path);
		}
		src->bad_count = 0;
	}
	if (src->bad_count == src->bad_room) {
		size_t room = src->bad_room ? 2 * src->bad_room : 16;
		void *grown = realloc(src->bad, room * sizeof *src->bad);
		if (!grown) {
			return; // said again next round
		}
		src->bad = (slide_source::bad_file *)grown;
		src->bad_room = room;
	}
	char *copy = copy_of(path);
	if (copy) {
		src->bad[src->bad_count++] = slide_source::bad_file{copy, st, odd};
	}
}

// The length of the folder part of path when that folder is gone (taken away, a drive
// unplugged; errno then says why), else 0.
static size_t folder_gone(const char *path)
{
	const char *cut = strrchr(path, '/');
	const char *back = strrchr(path, '\\');
	if (back && (!cut || back > cut)) {
		cut = back;
	}
	if (!cut || cut == path) {
		return 0;
	}
	std::string dir(path, (size_t)(cut - path));
	bool gone = file_kind_of(dir.c_str()) != FILE_KIND_DIR;
	return gone ? dir.size() : 0;
}

// Loads the round's next picture into src->next. A round that ends is listed anew,
// so that new entries join, removed ones leave and those that failed are tried
// again; one call lists at most once, so a round without a picture ends it. Runs on
// the loader thread, or on the frame thread while no loader runs: loads take turns.
static int find_next_slide(slide_source *src)
{
	bool relisted = false;
	for (;;) {
		if (src->pos == src->count) {
			if (relisted) {
				if (src->count == 0 && !src->quiet) {
					if (src->root_count == 1) {
						log_say(LOG_PROBLEM, MSG_CORE_NO_IMAGES, src->roots[0]);
					} else {
						log_say(LOG_PROBLEM, MSG_CORE_NO_IMAGES_IN_PATHS, src->root_count);
					}
					src->quiet = true;
				}
				return SLIDE_NONE;
			}
			relisted = true;
			if (list_round(src) == -1) {
				return SLIDE_UNLISTED;
			}
			continue;
		}
		// Shuffled, the round's first picture is not the one on show: met before any
		// other loaded, it changes places with one of those still to come.
		if (src->shuffle && !src->round_found && src->shown && src->pos + 1 < src->count &&
			strcmp(src->names[src->pos], src->shown) == 0) {
			swap_names(src->names, src->pos, src->pos + 1 + shuffle_next(src) % (src->count - src->pos - 1));
		}
		const char *path = src->names[src->pos];
		file_stamp st = {-1, -1}; // stays so for a file that is not there
		int kind = file_kind_stamp(path, &st);
		size_t folder = kind == -1 ? folder_gone(path) : 0;
		if (folder) {
			// Said once; the round stays where it is, and goes on from here when the
			// folder is back.
			if (!src->gone && !src->quiet) {
				log_say(LOG_PROBLEM, MSG_CORE_DIR_OPEN, std::string(path, folder).c_str(), strerror(errno));
			}
			src->gone = src->quiet = true;
			return SLIDE_UNLISTED;
		}
		src->pos++;
		if (kind == FILE_KIND_DIR) {
			continue; // a folder's subfolder (made since the listing) is not part of the show
		}
		if (known_bad(src, path, st) && !log_tracing()) {
			continue; // said already, and not changed since (with --trace: every time)
		}
		image *rec = alloc_image();
		if (!rec) {
			return SLIDE_NONE;
		}
		errno = 0;
		if (tint_load_image(rec, path) == 0) {
			free(src->shown);
			src->shown = copy_of(path);
			src->next = rec;
			src->quiet = src->gone = false;
			src->round_found = true;
			return SLIDE_FOUND;
		}
		int e = errno;
		log_say(LOG_PROBLEM, MSG_CORE_LOAD_FAILED, path);
		if (e != ENOMEM) {
			note_bad(src, path, st, false); // memory may be there the next time; the file stays as it is
		}
		tint_destroy_image(rec);
		free(rec);
	}
}

static void free_source(slide_source *src)
{
	free_round(src);
	tint_destroy_image(src->next);
	free(src->next);
	free(src->shown);
	for (size_t i = 0; i < src->bad_count; i++) {
		free(src->bad[i].path);
	}
	free(src->bad);
	free(src->odd);
	for (int i = 0; i < src->root_count; i++) {
		free(src->roots[i]);
	}
	free(src->roots);
	free(src);
}

// The next slide is looked for on a loader thread while the current one shows, so
// that no frame waits for a picture to load. While `loading`, the loader holds the
// source and the frame thread leaves it alone; the loader gives it back by setting
// `handed_back`. The rest of the core's state is the frame thread's only.
static std::thread loader;
static std::atomic<bool> handed_back;
static bool loading;
// The readers keep state of their own while they read: one load at a time, whichever
// thread asks.
static std::mutex load_turn;

static void load_ahead(slide_source *src)
{
	std::lock_guard<std::mutex> turn(load_turn);
	find_next_slide(src);
	handed_back.store(true, std::memory_order_release);
}

static void start_loading(void)
{
	handed_back.store(false, std::memory_order_relaxed);
	loading = true;
	try {
		loader = std::thread(load_ahead, cs.source);
	} catch (const std::system_error &) {
		// No thread to be had: the search runs here, in this frame.
		loading = false;
		load_ahead(cs.source);
	}
}

// True when the source is with the frame thread (the search, if any, is over).
static bool loaded_ahead(void)
{
	if (loading && handed_back.load(std::memory_order_acquire)) {
		loader.join();
		loading = false;
	}
	return !loading;
}

void tint_wait_loading(void)
{
	if (loading) {
		loader.join();
		loading = false;
	}
}

// A directory path, or several paths: the first picture of the round becomes the
// slide on show.
static int start_slideshow(int count, char *const *paths, core_state *out)
{
	if (count < 1) {
		return -1; // no path, no show (and no allocation of a negative size)
	}
	slide_source *src = (slide_source *)calloc(1, sizeof *src);
	if (src) {
		src->roots = (char **)calloc((size_t)count, sizeof *src->roots);
	}
	for (int i = 0; src && src->roots && i < count && (src->roots[i] = copy_of(paths[i])); i++) {
		src->root_count = i + 1;
	}
	if (!src || src->root_count < count) {
		log_errno(MSG_CORE_SLIDESHOW_ALLOC);
		if (src) {
			free_source(src);
		}
		return -1;
	}
	src->shuffle = settings.shuffle;
	src->odd = (slide_source::odd_said *)calloc((size_t)count, sizeof *src->odd); // null: said every round
	src->shuffle_state = settings.shuffle_state;
	int found = find_next_slide(src);
	if (found != SLIDE_FOUND) {
		if (found == SLIDE_UNLISTED && count == 1) {
			log_say(LOG_PROBLEM, MSG_CORE_SLIDESHOW_FAILED, paths[0]);
		}
		free_source(src);
		return -1;
	}
	out->img = src->next;
	src->next = nullptr;
	out->source = src;
	return 0;
}

// Several paths are one slideshow; each must be there at the start.
static int load_paths(int count, char *const *paths, core_state *out)
{
	for (int i = 0; i < count; i++) {
		if (file_kind_of(paths[i]) == -1) {
			log_say(LOG_PROBLEM, MSG_CORE_STAT_FAILED, paths[i]);
			return -1;
		}
	}
	return start_slideshow(count, paths, out);
}

static int load_path(const char *path, core_state *out)
{
	int kind = file_kind_of(path);
	if (kind == -1) {
		log_say(LOG_PROBLEM, MSG_CORE_STAT_FAILED, path);
		return -1;
	}
	if (kind == FILE_KIND_DIR) {
		return start_slideshow(1, (char *const *)&path, out);
	}

	image *rec = alloc_image();
	if (!rec) {
		return -1;
	}
	if (tint_load_image(rec, path) == -1) {
		log_say(LOG_PROBLEM, MSG_CORE_LOAD_FAILED, path);
		tint_destroy_image(rec);
		free(rec);
		return -1;
	}
	out->img = rec;
	return 0;
}

// What tint_init starts on, into out: the paths, or none for the demo or test picture.
// Takes the load turn. 0, or -1 after saying why (out stays empty).
static int build_show(int count, char *const *paths, core_state *out)
{
	std::lock_guard<std::mutex> turn(load_turn);
	if (count) {
		return count == 1 ? load_path(paths[0], out) : load_paths(count, paths, out);
	}
	image *rec = alloc_image();
	if (!rec) {
		return -1;
	}
	if ((settings.demo ? tint_gen_demo_image(rec) : tint_gen_test_image(rec)) == -1) {
		log_say(LOG_PROBLEM, settings.demo ? MSG_CORE_DEMO_FAILED : MSG_CORE_TEST_IMAGE_FAILED);
		free(rec);
		return -1;
	}
	out->img = rec;
	return 0;
}

static void free_show(core_state *show)
{
	if (show->source) {
		free_source(show->source);
	}
	tint_destroy_image(show->img);
	free(show->img);
	*show = core_state{};
}

// A show made ready beside the one on show (tint_prepare): its own thread builds it;
// the frame thread takes it up in tint_init.
static struct {
	std::thread thread;
	std::atomic<int> state{TINT_PREP_NONE};
	core_state made;
	int count;
	char **paths; // copies, the prepare thread's while it runs
} prep;

static void free_prep_paths(void)
{
	for (int i = 0; i < prep.count; i++) {
		free(prep.paths[i]);
	}
	free(prep.paths);
	prep.paths = nullptr;
	prep.count = 0;
}

static void prepare_run(void)
{
	core_state made{};
	int rc = build_show(prep.count, prep.paths, &made);
	prep.made = made;
	free_prep_paths();
	prep.state.store(rc == 0 ? TINT_PREP_READY : TINT_PREP_FAILED, std::memory_order_release);
}

int tint_prepare(int count, char *const *paths)
{
	if (prep.state.load(std::memory_order_acquire) != TINT_PREP_NONE || count < 0) {
		return -1;
	}
	prep.paths = count ? (char **)calloc((size_t)count, sizeof *prep.paths) : nullptr;
	if (count && !prep.paths) {
		return -1;
	}
	for (prep.count = 0; prep.count < count; prep.count++) {
		if (!(prep.paths[prep.count] = copy_of(paths[prep.count]))) {
			free_prep_paths();
			return -1;
		}
	}
	prep.state.store(TINT_PREP_PENDING, std::memory_order_relaxed);
	try {
		prep.thread = std::thread(prepare_run);
	} catch (const std::system_error &) {
		prepare_run(); // no thread to be had: built here
	}
	return 0;
}

int tint_prepared(void)
{
	int st = prep.state.load(std::memory_order_acquire);
	if (st != TINT_PREP_PENDING && prep.thread.joinable()) {
		prep.thread.join();
	}
	// the show on show gives its loader's source back first, so that tint_cleanup waits for nothing
	if (st == TINT_PREP_READY && cs.source && !loaded_ahead()) {
		return TINT_PREP_PENDING;
	}
	return st;
}

void tint_prepare_drop(void)
{
	if (prep.thread.joinable()) {
		prep.thread.join();
	}
	free_show(&prep.made);
	free_prep_paths();
	prep.state.store(TINT_PREP_NONE, std::memory_order_release);
}

static int start_showing(void)
{
	set_image_palette(cs.img);
	show_image(cs.img, 0);
	if (cs.source) {
		start_loading();
	}
	return 0;
}

int tint_init(int argc, char **argv)
{
	if (prep.state.load(std::memory_order_acquire) == TINT_PREP_READY) {
		if (prep.thread.joinable()) {
			prep.thread.join();
		}
		cs = prep.made; // made ready beside the last show: nothing to load now
		prep.made = core_state{};
		prep.state.store(TINT_PREP_NONE, std::memory_order_release);
		return start_showing();
	}
	int count = 0;
	while (argv && count + 1 < argc && argv[count + 1]) {
		count++;
	}
	if (build_show(count, argv + 1, &cs) == -1) {
		return -1;
	}
	return start_showing();
}

void tint_set_demo(int on)
{
	settings.demo = on;
}

void tint_set_slide_time(uint32_t msec)
{
	settings.show_time = msec;
}

void tint_set_shuffle(int on)
{
	settings.shuffle = on;
	// any non-zero seed; the order only has to differ from run to run
	settings.shuffle_state = (uint32_t)time(nullptr) * 2654435761u | 1;
}

int tint_init_image(image *rec)
{
	if (!rec) {
		return -1;
	}
	cs.img = rec;
	return start_showing();
}

// The slideshow's part of a frame: 1 when the frame is a fade frame (no cycling).
static int transition_step(uint32_t t)
{
	if (cs.fade_dir == 0 && t - cs.showing_since > settings.show_time) {
		// The slide stays up until the next one has loaded.
		if (!loaded_ahead()) {
			return 0;
		}
		if (!cs.source->next) {
			// None to be had now: this one shows for another while, and the search
			// starts again.
			cs.showing_since = t;
			start_loading();
			return 0;
		}
		cs.fade_dir = -1;
		cs.fade_start = t;
	}
	if (cs.fade_dir == 0) {
		return 0;
	}
	uint32_t dt = t - cs.fade_start;
	if (dt >= fade_dur) {
		if (cs.fade_dir == 1) {
			set_image_palette(cs.img);
			cs.fade_dir = 0;
			cs.showing_since = t;
			return 1;
		}
		tint_destroy_image(cs.img);
		free(cs.img);
		cs.img = cs.source->next;
		cs.source->next = nullptr;
		show_image(cs.img, t);
		start_loading();
		cs.fade_dir = 1;
		cs.fade_start = t;
		dt = 0;
	}
	palfade(cs.fade_dir, (int)(dt * 1024 / fade_dur));
	cs.showing_since = t;
	return 1;
}

void tint_draw(int time_msec)
{
	uint32_t t = (uint32_t)time_msec;
	if (!cs.img) {
		return;
	}
	if (cs.source && transition_step(t)) {
		return;
	}
	const colrange *rng = cs.img->range;
	for (int i = 0; i < cs.img->num_ranges; i++) {
		cycle_range(cs.img, &rng[i], t);
	}
}

int tint_next_frame(int time_msec)
{
	uint32_t t = (uint32_t)time_msec;
	if (!cs.img) {
		return TINT_IDLE;
	}
	if (cs.source && cs.fade_dir != 0) {
		return to_msec(settings.min_interval);
	}
	int next = cs.img_period;
	if (cs.source) {
		// the first frame past show_time starts the fade-out, once the next slide
		// has loaded: until then the frames ask at the ceiling's pace
		uint32_t shown = t - cs.showing_since;
		int fade_in = shown <= settings.show_time ? (int)(settings.show_time + 1 - shown)
			: loading                             ? to_msec(settings.min_interval)
												  : 0;
		if (next == TINT_IDLE || fade_in < next) {
			next = fade_in;
		}
	}
	return next;
}

void tint_cleanup(void)
{
	tint_wait_loading();
	free_show(&cs);
}

int tint_check_paths(int count, char *const *paths)
{
	if (count < 1) {
		return -1; // no path: nothing a start would look at
	}
	core_state show{};
	int rc = build_show(count, paths, &show);
	free_show(&show);
	return rc;
}

int tint_paths_there(int count, char *const *paths)
{
	for (int i = 0; i < count; i++) {
		int kind = file_kind_of(paths[i]);
		if (kind != FILE_KIND_REGULAR && kind != FILE_KIND_DIR) {
			return -1;
		}
	}
	return count > 0 ? 0 : -1;
}

int tint_slideshow(void)
{
	return cs.source != nullptr;
}

int tint_next_slide(int time_msec)
{
	if (!cs.source) {
		return -1;
	}
	if (cs.fade_dir == 0) {
		cs.showing_since = (uint32_t)time_msec - settings.show_time - 1;
	}
	return 0;
}

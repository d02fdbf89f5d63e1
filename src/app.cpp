// The cycling core: turns the path it is started on into the current image (a file,
// a slideshow directory, or the generated test image), puts images into the
// back-end's framebuffer, animates the displayed palette from the absolute frame
// time and runs the slide fades. Owns every image record and the slideshow list.
#include "app.h"
#include "image.h"
#include "files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int fbwidth, fbheight;
unsigned char *fbpixels;

// One directory entry of the slideshow; the list is circular once built.
struct ss_node {
	char *path; // null for good once the file failed to load
	image *img; // null until first loaded, then kept until cleanup
	ss_node *next;
};

static uint32_t show_time = 15000; // ms a slide stays up before it fades out
constexpr uint32_t fade_dur = 600; // ms of a fade-out, and of a fade-in

static image *img;      // image on show, or null (empty or stopped)
static ss_node *sslist; // slideshow cursor: the node to try at the next change
static uint32_t showing_since;
static int fade_dir; // 0 showing, -1 fading out, 1 fading in
static uint32_t fade_start;
static int shuffle;                                       // slides in a random order, a new one each round
static ss_node *round_head;                               // with shuffle: the first node of this round's order
static uint32_t shuffle_state;                            // xorshift state of the shuffle
static int min_interval = 1000000 / tint_default_max_fps; // us: the ceiling's period
static int img_period = TINT_IDLE;                        // ms between frames of the image on show, if it moves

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
	if (fastest == 0 || fastest * min_interval >= 17500000.0) {
		return min_interval;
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
	min_interval = 1000000 / fps;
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
	showing_since = time_msec;
	upd_interval = update_interval_for(im);
	img_period = fastest_rate(im) > 0 ? to_msec(upd_interval) : TINT_IDLE;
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
	const color *pal = img->palette;
	for (int i = 0; i < 256; i++) {
		set_palette(i, (pal[i].r * level) >> 10, (pal[i].g * level) >> 10, (pal[i].b * level) >> 10);
	}
}

// A zero-filled record for the core to fill, or null after reporting the failure.
static image *alloc_image(void)
{
	image *rec = (image *)calloc(1, sizeof *rec);
	if (!rec) {
		perror("failed to allocate image structure");
	}
	return rec;
}

static uint32_t shuffle_next(void)
{
	uint32_t x = shuffle_state;
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	return shuffle_state = x;
}

// Links the list into a new random order beginning at the cursor's place in it.
// Nodes that failed go last, and the slide just shown (prev) does not come first,
// so no slide shows twice in a row. Without memory for the order, it stays as it is.
static void reshuffle(const image *prev)
{
	size_t n = 1;
	for (ss_node *p = sslist->next; p != sslist; p = p->next) {
		n++;
	}
	ss_node **order = (ss_node **)malloc(n * sizeof *order);
	if (!order) {
		round_head = sslist;
		return;
	}
	size_t live = 0, dead = n;
	ss_node *p = sslist;
	do {
		if (p->path) {
			order[live++] = p;
		} else {
			order[--dead] = p;
		}
		p = p->next;
	} while (p != sslist);
	for (size_t i = live; i > 1; i--) {
		size_t j = shuffle_next() % i;
		ss_node *t = order[i - 1];
		order[i - 1] = order[j];
		order[j] = t;
	}
	if (live > 1 && prev && order[0]->img == prev) {
		size_t j = 1 + shuffle_next() % (live - 1);
		ss_node *t = order[0];
		order[0] = order[j];
		order[j] = t;
	}
	for (size_t i = 0; i < n; i++) {
		order[i]->next = order[(i + 1) % n];
	}
	sslist = round_head = order[0];
	free(order);
}

// Tries each node once, from the cursor on; a node that failed is never tried again
// and a loaded image is reused as it is. Leaves the cursor after the slide put up.
// With shuffle, reaching the head of a round (or the first call) orders the list
// anew, once per call, and the pass begins again there.
static int load_slide(void)
{
	const image *prev = img;
	int ordered = 0;
	ss_node *start = sslist;
	img = nullptr;
	for (;;) {
		if (shuffle && !ordered && (!round_head || sslist == round_head)) {
			reshuffle(prev);
			ordered = 1;
			start = sslist;
		}
		ss_node *node = sslist;
		if (node->path) {
			if (!node->img) {
				if (!(node->img = alloc_image())) {
					return -1;
				}
				if (tint_load_image(node->img, node->path) == -1) {
					fprintf(stderr, "failed to load image: %s\n", node->path);
					free(node->path);
					node->path = nullptr;
					tint_destroy_image(node->img);
					free(node->img);
					node->img = nullptr;
				}
			}
			if (node->img) {
				img = node->img;
				sslist = node->next;
				return 0;
			}
		}
		sslist = node->next;
		if (sslist == start) {
			return -1;
		}
	}
}

// Releases a list that is not (or no longer) circular.
static void free_nodes(ss_node *node)
{
	while (node) {
		ss_node *next = node->next;
		tint_destroy_image(node->img);
		free(node->img);
		free(node->path);
		free(node);
		node = next;
	}
}

// Builds the list in listing order; an empty directory leaves sslist null.
static int load_slideshow(const char *path)
{
	file_dir *dir = dir_open(path);
	if (!dir) {
		fprintf(stderr, "failed to open directory: %s: %s\n", path, strerror(errno));
		return -1;
	}
	ss_node *head = nullptr, *tail = nullptr;
	size_t plen = strlen(path);
	bool failed = false;
	const char *name;
	while ((name = dir_next(dir))) {
		if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
			continue;
		}
		ss_node *node = (ss_node *)malloc(sizeof *node);
		if (!node) {
			perror("failed to allocate slideshow node");
			failed = true;
			break;
		}
		size_t len = plen + strlen(name) + 2;
		node->path = (char *)malloc(len);
		if (!node->path) {
			perror("failed to allocate image path");
			free(node);
			failed = true;
			break;
		}
		snprintf(node->path, len, "%s/%s", path, name);
		node->img = nullptr;
		node->next = nullptr;
		if (tail) {
			tail->next = node;
		} else {
			head = node;
		}
		tail = node;
	}
	dir_close(dir);
	if (failed) {
		free_nodes(head);
		return -1;
	}
	if (tail) {
		tail->next = head;
	}
	sslist = head;
	return 0;
}

static int load_path(const char *path)
{
	int kind = file_kind_of(path);
	if (kind == -1) {
		fprintf(stderr, "failed to stat path: %s\n", path);
		return -1;
	}
	if (kind == FILE_KIND_DIR) {
		if (load_slideshow(path) == -1) {
			fprintf(stderr, "failed to load slideshow in dir: %s\n", path);
			return -1;
		}
		if (!sslist) {
			fprintf(stderr, "no images in dir: %s\n", path);
			return -1;
		}
		return load_slide();
	}

	image *rec = alloc_image();
	if (!rec) {
		return -1;
	}
	if (tint_load_image(rec, path) == -1) {
		fprintf(stderr, "failed to load image: %s\n", path);
		tint_destroy_image(rec);
		free(rec);
		return -1;
	}
	img = rec;
	return 0;
}

static int start_showing(void)
{
	set_image_palette(img);
	show_image(img, 0);
	return 0;
}

int tint_init(int argc, char **argv)
{
	(void)argc;
	const char *path = argv ? argv[1] : nullptr;
	if (path) {
		if (load_path(path) == -1) {
			return -1;
		}
		return start_showing();
	}

	image *rec = alloc_image();
	if (!rec) {
		return -1;
	}
	if (tint_gen_test_image(rec) == -1) {
		fprintf(stderr, "failed to generate test image\n");
		free(rec);
		return -1;
	}
	img = rec;
	return start_showing();
}

void tint_set_slide_time(uint32_t msec)
{
	show_time = msec;
}

void tint_set_shuffle(int on)
{
	shuffle = on;
	// any non-zero seed; the order only has to differ from run to run
	shuffle_state = (uint32_t)time(nullptr) * 2654435761u | 1;
}

int tint_init_image(image *rec)
{
	if (!rec) {
		return -1;
	}
	img = rec;
	return start_showing();
}

// The slideshow's part of a frame: 1 when the frame is a fade frame (no cycling).
static int transition_step(uint32_t t)
{
	if (fade_dir == 0 && t - showing_since > show_time) {
		fade_dir = -1;
		fade_start = t;
	}
	if (fade_dir == 0) {
		return 0;
	}
	uint32_t dt = t - fade_start;
	if (dt >= fade_dur) {
		if (fade_dir == 1) {
			set_image_palette(img);
			fade_dir = 0;
			showing_since = t;
			return 1;
		}
		if (load_slide() == -1) {
			return 1; // stopped: img is null from now on
		}
		show_image(img, t);
		fade_dir = 1;
		fade_start = t;
		dt = 0;
	}
	palfade(fade_dir, (int)(dt * 1024 / fade_dur));
	showing_since = t;
	return 1;
}

void tint_draw(int time_msec)
{
	uint32_t t = (uint32_t)time_msec;
	if (!img) {
		return;
	}
	if (sslist && transition_step(t)) {
		return;
	}
	const colrange *rng = img->range;
	for (int i = 0; i < img->num_ranges; i++) {
		cycle_range(img, &rng[i], t);
	}
}

int tint_next_frame(int time_msec)
{
	uint32_t t = (uint32_t)time_msec;
	if (!img) {
		return TINT_IDLE;
	}
	if (sslist && fade_dir != 0) {
		return to_msec(min_interval);
	}
	int next = img_period;
	if (sslist) {
		// the first frame past show_time starts the fade-out
		uint32_t shown = t - showing_since;
		int fade_in = shown > show_time ? 0 : (int)(show_time + 1 - shown);
		if (next == TINT_IDLE || fade_in < next) {
			next = fade_in;
		}
	}
	return next;
}

void tint_cleanup(void)
{
	if (!sslist) {
		tint_destroy_image(img);
		free(img);
	} else {
		ss_node *first = sslist->next;
		sslist->next = nullptr;
		free_nodes(first);
	}
	img = nullptr;
	sslist = nullptr;
	round_head = nullptr;
	showing_since = 0;
	fade_dir = 0;
	fade_start = 0;
	img_period = TINT_IDLE;
}

// IFF ILBM/PBM reader: walks the top-level chunks for the first FORM/CAT/LIST of type
// ILBM or PBM and fills an image record from its BMHD, CMAP, CRNG and BODY chunks.
// The reader owns nothing after it returns: on success the record holds the pixel
// buffer and the range list; on failure everything it attached is released again.
#include "msglog.h"
#include "imagelbm.h"
#include "messages.h"
#include "image.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

enum iff_id : uint32_t {
	IFF_FORM = 0x464F524D,
	IFF_CAT = 0x43415420,
	IFF_LIST = 0x4C495354,
	IFF_ILBM = 0x494C424D,
	IFF_PBM = 0x50424D20,
	IFF_BMHD = 0x424D4844,
	IFF_CMAP = 0x434D4150,
	IFF_BODY = 0x424F4459,
	IFF_CRNG = 0x43524E47
};

enum mask_kind { MASK_NONE = 0, MASK_PLANE = 1, MASK_COLORKEY = 2, MASK_LASSO = 3 };

enum crng_flags { CRNG_ENABLE = 1, CRNG_REVERSE = 2 };

struct chdr {
	uint32_t id;
	uint32_t size;
};

struct bitmap_header {
	uint16_t width, height;
	int16_t xoffs, yoffs;
	uint8_t nplanes, masking, compression, padding;
	uint16_t colorkey;
	uint8_t aspect_num, aspect_denom;
	int16_t pgwidth, pgheight;
};

struct crng {
	uint16_t padding;
	uint16_t rate;
	uint16_t flags;
	uint8_t low, high;
};

static_assert(sizeof(chdr) == 8, "chunk header is read as stored");
static_assert(sizeof(bitmap_header) == 20, "BMHD is read as stored");
static_assert(sizeof(crng) == 8, "CRNG is read as stored");

// Read-ahead for bodies; far more than the longest ByteRun1 run (129 bytes), and room
// for the longest raw image row (8 planes and a mask of the widest picture). Its
// allocation has 16 bytes more, so a 16-byte copy of a run never reads past it.
constexpr size_t BODY_BUFSZ = 32768;
static_assert(9 * ((TINT_MAX_SIDE + 15) / 16 * 2) <= (int64_t)BODY_BUFSZ, "a raw image row fits the read-ahead");

// A skip moves the stream in steps that fit a 32-bit long.
constexpr uint64_t SKIP_STEP = 0x40000000;

// Converts a value read as stored (big-endian bytes) to host order.
static uint32_t swap32(uint32_t v)
{
	unsigned char b[4];
	memcpy(b, &v, 4);
	return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

static uint16_t swap16(uint16_t v)
{
	unsigned char b[2];
	memcpy(b, &v, 2);
	return (uint16_t)(b[0] << 8 | b[1]);
}

// Bit (7 - k) of a plane byte becomes byte k of the entry, so one lookup spreads a
// plane byte over eight pixels and the planes combine with shifts and ORs on whole
// 64-bit words. Stored as bytes so the table does not depend on the host's byte order.
struct spread_table {
	unsigned char v[256][8];
};

static constexpr spread_table make_spread()
{
	spread_table t = {};
	for (int b = 0; b < 256; b++) {
		for (int k = 0; k < 8; k++) {
			t.v[b][k] = (unsigned char)((b >> (7 - k)) & 1);
		}
	}
	return t;
}

static constexpr spread_table spread = make_spread();

// The compressed BODY is decoded from memory. The buffer is filled from the stream in
// large pieces, no further ahead than the chunk's declared end unless a run needs it,
// and the stream is put back to just behind the last byte decoded, so the walk goes
// on where reading byte by byte would have left it.
struct body_source {
	FILE *fp;
	unsigned char *buf;
	size_t len;     // bytes held in buf
	size_t pos;     // next byte to decode
	uint64_t ahead; // chunk bytes not read from the stream yet
	bool eof;
};

// Tries to have at least need bytes ahead of pos; fewer only at the end of the stream.
// Within the chunk it reads as far as the chunk goes; past it, only what is needed.
static void source_fill(body_source *src, size_t need)
{
	if (src->pos > 0) {
		memmove(src->buf, src->buf + src->pos, src->len - src->pos);
		src->len -= src->pos;
		src->pos = 0;
	}
	while (src->len < need && !src->eof) {
		size_t want = need - src->len;
		size_t room = BODY_BUFSZ - src->len;
		if (src->ahead > want) {
			want = src->ahead < room ? (size_t)src->ahead : room;
		}
		size_t got = fread(src->buf + src->len, 1, want, src->fp);
		src->len += got;
		// A 16-byte run copy may read up to 15 bytes behind the data: keep them set.
		memset(src->buf + src->len, 0, 16);
		src->ahead -= got < src->ahead ? got : src->ahead;
		if (got < want) {
			src->eof = true;
		}
	}
}

// True when n bytes can be decoded from pos on.
static inline bool source_has(body_source *src, size_t n)
{
	if (src->len - src->pos >= n) {
		return true;
	}
	source_fill(src, n);
	return src->len - src->pos >= n;
}

// Gives the bytes read ahead back to the stream.
static int source_finish(body_source *src)
{
	size_t unread = src->len - src->pos;
	if (unread > 0 && fseek(src->fp, -(long)unread, SEEK_CUR) != 0) {
		return -1;
	}
	return 0;
}

static int read_header(FILE *fp, chdr *hdr)
{
	if (fread(hdr, 1, sizeof *hdr, fp) != sizeof *hdr) {
		return -1;
	}
	hdr->id = swap32(hdr->id);
	hdr->size = swap32(hdr->size);
	return 0;
}

static int read32(FILE *fp, uint32_t *res)
{
	uint32_t v;
	if (fread(&v, 1, 4, fp) != 4) {
		return -1;
	}
	*res = swap32(v);
	return 0;
}

static int read_bmhd(FILE *fp, bitmap_header *bmhd)
{
	if (fread(bmhd, 1, sizeof *bmhd, fp) != sizeof *bmhd) {
		return -1;
	}
	bmhd->width = swap16(bmhd->width);
	bmhd->height = swap16(bmhd->height);
	bmhd->xoffs = (int16_t)swap16((uint16_t)bmhd->xoffs);
	bmhd->yoffs = (int16_t)swap16((uint16_t)bmhd->yoffs);
	bmhd->colorkey = swap16(bmhd->colorkey);
	bmhd->pgwidth = (int16_t)swap16((uint16_t)bmhd->pgwidth);
	bmhd->pgheight = (int16_t)swap16((uint16_t)bmhd->pgheight);
	return 0;
}

static int read_crng(FILE *fp, crng *rng)
{
	if (fread(rng, 1, sizeof *rng, fp) != sizeof *rng) {
		return -1;
	}
	rng->padding = swap16(rng->padding);
	rng->rate = swap16(rng->rate);
	rng->flags = swap16(rng->flags);
	return 0;
}

// Moves forward by an unsigned count; -1 when the stream refuses to go there.
static int skip_bytes(FILE *fp, uint64_t n)
{
	while (n > 0) {
		uint64_t step = n < SKIP_STEP ? n : SKIP_STEP;
		if (fseek(fp, (long)step, SEEK_CUR) != 0) {
			return -1;
		}
		n -= step;
	}
	return 0;
}

// Skips the pad byte that follows a chunk ending at an odd offset.
static int skip_pad(FILE *fp)
{
	long pos = ftell(fp);
	if (pos < 0) {
		return -1;
	}
	return (pos & 1) ? skip_bytes(fp, 1) : 0;
}

// Decodes ByteRun1 data into width bytes. A run is consumed whole even when it
// reaches past the row; only its bytes inside the row are stored. room (at least
// width) is what may be written at scanline: where a run's whole length fits, it is
// copied in fixed 16-byte pieces, which is much faster than exact short copies; the
// bytes behind the row are scratch that the next row overwrites.
static int read_compressed_scanline(body_source *src, unsigned char *scanline, size_t width, size_t room)
{
	// The buffer state lives in locals while decoding; stores through scanline could
	// otherwise alias it and force a reload on every run.
	const unsigned char *buf = src->buf;
	size_t pos = src->pos;
	size_t len = src->len;
	size_t done = 0;
	while (done < width) {
		if (len - pos < 129) {
			// Near the end of what is buffered: make sure of this run's bytes, and
			// read no further than it needs.
			src->pos = pos;
			if (!source_has(src, 1)) {
				return -1;
			}
			int c = (signed char)src->buf[src->pos];
			size_t need = c >= 0 ? (size_t)c + 2 : c == -128 ? 1 : 2;
			if (!source_has(src, need)) {
				return -1;
			}
			pos = src->pos;
			len = src->len;
		}
		int n = (signed char)buf[pos];
		size_t left = width - done;
		unsigned char *dst = scanline + done;
		if (n >= 0) {
			size_t run = (size_t)n + 1;
			const unsigned char *from = buf + pos + 1;
			if (room - done >= run + 15) {
				for (size_t i = 0; i < run; i += 16) {
					memcpy(dst + i, from + i, 16);
				}
			} else {
				memcpy(dst, from, run < left ? run : left);
			}
			pos += run + 1;
			done += run;
		} else if (n != -128) {
			size_t run = (size_t)(1 - n);
			unsigned char v = buf[pos + 1];
			if (room - done >= run + 15) {
				uint64_t word = v * UINT64_C(0x0101010101010101);
				for (size_t i = 0; i < run; i += 16) {
					memcpy(dst + i, &word, 8);
					memcpy(dst + i + 8, &word, 8);
				}
			} else {
				memset(dst, v, run < left ? run : left);
			}
			pos += 2;
			done += run;
		} else {
			pos++;
		}
	}
	src->pos = pos;
	return 0;
}

static inline uint64_t spread_byte(unsigned char b)
{
	uint64_t bits;
	memcpy(&bits, spread.v[b], 8);
	return bits;
}

// One column of eight pixels from the plane bytes at col, rowsz apart, for a plane
// count fixed at compile time (unrolled) ...
template <size_t... P>
static inline uint64_t column_fixed(const unsigned char *col, size_t rowsz, std::index_sequence<P...>)
{
	return (0 | ... | (spread_byte(col[P * rowsz]) << P));
}

// ... or taken from nplanes when NPLANES is 0.
template <int NPLANES> static inline uint64_t column(const unsigned char *col, size_t rowsz, int nplanes)
{
	if (NPLANES > 0) {
		return column_fixed(col, rowsz, std::make_index_sequence<NPLANES>());
	}
	uint64_t v = 0;
	for (int p = 0; p < nplanes; p++) {
		v |= spread_byte(col[(size_t)p * rowsz]) << p;
	}
	return v;
}

// Merges the plane rows (rowsz bytes apart) into width palette indices.
template <int NPLANES>
static void combine_rows(const unsigned char *planes, size_t rowsz, int nplanes, unsigned char *out, size_t width)
{
	size_t full = width / 8;
	for (size_t c = 0; c < full; c++) {
		uint64_t v = column<NPLANES>(planes + c, rowsz, nplanes);
		memcpy(out + c * 8, &v, 8);
	}
	if (width % 8) {
		uint64_t v = column<NPLANES>(planes + full, rowsz, nplanes);
		unsigned char tail[8];
		memcpy(tail, &v, 8);
		memcpy(out + full * 8, tail, width % 8);
	}
}

static void combine_planes(const unsigned char *planes, size_t rowsz, int nplanes, unsigned char *out, size_t width)
{
	switch (nplanes) {
	case 8:
		combine_rows<8>(planes, rowsz, nplanes, out, width);
		break;
	case 5:
		combine_rows<5>(planes, rowsz, nplanes, out, width);
		break;
	case 4:
		combine_rows<4>(planes, rowsz, nplanes, out, width);
		break;
	default:
		combine_rows<0>(planes, rowsz, nplanes, out, width);
		break;
	}
}

// Bytes behind a decoded row that a fast run copy may write into.
constexpr size_t RUN_SLACK = 128 + 16;

static int read_body_ilbm(FILE *fp, const bitmap_header *bmhd, uint32_t size, image *img)
{
	assert(bmhd->width == img->width);
	assert(bmhd->height == img->height);
	assert(img->pixels);
	size_t width = bmhd->width;
	size_t rowsz = (width + 15) / 16 * 2;
	int nplanes = bmhd->nplanes;
	int nrows = nplanes + (bmhd->masking & 1);
	size_t rowbytes = (size_t)nrows * rowsz;
	unsigned char *out = img->pixels;
	int res = 0;

	if (bmhd->compression == 0) {
		// Raw image rows are merged straight from the read-ahead buffer.
		unsigned char *buf = (unsigned char *)malloc(BODY_BUFSZ + 16);
		if (!buf) {
			return -1;
		}
		body_source src = {fp, buf, 0, 0, size, false};
		for (int y = 0; y < bmhd->height && res == 0; y++, out += width) {
			if (!source_has(&src, rowbytes)) {
				res = -1;
			} else {
				combine_planes(src.buf + src.pos, rowsz, nplanes, out, width);
				src.pos += rowbytes;
			}
		}
		if (res == 0) {
			res = source_finish(&src);
		}
		free(buf);
		return res;
	}

	// The plane rows of one image row (the mask row last, decoded and dropped), then
	// the read-ahead buffer.
	size_t rows_room = rowbytes + RUN_SLACK;
	unsigned char *scratch = (unsigned char *)malloc(rows_room + BODY_BUFSZ + 16);
	if (!scratch) {
		return -1;
	}
	body_source src = {fp, scratch + rows_room, 0, 0, size, false};
	for (int y = 0; y < bmhd->height && res == 0; y++, out += width) {
		for (int p = 0; p < nrows && res == 0; p++) {
			size_t at = (size_t)p * rowsz;
			res = read_compressed_scanline(&src, scratch + at, rowsz, rows_room - at);
		}
		if (res == 0) {
			combine_planes(scratch, rowsz, nplanes, out, width);
		}
	}
	if (res == 0) {
		res = source_finish(&src);
	}
	free(scratch);
	return res;
}

static int read_body_pbm(FILE *fp, const bitmap_header *bmhd, uint32_t size, image *img)
{
	assert(bmhd->width == img->width);
	assert(bmhd->height == img->height);
	assert(img->pixels);
	size_t width = bmhd->width;
	size_t total = width * bmhd->height;

	if (bmhd->compression == 0) {
		return fread(img->pixels, 1, total, fp) == total ? 0 : -1;
	}

	unsigned char *buf = (unsigned char *)malloc(BODY_BUFSZ + 16);
	if (!buf) {
		return -1;
	}
	body_source src = {fp, buf, 0, 0, size, false};
	int res = 0;
	// Rows decode straight into the picture; a fast copy may run into the next row,
	// never past the last.
	for (size_t off = 0; off < total && res == 0; off += width) {
		res = read_compressed_scanline(&src, img->pixels + off, width, total - off);
	}
	if (res == 0) {
		res = source_finish(&src);
	}
	free(buf);
	return res;
}

// Empties the record of everything a failed read attached.
static void release_record(image *img)
{
	free(img->pixels);
	colrange *rng = img->range;
	while (rng) {
		colrange *next = rng->next;
		free(rng);
		rng = next;
	}
	memset(img, 0, sizeof *img);
}

// Outcome of one chunk inside a group.
enum chunk_step {
	STEP_NEXT, // go on with the next chunk
	STEP_END,  // the stream cannot move on: the walk is over
	STEP_FAIL  // the read fails
};

// Skips a chunk's data and its pad byte.
static chunk_step skip_chunk(FILE *fp, uint32_t size)
{
	return skip_bytes(fp, size) == 0 && skip_pad(fp) == 0 ? STEP_NEXT : STEP_END;
}

static chunk_step read_bmhd_chunk(FILE *fp, const chdr *hdr, bitmap_header *bmhd, image *img)
{
	if (hdr->size != sizeof *bmhd) {
		log_say(LOG_PROBLEM, MSG_LBM_BMHD_SIZE);
		return STEP_FAIL;
	}
	if (read_bmhd(fp, bmhd) == -1) {
		return STEP_FAIL;
	}
	img->width = bmhd->width;
	img->height = bmhd->height;
	img->bpp = bmhd->nplanes;
	if (bmhd->nplanes > 8) {
		log_say(LOG_PROBLEM, MSG_LBM_PLANES, bmhd->nplanes);
		return STEP_FAIL;
	}
	if (tint_check_size(bmhd->width, bmhd->height) == -1) {
		return STEP_FAIL;
	}
	// A later BMHD replaces the picture. Zero-filled, so that no pixel is ever left
	// unset whichever BODY chunks follow.
	free(img->pixels);
	img->pixels = (unsigned char *)calloc((size_t)bmhd->width * bmhd->height, 1);
	if (!img->pixels) {
		log_say(LOG_PROBLEM, MSG_LBM_IMAGE_ALLOC, img->width, img->height);
		return STEP_FAIL;
	}
	return STEP_NEXT;
}

static chunk_step read_cmap_chunk(FILE *fp, const chdr *hdr, image *img)
{
	if (hdr->size > sizeof img->palette) {
		log_say(LOG_PROBLEM, MSG_LBM_CMAP_SIZE);
		return STEP_FAIL;
	}
	unsigned char cmap[sizeof img->palette];
	if (fread(cmap, 1, hdr->size, fp) != hdr->size) {
		log_say(LOG_PROBLEM, MSG_LBM_CMAP_READ);
		return STEP_FAIL;
	}
	memcpy(img->palette, cmap, hdr->size);
	return skip_pad(fp) == 0 ? STEP_NEXT : STEP_END;
}

static chunk_step read_crng_chunk(FILE *fp, const chdr *hdr, image *img, bool *dropped)
{
	crng rng;
	if (hdr->size != sizeof rng) {
		log_say(LOG_PROBLEM, MSG_LBM_CRNG_SIZE);
		return STEP_FAIL;
	}
	if (read_crng(fp, &rng) == -1) {
		log_say(LOG_PROBLEM, MSG_LBM_CRNG_READ);
		return STEP_FAIL;
	}
	if (rng.low == rng.high || rng.rate == 0) {
		return STEP_NEXT;
	}
	if (img->num_ranges >= TINT_MAX_RANGES) {
		if (!*dropped) {
			log_say(LOG_PROBLEM, MSG_RANGES_DROPPED, TINT_MAX_RANGES);
			*dropped = true;
		}
		return STEP_NEXT;
	}
	colrange *node = (colrange *)malloc(sizeof *node);
	if (!node) {
		log_say(LOG_PROBLEM, MSG_LBM_RANGE_ALLOC);
		return STEP_FAIL;
	}
	node->low = rng.low;
	node->high = rng.high;
	node->cmode = (rng.flags & CRNG_REVERSE) ? CYCLE_REVERSE : CYCLE_NORMAL;
	node->rate = rng.rate;
	node->next = img->range;
	img->range = node;
	img->num_ranges++;
	return STEP_NEXT;
}

static chunk_step read_body_chunk(FILE *fp, const chdr *hdr, uint32_t type, const bitmap_header *bmhd, image *img)
{
	if (!img->pixels) {
		log_say(LOG_PROBLEM, MSG_LBM_BODY_BEFORE_BMHD);
		return STEP_FAIL;
	}
	if (type == IFF_ILBM) {
		if (read_body_ilbm(fp, bmhd, hdr->size, img) == -1) {
			log_say(LOG_PROBLEM, MSG_LBM_ILBM_READ);
			return STEP_FAIL;
		}
	} else {
		assert(type == IFF_PBM);
		if (read_body_pbm(fp, bmhd, hdr->size, img) == -1) {
			log_say(LOG_PROBLEM, MSG_LBM_PBM_READ);
			return STEP_FAIL;
		}
	}
	return skip_pad(fp) == 0 ? STEP_NEXT : STEP_END;
}

// Walks one group's chunks; size counts the bytes behind the type field. The result
// turns to success once a BODY has been decoded; any later failure still fails.
static int read_ilbm_pbm(FILE *fp, uint32_t type, uint32_t size, image *img)
{
	long start = ftell(fp);
	memset(img, 0, sizeof *img);
	bitmap_header bmhd = {};
	int res = -1;
	chdr hdr;
	chunk_step step = STEP_NEXT;
	bool dropped = false;

	while (step == STEP_NEXT && start >= 0 && read_header(fp, &hdr) == 0) {
		long pos = ftell(fp);
		// A chunk counts only when its header ends inside the group.
		if (pos < 0 || (uint64_t)(pos - start) >= size) {
			break;
		}
		switch (hdr.id) {
		case IFF_BMHD:
			step = read_bmhd_chunk(fp, &hdr, &bmhd, img);
			break;
		case IFF_CMAP:
			step = read_cmap_chunk(fp, &hdr, img);
			break;
		case IFF_CRNG:
			step = read_crng_chunk(fp, &hdr, img, &dropped);
			break;
		case IFF_BODY:
			step = read_body_chunk(fp, &hdr, type, &bmhd, img);
			if (step != STEP_FAIL) {
				res = 0;
			}
			break;
		default:
			step = skip_chunk(fp, hdr.size);
			break;
		}
	}
	if (step == STEP_FAIL) {
		res = -1;
	}
	if (res == -1) {
		release_record(img);
	}
	return res;
}

// Top-level chunks looked at before a file is taken for something else: real
// pictures start with their group, and a file of small or empty chunks (a sparse
// file reads as nothing else) would otherwise be walked to its end.
constexpr int MAX_TOP_CHUNKS = 8192;

// Top-level walk: stops behind the type of the first group of type ILBM or PBM.
static int find_group(FILE *fp, uint32_t *type, uint32_t *size)
{
	chdr hdr;
	for (int n = 0; n < MAX_TOP_CHUNKS && read_header(fp, &hdr) == 0; n++) {
		if (hdr.id == IFF_FORM || hdr.id == IFF_CAT || hdr.id == IFF_LIST) {
			if (read32(fp, type) == -1) {
				return -1;
			}
			if (*type == IFF_ILBM || *type == IFF_PBM) {
				*size = hdr.size;
				return 0;
			}
			hdr.size -= 4;
		}
		if (skip_bytes(fp, hdr.size) == -1) {
			return -1;
		}
	}
	return -1;
}

int file_is_lbm(FILE *fp)
{
	uint32_t type, size;
	int found = find_group(fp, &type, &size) == 0;
	rewind(fp);
	return found;
}

int load_image_lbm(image *img, FILE *fp)
{
	uint32_t type, size;
	if (find_group(fp, &type, &size) == -1) {
		return -1;
	}
	return read_ilbm_pbm(fp, type, size - 4, img);
}

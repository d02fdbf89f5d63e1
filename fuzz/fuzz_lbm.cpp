// Fuzz target: IFF ILBM/PBM files through the loading entry. Besides the sanitizers,
// every input is decoded a second time by a plain in-memory reader written here from
// the file format alone (no read-ahead, no fast copies), and the two records must
// agree field by field: same result, size, planes, palette, ranges and pixels.
#include "fuzz_common.h"
#include "image.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One CRNG entry as the reference decodes it: just the four values that compare checks against a
// loaded range.
struct ref_range {
	int low, high, cmode;
	uint32_t rate;
};

struct ref_picture {
	bool claimed = false; // some top-level group has type ILBM or PBM
	int rc = -1;
	bool silent = false; // a failure the reader reports without a message
	int width = 0, height = 0, bpp = 0;
	unsigned char palette[768] = {};
	std::vector<ref_range> ranges; // newest first
	std::vector<unsigned char> pixels;
};

// Packs four characters high byte first, the way u32 reads an id, so both compare as plain
// integers. A three-letter id needs its trailing space, as in "PBM ".
uint32_t tag(const char *s)
{
	return (uint32_t)(unsigned char)s[0] << 24 | (uint32_t)(unsigned char)s[1] << 16 |
		(uint32_t)(unsigned char)s[2] << 8 | (unsigned char)s[3];
}

// The file as a stream: a position that may lie beyond the end after a skip.
struct stream {
	const uint8_t *data;
	uint64_t size;
	uint64_t pos;

	// Hands out a pointer to the next n bytes, or fails without moving. The test of pos against
	// size comes first because a skip can leave pos past the end, where size - pos would wrap to a
	// huge count.
	bool take(uint64_t n, const uint8_t **at)
	{
		if (pos > size || size - pos < n) {
			return false;
		}
		*at = data + pos;
		pos += n;
		return true;
	}
	bool u32(uint32_t *v)
	{
		const uint8_t *p;
		if (!take(4, &p)) {
			return false;
		}
		*v = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
		return true;
	}
	bool byte(int *v)
	{
		const uint8_t *p;
		if (!take(1, &p)) {
			return false;
		}
		*v = *p;
		return true;
	}
	// Rounds up to an even position counted from the start of the file: 15 becomes 16, and 16
	// stays.
	void pad() { pos += pos & 1; }
};

// ByteRun1 into width bytes; runs reaching past the row are consumed whole.
bool byterun1(stream &s, unsigned char *row, size_t width)
{
	size_t done = 0;
	while (done < width) {
		int c;
		if (!s.byte(&c)) {
			return false;
		}
		// Read as signed, 0 to 127 announces n + 1 literals and -1 to -127 repeats the next byte 1
		// - n times: 0xF9 is -7 and gives 8 copies. -128 does nothing.
		int n = (signed char)c;
		if (n >= 0) {
			const uint8_t *p;
			if (!s.take((uint64_t)n + 1, &p)) {
				return false;
			}
			for (int i = 0; i <= n; i++) {
				// Only the store is guarded, while done keeps counting: ten literals in a row of 8
				// store 8 and leave done at 10, which ends the outer loop.
				if (done < width) {
					row[done] = p[i];
				}
				done++;
			}
		} else if (n != -128) {
			int v;
			if (!s.byte(&v)) {
				return false;
			}
			for (int i = 0; i < 1 - n; i++) {
				if (done < width) {
					row[done] = (unsigned char)v;
				}
				done++;
			}
		}
	}
	return true;
}

bool plane_row(stream &s, bool compressed, unsigned char *row, size_t n)
{
	if (compressed) {
		return byterun1(s, row, n);
	}
	const uint8_t *p;
	if (!s.take(n, &p)) {
		return false;
	}
	memcpy(row, p, n);
	return true;
}

bool body(stream &s, bool ilbm, int width, int height, int nplanes, int masking, int compression,
	std::vector<unsigned char> &pix)
{
	size_t w = (size_t)width;
	// A PBM row holds one byte per pixel, so the plane count and masking play no part in it.
	if (!ilbm) {
		for (int y = 0; y < height; y++) {
			if (!plane_row(s, compression != 0, &pix[(size_t)y * w], w)) {
				return false;
			}
		}
		return true;
	}
	// Plane rows are whole 16-bit words: a width of 21 gives 36 / 16 = 2 words, or 4 bytes.
	size_t rowsz = (w + 15) / 16 * 2;
	std::vector<unsigned char> row(rowsz);
	for (int y = 0; y < height; y++) {
		unsigned char *out = &pix[(size_t)y * w];
		memset(out, 0, w);
		// Masking 1 and 3 have bit 0 set and add a row after the planes. It must be read although
		// its bits are dropped, or the next line would start at the wrong byte.
		for (int p = 0; p < nplanes + (masking & 1); p++) {
			if (!plane_row(s, compression != 0, row.data(), rowsz)) {
				return false;
			}
			if (p == nplanes) {
				continue; // the mask row
			}
			for (size_t x = 0; x < w; x++) {
				// The leftmost pixel is the top bit, and plane p supplies bit p of the index: x =
				// 10 takes bit 5 of row[1]. group refuses more than 8 planes, so the result fits a
				// byte.
				out[x] |= (unsigned char)(((row[x / 8] >> (7 - x % 8)) & 1) << p);
			}
		}
	}
	return true;
}

// Returns -1 on any failure; fills pic on success.
int group(stream &s, uint32_t type, uint32_t size, ref_picture &pic)
{
	uint64_t start = s.pos;
	int res = -1;
	bool have_pixels = false;
	int nplanes = 0, masking = 0, compression = 0;
	for (;;) {
		uint32_t id, csize;
		// A header that ends at or past the group's size ends the walk, even if its bytes could be
		// read. After a BODY that is success; before one it is the silent failure.
		if (!s.u32(&id) || !s.u32(&csize) || s.pos - start >= size) {
			pic.silent = res == -1;
			return res;
		}
		const uint8_t *p;
		if (id == tag("BMHD")) {
			if (csize != 20) {
				return -1;
			}
			if (!s.take(20, &p)) {
				pic.silent = true;
				return -1;
			}
			pic.width = p[0] << 8 | p[1];
			pic.height = p[2] << 8 | p[3];
			nplanes = p[8];
			masking = p[9];
			compression = p[10];
			pic.bpp = nplanes;
			if (nplanes > 8 || pic.width < 1 || pic.height < 1 || pic.width > TINT_MAX_SIDE ||
				pic.height > TINT_MAX_SIDE || (int64_t)pic.width * pic.height > TINT_MAX_PIXELS) {
				return -1;
			}
			// A repeated BMHD replaces the size and the array together, which keeps body inside
			// the array. It also clears pixels that an earlier BODY decoded.
			pic.pixels.assign((size_t)pic.width * pic.height, 0);
			have_pixels = true;
		} else if (id == tag("CMAP")) {
			if (csize > 768 || !s.take(csize, &p)) {
				return -1;
			}
			// A short CMAP replaces only the leading bytes; the rest of the palette keeps its
			// values.
			memcpy(pic.palette, p, csize);
			s.pad();
		} else if (id == tag("CRNG")) {
			if (csize != 8 || !s.take(8, &p)) {
				return -1;
			}
			ref_range r;
			r.rate = (uint32_t)(p[2] << 8 | p[3]);
			int flags = p[4] << 8 | p[5];
			r.low = p[6];
			r.high = p[7];
			r.cmode = (flags & 2) ? CYCLE_REVERSE : CYCLE_NORMAL;
			// check_load accepts no range that cannot move, so these are dropped here too, or the
			// counts would differ.
			if (r.low != r.high && r.rate != 0) {
				pic.ranges.insert(pic.ranges.begin(), r);
			}
		} else if (id == tag("BODY")) {
			// The chunk's stated size is not used: the rows decide how far the stream moves, and
			// whatever follows them is read as the next header.
			if (!have_pixels ||
				!body(s, type == tag("ILBM"), pic.width, pic.height, nplanes, masking, compression, pic.pixels)) {
				return -1;
			}
			res = 0;
			s.pad();
		} else {
			// The 64-bit position cannot wrap on a size near 4 GiB; it lands past the end and the
			// next header read fails.
			s.pos += csize;
			s.pad();
		}
	}
}

void reference(const uint8_t *data, size_t size, ref_picture &pic)
{
	stream s = {data, size, 0};
	for (;;) {
		uint32_t id, csize;
		if (!s.u32(&id) || !s.u32(&csize)) {
			return;
		}
		if (id == tag("FORM") || id == tag("CAT ") || id == tag("LIST")) {
			uint32_t type;
			if (!s.u32(&type)) {
				return;
			}
			if (type == tag("ILBM") || type == tag("PBM ")) {
				pic.claimed = true;
				pic.rc = group(s, type, csize - 4, pic);
				return;
			}
			// The type's four bytes are already taken, so a group of size 32 has 28 left to skip.
			csize -= 4;
		}
		s.pos += csize;
	}
}

void compare(const ref_picture &ref, const image &img)
{
	// The size and, below, the range count are settled before the loops and memcmp calls that take
	// their bounds from them.
	if (img.width != ref.width || img.height != ref.height || img.bpp != ref.bpp) {
		fuzz::fail("size or planes differ from the reference",
			std::to_string(img.width) + "x" + std::to_string(img.height) + "x" + std::to_string(img.bpp) + " against " +
				std::to_string(ref.width) + "x" + std::to_string(ref.height) + "x" + std::to_string(ref.bpp));
	}
	if (memcmp(img.palette, ref.palette, 768) != 0) {
		fuzz::fail("palette differs from the reference");
	}
	if ((size_t)img.num_ranges != ref.ranges.size()) {
		fuzz::fail("range count differs from the reference");
	}
	for (size_t i = 0; i < ref.ranges.size(); i++) {
		const colrange &r = img.range[i];
		const ref_range &e = ref.ranges[i];
		if (r.low != e.low || r.high != e.high || r.cmode != e.cmode || r.rate != e.rate) {
			fuzz::fail("range differs from the reference", std::to_string(i));
		}
	}
	if (memcmp(img.pixels, ref.pixels.data(), ref.pixels.size()) != 0) {
		size_t i = 0;
		while (img.pixels[i] == ref.pixels[i]) {
			i++;
		}
		fuzz::fail("pixels differ from the reference", "first at byte " + std::to_string(i));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	ref_picture ref;
	reference(data, size, ref);
	image img = {};
	int rc;
	{
		fuzz::output_catch cap;
		rc = tint_load_image_mem(&img, data, size);
		// The caught text is filled in only by finish, so it has to run before the checks read it.
		cap.finish();
		fuzz::check_load(rc, img, cap, ref.claimed && ref.silent);
		if (ref.claimed && ref.silent && !cap.err_text.empty()) {
			fuzz::fail("a failure the reader reports silently printed", cap.err_text);
		}
	}
	// Without an ILBM or PBM group the reference has no verdict; such input may still load as a
	// text picture.
	if (ref.claimed) {
		if (rc != ref.rc) {
			fuzz::fail("result differs from the reference", std::to_string(rc) + " against " + std::to_string(ref.rc));
		}
		if (rc == 0) {
			compare(ref, img);
		}
	}
	tint_destroy_image(&img);
	return 0;
}

// The IFF ILBM/PBM reader: fixtures built with the writer in tools/iffwrite.h and by
// hand, decoded through a temporary stream; messages are checked word for word.
#include "image.h"
#include "imagelbm.h"
#include "capture.h"
#include "iffwrite.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using iffw::bytes;
using iffw::bmhd_info;
using iffw::picture;
using iffw::range_info;

// Releases what the reader attached: the ranges are still a list at this point.
void free_record(image &img)
{
	// The walk ends at the count or at the null link, whichever comes first, so a count that
	// exceeds the list does no harm.
	colrange *rng = img.range;
	for (int i = 0; i < img.num_ranges && rng; i++) {
		// The link has to be read before the node is freed, since the node's memory must not be
		// touched afterwards.
		colrange *next = rng->next;
		free(rng);
		rng = next;
	}
	free(img.pixels);
	// Clearing the record makes a second call harmless: the count is then 0 and free gets a null
	// pointer.
	memset(&img, 0, sizeof img);
}

// The comparison runs over the raw bytes of the whole record, so a leftover pointer, count or
// palette value in any field makes it false. Failure tests use it to show that the reader cleared
// what it had already filled in.
bool all_zero(const image &img)
{
	static const image zero = {};
	return memcmp(&img, &zero, sizeof img) == 0;
}

// One run of load_image_lbm over a file's bytes.
struct loaded {
	// Holds the reader's own result, 0 or -1 in these tests, or -2 when load could not create the
	// temporary stream and the reader never ran.
	int res = 0;
	std::string err;
	image img = {};
	long pos = 0; // stream position afterwards
	loaded() = default;
	// The destructor frees what img points to, so a copy would free the same pixels and ranges
	// twice. This is why load hands the object out through a unique_ptr.
	loaded(const loaded &) = delete;
	loaded &operator=(const loaded &) = delete;
	~loaded() { free_record(img); }

	// One byte per pixel, rows without gaps. A record with no buffer gives an empty vector, which
	// lets tables of expected results write {} for a failed load.
	std::vector<uint8_t> pixels() const
	{
		if (!img.pixels) {
			return {};
		}
		// The cast comes before the multiplication so that the product is computed in size_t and
		// not in int.
		return std::vector<uint8_t>(img.pixels, img.pixels + (size_t)img.width * img.height);
	}
};

// Gives back a stream positioned at the first byte, or null if no temporary file could be made.
// The caller closes it, and closing also removes the file.
FILE *stream_of(const bytes &file)
{
	FILE *fp = tmpfile();
	if (!fp) {
		return nullptr;
	}
	if (!file.empty()) {
		fwrite(file.data(), 1, file.size(), fp);
	}
	// Besides going back to the start, the repositioning is required by C between writing to a
	// stream and reading from it.
	rewind(fp);
	return fp;
}

// Never returns null: if the stream cannot be made, the test is marked as failed and res is -2,
// which matches neither result the tests expect. The returned object owns the decoded picture and
// outlives the stream.
std::unique_ptr<loaded> load(const bytes &file)
{
	auto out = std::make_unique<loaded>();
	FILE *fp = stream_of(file);
	if (!fp) {
		ADD_FAILURE() << "tmpfile failed";
		out->res = -2;
		return out;
	}
	// Capturing starts after the stream exists and finishes right after the reader returns, so err
	// holds what was written to stderr during that one call.
	tint_test::capture err(stderr);
	out->res = load_image_lbm(&out->img, fp);
	out->err = err.finish();
	// The position must be taken before fclose. Tests compare it with the file size to see that
	// the walk reached the end exactly.
	out->pos = ftell(fp);
	fclose(fp);
	return out;
}

// Deterministic pixel values below 2^bits.
std::vector<uint8_t> pattern(int width, int height, int bits, unsigned seed)
{
	// The sequence depends on nothing but the seed, so a failing case fails again with the same
	// pixels.
	std::vector<uint8_t> px((size_t)width * height);
	uint32_t s = seed * 2654435761u + 1;
	for (auto &v : px) {
		s = s * 1103515245u + 12345u;
		// The value is taken from bit 16 upwards because the low bits of such a generator repeat
		// after short periods. With bits = 5 the mask is 31, so the value fits five planes.
		v = (uint8_t)((s >> 16) & ((1u << bits) - 1));
	}
	return px;
}

// Returns 3 * n bytes, one r, g, b triple per entry. Entry 2 is 2, 253, 14; the third component
// wraps at 256, so entry 37 has 259 - 256 = 3 there. An odd n gives an odd byte count, which the
// CMAP pad test relies on.
bytes gray_palette(int n)
{
	bytes rgb;
	for (int i = 0; i < n; i++) {
		rgb += (char)i;
		rgb += (char)(255 - i);
		rgb += (char)(i * 7);
	}
	return rgb;
}

// Builds the input for iffw::write; its pixels member doubles as the expected result of decoding.
// Fields not set here keep the defaults of picture.
picture make_picture(int width, int height, int nplanes, bool pbm, int compression, int masking = 0)
{
	picture pic;
	pic.hdr.width = (uint16_t)width;
	pic.hdr.height = (uint16_t)height;
	pic.hdr.nplanes = (uint8_t)nplanes;
	pic.hdr.compression = (uint8_t)compression;
	pic.hdr.masking = (uint8_t)masking;
	pic.pbm = pbm;
	// The palette has one entry per possible pixel value, 8 for three planes, and stops at 256
	// entries.
	pic.palette = gray_palette(1 << (nplanes < 8 ? nplanes : 8));
	// A PBM pixel is a whole byte, so it gets 8 bits whatever nplanes says. An ILBM value must
	// stay below 2^nplanes, or its upper bits would have no plane to be stored in and the round
	// trip could not match. The seed mixes the dimensions, so different shapes get different data.
	pic.pixels = pattern(width, height, pbm ? 8 : nplanes, (unsigned)(width * 131 + height * 7 + nplanes));
	return pic;
}

// Header for fixtures whose body is written by hand. The arguments are cut to the field widths, 16
// bits for the size and 8 for the rest, so values such as 65535 or 255 planes still pass through
// unchanged.
bmhd_info header(int width, int height, int nplanes, int compression = 0, int masking = 0)
{
	bmhd_info h;
	h.width = (uint16_t)width;
	h.height = (uint16_t)height;
	h.nplanes = (uint8_t)nplanes;
	h.compression = (uint8_t)compression;
	h.masking = (uint8_t)masking;
	return h;
}

// A byte string from a literal, embedded zero bytes included.
template <size_t N> bytes lit(const char (&s)[N])
{
	// N counts the terminating zero, hence N - 1. Passing the length matters for a body such as
	// the one starting with \x00, which would become empty if it were built as a C string.
	return bytes(s, N - 1);
}

// Converting char to uint8_t is modulo 256, so bytes from 0x80 up come out right even where char
// is signed.
std::vector<uint8_t> as_pixels(const bytes &b)
{
	return std::vector<uint8_t>(b.begin(), b.end());
}

// --- Pictures written by the writer decode to the pixels they were made of.

TEST(LbmRoundTrip, IlbmEveryPlaneCountWidthCompressionAndMasking)
{
	// The widths sit on both sides of the 8 and 16 pixel steps, because a plane row is padded to
	// whole 16-bit words: 16 pixels take 2 bytes, 17 take 4.
	const int widths[] = {1, 7, 8, 15, 16, 17, 100, 321};
	for (int nplanes = 1; nplanes <= 8; nplanes++) {
		for (int width : widths) {
			for (int compression = 0; compression <= 1; compression++) {
				for (int masking = 0; masking <= 3; masking++) {
					picture pic = make_picture(width, 5, nplanes, false, compression, masking);
					// Mask rows and the bits behind the last pixel carry junk the reader must ignore.
					pic.mask_fill = 0xa5;
					pic.pad_bits = 1;
					auto r = load(iffw::write(pic));
					SCOPED_TRACE(testing::Message() << "planes " << nplanes << " width " << width << " compression "
													<< compression << " masking " << masking);
					// A failed load leaves nothing to compare, so the test stops here and does not
					// go on to the fields.
					ASSERT_EQ(r->res, 0);
					EXPECT_EQ(r->err, "");
					EXPECT_EQ(r->img.width, width);
					EXPECT_EQ(r->img.height, 5);
					EXPECT_EQ(r->img.bpp, nplanes);
					EXPECT_EQ(r->pixels(), pic.pixels);
				}
			}
		}
	}
}

TEST(LbmRoundTrip, PbmOddAndEvenWidths)
{
	// Odd widths matter because a PBM row holds exactly width bytes here, without the word padding
	// that ILBM plane rows have.
	const int widths[] = {1, 3, 7, 16, 17, 100, 321};
	for (int width : widths) {
		for (int compression = 0; compression <= 1; compression++) {
			picture pic = make_picture(width, 4, 8, true, compression);
			auto r = load(iffw::write(pic));
			SCOPED_TRACE(testing::Message() << "width " << width << " compression " << compression);
			ASSERT_EQ(r->res, 0);
			EXPECT_EQ(r->err, "");
			EXPECT_EQ(r->img.width, width);
			EXPECT_EQ(r->img.bpp, 8);
			EXPECT_EQ(r->pixels(), pic.pixels);
		}
	}
}

// Bodies much larger than any read-ahead buffer, incompressible and highly compressible.
TEST(LbmRoundTrip, LargeBodies)
{
	struct {
		int width, height, nplanes;
		bool pbm, flat;
	} cases[] = {
		{640, 480, 8, false, false},
		{640, 480, 8, false, true},
		{1001, 203, 5, false, false},
		{700, 300, 8, true, false},
		{700, 300, 8, true, true},
		{16384, 3, 8, false, false},
		{16384, 2, 8, true, false},
	};
	for (const auto &c : cases) {
		for (int compression = 0; compression <= 1; compression++) {
			picture pic = make_picture(c.width, c.height, c.nplanes, c.pbm, compression, 1);
			// Flat cases get runs of 1000 equal pixels, far longer than the 128 bytes one repeat
			// can cover. At 640x480 the value wraps to 0 at pixel 256000, which is fine because
			// the flat cases have 8 planes.
			if (c.flat) {
				for (size_t i = 0; i < pic.pixels.size(); i++) {
					pic.pixels[i] = (uint8_t)(i / 1000);
				}
			}
			auto r = load(iffw::write(pic));
			SCOPED_TRACE(
				testing::Message() << c.width << "x" << c.height << " pbm " << c.pbm << " compression " << compression);
			ASSERT_EQ(r->res, 0);
			EXPECT_EQ(r->err, "");
			// Compared as a bool, so a mismatch reports the trace line and not the contents of two
			// very large vectors.
			EXPECT_TRUE(r->pixels() == pic.pixels);
		}
	}
}

// --- Plane layout, checked against bytes written by hand.

TEST(LbmPlanes, BitOrderRowSizeAndPlaneWeights)
{
	struct pixel {
		int x, y, v;
	};
	// Offsets count bytes from the start of the body, plane after plane within a row. In the
	// 320-pixel case a plane row is 40 bytes, so 4 * 40 + 39 is the last byte of plane 4; its bit
	// 0 is pixel 319, with value 1 << 4 = 16. Offset 200 is plane 0 of row 1. In the 9-pixel case
	// only the top bit of the second byte is a pixel, so 0x7f there leaves row 1 at zero.
	struct {
		const char *name;
		int width, height, nplanes;
		std::vector<std::pair<size_t, uint8_t>> body; // offset, value; the rest 0
		size_t body_size;
		std::vector<pixel> set; // every other pixel is 0
	} cases[] = {
		{"no planes give index 0", 5, 2, 0, {}, 0, {}},
		{"leftmost pixel is bit 7", 16, 1, 1, {{0, 0x80}, {1, 0x01}}, 2, {{0, 0, 1}, {15, 0, 1}}},
		{"plane 0 is the low bit", 3, 1, 2, {{0, 0xa0}, {2, 0x60}}, 4, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}}},
		{"bits behind the width are ignored", 9, 2, 1, {{0, 0xff}, {1, 0xff}, {3, 0x7f}}, 4,
			{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}, {7, 0, 1}, {8, 0, 1}}},
		{"a 100-pixel row is 14 bytes", 100, 2, 1, {{12, 0x10}, {14, 0x80}}, 28, {{99, 0, 1}, {0, 1, 1}}},
		{"a 320-pixel 5-plane row is 200 bytes", 320, 2, 5, {{0, 0x80}, {4 * 40 + 39, 0x01}, {40, 0x40}, {200, 0x80}},
			400, {{0, 0, 1}, {319, 0, 16}, {1, 0, 2}, {0, 1, 1}}},
		{"eight planes give eight weights", 8, 1, 8,
			{{0, 0x80}, {2, 0x40}, {4, 0x20}, {6, 0x10}, {8, 0x08}, {10, 0x04}, {12, 0x02}, {14, 0x01}}, 16,
			{{0, 0, 1}, {1, 0, 2}, {2, 0, 4}, {3, 0, 8}, {4, 0, 16}, {5, 0, 32}, {6, 0, 64}, {7, 0, 128}}},
		{"all eight planes set give 255", 1, 1, 8,
			{{0, 0x80}, {2, 0x80}, {4, 0x80}, {6, 0x80}, {8, 0x80}, {10, 0x80}, {12, 0x80}, {14, 0x80}}, 16,
			{{0, 0, 255}}},
		{"six planes give values up to 63", 2, 1, 6,
			{{0, 0xc0}, {2, 0xc0}, {4, 0xc0}, {6, 0xc0}, {8, 0xc0}, {10, 0x40}}, 12, {{0, 0, 31}, {1, 0, 63}}},
	};
	for (const auto &c : cases) {
		// Bytes not listed stay 0, so a pixel that the reader takes from the wrong offset shows up
		// as a difference.
		bytes body(c.body_size, '\0');
		for (const auto &b : c.body) {
			body[b.first] = (char)b.second;
		}
		// The full picture is compared, so a bit landing on an unlisted pixel fails as surely as a
		// missing one.
		std::vector<uint8_t> want((size_t)c.width * c.height, 0);
		for (const auto &p : c.set) {
			want[(size_t)p.y * c.width + p.x] = (uint8_t)p.v;
		}
		// A chunk behind the BODY, so that an empty BODY still ends inside the group.
		bytes file = iffw::group("FORM", "ILBM",
			iffw::bmhd(header(c.width, c.height, c.nplanes)) + iffw::chunk("BODY", body) + iffw::chunk("JUNK", "xy"));
		auto r = load(file);
		SCOPED_TRACE(c.name);
		ASSERT_EQ(r->res, 0);
		EXPECT_EQ(r->img.bpp, c.nplanes);
		EXPECT_EQ(r->pixels(), want);
	}
}

TEST(LbmPlanes, MaskRowsOnlyWhenBitZeroIsSet)
{
	// Two pixels, one plane: plane row 0x40 gives pixels 0, 1; a mask row is 0xff 0xff.
	const bytes plane("\x40\x00", 2);
	const bytes mask("\xff\xff", 2);
	// Control byte 1 copies the next two bytes, which gives the plane row 0x40 0x00.
	const bytes plane_c("\x01\x40\x00", 3);
	// Same bytes as the raw mask but read differently: control 0xff repeats the following 0xff
	// twice. Taken for pixels, such a row would give 1, 1 in place of 0, 1.
	const bytes mask_c("\xff\xff", 2);
	struct {
		int masking, compression;
		bytes body;
	} cases[] = {
		{0, 0, plane + plane},
		{1, 0, plane + mask + plane + mask},
		{2, 0, plane + plane},
		{3, 0, plane + mask + plane + mask},
		{0, 1, plane_c + plane_c},
		{1, 1, plane_c + mask_c + plane_c + mask_c},
		{2, 1, plane_c + plane_c},
		{3, 1, plane_c + mask_c + plane_c + mask_c},
	};
	for (const auto &c : cases) {
		bytes file = iffw::group("FORM", "ILBM",
			iffw::bmhd(header(2, 2, 1, c.compression, c.masking)) + iffw::chunk("BODY", c.body) +
				iffw::crng({100, 1, 0, 1}));
		auto r = load(file);
		SCOPED_TRACE(testing::Message() << "masking " << c.masking << " compression " << c.compression);
		ASSERT_EQ(r->res, 0);
		EXPECT_EQ(r->pixels(), (std::vector<uint8_t>{0, 1, 0, 1}));
		// The chunk behind the body is found only if the body was consumed exactly.
		EXPECT_EQ(r->img.num_ranges, 1);
	}
}

// --- ByteRun1, written by hand (PBM rows, so each row decodes to width bytes).

TEST(LbmByteRun1, ControlBytes)
{
	// A control byte n up to 127 copies the next n + 1 bytes, one from 129 up repeats the next
	// byte 257 - n times, and 128 does nothing and takes no data. So 0xfc repeats 257 - 252 = 5
	// times and 0x81 128 times. A run longer than the rest of its row is consumed in full and its
	// surplus dropped: in the 6x2 case "ab" and "cdef" fill row 0, "ghijkl" is skipped, and the
	// seven 0x35 bytes of 0xfa fill row 1 with six.
	struct {
		const char *name;
		int width, height;
		bytes body;
		bytes want;
	} cases[] = {
		{"literal", 4, 1,
			lit("\x03"
				"abcd"),
			"abcd"},
		{"repeat", 5, 1, lit("\xfc\x07"), bytes(5, '\x07')},
		{"-128 is skipped", 4, 1,
			lit("\x80\x01"
				"ab\x80\xff\x09"),
			lit("ab\x09\x09")},
		{"-128 first and last", 2, 1,
			lit("\x80\x80\x01"
				"xy"),
			"xy"},
		{"longest repeat", 128, 1, lit("\x81\x05"), bytes(128, '\x05')},
		{"longest literal", 128, 1, "\x7f" + bytes(128, 'q'), bytes(128, 'q')},
		{"literal run crossing the row end", 6, 2,
			lit("\x01"
				"ab\x09"
				"cdefghijkl\xfa\x35"),
			lit("abcdef555555")},
		{"repeat run crossing the row end", 3, 2,
			lit("\xfc\x01\x02"
				"xyz"),
			lit("\x01\x01\x01xyz")},
		{"a row of one", 1, 3,
			lit("\x00"
				"a\xff"
				"b\x05"
				"cdefgh"),
			"abc"},
	};
	for (const auto &c : cases) {
		bytes file = iffw::group("FORM", "PBM ",
			iffw::bmhd(header(c.width, c.height, 8, 1)) + iffw::chunk("BODY", c.body) + iffw::crng({100, 1, 0, 1}));
		auto r = load(file);
		SCOPED_TRACE(c.name);
		ASSERT_EQ(r->res, 0);
		EXPECT_EQ(r->err, "");
		EXPECT_EQ(r->pixels(), as_pixels(c.want));
		EXPECT_EQ(r->img.num_ranges, 1);
		// The range was found and the position is the end of the file, so the reader took neither
		// too few nor too many body bytes.
		EXPECT_EQ(r->pos, (long)file.size());
	}
}

// Pixels of one ILBM row from its plane rows (plane 0 first).
std::vector<uint8_t> planar_row(const std::vector<bytes> &planes, int width)
{
	// Each plane must hold at least width / 8 bytes, rounded up. Pixel 10 comes from byte 1, bit
	// 5, of each plane, and plane p supplies bit p of the value.
	std::vector<uint8_t> px((size_t)width, 0);
	for (size_t p = 0; p < planes.size(); p++) {
		for (int x = 0; x < width; x++) {
			px[x] |= (uint8_t)((((unsigned char)planes[p][x / 8] >> (7 - x % 8)) & 1) << p);
		}
	}
	return px;
}

// The walk goes on exactly where decoding ended, whatever size the BODY declares:
// behind the last run, plus the pad byte when that position is odd.
TEST(LbmByteRun1, WalkResumesBehindTheLastRun)
{
	// For pixel 5 the bit 2 of 'a' and 'c' is clear and that of both 'e' planes is set, so its
	// value is 4 + 8 = 12.
	const std::vector<uint8_t> ilbm_px = planar_row({"ab", "cd", "ee", "ee"}, 16);
	// The bodies come in odd and even lengths, raw and packed. The one with a mask row ends in
	// 0x80 0xff 0x00: the mask has no effect on the pixels, yet its skipped control byte and its
	// run must be consumed for the walk to resume at the right place.
	struct {
		const char *name;
		const char *type;
		bmhd_info hdr;
		bytes body; // exactly the bytes the decoder takes
		std::vector<uint8_t> pixels;
	} bodies[] = {
		{"pbm, odd end", "PBM ", header(4, 2, 8, 1),
			lit("\x03"
				"abcd\xfd"
				"e"),
			as_pixels("abcdeeee")},
		{"pbm, even end", "PBM ", header(4, 2, 8, 1),
			lit("\x03"
				"abcd\x80\xfd"
				"e"),
			as_pixels("abcdeeee")},
		{"pbm raw, odd end", "PBM ", header(3, 1, 8, 0), lit("abc"), as_pixels("abc")},
		{"ilbm, even end", "ILBM", header(16, 1, 4, 1),
			lit("\x01"
				"ab\x01"
				"cd\xff"
				"e\xff"
				"e"),
			ilbm_px},
		{"ilbm, odd end", "ILBM", header(16, 1, 4, 1),
			lit("\x01"
				"ab\x01"
				"cd\xff"
				"e\x01"
				"ee"),
			ilbm_px},
		{"ilbm with a mask row", "ILBM", header(16, 1, 4, 1, 1),
			lit("\x01"
				"ab\x01"
				"cd\xff"
				"e\xff"
				"e\x80\xff\x00"),
			ilbm_px},
		{"ilbm raw", "ILBM", header(16, 1, 4, 0), lit("abcdeeee"), ilbm_px},
	};
	// Differences between the declared BODY size and the real one. The last value is no difference
	// but a marker that selects 0xffffffff as the declared size.
	const int64_t deltas[] = {0, 40, -3, -1000};
	for (const auto &b : bodies) {
		for (int64_t delta : deltas) {
			int64_t d = (int64_t)b.body.size() + delta;
			uint32_t declared = delta == -1000 ? 0xffffffffu : (uint32_t)(d < 0 ? 0 : d);
			bytes data = iffw::bmhd(b.hdr) + iffw::chunk_sized("BODY", declared, b.body);
			// The group header, the BMHD chunk and the BODY header take 12 + 28 + 8 = 48 bytes, an
			// even number, so the position behind the body is odd exactly when the body length is.
			if (b.body.size() & 1) {
				data += '\x7f'; // the pad byte, never read as data
			}
			// With 40 bytes too many declared, a reader going by that size would jump over the
			// 16-byte CRNG chunk and land inside the JUNK data. The range count below would then
			// be 0.
			data += iffw::crng({100, 1, 0, 1}) + iffw::chunk("JUNK", bytes(64, '\x81'));
			bytes file = iffw::group("FORM", b.type, data);
			auto r = load(file);
			SCOPED_TRACE(testing::Message() << b.name << ", declared " << declared);
			ASSERT_EQ(r->res, 0);
			EXPECT_EQ(r->err, "");
			EXPECT_EQ(r->pixels(), b.pixels);
			EXPECT_EQ(r->img.num_ranges, 1);
			EXPECT_EQ(r->pos, (long)file.size());
		}
	}
}

// --- Palette.

TEST(LbmPalette, CmapSizesAndPad)
{
	// The flag present separates a file without a CMAP from one whose CMAP has size 0; both must
	// leave the palette all zero.
	struct {
		const char *name;
		bool present;
		bytes cmap;
	} cases[] = {
		{"none", false, ""},
		{"32 colours", true, gray_palette(32)},
		{"5 colours and a pad byte", true, gray_palette(5)},
		{"256 colours", true, gray_palette(256)},
		{"one byte", true, lit("\x11")},
		{"empty", true, bytes()},
	};
	for (const auto &c : cases) {
		bytes data = iffw::bmhd(header(1, 1, 8));
		if (c.present) {
			data += iffw::cmap(c.cmap);
		}
		// The range behind the CMAP is found only if its pad byte was skipped.
		data += iffw::crng({100, 0, 1, 2}) + iffw::chunk("BODY", bytes(16, '\0'));
		auto r = load(iffw::group("FORM", "ILBM", data));
		SCOPED_TRACE(c.name);
		ASSERT_EQ(r->res, 0);
		EXPECT_EQ(r->img.num_ranges, 1);
		// 768 is 256 entries of 3 bytes. What the chunk does not cover stays 0, so the one-byte
		// CMAP sets just the red of entry 0.
		bytes want = c.cmap + bytes(768 - c.cmap.size(), '\0');
		EXPECT_EQ(bytes((const char *)r->img.palette, 768), want);
	}
}

TEST(LbmPalette, LaterCmapOverwritesOnlyWhatItHolds)
{
	bytes first = gray_palette(6);
	bytes second("\x01\x02\x03\x04", 4);
	auto r = load(iffw::group("FORM", "ILBM",
		iffw::bmhd(header(1, 1, 8)) + iffw::cmap(first) + iffw::cmap(second) + iffw::chunk("BODY", bytes(16, '\0'))));
	ASSERT_EQ(r->res, 0);
	// The second chunk ends in the middle of an entry: entry 0 becomes 1, 2, 3, while entry 1 gets
	// red 4 and keeps 254 and 7 from the first chunk.
	bytes merged = second + first.substr(second.size());
	EXPECT_EQ(bytes((const char *)r->img.palette, 18), merged);
	// Entry 6 is the first one behind the six colours, so neither chunk may have touched it.
	EXPECT_EQ(r->img.palette[6].r, 0);
}

// --- Colour ranges.

TEST(LbmRanges, KeptOrDroppedAndTheirMode)
{
	// Bit 1 of the flags alone selects the direction: 0xfffd has every other bit set and is still
	// normal. A range is dropped when its rate is 0 or its two ends are equal. One with low above
	// high, such as 200 and 10, is kept as it stands, not swapped. For dropped ranges the cmode
	// column is not used.
	struct {
		range_info in;
		bool kept;
		int cmode;
	} cases[] = {
		{{1000, 1, 0, 10}, true, CYCLE_NORMAL},
		{{1000, 0, 0, 10}, true, CYCLE_NORMAL},
		{{1000, 2, 0, 10}, true, CYCLE_REVERSE},
		{{1000, 3, 0, 10}, true, CYCLE_REVERSE},
		{{1, 0xfffd, 0, 255}, true, CYCLE_NORMAL},
		{{65535, 0xfffe, 3, 4}, true, CYCLE_REVERSE},
		{{5000, 1, 200, 10}, true, CYCLE_NORMAL},
		{{0, 1, 0, 10}, false, 0},
		{{0, 2, 0, 10}, false, 0},
		{{1000, 1, 5, 5}, false, 0},
		{{1000, 3, 0, 0}, false, 0},
	};
	for (const auto &c : cases) {
		auto r = load(iffw::group(
			"FORM", "ILBM", iffw::bmhd(header(1, 1, 1)) + iffw::crng(c.in) + iffw::chunk("BODY", bytes(2, '\0'))));
		SCOPED_TRACE(testing::Message() << "rate " << c.in.rate << " flags " << c.in.flags << " low " << (int)c.in.low
										<< " high " << (int)c.in.high);
		ASSERT_EQ(r->res, 0);
		ASSERT_EQ(r->img.num_ranges, c.kept ? 1 : 0);
		// A dropped range must leave no node behind, not merely a count of 0.
		if (!c.kept) {
			EXPECT_EQ(r->img.range, nullptr);
			continue;
		}
		ASSERT_NE(r->img.range, nullptr);
		EXPECT_EQ(r->img.range->low, c.in.low);
		EXPECT_EQ(r->img.range->high, c.in.high);
		EXPECT_EQ(r->img.range->rate, c.in.rate);
		EXPECT_EQ(r->img.range->cmode, c.cmode);
		EXPECT_EQ(r->img.range->next, nullptr);
	}
}

TEST(LbmRanges, ListHoldsTheLastChunkFirst)
{
	// The second range has rate 0 and equal ends, so four chunks give three nodes. Two of the
	// chunks stand behind the BODY, which shows that the walk continues after the pixels are
	// decoded.
	const range_info in[] = {{100, 1, 1, 2}, {0, 1, 9, 9}, {200, 2, 3, 4}, {300, 1, 5, 6}};
	bytes data = iffw::bmhd(header(1, 1, 1)) + iffw::crng(in[0]) + iffw::crng(in[1]) +
		iffw::chunk("BODY", bytes(2, '\0')) + iffw::crng(in[2]) + iffw::crng(in[3]);
	auto r = load(iffw::group("FORM", "ILBM", data));
	ASSERT_EQ(r->res, 0);
	ASSERT_EQ(r->img.num_ranges, 3);
	// Each kept range goes in at the head, so the order is the reverse of that in the file.
	const int want_low[] = {5, 3, 1};
	const colrange *node = r->img.range;
	for (int low : want_low) {
		ASSERT_NE(node, nullptr);
		EXPECT_EQ(node->low, low);
		node = node->next;
	}
	// The list has to end with a null link after as many nodes as num_ranges says; free_record and
	// other walks depend on it.
	EXPECT_EQ(node, nullptr);
}

// --- Group and top-level walks.

bytes small_ilbm_contents()
{
	// One plane row 0x40 0x00 for two pixels: bit 7 is clear and bit 6 is set, so the picture is
	// 0, 1.
	return iffw::bmhd(header(2, 1, 1)) + iffw::cmap(gray_palette(2)) + iffw::chunk("BODY", bytes("\x40\x00", 2));
}

bytes small_pbm_contents()
{
	return iffw::bmhd(header(3, 1, 8)) + iffw::chunk("BODY", bytes("\x07\x08\x09", 3));
}

TEST(LbmWalk, WhichGroupIsRead)
{
	const bytes ilbm = small_ilbm_contents();
	const bytes pbm = small_pbm_contents();
	const std::vector<uint8_t> ilbm_px = {0, 1};
	const std::vector<uint8_t> pbm_px = {7, 8, 9};
	// Without a CMAP, the offsets inside the group are easy to count: 4 bytes of type, 28 for the
	// BMHD chunk, then the 8-byte BODY header. The cases with a shortened group size use this sum.
	const bytes bmhd_body = iffw::bmhd(header(2, 1, 1)) + iffw::chunk("BODY", bytes("\x40\x00", 2));
	// The group size decides whether a BODY is started, not how much of it is read. A size that
	// ends with the BODY header, 4 + 28 + 8, gives no picture; one byte more and the whole body is
	// decoded. A form nested in a LIST of type ILBM is passed over as an ordinary chunk, so that
	// file has no BODY to find.
	struct {
		const char *name;
		bytes file;
		int res;
		std::vector<uint8_t> pixels;
	} cases[] = {
		{"form ilbm", iffw::group("FORM", "ILBM", ilbm), 0, ilbm_px},
		{"form pbm", iffw::group("FORM", "PBM ", pbm), 0, pbm_px},
		{"cat ilbm", iffw::group("CAT ", "ILBM", ilbm), 0, ilbm_px},
		{"list pbm", iffw::group("LIST", "PBM ", pbm), 0, pbm_px},
		{"another chunk first", iffw::chunk("JUNK", "abcd") + iffw::group("FORM", "ILBM", ilbm), 0, ilbm_px},
		// Pad bytes go by the position in the file: this PBM has none to skip.
		{"odd chunk first, no pad at the top", iffw::chunk_sized("JUNK", 3, "abc") + iffw::group("FORM", "PBM ", pbm),
			0, pbm_px},
		{"another form before the pbm",
			iffw::group("FORM", "8SVX", iffw::chunk("VHDR", bytes(20, 'x')) + iffw::group("FORM", "ILBM", ilbm)) +
				iffw::group("FORM", "PBM ", pbm),
			0, pbm_px},
		{"the first of two pictures", iffw::group("FORM", "PBM ", pbm) + iffw::group("FORM", "ILBM", ilbm), 0, pbm_px},
		{"list ilbm holding a nested form", iffw::group("LIST", "ILBM", iffw::group("FORM", "ILBM", ilbm)), -1, {}},
		{"no body", iffw::group("FORM", "ILBM", iffw::bmhd(header(2, 1, 1)) + iffw::cmap(gray_palette(2))), -1, {}},
		{"empty group", iffw::group("FORM", "ILBM", ""), -1, {}},
		{"group ends inside the body header", iffw::chunk_sized("FORM", 4 + 28 + 7, "ILBM" + bmhd_body), -1, {}},
		{"group ends with the body header", iffw::chunk_sized("FORM", 4 + 28 + 8, "ILBM" + bmhd_body), -1, {}},
		{"group ends in the body data", iffw::chunk_sized("FORM", 4 + 28 + 9, "ILBM" + bmhd_body), 0, ilbm_px},
		{"group header cut", bytes("FORM\0\0", 6), -1, {}},
		{"group type cut", bytes("FORM\0\0\0\x10IL", 10), -1, {}},
		{"no group", iffw::chunk("JUNK", "abcd"), -1, {}},
		{"empty file", bytes(), -1, {}},
	};
	for (const auto &c : cases) {
		auto r = load(c.file);
		SCOPED_TRACE(c.name);
		EXPECT_EQ(r->res, c.res);
		// A file without a usable picture fails silently here; the caller sees -1 and no message.
		EXPECT_EQ(r->err, "");
		EXPECT_EQ(r->pixels(), c.pixels);
		if (c.res == -1) {
			EXPECT_TRUE(all_zero(r->img));
		}
	}
}

TEST(LbmWalk, FileIsLbmRewinds)
{
	// The answer depends on the type of a top-level group alone: groups with no contents still
	// count. An ILBM inside another form, or the same four letters used as a chunk id, does not.
	struct {
		const char *name;
		bytes file;
		int want;
	} cases[] = {
		{"form ilbm", iffw::group("FORM", "ILBM", small_ilbm_contents()), 1},
		{"form pbm", iffw::group("FORM", "PBM ", small_pbm_contents()), 1},
		{"cat ilbm", iffw::group("CAT ", "ILBM", ""), 1},
		{"list pbm", iffw::group("LIST", "PBM ", ""), 1},
		{"behind another form", iffw::group("FORM", "8SVX", bytes(10, 'x')) + iffw::group("FORM", "PBM ", ""), 1},
		{"behind another chunk", iffw::chunk("JUNK", "xy") + iffw::group("FORM", "ILBM", ""), 1},
		{"only another form", iffw::group("FORM", "8SVX", bytes(10, 'x')), 0},
		{"ilbm nested in another form", iffw::group("FORM", "ANIM", iffw::group("FORM", "ILBM", "")), 0},
		{"type as a chunk id", iffw::chunk("ILBM", "abcd"), 0},
		{"text image", lit("{ width 2 height 1 pixels [ 0 1 ] }\n"), 0},
		{"empty", bytes(), 0},
		{"header cut", bytes("FORM\0\0\0", 7), 0},
		{"type cut", bytes("FORM\0\0\0\x04PB", 10), 0},
	};
	for (const auto &c : cases) {
		FILE *fp = stream_of(c.file);
		ASSERT_NE(fp, nullptr);
		EXPECT_EQ(file_is_lbm(fp), c.want) << c.name;
		// The stream has to come back at its start whatever the answer, including after a header
		// that was cut short, so that the next reader sees the whole file.
		EXPECT_EQ(ftell(fp), 0) << c.name;
		// Reading a byte also shows that an end-of-file state met during the check is gone. getc
		// returns the byte as an unsigned char, hence the cast; for an empty file EOF is the right
		// answer.
		EXPECT_EQ(getc(fp), c.file.empty() ? EOF : (unsigned char)c.file[0]) << c.name;
		fclose(fp);
	}
}

// Sizes of 2^31 and more skip forward past the end; they never loop or seek backward.
TEST(LbmWalk, HugeAndTinySizesEndTheWalk)
{
	const bytes ilbm = small_ilbm_contents();
	// Read as a signed 32-bit number, 0xfffffff8 is -8, the length of a chunk header: a relative
	// seek by it would return to the same header forever. The others would be -4, -1 and the most
	// negative value.
	const uint32_t sizes[] = {0x80000000u, 0xfffffff8u, 0xfffffffcu, 0xffffffffu};
	for (uint32_t size : sizes) {
		SCOPED_TRACE(testing::Message() << "size " << std::hex << size);
		// is_lbm and res can differ: the group type is enough for file_is_lbm, while loading fails
		// when the huge chunk stands between the BMHD and the BODY. Behind the BODY, or as the
		// size of the group itself, it does no harm to the picture.
		struct {
			const char *name;
			bytes file;
			int is_lbm, res;
		} cases[] = {
			{"chunk at the top", iffw::chunk_sized("JUNK", size) + iffw::group("FORM", "ILBM", ilbm), 0, -1},
			{"other group at the top", iffw::chunk_sized("FORM", size, "8SVX") + iffw::group("FORM", "ILBM", ilbm), 0,
				-1},
			{"chunk in the group before the body",
				iffw::group("FORM", "ILBM",
					iffw::bmhd(header(2, 1, 1)) + iffw::chunk_sized("JUNK", size) +
						iffw::chunk("BODY", bytes("\x40\x00", 2))),
				1, -1},
			{"chunk in the group after the body",
				iffw::group("FORM", "ILBM", ilbm + iffw::chunk_sized("JUNK", size) + iffw::crng({100, 1, 0, 1})), 1, 0},
			{"group size", iffw::chunk_sized("FORM", size, "ILBM" + ilbm), 1, 0},
		};
		for (const auto &c : cases) {
			FILE *fp = stream_of(c.file);
			ASSERT_NE(fp, nullptr);
			EXPECT_EQ(file_is_lbm(fp), c.is_lbm) << c.name;
			fclose(fp);
			auto r = load(c.file);
			EXPECT_EQ(r->res, c.res) << c.name;
			EXPECT_EQ(r->err, "") << c.name;
			if (c.res == 0) {
				EXPECT_EQ(r->pixels(), (std::vector<uint8_t>{0, 1})) << c.name;
				// The CRNG behind the huge chunk is out of reach, so no range may turn up.
				EXPECT_EQ(r->img.num_ranges, 0) << c.name;
			}
		}
	}
	// Group sizes below the type field's 4 bytes: the rest wraps to a forward skip.
	for (uint32_t size = 0; size < 4; size++) {
		// For size 0 the rest is 0 - 4, which is 0xfffffffc as an unsigned value, so the ILBM
		// group that follows is never seen.
		bytes file = iffw::chunk_sized("FORM", size, "8SVX") + iffw::group("FORM", "ILBM", ilbm);
		FILE *fp = stream_of(file);
		ASSERT_NE(fp, nullptr);
		EXPECT_EQ(file_is_lbm(fp), 0) << "size " << size;
		fclose(fp);
	}
}

// --- Failures: the message word for word, -1, and nothing left in the record.

struct failure_case {
	const char *name;
	bytes file;
	// The complete text expected on stderr. An empty string means that the read has to fail
	// without a message.
	const char *err;
};

// Each case must return -1, print exactly its message, and leave a record in which every byte is
// zero.
void expect_failures(const std::vector<failure_case> &cases)
{
	for (const auto &c : cases) {
		auto r = load(c.file);
		SCOPED_TRACE(c.name);
		EXPECT_EQ(r->res, -1);
		EXPECT_EQ(r->err, c.err);
		EXPECT_TRUE(all_zero(r->img));
	}
}

bytes form_ilbm(const bytes &contents)
{
	return iffw::group("FORM", "ILBM", contents);
}

TEST(LbmFailures, WrongChunkSizes)
{
	const bytes hdr = iffw::bmhd(header(2, 1, 1));
	const bytes body = iffw::chunk("BODY", bytes("\x40\x00", 2));
	// The 20 bytes of BMHD data without a chunk header, so that they can be cut or extended under
	// a header declaring another size.
	const bytes bmhd20 = iffw::bmhd_data(header(2, 1, 1));
	// The limit for a CMAP is 768 bytes: 769 and 770 are refused too, although 769 / 3 is 256 in
	// integer division. The size checks hold behind the BODY as well, and there a failure also
	// discards the picture that was already decoded.
	expect_failures({
		{"bmhd of 18", form_ilbm(iffw::chunk_sized("BMHD", 18, bmhd20.substr(0, 18)) + body), "hdr.size == 20\n"},
		{"bmhd of 22", form_ilbm(iffw::chunk_sized("BMHD", 22, bmhd20 + "xx") + body), "hdr.size == 20\n"},
		{"bmhd of 0", form_ilbm(iffw::chunk_sized("BMHD", 0) + body), "hdr.size == 20\n"},
		{"cmap of 769", form_ilbm(hdr + iffw::cmap(bytes(769, 'c')) + body), "hdr.size / 3 <= 256\n"},
		{"cmap of 770", form_ilbm(hdr + iffw::cmap(bytes(770, 'c')) + body), "hdr.size / 3 <= 256\n"},
		{"cmap of 771", form_ilbm(hdr + iffw::cmap(bytes(771, 'c')) + body), "hdr.size / 3 <= 256\n"},
		{"cmap of 2^32-1", form_ilbm(hdr + iffw::chunk_sized("CMAP", 0xffffffffu, bytes(800, 'c'))),
			"hdr.size / 3 <= 256\n"},
		{"crng of 6", form_ilbm(hdr + iffw::chunk_sized("CRNG", 6, bytes(6, '\1')) + body),
			"hdr.size == sizeof crng\n"},
		{"crng of 10", form_ilbm(hdr + iffw::chunk_sized("CRNG", 10, bytes(10, '\1')) + body),
			"hdr.size == sizeof crng\n"},
		{"crng after the body", form_ilbm(hdr + body + iffw::chunk_sized("CRNG", 0) + bytes(8, '\0')),
			"hdr.size == sizeof crng\n"},
		{"cmap after the body", form_ilbm(hdr + body + iffw::cmap(bytes(900, 'c'))), "hdr.size / 3 <= 256\n"},
	});
}

TEST(LbmFailures, ShortChunks)
{
	const bytes hdr = iffw::bmhd(header(2, 1, 1));
	const bytes bmhd20 = iffw::bmhd_data(header(2, 1, 1));
	// These chunks declare an acceptable size, but the file ends before their data does. A short
	// BMHD is the silent case. In the last case the body is complete, yet the one byte missing
	// from the CRNG makes the whole read fail.
	expect_failures({
		{"bmhd cut", form_ilbm(iffw::chunk_sized("BMHD", 20, bmhd20.substr(0, 11))), ""},
		{"cmap cut", form_ilbm(hdr + iffw::chunk_sized("CMAP", 30, bytes(29, 'c'))), "failed to read colormap\n"},
		{"crng cut", form_ilbm(hdr + iffw::chunk_sized("CRNG", 8, bytes(3, '\1'))),
			"failed to read color cycling range chunk\n"},
		{"crng cut after the body",
			form_ilbm(hdr + iffw::chunk("BODY", bytes("\x40\x00", 2)) + iffw::chunk_sized("CRNG", 8, bytes(7, '\1'))),
			"failed to read color cycling range chunk\n"},
	});
}

TEST(LbmFailures, BodyBeforeBmhd)
{
	// The wording is the same for PBM files. A BMHD that follows the BODY comes too late, and
	// ranges collected before the failure have to be gone afterwards.
	const char *msg = "malformed ILBM image: encountered BODY chunk before BMHD\n";
	expect_failures({
		{"ilbm", form_ilbm(iffw::chunk("BODY", bytes(2, '\0')) + iffw::bmhd(header(2, 1, 1))), msg},
		{"pbm",
			iffw::group("FORM", "PBM ",
				iffw::cmap(gray_palette(3)) + iffw::chunk("BODY", bytes(2, '\0')) + iffw::bmhd(header(2, 1, 8))),
			msg},
		{"ilbm with ranges",
			form_ilbm(iffw::crng({100, 1, 0, 1}) + iffw::crng({100, 1, 0, 2}) + iffw::chunk("BODY", bytes(2, '\0'))),
			msg},
		{"bmhd of the wrong size does not count", form_ilbm(iffw::chunk_sized("BMHD", 20, bytes(11, '\0'))), ""},
	});
}

TEST(LbmFailures, PlaneCount)
{
	struct {
		int nplanes;
		const char *err;
	} cases[] = {
		{9, "9 planes found, only paletized LBM files supported\n"},
		{24, "24 planes found, only paletized LBM files supported\n"},
		{32, "32 planes found, only paletized LBM files supported\n"},
		{255, "255 planes found, only paletized LBM files supported\n"},
	};
	for (const auto &c : cases) {
		// The plane count is checked before the size, so a zero width adds no line.
		for (int width : {16, 0}) {
			for (const char *type : {"ILBM", "PBM "}) {
				// The CRNG stands in front of the BMHD, so the record already holds a range when
				// the plane count is rejected, and the check for zero covers its removal.
				auto r = load(iffw::group("FORM", type,
					iffw::crng({100, 1, 0, 1}) + iffw::bmhd(header(width, 1, c.nplanes)) +
						iffw::chunk("BODY", bytes(64, '\0'))));
				SCOPED_TRACE(testing::Message() << c.nplanes << " planes, width " << width << " " << type);
				EXPECT_EQ(r->res, -1);
				EXPECT_EQ(r->err, c.err);
				EXPECT_TRUE(all_zero(r->img));
			}
		}
	}
}

TEST(LbmFailures, PictureSize)
{
	// Width and height are limited one by one and also together: 16384 is an accepted width, but
	// 16384x4097 is refused, while 16384 * 4096 = 67108864 pixels, tried below, is the largest
	// accepted.
	struct {
		int width, height;
		const char *err;
	} cases[] = {
		{0, 4, "unsupported image size: 0x4\n"},
		{4, 0, "unsupported image size: 4x0\n"},
		{0, 0, "unsupported image size: 0x0\n"},
		{16385, 1, "unsupported image size: 16385x1\n"},
		{1, 65535, "unsupported image size: 1x65535\n"},
		{16384, 4097, "unsupported image size: 16384x4097\n"},
		{65535, 65535, "unsupported image size: 65535x65535\n"},
	};
	for (const auto &c : cases) {
		auto r = load(form_ilbm(iffw::bmhd(header(c.width, c.height, 1)) + iffw::chunk("BODY", bytes(64, '\0'))));
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
		EXPECT_EQ(r->res, -1);
		EXPECT_EQ(r->err, c.err);
		EXPECT_TRUE(all_zero(r->img));
	}
	// The largest picture is accepted (here it has no BODY, so the read fails quietly).
	auto r = load(form_ilbm(iffw::bmhd(header(16384, 4096, 8))));
	EXPECT_EQ(r->res, -1);
	EXPECT_EQ(r->err, "");
}

TEST(LbmFailures, TruncatedBody)
{
	// Raw and packed bodies, with and without mask rows. The message depends on the kind of file,
	// interleaved for ILBM and linear for PBM, and not on the compression.
	struct {
		bool pbm;
		int compression, masking, nplanes;
		const char *err;
	} kinds[] = {
		{false, 0, 0, 8, "failed to read interleaved pixel data\n"},
		{false, 1, 0, 8, "failed to read interleaved pixel data\n"},
		{false, 1, 1, 3, "failed to read interleaved pixel data\n"},
		{false, 0, 3, 1, "failed to read interleaved pixel data\n"},
		{true, 0, 0, 8, "failed to read linear pixel data\n"},
		{true, 1, 0, 8, "failed to read linear pixel data\n"},
	};
	for (const auto &k : kinds) {
		for (int width : {17, 640}) {
			picture pic = make_picture(width, 40, k.nplanes, k.pbm, k.compression, k.masking);
			// The two ranges are there so that the failing read has more than a pixel buffer to
			// give up.
			pic.ranges = {{100, 1, 0, 1}, {100, 1, 0, 2}};
			bytes body = iffw::body_data(pic);
			bytes file = iffw::write(pic);
			// The BODY is the last chunk the writer puts out, so its data ends at the end of the
			// file, less one pad byte if its length is odd.
			size_t body_end = file.size() - (body.size() & 1);
			size_t body_start = body_end - body.size();
			// Cuts at the very start of the data, after one byte, in the middle and one byte
			// before the end. The headers still declare the full sizes, so the shortage shows only
			// while reading the pixels.
			for (size_t keep : {(size_t)0, (size_t)1, body.size() / 2, body.size() - 1}) {
				SCOPED_TRACE(testing::Message() << "pbm " << k.pbm << " compression " << k.compression << " masking "
												<< k.masking << " width " << width << " keeping " << keep);
				auto r = load(file.substr(0, body_start + keep));
				EXPECT_EQ(r->res, -1);
				EXPECT_EQ(r->err, k.err);
				EXPECT_TRUE(all_zero(r->img));
			}
			// Control: the whole file loads.
			auto r = load(file);
			EXPECT_EQ(r->res, 0);
		}
	}
}

// --- A later BMHD replaces the picture and its buffer.

TEST(LbmWalk, SecondBmhd)
{
	const bytes body4x2 = iffw::chunk("BODY", bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
	const bytes body3x1 = iffw::chunk("BODY", bytes("\x09\x0a\x0b", 3));
	// A second BMHD starts with a zeroed buffer of its own size. Without a second BODY the read
	// still succeeds, because one was met earlier, but the pixels of the 4x2 picture are gone and
	// the 3x1 result is all 0.
	struct {
		const char *name;
		bytes contents;
		int width, height;
		std::vector<uint8_t> pixels;
	} cases[] = {
		{"before the body", iffw::bmhd(header(4, 2, 8)) + iffw::bmhd(header(3, 1, 8)) + body3x1, 3, 1, {9, 10, 11}},
		{"after the body, no second body", iffw::bmhd(header(4, 2, 8)) + body4x2 + iffw::bmhd(header(3, 1, 8)), 3, 1,
			{0, 0, 0}},
		{"after the body, with its own", iffw::bmhd(header(4, 2, 8)) + body4x2 + iffw::bmhd(header(3, 1, 8)) + body3x1,
			3, 1, {9, 10, 11}},
	};
	for (const auto &c : cases) {
		auto r = load(iffw::group("FORM", "PBM ", c.contents));
		SCOPED_TRACE(c.name);
		ASSERT_EQ(r->res, 0);
		EXPECT_EQ(r->img.width, c.width);
		EXPECT_EQ(r->img.height, c.height);
		EXPECT_EQ(r->pixels(), c.pixels);
	}
}

// --- Through the loading entry: the range list becomes an array, failures leave nothing.

TEST(LbmLoadingEntry, RangesAsArrayAndFailures)
{
	picture pic = make_picture(33, 9, 6, false, 1);
	pic.ranges = {{100, 1, 1, 2}, {200, 2, 3, 4}, {300, 1, 5, 6}};
	bytes file = iffw::write(pic);
	tint_test::temp_file good(file, "good.lbm");
	image img = {};
	{
		tint_test::capture err(stderr);
		ASSERT_EQ(tint_load_image(&img, good.c_str()), 0);
		EXPECT_EQ(err.finish(), "");
	}
	// The array keeps the order of the list, last chunk first, so index 0 is the range with low 5
	// and rate 300.
	ASSERT_EQ(img.num_ranges, 3);
	EXPECT_EQ(img.range[0].low, 5);
	EXPECT_EQ(img.range[0].rate, 300u);
	EXPECT_EQ(img.range[1].low, 3);
	EXPECT_EQ(img.range[1].cmode, CYCLE_REVERSE);
	EXPECT_EQ(img.range[2].low, 1);
	EXPECT_EQ(img.bpp, 6);
	EXPECT_EQ(std::vector<uint8_t>(img.pixels, img.pixels + 33 * 9), pic.pixels);
	// The ranges are now one array, so free_record, which frees node by node, must not be used on
	// this record.
	tint_destroy_image(&img);

	// Even if the last byte is a pad byte, cutting three removes at least two bytes of pixel data.
	tint_test::temp_file cut(file.substr(0, file.size() - 3), "cut.lbm");
	image bad = {};
	tint_test::capture err(stderr);
	EXPECT_EQ(tint_load_image(&bad, cut.c_str()), -1);
	EXPECT_EQ(err.finish(), "failed to read interleaved pixel data\n");
	EXPECT_TRUE(all_zero(bad));
}

#ifdef TINT_DEMO_PICTURE
// The picture shown by default: 640x480, 8 planes, ByteRun1, with ranges cycling both
// ways at different rates, each of them covering pixels that are really on screen.
TEST(DemoPicture, CyclesSeveralRangesBothWays)
{
	bytes file = tint_test::read_file(TINT_DEMO_PICTURE);
	// Stops the test before the fixed offsets below, the highest of which is 30, could run past
	// the end of a short file.
	ASSERT_GT(file.size(), 48u) << TINT_DEMO_PICTURE;
	EXPECT_EQ(file.substr(0, 4), "FORM");
	EXPECT_EQ(file.substr(8, 8), "ILBMBMHD");
	// The BMHD data starts at 20, behind 12 bytes of group header and 8 of chunk header. Within
	// it, byte 8 is the plane count and byte 10 the compression.
	EXPECT_EQ(file[20 + 8], 8) << "planes";
	EXPECT_EQ(file[20 + 10], 1) << "compression";
	// Less than half a byte per pixel: the file must stay below 153600 bytes.
	EXPECT_LT(file.size(), 640u * 480u / 2);

	image img = {};
	ASSERT_EQ(tint_load_image(&img, TINT_DEMO_PICTURE), 0);
	EXPECT_EQ(img.width, 640);
	EXPECT_EQ(img.height, 480);
	EXPECT_EQ(img.bpp, 8);
	ASSERT_GE(img.num_ranges, 3);
	// Counts how many pixels use each palette index; the index is a byte, so 256 slots cover every
	// value.
	std::vector<size_t> count(256);
	for (int i = 0; i < 640 * 480; i++) {
		count[img.pixels[i]]++;
	}
	int normal = 0, reverse = 0;
	std::vector<uint32_t> rates;
	for (int r = 0; r < img.num_ranges; r++) {
		const colrange &c = img.range[r];
		normal += c.cmode == CYCLE_NORMAL;
		reverse += c.cmode == CYCLE_REVERSE;
		rates.push_back(c.rate);
		// Needed for the count below, which runs from low up to high.
		ASSERT_LT(c.low, c.high);
		int shown = 0;
		for (int i = c.low; i <= c.high; i++) {
			shown += count[i] > 0;
		}
		// Every index of the range has to occur in the picture: a range 10..13 needs all 4 of its
		// colours on screen.
		EXPECT_EQ(shown, c.high - c.low + 1) << "range " << c.low << ".." << c.high;
	}
	EXPECT_GT(normal, 0);
	EXPECT_GT(reverse, 0);
	// std::unique only finds equal neighbours, so the rates are sorted first. It returns the end
	// when nothing was repeated.
	std::sort(rates.begin(), rates.end());
	EXPECT_EQ(std::unique(rates.begin(), rates.end()), rates.end()) << "every range has its own rate";
	tint_destroy_image(&img);
}
#endif

} // namespace

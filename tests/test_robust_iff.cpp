// Hostile IFF files through the loading entry: each either loads cleanly (and then
// holds exactly what the file says) or fails with -1 and the reader's own message,
// word for word; either way nothing stays allocated once the record is released, and
// no single allocation exceeds the largest picture the readers accept.
#include "iffwrite.h"
#include "image.h"
#include "robust_helpers.h"

#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using iffw::bytes;
using iffw::bmhd_info;
using iffw::picture;
using iffw::range_info;

constexpr int W = 5, H = 3;

bytes palette16()
{
	bytes rgb;
	for (int i = 0; i < 16; i++) {
		iffw::put8(rgb, (unsigned)(i * 16));
		iffw::put8(rgb, (unsigned)(255 - i * 16));
		iffw::put8(rgb, (unsigned)i);
	}
	return rgb;
}

// The base picture: 5 x 3 ILBM, 4 planes, 16 colours, one range 1..4.
picture base(int compression = 1, int masking = 0, int nplanes = 4, bool pbm = false)
{
	picture pic;
	pic.hdr.width = W;
	pic.hdr.height = H;
	pic.hdr.nplanes = (uint8_t)nplanes;
	pic.hdr.compression = (uint8_t)compression;
	pic.hdr.masking = (uint8_t)masking;
	pic.pbm = pbm;
	pic.palette = palette16();
	for (int i = 0; i < W * H; i++) {
		pic.pixels.push_back((uint8_t)((i * 7 + 3) & (pbm ? 0xff : (1 << nplanes) - 1)));
	}
	range_info r;
	r.rate = 5000;
	r.flags = 1;
	r.low = 1;
	r.high = 4;
	pic.ranges = {r};
	return pic;
}

bytes form(const bytes &contents, const char *type = "ILBM")
{
	return iffw::group("FORM", type, contents);
}

bytes body_of(const picture &pic)
{
	return iffw::chunk("BODY", iffw::body_data(pic));
}

bytes bmhd_of(const picture &pic)
{
	return iffw::bmhd(pic.hdr);
}

bytes crng_of(int low, int high, int rate, int flags = 1)
{
	range_info r;
	r.low = (uint8_t)low;
	r.high = (uint8_t)high;
	r.rate = (uint16_t)rate;
	r.flags = (uint16_t)flags;
	return iffw::crng(r);
}

bytes pbm_header(int w, int h, int compression = 1)
{
	bmhd_info hdr;
	hdr.width = (uint16_t)w;
	hdr.height = (uint16_t)h;
	hdr.nplanes = 8;
	hdr.compression = (uint8_t)compression;
	return iffw::bmhd(hdr);
}

bytes sized_header(int w, int h, int nplanes = 4, int compression = 1)
{
	bmhd_info hdr;
	hdr.width = (uint16_t)w;
	hdr.height = (uint16_t)h;
	hdr.nplanes = (uint8_t)nplanes;
	hdr.compression = (uint8_t)compression;
	return iffw::bmhd(hdr);
}

using check_fn = std::function<void(const image &)>;

struct iff_case {
	std::string name;
	bytes file;
	int rc;
	std::string err; // "%PATH%" stands for the file's path
	check_fn check;
};

void PrintTo(const iff_case &c, std::ostream *os)
{
	*os << c.name;
}

std::vector<uint8_t> pixels_of(const image &img)
{
	return std::vector<uint8_t>(img.pixels, img.pixels + (size_t)img.width * img.height);
}

// The record holds the picture: size, planes, pixels, and the stored palette bytes.
check_fn holds(const picture &pic, const bytes &palette)
{
	return [pic, palette](const image &img) {
		EXPECT_EQ(img.width, pic.hdr.width);
		EXPECT_EQ(img.height, pic.hdr.height);
		EXPECT_EQ(img.bpp, pic.hdr.nplanes);
		EXPECT_EQ(pixels_of(img), pic.pixels);
		bytes want = palette;
		want.resize(768, 0);
		EXPECT_EQ(bytes((const char *)img.palette, 768), want);
	};
}

check_fn holds(const picture &pic)
{
	return holds(pic, pic.palette);
}

check_fn pixels_are(int w, int h, const std::vector<uint8_t> &px)
{
	return [w, h, px](const image &img) {
		EXPECT_EQ(img.width, w);
		EXPECT_EQ(img.height, h);
		EXPECT_EQ(pixels_of(img), px);
	};
}

struct want_range {
	int low, high, cmode;
	uint32_t rate;
};

check_fn ranges_are(const std::vector<want_range> &want)
{
	return [want](const image &img) {
		ASSERT_EQ(img.num_ranges, (int)want.size());
		for (size_t i = 0; i < want.size(); i++) {
			SCOPED_TRACE("range " + std::to_string(i));
			EXPECT_EQ(img.range[i].low, want[i].low);
			EXPECT_EQ(img.range[i].high, want[i].high);
			EXPECT_EQ(img.range[i].cmode, want[i].cmode);
			EXPECT_EQ(img.range[i].rate, want[i].rate);
		}
	};
}

const std::string size_msg = "unsupported image size: ";
const std::string ilbm_fail = "failed to read interleaved pixel data\n";
const std::string pbm_fail = "failed to read linear pixel data\n";

void add_cmap_cases(std::vector<iff_case> &t)
{
	picture p = base();
	bytes hdr = bmhd_of(p), body = body_of(p);
	bytes rgb767, rgb768, rgb769;
	for (int i = 0; i < 769; i++) {
		rgb769 += (char)(i * 11 + 5);
	}
	rgb768 = rgb769.substr(0, 768);
	rgb767 = rgb769.substr(0, 767);

	t.push_back({"cmap_size_0", form(hdr + iffw::cmap("") + body), 0, "", holds(p, "")});
	t.push_back({"cmap_size_1", form(hdr + iffw::cmap("\x7f") + body), 0, "", holds(p, "\x7f")});
	t.push_back({"cmap_size_767", form(hdr + iffw::cmap(rgb767) + body), 0, "", holds(p, rgb767)});
	t.push_back({"cmap_size_768", form(hdr + iffw::cmap(rgb768) + body), 0, "", holds(p, rgb768)});
	t.push_back({"cmap_size_769", form(hdr + iffw::cmap(rgb769) + body), -1, "hdr.size / 3 <= 256\n", nullptr});
	t.push_back({"cmap_size_10_not_whole_entries", form(hdr + iffw::cmap(rgb769.substr(0, 10)) + body), 0, "",
		holds(p, rgb769.substr(0, 10))});
	t.push_back(
		{"cmap_odd_size_pad_byte_then_crng", form(hdr + iffw::cmap(rgb769.substr(0, 15)) + crng_of(2, 9, 700) + body),
			0, "", ranges_are({{2, 9, CYCLE_NORMAL, 700}})});
	t.push_back({"cmap_size_ffffffff", form(hdr + iffw::chunk_sized("CMAP", 0xffffffffu, rgb768) + body), -1,
		"hdr.size / 3 <= 256\n", nullptr});
	t.push_back({"no_cmap", form(hdr + body), 0, "", holds(p, "")});
	t.push_back({"two_cmaps_second_overwrites_what_it_holds",
		form(hdr + iffw::cmap("abcdef") + iffw::cmap("xyz") + body), 0, "", holds(p, "xyzdef")});
	t.push_back({"cmap_after_body", form(hdr + body + iffw::cmap(rgb768)), 0, "", holds(p, rgb768)});
}

void add_plane_cases(std::vector<iff_case> &t)
{
	// No planes: every pixel 0 (a mask row keeps the BODY non-empty).
	picture p0 = base(1, 1, 0);
	t.push_back({"planes_0", iffw::write(p0), 0, "", holds(p0)});
	for (int n : {9, 24, 255}) {
		picture p = base(0, 0, 8);
		p.hdr.nplanes = (uint8_t)n;
		t.push_back({"planes_" + std::to_string(n), form(bmhd_of(p) + body_of(base(0, 0, 8))), -1,
			std::to_string(n) + " planes found, only paletized LBM files supported\n", nullptr});
	}
	// Only bit 0 of masking asks for a mask row, whatever the other bits say.
	for (int m : {1, 2, 3, 4, 5, 255}) {
		for (int c : {0, 1}) {
			picture p = base(c, m);
			t.push_back({"masking_" + std::to_string(m) + (c ? "_rle" : "_raw"), iffw::write(p), 0, "", holds(p)});
		}
	}
	for (int n : {0, 4, 7}) {
		picture p = base(1, 0, 8, true);
		p.hdr.nplanes = (uint8_t)n;
		t.push_back({"pbm_planes_" + std::to_string(n), iffw::write(p), 0, "", holds(p)});
	}
	picture p9 = base(1, 0, 8, true);
	p9.hdr.nplanes = 9;
	t.push_back({"pbm_planes_9", iffw::write(p9), -1, "9 planes found, only paletized LBM files supported\n", nullptr});
}

void add_size_cases(std::vector<iff_case> &t)
{
	bytes tiny = iffw::chunk("BODY", bytes("\x00\x01\xfe\x02", 4));
	struct dims {
		int w, h;
	};
	for (dims d : std::vector<dims>{{0, 3}, {5, 0}, {0, 0}, {65535, 65535}, {46341, 46341}, {65535, 2}, {16385, 1},
			 {1, 16385}, {16384, 4097}, {8193, 8192}}) {
		std::string n = std::to_string(d.w) + "x" + std::to_string(d.h);
		t.push_back({"size_" + n, form(sized_header(d.w, d.h) + tiny), -1, size_msg + n + "\n", nullptr});
	}
	// The largest accepted picture with a BODY of a few bytes: one allocation of the
	// picture, then the decoder runs out of data.
	t.push_back(
		{"tiny_body_claims_16384x4096_ilbm", form(sized_header(16384, 4096, 8, 1) + tiny), -1, ilbm_fail, nullptr});
	t.push_back(
		{"tiny_body_claims_16384x4096_ilbm_raw", form(sized_header(16384, 4096, 8, 0) + tiny), -1, ilbm_fail, nullptr});
	t.push_back(
		{"tiny_body_claims_4096x16384_pbm", form(pbm_header(4096, 16384) + tiny, "PBM "), -1, pbm_fail, nullptr});
	t.push_back({"tiny_body_claims_4096x16384_pbm_raw", form(pbm_header(4096, 16384, 0) + tiny, "PBM "), -1, pbm_fail,
		nullptr});
}

// ByteRun1 in a PBM 8 pixels wide and 2 rows high, and in an ILBM whose plane rows
// are 2 bytes.
void add_byterun_cases(std::vector<iff_case> &t)
{
	auto pbm = [](const bytes &data, uint32_t size) {
		return form(pbm_header(8, 2) + iffw::chunk_sized("BODY", size, data), "PBM ");
	};
	auto whole = [&](const bytes &data) {
		bytes d = data;
		if (d.size() & 1) {
			d += '\0';
		}
		return pbm(d, (uint32_t)data.size());
	};
	std::vector<uint8_t> lit_rep = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
	// ten literal bytes for an 8-byte row, then a repeat of 8
	bytes literal_past = bytes("\x09", 1) + "ABCDEFGHIJ" + bytes("\xf9z", 2);
	t.push_back({"literal_run_past_row_end", whole(literal_past), 0, "", pixels_are(8, 2, lit_rep)});
	// a repeat of 12 for an 8-byte row, then literals
	std::vector<uint8_t> rep_lit = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', '1', '2', '3', '4', '5', '6', '7', '8'};
	t.push_back({"repeat_run_past_row_end",
		whole(bytes("\xf5"
					"a"
					"\x07"
					"12345678",
			11)),
		0, "", pixels_are(8, 2, rep_lit)});
	// no-op control bytes inside a row, and 20 behind the body inside the chunk
	t.push_back({"noop_bytes_in_row_and_trailing",
		whole(bytes("\x80\x03"
					"ABCD"
					"\x80\xfdz",
				  9) +
			"\xf9z" + bytes(20, '\x80')),
		0, "", pixels_are(8, 2, {'A', 'B', 'C', 'D', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'})});
	// The file ends inside the BODY (no pad byte either: the decoder would read it).
	t.push_back({"body_ends_mid_row",
		pbm(bytes("\xf9q\x02"
				  "abc",
				6),
			6),
		-1, pbm_fail, nullptr});
	t.push_back({"body_ends_mid_literal_run",
		pbm(bytes("\x07"
				  "abcd",
				5),
			5),
		-1, pbm_fail, nullptr});
	t.push_back({"body_ends_after_repeat_control", pbm(bytes("\xf9q\xf9", 3), 3), -1, pbm_fail, nullptr});
	t.push_back({"body_ends_after_noop_bytes", pbm(bytes("\xf9q\x80\x80\x80", 5), 5), -1, pbm_fail, nullptr});
	t.push_back({"body_of_endless_noop_bytes", pbm(bytes(5000, '\x80'), 5000), -1, pbm_fail, nullptr});
	t.push_back({"body_of_noop_bytes_then_a_huge_size", pbm(bytes(5000, '\x80'), 0xffffffffu), -1, pbm_fail, nullptr});
	t.push_back({"empty_body_chunk_size_0_before_next_chunk",
		form(pbm_header(8, 2) + iffw::chunk("BODY", "") + crng_of(1, 2, 3), "PBM "), -1, pbm_fail, nullptr});

	// ILBM 16 x 1, 2 planes: plane 0 written as a literal run of 4 bytes (2 behind the
	// row, consumed and dropped), plane 1 as a repeat run of 3.
	bmhd_info h;
	h.width = 16;
	h.height = 1;
	h.nplanes = 2;
	h.compression = 1;
	bytes planes = bytes("\x03\xf0\x0f\x55\x55", 5) + bytes("\xfe\xff", 2);
	std::vector<uint8_t> px;
	for (int x = 0; x < 16; x++) {
		int b0 = ((x < 8 ? 0xf0 : 0x0f) >> (7 - x % 8)) & 1;
		px.push_back((uint8_t)(b0 | 2));
	}
	t.push_back(
		{"runs_across_plane_rows", form(iffw::bmhd(h) + iffw::chunk("BODY", planes)), 0, "", pixels_are(16, 1, px)});
}

void add_chunk_size_cases(std::vector<iff_case> &t)
{
	picture p = base();
	picture raw = base(0);
	bytes hdr = bmhd_of(p), body = body_of(p), cmap = iffw::cmap(p.palette);
	bytes body_data = iffw::body_data(p);
	bytes bmhd_data = iffw::bmhd_data(p.hdr);

	t.push_back({"chunk_larger_than_file_before_body", form(hdr + iffw::chunk_sized("ANNO", 100000, "text") + body), -1,
		"", nullptr});
	t.push_back({"body_size_larger_than_file_data_complete",
		form(hdr + cmap + iffw::chunk_sized("BODY", 1000000, body_data)), 0, "", holds(p)});
	t.push_back({"raw_body_size_larger_than_file_data_complete",
		form(bmhd_of(raw) + cmap + iffw::chunk_sized("BODY", 1000000, iffw::body_data(raw))), 0, "", holds(raw)});
	t.push_back({"cmap_larger_than_file", form(hdr + iffw::chunk_sized("CMAP", 600, "0123456789")), -1,
		"failed to read colormap\n", nullptr});
	t.push_back({"crng_cut_by_file_end", form(hdr + cmap + iffw::chunk_sized("CRNG", 8, "abc")), -1,
		"failed to read color cycling range chunk\n", nullptr});
	t.push_back(
		{"bmhd_cut_by_file_end", form(iffw::chunk_sized("BMHD", 20, bmhd_data.substr(0, 10))), -1, "", nullptr});

	// The group's size ends it: a chunk whose header starts at the end is outside, one
	// whose header ends inside is read whole even when its data runs past.
	bytes inside = hdr + cmap;
	bytes outside_body = iffw::chunk_sized("FORM", (uint32_t)(4 + inside.size()), "ILBM" + inside) + body;
	t.push_back({"body_behind_the_group_end", outside_body, -1, "", nullptr});
	bytes header_inside = iffw::chunk_sized("FORM", (uint32_t)(4 + inside.size() + 9), "ILBM" + inside) + body;
	t.push_back({"body_header_inside_data_past_group_end", header_inside, 0, "", holds(p)});

	for (uint32_t n : {0u, 18u, 22u, 0xffffffffu}) {
		bytes data = bmhd_data;
		data.resize(n < 40 ? n : 40, '\0');
		t.push_back({"bmhd_size_" + std::to_string(n), form(iffw::chunk_sized("BMHD", n, data) + body), -1,
			"hdr.size == 20\n", nullptr});
	}
	for (uint32_t n : {0u, 6u, 10u, 0xffffffffu}) {
		bytes data(n < 16 ? n : 16, '\x01');
		t.push_back({"crng_size_" + std::to_string(n), form(hdr + iffw::chunk_sized("CRNG", n, data) + body), -1,
			"hdr.size == sizeof crng\n", nullptr});
	}

	// At the top level a huge chunk hides the picture behind it, so the file is not
	// IFF at all and goes to the text reader, which finds no block.
	bytes hidden = iffw::chunk_sized("JUNK", 0xffffffffu) + iffw::write(p);
	EXPECT_EQ(hidden.find('{'), bytes::npos) << "the fixture must hold no '{'";
	t.push_back(
		{"top_level_chunk_size_ffffffff", hidden, -1, "invalid image format, no image block found: %PATH%\n", nullptr});
	t.push_back({"top_level_chunk_size_fffffff8", iffw::chunk_sized("JUNK", 0xfffffff8u) + iffw::write(p), -1,
		"invalid image format, no image block found: %PATH%\n", nullptr});
	// Empty chunks before the group: the walk gives up after 8192 of them, which is
	// what keeps a file of zeros from being read to its end.
	bytes empties(8191 * 8, '\0');
	for (size_t i = 0; i < empties.size(); i += 8) {
		empties.replace(i, 4, "JUNK");
	}
	t.push_back({"top_level_8191_empty_chunks_then_the_group", empties + iffw::write(p), 0, "", holds(p)});
	t.push_back({"top_level_8192_empty_chunks_then_the_group", empties + iffw::chunk("JUNK", "") + iffw::write(p), -1,
		"invalid image format, no image block found: %PATH%\n", nullptr});
	t.push_back(
		{"group_size_ffffffff", iffw::chunk_sized("FORM", 0xffffffffu, "ILBM" + hdr + cmap + body), 0, "", holds(p)});
	t.push_back({"group_size_0", iffw::chunk_sized("FORM", 0, "ILBM" + hdr + cmap + body), 0, "", holds(p)});
	t.push_back({"chunk_size_ffffffff_inside_group", form(hdr + iffw::chunk_sized("ANNO", 0xffffffffu, "abc") + body),
		-1, "", nullptr});
	t.push_back({"chunk_size_fffffff8_inside_group", form(hdr + iffw::chunk_sized("ANNO", 0xfffffff8u, "abc") + body),
		-1, "", nullptr});
}

void add_order_cases(std::vector<iff_case> &t)
{
	picture p = base();
	bytes hdr = bmhd_of(p), body = body_of(p), cmap = iffw::cmap(p.palette);
	picture q = base();
	q.hdr.width = 8;
	q.hdr.height = 2;
	q.pixels.assign(16, 9);
	t.push_back({"two_bmhds_the_second_counts", form(hdr + bmhd_of(q) + cmap + body_of(q)), 0, "", holds(q)});
	// A later BMHD without its own BODY leaves a picture of its size, all index 0.
	t.push_back({"bmhd_after_body", form(hdr + cmap + body + bmhd_of(q)), 0, "",
		pixels_are(8, 2, std::vector<uint8_t>(16, 0))});
	t.push_back({"body_before_bmhd", form(body + hdr + cmap), -1,
		"malformed ILBM image: encountered BODY chunk before BMHD\n", nullptr});
	t.push_back({"body_before_bmhd_pbm", form(iffw::chunk("BODY", "abcdefgh") + pbm_header(4, 2), "PBM "), -1,
		"malformed ILBM image: encountered BODY chunk before BMHD\n", nullptr});
	t.push_back({"no_body", form(hdr + cmap + crng_of(1, 4, 100)), -1, "", nullptr});
	t.push_back({"only_the_group_header", form(""), -1, "", nullptr});
	t.push_back({"form_nested_in_form", form(iffw::write(p)), -1, "", nullptr});
	t.push_back({"form_nested_in_cat", iffw::group("CAT ", "ILBM", iffw::write(p)), -1, "", nullptr});
	t.push_back({"form_nested_in_list_beside_body", iffw::group("LIST", "ILBM", iffw::write(p) + hdr + body), 0, "",
		pixels_are(W, H, p.pixels)});
}

void add_range_cases(std::vector<iff_case> &t)
{
	picture p = base();
	bytes head = bmhd_of(p) + iffw::cmap(p.palette), body = body_of(p);
	t.push_back({"crng_low_above_high_is_kept", form(head + crng_of(10, 5, 100) + body), 0, "",
		ranges_are({{10, 5, CYCLE_NORMAL, 100}})});
	bytes many;
	std::vector<want_range> want;
	for (int i = 0; i < 20; i++) {
		many += crng_of(i, i + 3, 100 + i, i % 2 ? 3 : 0);
		want.insert(want.begin(), {i, i + 3, (int)(i % 2 ? CYCLE_REVERSE : CYCLE_NORMAL), (uint32_t)(100 + i)});
	}
	t.push_back({"twenty_ranges_newest_first", form(head + many + body), 0, "", ranges_are(want)});
	t.push_back({"crng_rate_0_dropped", form(head + crng_of(1, 5, 0) + body), 0, "", ranges_are({})});
	t.push_back({"crng_low_equals_high_dropped", form(head + crng_of(7, 7, 900) + body), 0, "", ranges_are({})});
	t.push_back({"crng_active_flag_clear_is_kept", form(head + crng_of(1, 5, 300, 0) + crng_of(2, 6, 400, 2) + body), 0,
		"", ranges_are({{2, 6, CYCLE_REVERSE, 400}, {1, 5, CYCLE_NORMAL, 300}})});
	// Failures after ranges were attached: the ranges go with the rest.
	bytes cut = body.substr(0, 12);
	t.push_back(
		{"ranges_then_a_cut_body", form(head + crng_of(1, 5, 300) + crng_of(2, 6, 400) + cut), -1, ilbm_fail, nullptr});
	t.push_back({"ranges_then_an_oversized_cmap", form(head + crng_of(1, 5, 300) + iffw::cmap(bytes(771, 'c')) + body),
		-1, "hdr.size / 3 <= 256\n", nullptr});
	t.push_back({"ranges_then_no_body", form(head + crng_of(1, 5, 300) + crng_of(3, 9, 5)), -1, "", nullptr});
	t.push_back({"crng_rate_ffff", form(head + crng_of(0, 255, 0xffff, 1) + body), 0, "",
		ranges_are({{0, 255, CYCLE_NORMAL, 0xffff}})});
	// A picture keeps its first 256 ranges in file order, and says once that it drops
	// the rest.
	bytes flood;
	std::vector<want_range> first;
	for (int i = 0; i < 65536; i++) {
		flood += crng_of(1, 2, 1 + i % 60000);
		if (i < 256) {
			first.insert(first.begin(), {1, 2, CYCLE_NORMAL, (uint32_t)(1 + i)});
		}
	}
	t.push_back({"crng_65536_chunks_keep_256", form(head + flood + body), 0,
		"more than 256 color ranges, the rest are dropped\n", ranges_are(first)});
}

std::vector<iff_case> hostile_files()
{
	std::vector<iff_case> t;
	add_cmap_cases(t);
	add_plane_cases(t);
	add_size_cases(t);
	add_byterun_cases(t);
	add_chunk_size_cases(t);
	add_order_cases(t);
	add_range_cases(t);
	return t;
}

class HostileIff : public ::testing::TestWithParam<iff_case> {};

TEST_P(HostileIff, LoadsCleanlyOrFailsWithItsMessage)
{
	const iff_case &c = GetParam();
	tint_test::temp_dir dir;
	std::string path = dir.write("picture.lbm", c.file);
	std::string err = c.err;
	size_t at = err.find("%PATH%");
	if (at != std::string::npos) {
		err.replace(at, 6, path);
	}

	robust::load_result res;
	{
		robust::watchdog dog(20, c.name.c_str());
		robust::load_file(res, path);
	}
	EXPECT_EQ(res.rc, c.rc);
	EXPECT_EQ(res.err, err);
	EXPECT_EQ(res.out, "");
	EXPECT_LE(res.largest, (size_t)TINT_MAX_PIXELS);
	if (res.rc == 0) {
		ASSERT_NE(res.img.pixels, nullptr);
		if (c.check) {
			c.check(res.img);
		}
	} else {
		EXPECT_TRUE(robust::record_is_empty(res.img));
	}
	EXPECT_EQ(res.release(), 0) << "blocks left allocated";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileIff, ::testing::ValuesIn(hostile_files()),
	[](const ::testing::TestParamInfo<iff_case> &info) { return info.param.name; });

} // namespace

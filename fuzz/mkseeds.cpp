// Writes the seed corpora of the fuzz targets: small well-formed and deliberately
// broken pictures, IFF ones made with tools/iffwrite.h and text ones written here.
// Usage: mkseeds <dir>; creates <dir>/text, <dir>/lbm and <dir>/core.
#include "iffwrite.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using iffw::bytes;
using iffw::picture;

// The name serves as the file name and as the key by which main picks seeds for the core corpus,
// so it should be unique within a list.
struct seed {
	std::string name;
	bytes data;
};

picture make_picture(int w, int h, int nplanes, bool pbm, int compression, int masking)
{
	picture pic;
	pic.hdr.width = (uint16_t)w;
	pic.hdr.height = (uint16_t)h;
	pic.hdr.nplanes = (uint8_t)nplanes;
	pic.hdr.compression = (uint8_t)compression;
	pic.hdr.masking = (uint8_t)masking;
	pic.pbm = pbm;
	// Capped at 256 colours. With 0 planes one colour is left, and the mask below makes each pixel
	// 0.
	int colours = 1 << (nplanes > 8 ? 8 : nplanes);
	for (int i = 0; i < colours; i++) {
		iffw::put8(pic.palette, (unsigned)(i * 37));
		iffw::put8(pic.palette, (unsigned)(255 - i));
		iffw::put8(pic.palette, (unsigned)(i * 5));
	}
	// Pixels go in groups of five: one group in three repeats i / 5, the others step by 7. With 16
	// colours, pixels 5, 6 and 7 are 35, 42 and 49, masked to 3, 10 and 1.
	for (int i = 0; i < w * h; i++) {
		// runs of repeats and literals, so ByteRun1 uses both kinds
		pic.pixels.push_back((uint8_t)(((i / 5) % 3 == 0 ? i / 5 : i * 7) & (colours - 1)));
	}
	iffw::range_info r1;
	r1.rate = 5000;
	r1.flags = 1;
	r1.low = 0;
	r1.high = (uint8_t)(colours - 1);
	iffw::range_info r2;
	r2.rate = 16384;
	r2.flags = 3;
	r2.low = 1;
	// One plane gives 1 to 1, a range that cannot move. No planes gives 1 to 0, which the
	// reference reader keeps but the core does not cycle.
	r2.high = (uint8_t)(colours > 4 ? 4 : colours - 1);
	pic.ranges = {r1, r2};
	return pic;
}

std::vector<seed> lbm_seeds()
{
	std::vector<seed> s;
	const int planes[] = {1, 4, 5, 6, 8};
	// A width of 21 is no multiple of 16, so each 4-byte plane row ends in 11 unused bits.
	for (int p : planes) {
		for (int c = 0; c < 2; c++) {
			s.push_back({"ilbm_" + std::to_string(p) + "planes_" + (c ? "rle" : "raw") + ".lbm",
				iffw::write(make_picture(21, 5, p, false, c, 0))});
		}
	}
	// The reference reader expects a mask row for masking 1 and 3, but not for 2.
	for (int m = 1; m <= 3; m++) {
		s.push_back({"ilbm_mask" + std::to_string(m) + "_rle.lbm", iffw::write(make_picture(17, 3, 4, false, 1, m))});
	}
	s.push_back({"ilbm_mask1_raw.lbm", iffw::write(make_picture(17, 3, 4, false, 0, 1))});
	// With neither planes nor a mask, the reference reader takes no body bytes and leaves the
	// pixels at 0.
	s.push_back({"ilbm_0planes.lbm", iffw::write(make_picture(9, 2, 0, false, 0, 0))});
	s.push_back({"pbm_raw.lbm", iffw::write(make_picture(3, 4, 8, true, 0, 0))});
	s.push_back({"pbm_rle.lbm", iffw::write(make_picture(33, 6, 8, true, 1, 0))});
	s.push_back({"ilbm_width100.lbm", iffw::write(make_picture(100, 2, 3, false, 1, 0))});

	// The chunks are built one by one so that the groups below can omit, repeat or reorder them.
	picture base = make_picture(16, 4, 4, false, 1, 0);
	bytes body = iffw::chunk("BODY", iffw::body_data(base));
	bytes hdr = iffw::bmhd(base.hdr);
	bytes cmap = iffw::cmap(base.palette);
	bytes crng = iffw::crng(base.ranges[0]);

	// Groups and top-level walking.
	s.push_back({"leading_chunk.lbm", iffw::chunk("JUNK", "abc") + iffw::write(base)});
	// The 8SVX group must be skipped by its size to reach the picture behind it.
	s.push_back(
		{"other_form_first.lbm", iffw::group("FORM", "8SVX", iffw::chunk("VHDR", bytes(20, 'x'))) + iffw::write(base)});
	s.push_back({"cat_ilbm.lbm", iffw::group("CAT ", "ILBM", hdr + cmap + body)});
	s.push_back({"list_ilbm.lbm", iffw::group("LIST", "ILBM", hdr + body)});
	// Inside the CAT group the inner FORM counts as an unknown chunk and is skipped whole, so no
	// BODY is met and the load fails silently.
	s.push_back({"nested_form.lbm", iffw::group("CAT ", "ILBM", iffw::write(base))});
	// Chunk order and repeats.
	s.push_back({"no_body.lbm", iffw::group("FORM", "ILBM", hdr + cmap)});
	// A BODY ahead of any BMHD has no pixel array to go to and fails.
	s.push_back({"body_first.lbm", iffw::group("FORM", "ILBM", body + hdr + cmap)});
	// The second header shrinks 16x4 to 8x2. Both widths need 2-byte plane rows, so the body still
	// fits the row layout.
	s.push_back(
		{"two_bmhd.lbm", iffw::group("FORM", "ILBM", hdr + iffw::bmhd(make_picture(8, 2, 4, false, 1, 0).hdr) + body)});
	s.push_back({"cmap_after_body.lbm", iffw::group("FORM", "ILBM", hdr + body + cmap + crng)});
	// 15 bytes of CMAP put the CRNG header behind a pad byte; without the padding step it would be
	// read one byte early.
	s.push_back({"odd_cmap_pad.lbm", iffw::group("FORM", "ILBM", hdr + iffw::cmap(bytes(15, '\x40')) + crng + body)});
	// One byte more than the 768 that a palette holds.
	s.push_back({"cmap_769.lbm", iffw::group("FORM", "ILBM", hdr + iffw::cmap(bytes(769, 'c')) + body)});
	s.push_back({"bmhd_size_18.lbm",
		iffw::group("FORM", "ILBM", iffw::chunk_sized("BMHD", 18, iffw::bmhd_data(base.hdr).substr(0, 18)) + body)});
	s.push_back({"crng_size_6.lbm", iffw::group("FORM", "ILBM", hdr + iffw::chunk("CRNG", bytes(6, 1)) + body)});
	// Added in 32 bits, this size would step back 8 bytes, onto the chunk's own header, and the
	// walk would never end.
	s.push_back({"huge_chunk.lbm", iffw::group("FORM", "ILBM", hdr + iffw::chunk_sized("ANNO", 0xfffffff8u) + body)});
	s.push_back({"short_body.lbm", iffw::group("FORM", "ILBM", hdr + body.substr(0, body.size() / 2))});
	picture big = base;
	// The header now asks for 67,108,864 pixels, while the body was made for 64.
	big.hdr.width = 16384;
	big.hdr.height = 4096;
	s.push_back({"tiny_body_huge_picture.lbm", iffw::group("FORM", "ILBM", iffw::bmhd(big.hdr) + body)});
	// ByteRun1 corner cases in a PBM 8 wide: a run past the row end, a no-op byte, a
	// repeat across the row end, endless no-op bytes.
	picture pbm = make_picture(8, 2, 8, true, 1, 0);
	bytes runs;
	// The control byte stands in its own literal because a hex escape would swallow the digits
	// that follow it.
	runs += bytes("\x09", 1) + "0123456789"; // ten literals, row 0 takes 8
	runs += bytes("\x80\xf9\x07", 3);        // no-op, then 8 repeats
	s.push_back(
		{"rle_runs_past_row.lbm", iffw::group("FORM", "PBM ", iffw::bmhd(pbm.hdr) + iffw::chunk("BODY", runs))});
	// Each 0x80 is consumed without filling a pixel, so only the end of the data stops the
	// decoder.
	s.push_back({"rle_endless_noop.lbm",
		iffw::group("FORM", "PBM ", iffw::bmhd(pbm.hdr) + iffw::chunk("BODY", bytes(300, '\x80')))});
	return s;
}

std::vector<seed> text_seeds()
{
	std::vector<seed> s;
	// The second cycle runs from 2 to 2 and cannot move, so a loaded record must not keep it.
	s.push_back({"example.txt",
		"{\nfilename: 'demo',\nwidth: 4, height: 2,\n"
		"colors: [ [0, 0, 0], [255, 0, 0], [0, 255, 0], [0, 0, 255] ],\n"
		"cycles: [ { reverse: 0, rate: 900, low: 1, high: 3 }, { reverse: 2, rate: 400, low: 2, high: 2 } ],\n"
		"pixels: [ 0, 1, 2, 3, 3, 2, 1, 0 ]\n}\n"});
	s.push_back({"modes.txt",
		"junk before { width: 3, height: 3, colors: [[10,20,30],[40,50,60],[70,80,90],[100,110,120],[1,2,3]],"
		" cycles: [{reverse:3,rate:2800,low:0,high:4},{reverse:4,rate:1400,low:1,high:3},"
		"{reverse:5,rate:700,low:0,high:2},{reverse:1,rate:16384,low:2,high:4},{reverse:9,rate:1,low:3,high:0}],"
		" pixels: [0,1,2,3,4,0,1,2,3] }"});
	// These ranges leave the palette. For 0 to 2147483647 even high - low + 1 overflows an int, so
	// the core has to test the bounds before it computes a size.
	s.push_back({"ranges_outside_palette.txt",
		"{ width: 2, height: 1, cycles: [{reverse:0,rate:5000,low:250,high:300},"
		"{reverse:2,rate:5000,low:4294967295,high:3},{reverse:0,rate:99,low:0,high:2147483647}],"
		" pixels: [1, 2] }"});
	s.push_back({"empty_block.txt", "{ }"});
	s.push_back({"no_block.txt", "no braces here\n"});
	s.push_back({"spaced_tokens.txt", "{ hei ght: 1, wid th: 1 2, pixels: [ 1 2 3 ] }"});
	s.push_back({"too_many_pixels.txt", "{ width: 1, height: 1, pixels: [1, 2, 3], colors: [] }"});
	s.push_back({"pixels_first.txt", "{ pixels: [1], width: 1, height: 1 }"});
	// Four pixels are given for 2x2 before the width becomes 100. A record claiming 200 pixels
	// over a smaller array would show when check_load reads the last one.
	s.push_back({"width_after_pixels.txt", "{ width: 2, height: 2, pixels: [1,2,3,4], width: 100 }"});
	s.push_back({"unterminated_string.txt", "{ filename: '   abc"});
	s.push_back({"errors.txt", "{ width: -1, height: \"x\" }"});
	// 260 entries are four more than the palette holds. Green passes 255 from entry 86 on (258),
	// and blue is 300 throughout.
	s.push_back({"long_palette.txt", [] {
					 std::string t = "{ width: 1, height: 1, pixels: [0], colors: [";
					 for (int i = 0; i < 260; i++) {
						 t += "[" + std::to_string(i) + "," + std::to_string(i * 3) + ",300],";
					 }
					 return t + "] }";
				 }()});
	return s;
}

bool write_all(const std::string &dir, const std::vector<seed> &seeds)
{
	// The result is not checked, since the directory may already exist; if it could not be made,
	// saving the first seed fails.
	mkdir(dir.c_str(), 0755);
	for (const seed &sd : seeds) {
		if (!iffw::save(dir + "/" + sd.name, sd.data)) {
			fprintf(stderr, "mkseeds: cannot write %s/%s\n", dir.c_str(), sd.name.c_str());
			return false;
		}
	}
	return true;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: mkseeds <dir>\n");
		return 2;
	}
	std::string top = argv[1];
	mkdir(top.c_str(), 0755);
	std::vector<seed> lbm = lbm_seeds(), text = text_seeds();
	std::vector<seed> core;
	const char *for_core[] = {
		"ilbm_8planes_rle.lbm", "ilbm_5planes_raw.lbm", "pbm_rle.lbm", "two_bmhd.lbm", "short_body.lbm"};
	// A listed name that matches no seed adds nothing and gives no message, so renaming a seed
	// means changing this list too.
	for (const seed &sd : lbm) {
		for (const char *n : for_core) {
			if (sd.name == n) {
				core.push_back(sd);
			}
		}
	}
	core.insert(core.end(), text.begin(), text.end());
	// The first corpus that fails stops the ones after it, and the exit status becomes 1.
	bool ok = write_all(top + "/lbm", lbm) && write_all(top + "/text", text) && write_all(top + "/core", core);
	return ok ? 0 : 1;
}

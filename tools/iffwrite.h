// A small IFF ILBM/PBM writer for tests, tools and fuzzing seeds. Builds files as byte
// strings: well-formed pictures from a picture description, and the pieces (chunks
// with any declared size, groups, raw or ByteRun1 bodies) to assemble malformed ones
// in any order; truncation is a resize of the result. Header-only, standard C++.
#ifndef TINT_IFFWRITE_H
#define TINT_IFFWRITE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace iffw {

using bytes = std::string;

inline void put8(bytes &b, unsigned v)
{
	b.push_back((char)(v & 0xff));
}

inline void put16(bytes &b, unsigned v)
{
	put8(b, v >> 8);
	put8(b, v);
}

inline void put32(bytes &b, uint32_t v)
{
	put16(b, v >> 16);
	put16(b, v & 0xffff);
}

// The first four characters of id, space-padded ("CAT" gives "CAT ").
inline bytes id4(const char *id)
{
	bytes b(id);
	b.resize(4, ' ');
	return b;
}

// A chunk header declaring any size, followed by data as given and no pad byte: for
// chunks whose size is wrong, huge or cut off.
inline bytes chunk_sized(const char *id, uint32_t size, const bytes &data = bytes())
{
	bytes b = id4(id);
	put32(b, size);
	return b + data;
}

// A well-formed chunk: header, data and the pad byte that follows odd-sized data.
inline bytes chunk(const char *id, const bytes &data)
{
	bytes b = chunk_sized(id, (uint32_t)data.size(), data);
	if (data.size() & 1) {
		put8(b, 0);
	}
	return b;
}

// A group (FORM, CAT, LIST) of the given type holding contents; size counts the type.
inline bytes group(const char *id, const char *type, const bytes &contents)
{
	return chunk_sized(id, (uint32_t)(contents.size() + 4), id4(type) + contents);
}

struct bmhd_info {
	uint16_t width = 0, height = 0;
	int16_t xoffs = 0, yoffs = 0;
	uint8_t nplanes = 8;
	uint8_t masking = 0;     // bit 0: a mask row follows the plane rows
	uint8_t compression = 0; // 0 raw, else ByteRun1
	uint8_t padding = 0;
	uint16_t colorkey = 0;
	uint8_t aspect_num = 1, aspect_denom = 1;
	int16_t pgwidth = 0, pgheight = 0;
};

inline bytes bmhd_data(const bmhd_info &h)
{
	bytes b;
	put16(b, h.width);
	put16(b, h.height);
	put16(b, (uint16_t)h.xoffs);
	put16(b, (uint16_t)h.yoffs);
	put8(b, h.nplanes);
	put8(b, h.masking);
	put8(b, h.compression);
	put8(b, h.padding);
	put16(b, h.colorkey);
	put8(b, h.aspect_num);
	put8(b, h.aspect_denom);
	put16(b, (uint16_t)h.pgwidth);
	put16(b, (uint16_t)h.pgheight);
	return b;
}

inline bytes bmhd(const bmhd_info &h)
{
	return chunk("BMHD", bmhd_data(h));
}

// rgb: packed r, g, b bytes, entry 0 first.
inline bytes cmap(const bytes &rgb)
{
	return chunk("CMAP", rgb);
}

struct range_info {
	uint16_t rate = 0;
	uint16_t flags = 0; // 1 enable, 2 reverse
	uint8_t low = 0, high = 0;
	uint16_t padding = 0;
};

inline bytes crng_data(const range_info &r)
{
	bytes b;
	put16(b, r.padding);
	put16(b, r.rate);
	put16(b, r.flags);
	put8(b, r.low);
	put8(b, r.high);
	return b;
}

inline bytes crng(const range_info &r)
{
	return chunk("CRNG", crng_data(r));
}

// ByteRun1 for one row: repeats of three or more become repeat runs, the rest
// literal runs, each at most 128 bytes.
inline bytes byterun1(const uint8_t *row, size_t n)
{
	bytes b;
	size_t i = 0;
	while (i < n) {
		size_t rep = 1;
		while (i + rep < n && rep < 128 && row[i + rep] == row[i]) {
			rep++;
		}
		if (rep >= 3) {
			put8(b, (unsigned)(257 - rep));
			put8(b, row[i]);
			i += rep;
			continue;
		}
		size_t lit = 0;
		while (i + lit < n && lit < 128) {
			if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2]) {
				break;
			}
			lit++;
		}
		put8(b, (unsigned)(lit - 1));
		b.append((const char *)row + i, lit);
		i += lit;
	}
	return b;
}

// Bytes of one plane row: the row rounded up to whole 16-bit words.
inline size_t plane_row_size(int width)
{
	return ((size_t)width + 15) / 16 * 2;
}

// ILBM BODY data: for each image row, nplanes plane rows (plane 0 first), then a mask
// row filled with mask_fill when mask is set. The bits behind the last pixel are
// pad_bits (0 or 1), so a reader that looks at them shows it.
inline bytes ilbm_body(const uint8_t *pixels, int width, int height, int nplanes, bool mask, bool compress,
	uint8_t mask_fill = 0xff, int pad_bits = 0)
{
	size_t rowsz = plane_row_size(width);
	std::vector<uint8_t> row(rowsz);
	bytes b;
	for (int y = 0; y < height; y++) {
		const uint8_t *src = pixels + (size_t)y * width;
		for (int p = 0; p < nplanes + (mask ? 1 : 0); p++) {
			for (size_t i = 0; i < rowsz; i++) {
				unsigned v = 0;
				for (int k = 0; k < 8; k++) {
					size_t x = i * 8 + k;
					unsigned bit;
					if (p == nplanes) {
						bit = (mask_fill >> (7 - k)) & 1;
					} else if (x < (size_t)width) {
						bit = (src[x] >> p) & 1;
					} else {
						bit = pad_bits & 1;
					}
					v |= bit << (7 - k);
				}
				row[i] = (uint8_t)v;
			}
			if (compress) {
				b += byterun1(row.data(), rowsz);
			} else {
				b.append((const char *)row.data(), rowsz);
			}
		}
	}
	return b;
}

// PBM BODY data: rows of width bytes, no padding.
inline bytes pbm_body(const uint8_t *pixels, int width, int height, bool compress)
{
	bytes b;
	for (int y = 0; y < height; y++) {
		const uint8_t *src = pixels + (size_t)y * width;
		if (compress) {
			b += byterun1(src, (size_t)width);
		} else {
			b.append((const char *)src, (size_t)width);
		}
	}
	return b;
}

// A whole picture. pixels holds width x height indices, row-major; an ILBM keeps only
// the low nplanes bits of each.
struct picture {
	bmhd_info hdr;
	bytes palette; // packed rgb; no CMAP chunk when empty
	std::vector<range_info> ranges;
	std::vector<uint8_t> pixels;
	bool pbm = false;
	uint8_t mask_fill = 0xff;
	int pad_bits = 0;
};

inline bytes body_data(const picture &pic)
{
	const bmhd_info &h = pic.hdr;
	if (pic.pbm) {
		return pbm_body(pic.pixels.data(), h.width, h.height, h.compression != 0);
	}
	return ilbm_body(pic.pixels.data(), h.width, h.height, h.nplanes, (h.masking & 1) != 0, h.compression != 0,
		pic.mask_fill, pic.pad_bits);
}

// The chunks of a picture's group in the usual order: BMHD, CMAP, CRNGs, BODY.
inline bytes contents(const picture &pic)
{
	bytes b = bmhd(pic.hdr);
	if (!pic.palette.empty()) {
		b += cmap(pic.palette);
	}
	for (const range_info &r : pic.ranges) {
		b += crng(r);
	}
	return b + chunk("BODY", body_data(pic));
}

inline bytes write(const picture &pic)
{
	return group("FORM", pic.pbm ? "PBM " : "ILBM", contents(pic));
}

inline bool save(const std::string &path, const bytes &data)
{
	FILE *fp = fopen(path.c_str(), "wb");
	if (!fp) {
		return false;
	}
	bool ok = fwrite(data.data(), 1, data.size(), fp) == data.size();
	return fclose(fp) == 0 && ok;
}

} // namespace iffw

#endif

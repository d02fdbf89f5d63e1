// The IFF reader against an independent decoder, SDL2_image: real pictures from Debian
// packages (unpacked by scripts/fetch-pictures.sh into $TINT_PICTURES) and pictures made
// with tools/iffwrite.h, compared palette index by palette index and colour by colour.
#include "image.h"
#include "capture.h"
#include "iffwrite.h"
#include "needs.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> find_pictures(const std::string &dir)
{
	std::vector<std::string> found;
	std::error_code ec;
	for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
		if (!it->is_regular_file(ec)) {
			continue;
		}
		std::string ext = it->path().extension().string();
		std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)tolower(c); });
		if (ext == ".lbm" || ext == ".ilbm") {
			found.push_back(it->path().string());
		}
	}
	std::sort(found.begin(), found.end());
	return found;
}

// What the file says of itself, read here without the reader: the first group's BMHD
// plane count and the number of CMAP bytes.
struct file_facts {
	int nplanes = -1;
	size_t cmap_bytes = 0;
};

uint32_t be32(const std::string &b, size_t at)
{
	return (uint32_t)(unsigned char)b[at] << 24 | (uint32_t)(unsigned char)b[at + 1] << 16 |
		(uint32_t)(unsigned char)b[at + 2] << 8 | (unsigned char)b[at + 3];
}

file_facts facts_of(const std::string &file)
{
	file_facts f;
	for (size_t at = 12; at + 8 <= file.size();) {
		std::string id = file.substr(at, 4);
		uint32_t size = be32(file, at + 4);
		if (id == "BMHD" && at + 17 <= file.size()) {
			f.nplanes = (unsigned char)file[at + 8 + 8];
		} else if (id == "CMAP") {
			f.cmap_bytes = size;
		}
		at += 8 + (size_t)size + (size & 1);
	}
	return f;
}

// Loads with tint_load_image and with IMG_Load and compares the two. Returns true when
// the picture was compared, false when the reader refused it as it must.
bool compare_with_sdl(const std::string &path, size_t cmap_bytes, int nplanes)
{
	SCOPED_TRACE(path);
	image img = {};
	tint_test::capture err(stderr);
	int res = tint_load_image(&img, path.c_str());
	std::string text = err.finish();
	if (nplanes > 8) {
		EXPECT_EQ(res, -1);
		EXPECT_EQ(text, std::to_string(nplanes) + " planes found, only paletized LBM files supported\n");
		tint_destroy_image(&img);
		return false;
	}
	EXPECT_EQ(res, 0);
	EXPECT_EQ(text, "");
	SDL_Surface *surf = IMG_Load(path.c_str());
	EXPECT_NE(surf, nullptr) << IMG_GetError();
	if (res != 0 || !surf) {
		SDL_FreeSurface(surf);
		tint_destroy_image(&img);
		return false;
	}
	EXPECT_EQ(surf->format->format, (uint32_t)SDL_PIXELFORMAT_INDEX8);
	// SDL2_image widens an ILBM surface to whole 16-pixel words; the columns behind
	// the picture's width are not compared.
	int sdl_width = (img.width + 15) / 16 * 16;
	EXPECT_TRUE(surf->w == img.width || surf->w == sdl_width) << "width " << img.width << ", SDL " << surf->w;
	EXPECT_EQ(img.height, surf->h);
	EXPECT_EQ(img.bpp, nplanes);
	if (surf->format->format == SDL_PIXELFORMAT_INDEX8 && surf->w >= img.width && surf->h == img.height) {
		size_t differ = 0;
		int first_x = -1, first_y = -1;
		for (int y = 0; y < img.height; y++) {
			const uint8_t *theirs = (const uint8_t *)surf->pixels + (size_t)y * surf->pitch;
			const uint8_t *ours = img.pixels + (size_t)y * img.width;
			for (int x = 0; x < img.width; x++) {
				if (theirs[x] != ours[x]) {
					if (differ++ == 0) {
						first_x = x;
						first_y = y;
					}
				}
			}
		}
		EXPECT_EQ(differ, 0u) << "first difference at (" << first_x << ", " << first_y << ")";
		const SDL_Palette *pal = surf->format->palette;
		size_t entries = std::min<size_t>(cmap_bytes / 3, 256);
		EXPECT_NE(pal, nullptr);
		if (pal) {
			EXPECT_GE((size_t)pal->ncolors, std::min<size_t>(entries, (size_t)1 << nplanes));
			entries = std::min(entries, (size_t)pal->ncolors);
			for (size_t i = 0; i < entries; i++) {
				EXPECT_EQ(img.palette[i].r, pal->colors[i].r) << "entry " << i;
				EXPECT_EQ(img.palette[i].g, pal->colors[i].g) << "entry " << i;
				EXPECT_EQ(img.palette[i].b, pal->colors[i].b) << "entry " << i;
			}
		}
	}
	SDL_FreeSurface(surf);
	tint_destroy_image(&img);
	return true;
}

TEST(RealPictures, SameAsSdlImage)
{
	TINT_NEED_PICTURES();
	const char *dir = getenv("TINT_PICTURES");
	std::vector<std::string> pictures = find_pictures(dir);
	ASSERT_FALSE(pictures.empty()) << "no .lbm or .ilbm file below " << dir
								   << ": run scripts/fetch-pictures.sh and point TINT_PICTURES at what it prints";
	int compared = 0, refused = 0;
	bool saw_deep = false;
	for (const std::string &path : pictures) {
		file_facts f = facts_of(tint_test::read_file(path));
		if (compare_with_sdl(path, f.cmap_bytes, f.nplanes)) {
			compared++;
		} else if (f.nplanes > 8) {
			refused++;
		}
		if (fs::path(path).filename() == "surfacetest.lbm") {
			// python3-sdl2's 24-plane test picture: refused with the plane count.
			EXPECT_EQ(f.nplanes, 24);
			saw_deep = true;
		}
	}
	EXPECT_TRUE(saw_deep) << "python3-sdl2's surfacetest.lbm was not found below " << dir;
	EXPECT_GT(compared, 0);
	std::cout << "compared " << compared << " of " << pictures.size() << " pictures with SDL2_image; " << refused
			  << " refused for their plane count\n";
	RecordProperty("compared", compared);
}

// Pictures of every plane count, odd widths, both compressions and every masking value
// decode the same in both readers and give back the pixels they were written from.
// Two ways SDL2_image reads these differently from this reader: it takes a mask row's
// bits as one more plane (so mask rows are written as zeros here), and it expects PBM
// rows padded to whole 16-pixel words and no mask (so PBM widths are multiples of 16).
TEST(GeneratedPictures, SameAsSdlImage)
{
	tint_test::temp_dir dir;
	int n = 0;
	for (int pbm = 0; pbm <= 1; pbm++) {
		for (int nplanes = pbm ? 8 : 1; nplanes <= 8; nplanes++) {
			for (int width : pbm ? std::vector<int>{16, 320} : std::vector<int>{1, 7, 17, 100, 321}) {
				for (int compression = 0; compression <= 1; compression++) {
					for (int masking = 0; masking <= 3; masking++) {
						if (pbm && (masking & 1)) {
							continue;
						}
						iffw::picture pic;
						pic.hdr.width = (uint16_t)width;
						pic.hdr.height = 9;
						pic.hdr.nplanes = (uint8_t)nplanes;
						pic.hdr.compression = (uint8_t)compression;
						pic.hdr.masking = (uint8_t)masking;
						pic.pbm = pbm != 0;
						pic.mask_fill = 0;
						int colors = 1 << nplanes;
						for (int i = 0; i < colors; i++) {
							pic.palette += (char)(i * 3);
							pic.palette += (char)(255 - i);
							pic.palette += (char)(i ^ 0x55);
						}
						uint32_t s = (uint32_t)(width * 31 + nplanes * 7 + compression + masking * 3);
						for (int i = 0; i < width * 9; i++) {
							s = s * 1103515245u + 12345u;
							// Stretches of repeats as well as noise, so both run kinds occur.
							int v = (i / 5) % 3 == 0 ? (int)(s >> 16) : i / 5;
							pic.pixels.push_back((uint8_t)(v & (colors - 1)));
						}
						std::string path = dir.write("p" + std::to_string(n++) + ".lbm", iffw::write(pic));
						SCOPED_TRACE(testing::Message() << "pbm " << pbm << " planes " << nplanes << " width " << width
														<< " compression " << compression << " masking " << masking);
						ASSERT_TRUE(compare_with_sdl(path, pic.palette.size(), nplanes));
						image img = {};
						ASSERT_EQ(tint_load_image(&img, path.c_str()), 0);
						EXPECT_TRUE(std::equal(pic.pixels.begin(), pic.pixels.end(), img.pixels));
						tint_destroy_image(&img);
					}
				}
			}
		}
	}
}

#ifdef TINT_DEMO_PICTURE
TEST(DemoPicture, SameAsSdlImage)
{
	EXPECT_TRUE(compare_with_sdl(TINT_DEMO_PICTURE, 768, 8));
}
#endif

} // namespace

// IFF ILBM/PBM reader: fills an image record from a FORM (or CAT/LIST) of type ILBM
// or PBM: BMHD dimensions, CMAP palette, CRNG ranges (as a list, newest first, for
// the loading entry to flatten) and the BODY, raw or ByteRun1.
#ifndef TINT_IMAGELBM_H
#define TINT_IMAGELBM_H

#include <cstdio>

struct image;

// 1 when a top-level group of the stream has type ILBM or PBM, else 0; the stream is
// left at its beginning either way.
int file_is_lbm(FILE *fp);

// Reads the first ILBM/PBM group of the stream into img. 0 on success; -1 on failure,
// with the reader's message printed and the record left empty.
int load_image_lbm(image *img, FILE *fp);

#endif

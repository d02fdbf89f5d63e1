// The plain-text image reader, behind the loading entry (image.h) as the IFF reader
// is behind imagelbm.h.
#ifndef TINT_IMAGETEXT_H
#define TINT_IMAGETEXT_H

#include <cstdio>

struct image;

// Reads the text picture of the stream into a zero-filled record: its block must start
// within the first 64 KiB. 0 when the block was read, with the ranges left as a list for
// the loading entry to flatten; -1 with the reader's message printed (name is the file's,
// for the messages), the record then empty.
int load_image_text(image *img, FILE *fp, const char *name);

#endif

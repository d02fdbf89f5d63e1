/* A brush of 4-pixel squares of two colours (0xRRGGBB), for the helpers' windows that
 * must show a picture with structure (the screen check tells it from a plain one).
 * Needs <windows.h> first. */
#ifndef TINT_TEST_TILE_H
#define TINT_TEST_TILE_H

static HBRUSH checker_brush(DWORD a, DWORD b)
{
	/* an 8 x 8 tile of 32-bit pixels, bottom-up rows of blue, green, red, 0 */
	struct {
		BITMAPINFOHEADER h;
		DWORD px[64];
	} tile;
	ZeroMemory(&tile, sizeof tile);
	tile.h.biSize = sizeof tile.h;
	tile.h.biWidth = tile.h.biHeight = 8;
	tile.h.biPlanes = 1;
	tile.h.biBitCount = 32;
	for (int i = 0; i < 64; i++) tile.px[i] = ((i % 8 < 4) == (i / 8 < 4)) ? a : b;
	return CreateDIBPatternBrushPt(&tile, DIB_RGB_COLORS);
}

#endif

// CPU back-end of the display contract (see cpudisplay.h).
#include "msglog.h"
#include "cpudisplay.h"
#include "app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps one byte per pixel in a heap buffer and a 256-entry palette, and joins the two into RGB
// only when a frame is rendered. Capacity is tracked apart from the visible size, so shrinking
// keeps the allocation and growing may move it; a copy of fbpixels taken before resize can then
// dangle.
int upd_interval;

// The displayed palette and the framebuffer's allocated size.
static struct {
	unsigned char pal[768];
	size_t capacity;
} cd;

int cpudisplay_init(int xsz, int ysz)
{
	cpudisplay_cleanup();
	size_t w = xsz > 0 ? (size_t)xsz : 0, h = ysz > 0 ? (size_t)ysz : 0;
	size_t n = w * h;
	unsigned char *buf = (unsigned char *)calloc(n ? n : 1, 1);
	if (!buf) {
		log_errno("failed to allocate framebuffer");
		return -1;
	}
	fbpixels = buf;
	cd.capacity = n;
	fbwidth = (int)w;
	fbheight = (int)h;
	memset(cd.pal, 0, sizeof cd.pal);
	return 0;
}

void cpudisplay_cleanup(void)
{
	free(fbpixels);
	fbpixels = nullptr;
	cd.capacity = 0;
	fbwidth = fbheight = 0;
}

size_t cpudisplay_capacity(void)
{
	return cd.capacity;
}

const unsigned char *cpudisplay_palette(void)
{
	return cd.pal;
}

void resize(int xsz, int ysz)
{
	size_t w = xsz > 0 ? (size_t)xsz : 0, h = ysz > 0 ? (size_t)ysz : 0;
	size_t n = w * h;
	if (n > cd.capacity) {
		unsigned char *buf = (unsigned char *)realloc(fbpixels, n);
		if (!buf) {
			// The old buffer stays; show nothing rather than write past it.
			log_errno("failed to grow framebuffer");
			fbwidth = fbheight = 0;
			return;
		}
		fbpixels = buf;
		cd.capacity = n;
	}
	fbwidth = (int)w;
	fbheight = (int)h;
}

void set_palette(int idx, int r, int g, int b)
{
	// The index wraps into the table: 256 lands on entry 0, and -1 on entry 255 at byte 765.
	unsigned char *e = cd.pal + 3 * (idx & 255);
	e[0] = (unsigned char)r;
	e[1] = (unsigned char)g;
	e[2] = (unsigned char)b;
}

void cpudisplay_render(unsigned char *rgb)
{
	if (!fbpixels || fbwidth <= 0 || fbheight <= 0) {
		return;
	}
	size_t n = (size_t)fbwidth * (size_t)fbheight;
	for (size_t i = 0; i < n; i++) {
		const unsigned char *e = cd.pal + 3 * fbpixels[i];
		rgb[0] = e[0];
		rgb[1] = e[1];
		rgb[2] = e[2];
		rgb += 3;
	}
}

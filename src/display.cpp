// The contract's operations, routed to the display in use; see display.h.
#include "display.h"
#include "app.h"
#include "softdisplay.h"
#include "tintloop.h"

#include <cstdint>

static constexpr uint32_t fb_marker = 0x0BADF00D;

static struct {
	int cpu;
} dp;

void display_use_cpu(int on)
{
	dp.cpu = on;
}

void resize(int xsz, int ysz)
{
	if (dp.cpu) {
		softdisplay_resize(xsz, ysz);
	} else {
		tintloop_resize(xsz, ysz);
	}
}

void set_palette(int idx, int r, int g, int b)
{
	if (dp.cpu) {
		softdisplay_set_palette(idx, r, g, b);
	} else {
		tintloop_set_palette(idx, r, g, b);
	}
}

void display_put_marker(unsigned char *p)
{
	p[0] = fb_marker & 0xff;
	p[1] = (fb_marker >> 8) & 0xff;
	p[2] = (fb_marker >> 16) & 0xff;
	p[3] = fb_marker >> 24;
}

int display_marker_gone(const unsigned char *p)
{
	uint32_t v = p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
	return v != fb_marker;
}

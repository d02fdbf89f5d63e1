// The contract's operations, routed to the display in use; see display.h.
#include "display.h"
#include "app.h"
#include "softdisplay.h"
#include "tintloop.h"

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

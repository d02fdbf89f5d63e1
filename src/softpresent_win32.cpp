// The software presenter's present on Windows (see softpresent.h): the frame is a
// top-down 32-bit DIB section, selected into a memory DC, and a part of it is copied
// onto the window's DC with BitBlt. GDI may batch the copy, so the present flushes
// it before the frame is drawn into again.
#include "msglog.h"
#include "softpresent.h"

#include <cstdio>

static struct {
	HWND win;
	HDC dc, mem;
	HBITMAP bmp, old;
	soft_frame frame;
} sp;

static void drop_frame(void)
{
	if (sp.mem) {
		SelectObject(sp.mem, sp.old);
		DeleteDC(sp.mem);
	}
	if (sp.bmp) {
		DeleteObject(sp.bmp);
	}
	sp = {};
}

const soft_frame *softpresent_frame(HWND win, HDC dc, int w, int h, int *fresh)
{
	*fresh = 0;
	if (sp.bmp && win == sp.win && dc == sp.dc && sp.frame.width == w && sp.frame.height == h) {
		return &sp.frame;
	}
	*fresh = 1;
	drop_frame();
	if (!win || !dc || w <= 0 || h <= 0) {
		return nullptr;
	}
	BITMAPINFO bi = {};
	bi.bmiHeader.biSize = sizeof bi.bmiHeader;
	bi.bmiHeader.biWidth = w;
	bi.bmiHeader.biHeight = -h; // rows top first, as the frame has them
	bi.bmiHeader.biPlanes = 1;
	bi.bmiHeader.biBitCount = 32; // 0x00RRGGBB in each 32-bit word
	bi.bmiHeader.biCompression = BI_RGB;
	void *bits = nullptr;
	sp.bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
	sp.mem = sp.bmp ? CreateCompatibleDC(dc) : nullptr;
	if (!sp.bmp || !bits || !sp.mem) {
		log_say(LOG_PROBLEM, "failed to make the frame's bitmap (%dx%d)\n", w, h);
		drop_frame();
		return nullptr;
	}
	sp.old = (HBITMAP)SelectObject(sp.mem, sp.bmp);
	sp.win = win;
	sp.dc = dc;
	sp.frame = soft_frame{(uint32_t *)bits, w, h, w};
	return &sp.frame;
}

void softpresent_show(const RECT *part)
{
	if (!sp.mem) {
		return;
	}
	int x = (int)part->left, y = (int)part->top;
	BitBlt(sp.dc, x, y, (int)(part->right - part->left), (int)(part->bottom - part->top), sp.mem, x, y, SRCCOPY);
	GdiFlush(); // the copy is done before the next frame writes the bits
}

void softpresent_release(void)
{
	drop_frame();
}

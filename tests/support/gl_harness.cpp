/*
 * Lets a test script the core, put a picture up and read back what GL drew. The tint_ functions at
 * the end count each call and then forward to the hooks held in core, so reset_core has to run
 * between tests or hooks and counts carry over. put_up works on the display's side, through
 * set_palette, resize and fbpixels. gl_window::open has to succeed before read_back or proc is
 * used, since both act on the current context.
 */
#include "gl_harness.h"

#include <cstdlib>
#include <cstring>

#include "app.h"
#include "glformat.h"
#include "tintloop.h"

// The display contract's storage and the host's variables, as the core and the host
// would define them.
int fbwidth, fbheight;
unsigned char *fbpixels;
int upd_interval;
int scr_width, scr_height;

namespace gl_harness {

core_hooks core;
int init_calls, draw_calls, cleanup_calls;
std::vector<std::string> init_args;
int init_argc;

void reset_core()
{
	core = core_hooks();
	init_calls = draw_calls = cleanup_calls = 0;
	init_args.clear();
	// -1 tells "tint_init not called" apart from a call with argc 0.
	init_argc = -1;
}

// The palette needs at least 256 entries, as they are indexed without a check.
void put_up(const picture &pic)
{
	for (int i = 0; i < 256; i++) {
		const rgb &c = pic.palette[(size_t)i];
		set_palette(i, c.r, c.g, c.b);
	}
	// Has to come before the pixels: the loops go by the fbwidth and fbheight in force afterwards,
	// which may differ from the picture. With a picture 3 wide in a buffer 4 wide, x = 3 gets 0
	// and row 1 goes from source offset 3 to offset 4.
	resize(pic.width, pic.height);
	for (int y = 0; y < fbheight; y++) {
		for (int x = 0; x < fbwidth; x++) {
			uint8_t v = 0;
			if (x < pic.width && y < pic.height) {
				v = pic.pixels[(size_t)y * (size_t)pic.width + (size_t)x];
			}
			fbpixels[(size_t)y * (size_t)fbwidth + (size_t)x] = v;
		}
	}
}

picture make_picture(
	int width, int height, const std::function<uint8_t(int, int)> &index, const std::function<rgb(int)> &colour)
{
	picture p;
	p.width = width;
	p.height = height;
	p.pixels.resize((size_t)width * (size_t)height);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			p.pixels[(size_t)y * (size_t)width + (size_t)x] = index(x, y);
		}
	}
	for (int i = 0; i < 256; i++) {
		p.palette.push_back(colour(i));
	}
	return p;
}

static LRESULT CALLBACK window_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	return DefWindowProcA(win, msg, wparam, lparam);
}

static const char class_name[] = "tintwall_gl_test";

// An empty string means success. After a failure the handles obtained so far stay in the members,
// for close() to release.
std::string gl_window::open(int width, int height)
{
	if (!getenv("DISPLAY")) {
		return "DISPLAY is not set: run the GL tests through ./test.sh, which starts an Xvfb for them";
	}
	WNDCLASSEXA wc;
	memset(&wc, 0, sizeof wc);
	wc.cbSize = sizeof wc;
	// The window keeps one device context for its lifetime, so dc stays valid with its pixel
	// format until the window is destroyed.
	wc.style = CS_OWNDC;
	wc.lpfnWndProc = window_proc;
	wc.hInstance = GetModuleHandleA(nullptr);
	wc.lpszClassName = class_name;
	RegisterClassExA(&wc); // already there after an earlier window of this process

	win = CreateWindowExA(0, class_name, "tintwall gl test", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
		nullptr, wc.hInstance, nullptr);
	if (!win) {
		return "CreateWindowExA failed";
	}
	dc = GetDC(win);
	PIXELFORMATDESCRIPTOR pfd = tint_pixel_format(); // the host's
	int format = ChoosePixelFormat(dc, &pfd);
	// The format has to be set before wglCreateContext, which builds the context for it.
	if (!format || !SetPixelFormat(dc, format, &pfd)) {
		return "no pixel format";
	}
	ctx = wglCreateContext(dc);
	if (!ctx) {
		return "wglCreateContext failed";
	}
	if (!wglMakeCurrent(dc, ctx)) {
		return "wglMakeCurrent failed";
	}
	scr_width = width;
	scr_height = height;
	return "";
}

// Each handle is nulled once released, so a second call, such as the destructor's, does nothing.
// The context goes before the window it draws to.
void gl_window::close()
{
	if (ctx) {
		wglMakeCurrent(nullptr, nullptr);
		wglDeleteContext(ctx);
		ctx = nullptr;
	}
	if (win) {
		DestroyWindow(win);
		win = nullptr;
	}
	dc = nullptr;
}

std::vector<rgb> read_back(int width, int height)
{
	std::vector<uint8_t> raw((size_t)width * (size_t)height * 3);
	glFinish();
	glReadBuffer(GL_BACK);
	// GL pads rows to 4 bytes by default: a row 5 pixels wide would take 16 bytes instead of 15
	// and overrun raw.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
	std::vector<rgb> out((size_t)width * (size_t)height);
	for (int y = 0; y < height; y++) {
		// GL counts rows from the bottom
		const uint8_t *row = &raw[(size_t)(height - 1 - y) * (size_t)width * 3];
		for (int x = 0; x < width; x++) {
			out[(size_t)y * (size_t)width + (size_t)x] = rgb{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
		}
	}
	return out;
}

void (*proc(const char *name))(void)
{
	return (void (*)(void))wglGetProcAddress(name);
}

}

// The stand-in core.
int tint_init(int argc, char **argv)
{
	using namespace gl_harness;
	init_calls++;
	init_argc = argc;
	init_args.clear();
	// Goes by the terminating null, not argc, so a test can compare the two.
	for (int i = 0; argv && argv[i]; i++) {
		init_args.push_back(argv[i]);
	}
	return core.init ? core.init(argc, argv) : 0;
}

void tint_draw(int time_msec)
{
	gl_harness::draw_calls++;
	if (gl_harness::core.draw) {
		gl_harness::core.draw(time_msec);
	}
}

void tint_cleanup(void)
{
	gl_harness::cleanup_calls++;
	if (gl_harness::core.cleanup) {
		gl_harness::core.cleanup();
	}
}

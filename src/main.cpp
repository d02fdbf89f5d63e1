// The desktop host: makes one window a full-size child of the shell's "Progman"
// window (or a small popup when there is none), gives it an OpenGL context, starts
// the GL display and runs the single loop that handles window messages and, when none
// waits, draws one frame paced by the core's update interval. Owns the window, its
// device context and the OpenGL context.
#include "platform.h"
#include "tintloop.h"

#include <cstdint>
#include <cstdio>

// The record sizes the system checks on registration and pixel-format choice.
static_assert(sizeof(void *) != 4 || sizeof(WNDCLASSEXA) == 48, "class record is 48 bytes on 32-bit Windows");
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format record is 40 bytes");

static const char class_name[] = "fenwix_test";

static HWND win;
static HDC dc;
static HGLRC ctx;
int scr_width, scr_height;
int upd_interval;	// written by the core whenever it puts an image up (microseconds)
static uint32_t start_time;
static int quit;
static int wcreg;

static LRESULT CALLBACK handle_events(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

static HWND create_window(int width, int height)
{
	HINSTANCE inst = GetModuleHandleA(0);

	if(!wcreg) {
		WNDCLASSEXA wc = {};
		wc.cbSize = sizeof wc;
		wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
		wc.lpfnWndProc = handle_events;
		wc.hInstance = inst;
		wc.hIcon = wc.hIconSm = LoadIconA(0, IDI_APPLICATION);
		wc.hCursor = LoadCursorA(0, IDC_ARROW);
		wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
		wc.lpszClassName = class_name;
		RegisterClassExA(&wc);	// a failure shows up as a failed window creation
		wcreg = 1;
	}

	DWORD style = WS_POPUP | WS_VISIBLE;
	HWND parent = FindWindowA("Progman", 0);
	if(parent) {
		RECT rect = {};
		GetWindowRect(parent, &rect);
		style = WS_CHILD | WS_VISIBLE;
		width = rect.right - rect.left;
		height = rect.bottom - rect.top;
	}

	HWND w = CreateWindowExA(0, class_name, class_name, style, 0, 0, width, height, parent, 0,
			inst, 0);
	if(!w) {
		fprintf(stderr, "failed to create window\n");
		return 0;
	}
	dc = GetDC(w);
	scr_width = width;
	scr_height = height;
	return w;
}

static int init_gl(void)
{
	PIXELFORMATDESCRIPTOR pfd = {};
	pfd.nSize = sizeof pfd;
	pfd.nVersion = 1;
	pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
	pfd.iPixelType = PFD_TYPE_RGBA;
	pfd.cColorBits = 24;
	pfd.cDepthBits = 32;

	int fmt = ChoosePixelFormat(dc, &pfd);
	if(!fmt) {
		fprintf(stderr, "failed to find a suitable pixel format\n");
		return -1;
	}
	SetPixelFormat(dc, fmt, &pfd);

	if(!(ctx = wglCreateContext(dc))) {
		fprintf(stderr, "failed to create an OpenGL context\n");
		return -1;
	}
	wglMakeCurrent(dc, ctx);
	return 0;
}

// One frame: draw, then sleep for whatever part of the core's period drawing left,
// then show it. The subtractions run on unsigned 32-bit values so that wrapping
// timer values give the two's-complement differences without overflow.
static void draw(void)
{
	uint32_t tmsec = timeGetTime() - start_time;
	tintloop_draw((int32_t)tmsec);
	uint32_t now = timeGetTime() - start_time;

	int32_t period = upd_interval / 1000;
	int32_t wait_msec = (int32_t)((uint32_t)period - (now - tmsec));
	if(wait_msec > 0) {
		fprintf(stderr, "wait_msec: %ld\n", (long)wait_msec);
		Sleep(wait_msec);
	}
	SwapBuffers(dc);
}

static LRESULT CALLBACK handle_events(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
	switch(msg) {
	case WM_CLOSE:
		tintloop_cleanup();	// the core releases its images while the context is current
		wglMakeCurrent(0, 0);
		wglDeleteContext(ctx);
		DestroyWindow(hwnd);
		return 0;

	case WM_DESTROY:
		PostQuitMessage(0);
		return 0;

	case WM_PAINT:
		// frames come from the loop; painting here would draw twice
		ValidateRect(hwnd, 0);
		return 0;

	case WM_QUIT:
		quit = 1;
		return 0;

	default:
		break;
	}
	return DefWindowProcA(hwnd, msg, wparam, lparam);
}

int WINAPI WinMain(HINSTANCE hinst, HINSTANCE, LPSTR, int)
{
	if(!(win = create_window(400, 300))) {
		return 1;
	}

	if(init_gl() == -1) {
		DestroyWindow(win);
		goto end;
	}

	if(tintloop_init() == -1) {
		wglMakeCurrent(0, 0);
		wglDeleteContext(ctx);
		DestroyWindow(win);
		goto end;
	}

	start_time = timeGetTime();

	while(!quit) {
		MSG msg;
		if(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
			if(msg.message == WM_QUIT) {
				quit = 1;
			}
		} else {
			draw();
		}
	}

end:
	if(wcreg) {
		UnregisterClassA(class_name, hinst);
	}
	return 0;
}

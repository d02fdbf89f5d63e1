// The Win32, GDI, WGL and multimedia-timer subset that the host and the GL display
// call. On Windows this is the system's own headers; elsewhere it declares our own
// small subset, implemented on Xlib + GLX by platform_x11.cpp (and by a scripted
// fake in the tests).
#ifndef TINT_PLATFORM_H
#define TINT_PLATFORM_H

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <GL/gl.h>
#include "glext.h"

// opengl32.dll and winmm.dll are not among the DLLs Windows always takes from its own
// folder: imported, they would be looked for beside the program first. So their calls
// go through pointers that syslib_win32.cpp fills from the system folder's copies
// (syslib_load_gl; the clock on first use), under the names the code calls.
struct tint_gl_entries {
#define TINT_GL_POINTER(ret, name, params, ptr) ret(WINAPI *ptr) params;
	TINT_GL11_FUNCS(TINT_GL_POINTER)
#undef TINT_GL_POINTER
};
extern tint_gl_entries tint_gl;
#define glBegin tint_gl.gl_begin
#define glBindTexture tint_gl.gl_bind_texture
#define glClear tint_gl.gl_clear
#define glClearColor tint_gl.gl_clear_color
#define glDeleteTextures tint_gl.gl_delete_textures
#define glDisable tint_gl.gl_disable
#define glEnable tint_gl.gl_enable
#define glEnd tint_gl.gl_end
#define glGenTextures tint_gl.gl_gen_textures
#define glGetError tint_gl.gl_get_error
#define glGetIntegerv tint_gl.gl_get_integerv
#define glGetString tint_gl.gl_get_string
#define glPixelStorei tint_gl.gl_pixel_storei
#define glReadBuffer tint_gl.gl_read_buffer
#define glReadPixels tint_gl.gl_read_pixels
#define glScissor tint_gl.gl_scissor
#define glTexImage1D tint_gl.gl_tex_image_1d
#define glTexImage2D tint_gl.gl_tex_image_2d
#define glTexParameteri tint_gl.gl_tex_parameteri
#define glTexSubImage1D tint_gl.gl_tex_sub_image_1d
#define glTexSubImage2D tint_gl.gl_tex_sub_image_2d
#define glVertex2f tint_gl.gl_vertex2f
#define glViewport tint_gl.gl_viewport
#define wglCreateContext tint_gl.wgl_create_context
#define wglDeleteContext tint_gl.wgl_delete_context
#define wglGetProcAddress tint_gl.wgl_get_proc_address
#define wglMakeCurrent tint_gl.wgl_make_current
// timeGetTime's milliseconds, or GetTickCount's where winmm.dll does not load
DWORD tint_time_msec(void);
#define timeGetTime tint_time_msec

#else

#include <cstdint>
#include <GL/gl.h>

#define WINAPI
#define CALLBACK
#ifndef APIENTRY
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef long LONG;
typedef intptr_t LRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;

typedef void *HANDLE;
typedef struct plat_window *HWND;
typedef struct plat_dc *HDC;
typedef struct plat_glrc *HGLRC;
typedef struct plat_instance *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct plat_gdiobj *HGDIOBJ;
typedef HGDIOBJ HBRUSH;
typedef struct plat_icon *HICON;
typedef HICON HCURSOR;
typedef struct plat_menu *HMENU;
typedef void (*PROC)(void);

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
	LONG left, top, right, bottom;
};

struct POINT {
	LONG x, y;
};

// WM_COPYDATA's block: a tag, and bytes that are the receiver's only while it handles
// the message.
struct COPYDATASTRUCT {
	ULONG_PTR dwData;
	DWORD cbData;
	void *lpData;
};

struct MSG {
	HWND hwnd;
	UINT message;
	WPARAM wParam;
	LPARAM lParam;
	DWORD time;
	POINT pt;
};

struct WNDCLASSEXA {
	UINT cbSize;
	UINT style;
	WNDPROC lpfnWndProc;
	int cbClsExtra;
	int cbWndExtra;
	HINSTANCE hInstance;
	HICON hIcon;
	HCURSOR hCursor;
	HBRUSH hbrBackground;
	LPCSTR lpszMenuName;
	LPCSTR lpszClassName;
	HICON hIconSm;
};

struct PIXELFORMATDESCRIPTOR {
	WORD nSize;
	WORD nVersion;
	DWORD dwFlags;
	BYTE iPixelType;
	BYTE cColorBits;
	BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
	BYTE cAlphaBits, cAlphaShift;
	BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
	BYTE cDepthBits;
	BYTE cStencilBits;
	BYTE cAuxBuffers;
	BYTE iLayerType;
	BYTE bReserved;
	DWORD dwLayerMask;
	DWORD dwVisibleMask;
	DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format record is 40 bytes");

#define WM_DESTROY 0x0002
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_COPYDATA 0x004A
#define WM_DISPLAYCHANGE 0x007E

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020

#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

#define PM_REMOVE 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define FALSE 0
#define INFINITE 0xFFFFFFFFu
#define QS_ALLINPUT 0x04FF
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define BLACK_BRUSH 4
#define IDI_APPLICATION ((LPCSTR)(uintptr_t)32512)
#define IDC_ARROW ((LPCSTR)(uintptr_t)32512)

HMODULE GetModuleHandleA(LPCSTR name);
HICON LoadIconA(HINSTANCE inst, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name);
HGDIOBJ GetStockObject(int obj);
WORD RegisterClassExA(const WNDCLASSEXA *wc);
BOOL UnregisterClassA(LPCSTR cls, HINSTANCE inst);
HWND FindWindowA(LPCSTR cls, LPCSTR title);
HWND FindWindowExA(HWND parent, HWND after, LPCSTR cls, LPCSTR title);
BOOL IsWindow(HWND win);
BOOL PostMessageA(HWND win, UINT msg, WPARAM wparam, LPARAM lparam);
// WM_COPYDATA only (lparam a COPYDATASTRUCT). To a window of this program, the window
// procedure's answer; to another program's window on X11, the block travels as a
// property of the window with a client message behind it, and is delivered without
// waiting for the answer: *result is then 1. 0 when it could not be sent.
LRESULT SendMessageTimeoutA(
	HWND win, UINT msg, WPARAM wparam, LPARAM lparam, UINT flags, UINT msec, DWORD_PTR *result);
BOOL GetWindowRect(HWND win, RECT *rect);
BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL repaint);
HWND CreateWindowExA(DWORD exstyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int width, int height,
	HWND parent, HMENU menu, HINSTANCE inst, void *param);
BOOL DestroyWindow(HWND win);
HDC GetDC(HWND win);
BOOL ValidateRect(HWND win, const RECT *rect);
BOOL PeekMessageA(MSG *msg, HWND win, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessageA(const MSG *msg);
LRESULT DefWindowProcA(HWND win, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int code);
// Waits until a message (or a close signal) is there for PeekMessageA, a block sent by
// another program (WM_COPYDATA) has been handled, or msec pass
// (INFINITE: no limit). Only the message queue is waited on here: count must be 0.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL wait_all, DWORD msec, DWORD wake_mask);

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *pfd);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *pfd);
BOOL SwapBuffers(HDC dc);

HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC ctx);
BOOL wglDeleteContext(HGLRC ctx);
PROC wglGetProcAddress(LPCSTR name);

DWORD timeGetTime(void);
void Sleep(DWORD msec);

// A named mutex of the session, asked for with initial_owner: the handle, and
// GetLastError() says ERROR_ALREADY_EXISTS when another process had it already (then it
// is not this one's). It stays this process's until it ends. On X11 the session is the
// user's display: a lock on a file of the user's.
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
HANDLE CreateMutexA(void *attrs, BOOL initial_owner, LPCSTR name);
// Only for what CreateMutexA made: its lock goes with it.
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError(void);

// The program entry; platform_x11.cpp's main calls it.
int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int cmdshow);

#endif

#endif

// The two WGL extension entry-point types the GL display resolves: the extension
// list (WGL_EXT_extensions_string) and the swap interval (WGL_EXT_swap_control).
#ifndef TINT_WGLEXT_H
#define TINT_WGLEXT_H

// WINAPI is __stdcall on 32-bit Windows and empty in our own platform subset.
typedef const char *(WINAPI *PFNWGLGETEXTENSIONSSTRINGEXTPROC)(void);
typedef BOOL(WINAPI *PFNWGLSWAPINTERVALEXTPROC)(int interval);

#endif

// The system's libraries that the program loads while it runs rather than importing
// them: on Windows every DLL that is not one of the few the system always takes from
// its own folder (opengl32, winmm, dwmapi and the like). The program is started from
// folders of pictures that users fill from anywhere, and Windows looks for a DLL by
// bare name in the program's folder first, so each of them comes from the system
// folder by name and nowhere else. syslib_win32.cpp on Windows; syslib_posix.cpp
// elsewhere, where the libraries are linked as usual; the host's tests script it.
#ifndef TINT_SYSLIB_H
#define TINT_SYSLIB_H

#include "platform.h"

// The first call of the program: from here on the DLLs that anything in the process
// loads by name (the system's own DLLs included, such as an OpenGL driver's) come from
// the system folder only, where the system can say so (Windows 8, or 7 with its update
// KB2533623); elsewhere at least the working folder is no longer searched.
void syslib_limit_search(void);

// Makes the OpenGL library's calls (WGL and GL 1.1) ready, before the first of them and
// before any pixel format is chosen. 0 on success; -1 with one line on stderr when the
// library or one of its calls is missing. Only a GL display calls it; a second call
// after a success does nothing.
int syslib_load_gl(void);

#ifdef _WIN32
// A DLL of the system's by name (with ".dll"), from the system folder only; null when
// it is not there.
HMODULE load_system_dll(const char *name);

// ptr, the call `name` of dll as the type ptr has; null when either is missing.
template <typename fn> void syslib_find(HMODULE dll, fn &ptr, const char *name)
{
	ptr = dll ? (fn)(void (*)(void))GetProcAddress(dll, name) : nullptr;
}
#endif

#endif

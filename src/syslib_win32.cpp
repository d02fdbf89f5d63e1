// The system's DLLs on Windows. tintwall.exe imports only DLLs that Windows always takes
// from its own folder (kernel32, user32, gdi32, msvcrt); a DLL imported by name that is
// not one of them would be looked for beside the program first, before any of its code
// runs. The rest are loaded here, by their full place in the system folder: opengl32
// when the GL display starts, winmm for the clock on first use, and whatever the
// desktop module asks for.
#include "msglog.h"
#include "syslib.h"
#include "messages.h"

#include <cstdio>
#include <cstring>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

tint_gl_entries tint_gl;

static struct {
	int system32_only; // SetDefaultDllDirectories took: every load searches the system folder alone
	HMODULE gl;
	DWORD(WINAPI *clock)(void);
} sys;

template <typename fn> static fn kernel32_fn(const char *name)
{
	fn ptr;
	syslib_find(GetModuleHandleA("kernel32.dll"), ptr, name);
	return ptr;
}

void syslib_limit_search(void)
{
	typedef BOOL(WINAPI * set_default_fn)(DWORD);
	set_default_fn set_default = kernel32_fn<set_default_fn>("SetDefaultDllDirectories");
	sys.system32_only = set_default && set_default(LOAD_LIBRARY_SEARCH_SYSTEM32);
	if (!sys.system32_only) {
		// Windows 7 without the update: the working folder (the pictures') at least is
		// out; the program's own folder stays first for loads by bare name.
		SetDllDirectoryA("");
	}
}

HMODULE load_system_dll(const char *name)
{
	if (sys.system32_only || kernel32_fn<FARPROC>("AddDllDirectory")) {
		return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
	}
	char path[MAX_PATH];
	UINT n = GetSystemDirectoryA(path, MAX_PATH);
	if (n == 0 || n + 1 + strlen(name) >= MAX_PATH) return nullptr;
	path[n] = '\\';
	strcpy(path + n + 1, name);
	// the DLLs it imports are then looked for in the system folder first too, not
	// beside the program
	return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

int syslib_load_gl(void)
{
	if (sys.gl) return 0;
	HMODULE gl = load_system_dll("opengl32.dll");
	if (!gl) {
		log_say(LOG_PROBLEM, MSG_SYSLIB_LOAD_FAILED, "opengl32.dll", (unsigned long)GetLastError());
		return -1;
	}
	tint_gl_entries found = {};
	const char *missing = nullptr;
#define TINT_GL_RESOLVE(ret, name, params, ptr)                                                                        \
	found.ptr = (ret(WINAPI *) params)(void (*)(void))GetProcAddress(gl, #name);                                       \
	if (!found.ptr && !missing) missing = #name;
	TINT_GL11_FUNCS(TINT_GL_RESOLVE)
#undef TINT_GL_RESOLVE
	if (missing) {
		log_say(LOG_PROBLEM, MSG_SYSLIB_NO_ENTRY, "opengl32.dll", missing);
		FreeLibrary(gl);
		return -1;
	}
	tint_gl = found;
	sys.gl = gl;
	return 0;
}

DWORD tint_time_msec(void)
{
	if (!sys.clock) {
		syslib_find(load_system_dll("winmm.dll"), sys.clock, "timeGetTime");
		if (!sys.clock) {
			// the same wrapping millisecond count, in coarser steps
			log_say(LOG_PROBLEM, MSG_SYSLIB_NO_CLOCK);
			sys.clock = GetTickCount;
		}
	}
	return sys.clock();
}

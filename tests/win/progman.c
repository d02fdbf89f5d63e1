/* Stands in for the desktop shell in the Windows end-to-end check: registers the
 * class "Progman", covers the screen with a window of it, starts tintwall.exe, and
 * once tintwall's window shows up reports whether it is a full-size child of ours.
 * When the stop file appears (or after a few seconds without one) it asks tintwall
 * to close and reports its exit code. Exits 0 when every check passed.
 *
 *   tintwall_progman <tintwall.exe> [<stop file>]
 */
#include <windows.h>
#include <stdio.h>

static LRESULT CALLBACK progman_proc(HWND win, UINT msg, WPARAM wparam, LPARAM lparam)
{
	return DefWindowProcA(win, msg, wparam, lparam);
}

/* Keeps our window answering while tintwall's child window talks to its parent. */
static void pump(DWORD msec)
{
	DWORD start = GetTickCount();
	MSG msg;
	do {
		while(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
		}
		Sleep(10);
	} while(GetTickCount() - start < msec);
}

static int file_exists(const char *path)
{
	return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

int main(int argc, char **argv)
{
	if(argc < 2) {
		fprintf(stderr, "usage: tintwall_progman <tintwall.exe> [<stop file>]\n");
		return 2;
	}
	const char *stop = argc > 2 ? argv[2] : 0;
	HINSTANCE inst = GetModuleHandleA(0);

	WNDCLASSEXA wc;
	ZeroMemory(&wc, sizeof wc);
	wc.cbSize = sizeof wc;
	wc.lpfnWndProc = progman_proc;
	wc.hInstance = inst;
	wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
	wc.lpszClassName = "Progman";
	if(!RegisterClassExA(&wc)) {
		fprintf(stderr, "cannot register the Progman class\n");
		return 2;
	}
	int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
	HWND progman = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
			sw, sh, 0, 0, inst, 0);
	if(!progman) {
		fprintf(stderr, "cannot create the Progman window\n");
		return 2;
	}
	RECT prect;
	GetWindowRect(progman, &prect);
	printf("progman: %ldx%ld\n", prect.right - prect.left, prect.bottom - prect.top);
	fflush(stdout);
	pump(200);

	STARTUPINFOA si;
	PROCESS_INFORMATION pi;
	ZeroMemory(&si, sizeof si);
	si.cb = sizeof si;
	si.dwFlags = STARTF_USESTDHANDLES;
	si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
	si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
	si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
	if(!CreateProcessA(argv[1], 0, 0, 0, TRUE, 0, 0, 0, &si, &pi)) {
		fprintf(stderr, "cannot start %s: error %lu\n", argv[1], GetLastError());
		return 2;
	}

	HWND tw = 0;
	for(int i = 0; i < 600 && !tw; i++) {
		pump(100);
		tw = FindWindowExA(progman, 0, "fenwix_test", 0);
		if(!tw) tw = FindWindowA("fenwix_test", 0);
	}
	int ok = 1;
	if(!tw) {
		printf("window: not found\n");
		ok = 0;
	} else {
		pump(1000);	/* let it settle into its frame loop */
		RECT wrect, crect;
		GetWindowRect(tw, &wrect);
		GetClientRect(tw, &crect);
		int child = GetParent(tw) == progman && (GetWindowLongA(tw, GWL_STYLE) & WS_CHILD);
		int full = wrect.left == prect.left && wrect.top == prect.top && wrect.right == prect.right
				&& wrect.bottom == prect.bottom && crect.right == prect.right - prect.left
				&& crect.bottom == prect.bottom - prect.top;
		printf("window: child of progman: %s\n", child ? "yes" : "no");
		printf("window: %ldx%ld at %ld,%ld, style 0x%08lx, full size: %s\n",
				wrect.right - wrect.left, wrect.bottom - wrect.top, wrect.left, wrect.top,
				(unsigned long)GetWindowLongA(tw, GWL_STYLE), full ? "yes" : "no");
		ok = child && full;
	}
	fflush(stdout);

	/* hold the picture up while the caller looks at it */
	if(stop) {
		for(int i = 0; i < 1200 && !file_exists(stop); i++) pump(100);
	} else {
		pump(3000);
	}

	if(tw) PostMessageA(tw, WM_CLOSE, 0, 0);
	DWORD code = STILL_ACTIVE;
	for(int i = 0; i < 300; i++) {
		if(WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
		pump(100);
	}
	if(WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
		printf("tintwall: still running, terminated\n");
		TerminateProcess(pi.hProcess, 99);
		WaitForSingleObject(pi.hProcess, 5000);
		ok = 0;
	}
	GetExitCodeProcess(pi.hProcess, &code);
	printf("tintwall: exit code %lu\n", (unsigned long)code);
	if(code != 0) ok = 0;
	if(IsWindow(tw)) {
		printf("window: still there after exit\n");
		ok = 0;
	}
	fflush(stdout);
	CloseHandle(pi.hThread);
	CloseHandle(pi.hProcess);
	DestroyWindow(progman);
	return ok ? 0 : 1;
}

/* The message boxes (class #32770) a process shows, for the helpers that read them:
 * EnumWindows(find_box, &search) leaves the first visible one of search.pid in
 * search.found. Needs <windows.h> and <string.h> first. */
#ifndef TINT_TEST_BOXES_H
#define TINT_TEST_BOXES_H

struct search {
	DWORD pid;
	HWND found;
};

static BOOL CALLBACK find_box(HWND w, LPARAM lparam)
{
	struct search *s = (struct search *)lparam;
	DWORD pid = 0;
	char cls[64];
	GetWindowThreadProcessId(w, &pid);
	if (pid == s->pid && GetClassNameA(w, cls, sizeof cls) && strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
		s->found = w;
		return FALSE;
	}
	return TRUE;
}

#endif

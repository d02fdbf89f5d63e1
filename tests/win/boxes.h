/* The windows of a class a process shows (message boxes are #32770), for the helpers
 * that read them: EnumWindows(find_box, &search) leaves the first visible one of
 * search.pid and search.cls in search.found. Needs <windows.h> and <string.h> first. */
#ifndef TINT_TEST_BOXES_H
#define TINT_TEST_BOXES_H

struct search {
	DWORD pid;
	const char *cls;
	HWND found;
};

static BOOL CALLBACK find_box(HWND w, LPARAM lparam)
{
	struct search *s = (struct search *)lparam;
	DWORD pid = 0;
	char cls[64];
	GetWindowThreadProcessId(w, &pid);
	if (pid == s->pid && GetClassNameA(w, cls, sizeof cls) && strcmp(cls, s->cls) == 0 && IsWindowVisible(w)) {
		s->found = w;
		return FALSE;
	}
	return TRUE;
}

#endif

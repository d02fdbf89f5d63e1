/* Reads a program file's resources as Windows does: the sizes of the images of icon
 * group 1 (the icon Explorer shows and the window class loads), the form each image
 * is stored in (png, dib32 for a 32-bit DIB, other) with "(unreadable)" after it when
 * the system cannot make an icon of it at its size, and the version information's
 * fixed version and strings, one line each.
 *
 *   tintwall_resources <program.exe>
 */
#include <windows.h>
#include <stdio.h>
#include <string.h>

/* The group's directory as a resource holds it (GRPICONDIR of GRPICONDIRENTRY). */
#pragma pack(push, 2)
struct group_entry {
	BYTE width, height, colors, reserved;
	WORD planes, bits;
	DWORD bytes;
	WORD id;
};
struct group_dir {
	WORD reserved, type, count;
	struct group_entry entries[1];
};
#pragma pack(pop)

static int icons(HMODULE mod)
{
	HRSRC res = FindResourceA(mod, MAKEINTRESOURCEA(1), (LPCSTR)RT_GROUP_ICON);
	const struct group_dir *dir = res ? (const struct group_dir *)LockResource(LoadResource(mod, res)) : NULL;
	if (!dir) {
		printf("icon group 1: none\n");
		return 1;
	}
	printf("icon group 1:");
	char forms[512] = "icon images:";
	for (int i = 0; i < dir->count; i++) {
		const struct group_entry *e = &dir->entries[i];
		int w = e->width ? e->width : 256;
		/* each image must be there as an icon resource of its own */
		HRSRC img = FindResourceA(mod, MAKEINTRESOURCEA(e->id), (LPCSTR)RT_ICON);
		printf(" %d%s", w, img ? "" : "(missing)");
		if (!img) {
			continue;
		}
		const BYTE *data = (const BYTE *)LockResource(LoadResource(mod, img));
		DWORD size = SizeofResource(mod, img);
		const char *form = "other";
		if (size >= 8 && memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
			form = "png";
		} else if (size >= 40 && ((const BITMAPINFOHEADER *)data)->biSize == 40 &&
			((const BITMAPINFOHEADER *)data)->biBitCount == 32) {
			form = "dib32";
		}
		/* made as the window class and Explorer make it: an icon of exactly that size */
		HICON icon = CreateIconFromResourceEx((BYTE *)data, size, TRUE, 0x00030000, w, w, LR_DEFAULTCOLOR);
		ICONINFO info = {0};
		BITMAP bm;
		int readable = icon && GetIconInfo(icon, &info) && GetObjectA(info.hbmColor, sizeof bm, &bm) &&
			bm.bmWidth == w && bm.bmHeight == w;
		if (icon) {
			DeleteObject(info.hbmColor);
			DeleteObject(info.hbmMask);
			DestroyIcon(icon);
		}
		snprintf(forms + strlen(forms), sizeof forms - strlen(forms), " %s%s", form, readable ? "" : "(unreadable)");
	}
	printf("\n%s\n", forms);
	return 0;
}

static int version(const char *path)
{
	DWORD handle = 0, size = GetFileVersionInfoSizeA(path, &handle);
	static char data[65536];
	if (!size || size > sizeof data || !GetFileVersionInfoA(path, 0, size, data)) {
		printf("version: none\n");
		return 1;
	}
	VS_FIXEDFILEINFO *fixed = NULL;
	UINT len = 0;
	if (VerQueryValueA(data, "\\", (void **)&fixed, &len) && fixed) {
		DWORD ms = fixed->dwFileVersionMS, ls = fixed->dwFileVersionLS;
		printf("file version: %u.%u.%u.%u\n", (unsigned)HIWORD(ms), (unsigned)LOWORD(ms), (unsigned)HIWORD(ls),
			(unsigned)LOWORD(ls));
	}
	const char *names[] = {"ProductName", "FileDescription", "FileVersion", "ProductVersion", "LegalCopyright",
		"OriginalFilename"};
	for (int i = 0; i < (int)(sizeof names / sizeof *names); i++) {
		char query[128];
		char *value = NULL;
		snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", names[i]);
		if (VerQueryValueA(data, query, (void **)&value, &len) && value) {
			printf("%s: %s\n", names[i], value);
		} else {
			printf("%s: none\n", names[i]);
		}
	}
	return 0;
}

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: tintwall_resources <program.exe>\n");
		return 2;
	}
	HMODULE mod = LoadLibraryExA(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE);
	if (!mod) {
		fprintf(stderr, "cannot load %s: error %lu\n", argv[1], GetLastError());
		return 1;
	}
	int rc = icons(mod) | version(argv[1]);
	FreeLibrary(mod);
	return rc;
}

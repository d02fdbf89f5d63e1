/* Reads a program file's resources as Windows does: the sizes of the images of icon
 * group 1 (the icon Explorer shows and the window class loads; each image's own size
 * follows in brackets where it is not the one the group declares), the form each image
 * is stored in (png, dib32 for a 32-bit DIB, other) with "(unreadable)" after it when
 * the system cannot make an icon of it at its size, the tray's icon as the tray loads
 * it (its size, and the size of the group's image Windows takes it from), and the
 * version information's fixed version and strings, one line each.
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
		int w = e->width ? e->width : 256, h = e->height ? e->height : 256;
		/* each image must be there as an icon resource of its own, of the size the
		 * group says: the size Windows finds when it makes an icon of it */
		HRSRC image = FindResourceA(mod, MAKEINTRESOURCEA(e->id), (LPCSTR)RT_ICON);
		if (!image) {
			printf(" %d(missing)", w);
			continue;
		}
		PBYTE bits = (PBYTE)LockResource(LoadResource(mod, image));
		DWORD size = SizeofResource(mod, image);
		const char *form = "other";
		if (bits && size >= 8 && memcmp(bits, "\x89PNG\r\n\x1a\n", 8) == 0) {
			form = "png";
		} else if (bits && size >= 40 && ((const BITMAPINFOHEADER *)bits)->biSize == 40 &&
			((const BITMAPINFOHEADER *)bits)->biBitCount == 32) {
			form = "dib32";
		}
		HICON icon = bits ? CreateIconFromResourceEx(bits, size, TRUE, 0x00030000, 0, 0, 0) : NULL;
		ICONINFO info;
		BITMAP bm;
		if (!icon || !GetIconInfo(icon, &info)) {
			printf(" %d(unreadable)", w);
		} else {
			int got = GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm) == sizeof bm;
			int real_h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2; /* a mask alone holds both halves */
			if (got && bm.bmWidth == w && real_h == h) {
				printf(" %d", w);
			} else {
				printf(" %d(image %ldx%d)", w, got ? (long)bm.bmWidth : -1L, got ? real_h : -1);
			}
			if (info.hbmColor) DeleteObject(info.hbmColor);
			DeleteObject(info.hbmMask);
		}
		if (icon) DestroyIcon(icon);
		/* made as the window class and Explorer make it: an icon of exactly that size */
		HICON exact = bits ? CreateIconFromResourceEx(bits, size, TRUE, 0x00030000, w, w, LR_DEFAULTCOLOR) : NULL;
		ICONINFO ex = {0};
		int readable = exact && GetIconInfo(exact, &ex) && GetObjectA(ex.hbmColor, sizeof bm, &bm) &&
			bm.bmWidth == w && bm.bmHeight == w;
		if (exact) {
			DeleteObject(ex.hbmColor);
			DeleteObject(ex.hbmMask);
			DestroyIcon(exact);
		}
		snprintf(forms + strlen(forms), sizeof forms - strlen(forms), " %s%s", form, readable ? "" : "(unreadable)");
	}
	printf("\n%s\n", forms);
	/* the tray's icon, asked for as the tray asks: of the small icon's size, which
	 * Windows takes from the group's image of that size when there is one */
	int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
	int id = LookupIconIdFromDirectoryEx((PBYTE)dir, TRUE, cx, cy, LR_DEFAULTCOLOR);
	int picked = 0;
	for (int i = 0; i < dir->count; i++) {
		if (dir->entries[i].id == id) picked = dir->entries[i].width ? dir->entries[i].width : 256;
	}
	HICON small = (HICON)LoadImageA(mod, MAKEINTRESOURCEA(1), IMAGE_ICON, cx, cy, 0);
	ICONINFO info;
	BITMAP bm;
	if (small && GetIconInfo(small, &info)) {
		GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
		printf("tray icon: %ldx%ld of the image of %d for the small icon's %dx%d\n", (long)bm.bmWidth,
			(long)(info.hbmColor ? bm.bmHeight : bm.bmHeight / 2), picked, cx, cy);
		if (info.hbmColor) DeleteObject(info.hbmColor);
		DeleteObject(info.hbmMask);
	} else {
		printf("tray icon: none (error %lu)\n", GetLastError());
	}
	if (small) DestroyIcon(small);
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

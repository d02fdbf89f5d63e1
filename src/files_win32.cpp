// Files and folders on Windows: UTF-8 names become UTF-16 for the wide C runtime
// calls (_wfopen, _wstat, _wopendir), and listed names come back as UTF-8.
#include "files.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

struct file_dir {
	_WDIR *dir;
	char name[MAX_PATH * 3 + 1]; // a UTF-16 unit takes at most 3 bytes of UTF-8
};

// malloc'd UTF-16 copy, or null with errno set.
static wchar_t *widen(const char *s)
{
	int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, nullptr, 0);
	if (n <= 0) {
		errno = EINVAL;
		return nullptr;
	}
	wchar_t *w = (wchar_t *)malloc((size_t)n * sizeof *w);
	if (!w) {
		errno = ENOMEM;
		return nullptr;
	}
	MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, w, n);
	return w;
}

FILE *file_open(const char *path, const char *mode)
{
	wchar_t *wpath = widen(path);
	wchar_t *wmode = wpath ? widen(mode) : nullptr;
	FILE *fp = wmode ? _wfopen(wpath, wmode) : nullptr;
	int err = errno;
	free(wpath);
	free(wmode);
	errno = err;
	return fp;
}

// The C runtime has no stream over memory, so the bytes go into a temporary file of
// the user's temporary folder that goes away when the stream is closed.
FILE *file_open_memory(const void *data, size_t size)
{
	wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
	if (!GetTempPathW(MAX_PATH + 1, dir) || !GetTempFileNameW(dir, L"tnt", 0, name)) {
		errno = EACCES;
		return nullptr;
	}
	FILE *fp = _wfopen(name, L"w+bTD");
	if (!fp) {
		DeleteFileW(name);
		return nullptr;
	}
	if (fwrite(data, 1, size, fp) != size || fseek(fp, 0, SEEK_SET) != 0) {
		int err = errno;
		fclose(fp);
		errno = err;
		return nullptr;
	}
	return fp;
}

int file_kind_of(const char *path)
{
	return file_kind_stamp(path, nullptr);
}

int file_kind_stamp(const char *path, file_stamp *stamp)
{
	wchar_t *wpath = widen(path);
	if (!wpath) {
		return -1;
	}
	// msvcrt's stat fails on a folder written with a trailing backslash, as Explorer and
	// tab completion write it ("D:\Pics\"); a drive's root keeps its own ("D:\")
	size_t len = wcslen(wpath);
	while (len > 1 && (wpath[len - 1] == L'\\' || wpath[len - 1] == L'/') && !(len == 3 && wpath[1] == L':')) {
		wpath[--len] = 0;
	}
	struct _stat64 st;
	int rc = _wstat64(wpath, &st);
	int err = errno;
	free(wpath);
	errno = err;
	if (rc != 0) {
		return -1;
	}
	if (stamp) {
		*stamp = file_stamp{(long long)st.st_size, (long long)st.st_mtime};
	}
	return S_ISREG(st.st_mode) ? FILE_KIND_REGULAR : S_ISDIR(st.st_mode) ? FILE_KIND_DIR : FILE_KIND_OTHER;
}

file_dir *dir_open(const char *path)
{
	wchar_t *wpath = widen(path);
	if (!wpath) {
		return nullptr;
	}
	file_dir *d = (file_dir *)malloc(sizeof *d);
	if (!d) {
		free(wpath);
		errno = ENOMEM;
		return nullptr;
	}
	d->dir = _wopendir(wpath);
	int err = errno;
	free(wpath);
	if (!d->dir) {
		free(d);
		errno = err;
		return nullptr;
	}
	return d;
}

const char *dir_next(file_dir *d)
{
	for (;;) {
		struct _wdirent *ent = _wreaddir(d->dir);
		if (!ent) {
			return nullptr;
		}
		if (WideCharToMultiByte(CP_UTF8, 0, ent->d_name, -1, d->name, sizeof d->name, nullptr, nullptr) > 0) {
			return d->name;
		}
		// a name longer than the system allows cannot come from a listing; skip it
	}
}

void dir_close(file_dir *d)
{
	_wclosedir(d->dir);
	free(d);
}

char *file_full_path(const char *path)
{
	wchar_t *wpath = widen(path);
	DWORD n = wpath ? GetFullPathNameW(wpath, 0, nullptr, nullptr) : 0;
	wchar_t *wfull = n ? (wchar_t *)malloc((size_t)n * sizeof *wfull) : nullptr;
	DWORD got = wfull ? GetFullPathNameW(wpath, n, wfull, nullptr) : 0;
	char *full = nullptr;
	if (got && got < n) {
		int len = WideCharToMultiByte(CP_UTF8, 0, wfull, -1, nullptr, 0, nullptr, nullptr);
		full = len > 0 ? (char *)malloc((size_t)len) : nullptr;
		if (full) {
			WideCharToMultiByte(CP_UTF8, 0, wfull, -1, full, len, nullptr, nullptr);
		}
	}
	free(wpath);
	free(wfull);
	if (!full) {
		errno = ENOMEM;
	}
	return full;
}

int file_make_dir(const char *path)
{
	wchar_t *w = widen(path);
	if (!w) {
		return -1;
	}
	int rc = 0;
	// each folder from the first below the drive or share on
	for (wchar_t *s = w + 1;; s++) {
		if (*s == L'\\' || *s == L'/' || !*s) {
			wchar_t c = *s;
			*s = 0;
			if (s[-1] != L':' && !CreateDirectoryW(w, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
				GetLastError() != ERROR_ACCESS_DENIED) { // a share's root, or a folder one cannot make but exists
				rc = -1;
				errno = EACCES;
			}
			*s = c;
			if (!c || rc) {
				break;
			}
		}
	}
	DWORD attr = GetFileAttributesW(w);
	free(w);
	if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
		errno = attr == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR;
		return -1;
	}
	return 0;
}

int file_replace(const char *from, const char *to)
{
	wchar_t *wf = widen(from), *wt = wf ? widen(to) : nullptr;
	BOOL ok = wt && MoveFileExW(wf, wt, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
	free(wf);
	free(wt);
	if (!ok) {
		errno = EACCES;
		return -1;
	}
	return 0;
}

int file_remove(const char *path)
{
	wchar_t *w = widen(path);
	BOOL ok = w && DeleteFileW(w);
	free(w);
	if (!ok) {
		errno = ENOENT;
		return -1;
	}
	return 0;
}

long file_process_id(void)
{
	return (long)GetCurrentProcessId();
}

// Files and folders on POSIX systems: names are bytes, handed on as they are.
#include "files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *file_open(const char *path, const char *mode)
{
	return fopen(path, mode);
}

FILE *file_open_memory(const void *data, size_t size)
{
	// fmemopen only reads through its pointer in "r" mode
	static const char empty[1] = {0};
	// With size 0 the static array stands in for data, which is then not looked at and may be
	// null.
	return fmemopen(size ? (void *)data : (void *)empty, size, "rb");
}

int file_kind_of(const char *path)
{
	return file_kind_stamp(path, nullptr);
}

int file_kind_stamp(const char *path, file_stamp *stamp)
{
	struct stat st;
	// stat follows links, so a link whose target is gone gives -1.
	if (stat(path, &st) != 0) {
		return -1;
	}
	if (stamp) {
		*stamp = file_stamp{(long long)st.st_size, (long long)st.st_mtime};
	}
	return S_ISREG(st.st_mode) ? FILE_KIND_REGULAR : S_ISDIR(st.st_mode) ? FILE_KIND_DIR : FILE_KIND_OTHER;
}

char *file_full_path(const char *path)
{
	if (path[0] == '/') {
		return strdup(path);
	}
	// Given a null buffer, getcwd allocates one of the needed length, hence the free below.
	char *cwd = getcwd(nullptr, 0);
	if (!cwd) {
		return nullptr;
	}
	// One byte for the slash and one for the terminator: "/home/u" and "a.png" take 7 + 1 + 5 + 1
	// = 14.
	size_t len = strlen(cwd) + 1 + strlen(path) + 1;
	char *full = (char *)malloc(len);
	if (full) {
		snprintf(full, len, "%s/%s", cwd, path);
	} else {
		errno = ENOMEM;
	}
	free(cwd);
	return full;
}

// The DIR itself stands for the listing: nothing is allocated beyond what opendir takes.
file_dir *dir_open(const char *path)
{
	return (file_dir *)opendir(path);
}

const char *dir_next(file_dir *dir)
{
	struct dirent *ent = readdir((DIR *)dir);
	return ent ? ent->d_name : nullptr;
}

void dir_close(file_dir *dir)
{
	closedir((DIR *)dir);
}

int file_make_dir(const char *path)
{
	char *p = strdup(path);
	if (!p) {
		return -1;
	}
	int rc = 0;
	// Starting past the first character keeps a leading slash from being cut to an empty name:
	// "/a/b" makes "/a", then "/a/b".
	for (char *s = p + 1;; s++) {
		if (*s == '/' || !*s) {
			char c = *s;
			*s = 0;
			if (mkdir(p, 0700) != 0 && errno != EEXIST) {
				rc = -1;
				break;
			}
			*s = c;
			if (!c) {
				break;
			}
		}
	}
	// free may change errno, which the caller reads after a failure.
	int err = errno;
	free(p);
	errno = err;
	// EEXIST also comes from a plain file of that name, so the finished path must prove to be a
	// folder.
	return rc == 0 && file_kind_of(path) != FILE_KIND_DIR ? (errno = ENOTDIR, -1) : rc;
}

int file_replace(const char *from, const char *to)
{
	// Both names must be on one file system; rename fails across two.
	return rename(from, to);
}

int file_remove(const char *path)
{
	return unlink(path);
}

long file_process_id(void)
{
	return (long)getpid();
}

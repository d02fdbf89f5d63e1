// Files and folders by UTF-8 names, for the readers and the core. Names are UTF-8
// inside the program on every system; on Windows they go through the wide API, so
// that a name outside the ANSI code page opens and lists like any other. Each system
// has its own implementation file (files_posix.cpp, files_win32.cpp). Failures set
// errno, as the C library calls they stand for do.
#ifndef TINT_FILES_H
#define TINT_FILES_H

#include <cstdio>

enum file_kind { FILE_KIND_REGULAR, FILE_KIND_DIR, FILE_KIND_OTHER };

// fopen by a UTF-8 path.
FILE *file_open(const char *path, const char *mode);

// A read-only stream over size bytes at data, which must stay as they are until the
// stream is closed with fclose; null with errno set when none can be made.
FILE *file_open_memory(const void *data, size_t size);

// What the path names (following links): a file_kind, or -1 when its status
// cannot be read.
int file_kind_of(const char *path);

// A file's size and last change, enough to tell whether it changed since it was looked at.
struct file_stamp {
	long long size, mtime;
};
// As file_kind_of, with the stamp in *st (when not null).
int file_kind_stamp(const char *path, file_stamp *st);

// The path made absolute against the working directory (not resolved further), so
// that another process finds the same file. malloc'd, or null with errno set.
char *file_full_path(const char *path);

// A folder made with the folders above it; 0 also when it is there. -1 with errno set.
int file_make_dir(const char *path);
// The file from takes the name to, replacing a file of that name at once (readers see
// the one or the other, whole). 0, or -1 with errno set.
int file_replace(const char *from, const char *to);
// The file goes. 0, or -1 with errno set.
int file_remove(const char *path);
// A number of this process, for names of its own temporary files.
long file_process_id(void);

// Where name a goes against name b in a listing, as Explorer orders a folder: letters
// without regard to case (ASCII), runs of digits as the numbers they are ("2" before
// "10", "007" as 7), other bytes by value; names alike but for case or leading zeros
// by their bytes. Negative, 0 (the same name) or positive. Portable (files.cpp).
int file_name_order(const char *a, const char *b);

// Directory listing in the order the system gives it, "." and ".." included.
struct file_dir;
file_dir *dir_open(const char *path);
// The next entry's UTF-8 name, valid until the next call; null at the end.
const char *dir_next(file_dir *dir);
void dir_close(file_dir *dir);

#endif

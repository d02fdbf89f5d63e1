// Test helpers shared by every test file: capture what a call writes to the standard
// error or output stream, and temporary files and directories removed on scope exit.
// Header-only, POSIX (the tests run on Linux only).
#ifndef TINT_TEST_CAPTURE_H
#define TINT_TEST_CAPTURE_H

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <ftw.h>

namespace tint_test {

// Redirects one stream (stderr or stdout, and its file descriptor) into a temporary file
// from construction until finish() or destruction; finish() returns what was written.
// Usage: { capture err(stderr); call(); std::string text = err.finish(); }
class capture {
public:
	explicit capture(FILE *stream) : stream_(stream), fd_(fileno(stream))
	{
		char name[] = "/tmp/tint_capture_XXXXXX";
		tmp_ = mkstemp(name);
		if (tmp_ < 0) {
			throw std::runtime_error("capture: mkstemp failed");
		}
		unlink(name);
		fflush(stream_);
		saved_ = dup(fd_);
		dup2(tmp_, fd_);
	}
	capture(const capture &) = delete;
	capture &operator=(const capture &) = delete;
	~capture() { finish(); }

	// Restores the stream and returns everything written while captured. Later calls
	// return the same text.
	std::string finish()
	{
		if (saved_ >= 0) {
			fflush(stream_);
			dup2(saved_, fd_);
			close(saved_);
			saved_ = -1;
			off_t len = lseek(tmp_, 0, SEEK_END);
			text_.assign(len > 0 ? (size_t)len : 0, '\0');
			if (len > 0 && pread(tmp_, &text_[0], (size_t)len, 0) != len) {
				text_.clear();
			}
			close(tmp_);
			tmp_ = -1;
		}
		return text_;
	}

private:
	FILE *stream_;
	int fd_;
	int tmp_ = -1;
	int saved_ = -1;
	std::string text_;
};

// Captures both standard streams at once around a callable: out and err hold the text.
struct captured {
	std::string out, err;
};

template <class F> captured capture_both(F &&fn)
{
	captured res;
	capture out(stdout);
	capture err(stderr);
	fn();
	res.err = err.finish();
	res.out = out.finish();
	return res;
}

// A temporary directory, removed with everything in it on destruction.
class temp_dir {
public:
	temp_dir()
	{
		char name[] = "/tmp/tint_test_XXXXXX";
		if (!mkdtemp(name)) {
			throw std::runtime_error("temp_dir: mkdtemp failed");
		}
		path_ = name;
	}
	temp_dir(const temp_dir &) = delete;
	temp_dir &operator=(const temp_dir &) = delete;
	~temp_dir() { nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

	const std::string &path() const { return path_; }

	// Path of an entry inside the directory (nothing is created).
	std::string file(const std::string &name) const { return path_ + "/" + name; }

	// Writes bytes into a file inside the directory and returns its path.
	std::string write(const std::string &name, const std::string &bytes) const
	{
		std::string p = file(name);
		FILE *fp = fopen(p.c_str(), "wb");
		if (!fp) {
			throw std::runtime_error("temp_dir: cannot create " + p);
		}
		if (!bytes.empty()) {
			fwrite(bytes.data(), 1, bytes.size(), fp);
		}
		fclose(fp);
		return p;
	}

	// Creates a subdirectory and returns its path.
	std::string mkdir(const std::string &name) const
	{
		std::string p = file(name);
		if (::mkdir(p.c_str(), 0700) != 0) {
			throw std::runtime_error("temp_dir: cannot create directory " + p);
		}
		return p;
	}

private:
	static int remove_entry(const char *p, const struct stat *, int, struct FTW *) { return remove(p); }

	std::string path_;
};

// A single temporary file holding the given bytes, removed on destruction.
class temp_file {
public:
	explicit temp_file(const std::string &bytes, const std::string &name = "file") : path_(dir_.write(name, bytes)) {}

	const std::string &path() const { return path_; }
	const char *c_str() const { return path_.c_str(); }

private:
	temp_dir dir_;
	std::string path_;
};

// Reads a whole file into a string (empty when it cannot be opened).
inline std::string read_file(const std::string &path)
{
	std::string res;
	FILE *fp = fopen(path.c_str(), "rb");
	if (!fp) {
		return res;
	}
	char buf[65536];
	size_t n;
	while ((n = fread(buf, 1, sizeof buf, fp)) > 0) {
		res.append(buf, n);
	}
	fclose(fp);
	return res;
}

} // namespace tint_test

#endif

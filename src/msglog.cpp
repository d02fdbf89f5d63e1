// The message log: a fixed ring of the last problems behind one lock, and standard error
// when it is there. Nothing is allocated for a line that fits the stack buffer, so a log
// line still gets out when memory runs short.
#include "msglog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t dots = 3; // "..." where a long line's middle was

struct {
	std::mutex lock;
	bool quiet; // no standard error to write to
	char ring[log_problems_max][log_line_max + 1];
	int next, count;
	unsigned serial;
	char first[log_line_max + 1];
	char text[(log_problems_max + 1) * (log_line_max + 1) + 64];
} lg;

// Steps back from a cut at i to the start of a UTF-8 sequence, so no character is split.
size_t char_start(const char *s, size_t i)
{
	while (i > 0 && ((unsigned char)s[i] & 0xc0) == 0x80) {
		i--;
	}
	return i;
}

void keep_problem(const char *line)
{
	if (!lg.serial) {
		strcpy(lg.first, line);
	}
	lg.serial++;
	strcpy(lg.ring[lg.next], line);
	lg.next = (lg.next + 1) % log_problems_max;
	if (lg.count < log_problems_max) {
		lg.count++;
	}
}

void say_lines(int kind, const char *text, size_t len)
{
	while (len > 0) {
		const char *nl = (const char *)memchr(text, '\n', len);
		size_t n = nl ? (size_t)(nl - text) : len;
		size_t m = n;
		if (m > 0 && text[m - 1] == '\r') {
			m--;
		}
		char line[log_line_max + 2];
		size_t got = log_shorten(text, m, line);
		bool mirror;
		{
			std::lock_guard<std::mutex> hold(lg.lock);
			if (kind == LOG_PROBLEM && got > 0) {
				keep_problem(line);
			}
			mirror = !lg.quiet;
		}
		if (mirror) {
			line[got] = '\n';
			fwrite(line, 1, got + 1, stderr); // as the line came, a stray NUL too
			fflush(stderr); // a file's stream would keep it until a flush
		}
		text += nl ? n + 1 : n;
		len -= nl ? n + 1 : n;
	}
}

} // namespace

size_t log_shorten(const char *line, size_t len, char *out)
{
	if (len <= log_line_max) {
		memcpy(out, line, len);
		out[len] = 0;
		return len;
	}
	size_t head = char_start(line, (log_line_max - dots) / 2);
	size_t tail_from = len - (log_line_max - dots - head);
	while (tail_from < len && ((unsigned char)line[tail_from] & 0xc0) == 0x80) {
		tail_from++;
	}
	memcpy(out, line, head);
	memcpy(out + head, "...", dots);
	memcpy(out + head + dots, line + tail_from, len - tail_from);
	size_t n = head + dots + (len - tail_from);
	out[n] = 0;
	return n;
}

void log_vsay(int kind, const char *fmt, va_list ap)
{
	char buf[2048];
	va_list again;
	va_copy(again, ap);
	int n = vsnprintf(buf, sizeof buf, fmt, ap);
	if (n < 0) {
		va_end(again);
		return;
	}
	char *text = buf;
	if ((size_t)n >= sizeof buf && (text = (char *)malloc((size_t)n + 1))) {
		vsnprintf(text, (size_t)n + 1, fmt, again);
	}
	va_end(again);
	if (!text) { // no memory for the whole: what fitted, its end lost
		text = buf;
		n = (int)sizeof buf - 1;
	}
	say_lines(kind, text, (size_t)n);
	if (text != buf) {
		free(text);
	}
}

void log_say(int kind, const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	log_vsay(kind, fmt, ap);
	va_end(ap);
}

void log_errno(const char *what)
{
	int e = errno;
	log_say(LOG_PROBLEM, "%s: %s\n", what, strerror(e));
}

void log_mirror(int on)
{
	std::lock_guard<std::mutex> hold(lg.lock);
	lg.quiet = !on;
}

unsigned log_problem_serial(void)
{
	std::lock_guard<std::mutex> hold(lg.lock);
	return lg.serial;
}

int log_problem_count(void)
{
	std::lock_guard<std::mutex> hold(lg.lock);
	return lg.count;
}

size_t log_problem_first(char *buf, size_t size)
{
	if (!size) {
		return 0;
	}
	std::lock_guard<std::mutex> hold(lg.lock);
	size_t n = lg.serial ? strlen(lg.first) : 0;
	if (n >= size) {
		n = char_start(lg.first, size - 1);
	}
	memcpy(buf, lg.first, n);
	buf[n] = 0;
	return n;
}

const char *log_problems_text(int max_lines)
{
	std::lock_guard<std::mutex> hold(lg.lock);
	int shown = max_lines > 0 && max_lines < lg.count ? max_lines : lg.count;
	unsigned older = lg.serial - (unsigned)shown;
	size_t len = 0;
	if (older) {
		len += (size_t)snprintf(lg.text, 64, "(%u older lines not kept)\n", older);
	}
	for (int i = 0; i < shown; i++) {
		const char *line = lg.ring[(lg.next - shown + i + log_problems_max) % log_problems_max];
		size_t n = strlen(line);
		memcpy(lg.text + len, line, n);
		len += n;
		lg.text[len++] = '\n';
	}
	lg.text[len] = 0;
	return lg.text;
}

static std::atomic<int> tracing;

void log_set_tracing(int on)
{
	tracing.store(on, std::memory_order_relaxed);
}

int log_tracing(void)
{
	return tracing.load(std::memory_order_relaxed);
}

void log_reset(void)
{
	std::lock_guard<std::mutex> hold(lg.lock);
	lg.next = lg.count = 0;
	lg.serial = 0;
	lg.first[0] = 0;
}

// The message log: the one place every line the program says goes, with its kind. It
// is kept in the process (the last problems, for the tray's balloon and its Problems
// dialog, and for a start-up box), and written to standard error too where there is one.
// Any thread may write; a writer never waits on a reader, and nothing needs draining.
// Plain functions; state in one static struct.
#ifndef TINT_MSGLOG_H
#define TINT_MSGLOG_H

#include <cstdarg>
#include <cstddef>

enum log_kind {
	LOG_STATUS,  // what the program does (the renderer, the placement): never a problem
	LOG_PROBLEM, // something the user may want to know went wrong
	LOG_TRACE,   // debugging aid (--trace): standard error only
};

constexpr int log_problems_max = 100; // the problems kept; older ones are counted
constexpr size_t log_line_max = 320;  // bytes of a line; a longer one loses its middle

// Says text of kind, printf-style: one line, or several each ending in a line break (a
// missing last break is added). Each line is cut to log_line_max bytes, keeping its start
// and its end (a path's file name).
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void log_say(int kind, const char *fmt, ...);
// The same with the arguments of a caller's own printf-style function.
void log_vsay(int kind, const char *fmt, va_list ap);

// "what: <the system's words for errno>", a problem, as perror would say it.
void log_errno(const char *what);

// Whether lines go to standard error too (on until told otherwise: off where the
// process has none).
void log_mirror(int on);

// Whether the user asked for the trace (--trace): modules that say less of what repeats
// (a slideshow's files that are no pictures) then say it every time, as LOG_TRACE.
void log_set_tracing(int on);
int log_tracing(void);

// Problems said since the start (or log_reset); grows with every problem, kept or not,
// so that a reader sees whether something new came.
unsigned log_problem_serial(void);
// The problems kept now (at most log_problems_max).
int log_problem_count(void);
// The first problem said, into buf (size bytes, cut to fit); 0 when none was said.
size_t log_problem_first(char *buf, size_t size);
// The problems kept, oldest first, each ending in a line break, after a line saying how
// many older ones were not kept when any were; at most max_lines of the newest, with
// max_lines <= 0 all. "" when none. In a buffer of the log's valid until the next call;
// one reading thread at a time.
const char *log_problems_text(int max_lines);

// Forgets every problem (for tests).
void log_reset(void);

// The line as log_say keeps it: line (len bytes, no line break) shortened in its middle to
// at most log_line_max bytes into out (log_line_max + 1 bytes); its length.
size_t log_shorten(const char *line, size_t len, char *out);

#endif

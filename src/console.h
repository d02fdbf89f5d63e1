// What the process was started with and where its messages go: the arguments as
// UTF-8, and, on Windows, a message box for the start-up failures of a program
// that has no standard error to write to (started from Explorer or a shortcut).
// Each system has its own implementation file (console_posix.cpp, console_win32.cpp).
#ifndef TINT_CONSOLE_H
#define TINT_CONSOLE_H

#include <cstddef>

// The arguments, the program name not among them, as UTF-8. cmdline is what the
// entry point was given (the arguments part of a command line); Windows gives it
// in the ANSI code page, so there the wide command line is read instead. One
// malloc'd block (free it with free), or null when memory runs out.
char **console_args(const char *cmdline, int *argc);

// From here on, when standard error is not usable, the message log keeps its lines in
// memory only (msglog.h).
void console_hold_errors(void);
// A start-up failure (CONSOLE_ERROR), or a note that ends the start without a fault
// (CONSOLE_NOTE): when nobody could read standard error, the problems said so far show
// in one message box, with an error or an information icon.
enum console_kind { CONSOLE_ERROR, CONSOLE_NOTE };
void console_show_errors(int kind);
// What a start that fails comes to, in words for the user (one line, no line break): a
// problem like any other, and the first line of the next start-up box, above the
// program's own lines.
void console_headline(const char *line);
// Started: when nobody could read standard error, the problems said so far (warnings:
// the start went on) show as console_warn shows them.
void console_release_errors(void);
// Started with somewhere to show the problems (the tray): nothing shows in a box, from
// here on too.
void console_keep_errors(void);
// A warning for the user while the program runs: a problem in the message log, and,
// when there is neither a standard error nor a tray, a message box that does not hold
// up the program.
void console_warn(const char *text);

// Text for the user (the help, the version): text to standard output, or box_text
// (the same words laid out for a proportional font) in a box when there is none.
void console_print(const char *text, const char *box_text);

#endif

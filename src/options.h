// The command line of tintwall: splitting a Windows-style command line into
// arguments, and reading the arguments into settings. Plain functions of their
// inputs, the same on every system; the host carries out what they decide.
//
//   tintwall [--slide SECONDS] [--shuffle] [--fit fit|fill|stretch|integer]
//            [--filter nearest|sharp] [--span] [--max-fps N] [--renderer auto|gl|cpu]
//            [PATH]
//   tintwall --quit
//   tintwall --help
#ifndef TINT_OPTIONS_H
#define TINT_OPTIONS_H

#include <cstddef>

#include "renderer.h" // the renderers
#include "tintloop.h" // the fit and filter modes

enum opt_action { OPT_RUN, OPT_QUIT, OPT_HELP };

struct tint_options {
	int action;       // OPT_RUN, OPT_QUIT or OPT_HELP
	const char *path; // points into the arguments; "foo.lbm" when none is given
	int slide_sec;    // 0: the core's own slide time
	int shuffle;
	int fit;     // FIT_FULL unless --fit says otherwise
	int filter;  // FILTER_NEAREST unless --filter says otherwise
	int span;    // 1: one picture across the whole window, not one per monitor
	int max_fps; // 0: the host's own ceiling
	int renderer; // RENDERER_AUTO unless --renderer says otherwise
};

// The path shown when the command line names none.
extern const char tint_default_path[];
// One line: the forms of the command line.
extern const char tint_usage[];
// The usage line and what each option does, for --help.
extern const char tint_help[];

// Reads the arguments (the program name not among them) into opt. 0 on success;
// -1 when an option is unknown, lacks its value, has a bad one, or the arguments
// contradict each other: err then holds one line (no line break) naming it.
int tint_parse_options(int argc, char *const *args, tint_options *opt, char *err, size_t errlen);

// Splits the arguments part of a command line by the rules of the Windows C runtime:
// blanks separate arguments outside double quotes; 2n backslashes before a quote
// give n backslashes and the quote opens or closes quoting, 2n+1 give n and a
// literal quote; "" inside quotes is a literal quote; other backslashes are plain.
// Returns a null-terminated vector in one malloc'd block (free it with free), with
// the count in *argc, or null when memory runs out.
char **tint_split_args(const char *line, int *argc);

// The command line past the program name, which Windows quotes without escapes:
// up to the closing quote when it begins with one, else up to the first blank.
const char *tint_skip_program_name(const char *cmdline);

// The arguments joined into one line that tint_split_args gives back unchanged.
// malloc'd, or null when memory runs out.
char *tint_join_args(int argc, char *const *args);

#endif

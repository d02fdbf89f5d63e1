// The command line of tintwall: splitting a Windows-style command line into
// arguments, and reading the arguments into settings. Plain functions of their
// inputs, the same on every system; the host carries out what they decide.
//
//   tintwall [--slide SECONDS] [--shuffle | --no-shuffle] [--fit fit|fill|stretch|integer]
//            [--filter nearest|sharp] [--span | --no-span] [--max-fps N] [--trace]
//            [--renderer auto|gl|cpu] [--autostart on|off] [--no-tray]
//            [--on-battery-saver pause|run] [--on-battery pause|run] [PATH...]
//   tintwall --next | --pause | --resume | --quit   (to the running wallpaper)
//   tintwall --help | -h | /?
//   tintwall --version
#ifndef TINT_OPTIONS_H
#define TINT_OPTIONS_H

#include <cstddef>

#include "renderer.h" // the renderers
#include "tintloop.h" // the fit and filter modes

enum opt_action { OPT_RUN, OPT_QUIT, OPT_HELP, OPT_VERSION, OPT_NEXT, OPT_PAUSE, OPT_RESUME };

// Which settings the command line named (tint_options.given), so that a running
// wallpaper handed a command line changes those and keeps the rest.
enum opt_given {
	GIVEN_PATH = 1, // one path or several
	GIVEN_SLIDE = 2,
	GIVEN_SHUFFLE = 4,
	GIVEN_FIT = 8,
	GIVEN_FILTER = 16,
	GIVEN_SPAN = 32,
	GIVEN_MAX_FPS = 64,
	GIVEN_AUTOSTART = 128,
	GIVEN_ON_BATTERY_SAVER = 256,
	GIVEN_ON_BATTERY = 512,
	GIVEN_RENDERER = 1024, // a wallpaper that runs keeps its own; the settings keep it
};

struct tint_options {
	int action;       // an opt_action
	const char *path; // the first path; "foo.lbm" when none is given
	// The paths named, in their order, at the front of the arguments (the parse moves
	// them there): several are one slideshow. path_count 0 when none is named.
	char *const *paths;
	int path_count;
	int slide_sec;    // 0: the core's own slide time
	int shuffle;
	int fit;     // FIT_FULL unless --fit says otherwise
	int filter;  // FILTER_NEAREST unless --filter says otherwise
	int span;    // 1: one picture across the whole window, not one per monitor
	int max_fps; // 0: the host's own ceiling
	int trace;   // 1: a line for every wait between frames
	int renderer; // RENDERER_AUTO unless --renderer says otherwise
	int autostart; // with GIVEN_AUTOSTART: 1 start with the session, 0 no more
	int no_tray;   // no tray icon
	int on_battery_saver; // 1 (the default): no frames while battery saver is on; 0 run on
	int on_battery;       // 1: no frames on battery; 0 (the default) run on
	int given;     // the opt_given bits of what was named
};

// The path shown when the command line names none.
extern const char tint_default_path[];
// One line: the forms of the command line.
extern const char tint_usage[];
// "tintwall VERSION", one line with its line break, for --version.
extern const char tint_version[];

// The help, for --help: the usage line and what each option does, laid out for a
// terminal's fixed-width font (HELP_COLUMNS, aligned columns) or for a message box's
// proportional one (HELP_BOX: each option and what it does on a line of its own
// text, no alignment by blanks). A static text.
enum help_layout { HELP_COLUMNS, HELP_BOX };
const char *tint_help(int layout);

// Reads the arguments (the program name not among them) into opt. 0 on success;
// -1 when an option is unknown, lacks its value, has a bad one, or the arguments
// contradict each other: err then holds one line (no line break) naming it.
// "-h" and "/?" ask for the help as --help does, as Windows programs take them.
// The paths are the arguments that are no options, and all after a "--"; they are
// moved to the front of args in their order, the options behind them.
int tint_parse_options(int argc, char **args, tint_options *opt, char *err, size_t errlen);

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

// The command line: parsing the settings, and the Windows quoting rules both ways.
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns an argument vector into a tint_options, lays out the help texts, and converts between one
// command-line string and a vector. On the string side tint_skip_program_name drops the program's
// own name, tint_split_args cuts the rest into arguments, and tint_join_args builds a line that
// splits back into the same ones. tint_parse_options reorders the vector it is given and leaves
// pointers to it in the result, so the vector and its strings must outlive the options. Calls
// share no state but the help buffers, which tint_help fills on first use.
const char tint_default_path[] = "foo.lbm";

#ifdef _WIN32
#define TINT_USAGE_TRAY " [--no-tray]"
#else
#define TINT_USAGE_TRAY "" // no tray on the port
#endif
const char tint_usage[] =
	"usage: tintwall [--slide SECONDS] [--shuffle] [--fit fit|fill|stretch|integer] [--filter nearest|sharp] [--span] "
	"[--max-fps N] [--trace] [--renderer auto|gl|cpu] [--autostart on|off]" TINT_USAGE_TRAY " "
	"[--on-battery-saver pause|run] [--on-battery pause|run] [PATH...] | --next | "
	"--pause | --resume | --quit | --help | --version";

const char tint_version[] = "tintwall " TINT_VERSION "\n";

namespace {

// What --help says, one row per option.
struct help_row {
	const char *form, *what;
};
// Printed in this order in both layouts. The table is only text: an option is accepted through the
// name tests in tint_parse_options, so the two have to be changed together.
constexpr help_row help_rows[] = {
	{"--slide SECONDS", "how long each slide of a slideshow shows (default 15)"},
	{"--shuffle", "slides in random order, a new order each round"},
	{"--no-shuffle", "slides in the order of their names (default)"},
	{"--fit fit", "the whole picture, black bars where the aspect differs (default)"},
	{"--fit fill", "the whole screen, the picture cropped where the aspect differs"},
	{"--fit stretch", "the whole screen, the picture stretched"},
	{"--fit integer", "the largest whole-number scale that fits, black around"},
	{"--filter nearest", "each screen pixel the colour of the picture pixel under it (default)"},
	{"--filter sharp", "picture pixels all of one size at any scale, their edges blended"},
	{"--span", "one picture across all monitors instead of one on each"},
	{"--no-span", "one picture on each monitor (default)"},
	{"--max-fps N", "at most N frames a second (default 30)"},
	{"--trace", "a line on standard error for every wait between frames, and every part drawn"},
	{"--renderer auto", "OpenGL on a graphics card, else drawn on the CPU (default)"},
	{"--renderer gl", "always OpenGL"},
	{"--renderer cpu", "always drawn on the CPU, without OpenGL"},
#ifdef _WIN32
	{"--autostart on", "starts with Windows, showing what shows now; off: no more"},
	{"--no-tray", "no icon in the notification area"},
#else
	// the port has no tray (--no-tray is taken, and changes nothing)
	{"--autostart on", "starts with the session (~/.config/autostart); off: no more"},
#endif
	{"--on-battery-saver", "run: the animation goes on under battery saver (default pause)"},
	{"--on-battery", "pause: no animation on battery (default run)"},
	{"--next", "the running slideshow's next picture"},
	{"--pause", "holds the running wallpaper's animation"},
	{"--resume", "lets it go on"},
	{"--quit", "closes the running wallpaper"},
	{"--help, -h, /?", "shows this text"},
	{"--version", "shows the version"},
};

const char help_about[] = "Shows PATH, a picture or a folder of pictures (a slideshow), as the desktop background;\n"
						  "several pictures and folders are one slideshow in the order given. With no PATH: foo.lbm\n"
						  "in the working directory, or the built-in demo picture when there is none. A wallpaper\n"
						  "already running takes the new PATH and options in place.\n";

// The same words for a proportional font: the usage broken where it reads well, the
// prose unwrapped (the box wraps it), each option with what it does on its own line.
const char help_about_box[] =
	"usage: tintwall [options] [PATH...]\n"
	"tintwall --next | --pause | --resume | --quit | --help | --version\n"
	"\n"
	"Shows PATH, a picture or a folder of pictures (a slideshow), as the desktop background; several pictures and "
	"folders are one slideshow in the order given. With no PATH: foo.lbm in the working directory, or the built-in "
	"demo picture when there is none. A wallpaper already running takes the new PATH and options in place.\n"
	"\n";

// Room for either layout: the rows and their padding, and the texts above them.
constexpr size_t help_room = 4096;

constexpr int max_slide_sec = 86400;
constexpr int max_fps_limit = 1000;

// A word on the command line and the number it stands for. Modes must not be negative, since
// mode_of answers -1 for a word in no row.
struct mode_name {
	const char *name;
	int mode;
};
constexpr mode_name fit_names[] = {
	{"fit", FIT_FULL}, {"fill", FIT_CROP}, {"stretch", FIT_STRETCH}, {"integer", FIT_INTEGER}};
constexpr mode_name filter_names[] = {{"nearest", FILTER_NEAREST}, {"sharp", FILTER_SHARP}};
constexpr mode_name renderer_names[] = {{"auto", RENDERER_AUTO}, {"gl", RENDERER_GL}, {"cpu", RENDERER_CPU}};
constexpr mode_name switch_names[] = {{"off", 0}, {"on", 1}};
constexpr mode_name power_names[] = {{"run", 0}, {"pause", 1}};

// The mode named value, or -1.
template <size_t n> int mode_of(const mode_name (&names)[n], const char *value)
{
	for (const mode_name &m : names) {
		if (strcmp(value, m.name) == 0) {
			return m.mode;
		}
	}
	return -1;
}

// A whole number from lo to hi, digits only; -1 for anything else.
int parse_count(const char *s, int lo, int hi)
{
	if (!*s) {
		return -1;
	}
	long v = 0;
	for (; *s; s++) {
		if (*s < '0' || *s > '9') {
			return -1;
		}
		// The limit is tested after each digit, so v is at most hi * 10 + 9 and cannot overflow
		// however long the text is. With hi 1000, "99999" stops at the fourth digit, when v is
		// 9999.
		v = v * 10 + (*s - '0');
		if (v > hi) {
			return -1;
		}
	}
	return v < lo ? -1 : (int)v;
}

// The command for the running wallpaper that an option names, or -1.
int command_of(const char *name)
{
	constexpr mode_name commands[] = {
		{"--quit", OPT_QUIT}, {"--next", OPT_NEXT}, {"--pause", OPT_PAUSE}, {"--resume", OPT_RESUME}};
	return mode_of(commands, name);
}

int is_blank(char c)
{
	return c == ' ' || c == '\t';
}

} // namespace

// Builds each layout once, in its own half of a static buffer, and hands back the same pointer
// afterwards. Any layout but HELP_BOX gives the columns.
const char *tint_help(int layout)
{
	static char text[2][help_room];
	int box = layout == HELP_BOX;
	char *out = text[box];
	if (*out) {
		return out;
	}
	// snprintf returns the length it wanted, not what it wrote, so the whole text has to stay
	// below help_room: past it, the remaining size would wrap round to a huge one. This limits how
	// many rows can be added.
	int len = box ? snprintf(out, help_room, "%s", help_about_box) : snprintf(out, help_room, "%s\n%s", tint_usage, help_about);
	for (const help_row &r : help_rows) {
		len += box ? snprintf(out + len, help_room - (size_t)len, "%s: %s\n", r.form, r.what)
				   : snprintf(out + len, help_room - (size_t)len, "  %-20s %s\n", r.form, r.what);
	}
	return out;
}

// One pass collects settings, paths and commands; clashes between them are judged after it, so
// they are found in whatever order the arguments come. A repeated setting takes its last value. On
// -1 opt may hold half-read settings, such as -1 for a bad mode, and is not to be used.
int tint_parse_options(int argc, char **args, tint_options *opt, char *err, size_t errlen)
{
	*opt = tint_options();
	opt->action = OPT_RUN;
	opt->fit = FIT_FULL;
	opt->filter = FILTER_NEAREST;
	opt->renderer = RENDERER_AUTO;
	opt->on_battery_saver = 1;
	int paths = 0;                      // the paths so far, at the front of args
	const char *run_option = nullptr; // the first option that only a running wallpaper uses
	const char *command_name = nullptr; // the first command for the running wallpaper
	int help = 0, version = 0, options_done = 0;

	for (int i = 0; i < argc; i++) {
		char *arg = args[i];
		// Tested ahead of the paths, as "/?" has no dash and would pass for one; after "--" both
		// are plain paths.
		if (!options_done && (strcmp(arg, "-h") == 0 || strcmp(arg, "/?") == 0)) {
			help = 1;
			continue;
		}
		if (options_done || arg[0] != '-' || strcmp(arg, "-") == 0) {
			if (!*arg) {
				snprintf(err, errlen, "empty path");
				return -1;
			}
			// behind the paths before it, ahead of the options read so far
			memmove(args + paths + 1, args + paths, (size_t)(i - paths) * sizeof *args);
			// arg was saved before the move wrote over its slot. From --span a --trace b the
			// vector becomes a --span --trace b, then a b --span --trace; slots after i stay put,
			// so the loop goes on undisturbed.
			args[paths++] = arg;
			continue;
		}
		if (strcmp(arg, "--") == 0) {
			options_done = 1;
			continue;
		}

		// --name VALUE or --name=VALUE for the options that take one
		const char *eq = strchr(arg, '=');
		size_t nlen = eq ? (size_t)(eq - arg) : strlen(arg);
		char name[32];
		if (nlen >= sizeof name) {
			snprintf(err, errlen, "unknown option: %s", arg);
			return -1;
		}
		memcpy(name, arg, nlen);
		name[nlen] = 0;
		int takes_value = strcmp(name, "--slide") == 0 || strcmp(name, "--fit") == 0 || strcmp(name, "--filter") == 0 ||
			strcmp(name, "--max-fps") == 0 || strcmp(name, "--renderer") == 0 || strcmp(name, "--autostart") == 0 ||
			strcmp(name, "--on-battery-saver") == 0 || strcmp(name, "--on-battery") == 0;
		int command = command_of(name);
		// Each name listed here needs a branch below, because the last else takes whatever is left
		// to mean --help.
		int is_flag = strcmp(name, "--shuffle") == 0 || strcmp(name, "--span") == 0 || command >= 0 ||
			strcmp(name, "--no-shuffle") == 0 || strcmp(name, "--no-span") == 0 ||
			strcmp(name, "--help") == 0 || strcmp(name, "--version") == 0 || strcmp(name, "--trace") == 0 ||
			strcmp(name, "--no-tray") == 0;
		if (!takes_value && !is_flag) {
			snprintf(err, errlen, "unknown option: %s", name);
			return -1;
		}
		if (is_flag && eq) {
			snprintf(err, errlen, "%s takes no value: %s", name, arg);
			return -1;
		}
		const char *value = eq ? eq + 1 : nullptr;
		if (takes_value && !value) {
			if (i + 1 >= argc) {
				snprintf(err, errlen, "%s needs a value", name);
				return -1;
			}
			// The next argument is the value whatever it looks like: --slide --shuffle fails with
			// "--shuffle" as a bad number of seconds.
			value = args[++i];
		}

		if (strcmp(name, "--slide") == 0) {
			opt->slide_sec = parse_count(value, 1, max_slide_sec);
			opt->given |= GIVEN_SLIDE;
			if (opt->slide_sec < 0) {
				snprintf(
					err, errlen, "bad value for --slide: \"%s\" (whole seconds from 1 to %d)", value, max_slide_sec);
				return -1;
			}
		} else if (strcmp(name, "--max-fps") == 0) {
			opt->max_fps = parse_count(value, 1, max_fps_limit);
			opt->given |= GIVEN_MAX_FPS;
			if (opt->max_fps < 0) {
				snprintf(
					err, errlen, "bad value for --max-fps: \"%s\" (a whole number from 1 to %d)", value, max_fps_limit);
				return -1;
			}
		} else if (strcmp(name, "--fit") == 0) {
			opt->fit = mode_of(fit_names, value);
			opt->given |= GIVEN_FIT;
			if (opt->fit < 0) {
				snprintf(err, errlen, "bad value for --fit: \"%s\" (fit, fill, stretch or integer)", value);
				return -1;
			}
		} else if (strcmp(name, "--filter") == 0) {
			opt->filter = mode_of(filter_names, value);
			opt->given |= GIVEN_FILTER;
			if (opt->filter < 0) {
				snprintf(err, errlen, "bad value for --filter: \"%s\" (nearest or sharp)", value);
				return -1;
			}
		} else if (strcmp(name, "--renderer") == 0) {
			opt->renderer = mode_of(renderer_names, value);
			opt->given |= GIVEN_RENDERER;
			if (opt->renderer < 0) {
				snprintf(err, errlen, "bad value for --renderer: \"%s\" (auto, gl or cpu)", value);
				return -1;
			}
		} else if (strcmp(name, "--shuffle") == 0) {
			opt->shuffle = 1;
			opt->given |= GIVEN_SHUFFLE;
		} else if (strcmp(name, "--no-shuffle") == 0) {
			opt->shuffle = 0;
			opt->given |= GIVEN_SHUFFLE;
		} else if (strcmp(name, "--span") == 0 || strcmp(name, "--no-span") == 0) {
			// The third character tells the two apart: 's' in --span, 'n' in --no-span.
			opt->span = name[2] != 'n';
			opt->given |= GIVEN_SPAN;
		} else if (strcmp(name, "--autostart") == 0) {
			opt->autostart = mode_of(switch_names, value);
			opt->given |= GIVEN_AUTOSTART;
			if (opt->autostart < 0) {
				snprintf(err, errlen, "bad value for --autostart: \"%s\" (on or off)", value);
				return -1;
			}
		} else if (strcmp(name, "--on-battery-saver") == 0 || strcmp(name, "--on-battery") == 0) {
			bool saver = strcmp(name, "--on-battery-saver") == 0;
			int mode = mode_of(power_names, value);
			(saver ? opt->on_battery_saver : opt->on_battery) = mode;
			opt->given |= saver ? GIVEN_ON_BATTERY_SAVER : GIVEN_ON_BATTERY;
			if (mode < 0) {
				snprintf(err, errlen, "bad value for %s: \"%s\" (pause or run)", name, value);
				return -1;
			}
		} else if (strcmp(name, "--trace") == 0) {
			// No bit in given records this or no_tray, yet both count as a run option below and so
			// clash with a command.
			opt->trace = 1;
		} else if (strcmp(name, "--no-tray") == 0) {
			opt->no_tray = 1;
		} else if (command >= 0) {
			// For --next --pause, command_name is --next and run_option becomes --pause, which
			// yields "--next takes nothing else: --pause".
			if (command_name && !run_option) {
				run_option = arg; // a second command is refused below, as any other
			}
			if (!command_name) {
				command_name = arg;
				opt->action = command;
			}
			// Skips the run_option assignment at the end of the loop; without this a single
			// command would clash with itself.
			continue;
		} else if (strcmp(name, "--version") == 0) {
			version = 1;
			continue;
		} else {
			help = 1;
			continue;
		}
		if (!run_option) {
			run_option = arg;
		}
	}

	// Help beats version, and both beat a command and its clashes, but an argument that is wrong
	// in itself has already returned -1. The path fields stay null and zero here, as they do for a
	// command.
	if (help || version) {
		opt->action = help ? OPT_HELP : OPT_VERSION;
		return 0;
	}
	if (command_name) {
		if (paths || run_option) {
			snprintf(err, errlen, "%s takes nothing else: %s", command_name, paths ? args[0] : run_option);
			return -1;
		}
		return 0;
	}
	opt->paths = args;
	opt->path_count = paths;
	// The default path comes without GIVEN_PATH and with path_count 0, which tells it from a path
	// the user named.
	opt->path = paths ? args[0] : tint_default_path;
	opt->given |= paths ? GIVEN_PATH : 0;
	return 0;
}

// Returns a pointer into cmdline, so nothing is allocated. An opening quote that is never closed
// leaves the empty end of the line.
const char *tint_skip_program_name(const char *cmdline)
{
	const char *p = cmdline;
	if (*p == '"') {
		p = strchr(p + 1, '"');
		p = p ? p + 1 : cmdline + strlen(cmdline);
	} else {
		while (*p && !is_blank(*p)) {
			p++;
		}
	}
	while (is_blank(*p)) {
		p++;
	}
	return p;
}

// One pass of the splitting rules; with out null it only counts.
static void split_pass(const char *line, char **argv, char *out, int *argc)
{
	int n = 0;
	const char *p = line;
	for (;;) {
		while (is_blank(*p)) {
			p++;
		}
		if (!*p) {
			break;
		}
		if (argv) {
			argv[n] = out;
		}
		// Counted before any character is read, so a bare "" still gives an empty argument.
		n++;
		int quoted = 0;
		while (*p && (quoted || !is_blank(*p))) {
			if (*p == '\\') {
				// A run of backslashes matters only before a quote. Three and a quote give one
				// backslash and a literal quote; two and a quote give one backslash and leave the
				// quote for the next turn, which handles it as a plain one.
				size_t k = strspn(p, "\\");
				size_t copy = p[k] == '"' ? k / 2 : k;
				if (out) {
					memset(out, '\\', copy);
					out += copy;
				}
				p += k;
				if (*p == '"' && k % 2) {
					if (out) {
						*out++ = '"';
					}
					p++;
				}
			} else if (*p == '"') {
				// Quoting stays on after a doubled quote: "a""b c" is the one argument a"b c.
				if (quoted && p[1] == '"') {
					if (out) {
						*out++ = '"';
					}
					p += 2;
				} else {
					quoted = !quoted;
					p++;
				}
			} else {
				if (out) {
					*out++ = *p;
				}
				p++;
			}
		}
		if (out) {
			*out++ = 0;
		}
	}
	if (argv) {
		argv[n] = nullptr;
	}
	*argc = n;
}

char **tint_split_args(const char *line, int *argc)
{
	int n = 0;
	// The first pass only counts, so that one block can hold the pointers, the closing null and
	// then the characters. For a "b c" with 8-byte pointers that is 3 * 8 + 7 + 1 + 2 = 34 bytes.
	split_pass(line, nullptr, nullptr, &n);
	// every argument is no longer than its text, and ends in one terminator
	size_t size = ((size_t)n + 1) * sizeof(char *) + strlen(line) + 1 + (size_t)n;
	char **argv = (char **)malloc(size);
	if (!argv) {
		return nullptr;
	}
	split_pass(line, argv, (char *)(argv + n + 1), argc);
	return argv;
}

// Quotes every argument, needed or not, so blanks and empty arguments survive the way back through
// tint_split_args. No arguments give an empty string.
char *tint_join_args(int argc, char *const *args)
{
	// worst case: every character a quote doubled by a backslash, two quotes and a blank
	size_t size = 1;
	for (int i = 0; i < argc; i++) {
		size += 2 * strlen(args[i]) + 3;
	}
	char *line = (char *)malloc(size);
	if (!line) {
		return nullptr;
	}
	char *out = line;
	for (int i = 0; i < argc; i++) {
		if (i) {
			*out++ = ' ';
		}
		*out++ = '"';
		size_t backslashes = 0;
		for (const char *p = args[i]; *p; p++) {
			if (*p == '\\') {
				backslashes++;
			} else {
				// backslashes before a quote are doubled, and the quote escaped
				if (*p == '"') {
					memset(out, '\\', backslashes + 1);
					out += backslashes + 1;
				}
				backslashes = 0;
			}
			*out++ = *p;
		}
		// before the closing quote, too
		memset(out, '\\', backslashes);
		out += backslashes;
		*out++ = '"';
	}
	*out = 0;
	return line;
}

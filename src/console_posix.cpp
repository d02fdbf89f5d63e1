// The console on POSIX systems: the arguments come in as a command line that the
// process entry joined, and standard error is always there (the message log writes it).
#include "console.h"

#include <cstdio>

#include "msglog.h"
#include "options.h"

char **console_args(const char *cmdline, int *argc)
{
	return tint_split_args(cmdline, argc);
}

void console_hold_errors(void) {}

void console_show_errors(int) {}

void console_release_errors(void) {}

void console_headline(const char *line)
{
	log_say(LOG_PROBLEM, "%s\n", line);
}

void console_keep_errors(void) {}

void console_warn(const char *text)
{
	log_say(LOG_PROBLEM, "%s", text);
}

void console_print(const char *text, const char *)
{
	fputs(text, stdout);
	fflush(stdout);
}

// The user's settings, kept between starts: what shows (the paths, absolute) and the
// options a user can set, in a small text file of the user's own (on Windows
// %APPDATA%\tintwall\settings.txt; elsewhere $XDG_CONFIG_HOME/tintwall/settings.txt,
// ~/.config by default). A start that names paths or options makes them the settings;
// a start that names nothing shows what they say. The text is one "name=value" a line:
//
//   # tintwall's settings; deleting this file resets them
//   fit=fill
//   slide=30
//   shuffle=on
//   path=D:\My Pictures
//
// with the names of the options (slide, shuffle, fit, filter, span, max-fps, renderer)
// and one path= line for each path, in their order. The text and its reading are
// portable (settings.cpp); where the file lives is each system's (settings_win32.cpp,
// settings_posix.cpp).
#ifndef TINT_SETTINGS_H
#define TINT_SETTINGS_H

#include <cstddef>

#include "options.h"

// The longest settings file read; a longer one is taken as damaged.
constexpr size_t settings_max = 1 << 20;

// The text for the settings opt names (opt->given), paths included as they are.
// malloc'd, or null when memory runs out.
char *settings_text(const tint_options *opt);

// Reads a settings text (len bytes, any bytes) into *opt as tint_parse_options would
// read the same options (opt->given: the settings the text names). The paths live in
// *block, one malloc'd vector (free it with free; null when there are none). 0, or -1
// for a text that is no such settings (err then says why, one line); *opt is then the
// defaults and *block null.
int settings_read(const char *text, size_t len, tint_options *opt, char ***block, char *err, size_t errlen);

// The folder the file lives in (UTF-8, without a trailing separator), malloc'd, or null
// when the system names none for this user. Each system's own.
char *settings_folder(void);

// The user's settings file read into *opt and *block (as settings_read): 1 when it was
// there and read, 0 when there is none (*opt the defaults), -1 when it cannot be read or
// is damaged: *opt the defaults, after one problem line.
int settings_load(tint_options *opt, char ***block);

// The settings opt names written as the user's file: whole, into a temporary file of
// its folder that then takes the file's name. 0, or -1 after one problem line.
int settings_save(const tint_options *opt);

// The same, written by a thread of the settings' own, so that a folder slow to write
// (a profile on the network, a scanner holding new files) holds no caller: the text
// is made now, and of texts that come while one is written only the latest is.
// A failure is its problem line.
void settings_save_later(const tint_options *opt);

// Waits up to msec for what settings_save_later was given to be written: 1 when it
// is, 0 when it is still being written.
int settings_save_wait(unsigned msec);

#endif

// Starting with the user's session: on Windows the value "tintwall" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, the program file's full path,
// quoted, then the arguments. Nothing else is stored. Each system has its own file
// (autostart_win32.cpp; autostart_posix.cpp, where the port has none).
#ifndef TINT_AUTOSTART_H
#define TINT_AUTOSTART_H

// 1 when the program starts with the session, 0 when it does not (or the system has
// no such thing).
int autostart_state(void);

// The program starts with the session with these arguments (UTF-8, one command line),
// replacing what it started with before. 0, or -1 after one line on stderr.
int autostart_on(const char *args_line);

// It no longer does; 0 also when it did not. -1 after one line on stderr.
int autostart_off(void);

#endif

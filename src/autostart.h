// Starting with the user's session. On Windows the value "tintwall" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run: the program file's full path,
// quoted, nothing else (the settings say what shows), with Task Manager's switch for it
// under ...\Explorer\StartupApproved\Run. On the Linux port an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/tintwall.desktop (~/.config by default). Each system has
// its own file (autostart_win32.cpp, autostart_posix.cpp).
#ifndef TINT_AUTOSTART_H
#define TINT_AUTOSTART_H

enum autostart_states {
	AUTOSTART_OFF = 0,
	AUTOSTART_ON = 1,
	AUTOSTART_DISABLED = 2, // the entry is there but switched off (Task Manager's Startup tab)
};

// Whether the program starts with the session: an autostart_states.
int autostart_state(void);

// The program starts with the session, enabled where it was switched off. 0, or -1 after
// one problem line.
int autostart_on(void);

// It no longer does; 0 also when it did not. -1 after one problem line.
int autostart_off(void);

#endif

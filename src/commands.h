// What a wallpaper is told, and what a second start tells it. A start finds the running
// wallpaper (or the session's lock held by one that is starting) and hands its command line
// over as WM_COPYDATA (handover.h), checking its paths first; the running one answers at
// once and does the work afterwards: a command, or settings, a new show made ready beside
// the one on show (tint_prepare) before it goes up. The tray's menu and tooltip follow what
// shows, new problems go to its balloon and list, and "Start with Windows" names what shows.
// A room of the host (host.h); main thread only.
#ifndef TINT_COMMANDS_H
#define TINT_COMMANDS_H

#include "options.h"
#include "platform.h"

#include <cstdint>

// Reads the start's command line into the settings and does what ends there (help,
// version, quit, a hand-over, a refusal). 0 to go on starting (the first wallpaper of
// the session: the user's settings under what the command line named); otherwise the
// exit code, negative for 0.
int commands_take_options(LPSTR cmdline, tint_options *opt, char ***args);

// WM_COPYDATA to the wallpaper's window: a handover_answer, at once.
LRESULT commands_take_handover(const COPYDATASTRUCT *cds);

// A turn of the loop: new problems to the tray, a show made ready goes up. The longest the
// loop may then wait before it turns again (PACE_FOREVER: until a message).
int32_t commands_turn(void);

// The tray's menu and tooltip follow what shows.
void commands_show_state(void);
// Start with Windows: want 1 on, 0 off, -1 as it is (while on, it names what shows now).
void commands_keep_autostart(int want);
// What shows made the user's settings (settings.h), as a later start finds them.
void commands_keep_settings(void);
// The same once the start is on show, when its command line named something.
void commands_keep_start_settings(void);
// How to choose one's own picture, said once when the demo picture shows.
void commands_tell_first_start(void);
// A start that failed lets the session's lock go before it says why: its box may stay
// open a while, and the user's next start must not wait for it.
void commands_let_go(void);
// Frees what the room holds, at the end, once the settings last kept are written (a
// few seconds at most).
void commands_release(void);

#endif

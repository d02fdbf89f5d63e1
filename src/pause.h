// When the wallpaper draws nothing although nobody asked it to pause: the pure decisions
// between what the system tells (desktop.h) and what the host does. A monitor that a
// window covers leaves its part of the window out of the frames; the whole wallpaper
// pauses while the session is away, the display off, the screen saver on, battery saver
// on, or (when asked) on battery. The user's own pause is the host's, not these.
#ifndef TINT_PAUSE_H
#define TINT_PAUSE_H

#include "layout.h"
#include "platform.h"

// Which of count monitors (bit i for mons[i]; at most 32) the windows above the
// wallpaper cover: one of them lies over all of it (a full-screen window, a maximized
// one given as its monitor's rectangle), or covers[foreground], the window the user
// works in, lies over at least 90 % of it. foreground -1: none among them. All in one
// coordinate system; an empty monitor counts for nothing (its bit stays clear).
unsigned pause_covered_monitors(const RECT *mons, int count, const RECT *covers, int ncovers, int foreground);

// The monitor that holds the most of rect (a full-screen window's), or -1 when it lies on
// none of the count monitors.
int pause_monitor_of(const RECT &rect, const RECT *mons, int count);

// Which of the n areas of the window (bit i for areas[i]) lie on a covered monitor:
// inside one of the monitors (window coordinates, as the areas) whose bit in `covered`
// is set. Areas on no covered monitor stay clear.
unsigned pause_hidden_areas(const tint_rect *areas, int n, const RECT *mons, int count, unsigned covered);

// What the system tells about the session and the power (desktop_power).
struct pause_facts {
	bool away;          // the session is locked or disconnected
	bool display_off;   // the display is off
	bool screen_saver;  // the screen saver runs
	bool battery_saver; // battery saver (energy saver) is on
	bool on_battery;    // the machine runs on its battery
	bool busy;          // a full-screen program or a presentation asks for quiet
};

// Why the whole wallpaper pauses, the first that holds in this order; PAUSE_NONE when
// it draws.
enum pause_reason {
	PAUSE_NONE,
	PAUSE_AWAY,
	PAUSE_DISPLAY_OFF,
	PAUSE_SCREEN_SAVER,
	PAUSE_BATTERY_SAVER,
	PAUSE_ON_BATTERY,
	PAUSE_BUSY,
};
// run_on_saver: --on-battery-saver run; pause_on_battery: --on-battery pause.
int pause_why(const pause_facts &f, bool run_on_saver, bool pause_on_battery);

// Whether the shell's answer to SHQueryUserNotificationState (QUERY_USER_NOTIFICATION_STATE)
// asks for quiet: 2 busy (a full-screen program, presentation settings), 3 a Direct3D
// program full screen, 4 presentation mode. 7 (an app, the Start menu open) and the
// others do not.
bool pause_busy(int notification_state);

// Whether a notice of the system ends a pause for this reason, so that the host asks
// nothing until one comes, or until the while desktop_power names has passed (the
// session, the display, the screen saver, the power).
bool pause_waits_for_notice(int reason);

// The tray's words for why frames are held when the user did not pause them, into out:
// "Paused: battery saver", "Paused: covered on 1 of 2 monitors", or "" when nothing
// holds them. reason: pause_why's; covered of monitors: the monitors whose part is
// left out.
void pause_words(char *out, int size, int reason, int covered, int monitors);

// Whether a machine whose power supplies are n entries of /sys/class/power_supply
// (each its `type` and `online`: "Mains", "1"; an empty online when it has none) runs
// on its battery: it has a battery and external supplies, and none is online. A
// machine without a battery, or whose supplies say nothing, is on mains.
bool pause_on_battery(const char *const *types, const char *const *online, int n);

// Whether the firmware's platform profile (/sys/firmware/acpi/platform_profile, as
// power-profiles-daemon sets it for its power saver) is battery saver: "low-power".
bool pause_battery_saver(const char *platform_profile);

#endif

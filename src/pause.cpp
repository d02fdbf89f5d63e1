// The pause decisions; see pause.h.
#include "pause.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Works out from rectangles and power facts whether and where the wallpaper can rest, and puts the
// outcome into words. pause_hidden_areas reads a mask with one bit per monitor, as
// pause_covered_monitors builds it, so both need the same monitor list in the same order. The
// functions work on their arguments alone and keep no state between calls. Rectangles that do not
// meet give an inverted overlap, which counts as area 0.
static int64_t area_of(const RECT &r)
{
	return r.right > r.left && r.bottom > r.top ? int64_t{r.right - r.left} * (r.bottom - r.top) : 0;
}

static RECT overlap(const RECT &a, const RECT &b)
{
	RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
		a.bottom < b.bottom ? a.bottom : b.bottom};
	return r;
}

// Covers are tested one at a time and not added up, so two windows with half a monitor each cover
// nothing. On 1920 x 1080 a foreground window of 1920 x 1040 passes, 19968000 against 18662400,
// where another window of that size does not.
unsigned pause_covered_monitors(const RECT *mons, int count, const RECT *covers, int ncovers, int foreground)
{
	unsigned covered = 0;
	for (int i = 0; i < count && i < 32; i++) {
		int64_t whole = area_of(mons[i]);
		if (!whole) continue;
		for (int c = 0; c < ncovers; c++) {
			int64_t under = area_of(overlap(mons[i], covers[c]));
			// the window worked in hides the wallpaper but for a margin nobody looks at
			if (under == whole || (c == foreground && under * 10 >= whole * 9)) {
				covered |= 1u << i;
				break;
			}
		}
	}
	return covered;
}

// The largest shared area wins and a tie keeps the earlier monitor; -1 means rect touches none.
int pause_monitor_of(const RECT &rect, const RECT *mons, int count)
{
	int best = -1;
	int64_t most = 0;
	for (int i = 0; i < count; i++) {
		int64_t under = area_of(overlap(rect, mons[i]));
		if (under > most) {
			most = under;
			best = i;
		}
	}
	return best;
}

unsigned pause_hidden_areas(const tint_rect *areas, int n, const RECT *mons, int count, unsigned covered)
{
	unsigned hidden = 0;
	for (int a = 0; a < n && a < 32; a++) {
		const tint_rect &r = areas[a];
		RECT ar = {r.x, r.y, r.x + r.w, r.y + r.h};
		for (int i = 0; i < count && i < 32; i++) {
			// An area has to lie whole inside one covered monitor. The test for an empty area is
			// needed because 0 would equal 0.
			if ((covered >> i & 1) && area_of(ar) && area_of(overlap(ar, mons[i])) == area_of(ar)) {
				hidden |= 1u << a;
				break;
			}
		}
	}
	return hidden;
}

int pause_why(const pause_facts &f, bool run_on_saver, bool pause_on_battery)
{
	if (f.away) return PAUSE_AWAY;
	if (f.display_off) return PAUSE_DISPLAY_OFF;
	if (f.screen_saver) return PAUSE_SCREEN_SAVER;
	if (f.battery_saver && !run_on_saver) return PAUSE_BATTERY_SAVER;
	if (f.on_battery && pause_on_battery) return PAUSE_ON_BATTERY;
	if (f.busy) return PAUSE_BUSY;
	return PAUSE_NONE;
}

bool pause_busy(int notification_state)
{
	return notification_state >= 2 && notification_state <= 4;
}

bool pause_waits_for_notice(int reason)
{
	return reason == PAUSE_AWAY || reason == PAUSE_DISPLAY_OFF || reason == PAUSE_SCREEN_SAVER ||
		reason == PAUSE_BATTERY_SAVER || reason == PAUSE_ON_BATTERY;
}

void pause_words(char *out, int size, int reason, int covered, int monitors)
{
	// Indexed by reason, so the order must match the reason codes; the range test below keeps the
	// index inside.
	static const char *const why[] = {
		"", "session away", "display off", "screen saver", "battery saver", "on battery", "full-screen program"};
	if (reason > PAUSE_NONE && reason <= PAUSE_BUSY) {
		snprintf(out, (size_t)size, "Paused: %s", why[reason]);
	} else if (covered > 0 && covered >= monitors) {
		snprintf(out, (size_t)size, "Paused: covered");
	} else if (covered > 0) {
		snprintf(out, (size_t)size, "Paused: covered on %d of %d monitors", covered, monitors);
	} else if (size > 0) {
		*out = 0;
	}
}

// True takes a battery and at least one external supply whose online text is not empty, with none
// of them at "1". A battery with no such supply listed gives false.
bool pause_on_battery(const char *const *types, const char *const *online, int n)
{
	bool battery = false, external = false, powered = false;
	for (int i = 0; i < n; i++) {
		if (strcmp(types[i], "Battery") == 0) {
			battery = true;
		} else if (strcmp(types[i], "Mains") == 0 || strncmp(types[i], "USB", 3) == 0) {
			external = external || *online[i];
			powered = powered || strcmp(online[i], "1") == 0;
		}
	}
	return battery && external && !powered;
}

bool pause_battery_saver(const char *platform_profile)
{
	return strcmp(platform_profile, "low-power") == 0;
}

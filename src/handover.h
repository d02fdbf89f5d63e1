// The hand-over of a second start to the wallpaper that already runs: the command
// line it sends (what the user named, a path made absolute first), how the running one
// reads it back from the block it receives (WM_COPYDATA on Windows, a window property
// on X11), and which settings then change. Plain functions, the same on every system;
// the host sends, receives and carries out.
#ifndef TINT_HANDOVER_H
#define TINT_HANDOVER_H

#include <cstddef>
#include <cstdint>

#include "options.h"

// WM_COPYDATA's dwData for a hand-over: any other block is not ours.
constexpr uint32_t handover_tag = 0x746e6977; // "wint"
// What the running one answers: a program that does not know the hand-over answers
// WM_COPYDATA with 0 (its default procedure); one that knows it, whether it took it.
enum handover_answer { HANDOVER_UNKNOWN = 0, HANDOVER_TAKEN = 1, HANDOVER_REFUSED = 2 };
// The longest block the running one reads; a path is a few hundred bytes.
constexpr size_t handover_max = 65536;

// The command line (UTF-8, split back by tint_split_args) that names what opt gives:
// its command (--next, --pause, --resume), or the settings in opt->given with the paths
// last. malloc'd, or null when memory runs out.
char *handover_line(const tint_options *opt);

// A received block: at most handover_max bytes of UTF-8 with no NUL inside (one
// terminating NUL at the end is allowed). The arguments, as tint_split_args gives
// them (free with free); null for a block that is not such a line or when memory runs
// out.
char **handover_read(const void *data, size_t len, int *argc);

// What taking `given` into the running settings asks of the host.
enum handover_change {
	HANDOVER_NONE = 0,
	HANDOVER_LAYOUT = 1,  // the fit or the span: the next frame draws it
	HANDOVER_RESTART = 2, // the picture, or a setting that is read when a picture goes up
};

// Copies the settings named in given->given into *cur (cur's paths then point where
// given's do) and says what that asks of the host: a handover_change mask.
int handover_merge(tint_options *cur, const tint_options *given);

#endif

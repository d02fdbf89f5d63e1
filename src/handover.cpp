// The hand-over's command line, both ways, and what it changes.
#include "handover.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The tables are indexed by opt->fit and opt->filter, so the word order must match those values.
// The bounds 4 and 2 in handover_line are their lengths and must grow with them.
const char *const fit_words[] = {"fit", "fill", "stretch", "integer"};
const char *const filter_words[] = {"nearest", "sharp"};

} // namespace

// A command goes alone: with OPT_NEXT the line is just --next, even if opt->given has setting
// bits.
char *handover_line(const tint_options *opt)
{
	// Declared out here because args keeps pointers to both until tint_join_args has read them.
	char slide[16], fps[16];
	const int count = opt->given & GIVEN_PATH ? opt->path_count : 0;
	// The settings and the "--" fill at most 17 slots, so 20 leaves three spare; a new option must
	// still fit.
	const char **args = (const char **)malloc((20 + (size_t)count) * sizeof *args);
	if (!args) {
		return nullptr;
	}
	int n = 0;
	switch (opt->action) {
	case OPT_NEXT:
		args[n++] = "--next";
		break;
	case OPT_PAUSE:
		args[n++] = "--pause";
		break;
	case OPT_RESUME:
		args[n++] = "--resume";
		break;
	default:
		if (opt->given & GIVEN_SLIDE) {
			snprintf(slide, sizeof slide, "%d", opt->slide_sec);
			args[n++] = "--slide";
			args[n++] = slide;
		}
		if (opt->given & GIVEN_SHUFFLE) {
			args[n++] = opt->shuffle ? "--shuffle" : "--no-shuffle";
		}
		// A value outside the table is left out of the line instead of indexing past its end.
		if ((opt->given & GIVEN_FIT) && opt->fit >= 0 && opt->fit < 4) {
			args[n++] = "--fit";
			args[n++] = fit_words[opt->fit];
		}
		if ((opt->given & GIVEN_FILTER) && opt->filter >= 0 && opt->filter < 2) {
			args[n++] = "--filter";
			args[n++] = filter_words[opt->filter];
		}
		if (opt->given & GIVEN_SPAN) {
			args[n++] = opt->span ? "--span" : "--no-span";
		}
		if (opt->given & GIVEN_MAX_FPS) {
			snprintf(fps, sizeof fps, "%d", opt->max_fps);
			args[n++] = "--max-fps";
			args[n++] = fps;
		}
		if (opt->given & GIVEN_ON_BATTERY_SAVER) {
			args[n++] = "--on-battery-saver";
			args[n++] = opt->on_battery_saver ? "pause" : "run";
		}
		if (opt->given & GIVEN_ON_BATTERY) {
			args[n++] = "--on-battery";
			args[n++] = opt->on_battery ? "pause" : "run";
		}
		if (opt->given & GIVEN_AUTOSTART) {
			args[n++] = "--autostart";
			args[n++] = opt->autostart ? "on" : "off";
		}
		if (count) {
			args[n++] = "--"; // a path may begin with a dash
			for (int i = 0; i < count; i++) {
				args[n++] = opt->paths[i];
			}
		}
		break;
	}
	char *line = tint_join_args(n, (char *const *)args);
	free(args);
	return line;
}

char **handover_read(const void *data, size_t len, int *argc)
{
	const char *p = (const char *)data;
	// Dropped before the limit is checked, so 65536 bytes plus their NUL still pass; a second NUL
	// at the end is found by memchr and refused.
	if (len > 0 && p[len - 1] == 0) {
		len--;
	}
	if (len > handover_max || (len && (!p || memchr(p, 0, len)))) {
		return nullptr;
	}
	// The block may come without a terminator, so it is copied to get one; an empty block becomes
	// an empty line.
	char *line = (char *)malloc(len + 1);
	if (!line) {
		return nullptr;
	}
	if (len) {
		memcpy(line, p, len);
	}
	line[len] = 0;
	char **args = tint_split_args(line, argc);
	free(line);
	return args;
}

int handover_merge(tint_options *cur, const tint_options *given)
{
	const int g = given->given;
	// Only pointers are taken over, so the storage behind given's paths must last as long as cur
	// uses them.
	if (g & GIVEN_PATH) {
		cur->path = given->path;
		cur->paths = given->paths;
		cur->path_count = given->path_count;
	}
	if (g & GIVEN_SLIDE) {
		cur->slide_sec = given->slide_sec;
	}
	if (g & GIVEN_SHUFFLE) {
		cur->shuffle = given->shuffle;
	}
	if (g & GIVEN_FIT) {
		cur->fit = given->fit;
	}
	if (g & GIVEN_FILTER) {
		cur->filter = given->filter;
	}
	if (g & GIVEN_SPAN) {
		cur->span = given->span;
	}
	if (g & GIVEN_ON_BATTERY_SAVER) {
		cur->on_battery_saver = given->on_battery_saver;
	}
	if (g & GIVEN_ON_BATTERY) {
		cur->on_battery = given->on_battery;
	}
	if (g & GIVEN_MAX_FPS) {
		cur->max_fps = given->max_fps;
	}
	cur->given |= g & ~GIVEN_AUTOSTART; // a request, not a setting that shows
	// The mask can combine: fit with slide gives 1 | 2 = 3, while the battery settings alone give
	// 0.
	int change = g & (GIVEN_FIT | GIVEN_SPAN) ? HANDOVER_LAYOUT : HANDOVER_NONE;
	if (g & (GIVEN_PATH | GIVEN_SLIDE | GIVEN_SHUFFLE | GIVEN_FILTER | GIVEN_MAX_FPS)) {
		change |= HANDOVER_RESTART;
	}
	return change;
}

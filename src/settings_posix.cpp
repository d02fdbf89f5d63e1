// Where the settings live on other systems: the XDG base directory for configuration.
#include "settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char *settings_folder(void)
{
	// $XDG_CONFIG_HOME when it is an absolute path (the standard ignores others), else ~/.config
	const char *xdg = getenv("XDG_CONFIG_HOME");
	const char *home = getenv("HOME");
	const char *base = xdg && xdg[0] == '/' ? xdg : home && home[0] == '/' ? home : nullptr;
	if (!base) {
		return nullptr;
	}
	const char *below = base == xdg ? "/tintwall" : "/.config/tintwall";
	size_t len = strlen(base) + strlen(below) + 1;
	char *folder = (char *)malloc(len);
	if (folder) {
		snprintf(folder, len, "%s%s", base, below);
	}
	return folder;
}

#!/usr/bin/env bash
# Fetches the Debian packages whose ILBM pictures the tests compare against SDL2_image
# into a cache outside the repository, unpacks them, and prints the directory.
set -euo pipefail
cache=${TINT_PICTURE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tintwall/pictures}
mkdir -p "$cache"
cd "$cache"
for pkg in xscavenger rockdodger python3-sdl2; do
	if [ ! -e "$pkg.unpacked" ]; then
		rm -f "${pkg}"_*.deb
		apt-get download "$pkg" >/dev/null 2>&1 || { apt-get update -qq >/dev/null 2>&1; apt-get download "$pkg" >/dev/null; }
		rm -rf "$pkg"
		dpkg-deb -x "${pkg}"_*.deb "$pkg"
		touch "$pkg.unpacked"
	fi
done
echo "$cache"

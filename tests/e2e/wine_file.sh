#!/usr/bin/env bash
# What a user sees of tintwall.exe before it runs, under Wine: --version prints
# "tintwall VERSION" (and exits 0), and the program file holds, as Windows reads them
# (tintwall_resources.exe), the icon group of five sizes, each image of the size it is
# listed with (the 256 px image a PNG, the others 32-bit DIBs, each made into an icon of
# its size), the tray's small icon from the image of its size, and the version
# information.
#
#   wine_file.sh <tintwall.exe> <tintwall_resources.exe> <version>
set -euo pipefail
exe=$1 resources=$2 version=$3
. "$(dirname "$0")/lib.sh"
e2e_need_display
e2e_wine_prefix

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
cp "$exe" "$work/tintwall.exe"
cp "$resources" "$work/tintwall_resources.exe"

rc=0
(cd "$work" && timeout 60 wine tintwall.exe --version) | tr -d '\r' >"$work/version.out" || rc=$?
echo "--version: $(cat "$work/version.out") (exit code $rc)"
[ "$rc" -eq 0 ] || e2e_fail "--version exited $rc"
[ "$(cat "$work/version.out")" = "tintwall $version" ] || e2e_fail "--version said: $(cat "$work/version.out")"

(cd "$work" && timeout 60 wine tintwall_resources.exe tintwall.exe) | tr -d '\r' >"$work/resources.out" \
	|| e2e_fail "the resources could not be read: $(cat "$work/resources.out")"
cat "$work/resources.out"
want="icon group 1: 16 24 32 48 256
icon images: dib32 dib32 dib32 dib32 png
tray icon: 16x16 of the image of 16 for the small icon's 16x16
file version: $version.0
ProductName: tintwall
FileDescription: tintwall colour-cycling live wallpaper
FileVersion: $version
ProductVersion: $version
LegalCopyright: Copyright (C) 2026 the tintwall developers
OriginalFilename: tintwall.exe"
[ "$(cat "$work/resources.out")" = "$want" ] || e2e_fail "not the icon and version information wanted"
echo "PASS wine file"

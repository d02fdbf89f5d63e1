#!/usr/bin/env bash
# The installer and the uninstaller under Wine, as a user runs them:
# - an older build (the test build's tintwall.exe in an installer of version 0.9.0,
#   made here from scripts/installer.nsi) installed with /S and started, "Start with
#   Windows" on and a settings folder there; then the release's installer with /S while
#   it runs: the old one closed, the files of the release in
#   %LOCALAPPDATA%\Programs\tintwall (its exe the zip's), the Start-menu shortcut, the
#   uninstall entry under HKCU with its values (reg query), the Run value and the
#   settings kept, nothing under HKLM or Program Files;
# - the installed exe started: it shows the picture;
# - the uninstall entry's QuietUninstallString (/S): the wallpaper closed, and the
#   files, the shortcut, the entry, the Run value with its StartupApproved entry and
#   the settings gone;
# - installed again and, with nothing running, uninstalled with /S started as Settings
#   > Apps starts it, with no standard handles (tintwall_dialog.exe): it ends by
#   itself, with no box shown.
# Wine's menu builder is off and HOME is the test's own: it would write desktop files
# for the shortcut into the Linux home and leave them there.
#
#   wine_install.sh <setup.exe> <archive.zip> <Windows build dir> <shotcheck> <version> <output dir>
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2") bin=$(realpath "$3") shotcheck=$(realpath "$4") version=$5 out=$6
. "$(dirname "$0")/lib.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
e2e_need_display
work=$(mktemp -d)
export HOME=$work/home
mkdir -p "$HOME" "$out"
e2e_wine_prefix
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
pids=()
trap e2e_cleanup EXIT
e2e_logs+=("$work/stderr" "$work/setup.log")

uninst='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tintwall'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
# a Windows path as Wine shows it here
unix() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
winenv() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
inst=$(unix "$(winenv LOCALAPPDATA)\\Programs\\tintwall")
menu=$(unix "$(winenv APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
settings=$(unix "$(winenv APPDATA)\\tintwall")
[ -n "$inst" ] && [ -n "$menu" ] && [ -n "$settings" ] || e2e_fail "the user's folders are not known to Wine"
echo "installs into $inst"
# a left-over install of an earlier run of this check's prefix goes first
if [ -e "$inst/uninstall.exe" ] || wine reg query "$uninst" >/dev/null 2>&1; then
	wine "$inst/uninstall.exe" /S 2>/dev/null || true
	for _ in $(seq 100); do [ -e "$inst" ] || break; sleep 0.2; done
	wine reg delete "$uninst" /f >/dev/null 2>&1 || true
	rm -rf "$inst" "$settings"
fi

# value <key> <name>: the data of a registry value, as reg query prints it; fails when none
value() {
	local got
	got=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
	sed -n "s/^    $2    REG_[A-Z_]*    //p" <<<"$got" | grep . || return 1
}
# value, once it is there (up to 10 s): a hand-over that comes while the wallpaper is
# still making its first show ready is answered at once and carried out once it shows
value_soon() {
	local i
	for i in $(seq 50); do
		value "$@" && return 0
		sleep 0.2
	done
	return 1
}
# the lines of registry key $1 and its subkeys that name tintwall (the files of the
# prefix are written only now and then)
naming() {
	rm -f "$work/export.reg"
	wine reg export "$1" 'Z:'"$(sed 's|/|\\|g' <<<"$work")"'\export.reg' /y >/dev/null 2>&1 || return 1
	iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' | grep -i tintwall || true
}
# runs setup.exe $1 with /S; it returns when done
install() {
	timeout 120 wine "$1" /S >>"$work/setup.log" 2>&1 || e2e_fail "$(basename "$1") /S failed"
}
# waits up to 30 s for the install folder to go (the uninstaller runs on from a copy
# of itself and returns at once)
wait_removed() {
	for _ in $(seq 150); do
		[ -e "$inst" ] || return 0
		sleep 0.2
	done
	e2e_fail "the install folder is still there 30 s after the uninstaller started: $(ls "$inst")"
}
# starts the installed tintwall.exe from folder $1 with the rest as arguments; waits
# for its window
start_installed() {
	local dir=$1
	shift
	(cd "$dir" && exec wine "$inst/tintwall.exe" --renderer "$e2e_renderer" "$@" 2>"$work/stderr") &
	tpid=$!
	pids+=($tpid)
	e2e_wait_window fenwix_test 90 >/dev/null || e2e_fail "the installed tintwall.exe shows no window"
}

# the release's files; an older installer of the test build's exe
mkdir "$work/release" "$work/old"
(cd "$work/release" && cmake -E tar xf "$zip") || e2e_fail "the archive does not unpack"
cp "$work/release/"* "$work/old/"
cp "$bin/tintwall.exe" "$work/old/tintwall.exe"
! cmp -s "$work/old/tintwall.exe" "$work/release/tintwall.exe" || e2e_fail "the older build is the release's exe"
makensis -V1 -DVERSION=0.9.0 -DSTAGE="$work/old" -DICON="$bin/tintwall.ico" -DOUTFILE="$work/old-setup.exe" \
	"$top/scripts/installer.nsi" >>"$work/setup.log" || e2e_fail "the older installer could not be made"

echo "== the older build installed and running, Start with Windows on, settings there"
install "$work/old-setup.exe"
[ "$(value "$uninst" DisplayVersion)" = 0.9.0 ] || e2e_fail "the older install has no entry of version 0.9.0"
mkdir "$work/run"
e2e_text_picture "$work/run/foo.lbm"
start_installed "$work/run"
(cd "$work/run" && timeout 60 wine "$inst/tintwall.exe" --autostart on 2>>"$work/stderr") || e2e_fail "--autostart on failed"
runline=$(value_soon "$run_key" tintwall) || e2e_fail "no Run value after --autostart on"
echo "Run value: $runline"
mkdir -p "$settings"
echo kept >"$settings/marker"

echo "== the release installed over it"
install "$setup"
e2e_wait_exit "$tpid" 20 || e2e_fail "the running older tintwall did not end when the installer ran"
! e2e_wait_window fenwix_test 1 >/dev/null || e2e_fail "a tintwall window is left after the installer ran"
files=$(cd "$inst" && find . -type f | sort | tr '\n' ' ')
echo "installed: $files"
[ "$files" = "./README.txt ./demo.lbm ./demo.txt ./tintwall.exe ./uninstall.exe " ] || e2e_fail "not the files of a release"
for f in tintwall.exe README.txt demo.lbm demo.txt; do
	cmp -s "$inst/$f" "$work/release/$f" || e2e_fail "the installed $f is not the archive's"
done
[ -f "$menu/tintwall.lnk" ] || e2e_fail "no Start-menu shortcut $menu/tintwall.lnk"
winst=$(winenv LOCALAPPDATA)\\Programs\\tintwall
# name and data of each value the entry must hold
while read -r name want; do
	got=$(value "$uninst" "$name") || e2e_fail "the uninstall entry has no $name"
	echo "$name: $got"
	[ "$got" = "$want" ] || e2e_fail "the uninstall entry's $name is not $want"
done <<EOF
DisplayName tintwall
DisplayVersion $version
Publisher the tintwall developers
DisplayIcon $winst\\tintwall.exe,0
UninstallString "$winst\\uninstall.exe"
QuietUninstallString "$winst\\uninstall.exe" /S
NoModify 0x1
NoRepair 0x1
EOF
size=$(value "$uninst" EstimatedSize) || e2e_fail "the uninstall entry has no EstimatedSize"
kb=$(du -k -c "$inst"/*.exe "$inst"/*.txt "$inst"/*.lbm | tail -n 1 | cut -f 1)
echo "EstimatedSize: $size ($((size)) KB; the files take $kb KB)"
[ $((size)) -gt $((kb / 2)) ] && [ $((size)) -lt $((kb * 2)) ] || e2e_fail "EstimatedSize is not the installed size in KB"
[ "$(value "$run_key" tintwall)" = "$runline" ] || e2e_fail "the Run value did not stay as it was"
[ "$(cat "$settings/marker" 2>/dev/null)" = kept ] || e2e_fail "the settings were not kept"
! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\tintwall' >/dev/null 2>&1 \
	|| e2e_fail "an uninstall entry under HKLM"
names=$(naming 'HKLM\Software') || e2e_fail "HKLM\Software could not be read"
[ -z "$names" ] || e2e_fail "HKLM holds tintwall: $names"
left=$(find "$WINEPREFIX/drive_c/Program Files" "$WINEPREFIX/drive_c/windows" -iname '*tintwall*' 2>/dev/null || true)
[ -z "$left" ] || e2e_fail "tintwall in the system's folders: $left"

echo "== the installed exe shows the picture, Start with Windows on"
start_installed "$work/run" --trace
sleep 1
e2e_shot "$out/wine-install-1"
sleep 1
e2e_shot "$out/wine-install-2"
"$shotcheck" "$work/run/foo.lbm" "$out/wine-install-1.ppm" "$out/wine-install-2.ppm" 0 0 400 300 \
	|| e2e_fail "the installed tintwall does not show the picture as it should"
(cd "$work/run" && timeout 60 wine "$inst/tintwall.exe" --autostart on 2>>"$work/stderr") || e2e_fail "--autostart on failed"
value_soon "$run_key" tintwall | grep -qF "$winst\\tintwall.exe" || e2e_fail "the Run value does not start the installed exe"
# as Task Manager's Startup tab leaves it when the entry is turned off there and on again
wine reg add "$approved_key" /v tintwall /t REG_BINARY /d 020000000000000000000000 /f >/dev/null 2>&1 \
	|| e2e_fail "the StartupApproved entry could not be made"

echo "== uninstalled with its quiet command while it runs"
quiet=$(value "$uninst" QuietUninstallString)
timeout 60 wine "$(unix "$(sed 's/^"\([^"]*\)".*/\1/' <<<"$quiet")")" /S >>"$work/setup.log" 2>&1 || e2e_fail "uninstall.exe /S failed"
wait_removed
e2e_wait_exit "$tpid" 20 || e2e_fail "the running tintwall did not end when the uninstaller ran"
! e2e_wait_window fenwix_test 1 >/dev/null || e2e_fail "a tintwall window is left after the uninstaller ran"
[ ! -e "$menu/tintwall.lnk" ] || e2e_fail "the Start-menu shortcut is left"
! wine reg query "$uninst" >/dev/null 2>&1 || e2e_fail "the uninstall entry is left"
! value "$run_key" tintwall >/dev/null || e2e_fail "the Run value is left"
! value "$approved_key" tintwall >/dev/null || e2e_fail "the StartupApproved entry is left"
[ ! -e "$settings" ] || e2e_fail "the settings folder is left"
names=$(naming 'HKCU\Software') || e2e_fail "HKCU\Software could not be read"
[ -z "$names" ] || e2e_fail "the user's registry still names tintwall: $names"
echo "all gone"

echo "== with nothing running, uninstalled with /S and no standard handles"
install "$setup"
cp "$bin/tintwall_dialog.exe" "$work/"
(cd "$work" && timeout 90 wine tintwall_dialog.exe "$(winenv LOCALAPPDATA)\\Programs\\tintwall\\uninstall.exe" /S) \
	| tr -d '\r' >"$work/dialog.out" 2>&1 || true
cat "$work/dialog.out"
grep -qx 'boxes: 0' "$work/dialog.out" || e2e_fail "the uninstaller showed a box"
wait_removed
! wine reg query "$uninst" >/dev/null 2>&1 || e2e_fail "the uninstall entry is left"
echo "PASS wine install"

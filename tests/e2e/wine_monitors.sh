#!/usr/bin/env bash
# tintwall.exe under Wine on an Xorg of its own (dummy driver, scripts/xorg-dummy.sh:
# a 2048 x 768 screen split into monitors L and R), on the basic desktop that
# tintwall_progman.exe plays. The picture shows once on each monitor Wine reports.
# Wine takes its monitors from RandR's outputs and CRTCs, not from RandR's monitor
# list, so here it reports one monitor of 2048 x 768 (printed below) and the picture
# shows once across it. Then a program changes the display mode to 1024 x 768 (Wine
# tells every top-level window WM_DISPLAYCHANGE; our hidden shell listener passes it on
# to the wallpaper, a child): the same window must follow and show the picture fitted
# to 1024 x 768, without a restart. Wine does not notice a mode change made from
# outside (xrandr), so the change is made through Wine.
#
#   wine_monitors.sh <dir with the .exe files> <shotcheck> <output dir>
set -euo pipefail
bin=$1 shotcheck=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
. "$here/lib.sh"
e2e_need_xorg_dummy
e2e_wine_prefix
# the prefix's Wine session belongs to one X server: let one on another display end
timeout 30 wineserver -w || wineserver -k

work=$(mktemp -d)
xpid=$work/xorg.pid
hpid=
cleanup() {
	local rc=$?
	[ -n "$hpid" ] && kill -9 "$hpid" 2>/dev/null
	# a tintwall.exe started by the helper is not among them; the prefix is the tests' own
	[ "$rc" -eq 0 ] || wineserver -k 2>/dev/null || true
	timeout 30 wineserver -w || true
	[ -s "$xpid" ] && "$scripts/stop-server.sh" "$(cat "$xpid")"
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr" "$work/helper.out")
cp "$bin/tintwall.exe" "$bin/tintwall_progman.exe" "$bin/tintwall_display.exe" "$work/"
e2e_picture "$work" text
DISPLAY=$("$scripts/xorg-dummy.sh" "$xpid") || e2e_fail "Xorg with the dummy driver did not start"
export DISPLAY LIBGL_ALWAYS_SOFTWARE=1
echo "Xorg (dummy) on $DISPLAY:"
xrandr --listmonitors

(cd "$work" && wine tintwall_display.exe monitors) | tr -d '\r' >"$work/monitors"
echo "Wine reports:"
cat "$work/monitors"
areas=()
while read -r _ pos size; do
	areas+=("${pos%,*} ${pos#*,} ${size%x*} ${size#*x}")
done <"$work/monitors"
[ ${#areas[@]} -ge 1 ] || e2e_fail "Wine reports no monitor"

printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\AppDefaults\tintwall.exe]' \
	'"Version"="win10"' '' \
	'[HKEY_CURRENT_USER\Software\Wine\AppDefaults\tintwall_progman.exe\X11 Driver]' '"Managed"="N"' \
	>"$work/settings.reg"
(cd "$work" && wine regedit /S settings.reg) || e2e_fail "cannot set the Windows version"
(cd "$work" && exec wine tintwall_progman.exe basic tintwall.exe . "--renderer gl" >"$work/helper.out" 2>"$work/stderr") &
hpid=$!
# its own check sees no child under Wine: it tries the raised place and comes back
e2e_wine_settled "$work/stderr" 3 "child of Progman (basic)"
touch "$work/ready1"
for _ in $(seq 300); do
	tr -d '\r' <"$work/helper.out" | grep '^window: ' >/dev/null && break
	sleep 0.1
done
tr -d '\r' <"$work/helper.out" | grep '^placed: \|^window: ' || true
tr -d '\r' <"$work/helper.out" | grep '^window: 2048x768 at 0,0,' >/dev/null \
	|| e2e_fail "tintwall's window does not cover the 2048 x 768 screen"

# shows <name> <w> <h> [areas...]: the picture once in each area of the OpenGL window
shows() {
	e2e_wine_gl_shows "$shotcheck" "$work/foo.lbm" "$2" "$3" "$out/$1" "${@:4}" ||
		e2e_fail "$1: the $2x$3 OpenGL window does not show the picture once in each of: ${*:4}"
}

shows wine-monitors 2048 768 "${areas[@]}"
(cd "$work" && wine tintwall_display.exe mode 1024 768) | tr -d '\r'
e2e_wine_settled "$work/stderr" 6 "child of Progman (basic)" # a new round after the change
shows wine-monitors-lower 1024 768

# the rest of the helper's run: an Explorer restart, then the close
touch "$work/go1" "$work/ready2" "$work/go2"
e2e_wait_exit "$hpid" 60 || e2e_fail "tintwall_progman.exe did not finish"
hpid=
grep -q "tintwall: exit code 0" "$work/helper.out" || e2e_fail "tintwall.exe did not exit with 0 on WM_CLOSE"
echo "PASS wine monitors"

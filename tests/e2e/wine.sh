#!/usr/bin/env bash
# The Windows build end to end: tintwall.exe under Wine on the X display of $DISPLAY.
# popup: with no "Progman" window a 400 x 300 popup at (0, 0) shows the picture fitted
# and cycling, and WM_CLOSE (tintwall_close.exe) ends it with exit code 0.
# progman: tintwall_progman.exe plays the shell: tintwall's window must become a
# full-size child of its "Progman" window, show the picture, and end with exit code
# 0 on WM_CLOSE. Wine keeps the OpenGL image of a child window owned by another
# process in an offscreen X window of its own; that is the one looked at here.
#
#   wine.sh popup|progman <dir with the .exe files> <shotcheck> <picture or "text"> <output dir>
set -euo pipefail
mode=$1 bin=$2 shotcheck=$3 picture=$4 out=$5
. "$(dirname "$0")/lib.sh"
e2e_need_display
command -v wine >/dev/null || e2e_fail "wine is not installed"

export WINEPREFIX=${TINT_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tintwall/wineprefix}
# Wine's own error lines stay on: they say why a GL or window set-up failed.
export WINEARCH=win32 WINEDEBUG=-all,err+all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
	echo "creating the Wine prefix $WINEPREFIX"
	mkdir -p "$(dirname "$WINEPREFIX")"
	wineboot -i >/dev/null 2>&1
	wineserver -w
fi

work=$(mktemp -d)
pids=()
cleanup() {
	local rc=$?
	for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
	# a tintwall.exe started by the helper is not among them; the prefix is the tests' own
	[ "$rc" -eq 0 ] || wineserver -k 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr" "$work/helper.out")
cp "$bin/tintwall.exe" "$bin/tintwall_progman.exe" "$bin/tintwall_close.exe" "$work/"
e2e_picture "$work" "$picture"
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

if [ "$mode" = popup ]; then
	(cd "$work" && exec wine tintwall.exe 2>"$work/stderr") &
	tpid=$!
	pids+=($tpid)
	win=$(e2e_wait_window fenwix_test 90) || e2e_fail "no fenwix_test window appeared"
	read -r x y w h < <(e2e_geometry "$win")
	echo "window $win: ${w}x${h} at $x,$y"
	[ "$x $y $w $h" = "0 0 400 300" ] || e2e_fail "window is not 400x300 at 0,0"

	sleep 1
	e2e_shot "$out/wine-popup-1"
	sleep 1
	e2e_shot "$out/wine-popup-2"
	echo "screenshots: $out/wine-popup-1.png $out/wine-popup-2.png"
	"$shotcheck" "$work/foo.lbm" "$out/wine-popup-1.ppm" "$out/wine-popup-2.ppm" 0 0 400 300 \
		|| e2e_fail "the screen does not show the picture as it should"

	(cd "$work" && wine tintwall_close.exe 10) | tr -d '\r' | tee "$work/close.out"
	style=$(sed -n 's/.*style 0x\([0-9a-f]*\).*/\1/p' "$work/close.out")
	[ -n "$style" ] || e2e_fail "tintwall_close did not find the window"
	# popup and visible, not a child (the system may add WS_CLIPSIBLINGS)
	[ $((0x$style & 0xd0000000)) -eq $((0x90000000)) ] || e2e_fail "style 0x$style is not a visible popup"
	grep -q "400x300 at 0,0, .*parent none" "$work/close.out" || e2e_fail "not a 400x300 top-level window at 0,0"
	e2e_wait_exit "$tpid" 30 || e2e_fail "tintwall.exe did not end within 30 s of WM_CLOSE"
else
	(cd "$work" && exec wine tintwall_progman.exe tintwall.exe stop >"$work/helper.out" 2>"$work/stderr") &
	tpid=$!
	pids+=($tpid)
	for _ in $(seq 900); do grep -q "full size" "$work/helper.out" 2>/dev/null && break; sleep 0.1; done
	tr -d '\r' <"$work/helper.out"
	grep -q "child of progman: yes" "$work/helper.out" || e2e_fail "tintwall's window is not a child of Progman"
	grep -q "${sw}x${sh} at 0,0, .*full size: yes" "$work/helper.out" || e2e_fail "tintwall's window does not cover Progman"

	# Wine's offscreen OpenGL window for tintwall's child window: unnamed, screen-sized
	gl=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) (has no name): ()  ${sw}x${sh}+0+0 .*/\1/p" | head -n 1)
	[ -n "$gl" ] || e2e_fail "no OpenGL drawable of ${sw}x${sh} found"
	echo "OpenGL drawable of the child window: $gl"
	sleep 1
	e2e_shot_window "$gl" "$out/wine-progman-1"
	sleep 1
	e2e_shot_window "$gl" "$out/wine-progman-2"
	echo "screenshots: $out/wine-progman-1.png $out/wine-progman-2.png"
	"$shotcheck" "$work/foo.lbm" "$out/wine-progman-1.ppm" "$out/wine-progman-2.ppm" 0 0 "$sw" "$sh" \
		|| e2e_fail "the child window does not show the picture as it should"

	touch "$work/stop"
	e2e_wait_exit "$tpid" 60 || e2e_fail "tintwall_progman.exe did not finish"
	tr -d '\r' <"$work/helper.out" | tail -n +4
	grep -q "tintwall: exit code 0" "$work/helper.out" || e2e_fail "tintwall.exe did not exit with 0 on WM_CLOSE"
fi
echo "exit code: $e2e_rc"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"

waits=$(tr -d '\r' <"$work/stderr" | grep -c '^wait_msec: [0-9][0-9]*$' || true)
echo "stderr: $(wc -l <"$work/stderr") lines, $waits wait_msec lines; other lines:"
tr -d '\r' <"$work/stderr" | grep -v '^wait_msec: ' | head -n 5 || true
if [ "$mode" = popup ]; then
	[ "$waits" -gt 0 ] || e2e_fail "no wait_msec lines on stderr"
fi
echo "PASS wine $mode"

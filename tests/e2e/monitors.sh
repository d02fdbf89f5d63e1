#!/usr/bin/env bash
# The Linux port on two monitors, on an Xorg of its own (dummy driver, scripts/
# xorg-dummy.sh: a 2048 x 768 screen split into monitors L and R). The picture shows
# once on each monitor, fitted to it; --span shows one across both. While it runs the
# screen changes, and the same window follows each time, without a restart:
#   the resolution drops to 1024 x 768, monitor R now off the screen: one picture;
#   back to 2048 x 768: two pictures again;
#   monitor R removed: one picture on the left, the right half black;
#   monitor R added again: two pictures.
#
#   monitors.sh per-monitor|span <tintwall> <shotcheck> <output dir>
set -euo pipefail
mode=$1 tintwall=$2 shotcheck=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
. "$here/lib.sh"
e2e_need_xorg_dummy

work=$(mktemp -d)
xpid=$work/xorg.pid
tpid=
cleanup() {
	[ -n "$tpid" ] && "$scripts/stop-server.sh" "$tpid"
	[ -s "$xpid" ] && "$scripts/stop-server.sh" "$(cat "$xpid")"
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")
e2e_picture "$work" text
DISPLAY=$("$scripts/xorg-dummy.sh" "$xpid") || e2e_fail "Xorg with the dummy driver did not start"
export DISPLAY
echo "Xorg (dummy) on $DISPLAY:"
xrandr --listmonitors

args=(--renderer "$e2e_renderer")
[ "$mode" = span ] && args+=(--span)
(cd "$work" && exec "$tintwall" "${args[@]}" 2>"$work/stderr") &
tpid=$!
win=$(e2e_wait_window fenwix_test 30) || e2e_fail "no fenwix_test window appeared"

# Waits for the window to have size $1 x $2 at the screen's origin.
wait_size() {
	local g
	for _ in $(seq 50); do
		g=$(e2e_geometry "$win" 2>/dev/null) || e2e_fail "the window $win is gone"
		[ "$g" = "0 0 $1 $2" ] && return 0
		sleep 0.1
	done
	e2e_fail "the window is at $g, not 0 0 $1 $2"
}

# Two screenshots $1-1 and $1-2 a moment apart; then shotcheck for each area given as
# "x y width height": the picture fitted into it, cycling, black bars. The window may
# take a few frames to follow a change: a failed check is tried again with new shots,
# three times in all.
check() {
	local name=$1 area try ok
	shift
	for try in 1 2 3; do
		sleep 0.5
		e2e_shot "$out/$name-1"
		sleep 0.6
		e2e_shot "$out/$name-2"
		ok=1
		for area in "$@"; do
			# shellcheck disable=SC2086
			"$shotcheck" "$work/foo.lbm" "$out/$name-1.ppm" "$out/$name-2.ppm" $area >"$work/check" || ok=0
			cat "$work/check"
			[ "$ok" = 1 ] || break
		done
		[ "$ok" = 1 ] && break
		echo "$name: not yet as it should be (try $try)"
	done
	echo "screenshots: $out/$name-1.png $out/$name-2.png"
	[ "$ok" = 1 ] || e2e_fail "$name: the area $area does not show the picture as it should"
}

wait_size 2048 768
if [ "$mode" = span ]; then
	check monitors-span "0 0 2048 768"
else
	check monitors-two "0 0 1024 768" "1024 0 1024 768"

	xrandr --output DUMMY0 --mode 1024x768
	wait_size 1024 768
	check monitors-lower "0 0 1024 768"

	xrandr --output DUMMY0 --mode 2048x768
	wait_size 2048 768
	check monitors-wider-again "0 0 1024 768" "1024 0 1024 768"

	xrandr --delmonitor R >/dev/null
	check monitors-left-only "0 0 1024 768"
	n=$(convert "$out/monitors-left-only-1.ppm" -crop 1024x768+1024+0 +repage -format '%[fx:maxima]' info:)
	echo "the right half without a monitor: brightest value $n"
	[ "$n" = 0 ] || e2e_fail "the half of the screen without a monitor is not black"

	xrandr --setmonitor R 1024/271x768/203+1024+0 none >/dev/null
	sleep 0.3
	check monitors-two-again "0 0 1024 768" "1024 0 1024 768"

	[ "$(e2e_wait_window fenwix_test 1)" = "$win" ] || e2e_fail "the window was replaced, not moved"
fi

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
tpid=
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
grep -q '^wallpaper: child of its own desktop window (own), seen on screen$' "$work/stderr" \
	|| e2e_fail "no line saying the wallpaper was seen on its own desktop window"
others=$(grep -v -e '^wait_msec: ' -e '^failed to enable vsync$' -e "^renderer: $e2e_renderer (asked for)$" \
	-e '^wallpaper: .*, seen on screen$' "$work/stderr" || true)
[ -z "$others" ] || e2e_fail "unexpected lines on stderr: $others"
echo "PASS linux monitors $mode"

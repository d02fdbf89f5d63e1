#!/usr/bin/env bash
# The Linux port on two monitors (scripts/xorg-dummy.sh: L and R side by side, 1024 x
# 768 each) while windows of the test cover them:
#   a window over L: R goes on changing, nothing is drawn of L (--trace names each
#     part drawn that is not the whole window: all of them lie on R);
#   L uncovered: its part is drawn whole at once (the picture on L, cycling);
#   a window over R: as over L, the other way round;
#   a window over both: nothing is drawn at all;
#   a smaller window over L that says it is full screen (_NET_WM_STATE_FULLSCREEN):
#     as a window over L.
# The CPU time (tintwall and the X server) of each state is printed, not judged; with
# TINT_MEASURE_SECS (default 3) each state is measured that long, with
# TINT_MEASURE_PICTURE on that picture instead of the text picture.
#
#   monitors_pause.sh <tintwall> <shotcheck> <xprogman> <output dir>
set -euo pipefail
tintwall=$1 shotcheck=$2 xprogman=$3 out=$4
secs=${TINT_MEASURE_SECS:-3}
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
. "$here/lib.sh"
e2e_need_xorg_dummy

work=$(mktemp -d)
xpid=$work/xorg.pid
tpid= cpid=
cleanup() {
	[ -n "$cpid" ] && "$scripts/stop-server.sh" "$cpid"
	[ -n "$tpid" ] && "$scripts/stop-server.sh" "$tpid"
	[ -s "$xpid" ] && "$scripts/stop-server.sh" "$(cat "$xpid")"
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")
e2e_picture "$work" "${TINT_MEASURE_PICTURE:-text}"
DISPLAY=$("$scripts/xorg-dummy.sh" "$xpid") || e2e_fail "Xorg with the dummy driver did not start"
export DISPLAY

(cd "$work" && exec "$tintwall" --renderer "$e2e_renderer" --trace 2>"$work/stderr") &
tpid=$!
e2e_wait_window fenwix_test 30 >/dev/null || e2e_fail "no fenwix_test window appeared"

# cover <mode> <x,y,w,h>: xprogman's window there (mode cover or fullscreen), pid in cpid
cover() {
	"$xprogman" "$1" "$2" >"$work/cover.id" &
	cpid=$!
	for _ in $(seq 50); do [ -s "$work/cover.id" ] && break; sleep 0.1; done
	[ -s "$work/cover.id" ] || e2e_fail "xprogman $* did not come up"
	sleep 0.6 # the wallpaper looks four times a second
}
uncover() {
	"$scripts/stop-server.sh" "$cpid"
	cpid=
	: >"$work/cover.id"
}
# CPU ticks of tintwall and of the X server so far
ticks() {
	local p t=0
	for p in "$tpid" "$(cat "$xpid")"; do
		t=$((t + $(awk '{ print $14 + $15 }' "/proc/$p/stat")))
	done
	echo "$t"
}
# measure <name>: the state's waits, parts drawn and CPU over $secs s;
# its drawn lines into $work/<name>.drawn
measure() {
	local from t0 t1 waits
	from=$(wc -l <"$work/stderr")
	t0=$(ticks)
	sleep "$secs"
	t1=$(ticks)
	tail -n +"$((from + 1))" "$work/stderr" >"$work/$1.lines"
	grep '^drawn: ' "$work/$1.lines" >"$work/$1.drawn" || true
	waits=$(grep -c '^wait_msec: ' "$work/$1.lines" || true)
	echo "$1: $waits waits, $(wc -l <"$work/$1.drawn") parts drawn; CPU $(awk -v t=$((t1 - t0)) -v s="$secs" \
		-v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f %%", 100 * t / hz / s }') (tintwall and the X server)"
}
# Every part drawn in state $1 lies on R (x >= 1024), and there is at least one.
only_right() {
	[ -s "$work/$1.drawn" ] || e2e_fail "$1: R was not drawn"
	local on_left
	on_left=$(awk '$2 < 1024' "$work/$1.drawn" | sed -n 1p)
	[ -z "$on_left" ] || e2e_fail "$1: a part of L was drawn: $on_left"
}
# Every part drawn in state $1 lies on L (x + w <= 1024), and there is at least one.
only_left() {
	[ -s "$work/$1.drawn" ] || e2e_fail "$1: L was not drawn"
	local on_right
	on_right=$(awk '$2 + $4 > 1024' "$work/$1.drawn" | sed -n 1p)
	[ -z "$on_right" ] || e2e_fail "$1: a part of R was drawn: $on_right"
}
# Two screenshots a moment apart; shotcheck on each area "x y w h" given (not with
# another picture)
shots() {
	local name=$1 area
	shift
	[ -z "${TINT_MEASURE_PICTURE:-}" ] || return 0 # shotcheck knows the text picture
	sleep 0.3
	e2e_shot "$out/$name-1"
	sleep 0.6
	e2e_shot "$out/$name-2"
	for area in "$@"; do
		# shellcheck disable=SC2086
		"$shotcheck" "$work/foo.lbm" "$out/$name-1.ppm" "$out/$name-2.ppm" $area || e2e_fail "$name: $area not as it should be"
	done
}

sleep 1
measure none
cover cover 0,0,1024,768
measure left
only_right left
shots left-covered "1024 0 1024 768"
uncover
sleep 0.6
# the first frame after the look draws L whole at once: the screen shows it at once
shots uncovered "0 0 1024 768" "1024 0 1024 768"
cover cover 1024,0,1024,768
measure right
only_left right
shots right-covered "0 0 1024 768"
uncover
cover cover 0,0,2048,768
measure both
[ ! -s "$work/both.drawn" ] || e2e_fail "both covered: parts were drawn"
# frames come at most 30 a second; covered, the waits are for the next look, 250 ms on
! awk '/^wait_msec: / && $2 >= 0 && $2 < 100' "$work/both.lines" | grep -q . || e2e_fail "both covered: frames went on"
uncover
cover fullscreen 40,30,900,700
measure full-screen-left
only_right full-screen-left
uncover

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
tpid=
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "PASS linux monitors pause ($e2e_renderer)"

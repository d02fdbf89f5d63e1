#!/usr/bin/env bash
# The screen check of the Linux port as the child of a desktop window (the Progman
# stand-in, xprogman) on the X display of $DISPLAY, with pictures whose pixels change
# strongly every frame: a random palette, half or all of the pixels in one range at the
# fastest rate (a step or more every frame).
#   lively   each picture, round after round: tintwall started on the stand-in, the
#            window re-laid (the screen said to have changed: the same place, looked at
#            again), the
#            stand-in killed (onto a desktop window of tintwall's own), re-laid again,
#            and ended. Every placement line and every look (--trace) says "seen on
#            screen", and nobody is told anything.
#   covered  a window of the test's own, which tintwall does not know of, paints a
#            picture of its own over most of the screen before the start: "not seen",
#            the user told once, and no move after.
#
#   seen_places.sh lively|covered <tintwall> <xprogman> <output dir>
set -euo pipefail
case=$1 tintwall=$2 xprogman=$3 out=$4
. "$(dirname "$0")/lib.sh"
e2e_need_display

work=$(mktemp -d)
pids=()
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
trap e2e_cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")

# A 320 x 200 text picture of random pixels through 256 random colours; the indices
# below $2 cycle at the fastest rate (16384: about 58 steps a second).
lively_picture() {
	awk -v cycled="$2" 'BEGIN {
		srand(26)
		printf "{\nfilename: '\''lively'\'',\nwidth: 320, height: 200,\ncolors: ["
		for (i = 0; i < 256; i++) printf "%s [%d, %d, %d]", i ? "," : "", int(rand() * 256), int(rand() * 256), int(rand() * 256)
		printf " ],\ncycles: [ { reverse: 0, rate: 16384, low: 0, high: %d } ],\npixels: [", cycled - 1
		for (p = 0; p < 320 * 200; p++) printf "%s%s%d", p ? "," : "", p % 320 ? "" : "\n", int(rand() * 256)
		printf " ]\n}\n"
	}' >"$1"
}

start_progman() {
	: >"$work/progman.id"
	"$xprogman" >"$work/progman.id" &
	xpm=$!
	pids+=($xpm)
	for _ in $(seq 100); do [ -s "$work/progman.id" ] && break; sleep 0.1; done
	[ -s "$work/progman.id" ] || e2e_fail "the Progman stand-in did not come up"
}

# wait_for <pattern> <count>: tintwall's stderr holds that many lines matching, within 30 s
wait_for() {
	for _ in $(seq 300); do
		[ "$(grep -c -- "$1" "$work/stderr" || true)" -ge "$2" ] && return 0
		sleep 0.1
	done
	e2e_fail "not $2 lines matching \"$1\" within 30 s"
}

# relay: the screen changed, as tintwall hears it (the same size: Xvfb's screen does
# not grow, and a smaller one leaves the desktop window partly off it); then the look
# that follows it
relay() {
	local looks
	looks=$(grep -c '^screen check: ' "$work/stderr" || true)
	"$xprogman" relay
	wait_for '^screen check: ' $((looks + 1))
}

if [ "$case" = lively ]; then
	total_lines=0 total_looks=0
	for cycled in 128 256; do
		lively_picture "$work/foo.txt" "$cycled"
		for round in 1 2 3; do
			: >"$work/stderr"
			start_progman
			(cd "$work" && exec "$tintwall" --renderer "$e2e_renderer" --trace foo.txt 2>"$work/stderr") &
			tpid=$!
			pids+=($tpid)
			wait_for '^wallpaper: ' 1
			relay
			kill "$xpm"
			wait_for '^wallpaper: ' 2
			relay
			kill -TERM "$tpid"
			e2e_wait_exit "$tpid" 30 || e2e_fail "tintwall did not end within 30 s"
			[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
			placed=$(grep '^wallpaper: ' "$work/stderr" || true)
			looks=$(grep '^screen check: ' "$work/stderr" || true)
			echo "$cycled cycling, round $round: $(echo "$placed" | tr '\n' ';') looks: $(echo "$looks" | sort | uniq -c | tr -s ' \n' ' ')"
			[ "$(echo "$placed" | sed -n 1p)" = "wallpaper: child of the desktop window (basic), seen on screen" ] \
				|| e2e_fail "the first placement was not seen"
			[ "$(echo "$placed" | sed -n 2p)" = "wallpaper: child of its own desktop window (own), seen on screen" ] \
				|| e2e_fail "the placement on tintwall's own desktop was not seen"
			[ "$(echo "$placed" | wc -l)" -eq 2 ] || e2e_fail "not two placement lines"
			! echo "$looks" | grep -qv ', seen on screen$' || e2e_fail "a look did not see the wallpaper"
			! grep -q '^the wallpaper does not show' "$work/stderr" || e2e_fail "the user was told it does not show"
			total_lines=$((total_lines + 2))
			total_looks=$((total_looks + $(echo "$looks" | wc -l)))
		done
	done
	echo "placement lines: $total_lines, all seen on screen; looks: $total_looks, all seen on screen"
else
	lively_picture "$work/foo.txt" 256
	start_progman
	strip=$((sw / 20)) # so that nothing covers all of it, which would pause it instead
	"$xprogman" paint ff00ff+00ffff "$strip,0,$((sw - 2 * strip)),$sh" >"$work/paint.out" &
	pids+=($!)
	for _ in $(seq 300); do grep -q painted "$work/paint.out" 2>/dev/null && break; sleep 0.1; done
	grep -q painted "$work/paint.out" || e2e_fail "the overlay did not come up"
	(cd "$work" && exec "$tintwall" --renderer "$e2e_renderer" --trace foo.txt 2>"$work/stderr") &
	tpid=$!
	pids+=($tpid)
	wait_for '^wallpaper: ' 1
	sleep 3 # a move or a second message would come by now
	e2e_shot "$out/seen-places-covered-$e2e_renderer"
	placed=$(grep '^wallpaper: ' "$work/stderr" || true)
	told=$(grep -c '^the wallpaper does not show on this desktop' "$work/stderr" || true)
	looks=$(grep '^screen check: ' "$work/stderr" || true)
	echo "$placed"
	echo "told the user: $told times; looks: $(echo "$looks" | sort | uniq -c | tr -s ' \n' ' ')"
	[ "$placed" = "wallpaper: child of the desktop window (basic), not seen on screen" ] \
		|| e2e_fail "not one line of a wallpaper not seen"
	[ "$told" -eq 1 ] || e2e_fail "the user was told $told times"
	! echo "$looks" | grep -qv ', not seen on screen$' || e2e_fail "a look saw the wallpaper under the overlay"
	kill -TERM "$tpid"
	e2e_wait_exit "$tpid" 30 || e2e_fail "tintwall did not end within 30 s"
	[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
fi
echo "PASS seen places $case ($e2e_renderer)"

#!/usr/bin/env bash
# The Linux port end to end on the X display of $DISPLAY: with no "Progman" window a
# 400 x 300 window at (0, 0), with one (xprogman) a child window covering it; in
# both the picture shown fitted and cycling (two screenshots a second apart), frame
# pacing on stderr, and SIGTERM closing it with exit code 0.
#
#   linux.sh popup|progman <tintwall> <shotcheck> <xprogman> <picture or "text"> <output dir>
set -euo pipefail
mode=$1 tintwall=$2 shotcheck=$3 xprogman=$4 picture=$5 out=$6
. "$(dirname "$0")/lib.sh"
e2e_need_display

work=$(mktemp -d)
pids=()
cleanup() {
	for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")
e2e_picture "$work" "$picture"

read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
if [ "$mode" = progman ]; then
	"$xprogman" >"$work/progman.id" &
	pids+=($!)
	for _ in $(seq 100); do [ -s "$work/progman.id" ] && break; sleep 0.1; done
	pm=$(cat "$work/progman.id")
	[ -n "$pm" ] || e2e_fail "the Progman stand-in did not come up"
	echo "Progman stand-in: $pm (${sw}x${sh})"
fi

(cd "$work" && exec "$tintwall" 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
win=$(e2e_wait_window fenwix_test 30) || e2e_fail "no fenwix_test window appeared"
read -r x y w h < <(e2e_geometry "$win")
echo "window $win: ${w}x${h} at $x,$y"

if [ "$mode" = progman ]; then
	kids=$(xwininfo -children -id "$pm")
	echo "$kids" | grep fenwix_test || true
	echo "$kids" | grep -q "^ *$win \"fenwix_test\".* ${sw}x${sh}+0+0 " \
		|| e2e_fail "fenwix_test is not a ${sw}x${sh} child at (0, 0) of the Progman window"
	[ "$x $y $w $h" = "0 0 $sw $sh" ] || e2e_fail "window is not at 0,0 covering the screen"
else
	[ "$x $y $w $h" = "0 0 400 300" ] || e2e_fail "window is not 400x300 at 0,0"
	if xwininfo -root -children | grep -q fenwix_test; then
		echo "top-level window, as it should be without Progman"
	else
		e2e_fail "fenwix_test is not a top-level window"
	fi
fi

sleep 1
e2e_shot "$out/linux-$mode-1"
sleep 1
e2e_shot "$out/linux-$mode-2"
echo "screenshots: $out/linux-$mode-1.png $out/linux-$mode-2.png"
"$shotcheck" "$work/foo.lbm" "$out/linux-$mode-1.ppm" "$out/linux-$mode-2.ppm" "$x" "$y" "$w" "$h" \
	|| e2e_fail "the screen does not show the picture as it should"

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
echo "exit code after SIGTERM: $e2e_rc"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"

waits=$(grep -c '^wait_msec: [0-9][0-9]*$' "$work/stderr" || true)
echo "stderr: $(wc -l <"$work/stderr") lines, $waits wait_msec lines; other lines:"
grep -v '^wait_msec: ' "$work/stderr" | head -n 5 || true
# a full-screen frame may take all of a fast picture's period; a small one does not
if [ "$mode" = popup ]; then
	[ "$waits" -gt 0 ] || e2e_fail "no wait_msec lines on stderr"
fi
echo "PASS linux $mode"

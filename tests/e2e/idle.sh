#!/usr/bin/env bash
# The Linux port end to end when nothing needs drawing, full screen under a "Progman"
# stand-in; frames are counted by a preloaded swap counter.
# idle: a still picture draws and then waits for messages only: no frames while
#   nothing happens, one frame when a window above it goes away (expose), and SIGTERM
#   still ends it with exit code 0.
# pause: a cycling picture stops drawing while a window covers it, and starts again
#   once that window is gone.
#
#   idle.sh idle|pause <tintwall> <xprogman> <libswapcount.so> <output dir>
set -euo pipefail
mode=$1 tintwall=$2 xprogman=$3 swapcount=$4 out=$5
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
if [ "$mode" = idle ]; then
	e2e_text_picture "$work/foo.lbm" still
else
	e2e_text_picture "$work/foo.lbm"
fi

# start_window <class>: xprogman's screen-sized window, pid in $last
start_window() {
	rm -f "$work/id"
	"$xprogman" "$@" >"$work/id" &
	last=$!
	pids+=($last)
	for _ in $(seq 100); do [ -s "$work/id" ] && break; sleep 0.1; done
	[ -s "$work/id" ] || e2e_fail "xprogman $* did not come up"
}
frames() {
	od -An -t u8 "$work/swaps" 2>/dev/null | tr -d ' ' || echo 0
}
# waits up to $1 seconds for the frame count to pass $2
frames_pass() {
	for _ in $(seq $(($1 * 10))); do
		[ "$(frames)" -gt "$2" ] && return 0
		sleep 0.1
	done
	return 1
}

start_window
(cd "$work" && TINT_SWAPCOUNT_FILE="$work/swaps" LD_PRELOAD="$swapcount" exec "$tintwall" 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
e2e_wait_window fenwix_test 30 >/dev/null || e2e_fail "no fenwix_test window appeared"
frames_pass 30 0 || e2e_fail "no first frame"

if [ "$mode" = idle ]; then
	sleep 1
	f1=$(frames)
	sleep 2
	f2=$(frames)
	echo "still picture: $f1 frames at first, $f2 two seconds later"
	[ "$f2" -eq "$f1" ] || e2e_fail "a still picture went on drawing ($f1 -> $f2 frames)"
	tail -n 1 "$work/stderr" | grep -qx 'wait_msec: -1' || e2e_fail "the last wait is not one for messages only"
	start_window cover
	sleep 0.5
	kill "$last"
	frames_pass 10 "$f2" || e2e_fail "no frame after the covering window went away"
	sleep 1
	f3=$(frames)
	sleep 1
	f4=$(frames)
	echo "after the expose: $f3 frames, $f4 a second later"
	[ "$f4" -eq "$f3" ] || e2e_fail "the repaint started frames that go on ($f3 -> $f4)"
else
	frames_pass 10 5 || e2e_fail "the cycling picture does not draw"
	start_window cover
	cover=$last
	sleep 1
	f1=$(frames)
	sleep 2
	f2=$(frames)
	echo "covered: $f1 frames, $f2 two seconds later"
	[ "$f2" -eq "$f1" ] || e2e_fail "frames went on while the wallpaper was covered ($f1 -> $f2)"
	kill "$cover"
	frames_pass 10 $((f2 + 5)) || e2e_fail "frames did not start again once the cover was gone"
	echo "uncovered: $(frames) frames"
fi

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "waits: $(grep -c '^wait_msec: ' "$work/stderr") lines; other lines:"
grep -v '^wait_msec: ' "$work/stderr" | head -n 5 || true
echo "PASS linux $mode"

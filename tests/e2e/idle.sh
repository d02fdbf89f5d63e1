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
trap e2e_cleanup EXIT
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
cover() {
	start_window cover
	cover_pid=$last
}
uncover() {
	kill "$cover_pid"
}

start_window
(cd "$work" && TINT_SWAPCOUNT_FILE="$work/swaps" LD_PRELOAD="$swapcount" exec "$tintwall" --renderer "$e2e_renderer" --trace 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
e2e_check_mode "$mode" 30 30
if [ "$mode" = idle ]; then
	sleep 1
	tail -n 1 "$work/stderr" | grep -qx 'wait_msec: -1' || e2e_fail "the last wait is not one for messages only"
fi

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "waits: $(grep -c '^wait_msec: ' "$work/stderr") lines; other lines:"
grep -v '^wait_msec: ' "$work/stderr" | head -n 5 || true
echo "PASS linux $mode"

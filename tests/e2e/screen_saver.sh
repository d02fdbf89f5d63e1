#!/usr/bin/env bash
# The Linux port while the X server's screen saver runs (MIT-SCREEN-SAVER, driven with
# `xset s activate` and `xset s reset`) on the X display of $DISPLAY, which must be its
# own (tests/e2e/own_x.sh), since the saver blanks the whole screen: no frames and no looks while it runs (the only waits are the 2 s
# ones of the power supplies' reads), frames again once it ends, and again none when it
# starts once more.
#
#   screen_saver.sh <tintwall> <output dir>
set -euo pipefail
tintwall=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_need_display

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")
e2e_text_picture "$work/foo.lbm"
xset s off # nothing but the test starts it

(cd "$work" && exec "$tintwall" --renderer "$e2e_renderer" --trace 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
e2e_wait_window fenwix_test 30 >/dev/null || e2e_fail "no fenwix_test window appeared"

# waits <seconds>: the wait lines of the next $1 seconds, other than the 2 s reads'
waits() {
	local from
	from=$(wc -l <"$work/stderr")
	sleep "$1"
	tail -n +"$((from + 1))" "$work/stderr" | grep '^wait_msec: ' | grep -vx 'wait_msec: 2000' || true
}
count() { echo -n "$1" | grep -c '^' || true; }
# frames_go <state> <when>: frames in the next 2 s
frames_go() {
	w=$(waits 2)
	echo "$1: $(count "$w") waits"
	[ -n "$w" ] || e2e_fail "no frames $2"
}
# saver_on <when>: with the screen saver on, no frames and no looks
saver_on() {
	xset s activate
	sleep 0.5
	w=$(waits 3)
	echo "screen saver on$1: $(count "$w") other waits"
	[ -z "$w" ] || e2e_fail "frames or looks while the screen saver runs$1: $(echo "$w" | head -n 3 | tr '\n' ' ')"
}

sleep 1
frames_go before "before the screen saver"
saver_on ""
xset s reset
sleep 0.5
frames_go "screen saver off" "once the screen saver ended"
saver_on " again"
xset s reset

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "PASS linux screen saver ($e2e_renderer)"

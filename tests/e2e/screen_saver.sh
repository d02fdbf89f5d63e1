#!/usr/bin/env bash
# The Linux port while the X server's screen saver runs (MIT-SCREEN-SAVER, driven with
# `xset s activate` and `xset s reset`), on an Xvfb of its own, since the saver blanks
# the whole screen: no frames and no looks while it runs (the only waits are the 2 s
# ones of the power supplies' reads), frames again once it ends, and again none when it
# starts once more.
#
#   screen_saver.sh <tintwall> <output dir>
set -euo pipefail
tintwall=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
. "$here/lib.sh"

work=$(mktemp -d)
xpid=$work/xvfb.pid
tpid=
cleanup() {
	[ -n "$tpid" ] && "$scripts/stop-server.sh" "$tpid"
	[ -s "$xpid" ] && "$scripts/stop-server.sh" "$(cat "$xpid")"
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")
e2e_text_picture "$work/foo.lbm"
DISPLAY=$("$scripts/xvfb.sh" "$xpid") || e2e_fail "Xvfb did not start"
export DISPLAY
xset s off # nothing but the test starts it

(cd "$work" && exec "$tintwall" --renderer "$e2e_renderer" --trace 2>"$work/stderr") &
tpid=$!
e2e_wait_window fenwix_test 30 >/dev/null || e2e_fail "no fenwix_test window appeared"

# waits <seconds>: the wait lines of the next $1 seconds, other than the 2 s reads'
waits() {
	local from
	from=$(wc -l <"$work/stderr")
	sleep "$1"
	tail -n +"$((from + 1))" "$work/stderr" | grep '^wait_msec: ' | grep -vx 'wait_msec: 2000' || true
}
count() { echo -n "$1" | grep -c '^' || true; }

sleep 1
w=$(waits 2)
echo "before: $(count "$w") waits"
[ -n "$w" ] || e2e_fail "no frames before the screen saver"
xset s activate
sleep 0.5
w=$(waits 3)
echo "screen saver on: $(count "$w") other waits"
[ -z "$w" ] || e2e_fail "frames or looks while the screen saver runs: $(echo "$w" | head -n 3 | tr '\n' ' ')"
xset s reset
sleep 0.5
w=$(waits 2)
echo "screen saver off: $(count "$w") waits"
[ -n "$w" ] || e2e_fail "no frames once the screen saver ended"
xset s activate
sleep 0.5
w=$(waits 3)
echo "screen saver on again: $(count "$w") other waits"
[ -z "$w" ] || e2e_fail "frames went on when the screen saver ran again"
xset s reset

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
tpid=
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "PASS linux screen saver ($e2e_renderer)"

#!/usr/bin/env bash
# The Linux port on battery, through a folder laid out as /sys/class/power_supply
# (TINT_POWER_SUPPLY names it): with --on-battery pause no frames come while the mains
# supply is offline (the supplies are read again every 2 s, the only waits then), they
# come once it is online again and stop when it goes off again; without the option the
# frames go on on battery. Battery saver through a file as the platform profile
# (TINT_PLATFORM_PROFILE names it): "low-power" holds the frames unless
# --on-battery-saver run, another profile lets them go on.
#
#   battery.sh <tintwall> <output dir>
set -euo pipefail
tintwall=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
. "$here/lib.sh"
e2e_need_display

work=$(mktemp -d)
tpid=
cleanup() {
	[ -n "$tpid" ] && "$scripts/stop-server.sh" "$tpid"
	rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out" "$work/ps/AC" "$work/ps/BAT0"
e2e_logs+=("$work/stderr")
e2e_text_picture "$work/foo.lbm"
echo Mains >"$work/ps/AC/type"
echo Battery >"$work/ps/BAT0/type"
mains() { echo "$1" >"$work/ps/AC/online"; }
profile() { echo "$1" >"$work/profile"; }
profile balanced

# start <options>: tintwall on the folder, its lines in $work/stderr
start() {
	: >"$work/stderr"
	(cd "$work" && TINT_POWER_SUPPLY="$work/ps" TINT_PLATFORM_PROFILE="$work/profile" exec "$tintwall" --renderer "$e2e_renderer" --trace "$@" \
		2>"$work/stderr") &
	tpid=$!
	e2e_wait_window fenwix_test 30 >/dev/null || e2e_fail "no fenwix_test window appeared"
}
stop() {
	kill -TERM "$tpid"
	e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
	tpid=
	[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
}
# waits <seconds>: the wait lines of the next $1 seconds, other than the supplies' 2 s
waits() {
	local from
	from=$(wc -l <"$work/stderr")
	sleep "$1"
	tail -n +"$((from + 1))" "$work/stderr" | grep '^wait_msec: ' | grep -vx 'wait_msec: 2000' || true
}

mains 0
start --on-battery pause
sleep 1
w=$(waits 3)
echo "on battery, --on-battery pause: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -z "$w" ] || e2e_fail "frames or looks on battery: $(echo "$w" | head -n 3 | tr '\n' ' ')"
mains 1
sleep 2.5
w=$(waits 2)
echo "on mains: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -n "$w" ] || e2e_fail "no frames once on mains"
mains 0
sleep 2.5
w=$(waits 3)
echo "on battery again: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -z "$w" ] || e2e_fail "frames went on on battery again"
stop

start
sleep 1
w=$(waits 2)
echo "on battery, without the option: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -n "$w" ] || e2e_fail "no frames on battery without --on-battery pause"
stop

mains 1
profile low-power
start
sleep 1
w=$(waits 3)
echo "battery saver: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -z "$w" ] || e2e_fail "frames or looks with battery saver on: $(echo "$w" | head -n 3 | tr '\n' ' ')"
profile balanced
sleep 2.5
w=$(waits 2)
echo "balanced: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -n "$w" ] || e2e_fail "no frames once battery saver was off"
stop

profile low-power
start --on-battery-saver run
sleep 1
w=$(waits 2)
echo "battery saver, --on-battery-saver run: $(echo -n "$w" | grep -c '^' || true) other waits"
[ -n "$w" ] || e2e_fail "no frames with battery saver on and --on-battery-saver run"
stop
echo "PASS linux battery"

#!/usr/bin/env bash
# Starts Xorg on its dummy driver (scripts/xorg-dummy.conf): a 2048 x 768 screen split
# into two 1024 x 768 monitors side by side, L and R, which RandR and Xinerama both
# report. Xvfb cannot split a screen into monitors. Prints the display (":N"); the
# server picks a free number itself. The caller stops it with scripts/stop-server.sh
# and the pid written to $1.
#
# Runs without a console of its own: no input devices, no VT switching (it shares
# the current VT), no listening on TCP, its log in a directory of its own; no screen
# saver or display power-off of its own (-s 0, -dpms), which tintwall pauses for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pidfile=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/conf.d"
: >"$work/num"
Xorg -config "$here/xorg-dummy.conf" -configdir "$work/conf.d" -noreset -s 0 -dpms -nolisten tcp \
	-novtswitch -sharevts -logfile "$work/xorg.log" -displayfd 3 \
	3>"$work/num" >"$work/out" 2>&1 </dev/null &
echo $! >"$pidfile"
fail() {
	echo "$1" >&2
	tail -n 15 "$work/xorg.log" "$work/out" >&2 2>/dev/null || true
	"$here/stop-server.sh" "$(cat "$pidfile")"
	exit 1
}
for _ in $(seq 100); do
	n=$(head -n 1 "$work/num" || true)
	if [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
		break
	fi
	kill -0 "$(cat "$pidfile")" 2>/dev/null || fail "Xorg (dummy driver) did not start"
	n=
	sleep 0.1
done
[ -n "$n" ] || fail "Xorg (dummy driver) did not answer within 10 s"
export DISPLAY=":$n"
xrandr --setmonitor L 1024/271x768/203+0+0 DUMMY0 >/dev/null &&
	xrandr --setmonitor R 1024/271x768/203+1024+0 none >/dev/null ||
	fail "xrandr could not split the screen into two monitors"
echo "$DISPLAY"

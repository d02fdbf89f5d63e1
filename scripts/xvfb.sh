#!/usr/bin/env bash
# Starts an Xvfb of 1280 x 1024 and prints its display (":N"); the server picks a free
# number itself (-displayfd), so two runs at once never race for one. The caller
# stops it with scripts/stop-server.sh and the pid written to $1. -noreset: by default
# the server resets whenever its last client leaves, and a test that connects (or is
# still drawing) during a reset fails or crashes; with few tests at a time (2 cores)
# such moments come often. -s 0: no screen saver of the server's own, which would start
# after ten minutes without input and hold tintwall's frames (it pauses for it).
set -euo pipefail
pidfile=$1
numfile=$(mktemp)
trap 'rm -f "$numfile"' EXIT
Xvfb -displayfd 3 -noreset -s 0 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
echo $! >"$pidfile"
for _ in $(seq 100); do
	n=$(head -n 1 "$numfile")
	if [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
		echo ":$n"
		exit 0
	fi
	kill -0 "$(cat "$pidfile")" 2>/dev/null || break
	sleep 0.1
done
"$(dirname "$0")/stop-server.sh" "$(cat "$pidfile")"
echo "Xvfb did not start" >&2
exit 1

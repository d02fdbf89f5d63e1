#!/usr/bin/env bash
# Starts an Xvfb on the first free display number and prints that number; the caller
# kills it with the pid written to $1.
set -euo pipefail
pidfile=$1
for n in $(seq 90 140); do
	[ -e "/tmp/.X$n-lock" ] && continue
	Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
	echo $! >"$pidfile"
	for _ in $(seq 50); do
		if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then echo ":$n"; exit 0; fi
		sleep 0.1
	done
	kill "$(cat "$pidfile")" 2>/dev/null || true
done
echo "no display for Xvfb" >&2
exit 1

#!/usr/bin/env bash
# Stops the process $1 with a bounded wait: SIGTERM, up to 2 s for it to end, then
# SIGKILL. A server asleep in a long wait may not act on SIGTERM at once.
pid=${1:-}
[ -n "$pid" ] || exit 0
kill -TERM "$pid" 2>/dev/null || exit 0
for _ in $(seq 20); do
	kill -0 "$pid" 2>/dev/null || exit 0
	sleep 0.1
done
kill -KILL "$pid" 2>/dev/null || true
for _ in $(seq 20); do
	kill -0 "$pid" 2>/dev/null || exit 0
	sleep 0.1
done
exit 0

#!/usr/bin/env bash
# Stops the process $1 with a bounded wait: SIGTERM, up to 2 s for it to end, then
# SIGKILL. A server asleep in a long wait may not act on SIGTERM at once. A server
# whose starter has gone is reaped by whoever adopted it, perhaps late: ended but not
# yet reaped (a zombie) counts as ended.
pid=${1:-}
[ -n "$pid" ] || exit 0
running() {
	kill -0 "$pid" 2>/dev/null && [ "$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$pid/stat" 2>/dev/null)" != Z ]
}
kill -TERM "$pid" 2>/dev/null || exit 0
for _ in $(seq 100); do
	running || exit 0
	sleep 0.02
done
kill -KILL "$pid" 2>/dev/null || true
for _ in $(seq 100); do
	running || exit 0
	sleep 0.02
done
exit 0

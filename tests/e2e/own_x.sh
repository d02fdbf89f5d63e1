#!/usr/bin/env bash
# Runs a check on an Xvfb of its own (DISPLAY set for it), so that checks which look at
# or draw on the whole screen run side by side instead of one after the other; the
# server is stopped, with a bounded wait, when the check ends or is stopped.
#   own_x.sh <command...>
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v Xvfb >/dev/null || { echo "no Xvfb; skipped"; exit 77; }
pidfile=$(mktemp)
stop() {
	"$top/scripts/stop-server.sh" "$(cat "$pidfile")"
	rm -f "$pidfile"
}
display=$("$top/scripts/xvfb.sh" "$pidfile") || { stop; echo "Xvfb did not start"; exit 1; }
# A check killed outright (ctest's timeout kills the tree of its processes, which the
# server has left) cannot stop its server: a watcher outside that tree does then.
setsid -f bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; "$2" "$3"' \
	watch $$ "$top/scripts/stop-server.sh" "$(cat "$pidfile")" </dev/null >/dev/null 2>&1
DISPLAY=$display "$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
wait "$child"
rc=$?
# a stop that came while waiting: wait for the check's own cleanup
if kill -0 "$child" 2>/dev/null; then
	wait "$child"
	rc=$?
fi
stop
exit $rc

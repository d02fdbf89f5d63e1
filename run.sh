#!/usr/bin/env bash
# Runs tintwall from a fresh Debian machine: installs what is missing, builds the
# Linux port in build/ and runs it with the arguments given here, passed through as
# they are (options and a picture or folder: see ./run.sh --help). With no arguments
# at all it shows the demo picture generated at build time.
#
#   ./run.sh [OPTIONS] [PICTURE-OR-FOLDER]
#
# On the current X display it runs until its window is closed (or Ctrl-C, or
# ./run.sh --quit). With no display it runs for TINT_RUN_SECONDS (default 5) seconds
# on an Xvfb of its own and saves a screenshot, saying where. TINT_BUILD_DIR names
# another build directory.
set -euo pipefail
here=$(pwd)	# relative paths among the arguments are the caller's
cd "$(dirname "$0")"
build=$(realpath -m "${TINT_BUILD_DIR:-build}")

scripts/setup.sh
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintwall demo_picture
args=("$@")
[ $# -gt 0 ] || args=("$build/demo.lbm")

xpid=""
tpid=""
cleanup() {
	[ -z "$tpid" ] || kill "$tpid" 2>/dev/null || true
	[ -z "$xpid" ] || scripts/stop-server.sh "$xpid"
}
trap cleanup EXIT
echo "tintwall ${args[*]}"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	echo "on display $DISPLAY; close the window or press Ctrl-C to end"
	trap '' INT	# the program turns Ctrl-C into a close request; let it finish
	rc=0
	(cd "$here" && trap - INT && exec "$build/tintwall" "${args[@]}") || rc=$?
	exit "$rc"
fi

pidfile=$(mktemp)
DISPLAY=$(scripts/xvfb.sh "$pidfile")
export DISPLAY
xpid=$(cat "$pidfile")
rm -f "$pidfile"
export LIBGL_ALWAYS_SOFTWARE=1
secs=${TINT_RUN_SECONDS:-5}
log=$build/tintwall-run.log
echo "no X display: running for $secs s on an Xvfb of its own ($DISPLAY)"
(cd "$here" && exec "$build/tintwall" "${args[@]}" 2>"$log") &
tpid=$!
sleep "$secs"

shot=$build/tintwall-screenshot.png
geom=$(xwininfo -name fenwix_test 2>/dev/null | awk '
	/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
	/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
	END { if (w) printf "%dx%d+%d+%d", w, h, x, y }')
if [ -n "$geom" ]; then
	xwd -root -silent | convert xwd:- -crop "$geom" +repage "$shot"
else
	echo "run.sh: tintwall shows no window; the screenshot is of the whole screen" >&2
	xwd -root -silent | convert xwd:- "$shot"
fi

rc=0
if kill -TERM "$tpid" 2>/dev/null; then
	wait "$tpid" || rc=$?
else
	wait "$tpid" || rc=$?
fi
tpid=""
echo "tintwall ended with exit code $rc; its stderr is in $log"
echo "screenshot: $shot"
exit "$rc"

#!/usr/bin/env bash
# Runs tintwall from a fresh Debian machine: installs what is missing, builds the
# Linux port in build/ and shows a picture. The program takes no arguments and shows
# foo.lbm from its working directory, so it runs in a temporary directory in which
# foo.lbm is a link to the picture: the demo picture by default, or the picture or
# directory (a slideshow) given here.
#
#   ./run.sh [PICTURE-OR-DIRECTORY]
#
# On the current X display it runs until its window is closed (or Ctrl-C). With no
# display it runs for TINT_RUN_SECONDS (default 5) seconds on an Xvfb of its own and
# saves a screenshot, saying where. TINT_BUILD_DIR names another build directory.
set -euo pipefail
cd "$(dirname "$0")"
build=$(realpath -m "${TINT_BUILD_DIR:-build}")

pic=""
if [ $# -gt 1 ]; then
	echo "usage: ./run.sh [PICTURE-OR-DIRECTORY]" >&2
	exit 2
fi
if [ $# -eq 1 ]; then
	[ -e "$1" ] || { echo "run.sh: no such picture or directory: $1" >&2; exit 1; }
	pic=$(realpath "$1")
fi

scripts/setup.sh
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintwall demo_picture
[ -n "$pic" ] || pic=$build/demo.lbm

work=$(mktemp -d "${TMPDIR:-/tmp}/tintwall.XXXXXX")
xpid=""
tpid=""
cleanup() {
	[ -z "$tpid" ] || kill "$tpid" 2>/dev/null || true
	[ -z "$xpid" ] || scripts/stop-server.sh "$xpid"
	rm -rf "$work"
}
trap cleanup EXIT
ln -s "$pic" "$work/foo.lbm"
echo "showing $pic"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	echo "on display $DISPLAY; close the window or press Ctrl-C to end"
	trap '' INT	# the program turns Ctrl-C into a close request; let it finish
	rc=0
	(cd "$work" && trap - INT && exec "$build/tintwall") || rc=$?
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
(cd "$work" && exec "$build/tintwall" 2>"$log") &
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

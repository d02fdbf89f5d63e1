#!/usr/bin/env bash
# Runs tintwall from a fresh Debian machine: installs what building and running the
# Linux port needs (not the tests' tools), builds it in build/ and runs it with the
# arguments given here, passed through as they are (options and pictures or folders:
# see ./run.sh --help). With none at all it starts as tintwall.exe does on a first
# start: foo.lbm from the working directory, or the built-in demo picture.
#
#   ./run.sh [OPTIONS] [PICTURE-OR-FOLDER...]
#
# On the current X display it runs until its window is closed (or Ctrl-C, or
# ./run.sh --quit). With no display it runs on an Xvfb of its own: when it ends by
# itself (a wrong option, nothing to show, --help) at once, with its lines and its
# exit code; otherwise for TINT_RUN_SECONDS (default 5) seconds, after which it saves
# a screenshot, saying where, and is closed. Either way the exit code is tintwall's.
# TINT_BUILD_DIR names another build directory.
set -euo pipefail
here=$(pwd) # relative paths among the arguments are the caller's
cd "$(dirname "$0")"
build=$(realpath -m "${TINT_BUILD_DIR:-build}")

scripts/setup.sh run
# a first configuration without the tests, whose libraries run.sh does not install;
# a tree the tests configured stays as it is
tests=()
[ -f "$build/CMakeCache.txt" ] || tests=(-DTINT_TESTS=OFF)
cmake -S . -B "$build" "${tests[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tintwall >/dev/null

xpid=""
tpid=""
cleanup() {
	[ -z "$tpid" ] || kill "$tpid" 2>/dev/null || true
	[ -z "$xpid" ] || scripts/stop-server.sh "$xpid"
}
trap cleanup EXIT

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	echo "tintwall $*"
	echo "on display $DISPLAY; close the window or press Ctrl-C to end"
	trap '' INT # the program turns Ctrl-C into a close request; let it finish
	rc=0
	(cd "$here" && trap - INT && exec "$build/tintwall" "$@") || rc=$?
	exit "$rc"
fi

pidfile=$(mktemp)
DISPLAY=$(scripts/xvfb.sh "$pidfile")
export DISPLAY
xpid=$(cat "$pidfile")
rm -f "$pidfile"
export LIBGL_ALWAYS_SOFTWARE=1
secs=${TINT_RUN_SECONDS:-5}
echo "no X display: on an Xvfb of its own ($DISPLAY) for up to $secs s"
echo "tintwall $*"
# its lines go straight to ours; it is watched every tenth of a second
(cd "$here" && exec "$build/tintwall" "$@") &
tpid=$!
for _ in $(seq $((secs * 10))); do
	kill -0 "$tpid" 2>/dev/null || break
	sleep 0.1
done

rc=0
if kill -0 "$tpid" 2>/dev/null; then
	shot=$build/tintwall-screenshot.png
	geom=$(xwininfo -name fenwix_test 2>/dev/null | awk '
		/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
		/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
		END { if (w) printf "%dx%d+%d+%d", w, h, x, y }') || true
	if [ -n "$geom" ]; then
		xwd -root -silent | convert xwd:- -crop "$geom" +repage "$shot"
	else
		echo "run.sh: tintwall shows no window; the screenshot is of the whole screen" >&2
		xwd -root -silent | convert xwd:- "$shot"
	fi
	echo "screenshot: $shot"
	kill -TERM "$tpid" 2>/dev/null || true
fi
wait "$tpid" || rc=$?
tpid=""
echo "tintwall ended with exit code $rc"
exit "$rc"

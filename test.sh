#!/usr/bin/env bash
# Runs every test of tintwall from a fresh Debian machine: installs what is missing,
# builds, fetches the real pictures, starts an Xvfb and runs each test layer.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
# stage <title>: the time the one before took, then the title of the next
stage() {
	[ -z "${stage_start:-}" ] || echo "($((SECONDS - stage_start)) s)"
	stage_start=$SECONDS
	[ -z "$1" ] || echo "== $1"
}

scripts/setup.sh
TINT_PICTURES=$(scripts/fetch-pictures.sh)
export TINT_PICTURES

xpid=$(mktemp)
trap 'scripts/stop-server.sh "$(cat "$xpid")"; rm -f "$xpid"' EXIT
DISPLAY=$(scripts/xvfb.sh "$xpid")
export DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1

stage "native build and unit, GL and end-to-end tests"
cmake --preset native >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

stage "unit tests under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking"
scripts/test-sanitize.sh

stage "regression runs of the fuzz targets"
scripts/test-fuzz.sh

stage "Windows build, its end-to-end tests under Wine, and the release (scripts/package.sh)"
scripts/test-windows.sh
stage ""
echo "all passed in $SECONDS s"

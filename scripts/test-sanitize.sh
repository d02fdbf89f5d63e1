#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan (assertions on, line tables only: reports name file and line) and runs
# them under ctest with leak checking. Tests labelled "display" (GL on Mesa, the X11
# platform layer, whole programs under X or Wine) are left out, and not built: the
# allocations of Mesa and of the X libraries are not ours to check.
# Usage: scripts/test-sanitize.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The real pictures the reader tests compare against.
if [ -z "${TINT_PICTURES:-}" ]; then
	TINT_PICTURES=$(scripts/fetch-pictures.sh)
	export TINT_PICTURES
fi

cmake --preset asan >/dev/null
# only what runs here: the display's test programs (which ctest then lists as
# "..._NOT_BUILT"), the end-to-end checks and the benchmarks are left out
cmake --build build-asan -j"$jobs" --target unit_tests

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300 -LE display -E '_NOT_BUILT$' "$@"

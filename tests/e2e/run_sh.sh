#!/usr/bin/env bash
# ./run.sh without a display, when tintwall ends by itself: a wrong option, a missing
# picture and --help each show tintwall's own lines and end run.sh with its exit code
# (2, 1, 0) as soon as the program ends (in a moment, in each case), not after the
# seconds of a run that is to be looked at (30 here): it must end well within them of
# the start line "tintwall ARGS" that run.sh prints just before it runs the program.
# How long it took is printed; no figure of speed is asserted.
#
#   run_sh.sh <build dir>
set -euo pipefail
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT

check() {
	local name=$1 want_rc=$2 want_line=$3
	shift 3
	set +e
	(cd "$work" && env -u DISPLAY TINT_BUILD_DIR="$build" TINT_RUN_SECONDS=30 timeout -k 5 120 "$top/run.sh" "$@" 2>&1) |
		while IFS= read -r line; do echo "$(($(date +%s%N) / 1000000)) $line"; done >"$work/$name.out"
	local rc=${PIPESTATUS[0]} end=$(($(date +%s%N) / 1000000))
	set -e
	e2e_logs+=("$work/$name.out")
	cut -d' ' -f2- "$work/$name.out"
	[ "$rc" -eq "$want_rc" ] || e2e_fail "$name: run.sh exited $rc, not $want_rc"
	cut -d' ' -f2- "$work/$name.out" | grep -qxF -- "$want_line" || e2e_fail "$name: run.sh did not pass on: $want_line"
	local start
	start=$(awk '$2 == "tintwall" { print $1; exit }' "$work/$name.out")
	[ -n "$start" ] || e2e_fail "$name: no start line"
	echo "$name: exit code $rc, $((end - start)) ms after the start line"
	[ $((end - start)) -lt 15000 ] || e2e_fail "$name: run.sh waited out the run time ($((end - start)) ms)"
}

check bad_option 2 "unknown option: --fast" --fast
check missing 1 "tintwall cannot show missing.lbm: there is no such file or folder." missing.lbm
check help 0 "  --version            shows the version" --help
echo "PASS run.sh"

#!/usr/bin/env bash
# Regression run of the fuzz targets: builds them with clang in build-fuzz, then runs
# each once over every file of its corpus (the committed seeds and crash cases in
# fuzz/corpus/<target>, plus the real pictures from $TINT_PICTURES for the IFF and core
# targets) followed by a fixed number of mutations from a fixed seed. Fails on any
# crash, leak, failed check or timeout. Nothing is written into fuzz/corpus.
# Usage: scripts/test-fuzz.sh [runs per target, default 20000]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
runs=${1:-20000}
bdir=${TINT_FUZZ_BUILD:-build-fuzz}
case $bdir in /*) ;; *) bdir=$top/$bdir ;; esac
jobs=$(nproc)

# A build directory configured with another compiler cannot be switched over. Only
# one that this script made is removed for that; any other is left to its owner.
mark=$bdir/.made-by-test-fuzz
if [ -f "$bdir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$bdir/CMakeCache.txt"; then
	if [ -f "$mark" ]; then
		rm -rf "$bdir"
	else
		echo "test-fuzz: $bdir is configured with another compiler; remove it or set TINT_FUZZ_BUILD" >&2
		exit 1
	fi
fi
if [ ! -d "$bdir" ]; then
	mkdir -p "$bdir"
	touch "$mark"
fi
cmake --preset fuzz -B "$bdir" >/dev/null
cmake --build "$bdir" -j"$jobs" --target fuzz_text fuzz_lbm fuzz_core

if [ -z "${TINT_PICTURES:-}" ]; then
	TINT_PICTURES=$(scripts/fetch-pictures.sh)
fi
# Everything a run writes goes into a directory of its own, kept only when it failed.
work=$(mktemp -d "${TMPDIR:-/tmp}/tintwall-fuzz.XXXXXX")
pictures=$work/pictures
mkdir -p "$pictures"
n=0
while IFS= read -r -d '' f; do
	n=$((n + 1))
	cp "$f" "$pictures/$n-$(basename "$f")"
done < <(find "$TINT_PICTURES" -type f \( -iname '*.lbm' -o -iname '*.ilbm' \) -print0)
if [ "$n" -eq 0 ]; then
	echo "test-fuzz: no real pictures under $TINT_PICTURES" >&2
	exit 1
fi

logs=$work/logs
scratch=$work/scratch
mkdir -p "$logs"

run_target() {
	local t=$1 dict=$2
	shift 2
	mkdir -p "$scratch/$t"
	# The first directory takes what the run discovers; the others are only read.
	(cd "$scratch" && "$bdir/fuzz/fuzz_$t" -seed=1 -runs="$runs" -timeout=10 -max_total_time=900 \
		-dict="$top/fuzz/$dict" -artifact_prefix="$logs/$t-" \
		"$scratch/$t" "$top/fuzz/corpus/$t" "$@") >"$logs/$t.log" 2>&1
}

pids=()
run_target text text.dict & pids+=($!)
run_target lbm lbm.dict "$pictures" & pids+=($!)
run_target core text.dict "$pictures" & pids+=($!)
status=0
names=(text lbm core)
for i in 0 1 2; do
	if wait "${pids[$i]}"; then
		echo "fuzz_${names[$i]}: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$logs/${names[$i]}.log" | tail -n 1)"
	else
		status=1
		echo "fuzz_${names[$i]} FAILED; log: $logs/${names[$i]}.log" >&2
		tail -n 40 "$logs/${names[$i]}.log" >&2
	fi
done
if [ "$status" -eq 0 ]; then
	rm -rf "$work"
else
	echo "test-fuzz: logs and inputs kept in $work" >&2
fi
exit $status

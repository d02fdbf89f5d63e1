#!/usr/bin/env bash
# How long tintwall.exe's main thread goes without answering, under Wine, started as a
# double-click starts it (no standard handles, the tray on): while it shows a still
# picture, a slideshow of a folder of 3000 files that are not pictures before its two
# pictures (--slide 1), while that folder is handed over to it, while a 31,000-character
# path is handed over, and while its Problems box is open. A helper hands its window a
# block every 20 ms (one it answers at once) and reports the longest wait for an answer.
# A benchmark, not a test: it prints figures.
#
#   scripts/bench-answer.sh [tintwall.exe]    (default: build-win/tintwall.exe; the
#                                              helpers come from build-win)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
exe=$(realpath "${1:-build-win/tintwall.exe}")
bin=$top/build-win
work=$(mktemp -d /tmp/tint_answer_XXXXXX)
xpid=$work/xvfb.pid
export TINT_WINEPREFIX=$work/prefix
. tests/e2e/lib.sh
cleanup() {
	wineserver -k 2>/dev/null || true
	[ -f "$xpid" ] && scripts/stop-server.sh "$(cat "$xpid")"
	rm -rf "$work"
}
trap cleanup EXIT
DISPLAY=$(scripts/xvfb.sh "$xpid")
export DISPLAY
e2e_wine_prefix >/dev/null
cp "$exe" "$work/tintwall.exe"
cp "$bin/tintwall_tray.exe" "$bin/tintwall_close.exe" "$work/"
e2e_text_picture "$work/pic.lbm"
mkdir -p "$work/big"
for i in $(seq -w 0 2999); do echo "JFIF $i, not a picture" >"$work/big/photo$i.jpg"; done
cp "$work/pic.lbm" "$work/big/zz1.lbm"
cp "$work/pic.lbm" "$work/big/zz2.lbm"
w() { (cd "$work" && timeout -k 5 60 wine "$@") | tr -d '\r'; }

# case <name> <ms to ping> <start arguments...>; $during runs in the background 1 s in
bench() {
	local name=$1 msec=$2
	shift 2
	w tintwall_tray.exe start tintwall.exe "$@" >"$work/start.out"
	e2e_wait_window fenwix_test 60 >/dev/null || { echo "$name: no window"; return; }
	if [ -n "${during:-}" ]; then (sleep 1; eval "$during") >/dev/null 2>&1 & fi
	w tintwall_close.exe ping "$msec" >"$work/ping.out" || true
	echo "$name: longest wait $(sed -n 's/^longest: //p' "$work/ping.out"), unanswered" \
		"$(sed -n 's/^unanswered: //p' "$work/ping.out") of $(sed -n 's/^pings: //p' "$work/ping.out")"
	wait
	timeout -k 5 20 wine "$work/tintwall.exe" --quit >/dev/null 2>&1 || echo "$name: --quit did not answer"
	sleep 1
	wineserver -k 2>/dev/null || true # whatever is left, hung or not
	during=""
}

echo "tintwall: $exe"
bench "a still picture" 5000 pic.lbm
bench "a show of 3000 non-pictures and 2 pictures, --slide 1" 15000 --slide 1 big
during='w tintwall.exe --slide 1 big' bench "that folder handed over" 10000 pic.lbm
during='w tintwall_close.exe copydata 31000' bench "a 31,000-character path handed over" 6000 pic.lbm
during='w tintwall_tray.exe open 11' bench "the Problems box open" 6000 pic.lbm

#!/usr/bin/env bash
# Power benchmark: CPU seconds per minute that the running wallpaper costs, the
# process (all its threads) plus the X server, full screen 1280 x 1024 on an Xvfb of
# its own with Mesa's software renderer. In the same run: the floor (glfloor, clear
# and swap only, at 30 frames/s), the least a frame that puts a full-screen picture up
# costs (glfloor --picture: one plain textured quad), a still picture, a covered
# wallpaper, a start without a "Progman" window (a 400 x 300 popup before the desktop
# of our own), the time a close request takes while idle, and tintwall.exe under Wine
# when build-win holds it. The picture is generated: 640 x 480, 16 colour ranges, the
# fastest about 17.6 palette steps a second; a PICTURE given takes its place in the
# cycling cases. A second one cycles only in an eighth of it (a waterfall of
# 160 x 240, its two fastest ranges), as many real pictures do: there only the part
# that changed is drawn and presented. CPU time is what counts, not wall time, so
# other work on the machine matters less; repeat a run to see the spread. Each of
# tintwall's cases runs on OpenGL (--renderer gl) and on the software presenter
# (--renderer cpu), under Wine too.
#
#   scripts/bench-power.sh [seconds per case, default 20] [PICTURE]
#   TINT_BUILD=build TINT_BUILD_WIN=build-win   (where the programs are)
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
build=$(cd "${TINT_BUILD:-build}" && pwd)
winbuild=${TINT_BUILD_WIN:-build-win}
for f in tintwall tools/glfloor tools/libswapcount.so tests/xprogman; do
	[ -e "$build/$f" ] || { echo "bench-power: $build/$f is missing; build first (./test.sh)" >&2; exit 1; }
done
tck=$(getconf CLK_TCK)
export LIBGL_ALWAYS_SOFTWARE=1

work=$(mktemp -d)
pids=()
xpidf=$work/xvfb.pid
cleanup() {
	local p
	for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
	[ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
	[ -s "$xpidf" ] && scripts/stop-server.sh "$(cat "$xpidf")"
	rm -rf "$work"
}
trap cleanup EXIT
DISPLAY=$(scripts/xvfb.sh "$xpidf")
export DISPLAY
xvfb=$(cat "$xpidf")

# The picture: 16 bands of 16 entries, each band a range, rates from 4928 down.
# picture FILE 0|1|part: cycling, still, or cycling only in the waterfall, whose
# pixels take the two fastest bands (0 and 1) and the rest the still ones.
picture() {
	awk -v still="$2" 'BEGIN {
		printf "{\nfilename: '\''bench'\'',\nwidth: 640, height: 480,\ncolors: ["
		for (i = 0; i < 256; i++) {
			b = int(i / 16); k = i % 16
			printf "%s[%d, %d, %d]", i ? ", " : " ", (b * 16 + k * 8) % 256, (k * 16) % 256, (255 - b * 12 - k * 4) % 256
		}
		printf " ],\ncycles: ["
		bands = still == "part" ? 2 : still ? 0 : 16
		for (b = 0; b < bands; b++)
			printf "%s{ reverse: %d, rate: %d, low: %d, high: %d }", b ? ", " : " ", b % 2, 4928 - b * 300, b * 16, b * 16 + 15
		printf " ],\npixels: ["
		sep = ""
		for (y = 0; y < 480; y++) {
			printf "\n"
			for (x = 0; x < 640; x++) {
				band = int(y * 16 / 480)
				if (still == "part")
					band = x >= 400 && x < 560 && y >= 60 && y < 300 ? (x < 480 ? 0 : 1) : 2 + int(y * 14 / 480)
				printf "%s%d", sep, band * 16 + (int(x / 4) + int(y / 2)) % 16
				sep = ","
			}
		}
		printf " ]\n}\n"
	}' >"$1"
}
mkdir -p "$work/cycling" "$work/still" "$work/part"
picture "$work/cycling/foo.lbm" 0
if [ -n "${2:-}" ]; then cp "$2" "$work/cycling/foo.lbm"; fi
picture "$work/still/foo.lbm" 1
picture "$work/part/foo.lbm" part

ticks() {	# CPU ticks of the given processes, all threads, user and system
	local p t=0 f
	for p in "$@"; do
		f=$(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null) || continue
		set -- $f
		t=$((t + ${12} + ${13}))
	done
	echo "$t"
}
swaps() {	# frames counted by the preloaded swap counter
	od -An -t u8 "$work/swaps" 2>/dev/null | tr -d ' ' || echo 0
}
swap_lines() {	# frames under Wine: its trace of each buffer swap
	grep -c 'wglSwapBuffers' "$1" 2>/dev/null || true
}
wait_lines() {	# frames of the software presenter under Wine: the host's wait after each
	grep -c 'wait_msec: ' "$1" 2>/dev/null || true
}

printf '%-40s %8s %9s %9s %9s %7s\n' case frames/s "process" "X server" "total" "% core"
# measure <label> <frame counter: swaps|traced FILE|waits FILE> <pids...>: CPU over $secs seconds.
frames_now() {
	case $1 in
	swaps) swaps ;;
	traced) swap_lines "$2" ;;
	waits) wait_lines "$2" ;;
	esac
}
measure() {
	local label=$1 how=$2 file=""
	shift 2
	[ "$how" != swaps ] && { file=$1; shift; }
	local p0 x0 f0 p1 x1 f1
	p0=$(ticks "$@"); x0=$(ticks "$xvfb")
	f0=$(frames_now "$how" "$file")
	sleep "$secs"
	p1=$(ticks "$@"); x1=$(ticks "$xvfb")
	f1=$(frames_now "$how" "$file")
	awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v f=$((f1 - f0)) -v s="$secs" -v t="$tck" -v how="$how" 'BEGIN {
		ps = p / t * 60 / s; xs = x / t * 60 / s
		printf "%-40s %8.1f %8.2fs %8.2fs %8.2fs %6.1f%%\n", l, f / s, ps, xs, ps + xs, (ps + xs) / 60 * 100
	}'
}

# start_progman [cover]: the Progman stand-in, or a window covering everything; pid in $last.
start_progman() {
	rm -f "$work/pm.id"
	"$build/tests/xprogman" "$@" >"$work/pm.id" &
	last=$!; pids+=($last)
	for _ in $(seq 100); do [ -s "$work/pm.id" ] && break; sleep 0.1; done
}
# run_tintwall <dir> [ARGS]: the Linux port there, with the swap counter (which counts
# the software presenter's XShmPutImage too); pid in $last.
run_tintwall() {
	rm -f "$work/swaps"
	local dir=$1
	shift
	(cd "$dir" && TINT_SWAPCOUNT_FILE="$work/swaps" LD_PRELOAD="$build/tools/libswapcount.so" \
		exec "$build/tintwall" "$@" >/dev/null 2>"$work/stderr") &
	last=$!; pids+=($last)
}
stop() {
	scripts/stop-server.sh "$1"
	wait "$1" 2>/dev/null || true
}

rm -f "$work/swaps"
TINT_SWAPCOUNT_FILE="$work/swaps" LD_PRELOAD="$build/tools/libswapcount.so" "$build/tools/glfloor" 30 >/dev/null &
fl=$!; pids+=($fl)
sleep 2
measure "floor: clear and swap, 30 frames/s" swaps "$fl"
stop "$fl"
# the least a full-screen picture costs: one plain textured quad a frame
rm -f "$work/swaps"
TINT_SWAPCOUNT_FILE="$work/swaps" LD_PRELOAD="$build/tools/libswapcount.so" \
	"$build/tools/glfloor" 30 --picture >/dev/null &
fl=$!; pids+=($fl)
sleep 2
measure "floor: one textured quad, 30 frames/s" swaps "$fl"
stop "$fl"

start_progman; pm=$last
# each case on OpenGL and on the software presenter (tintwall's own: "gl", "cpu")
for r in gl cpu; do
for kind in cycling part still; do
	run_tintwall "$work/$kind" --renderer $r; tw=$last
	sleep 3
	label=$kind; [ "$kind" = part ] && label="an eighth cycling"
	measure "tintwall $r, $label, full screen" swaps "$tw"
	if [ "$kind" = cycling ]; then
		start_progman cover; cov=$last
		sleep 2
		measure "tintwall $r, cycling, covered" swaps "$tw"
		stop "$cov"
	elif [ "$kind" = still ]; then
		# a close request while idle: SIGTERM becomes WM_CLOSE
		t0=$(date +%s%N)
		kill -TERM "$tw"
		wait "$tw" 2>/dev/null || true
		t1=$(date +%s%N)
		echo "close request while idle: exited after $(( (t1 - t0) / 1000000 )) ms"
	fi
	stop "$tw"
done
done
stop "$pm"

for r in gl cpu; do
	run_tintwall "$work/cycling" --renderer $r; tw=$last
	sleep 3
	measure "tintwall $r, cycling, without a Progman" swaps "$tw"
	stop "$tw"
done

if [ -f "$winbuild/tintwall.exe" ] && command -v wine >/dev/null; then
	. tests/e2e/lib.sh
	e2e_wine_prefix
	export WINEDEBUG=-all
	for run in gl:cycling gl:still cpu:cycling cpu:still; do
		r=${run%%:*} kind=${run#*:}
		cp "$winbuild/tintwall.exe" "$winbuild/tintwall_progman.exe" "$work/$kind/"
		# the helper plays a basic desktop; it goes on at go1 (an Explorer restart) and go2
		rm -f "$work/$kind/go1" "$work/$kind/go2"
		(cd "$work/$kind" && WINEDEBUG=-all,+wgl exec wine tintwall_progman.exe basic tintwall.exe . \
			"--renderer $r --trace" >"$work/helper.out" 2>"$work/wstderr") &
		helper=$!; pids+=($helper)
		for _ in $(seq 900); do grep -q "placed:" "$work/helper.out" 2>/dev/null && break; sleep 0.1; done
		sleep 2
		# tintwall.exe and the wineserver of this prefix (the helper is left out)
		wpids=()
		for p in $(pgrep -f '^[^ ]*tintwall\.exe( |$)'; pgrep -x wineserver); do
			grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$p/environ" 2>/dev/null && wpids+=("$p")
		done
		counter=traced; [ "$r" = cpu ] && counter=waits
		measure "wine: tintwall.exe $r, $kind, full screen" $counter "$work/wstderr" "${wpids[@]}"
		if [ "$r" = gl ] && [ "$kind" = cycling ] && [ -f "$winbuild/tintwall_cover.exe" ]; then
			cp "$winbuild/tintwall_cover.exe" "$work/$kind/"
			(cd "$work/$kind" && exec wine tintwall_cover.exe coverstop >/dev/null 2>&1) &
			cover=$!; pids+=($cover)
			sleep 3
			measure "wine: tintwall.exe, covered (maximized)" traced "$work/wstderr" "${wpids[@]}"
			touch "$work/$kind/coverstop"
			wait "$cover" 2>/dev/null || true
		fi
		touch "$work/$kind/go1" "$work/$kind/go2"
		for _ in $(seq 300); do kill -0 "$helper" 2>/dev/null || break; sleep 0.1; done
		wait "$helper" 2>/dev/null || true
	done
fi
echo "(CPU seconds per minute; % of one core; frames/s counted from the buffer swaps or"
echo " the software presenter's puts; under Wine, its frames from the host's waits)"

#!/usr/bin/env bash
# The screen check end to end on the X display of $DISPLAY: the Linux port on a desktop
# window of its own, or tintwall.exe under Wine as its popup (a top-level window,
# which Wine's screen shows; its children of another process's windows it does not).
#   covered  overlays the check does not know of (override-redirect windows on X11,
#            topmost tool windows under Wine) paint a picture of their own (a
#            checkerboard; a read of one colour would be unsure) over all but a strip of
#            the wallpaper before it starts: it is not seen, the user is told once, and it
#            goes on running where it is
#   icons    small overlays over 5 of the 16 places the check looks at, and the pointer
#            moving round: it is seen, and nobody is told anything
#
#   seen.sh linux|wine covered|icons <tintwall, or the dir with the .exe files>
#           <xprogman (linux)> <output dir>
set -euo pipefail
kind=$1 case=$2 bin=$3 xprogman=$4 out=$5
. "$(dirname "$0")/lib.sh"
e2e_need_display

work=$(mktemp -d)
pids=()
cleanup() {
	local rc=$?
	touch "$work/stop" # the painter's signal to go (under Wine)
	e2e_cleanup "$rc"
}
trap cleanup EXIT
mkdir -p "$out"
e2e_text_picture "$work/foo.lbm"
e2e_logs+=("$work/stderr")
if [ "$kind" = wine ]; then
	e2e_wine_prefix
	cp "$bin/tintwall.exe" "$bin/tintwall_paint.exe" "$bin/tintwall_close.exe" "$work/"
	read -r sw sh <<<"400 300" # the popup, at 0,0
	where="popup without a desktop"
	paint() { (cd "$work" && WINEDEBUG=-all exec wine tintwall_paint.exe stop "$@" >"$work/paint.out" 2>&1) & }
	start() { (cd "$work" && exec wine tintwall.exe 2>"$work/stderr") & }
	quit() { (cd "$work" && WINEDEBUG=-all wine tintwall_close.exe 10) >/dev/null; }
else
	read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
	where="child of its own desktop window (own)"
	paint() { "$xprogman" paint "$@" >"$work/paint.out" & }
	start() { (cd "$work" && exec "$bin" 2>"$work/stderr") & }
	quit() { kill -TERM "$tpid"; }
fi

# the centre of the check's patch (i, j) on its 4 x 4 grid over the wallpaper
centre() {
	echo $((sw * (2 * $1 + 1) / 8)) $((sh * (2 * $2 + 1) / 8))
}
if [ "$case" = covered ]; then
	strip=$((sw / 20)) # so that nothing covers all of it, which would pause it instead
	paint ff00ff+00ffff "$strip,0,$((sw - strip)),$sh"
else
	squares=()
	for ij in "0 0" "1 1" "2 2" "3 3" "0 3"; do
		read -r cx cy < <(centre $ij)
		squares+=("$((cx - 20)),$((cy - 20)),40,40")
	done
	paint ffffff "${squares[@]}" pointer
fi
pids+=($!)
for _ in $(seq 300); do grep -q painted "$work/paint.out" 2>/dev/null && break; sleep 0.1; done
grep -q painted "$work/paint.out" || e2e_fail "the overlays did not come up"

start
tpid=$!
pids+=($tpid)
for _ in $(seq 600); do grep -q '^wallpaper: ' <(tr -d '\r' <"$work/stderr") && break; sleep 0.1; done
sleep 1 # a message after the line has time to come
e2e_shot "$out/$kind-seen-$case"
echo "screenshot: $out/$kind-seen-$case.png"
line=$(tr -d '\r' <"$work/stderr" | grep '^wallpaper: ' || true)
told=$(tr -d '\r' <"$work/stderr" | grep -c '^the wallpaper does not show on this desktop' || true)
echo "$line"
echo "told the user: $told times"
read -r cx cy < <(centre 2 2)
at=$(convert "$out/$kind-seen-$case.ppm" -crop "1x1+$cx+$cy" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p')
if [ "$case" = covered ]; then
	[ "$at" = "#FF00FF" ] || [ "$at" = "#00FFFF" ] || e2e_fail "the screen shows $at, not the overlay, where the check looks"
	[ "$line" = "wallpaper: $where, not seen on screen" ] || e2e_fail "not the line of a wallpaper not seen"
	[ "$told" -eq 1 ] || e2e_fail "the user was told $told times"
	sleep 3
	[ "$(tr -d '\r' <"$work/stderr" | grep -c '^wallpaper: ')" -eq 1 ] || e2e_fail "it moved on again"
else
	[ "$at" = "#FFFFFF" ] || e2e_fail "the screen shows $at, not an overlay, where the check looks"
	[ "$line" = "wallpaper: $where, seen on screen" ] || e2e_fail "not the line of a wallpaper seen"
	[ "$told" -eq 0 ] || e2e_fail "the user was told $told times"
fi
kill -0 "$tpid" || e2e_fail "tintwall is gone"
quit
e2e_wait_exit "$tpid" 30 || e2e_fail "tintwall did not end within 30 s"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "PASS $kind seen $case"

#!/usr/bin/env bash
# The Linux port end to end on the X display of $DISPLAY: with no desktop window it
# makes its own (a screen-sized window of type _NET_WM_WINDOW_TYPE_DESKTOP, below a
# window that was there before it) and its window is a child covering it; with a
# "Progman" window (xprogman) its window is a child covering that, and when that window
# goes (its program ends) tintwall moves onto a desktop window of its own and goes on
# drawing. Each time the picture is shown fitted and cycling (two screenshots a second
# apart); frame pacing on stderr; SIGTERM closes it with exit code 0, its own desktop
# window gone with it.
#
#   linux.sh desktop|progman <tintwall> <shotcheck> <xprogman> <picture or "text"> <output dir>
set -euo pipefail
mode=$1 tintwall=$2 shotcheck=$3 xprogman=$4 picture=$5 out=$6
. "$(dirname "$0")/lib.sh"
e2e_need_display

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr")
e2e_picture "$work" "$picture"

read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
if [ "$mode" = progman ]; then
	"$xprogman" >"$work/progman.id" &
	xpm=$!
	pids+=($xpm)
	for _ in $(seq 100); do [ -s "$work/progman.id" ] && break; sleep 0.1; done
	pm=$(cat "$work/progman.id")
	[ -n "$pm" ] || e2e_fail "the Progman stand-in did not come up"
	echo "Progman stand-in: $pm (${sw}x${sh})"
else
	# a window that is up before tintwall starts: the desktop must go below it
	xmessage -geometry 160x60+40+40 above 2>/dev/null &
	above=$!
	pids+=($above)
	e2e_wait_window xmessage 10 >/dev/null || e2e_fail "xmessage did not come up"
fi

(cd "$work" && exec "$tintwall" --renderer "$e2e_renderer" --trace 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
win=$(e2e_wait_window fenwix_test 30) || e2e_fail "no fenwix_test window appeared"
read -r x y w h < <(e2e_geometry "$win")
# the start says which display it took and why; auto on the tests' software renderer
# takes the CPU
case $e2e_renderer in
gl) want='renderer: gl (asked for)' ;;
cpu) want='renderer: cpu (asked for)' ;;
auto) want='renderer: cpu (GL_RENDERER is llvmpipe)' ;;
esac
for _ in $(seq 50); do grep -qx "$want" "$work/stderr" && break; sleep 0.1; done
grep -qx "$want" "$work/stderr" || e2e_fail "the start did not say \"$want\""
echo "$want"
echo "window $win: ${w}x${h} at $x,$y"

if [ "$mode" = progman ]; then
	kids=$(xwininfo -children -id "$pm")
	echo "$kids" | grep fenwix_test || true
	echo "$kids" | grep -q "^ *$win \"fenwix_test\".* ${sw}x${sh}+0+0 " \
		|| e2e_fail "fenwix_test is not a ${sw}x${sh} child at (0, 0) of the Progman window"
	[ "$x $y $w $h" = "0 0 $sw $sh" ] || e2e_fail "window is not at 0,0 covering the screen"
else
	pm=$(e2e_wait_window "tintwall desktop" 10) || e2e_fail "no desktop window of tintwall's own"
	tops=$(xwininfo -root -children | grep '^ *0x')
	echo "$tops"
	# listed from the top of the stack down: ours last, below xmessage
	echo "$tops" | tail -n 1 | grep -q "^ *$pm \"tintwall desktop\".* ${sw}x${sh}+0+0 " \
		|| e2e_fail "the desktop window is not a ${sw}x${sh} window at the bottom of the stack"
	xprop -id "$pm" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DESKTOP$' \
		|| e2e_fail "the desktop window is not of desktop type"
	xwininfo -children -id "$pm" | grep -q "^ *$win \"fenwix_test\".* ${sw}x${sh}+0+0 " \
		|| e2e_fail "fenwix_test is not a ${sw}x${sh} child at (0, 0) of the desktop window"
	[ "$x $y $w $h" = "0 0 $sw $sh" ] || e2e_fail "window is not at 0,0 covering the screen"
	kill "$above"
	wait "$above" 2>/dev/null || true
fi

sleep 1
e2e_shot "$out/linux-$mode-1"
sleep 1
e2e_shot "$out/linux-$mode-2"
echo "screenshots: $out/linux-$mode-1.png $out/linux-$mode-2.png"
"$shotcheck" "$work/foo.lbm" "$out/linux-$mode-1.ppm" "$out/linux-$mode-2.ppm" "$x" "$y" "$w" "$h" \
	|| e2e_fail "the screen does not show the picture as it should"

if [ "$mode" = progman ]; then
	# the desktop goes away, its child with it: tintwall must carry on on its own desktop
	kill "$xpm"
	wait "$xpm" 2>/dev/null || true
	own=$(e2e_wait_window "tintwall desktop" 10) || e2e_fail "no desktop window of tintwall's own after Progman went"
	for _ in $(seq 50); do
		xwininfo -children -id "$own" | grep -q "\"fenwix_test\".* ${sw}x${sh}+0+0 " && break
		sleep 0.1
	done
	xwininfo -children -id "$own" | grep "fenwix_test" \
		|| e2e_fail "fenwix_test did not move onto tintwall's own desktop window"
	sleep 0.5
	e2e_shot "$out/linux-$mode-3"
	sleep 1
	e2e_shot "$out/linux-$mode-4"
	echo "screenshots after Progman went: $out/linux-$mode-3.png $out/linux-$mode-4.png"
	"$shotcheck" "$work/foo.lbm" "$out/linux-$mode-3.ppm" "$out/linux-$mode-4.ppm" 0 0 "$sw" "$sh" \
		|| e2e_fail "the screen does not show the picture after the move"
fi

kill -TERM "$tpid"
e2e_wait_exit "$tpid" 10 || e2e_fail "tintwall did not end within 10 s of SIGTERM"
echo "exit code after SIGTERM: $e2e_rc"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
if xwininfo -root -children | grep -q '"tintwall desktop"'; then
	e2e_fail "the desktop window outlived tintwall"
fi

waits=$(grep -c '^wait_msec: [0-9][0-9]*$' "$work/stderr" || true)
echo "stderr: $(wc -l <"$work/stderr") lines, $waits wait_msec lines; other lines:"
grep -v '^wait_msec: ' "$work/stderr" | head -n 5 || true
# the text picture's period leaves room to wait even full screen; the demo picture's may not
if [ "$mode" = desktop ]; then
	[ "$waits" -gt 0 ] || e2e_fail "no wait_msec lines on stderr"
fi
echo "PASS linux $mode"

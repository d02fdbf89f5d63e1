#!/usr/bin/env bash
# tintwall.exe under Wine when nothing needs drawing; frames are counted by Wine's own
# trace of each buffer swap (WINEDEBUG=+wgl).
# idle: a still picture draws and then waits for messages only: no frames while
#   nothing happens, a frame when a window above it goes away, WM_CLOSE still ends it.
# pause: a cycling picture stops drawing while a maximized window from another program
#   (tintwall_cover.exe) covers the screen, and starts again once it is gone. Its
#   folder holds planted DLLs (e2e_plant; among them dwmapi.dll, whose real one
#   tintwall loads to tell whether windows are cloaked), which must never load; a
#   program that loads dwmapi.dll by bare name from there (the control) must see it load.
# full, most: the same under a popup of the screen's size (a full-screen game's), and
#   under a window in front over 95 % of the screen, not maximized.
# power: the same while battery saver is on, then energy saver, then the display off,
#   as tintwall_power plays the notices; while they last it waits for messages only.
#   After a played resume from sleep it looks at its place again.
#
#   wine_idle.sh idle|pause|session|full|most|power <dir with the .exe files> <output dir>
set -euo pipefail
mode=$1 bin=$2 out=$3
. "$(dirname "$0")/lib.sh"
e2e_need_display
e2e_wine_prefix

work=$(mktemp -d)
pids=()
cleanup() {
	local rc=$?
	touch "$work/stop" # the covering window's signal to go
	e2e_cleanup "$rc"
}
trap cleanup EXIT
mkdir -p "$out"
cp "$bin/tintwall.exe" "$bin/tintwall_cover.exe" "$bin/tintwall_close.exe" "$bin/tintwall_power.exe" \
	"$work/"
planted=$([ "$mode" = session ] && echo wtsapi32 || echo dwmapi)
if [ "$mode" = idle ]; then
	e2e_text_picture "$work/foo.lbm" still
else
	e2e_text_picture "$work/foo.lbm"
	cp "$bin/tintwall_load_by_name.exe" "$work/"
	e2e_plant "$bin" "$work"
fi

frames() {
	grep -c 'wglSwapBuffers' "$work/stderr" 2>/dev/null || true
}
cover_kind=
[ "$mode" = full ] || [ "$mode" = most ] && cover_kind=$mode
cover() {
	rm -f "$work/stop"
	(cd "$work" && WINEDEBUG=-all exec wine tintwall_cover.exe stop $cover_kind >"$work/cover.out" 2>&1) &
	cpid=$!
	pids+=($cpid)
	for _ in $(seq 300); do grep -q "maximized" "$work/cover.out" 2>/dev/null && break; sleep 0.1; done
	tr -d '\r' <"$work/cover.out"
	if [ -z "$cover_kind" ]; then
		grep -q "maximized yes" "$work/cover.out" || e2e_fail "the covering window is not maximized"
	else
		grep -q "maximized no.*in front yes" "$work/cover.out" || e2e_fail "the covering window is not as it should be"
	fi
}
uncover() {
	touch "$work/stop"
	e2e_wait_exit "$cpid" 30 || e2e_fail "tintwall_cover.exe did not end"
}
if [ "$mode" = session ]; then
	# the notices that take the user away, and those that bring them back
	away=7 back=8
	session() {
		(cd "$work" && WINEDEBUG=-all wine tintwall_power.exe session "$1") | tr -d '\r' | tee "$work/session.out"
		grep -q "power: posted session" "$work/session.out" || e2e_fail "tintwall_power did not find the listener"
	}
	cover() { session "$away"; }
	uncover() { session "$back"; }
fi
export TINT_PLAY_NOTICES=1 # tintwall hears the notices tintwall_power plays
if [ "$mode" = power ]; then
	power() {
		(cd "$work" && WINEDEBUG=-all wine tintwall_power.exe "$@") | tr -d '\r' | tee "$work/power.out"
		grep -q "power: posted" "$work/power.out" || e2e_fail "tintwall_power did not find the listener"
	}
	# waits with a time while paused by notices: none (the last one, before the
	# notice, may have had one)
	timed_waits() { tr -d '\r' <"$work/stderr" | grep -c '^wait_msec: [0-9]' || true; }
	setting=saver
	cover() {
		power "$setting" "${on:-1}"
		sleep 1
		w1=$(timed_waits)
	}
	uncover() {
		w2=$(timed_waits)
		echo "timed waits while paused: $((w2 - w1))"
		[ "$w2" -le "$((w1 + 1))" ] || e2e_fail "$setting: waits with a time while paused ($w1 -> $w2)"
		power "$setting" "${off:-0}"
	}
fi

(cd "$work" && WINEDEBUG=-all,+wgl exec wine tintwall.exe --renderer gl --trace 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
if [ "$mode" = session ]; then
	e2e_check_mode pause 90 60
	echo "locked and unlocked; now a remote disconnect and reconnect"
	away=4 back=3
	e2e_check_pause
elif [ "$mode" = power ]; then
	e2e_check_mode pause 90 60
	echo "battery saver on and off; now energy saver"
	setting=energy on=2
	e2e_check_pause
	echo "now the display off and on"
	setting=display on=0 off=1
	e2e_check_pause
	echo "on battery: frames go on (--on-battery run is the default)"
	f=$(frames)
	power source 1
	e2e_frames_pass 10 $((f + 5)) || e2e_fail "no frames on battery"
	power source 0
	placed=$(tr -d '\r' <"$work/stderr" | grep -c '^wallpaper: ' || true)
	power suspend
	power resume
	for _ in $(seq 100); do
		[ "$(tr -d '\r' <"$work/stderr" | grep -c '^wallpaper: ' || true)" -gt "$placed" ] && break
		sleep 0.1
	done
	[ "$(tr -d '\r' <"$work/stderr" | grep -c '^wallpaper: ' || true)" -gt "$placed" ] \
		|| e2e_fail "no new look at the place after the resume"
	f=$(frames)
	e2e_frames_pass 10 $((f + 5)) || e2e_fail "no frames after the resume"
	echo "after the resume: the place looked at again, $(frames) frames"
else
	e2e_check_mode "$mode" 90 60
fi

(cd "$work" && WINEDEBUG=-all wine tintwall_close.exe 10) | tr -d '\r' >"$work/close.out"
grep -q "close: posted" "$work/close.out" || e2e_fail "tintwall_close did not find the window"
e2e_wait_exit "$tpid" 30 || e2e_fail "tintwall.exe did not end within 30 s of WM_CLOSE"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
echo "waits: $(grep -c '^wait_msec: ' "$work/stderr" || true) lines"
if [ "$mode" != idle ]; then
	loaded=$(e2e_planted_loaded tintwall.exe "$work")
	[ -z "$loaded" ] || e2e_fail "tintwall.exe loaded planted DLLs: $loaded"
	(cd "$work" && WINEDEBUG=-all wine tintwall_load_by_name.exe "$planted.dll") | tr -d '\r'
	[ -e "$work/$planted.dll.loaded-by-tintwall_load_by_name.exe" ] \
		|| e2e_fail "control: the planted $planted.dll does not load by bare name either"
	echo "planted ${e2e_planted_names[*]}: none loaded by tintwall.exe; $planted.dll loaded by name by the control"
fi
echo "PASS wine $mode"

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
#
#   wine_idle.sh idle|pause <dir with the .exe files> <output dir>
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
cp "$bin/tintwall.exe" "$bin/tintwall_cover.exe" "$bin/tintwall_close.exe" "$bin/tintwall_session.exe" "$work/"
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
cover() {
	rm -f "$work/stop"
	(cd "$work" && WINEDEBUG=-all exec wine tintwall_cover.exe stop >"$work/cover.out" 2>&1) &
	cpid=$!
	pids+=($cpid)
	for _ in $(seq 300); do grep -q "maximized" "$work/cover.out" 2>/dev/null && break; sleep 0.1; done
	tr -d '\r' <"$work/cover.out"
	grep -q "maximized yes" "$work/cover.out" || e2e_fail "the covering window is not maximized"
}
uncover() {
	touch "$work/stop"
	e2e_wait_exit "$cpid" 30 || e2e_fail "tintwall_cover.exe did not end"
}
if [ "$mode" = session ]; then
	# the notices that take the user away, and those that bring them back
	away=7 back=8
	session() {
		(cd "$work" && WINEDEBUG=-all wine tintwall_session.exe "$1") | tr -d '\r' | tee "$work/session.out"
		grep -q "session: posted" "$work/session.out" || e2e_fail "tintwall_session did not find the listener"
	}
	cover() { session "$away"; }
	uncover() { session "$back"; }
fi

(cd "$work" && WINEDEBUG=-all,+wgl exec wine tintwall.exe --renderer gl --trace 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
if [ "$mode" = session ]; then
	e2e_check_mode pause 90 60
	echo "locked and unlocked; now a remote disconnect and reconnect"
	away=4 back=3
	e2e_check_pause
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

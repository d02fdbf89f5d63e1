# Shared by the end-to-end scripts: the picture, screenshots, window lookup.
# Sourced; expects set -euo pipefail in the caller.

# Files holding what the programs under test wrote (their standard error, Wine's own
# error lines); a failed check shows them, since the reason is usually there.
e2e_logs=()

# The user's settings (settings.txt) of the check's own: a start that names nothing shows
# no other check's choice. On Linux a folder of its own; Wine sets %APPDATA% from its
# prefix, so e2e_wine_prefix removes the prefix's settings instead.
e2e_settings=$(mktemp -d)
export XDG_CONFIG_HOME=$e2e_settings

# The display the checks run tintwall with (--renderer): gl unless the test asks for
# another; auto takes the software presenter on the tests' Mesa (llvmpipe).
e2e_renderer=${TINT_E2E_RENDERER:-gl}

e2e_fail() {
	echo "FAIL: $*" >&2
	local f n
	for f in "${e2e_logs[@]}"; do
		[ -f "$f" ] || continue
		n=$(tr -d '\r' <"$f" | grep -c '^wait_msec: ' || true)
		echo "--- $(basename "$f") ($n wait_msec lines and Wine's traces left out), last 40 other lines:" >&2
		tr -d '\r' <"$f" | grep -v -e '^wait_msec: ' -e '^[0-9a-f]*:trace:' | tail -n 40 >&2 || true
	done
	exit 1
}

# The EXIT trap of a check: kills the processes in $pids, removes the scratch directory
# $work and, when a Wine check (one that called e2e_wine_prefix) failed, stops the
# prefix's Wine server too. A trap of the caller's own passes the exit code as $1.
e2e_cleanup() {
	local rc=${1:-$?} p
	for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
	# a tintwall.exe started by a helper is not among them; the prefix is the tests' own
	[ -z "${e2e_wine:-}" ] || [ "$rc" -eq 0 ] || wineserver -k 2>/dev/null || true
	rm -rf "$work" "$e2e_settings"
}

# Skip (77) when there is no X display to run on.
e2e_need_display() {
	if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
		echo "no X display (DISPLAY=${DISPLAY:-}); skipped"
		exit 77
	fi
}

# A 320 x 200 text-format picture: still red, green, blue and white blocks above and
# below a band of a 32-entry gradient that cycles at 1200 (about 4 steps a second);
# with "still" as $2 the same picture without its range.
e2e_text_picture() {
	awk -v still="${2:-}" 'BEGIN {
		printf "{\nfilename: '\''e2e'\'',\nwidth: 320, height: 200,\ncolors: [ [0, 0, 0], [200, 30, 30], [30, 200, 30], [30, 30, 200], [240, 240, 240]"
		for (i = 5; i < 16; i++) printf ", [%d, %d, %d]", 10 * i, 10 * i, 10 * i
		for (i = 0; i < 32; i++) printf ", [%d, %d, %d]", i * 8, (i * 16) % 256, 255 - i * 8
		printf " ],\ncycles: [%s ],\npixels: [", still ? "" : " { reverse: 0, rate: 1200, low: 16, high: 47 }"
		sep = ""
		for (y = 0; y < 200; y++) {
			printf "\n"
			for (x = 0; x < 320; x++) {
				if (y < 50) v = x < 160 ? 1 : 2
				else if (y < 150) v = 16 + int(x / 10)
				else v = x < 160 ? 3 : 4
				printf "%s%d", sep, v
				sep = ","
			}
		}
		printf " ]\n}\n"
	}' >"$1"
}

# foo.lbm in directory $1: the picture $2, or the text picture when $2 is "text" or
# does not exist (yet).
e2e_picture() {
	if [ "$2" != text ] && [ -f "$2" ]; then
		cp "$2" "$1/foo.lbm"
		echo "picture: $2"
	else
		e2e_text_picture "$1/foo.lbm"
		[ "$2" = text ] && echo "picture: the generated text picture" \
			|| echo "picture: the generated text picture, as $2 is not there"
	fi
}

# Screenshot of the whole screen as $1.ppm and $1.png.
e2e_shot() {
	xwd -root -silent -out "$1.xwd"
	convert "xwd:$1.xwd" "$1.ppm"
	convert "$1.ppm" "$1.png"
	rm -f "$1.xwd"
}

# Screenshot of the contents of window $1 as $2.ppm and $2.png. The server only
# hands out what lies on the screen; a part left or above of it becomes black.
# Fails (status 1) where the window went meanwhile: Wine may replace a window.
e2e_shot_window() {
	local x y w h
	read -r x y w h < <(e2e_geometry "$1") && [ -n "$h" ] || return 1
	xwd -id "$1" -silent -out "$2.xwd" || return 1
	convert "xwd:$2.xwd" -background black -splice "$((x < 0 ? -x : 0))x$((y < 0 ? -y : 0))" "$2.ppm" || return 1
	convert "$2.ppm" "$2.png"
	rm -f "$2.xwd"
}

# Wine keeps the OpenGL image of a child window in an unnamed X window of its size.
#   e2e_wine_gl_shows <shotcheck> <picture> <w> <h> <shot> [areas...]
# finds the <w>x<h> one at 0,0, shoots it twice (<shot>-1, <shot>-2, 0.6 s apart) and
# runs the shotcheck on each area ("x y w h"; all of it without any). Three tries
# ($e2e_gl_tries): the window found may be one Wine is replacing after a change of
# place or mode.
e2e_wine_gl_shows() {
	local check=$1 pic=$2 w=$3 h=$4 shot=$5 gl area try ok
	shift 5
	[ $# -gt 0 ] || set -- "0 0 $w $h"
	for try in $(seq "${e2e_gl_tries:-3}"); do
		gl=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) (has no name): ()  ${w}x${h}+0+0 .*/\1/p" | sed -n 1p)
		ok=0
		if [ -n "$gl" ] && sleep 0.5 && e2e_shot_window "$gl" "$shot-1" &&
			sleep 0.6 && e2e_shot_window "$gl" "$shot-2"; then
			ok=1
			for area in "$@"; do
				# shellcheck disable=SC2086
				"$check" "$pic" "$shot-1.ppm" "$shot-2.ppm" $area || ok=0
			done
		fi
		[ "$ok" = 1 ] && break
		echo "$(basename "$shot"): not yet as it should be (try $try)"
		sleep 1
	done
	if [ "$ok" != 1 ]; then
		echo "unnamed windows at 0,0:"
		xwininfo -root -tree | grep '(has no name): ()  [0-9]*x[0-9]*+0+0 ' || true
		return 1
	fi
	echo "screenshots: $shot-1.png $shot-2.png"
}

# Waits up to $2 seconds for a window named $1 anywhere in the tree; prints its id.
e2e_wait_window() {
	local i id
	for i in $(seq $(($2 * 10))); do
		id=$(xwininfo -name "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
		if [ -n "$id" ]; then
			echo "$id"
			return 0
		fi
		sleep 0.1
	done
	return 1
}

# Waits up to $3 seconds for a line matching $2 (grep's pattern) in file $1; 1 when
# none came.
e2e_wait_line() {
	local i
	for i in $(seq $(($3 * 10))); do
		grep -- "$2" "$1" >/dev/null 2>&1 && return 0
		sleep 0.1
	done
	return 1
}

# Geometry of window $1 as "x y width height" (absolute position).
e2e_geometry() {
	xwininfo -id "$1" | awk '
		/Absolute upper-left X:/ { x = $4 }
		/Absolute upper-left Y:/ { y = $4 }
		/^ *Width:/ { w = $2 }
		/^ *Height:/ { h = $2 }
		END { print x, y, w, h }'
}

# Waits up to $2 seconds for process $1 to end; its exit status goes to $e2e_rc.
e2e_wait_exit() {
	local i
	for i in $(seq $(($2 * 10))); do
		if ! kill -0 "$1" 2>/dev/null; then
			e2e_rc=0
			wait "$1" || e2e_rc=$?
			return 0
		fi
		sleep 0.1
	done
	return 1
}

# Skip (77) without Xorg's dummy driver, which the two-monitor tests run on.
e2e_need_xorg_dummy() {
	if ! command -v Xorg >/dev/null || [ ! -f /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
		echo "no Xorg with the dummy driver (xserver-xorg-core, xserver-xorg-video-dummy); skipped"
		exit 77
	fi
}

# Wine for the tests: the tests' own prefix (made on first use), 32-bit, no Mono or
# Gecko; Wine's own error lines stay on, they say why a GL or window set-up failed.
e2e_wine_prefix() {
	command -v wine >/dev/null || e2e_fail "wine is not installed"
	e2e_wine=1
	export WINEPREFIX=${TINT_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tintwall/wineprefix}
	export WINEARCH=win32 WINEDEBUG=-all,err+all WINEDLLOVERRIDES="mscoree,mshtml="
	if [ ! -f "$WINEPREFIX/system.reg" ]; then
		echo "creating the Wine prefix $WINEPREFIX"
		mkdir -p "$(dirname "$WINEPREFIX")"
		wineboot -i >/dev/null 2>&1
		wineserver -w
	fi
	rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/tintwall
	# Windows keeps the tray icons in its taskbar; Wine, with no tray on the X display,
	# shows them in a window of its own at the top left, over the wallpaper. Hidden (the
	# icons stay), as the screenshots are of the wallpaper.
	if ! grep -qs '"ShowSystray"="n"' "$WINEPREFIX/user.reg"; then
		wine reg add 'HKCU\Software\Wine\X11 Driver' /v ShowSystray /t REG_SZ /d n /f >/dev/null 2>&1
		wineserver -w
	fi
}

# The idle and pause checks of idle.sh and wine_idle.sh, on the caller's functions:
# `frames` (the count of frames drawn so far), `cover` and `uncover` (a window over the
# wallpaper, and away again).
# Waits up to $1 seconds for the frame count to pass $2.
e2e_frames_pass() {
	local i
	for i in $(seq $(($1 * 10))); do
		[ "$(frames)" -gt "$2" ] && return 0
		sleep 0.1
	done
	return 1
}

# A still picture: no frames while nothing happens, one frame once a window above it
# has gone.
e2e_check_idle() {
	local f1 f2
	sleep 2
	f1=$(frames)
	sleep 2
	f2=$(frames)
	echo "still picture: $f1 frames at first, $f2 two seconds later"
	[ "$f2" -eq "$f1" ] || e2e_fail "a still picture went on drawing ($f1 -> $f2 frames)"
	cover
	sleep 1
	uncover
	e2e_frames_pass 10 "$f2" || e2e_fail "no frame after the covering window went away"
	echo "after the cover went away: $(frames) frames"
}

# Waits $2 seconds for tintwall's window and $3 for its first frame, then makes the
# check of mode $1: idle (e2e_check_idle) or pause (e2e_check_pause).
e2e_check_mode() {
	e2e_wait_window fenwix_test "$2" >/dev/null || e2e_fail "no fenwix_test window appeared"
	e2e_frames_pass "$3" 0 || e2e_fail "no first frame"
	if [ "$1" = idle ]; then
		e2e_check_idle
	else
		e2e_check_pause
	fi
}

# A cycling picture: no frames while covered, frames again once uncovered.
e2e_check_pause() {
	local f1 f2
	e2e_frames_pass 20 5 || e2e_fail "the cycling picture does not draw"
	cover
	sleep 1
	f1=$(frames)
	sleep 2
	f2=$(frames)
	echo "covered: $f1 frames, $f2 two seconds later"
	[ "$f2" -eq "$f1" ] || e2e_fail "frames went on while the wallpaper was covered ($f1 -> $f2)"
	uncover
	e2e_frames_pass 10 $((f2 + 5)) || e2e_fail "frames did not start again once the cover was gone"
	echo "uncovered: $(frames) frames"
}

# Marker DLLs (planted.dll from the Windows build dir $1) under the names of system
# DLLs that are not among those Windows always takes from its own folder, copied into
# each directory after the first (as name.dll; loaded by prog.exe, each leaves
# name.dll.loaded-by-prog.exe beside itself). Wine prefers its own builtin DLLs; told
# to prefer a native one, as Windows does, it looks for these names beside the
# program first.
e2e_planted_names=(winmm opengl32 dwmapi wtsapi32 uxtheme comctl32)
e2e_plant() {
	local bin=$1 dir n
	shift
	for dir; do
		for n in "${e2e_planted_names[@]}"; do cp "$bin/planted.dll" "$dir/$n.dll"; done
	done
	local IFS=,
	export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;${e2e_planted_names[*]}=n,b"
}

# The planted DLLs in the directories after the first that program $1 (tintwall.exe)
# loaded, one path a line; nothing when none.
e2e_planted_loaded() {
	local prog=$1 dir
	shift
	for dir; do ls "$dir" | sed -n "s|^\(.*\.dll\)\.loaded-by-$prog\$|$dir/\1|p"; done
}

# Under Wine no child of another process's window reaches the screen, so tintwall's own
# check finds each place on a fake shell not seen, tries the others in their order and
# goes back to the shell's choice. Waits up to 90 s for the placement lines (of children)
# in tintwall's stderr $1 to number $2, then checks that they do and that the last says
# the wallpaper stays where the shell's windows put it, $3 ("child of Progman (basic)").
e2e_wine_settled() {
	local i lines
	for i in $(seq 900); do
		lines=$(tr -d '\r' <"$1" | grep '^wallpaper: .*child of' || true)
		[ "$(echo -n "$lines" | grep -c '^' || true)" -ge "$2" ] && break
		sleep 0.1
	done
	echo "$lines"
	[ "$(echo -n "$lines" | grep -c '^' || true)" -eq "$2" ] || e2e_fail "not $2 placement lines"
	[ "$(echo "$lines" | tail -n 1)" = "wallpaper: $3, not seen on screen" ] || e2e_fail "the tries did not end as a $3"
}

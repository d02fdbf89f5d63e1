#!/usr/bin/env bash
# The Windows build end to end: tintwall.exe under Wine on the X display of $DISPLAY.
# popup: with no "Progman" window a 400 x 300 popup at (0, 0) shows the picture fitted
# and cycling, and WM_CLOSE (tintwall_close.exe) ends it with exit code 0.
# planted: the same, started from a folder of pictures, with marker DLLs named like
# system DLLs (winmm, opengl32, ...) beside tintwall.exe and in that folder: none of
# them may load. A program that loads those names by bare name from tintwall's folder
# (the control) must load the ones there.
# nowinmm: the popup without winmm.dll (Wine told to load none): one line says the
# clock is GetTickCount's, and the picture shows and cycles all the same.
# basic, classic, aero7, raised, noworker: tintwall_progman.exe plays the desktop windows of a
# Windows version (the table below): tintwall's window must take its slot among them,
# covering its parent, and show the picture; then the shell plays an Explorer restart
# and tintwall must be in the same slot of the new windows, still drawing; WM_CLOSE
# then ends it with exit code 0. Wine keeps the OpenGL image of a child window owned
# by another process in an offscreen X window of its own; that is the one looked at.
# That image never reaches the screen, so tintwall's own check finds it not seen each
# time: it tries the other places in their order and comes back to the shell's choice,
# saying so once; the helper reports only after that.
# remake, reorder: in place of the restart the shell makes its wallpaper layer again
# above the wallpaper (raised), or raises the wallpaper's WorkerW above the icons'
# (classic), and says nothing: tintwall must be back in its slot with the same window.
# lost: the shell's wallpaper layer goes and comes back only when asked for: tintwall
# asks (a second 0x052C) and is back in its slot with the same window.
# late: the restart's WorkerW comes 500 ms after Progman. slow: at logon Progman does
# not answer for 5 s: no popup meanwhile, and the right place at the end. hung: before
# the restart Progman answers nothing for 6 s while tintwall, told the display changed,
# looks at its place: its window answers every question meanwhile, and its loop turns
# while the look waits (--trace), where a look on the main thread would hold it still
# for a second per question to the shell; it stays where it is. stuck: reorder, and the
# shell then answers nothing for 6 s: tintwall, putting its WorkerW back meanwhile,
# answers every question, and is back in its slot once the shell answers. moving: reorder,
# and the shell answers nothing for 8 s once the next round of tries has moved the
# wallpaper into Progman: its move out of it goes on meanwhile, frames too. appear: the
# shell comes only after tintwall started, and says nothing: from its popup (which has
# no taskbar button) tintwall must move onto the desktop by itself.
#
#   wine.sh popup|planted|nowinmm|basic|classic|aero7|raised|noworker|remake|lost|reorder|stuck|moving|late|slow|hung|appear
#           <dir with the .exe files> <shotcheck> <picture or "text"> <output dir>
set -euo pipefail
mode=$1 bin=$2 shotcheck=$3 picture=$4 out=$5
. "$(dirname "$0")/lib.sh"
e2e_need_display
e2e_wine_prefix

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
mkdir -p "$out"
e2e_logs+=("$work/stderr" "$work/helper.out")
cp "$bin/tintwall.exe" "$bin/tintwall_progman.exe" "$bin/tintwall_close.exe" "$work/"
e2e_picture "$work" "$picture"
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

if [ "$mode" = popup ] || [ "$mode" = planted ] || [ "$mode" = nowinmm ]; then
	# planted: the pictures' folder is the working folder, the program lies beside it
	run=$work
	if [ "$mode" = planted ]; then
		run=$work/pictures
		mkdir "$run"
		mv "$work/foo.lbm" "$run/"
		cp "$bin/tintwall_load_by_name.exe" "$work/"
		e2e_plant "$bin" "$work" "$run"
	fi
	[ "$mode" != nowinmm ] || export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm="
	(cd "$run" && exec wine "$work/tintwall.exe" --renderer "$e2e_renderer" --trace 2>"$work/stderr") &
	tpid=$!
	pids+=($tpid)
	win=$(e2e_wait_window fenwix_test 90) || e2e_fail "no fenwix_test window appeared"
	read -r x y w h < <(e2e_geometry "$win")
	echo "window $win: ${w}x${h} at $x,$y"
	[ "$x $y $w $h" = "0 0 400 300" ] || e2e_fail "window is not 400x300 at 0,0"

	sleep 1
	e2e_shot "$out/wine-$mode-1"
	sleep 1
	e2e_shot "$out/wine-$mode-2"
	echo "screenshots: $out/wine-$mode-1.png $out/wine-$mode-2.png"
	"$shotcheck" "$run/foo.lbm" "$out/wine-$mode-1.ppm" "$out/wine-$mode-2.ppm" 0 0 400 300 \
		|| e2e_fail "the screen does not show the picture as it should"

	(cd "$work" && wine tintwall_close.exe 10) | tr -d '\r' | tee "$work/close.out"
	style=$(sed -n 's/.*style 0x\([0-9a-f]*\).*/\1/p' "$work/close.out")
	[ -n "$style" ] || e2e_fail "tintwall_close did not find the window"
	# popup and visible, not a child (the system may add WS_CLIPSIBLINGS)
	[ $((0x$style & 0xd0000000)) -eq $((0x90000000)) ] || e2e_fail "style 0x$style is not a visible popup"
	grep -q "400x300 at 0,0, .*parent none" "$work/close.out" || e2e_fail "not a 400x300 top-level window at 0,0"
	e2e_wait_exit "$tpid" 30 || e2e_fail "tintwall.exe did not end within 30 s of WM_CLOSE"
	if [ "$mode" = planted ]; then
		loaded=$(e2e_planted_loaded tintwall.exe "$work" "$run")
		[ -z "$loaded" ] || e2e_fail "tintwall.exe loaded planted DLLs: $loaded"
		(cd "$run" && wine "$work/tintwall_load_by_name.exe" "${e2e_planted_names[@]/%/.dll}") | tr -d '\r'
		for n in "${e2e_planted_names[@]}"; do
			[ -e "$work/$n.dll.loaded-by-tintwall_load_by_name.exe" ] \
				|| e2e_fail "control: the planted $n.dll does not load by bare name either"
		done
		echo "planted ${e2e_planted_names[*]}: not loaded by tintwall.exe, loaded by name by the control"
	fi
	if [ "$mode" = nowinmm ]; then
		grep -qx 'failed to load winmm.dll from the system folder: timing by GetTickCount' <(tr -d '\r' <"$work/stderr") \
			|| e2e_fail "no line about the missing winmm.dll"
	fi
	# a top-level window reaches the screen under Wine: its check sees it
	grep -q '^wallpaper: popup without a desktop, seen on screen' <(tr -d '\r' <"$work/stderr") \
		|| e2e_fail "the popup was not seen on screen"
else
	# case: the shell's layout, the Windows version tintwall.exe is told, and where its
	# window must be (see tests/win/progman.c for the words)
	case $mode in
	basic) layout=basic version=win10
		want="parent=progman above=defview below=none layered=no full=yes spawn=1 wallworker=none" ;;
	classic) layout=classic version=win10
		want="parent=wallworker above=none below=none layered=no full=yes spawn=1 wallworker=shown" ;;
	aero7) layout=classic version=win7
		want="parent=progman above=none below=none layered=no full=yes spawn=1 wallworker=hidden" ;;
	raised | remake | lost | late | slow | hung | appear) layout=$mode version=win10
		want="parent=progman above=defview below=worker layered=yes alpha 255 full=yes spawn=1 wallworker=none" ;;
	# 24H2/25H2 where 0x052C makes no WorkerW: right below the icons, asked once a shell
	noworker) layout=noworker version=win10
		want="parent=progman above=defview below=none layered=yes alpha 255 full=yes spawn=1 wallworker=none" ;;
	reorder | stuck | moving) layout=$mode version=win10
		want="parent=wallworker above=none below=none layered=no full=yes spawn=1 wallworker=shown" ;;
	*) e2e_fail "unknown case $mode" ;;
	esac
	want2=$want
	# Under Wine no child of another process's window reaches the screen: each placement
	# is not seen, the other places are tried in their order (so many lines each time
	# the shell changes), and the wallpaper goes back to the structural choice
	case $mode in
	basic) home="child of Progman (basic)" per=3 ;;
	classic | reorder | stuck | moving) home="child of WorkerW (classic)" per=3 ;;
	# (classic is not tried on Windows 7: Wine stacks the WorkerW it hides elsewhere)
	aero7) home="child of Progman, its WorkerW hidden (aero7)" per=3 ;;
	*) home="layered child of Progman (raised)" per=3 ;;
	esac
	# the restart's late WorkerW: asked for before it came (and ignored), or found
	[ "$mode" != late ] || want2=${want/spawn=1/spawn=[01]}
	[ "$mode" != lost ] || want2=${want/spawn=1/spawn=2}
	# The version tintwall.exe is told; and the shell's windows left to Wine alone, since
	# without a window manager Wine waits 2 s for one at each full-screen window's end.
	printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\AppDefaults\tintwall.exe]' \
		"\"Version\"=\"$version\"" '' \
		'[HKEY_CURRENT_USER\Software\Wine\AppDefaults\tintwall_progman.exe\X11 Driver]' '"Managed"="N"' \
		>"$work/settings.reg"
	(cd "$work" && wine regedit /S settings.reg) || e2e_fail "cannot set the Windows version"
	# Wine's trace of SystemParametersInfo tells whether the wallpaper was set again
	(cd "$work" && WINEDEBUG="$WINEDEBUG,trace+system" exec wine tintwall_progman.exe "$layout" tintwall.exe . \
		"--renderer $e2e_renderer --trace" \
		>"$work/helper.out" 2>"$work/stderr") &
	tpid=$!
	pids+=($tpid)
	# settle <n>: the n-th round of tries has ended where the shell's windows say (a lost
	# layer that comes back under the wallpaper leaves it in its slot: no new round)
	settle() {
		local rounds=$1
		[ "$mode$1" != lost2 ] || rounds=1
		e2e_wine_settled "$work/stderr" $((rounds * per)) "$home"
		touch "$work/ready$1"
	}
	# report <n> <pattern>: the n-th placement report is in and matches, and the
	# picture is drawn
	report() {
		local i line gl
		settle "$1"
		for i in $(seq 300); do
			line=$(tr -d '\r' <"$work/helper.out" | grep '^placed: ' | sed -n "${1}p" || true)
			[ -n "$line" ] && break
			sleep 0.1
		done
		echo "$line"
		[[ $line == "placed: "$2 ]] || e2e_fail "placement $1 is not: placed: $2"
		tr -d '\r' <"$work/helper.out" | grep '^window: ' | sed -n "${1}p" | grep -q "${sw}x${sh} at 0,0," \
			|| e2e_fail "tintwall's window does not cover the screen"
		if [ "$e2e_renderer" != gl ]; then
			# Wine gives a GDI-drawn child of another program's window no X window of its
			# own, and the fake shell's icon layer is opaque above it (Explorer's lets the
			# wallpaper through): the screen cannot show it here. The placement, the move
			# through the restart and the clean exit are checked; the popup case checks
			# the pixels.
			echo "placement $1: the software presenter's pixels are not on the X screen under Wine"
			return 0
		fi
		e2e_wine_gl_shows "$shotcheck" "$work/foo.lbm" "$sw" "$sh" "$out/wine-$mode-$1" \
			|| e2e_fail "the window does not show the picture as it should (placement $1)"
	}
	report 1 "$want"
	touch "$work/go1"
	if [ "$mode" = stuck ]; then
		# a thread that waits for the hung shell still answers what is sent to it: the
		# picture going on cycling meanwhile says that the loop is not held
		e2e_wait_line "$work/helper.out" '^shell: hung' 10 || e2e_fail "the shell did not hang"
		sleep 1
		e2e_gl_tries=1 e2e_wine_gl_shows "$shotcheck" "$work/foo.lbm" "$sw" "$sh" "$out/wine-stuck-hung" \
			|| e2e_fail "the picture stood still while the shell was hung"
	elif [ "$mode" = moving ]; then
		# the wallpaper's move out of Progman comes some 2 s into the hang: its frames
		# (--trace: a wait line each) go on through it
		e2e_wait_line "$work/helper.out" '^shell: hung' 30 || e2e_fail "the wallpaper did not move into Progman"
		sleep 3
		f1=$(grep -c '^wait_msec: ' "$work/stderr" || true)
		sleep 2
		f2=$(grep -c '^wait_msec: ' "$work/stderr" || true)
		echo "frames from 3 to 5 s into the hang: $((f2 - f1))"
		grep '^shell: answering again' "$work/helper.out" >/dev/null && e2e_fail "the hang ended before it was measured"
		[ $((f2 - f1)) -ge 3 ] || e2e_fail "the loop stood still while the wallpaper moved out of the hung shell"
	fi
	report 2 "$want2"
	touch "$work/go2"
	e2e_wait_exit "$tpid" 60 || e2e_fail "tintwall_progman.exe did not finish"
	tr -d '\r' <"$work/helper.out" | grep -v '^placed: \|^window: \|^tree: ' || true
	grep -q "tintwall: exit code 0" "$work/helper.out" || e2e_fail "tintwall.exe did not exit with 0 on WM_CLOSE"
	# the wallpaper set again on leaving, so that the shell paints it over the last
	# frame: only from the classic tree (Wine's trace of the call, which sends the change)
	set_again=$(grep -c 'trace:system:NtUserSystemParametersInfo (20, 0, 0x[0-9a-f]*, 2)' "$work/stderr" || true)
	sed -i '/:trace:system:/d' "$work/stderr"
	echo "wallpaper set again on leaving: $set_again"
	[ "$set_again" -eq "$(case $mode in classic | reorder | stuck | moving) echo 1 ;; *) echo 0 ;; esac)" ] \
		|| e2e_fail "the wallpaper was set again $set_again times on leaving the $mode desktop"
	case $mode in
	remake | reorder | stuck | moving | lost)
		healed=$(tr -d '\r' <"$work/helper.out" | sed -n 's/^healed: \([0-9]*\) ms, the same window$/\1/p')
		# (a lost layer is asked for at the second look that misses it, a second apart)
		[ -n "$healed" ] && [ "$healed" -le "$([ "$mode" = lost ] && echo 4000 || echo 2000)" ] \
			|| e2e_fail "not back in the slot within the while after the shell's change" ;;&
	reorder | stuck | moving)
		[ "$(tr -d '\r' <"$work/helper.out" | grep -c '^order: wallworker behind worker$')" -eq 2 ] \
			|| e2e_fail "the wallpaper's WorkerW is not back behind the icons'" ;;&
	hung | stuck)
		asked=$(tr -d '\r' <"$work/helper.out" | sed -n 's/^hung: \([0-9]*\) of \([0-9]*\) answered.*/\1 \2/p')
		[ -n "$asked" ] && [ "${asked% *}" -gt 0 ] && [ "${asked% *}" = "${asked#* }" ] \
			|| e2e_fail "tintwall's window did not answer every question while the shell hung ($asked)" ;;&
	slow)
		grep -q '^logon: no popup' "$work/helper.out" || e2e_fail "a popup came while the shell was slow at logon" ;;
	hung)
		# the first look that found no answering shell is the first at the hung one (those
		# of the restart come later): the loop went on turning while it waited
		turns=$(tr -d '\r' <"$work/stderr" \
			| sed -n 's/^place found after \([0-9]*\) turns of the loop: popup without a desktop$/\1/p' | sed -n 1p)
		echo "loop turns during the first look at the hung shell: $turns"
		[ -n "$turns" ] || e2e_fail "no look found the shell hung"
		[ "$turns" -ge 3 ] || e2e_fail "the look at the hung shell held the loop ($turns turns)" ;;
	appear)
		grep -q '^before the shell: popup without a taskbar button' "$work/helper.out" \
			|| e2e_fail "no popup without a taskbar button before the shell came" ;;
	esac
	# said once, in words for the user, naming the system and where the wallpaper stays
	told=$(tr -d '\r' <"$work/stderr" | grep -c '^the wallpaper does not show on this desktop (Windows [0-9.]* build [0-9]*); it stays where it is: .*"Show desktop icons"' || true)
	[ "$told" -eq 1 ] || e2e_fail "the user was told $told times that the wallpaper does not show"
	# only a Windows 8 or later desktop that made no wallpaper layer is worth a word
	said=$(tr -d '\r' <"$work/stderr" | grep -c '^the desktop made no wallpaper layer' || true)
	[ "$said" -eq "$([ "$mode" = basic ] && echo 1 || echo 0)" ] \
		|| e2e_fail "the line about a missing wallpaper layer came $said times"
fi
echo "exit code: $e2e_rc"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
# read to the end: a grep -q that stops at its match leaves tr writing into a closed
# pipe (the log is long), which pipefail takes for a failure
tr -d '\r' <"$work/stderr" | grep -x "renderer: $e2e_renderer (asked for)" >/dev/null \
	|| e2e_fail "the start did not say it took $e2e_renderer"

waits=$(tr -d '\r' <"$work/stderr" | grep -c '^wait_msec: [0-9][0-9]*$' || true)
echo "stderr: $(wc -l <"$work/stderr") lines, $waits wait_msec lines; other lines:"
tr -d '\r' <"$work/stderr" | grep -v '^wait_msec: ' | head -n 5 || true
if [ -n "${run:-}" ] || [ "$e2e_renderer" != gl ]; then # popup, planted, nowinmm; the CPU's frames
	[ "$waits" -gt 0 ] || e2e_fail "no wait_msec lines on stderr"
fi
echo "PASS wine $mode"

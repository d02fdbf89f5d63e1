#!/usr/bin/env bash
# What a user does with tintwall, end to end on the X display of $DISPLAY, for the
# Linux port or for tintwall.exe under Wine:
#   first    a first start (no path, no foo.lbm): the built-in demo picture moves, one
#            line says how to choose one's own (with the tray of tintwall.exe: its
#            balloon, no line), and no line comes per frame
#   path     a picture named by a path with spaces and non-ASCII letters is shown
#   several  two paths, a picture and a folder (Explorer's drop of several items): the
#            picture first, though its name sorts after the folder's picture
#   slide    --slide 2 on a folder of two pictures with non-ASCII names: the second
#            shows after 2 s (the fades take 1.2 s), and neither name fails to load
#   fill     --fit fill leaves no black on the window (the default fit leaves bars)
#   handover a second start hands its picture to the first and exits 0: the first shows
#            it in the same window; then --fit fill the same way; a second start with
#            nothing to show exits 1 with its lines and leaves the picture as it was;
#            --quit then ends it with exit 0, and --quit or --pause with none running
#            exit 1
#   refused  (Linux) a second start whose path is gone by the time the running one takes
#            it: the running one refuses it and shows what it showed; the second start
#            says so and exits 1. The running one is stopped (SIGSTOP) until the block
#            waits on its window, and the path goes before it goes on.
#   commands --next, --pause and --resume to a slideshow (60 s slides): the next
#            slide shows at once, no frames while paused, frames again after resume,
#            all in the same window
#   autostart (Wine) --autostart on writes the Run value (the program file quoted, no
#            more), a picture or fit handed over later leaves it; an entry Task Manager
#            disabled (StartupApproved\Run) is enabled by --autostart on and by the tray's
#            tick, and --autostart off removes both; read back with reg query
#   tray     (Wine) the tray icon's menu commands through its window's messages on a
#            slideshow: next, pause (no frames) and resume, fill, Start with Windows on
#            and off, a picture chosen in Show picture's file dialog; the icon comes back
#            on TaskbarCreated; Quit ends it. With
#            --no-tray there is no tray window.
#   busytray (Wine) the notification area hangs 6 s (tintwall_tray.exe's, which answers
#            the icon's next change only then) while --fit fill is handed over: the
#            hand-over is answered, and the frames go on meanwhile
#   kept     the user's choice kept: on Linux in $XDG_CONFIG_HOME/tintwall/settings.txt,
#            shown with its fit by a later start with nothing named; under Wine a start whose first three tries to add its
#            tray icon fail (tintwall_traylate.exe) has its icon a few seconds later; its
#            slideshow and options are in %APPDATA%\tintwall\settings.txt, and Slide
#            time and Shuffle from the tray's messages go there too; after Quit, a start
#            with nothing named, no standard handles and another working directory shows
#            the same slideshow with them
#   problems (Wine) started without a standard error (as from Explorer) on a slideshow
#            with a broken file: its lines are in the box of the tray's "Problems...";
#            with --trace, the trace lines are on standard error and not in the box,
#            and without it there are none; on a folder of 3000 photographs and 5
#            subfolders beside two pictures: one line
#   dialogs  (Wine) started as from Explorer, a cycling picture: while the tray's
#            Problems... box is open (~20 s) the frames go on, About asked for meanwhile
#            opens no second box, and it closes; Show folder's picker opens and closes;
#            while About is open the frames go on too, and --quit then ends the
#            wallpaper, box and all, with exit code 0
#   folder   a folder written with a trailing separator ("show\", as Explorer and tab
#            completion write it) is shown, and under Wine a drive's root ("T:\") too; its
#            paths joined with one separator (a backslash under Wine); a damaged picture
#            says its lines, a file that is no picture is one line for the folder, a
#            subfolder none; "show\"" quoted as a shortcut does (arriving as show") is shown
#   fail     a missing picture exits 1 with its lines and no window; a bad option
#            exits 2 with one line and the usage; a bad --renderer value the same.
#            Under Wine without opengl32.dll, with --renderer gl: its line and the one of
#            a missing OpenGL context, exit 0; with auto: its line, then it runs on the
#            CPU and says so; with cpu it never looks for it. Without a standard error
#            (tintwall_dialog.exe starts it so): one message box (#32770) with them,
#            and --help without a standard output shows the help in one; a warning of
#            a start that goes on (the running one did not close) shows in one box
#            while the new wallpaper runs (with --no-tray; with the tray it is a problem).
#
#   use.sh linux|wine <case> <tintwall or the dir with the .exe files> <shotcheck> <output dir>
set -euo pipefail
kind=$1 case=$2 bin=$3 shotcheck=$4 out=$5
. "$(dirname "$0")/lib.sh"
e2e_need_display

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
mkdir -p "$out"
export LC_ALL=C.UTF-8

if [ "$kind" = wine ]; then
	e2e_wine_prefix
	cp "$bin/tintwall.exe" "$bin/tintwall_dialog.exe" "$bin/tintwall_tray.exe" "$bin/tintwall_cover.exe" \
		"$bin/tintwall_close.exe" "$work/"
	twcmd=(wine "$work/tintwall.exe")
else
	twcmd=("$bin")
fi
tw() { "${twcmd[@]}" "$@"; }

# tintwall with these arguments in the work directory, in the background; its stderr
# in $work/$name.err, its pid in $tpid.
start() {
	local name=$1
	shift
	e2e_logs+=("$work/$name.err")
	# exec: the pid is the program's, so that the cleanup ends the program itself
	(cd "$work" && exec "${twcmd[@]}" --renderer "$e2e_renderer" "$@" 2>"$work/$name.err" >/dev/null) &
	tpid=$!
	pids+=($tpid)
}

# Ends with exit code $2 within $3 seconds, or fails saying what $1 is.
expect_exit() {
	e2e_wait_exit "$tpid" "$3" || e2e_fail "$1 did not end within $3 s"
	[ "$e2e_rc" -eq "$2" ] || e2e_fail "$1 ended with $e2e_rc, not $2"
	echo "$1: exit code $e2e_rc"
}

# Runs tintwall with these arguments in the work directory and waits for it; its
# exit code in $rc, its stderr (Wine's own lines left out) in $said.
run() {
	rc=0
	(cd "$work" && tw "$@" 2>"$work/cmd.err" >/dev/null) || rc=$?
	said=$(tr -d '\r' <"$work/cmd.err" | grep -v '^[0-9a-f]*:err:' || true)
	echo "tintwall $*: exit code $rc${said:+, said: $said}"
}

# The frames drawn so far: each is followed by a paced wait of its own.
frames() {
	tr -d '\r' <"$work/first.err" | grep -c '^wait_msec: [1-9]' || true
}

# The window is still $win, and the only one.
same_window() {
	local now
	now=$(e2e_wait_window fenwix_test 10) || e2e_fail "the window is gone $1"
	[ "$now" = "$win" ] || e2e_fail "the window changed $1: $win -> $now"
	[ "$(count_windows)" -eq 1 ] || e2e_fail "$(count_windows) fenwix_test windows $1, not one"
}

# The black pixels of the window in screenshot $1.ppm.
black_in_window() {
	convert "$1.ppm" -crop "${w}x${h}+$x+$y" +repage -fill white +opaque black \
		-format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}

# Pauses with the command $1, checks that no frames come for 3 s and that the picture
# $3 stays on show, resumes with $2 and checks that frames come again.
check_pause() {
	local f1 f2
	$1
	sleep 1
	f1=$(frames)
	sleep 3
	f2=$(frames)
	echo "paused: $f1 frames, $f2 three seconds later"
	[ "$f2" -eq "$f1" ] || e2e_fail "frames went on while paused ($f1 -> $f2)"
	[ "$(colour_at 80 25)" = "$3" ] || e2e_fail "the paused wallpaper does not show its picture"
	$2
	for _ in $(seq 50); do [ "$(frames)" -gt $((f2 + 5)) ] && break; sleep 0.2; done
	echo "resumed: $(frames) frames"
	[ "$(frames)" -gt $((f2 + 5)) ] || e2e_fail "no frames after resuming"
}

count_windows() {
	xwininfo -root -tree | grep -c '"fenwix_test"' || true
}

# The window of the running tintwall; sets win, x, y, w, h.
find_window() {
	win=$(e2e_wait_window fenwix_test 60) || e2e_fail "no fenwix_test window appeared"
	read -r x y w h < <(e2e_geometry "$win")
	echo "window $win: ${w}x${h} at $x,$y"
}

# The colour on the screen at the point of the 320 x 200 text picture fitted (with
# its aspect kept, centred) into the window: picture pixel ($1, $2).
colour_at() {
	local at
	at=$(awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" -v px="$1" -v py="$2" 'BEGIN {
		s = w / 320 < h / 200 ? w / 320 : h / 200
		printf "+%d+%d", x + (w - 320 * s) / 2 + (px + 0.5) * s, y + (h - 200 * s) / 2 + (py + 0.5) * s }')
	xwd -root -silent | convert xwd:- -crop "1x1$at" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

# Waits up to $2 seconds for the picture's top-left block to show colour $1.
wait_colour() {
	local i c=""
	for i in $(seq $(($2 * 5))); do
		c=$(colour_at 80 25)
		[ "$c" != "$1" ] || return 0
		sleep 0.2
	done
	echo "the top-left block shows $c, not $1"
	return 1
}

# The text picture with its red block (entry 1) in another colour.
second_picture() {
	e2e_text_picture "$1.tmp"
	sed 's/\[200, 30, 30\]/[30, 200, 200]/' "$1.tmp" >"$1"
	rm -f "$1.tmp"
}

# Two screenshots a second apart of the window, named $out/$kind-use-$1-N, must show
# picture $2 fitted and moving; or fails saying $3.
check_moving() {
	sleep 1
	e2e_shot "$out/$kind-use-$1-1"
	sleep 1
	e2e_shot "$out/$kind-use-$1-2"
	"$shotcheck" "$2" "$out/$kind-use-$1-1.ppm" "$out/$kind-use-$1-2.ppm" "$x" "$y" "$w" "$h" || e2e_fail "$3"
}

# --quit ends the running tintwall ($tpid) with exit code 0.
quit_it() {
	(cd "$work" && tw --quit 2>"$work/quit.err") || e2e_fail "--quit failed"
	expect_exit tintwall 0 20
}

red='#C81E1E' cyan='#1EC8C8'

# A slideshow of the two pictures, 60 s a slide, as "first", with a line for each
# wait between frames (frames counts them); its pid in $first_pid.
start_show() {
	mkdir -p "$work/show"
	e2e_text_picture "$work/show/a.lbm"
	second_picture "$work/show/b.lbm"
	start first --trace --slide 60 show
	first_pid=$tpid
	find_window
}

case $case in
first)
	# the built-in picture as the native build writes it (demo.txt holds every range)
	demo=$(dirname "$shotcheck")/../demo.txt
	[ -f "$demo" ] || e2e_fail "no $demo to compare with"
	start run
	find_window
	check_moving first "$demo" "a first start does not show the demo picture moving"
	quit_it
	said=$(tr -d '\r' <"$work/run.err" | grep -v -e '^[0-9a-f]*:err:' -e '^failed to enable vsync$' \
		-e "^renderer: $e2e_renderer (asked for)\$" -e '^wallpaper: .*, seen on screen$' || true)
	# with the tray (tintwall.exe) the hint is the icon's balloon instead (test_host)
	want="Name a picture or a folder to show: tintwall PATH" # the port's words: no .exe to drop onto
	[ "$kind" = linux ] || want=""
	[ "$said" = "$want" ] || e2e_fail "a first start said: $said"
	;;

several)
	mkdir -p "$work/pics"
	e2e_text_picture "$work/pics/a.lbm"
	second_picture "$work/b.lbm"
	start run --slide 4 b.lbm pics
	find_window
	wait_colour "$cyan" 4 || e2e_fail "the first path named does not show first"
	wait_colour "$red" 10 || e2e_fail "the folder's picture does not follow"
	quit_it
	;;

path)
	mkdir -p "$work/My Pictures"
	pic="My Pictures/桜 sea.lbm"
	e2e_text_picture "$work/$pic"
	start run "$pic"
	find_window
	check_moving path "$work/$pic" "the screen does not show the picture named on the command line"
	quit_it
	;;

slide)
	mkdir -p "$work/show"
	e2e_text_picture "$work/show/桜.lbm"
	second_picture "$work/show/Ελλάδα.lbm"
	start run --slide 2 show
	find_window
	t0=$(date +%s%N)
	seen=""
	while :; do
		t=$((($(date +%s%N) - t0) / 1000000))
		[ "$t" -lt 5500 ] || break
		c=$(colour_at 80 25)
		seen="$seen $t:$c"
		sleep 0.2
	done
	echo "colour of the top-left block, ms after the window appeared:$seen"
	first=$(echo "$seen" | tr ' ' '\n' | awk -F: '$1 < 1800 && ($2 == "'$red'" || $2 == "'$cyan'") { print $2; exit }')
	[ -n "$first" ] || e2e_fail "no slide seen in the first 1.8 s"
	other=$([ "$first" = "$red" ] && echo "$cyan" || echo "$red")
	echo "$seen" | tr ' ' '\n' | awk -F: -v o="$other" '$1 < 1900 && $2 == o { bad = 1 } END { exit bad }' \
		|| e2e_fail "the second slide showed before 2 s"
	echo "$seen" | tr ' ' '\n' | awk -F: -v o="$other" '$1 >= 3000 && $1 < 5500 && $2 == o { ok = 1 } END { exit !ok }' \
		|| e2e_fail "the second slide did not show between 3 and 5.5 s"
	quit_it
	! tr -d '\r' <"$work/run.err" | grep 'failed to load' || e2e_fail "a slide did not load"
	;;

fill)
	e2e_text_picture "$work/pic.lbm"
	start run --fit fill pic.lbm
	find_window
	sleep 1
	e2e_shot "$out/$kind-use-fill"
	black=$(black_in_window "$out/$kind-use-fill")
	echo "black pixels in the window: $black"
	[ "$black" -eq 0 ] || e2e_fail "--fit fill leaves $black black pixels (bars) in the window"
	quit_it
	;;

folder)
	mkdir -p "$work/show"
	e2e_text_picture "$work/show/a.lbm"
	sep=$([ "$kind" = wine ] && echo '\' || echo /)
	# beside the picture: a damaged picture (its own lines, once), a file that is no
	# picture and a subfolder (one line for the folder, none for the subfolder)
	echo "{ width: 3, height: 1 }" >"$work/show/bad.lbm"
	printf '\377\330\377\340 not a picture' >"$work/show/photo.jpg"
	mkdir -p "$work/show/sub"
	start run "show$sep"
	find_window
	wait_colour "$red" 10 || e2e_fail "a folder written as show$sep is not shown"
	(cd "$work" && tw --quit 2>"$work/quit.err") || e2e_fail "--quit failed"
	expect_exit "tintwall on show$sep" 0 20
	said=$(tr -d '\r' <"$work/run.err" | grep -v -e '^[0-9a-f]*:err:' -e '^renderer: ' -e '^wallpaper: ' \
		-e '^failed to enable vsync$' || true)
	echo "$said"
	want=$(printf '1 file in show%s is not a picture tintwall can show: photo.jpg\nno pixel data in image: show%sbad.lbm\nfailed to load image: show%sbad.lbm' "$sep" "$sep" "$sep")
	[ "$said" = "$want" ] || e2e_fail "not the folder's lines, its paths joined by one $sep"
	# "show\" as a shortcut quotes it arrives as show" (the backslash escapes the quote)
	start quoted 'show"'
	find_window
	wait_colour "$red" 10 || e2e_fail "a folder quoted with a trailing backslash (show\") is not shown"
	(cd "$work" && tw --quit 2>"$work/quit.err") || e2e_fail "--quit failed"
	expect_exit "tintwall on show\"" 0 20
	if [ "$kind" = wine ]; then
		# a drive of the test's own whose root is that folder
		drive="$WINEPREFIX/dosdevices/t:"
		[ ! -e "$drive" ] || e2e_fail "the prefix has a drive T: already"
		ln -s "$work/show" "$drive"
		trap 'rm -f "$drive"; e2e_cleanup' EXIT
		start root 'T:\'
		find_window
		wait_colour "$red" 10 || e2e_fail "the drive root T:\ is not shown"
		(cd "$work" && tw --quit 2>"$work/quit.err") || e2e_fail "--quit failed"
		expect_exit "tintwall on T:\\" 0 20
		grep -qx 'failed to load image: T:\\bad.lbm' <(tr -d '\r' <"$work/root.err") \
			|| e2e_fail "the drive root's paths are not joined as T:\\bad.lbm: $(cat "$work/root.err")"
	fi
	;;

handover)
	e2e_text_picture "$work/a.lbm"
	second_picture "$work/b.lbm"
	start first a.lbm
	first_pid=$tpid
	find_window
	wait_colour "$red" 10 || e2e_fail "the first picture is not shown"
	e2e_shot "$out/$kind-use-handover-1"
	mkdir -p "$work/elsewhere"
	cp "$work/b.lbm" "$work/elsewhere/b.lbm"
	rm "$work/b.lbm" # the path is relative to the second start's folder, not the first's
	rc=0
	(cd "$work/elsewhere" && tw b.lbm 2>"$work/second.err") || rc=$?
	e2e_logs+=("$work/second.err")
	[ "$rc" -eq 0 ] || e2e_fail "the second start exited $rc"
	kill -0 "$first_pid" || e2e_fail "the first tintwall is gone"
	wait_colour "$cyan" 10 || e2e_fail "the handed-over picture is not shown"
	same_window "after the hand-over"
	e2e_shot "$out/$kind-use-handover-2"
	sleep 1
	e2e_shot "$out/$kind-use-handover-3"
	"$shotcheck" "$work/elsewhere/b.lbm" "$out/$kind-use-handover-2.ppm" "$out/$kind-use-handover-3.ppm" "$x" "$y" \
		"$w" "$h" || e2e_fail "the screen does not show the handed-over picture"
	run --fit fill
	[ "$rc" -eq 0 ] || e2e_fail "--fit fill to the running one exited $rc"
	sleep 1
	e2e_shot "$out/$kind-use-handover-fill"
	black=$(black_in_window "$out/$kind-use-handover-fill")
	echo "black pixels in the window after --fit fill: $black"
	[ "$black" -eq 0 ] || e2e_fail "--fit fill handed over leaves $black black pixels in the window"
	same_window "after --fit fill"
	run missing.lbm
	[ "$rc" -eq 1 ] || e2e_fail "a second start with nothing to show exited $rc, not 1"
	[ "$said" = "$(printf 'failed to stat path: missing.lbm\ntintwall cannot show missing.lbm: there is no such file or folder.')" ] \
		|| e2e_fail "not the lines of a missing picture"
	sleep 1
	[ "$(colour_at 80 25)" = "$cyan" ] || e2e_fail "a bad path handed over changed the picture"
	same_window "after a bad path"
	run --quit
	[ "$rc" -eq 0 ] || e2e_fail "--quit exited $rc"
	tpid=$first_pid
	expect_exit "tintwall after --quit" 0 20
	[ "$(count_windows)" -eq 0 ] || e2e_fail "a fenwix_test window is left"
	for cmd in --quit --pause; do
		run $cmd
		[ "$rc" -eq 1 ] || e2e_fail "$cmd with none running exited $rc, not 1"
		[ "$said" = "no tintwall is running" ] || e2e_fail "$cmd with none running said: $said"
	done
	;;

refused)
	[ "$kind" = linux ] || e2e_fail "the refusal is checked on the Linux port"
	e2e_text_picture "$work/a.lbm"
	second_picture "$work/b.lbm"
	start first a.lbm
	first_pid=$tpid
	find_window
	wait_colour "$red" 10 || e2e_fail "the first picture is not shown"
	kill -STOP "$first_pid"
	(cd "$work" && exec "${twcmd[@]}" b.lbm 2>"$work/second.err") &
	tpid=$!
	pids+=($tpid)
	e2e_logs+=("$work/second.err")
	sent=""
	for _ in $(seq 100); do
		xprop -id "$win" _TINT_COPYDATA | grep -q ' = ' && sent=1 && break
		sleep 0.05
	done
	rm "$work/b.lbm"
	kill -CONT "$first_pid"
	[ -n "$sent" ] || e2e_fail "the second start sent nothing in 5 s"
	expect_exit "the second start" 1 20
	said=$(cat "$work/second.err")
	[ "$said" = "the running tintwall did not take it and shows what it showed" ] \
		|| e2e_fail "the second start said: $said"
	kill -0 "$first_pid" || e2e_fail "the running tintwall is gone"
	# the second start says why; the running one only answers (a flood of bad hand-overs writes nothing)
	! grep -q "b.lbm" "$work/first.err" || e2e_fail "the running one wrote of the refused hand-over"
	sleep 1
	[ "$(colour_at 80 25)" = "$red" ] || e2e_fail "the refused picture changed what shows"
	same_window "after the refusal"
	run --quit
	[ "$rc" -eq 0 ] || e2e_fail "--quit exited $rc"
	tpid=$first_pid
	expect_exit "tintwall after --quit" 0 20
	;;

commands)
	start_show
	sleep 2
	first=$(colour_at 80 25)
	[ "$first" = "$red" ] || [ "$first" = "$cyan" ] || e2e_fail "no slide shows (the block is $first)"
	other=$([ "$first" = "$red" ] && echo "$cyan" || echo "$red")
	run --next
	[ "$rc" -eq 0 ] || e2e_fail "--next exited $rc"
	wait_colour "$other" 10 || e2e_fail "--next did not bring the next slide"
	same_window "after --next"
	e2e_shot "$out/$kind-use-next"
	pause() {
		run --pause
		[ "$rc" -eq 0 ] || e2e_fail "--pause exited $rc"
	}
	resume() {
		run --resume
		[ "$rc" -eq 0 ] || e2e_fail "--resume exited $rc"
	}
	check_pause pause resume "$other"
	same_window "after --resume"
	run --quit
	tpid=$first_pid
	expect_exit "tintwall after --quit" 0 20
	;;

autostart)
	[ "$kind" = wine ] || e2e_fail "autostart is checked under Wine"
	run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
	# the Run value, or nothing when there is none
	run_value() {
		wine reg query "$run_key" /v tintwall 2>/dev/null | tr -d '\r' | sed -n 's/^ *tintwall *REG_SZ *//p'
	}
	wine reg delete "$run_key" /v tintwall /f >/dev/null 2>&1 || true
	mkdir -p "$work/pics"
	e2e_text_picture "$work/pics/a.lbm"
	second_picture "$work/pics/b.lbm"
	start first pics/a.lbm
	first_pid=$tpid
	find_window
	[ -z "$(run_value)" ] || e2e_fail "a Run value before --autostart on: $(run_value)"
	dir=$(cd "$work" && winepath -w "$work" | tr -d '\r')
	exe="\"$dir\\tintwall.exe\""
	run --autostart on
	[ "$rc" -eq 0 ] || e2e_fail "--autostart on exited $rc"
	got=$(run_value)
	echo "Run value: $got"
	[ "$got" = "$exe" ] || e2e_fail "the Run value is not the quoted program file alone"
	run --fit fill pics/b.lbm
	[ "$rc" -eq 0 ] || e2e_fail "a new picture handed over exited $rc"
	wait_colour "$cyan" 10 || e2e_fail "the handed-over picture is not shown"
	[ "$(run_value)" = "$exe" ] || e2e_fail "a new picture changed the Run value: $(run_value)"
	# Task Manager's switch beside it: disabled (an odd first byte and the time), enabled
	# again by --autostart on and by the tray's tick (which reads it as off), gone with off
	approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
	approved() {
		wine reg query "$approved_key" /v tintwall 2>/dev/null | tr -d '\r' | sed -n 's/^ *tintwall *REG_BINARY *//p'
	}
	[ -z "$(approved)" ] || e2e_fail "a StartupApproved value before Task Manager wrote one: $(approved)"
	disable() {
		wine reg add "$approved_key" /v tintwall /t REG_BINARY /d 03000000d0a1b2c3d4e5f601 /f >/dev/null 2>&1
	}
	disable
	run --autostart on
	echo "StartupApproved after --autostart on: $(approved)"
	[ "$(approved)" = 020000000000000000000000 ] || e2e_fail "--autostart on left it disabled: $(approved)"
	disable
	(cd "$work" && wine tintwall_tray.exe command 10) >/dev/null
	for i in $(seq 50); do [ "$(approved)" = 020000000000000000000000 ] && break; sleep 0.1; done
	echo "StartupApproved after the tray's Start with Windows: $(approved)"
	[ "$(approved)" = 020000000000000000000000 ] || e2e_fail "the tray's tick on a disabled entry did not enable it"
	[ "$(run_value)" = "$exe" ] || e2e_fail "the tray's tick on a disabled entry took the Run value away"
	run --autostart off
	[ "$rc" -eq 0 ] || e2e_fail "--autostart off exited $rc"
	[ -z "$(run_value)" ] || e2e_fail "the Run value is left: $(run_value)"
	[ -z "$(approved)" ] || e2e_fail "the StartupApproved value is left: $(approved)"
	run --fit fit
	[ -z "$(run_value)" ] || e2e_fail "a change after --autostart off wrote the Run value again"
	run --quit
	tpid=$first_pid
	expect_exit "tintwall after --quit" 0 20
	# with none running, --autostart off alone removes the value and starts nothing
	(cd "$work" && tw --autostart on pics/a.lbm 2>"$work/again.err") &
	tpid=$!
	pids+=($tpid)
	find_window
	# written once its picture has loaded, which may be a while after its window appears
	for i in $(seq 100); do
		[ -z "$(run_value)" ] || break
		sleep 0.1
	done
	[ -n "$(run_value)" ] || e2e_fail "a start with --autostart on wrote no Run value: $(cat "$work/again.err")"
	run --quit
	expect_exit "tintwall after --quit" 0 20
	run --autostart off
	[ "$rc" -eq 0 ] || e2e_fail "--autostart off with none running exited $rc"
	[ -z "$(run_value)" ] || e2e_fail "--autostart off with none running left the Run value"
	[ "$(count_windows)" -eq 0 ] || e2e_fail "--autostart off alone started a wallpaper"
	;;

tray)
	[ "$kind" = wine ] || e2e_fail "the tray is checked under Wine"
	# the menu's command identifiers (traymenu.h)
	tray_next=1 tray_pause=2 tray_fit_fill=7 tray_autostart=10 tray_quit=13
	tray() {
		(cd "$work" && wine tintwall_tray.exe "$@") | tr -d '\r' | tee "$work/tray.out"
	}
	run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
	wine reg delete "$run_key" /v tintwall /f >/dev/null 2>&1 || true
	start_show
	tray icon >/dev/null
	grep -qx 'icon: yes' "$work/tray.out" || e2e_fail "no tray icon: $(cat "$work/tray.out")"
	sleep 1
	first=$(colour_at 80 25)
	other=$([ "$first" = "$red" ] && echo "$cyan" || echo "$red")
	tray command $tray_next
	wait_colour "$other" 10 || e2e_fail "Next picture did not bring the next slide"
	same_window "after Next picture"
	tray_pause() { tray command $tray_pause; } # Pause, and then Resume
	check_pause tray_pause tray_pause "$other"
	tray command $tray_fit_fill
	sleep 1
	e2e_shot "$out/$kind-use-tray-fill"
	black=$(black_in_window "$out/$kind-use-tray-fill")
	echo "black pixels after Fit fill: $black"
	[ "$black" -eq 0 ] || e2e_fail "Fit fill from the tray leaves $black black pixels"
	tray command $tray_autostart
	value=$(wine reg query "$run_key" /v tintwall 2>/dev/null | tr -d '\r' | sed -n 's/^ *tintwall *REG_SZ *//p')
	echo "Run value after Start with Windows: $value"
	echo "$value" | grep -q '^"[A-Z]:\\.*\\tintwall.exe"$' || e2e_fail "Start with Windows did not write the program alone"
	tray command $tray_autostart
	! wine reg query "$run_key" /v tintwall >/dev/null 2>&1 || e2e_fail "Start with Windows ticked off left the value"
	e2e_text_picture "$work/picked.tmp"
	sed 's/\[200, 30, 30\]/[200, 200, 30]/' "$work/picked.tmp" >"$work/picked one.lbm"
	tray pick "$(winepath -w "$work/picked one.lbm" | tr -d '\r')"
	grep -qx 'dialog: closed' "$work/tray.out" || e2e_fail "Show picture's dialog did not take the picture"
	wait_colour '#C8C81E' 10 || e2e_fail "the picture chosen in the dialog is not shown"
	tray restart >/dev/null
	# the icon must have gone first, or its being there after proves nothing
	grep -qx 'icon after the restart: no' "$work/tray.out" || e2e_fail "taking the icon away did nothing"
	grep -qx 'icon after TaskbarCreated: yes' "$work/tray.out" || e2e_fail "the icon did not come back on TaskbarCreated"
	same_window "after the tray's commands"
	tray command $tray_quit
	tpid=$first_pid
	expect_exit "tintwall after Quit" 0 20
	start second --no-tray show
	find_window
	! tray icon >/dev/null || e2e_fail "a tray window with --no-tray"
	run --quit
	expect_exit "tintwall --no-tray after --quit" 0 20
	;;

busytray)
	[ "$kind" = wine ] || e2e_fail "the tray is checked under Wine"
	start_show
	sleep 1
	(cd "$work" && exec wine tintwall_tray.exe hang 6000 >"$work/hang.out") &
	pids+=($!)
	e2e_wait_line "$work/hang.out" 'tray: ready' 10 || e2e_fail "no notification area of the test's own"
	run --fit fill # the menu's state changes with it: the icon is told
	[ "$rc" -eq 0 ] || e2e_fail "--fit fill exited $rc while the notification area hung"
	e2e_wait_line "$work/hang.out" 'tray: hung' 10 \
		|| e2e_fail "the icon's change never reached the test's notification area"
	sleep 1
	f1=$(frames)
	sleep 2
	f2=$(frames)
	echo "frames from 1 to 3 s into the hang: $((f2 - f1))"
	! grep 'answering again' "$work/hang.out" >/dev/null || e2e_fail "the hang ended before it was measured"
	[ $((f2 - f1)) -ge 3 ] || e2e_fail "the frames stood still while the notification area hung"
	same_window "after the hang"
	run --quit
	tpid=$first_pid
	expect_exit "tintwall after --quit" 0 20
	;;

kept)
	if [ "$kind" = linux ]; then
		# the port: the settings under $XDG_CONFIG_HOME, and a later start with nothing
		# named, from another folder, shows the kept folder with the kept fit
		settings=$XDG_CONFIG_HOME/tintwall/settings.txt
		mkdir -p "$work/show" "$work/elsewhere"
		e2e_text_picture "$work/show/a.lbm"
		start first --fit fill show
		find_window
		wait_colour "$red" 10 || e2e_fail "the folder is not shown"
		echo "settings:"; cat "$settings" || e2e_fail "no $settings"
		grep -qFx "path=$work/show" "$settings" || e2e_fail "the folder is not in the settings"
		grep -qFx "fit=fill" "$settings" || e2e_fail "the fit is not in the settings"
		quit_it
		(cd "$work/elsewhere" && exec "$bin" 2>"$work/again.err" >/dev/null) &
		tpid=$!
		pids+=($tpid)
		e2e_logs+=("$work/again.err")
		find_window
		wait_colour "$red" 10 || e2e_fail "a start with nothing named does not show the kept folder"
		sleep 1
		e2e_shot "$out/$kind-use-kept"
		black=$(black_in_window "$out/$kind-use-kept")
		echo "black pixels with the kept fit: $black"
		[ "$black" -eq 0 ] || e2e_fail "the kept fit fill is not used ($black black pixels)"
		quit_it
		grep -qFx "path=$work/show" "$settings" || e2e_fail "a start with nothing named changed the settings"
	else
		tray() {
			(cd "$work" && wine tintwall_tray.exe "$@") | tr -d '\r' | tee "$work/tray.out"
		}
		tray_quit=13 tray_slide_10=15 tray_shuffle=21 # traymenu.h
		settings=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | head -n 1)/tintwall/settings.txt
		setting() { tr -d '\r' <"$settings" 2>/dev/null | grep -Fx "$1" || true; }
		cp "$bin/tintwall_traylate.exe" "$work/"
		mkdir -p "$work/show" "$work/elsewhere"
		e2e_text_picture "$work/show/a.lbm"
		second_picture "$work/show/b.lbm"
		e2e_logs+=("$work/first.err")
		(cd "$work" && exec wine tintwall_traylate.exe --renderer "$e2e_renderer" --slide 60 show 2>"$work/first.err") &
		tpid=$!
		pids+=($tpid)
		find_window
		for i in 1 2 3 4; do
			tray icon >/dev/null || true
			grep -qx 'icon: yes' "$work/tray.out" && break
		done
		grep -qx 'icon: yes' "$work/tray.out" || e2e_fail "no tray icon after its first tries failed"
		echo "the icon came after its first tries failed"
		echo "settings:"; tr -d '\r' <"$settings" || e2e_fail "no $settings"
		show=$(winepath -w "$work/show" | tr -d '\r')
		[ -n "$(setting "path=$show")" ] || e2e_fail "the slideshow's folder is not in the settings"
		[ -n "$(setting slide=60)" ] || e2e_fail "the slide time is not in the settings"
		tray command $tray_slide_10 >/dev/null
		tray command $tray_shuffle >/dev/null
		for i in $(seq 50); do [ -n "$(setting shuffle=on)" ] && break; sleep 0.1; done
		[ -n "$(setting slide=10)" ] || e2e_fail "the tray's Slide time 10 s is not in the settings"
		[ -n "$(setting shuffle=on)" ] || e2e_fail "the tray's Shuffle is not in the settings"
		tray command $tray_quit >/dev/null
		expect_exit "tintwall after Quit" 0 20
		# as a double-click or the logon starts it: nothing named, another folder
		(cd "$work/elsewhere" && wine "$work/tintwall_tray.exe" start "$(winepath -w "$work/tintwall.exe" | tr -d '\r')") \
			| tr -d '\r'
		find_window
		c=$(colour_at 80 25)
		for i in $(seq 50); do [ "$c" = "$red" ] || [ "$c" = "$cyan" ] && break; sleep 0.2; c=$(colour_at 80 25); done
		[ "$c" = "$red" ] || [ "$c" = "$cyan" ] || e2e_fail "a start with nothing named does not show the kept slideshow ($c)"
		echo "a start with nothing named shows the kept slideshow ($c)"
		[ -n "$(setting slide=10)" ] && [ -n "$(setting shuffle=on)" ] && [ -n "$(setting "path=$show")" ] \
			|| e2e_fail "a start with nothing named changed the settings: $(cat "$settings")"
		run --quit
		[ "$rc" -eq 0 ] || e2e_fail "--quit exited $rc"
		for _ in $(seq 100); do [ "$(count_windows)" -eq 0 ] && break; sleep 0.2; done
		[ "$(count_windows)" -eq 0 ] || e2e_fail "--quit did not end it"
	fi
	;;

problems)
	[ "$kind" = wine ] || e2e_fail "the problems list is checked under Wine"
	mkdir -p "$work/show"
	e2e_text_picture "$work/show/a.lbm"
	second_picture "$work/show/b.lbm"
	echo "{ width: 3, height: 1 }" >"$work/show/broken.lbm"
	# problems_box NAME: the lines of the Problems box in $work/NAME.out, the broken file
	# among them and no trace line; then the tray's Quit ends it
	problems_box() {
		sleep 6 # a few rounds: the broken file is tried at each
		(cd "$work" && wine tintwall_tray.exe problems) | tr -d '\r' >"$work/$1.out"
		e2e_logs+=("$work/$1.out")
		cat "$work/$1.out"
		grep -qx 'box: tintwall' "$work/$1.out" || e2e_fail "no Problems box ($1)"
		! grep -q 'wait_msec' "$work/$1.out" || e2e_fail "trace lines among the problems ($1)"
		grep -q '^text: failed to load image: show[\\/]broken.lbm$' "$work/$1.out" \
			|| e2e_fail "the broken file is not among the problems ($1)"
		(cd "$work" && wine tintwall_tray.exe command 13) | tr -d '\r'
		for _ in $(seq 100); do [ "$(count_windows)" -eq 0 ] && break; sleep 0.2; done
		[ "$(count_windows)" -eq 0 ] || e2e_fail "Quit did not end it ($1)"
	}
	# with --trace: as from Explorer, and then with a standard error, where the trace
	# lines go (and only there); without it, none
	(cd "$work" && wine tintwall_tray.exe start tintwall.exe --trace --slide 1 show) | tr -d '\r'
	find_window
	problems_box problems
	start traced --trace --slide 1 show
	find_window
	problems_box traced-problems
	grep -q '^wait_msec: ' "$work/traced.err" || e2e_fail "--trace wrote no wait_msec line to standard error"
	start plain --slide 1 show
	find_window
	problems_box plain-problems
	! grep -q 'wait_msec' "$work/plain.err" || e2e_fail "wait_msec lines without --trace"
	grep -q 'failed to load image: show[\\/]broken.lbm' "$work/plain.err" \
		|| e2e_fail "the problems did not go to standard error too"
	# A Pictures folder of photographs and subfolders: one line in Problems..., however
	# many rounds go by
	mkdir -p "$work/pics"
	for i in $(seq -w 0 2999); do printf '\377\330\377\340 JFIF %s' "$i" >"$work/pics/photo$i.jpg"; done
	for i in 1 2 3 4 5; do mkdir -p "$work/pics/folder $i"; done
	e2e_text_picture "$work/pics/zz1.lbm"
	second_picture "$work/pics/zz2.lbm"
	(cd "$work" && wine tintwall_tray.exe start tintwall.exe --slide 1 pics) | tr -d '\r'
	find_window
	sleep 8 # rounds of the two pictures
	(cd "$work" && wine tintwall_tray.exe problems) | tr -d '\r' >"$work/problems.out"
	cat "$work/problems.out"
	[ "$(grep -c '^text: ' "$work/problems.out")" -eq 1 ] || e2e_fail "not one line for the folder"
	grep -qx 'text: 3000 files in pics are not pictures tintwall can show, such as photo0000.jpg' "$work/problems.out" \
		|| e2e_fail "not the folder's line"
	(cd "$work" && wine tintwall_tray.exe command 13) | tr -d '\r'
	for _ in $(seq 100); do [ "$(count_windows)" -eq 0 ] && break; sleep 0.2; done
	[ "$(count_windows)" -eq 0 ] || e2e_fail "Quit did not end it"
	;;

answers)
	# A wallpaper started as a double-click starts it (no standard handles) answers
	# whatever it is doing: a folder of 3000 files that are not pictures before its two
	# pictures, a hand-over of that folder, a hand-over of a 31,000-character path, a
	# flood of hostile blocks, two starts at once.
	[ "$kind" = wine ] || e2e_fail "the answers without standard handles are checked under Wine"
	tray() {
		(cd "$work" && wine tintwall_tray.exe "$@") | tr -d '\r' >"$work/tray.out"
		cat "$work/tray.out"
	}
	e2e_logs+=("$work/tray.out" "$work/cmd.err")
	mkdir -p "$work/big"
	for i in $(seq -w 0 2999); do echo "JFIF $i, not a picture" >"$work/big/photo$i.jpg"; done
	e2e_text_picture "$work/big/zz1.lbm"
	second_picture "$work/big/zz2.lbm"
	e2e_text_picture "$work/pic.lbm"
	# answered, and gone within a few seconds; the time of each is printed
	quits() {
		local t0 t1 pid
		pid=$(sed -n 's/^pid: //p' "$work/tray.out")
		t0=$(date +%s%N)
		run --quit
		t1=$(date +%s%N)
		echo "--quit $1: answered in $(((t1 - t0) / 1000000)) ms"
		[ "$rc" -eq 0 ] || e2e_fail "--quit $1 exited $rc"
		tray gone "$pid" >/dev/null
		grep -q '^exit code: 0$\|^gone: before the look$' "$work/tray.out" \
			|| e2e_fail "tintwall did not end by itself after --quit $1"
		[ "$(count_windows)" -eq 0 ] || e2e_fail "a window is left after --quit $1"
	}
	for delay in 1 3 6; do
		tray start tintwall.exe --renderer "$e2e_renderer" --slide 1 big
		find_window
		sleep "$delay"
		quits "$delay s into a show of the big folder"
	done
	tray start tintwall.exe --renderer "$e2e_renderer" pic.lbm
	find_window
	t0=$(date +%s%N)
	run --slide 1 big # (this start checks the folder itself first, and says what it found)
	echo "the big folder handed over: answered in $((($(date +%s%N) - t0) / 1000000)) ms"
	[ "$rc" -eq 0 ] || e2e_fail "the hand-over of the big folder exited $rc"
	sleep 4
	same_window "after the hand-over of the big folder"
	(cd "$work" && wine tintwall_close.exe copydata 31000) | tr -d '\r' | tee "$work/close.out"
	grep -qx 'answer: 2' "$work/close.out" || e2e_fail "a 31,000-character missing path is not refused"
	(cd "$work" && wine tintwall_close.exe flood 2000) | tr -d '\r' | tee "$work/close.out"
	grep -qx 'unanswered: 0' "$work/close.out" || e2e_fail "hostile blocks went unanswered"
	quits "after the hostile blocks"
	# two starts at the same moment: one wallpaper, and the other hands over to it
	(cd "$work" && wine tintwall_tray.exe start tintwall.exe --renderer "$e2e_renderer" pic.lbm) | tr -d '\r' \
		>"$work/a.out" &
	(cd "$work" && wine tintwall_tray.exe start tintwall.exe --renderer "$e2e_renderer" pic.lbm) | tr -d '\r' \
		>"$work/b.out" &
	wait
	find_window
	sleep 5
	[ "$(count_windows)" -eq 1 ] || e2e_fail "two starts at once made $(count_windows) windows"
	for f in a b; do
		(cd "$work" && wine tintwall_tray.exe gone "$(sed -n 's/^pid: //p' "$work/$f.out")") | tr -d '\r' \
			>"$work/$f.gone" &
	done
	sleep 1
	run --quit
	wait
	cat "$work/a.gone" "$work/b.gone"
	for f in a b; do
		grep -q '^exit code: 0$\|^gone: before the look$' "$work/$f.gone" \
			|| e2e_fail "of two starts at once, one did not end with exit code 0 (one hands over, one quits)"
	done
	;;

dialogs)
	[ "$kind" = wine ] || e2e_fail "the tray's dialogs are checked under Wine"
	tray() {
		(cd "$work" && wine tintwall_tray.exe "$@") | tr -d '\r' | tee "$work/tray.out"
	}
	e2e_logs+=("$work/tray.out")
	e2e_text_picture "$work/pic.lbm"
	tray start tintwall.exe --renderer "$e2e_renderer" pic.lbm
	twpid=$(sed -n 's/^pid: //p' "$work/tray.out")
	find_window
	tray icon >/dev/null
	grep -qx 'icon: yes' "$work/tray.out" || e2e_fail "no tray icon"
	# No standard error to count frames by: screenshots $2 apart, $1 of them, each pair
	# must show the picture moving, while the box $3 stays open.
	moving_while_open() {
		local i
		e2e_shot "$out/$kind-use-dialogs-$3-0"
		for i in $(seq "$1"); do
			sleep "$2"
			e2e_shot "$out/$kind-use-dialogs-$3-$i"
			"$shotcheck" "$work/pic.lbm" "$out/$kind-use-dialogs-$3-$((i - 1)).ppm" "$out/$kind-use-dialogs-$3-$i.ppm" \
				"$x" "$y" "$w" "$h" >/dev/null || e2e_fail "no frames between $(((i - 1) * $2)) and $((i * $2)) s with $3 open"
		done
		echo "frames went on for $(($1 * $2)) s with $3 open"
	}
	tray open 11 # Problems...
	grep -qx 'open: tintwall' "$work/tray.out" || e2e_fail "no Problems box"
	moving_while_open 5 2 problems
	tray command 12 >/dev/null # About, while Problems is open
	moving_while_open 5 2 problems-then-about
	tray close
	grep -qx 'boxes: 1' "$work/tray.out" || e2e_fail "not one box with Problems open and About asked for"
	! grep -q '^text: A colour-cycling live wallpaper\.$' "$work/tray.out" || e2e_fail "About took the place of Problems"
	grep -qx 'closed: yes' "$work/tray.out" || e2e_fail "the Problems box did not close"
	# the folder picker (COM on the dialogs' thread) opens, and closes as Cancel
	tray open 4
	grep -qx 'open: Browse for Folder' "$work/tray.out" || e2e_fail "no folder picker"
	tray close >/dev/null
	grep -qx 'closed: yes' "$work/tray.out" || e2e_fail "the folder picker did not close"
	tray open 12
	grep -qx 'open: tintwall' "$work/tray.out" || e2e_fail "no About box"
	moving_while_open 5 2 about
	run --quit
	[ "$rc" -eq 0 ] || e2e_fail "--quit with About open exited $rc"
	tray gone "$twpid"
	grep -qx 'exit code: 0\|gone: before the look' "$work/tray.out" || e2e_fail "tintwall did not end with About open"
	[ "$(count_windows)" -eq 0 ] || e2e_fail "a fenwix_test window is left"
	;;

fail)
	start missing missing.lbm
	expect_exit "tintwall with a missing picture" 1 30
	msgs=$(tr -d '\r' <"$work/missing.err" | grep -v '^[0-9a-f]*:err:' | grep -v '^renderer: ')
	echo "$msgs"
	[ "$msgs" = "$(printf 'failed to stat path: missing.lbm\ntintwall cannot show missing.lbm: there is no such file or folder.')" ] \
		|| e2e_fail "not the lines of a missing picture"
	[ "$(count_windows)" -eq 0 ] || e2e_fail "a fenwix_test window is left"
	start bad --fast
	expect_exit "tintwall with a bad option" 2 30
	[ "$(tr -d '\r' <"$work/bad.err" | head -n 1)" = "unknown option: --fast" ] || e2e_fail "not the bad option's line"
	[ "$(tr -d '\r' <"$work/bad.err" | sed -n 2p | cut -c 1-15)" = "usage: tintwall" ] || e2e_fail "no usage line"
	start badrenderer --renderer vulkan
	expect_exit "tintwall with a bad --renderer" 2 30
	[ "$(tr -d '\r' <"$work/badrenderer.err" | head -n 1)" = 'bad value for --renderer: "vulkan" (auto, gl or cpu)' ] \
		|| e2e_fail "not the bad --renderer's line"
	[ "$(tr -d '\r' <"$work/badrenderer.err" | sed -n 2p | cut -c 1-15)" = "usage: tintwall" ] || e2e_fail "no usage line"
	[ "$(tr -d '\r' <"$work/badrenderer.err" | grep -vc '^[0-9a-f]*:err:')" -eq 2 ] \
		|| e2e_fail "more than the line and the usage"
	if [ "$kind" = wine ]; then
		# no opengl32.dll in the system folder (Wine told to load none): the loader's
		# line, then the one of a missing OpenGL context, exit 0 and no window left
		saved=$WINEDLLOVERRIDES
		export WINEDLLOVERRIDES="$saved;opengl32="
		start nogl
		WINEDLLOVERRIDES=$saved
		expect_exit "tintwall without opengl32.dll" 0 30
		msgs=$(tr -d '\r' <"$work/nogl.err" | grep -v '^[0-9a-f]*:err:')
		echo "$msgs"
		[ "$msgs" = "$(printf 'failed to load opengl32.dll from the system folder (error 126)\nfailed to create an OpenGL context')" ] \
			|| e2e_fail "not the lines of a missing opengl32.dll"
		[ "$(count_windows)" -eq 0 ] || e2e_fail "a fenwix_test window is left"
		# --renderer auto runs on the CPU without it, and --renderer cpu never asks for it
		e2e_text_picture "$work/nogl.lbm"
		for r in auto cpu; do
			export WINEDLLOVERRIDES="$saved;opengl32="
			start nogl$r --renderer $r nogl.lbm
			WINEDLLOVERRIDES=$saved
			find_window
			for _ in $(seq 50); do grep -q '^renderer: ' "$work/nogl$r.err" && break; sleep 0.1; done
			msgs=$(tr -d '\r' <"$work/nogl$r.err" | grep -v '^[0-9a-f]*:err:\|^wait_msec: ')
			echo "$msgs"
			if [ $r = auto ]; then
				want=$(printf 'failed to load opengl32.dll from the system folder (error 126)\nrenderer: cpu (no OpenGL context)')
			else
				want='renderer: cpu (asked for)'
			fi
			[ "$msgs" = "$want" ] || e2e_fail "--renderer $r without opengl32.dll: not the lines it should say"
			(cd "$work" && tw --quit 2>"$work/quit.err") || e2e_fail "--quit failed"
			expect_exit "tintwall --renderer $r without opengl32.dll" 0 20
		done
		echo "not a picture" >"$work/broken.lbm"
		mkdir -p "$work/nopics"
		echo "no picture either" >"$work/nopics/readme.txt"
		for args in "missing.lbm" "broken.lbm" "nopics" "--fast" "--help" "/?" "--quit"; do
			(cd "$work" && wine tintwall_dialog.exe tintwall.exe "$args") | tr -d '\r' >"$work/dialog.out" || true
			e2e_logs+=("$work/dialog.out")
			cat "$work/dialog.out"
			grep -q '^standard error of tintwall: none$' "$work/dialog.out" || e2e_fail "tintwall had a standard error"
			[ "$(grep -c '^box: #32770 "tintwall"$' "$work/dialog.out")" -eq 1 ] || e2e_fail "not one message box"
			# a start with nothing to show: the words for the user first, then the program's
			# own lines; no status line (the renderer's)
			headline=""
			case $args in
			missing.lbm) headline="tintwall cannot show missing.lbm: there is no such file or folder." ;;
			broken.lbm) headline="tintwall cannot show broken.lbm: it is not a picture tintwall can read." ;;
			nopics) headline="tintwall cannot show nopics: no picture in it can be shown." ;;
			esac
			if [ -n "$headline" ]; then
				[ "$(grep -m 1 '^text: ' "$work/dialog.out")" = "text: $headline" ] || e2e_fail "the box does not begin: $headline"
				[ "$(grep -c "^text: $headline\$" "$work/dialog.out")" -eq 1 ] || e2e_fail "the box says its first line twice"
				! grep -q '^text: renderer: ' "$work/dialog.out" || e2e_fail "a status line in the box"
				grep -q '^exit code: 1$' "$work/dialog.out" || e2e_fail "not exit code 1 after the box"
			fi
			if [ -n "$headline" ]; then
				[ "$args" != missing.lbm ] || grep -q '^text: failed to stat path: missing.lbm$' "$work/dialog.out" \
					|| e2e_fail "the box lacks the program's own line"
			elif [ "$args" = --quit ]; then
				grep -q '^text: no tintwall is running$' "$work/dialog.out" || e2e_fail "the box does not say none runs"
				grep -q '^exit code: 1$' "$work/dialog.out" || e2e_fail "not exit code 1 after the box"
			elif [ "$args" = --help ] || [ "$args" = "/?" ]; then
				grep -q '^text: usage: tintwall ' "$work/dialog.out" || e2e_fail "the help box lacks the usage"
				grep -q '^text: --quit: closes the running wallpaper$' "$work/dialog.out" \
					|| e2e_fail "the help box lacks the options, one a line"
				grep -q '^exit code: 0$' "$work/dialog.out" || e2e_fail "not exit code 0 after the help"
			else
				grep -q '^text: unknown option: --fast$' "$work/dialog.out" || e2e_fail "the box lacks the option's line"
				grep -q '^text: usage: tintwall ' "$work/dialog.out" || e2e_fail "the box lacks the usage"
				grep -q '^exit code: 2$' "$work/dialog.out" || e2e_fail "not exit code 2 after the box"
			fi
		done
		# a wallpaper that answers nothing it knows (an older one), or nothing at all (hung):
		# the new one leaves it as it is, says why in one box and starts nothing beside it
		e2e_text_picture "$work/pic.lbm"
		for mode in stuck hung; do
			rm -f "$work/stop"
			(cd "$work" && WINEDEBUG=-all exec wine tintwall_cover.exe stop $mode >"$work/stuck.out" 2>&1) &
			spid=$!
			pids+=($spid)
			for _ in $(seq 300); do grep -q "maximized" "$work/stuck.out" 2>/dev/null && break; sleep 0.1; done
			(cd "$work" && wine tintwall_dialog.exe tintwall.exe --no-tray pic.lbm) | tr -d '\r' >"$work/dialog.out" || true
			touch "$work/stop"
			e2e_wait_exit "$spid" 30 || e2e_fail "the $mode wallpaper did not go"
			cat "$work/dialog.out"
			if [ $mode = stuck ]; then want="the running tintwall did not take the command"
			else want="tintwall is running but does not answer"; fi
			[ "$(grep -c '^box: #32770 "tintwall"$' "$work/dialog.out")" -eq 1 ] || e2e_fail "$mode: not one box"
			grep -qx "text: $want" "$work/dialog.out" || e2e_fail "$mode: the box does not say: $want"
			grep -q '^exit code: 1$' "$work/dialog.out" || e2e_fail "$mode: not exit code 1 after the box"
			! grep -q 'window closed' "$work/dialog.out" \
				|| e2e_fail "$mode: a wallpaper started beside it"
		done
		# a start that failed, as from Explorer, says why in a box that stays open; the
		# user's next start is not held by it: its window comes, and it does not say
		# that a start is in progress
		(cd "$work" && wine tintwall_tray.exe start tintwall.exe gone.lbm) | tr -d '\r' | tee "$work/gone.out"
		for _ in $(seq 150); do
			xwininfo -root -tree | grep -q '"tintwall": ("tintwall.exe"' && break
			sleep 0.1
		done
		xwininfo -root -tree | grep -q '"tintwall": ("tintwall.exe"' || e2e_fail "the failed start showed no box"
		start after pic.lbm
		find_window
		! grep -q 'starting already' "$work/after.err" || e2e_fail "the next start was held by the failed one's box"
		(cd "$work" && wine tintwall.exe --quit) || e2e_fail "--quit did not end it"
		expect_exit "the start after the failed one" 0 30
		gone=$(sed -n 's/^pid: //p' "$work/gone.out")
		(cd "$work" && wine taskkill /f /pid "$gone" >/dev/null 2>&1) || true
	fi
	;;

*)
	e2e_fail "unknown case $case"
	;;
esac
echo "PASS $kind use $case"

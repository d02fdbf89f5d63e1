#!/usr/bin/env bash
# tintwall.exe under Wine through a slideshow of 40 pictures of 16384 x 4096 pixels
# (2.5 GiB of pixels in all, more than a 32-bit process can hold), made by mkslides in
# a scratch directory that goes afterwards. tintwall_slides.exe is the program with
# slides of 1 s. In its 400 x 300 popup every picture must go up, in the order of
# their names (told apart on screenshots by the colours of their first two bands; a
# picture the screenshots miss may be seen in the next round), standard error must
# hold nothing but the frame loop's lines, and the process's peak resident memory must
# stay below that of ten of its pictures, and grow by less than one picture from the
# tenth picture to the last: a show that kept its slides would pass both marks early.
#
#   wine_slides.sh <dir with the .exe files> <mkslides> <output dir>
set -euo pipefail
bin=$1 mkslides=$2 out=$3
. "$(dirname "$0")/lib.sh"
e2e_need_display
e2e_wine_prefix

count=40
picture_kib=$((64 * 1024))
work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
mkdir -p "$out" "$work/foo.lbm"
e2e_logs+=("$work/stderr")
"$mkslides" "$work/foo.lbm" "$count" >"$work/colours"
echo "slideshow: $count pictures of 16384x4096, $(du -sm "$work/foo.lbm" | cut -f1) MB on disk"
cp "$bin/tintwall_slides.exe" "$bin/tintwall_close.exe" "$work/"

(cd "$work" && exec wine tintwall_slides.exe --renderer "$e2e_renderer" 2>"$work/stderr") &
tpid=$!
pids+=($tpid)
win=$(e2e_wait_window fenwix_test 90) || e2e_fail "no fenwix_test window appeared"
read -r x y w h < <(e2e_geometry "$win")
[ "$x $y $w $h" = "0 0 400 300" ] || e2e_fail "window is not 400x300 at 0,0"

# The picture fits the window as 400 x 100 from y 100: its first band covers rows
# 100 to 124, its second 125 to 149. A colour pair names a picture only when it is
# exact, that is while the picture shows at full colour.
declare -A picture
while read -r k r1 g1 b1 r2 g2 b2; do
	picture[$(printf '%02X%02X%02X%02X%02X%02X' "$r1" "$g1" "$b1" "$r2" "$g2" "$b2")]=$k
done <"$work/colours"
seen=() order=() last="" peak=0 hwm10=0
deadline=$((SECONDS + 240))
while [ ${#seen[@]} -lt "$count" ] && [ $SECONDS -lt $deadline ]; do
	rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$tpid/status" 2>/dev/null) || e2e_fail "tintwall_slides.exe ended"
	[ "${rss:-0}" -gt "$peak" ] && peak=$rss
	xwd -id "$win" -silent -out "$work/shot.xwd" 2>/dev/null || continue
	pair=$(convert "xwd:$work/shot.xwd" -crop 1x26+200+112 +repage -depth 8 txt:- 2>/dev/null |
		sed -n 's/^0,\(0\|25\):.*#\([0-9A-F]\{6\}\).*/\2/p' | tr -d '\n') || pair=""
	k=${picture[$pair]:-}
	if [ -n "$k" ] && [ "$k" != "$last" ]; then
		# the next picture, or one of the two after it when a screenshot came too late
		step=$(( (k - ${last:-0} + count) % count ))
		[ -z "$last" ] || [ "$step" -le 3 ] || e2e_fail "picture $k came after $last: ${order[*]}"
		seen[$k]=1
		order+=("$k")
		last=$k
		[ ${#order[@]} -eq 1 ] && e2e_shot "$out/wine-slides-first"
		[ ${#order[@]} -eq 10 ] && hwm10=$(awk '/^VmHWM:/ { print $2 }' "/proc/$tpid/status")
	fi
done
e2e_shot "$out/wine-slides-last"
echo "pictures seen in turn (${#seen[@]} of $count): ${order[*]}"
[ ${#order[@]} -le "$count" ] || echo "(the screenshots missed some at first; the next round showed them)"
[ ${#seen[@]} -eq "$count" ] || e2e_fail "not every picture went up within 240 s"
hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$tpid/status")
echo "peak resident memory: $((hwm10 / 1024)) MiB by the tenth picture, $((hwm / 1024)) MiB by the last" \
	"(largest sample $((peak / 1024)) MiB)"
[ "$hwm" -lt $((10 * picture_kib)) ] || e2e_fail "resident memory reached $((hwm / 1024)) MiB"
[ $((hwm - hwm10)) -lt "$picture_kib" ] || e2e_fail "resident memory grew along the show"

(cd "$work" && wine tintwall_close.exe 10) >/dev/null
e2e_wait_exit "$tpid" 60 || e2e_fail "tintwall_slides.exe did not end within 60 s of WM_CLOSE"
[ "$e2e_rc" -eq 0 ] || e2e_fail "exit code $e2e_rc"
# Wine's own lines ("0024:err:...") and the start's renderer line aside, the program's
# are the frame loop's only, and the one that says where the wallpaper went and that it
# was seen.
other=$(tr -d '\r' <"$work/stderr" |
	grep -Ev "^wait_msec: |^[0-9a-f]{4}:[a-z]+:|^renderer: $e2e_renderer \\(asked for\\)\$|^wallpaper: .*, seen on screen\$" || true)
[ -z "$other" ] || e2e_fail "standard error holds more than the frame loop's lines: $(echo "$other" | head -n 5)"
echo "PASS wine slideshow"

#!/usr/bin/env bash
# The Windows stage of the tests: builds tintwall.exe and its Wine helpers with the
# MinGW-w64 i686 toolchain into build-win, checks the program file (32-bit GUI
# program, static runtime, the libraries it links, its manifest) and runs the Wine
# end-to-end checks side by side, three a core at once: they mostly wait. Each runs
# on an Xvfb and in a Wine prefix of its own (build-win/checks/N, a copy of the prefix
# $TINT_WINEPREFIX or build-win/wineprefix, made once), so that no tintwall of one
# finds another's; its output goes to build-win/checks/N/log and is shown when it ends.
# The release (scripts/package.sh) is made meanwhile and checked the same way: the
# archive, its checksums, the installer and uninstaller. Exits non-zero when anything
# fails, naming what.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
jobs=$(nproc)
# The Wine checks mostly wait (on two cores, two at a time kept them 10 to 16 % busy):
# three a core at once, and at most 16, each holding some 300 MB.
checks_at_once=$((3 * jobs < 16 ? 3 * jobs : 16))
win=$top/build-win

echo "== Windows build"
# A build directory configured with the other thread model's compiler cannot switch.
if [ -f "$win/CMakeCache.txt" ] && ! grep -qs 'set(CMAKE_CXX_COMPILER ".*-posix")' "$win"/CMakeFiles/*/CMakeCXXCompiler.cmake; then
	rm -rf "$win"
fi
# The Wine prefix that each check's own is copied from, made (once) while the build
# runs; on $DISPLAY, or on an Xvfb of the stage's own when there is none.
xpid=""
if [ -z "${DISPLAY:-}" ]; then
	xpidf=$(mktemp)
	DISPLAY=$(scripts/xvfb.sh "$xpidf")
	export DISPLAY
	xpid=$(cat "$xpidf")
	rm -f "$xpidf"
	trap 'scripts/stop-server.sh "$xpid"' EXIT
fi
template=${TINT_WINEPREFIX:-$win/wineprefix}
mkdir -p "$win"
TINT_WINEPREFIX=$template timeout -k 10 300 bash -c 'set -euo pipefail; . tests/e2e/lib.sh; e2e_wine_prefix' \
	>"$win/wineprefix.log" 2>&1 </dev/null &
prefix_job=$!
cmake --preset windows >/dev/null
cmake --build "$win" -j"$jobs"
# the screenshot checker runs natively, and the demo picture comes from the native tools
cmake -S . -B "$win/native" >/dev/null
cmake --build "$win/native" -j"$jobs" --target shotcheck demo_picture mkslides
# The release (scripts/package.sh, a build of its own) is made while the first checks
# run; the checks of it wait for it.
rm -f "$win/package.rc"
(
	rc=0
	scripts/package.sh >"$win/package.out" 2>"$win/package.log" </dev/null || rc=$?
	echo $rc >"$win/package.rc"
) &
package_job=$!
# after_package <command...>: runs the command once the release is there (up to 15 min)
after_package() {
	local i
	for i in $(seq 9000); do
		[ -s "$win/package.rc" ] && break
		sleep 0.1
	done
	[ "$(cat "$win/package.rc" 2>/dev/null)" = 0 ] || { echo "scripts/package.sh failed:"; cat "$win/package.log"; return 1; }
	"$@"
}

failed=()
# check <what> <command...>: runs it now
check() {
	local what=$1
	shift
	if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed+=("$what"); fi
}

echo "== the program file"
exe=$win/tintwall.exe
objdump=i686-w64-mingw32-objdump
headers=$($objdump -p "$exe")
dlls=$(echo "$headers" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
echo "imports: $dlls"
check "32-bit x86 program" grep -q 'file format pei-i386' <($objdump -f "$exe")
check "GUI subsystem" grep -q 'Subsystem.*(Windows GUI)' <<<"$headers"
check "entered through WinMain" grep -q ' _WinMain@16$' <(i686-w64-mingw32-nm "$exe")
# Windows takes these from its own folder whatever lies beside the program (they are
# KnownDLLs); any other DLL is loaded while the program runs, from the system folder.
known_dlls="ADVAPI32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL SHELL32.DLL USER32.DLL"
# imports_known: every DLL the program file imports is one of them
imports_known() {
	local d ok=0
	for d in $dlls; do
		[[ " $known_dlls " == *" $d "* ]] || { echo "imports $d, which Windows would look for beside the program first"; ok=1; }
	done
	return $ok
}
check "imports only KnownDLLs (runtime static; OpenGL and winmm loaded at run time)" imports_known
check "imports kernel32, user32, gdi32, msvcrt and advapi32 (the shell's DLLs loaded at run time)" \
	test "$dlls" = "ADVAPI32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL "
check "has a manifest resource (type 24, id 1)" \
	grep -q 'Entry: ID: 0x000001,' <(grep -A2 'Entry: ID: 0x000018,' <<<"$headers")
# each argument a text the program file's manifest holds
manifest_has() {
	local want
	for want; do
		grep -aqF "$want" "$exe" || { echo "manifest lacks $want"; return 1; }
	done
}
check "manifest: asInvoker, Vista to Windows 10" manifest_has 'level="asInvoker"' \
	'{e2011457-1546-43c5-a5fe-008deee3d3f0}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' \
	'{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
	'{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
check "manifest: per-monitor DPI aware (true/pm; PerMonitorV2, PerMonitor)" manifest_has \
	'<application xmlns="urn:schemas-microsoft-com:asm.v3">' \
	'<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
	'<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>'

echo "== tintwall.exe under Wine"
export LIBGL_ALWAYS_SOFTWARE=1
# From here on a check goes on the list, which runs below.
whats=()
cmds=()
check() {
	whats+=("$1")
	shift
	cmds+=("$(printf '%q ' "$@")")
}
# each case is bounded as a whole too: Wine's own start-up has no timeout of its own
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")
# the longest first, so that it does not end the stage alone
check "wine: slideshow of 40 pictures of 16384x4096 in bounded memory" \
	timeout -k 10 400 tests/e2e/wine_slides.sh "$win" "$win/native/tests/mkslides" "$win/e2e"
check "wine: --version, and the icon and version information" timeout -k 10 300 \
	tests/e2e/wine_file.sh "$win/tintwall.exe" "$win/tintwall_resources.exe" "$version"
check "wine: popup" timeout -k 10 300 tests/e2e/wine.sh popup "$win" "$win/native/tests/shotcheck" text "$win/e2e"
check "wine: DLLs planted beside it and in its working folder never load; the picture shows" \
	timeout -k 10 300 tests/e2e/wine.sh planted "$win" "$win/native/tests/shotcheck" text "$win/e2e"
check "wine: without winmm.dll the clock is GetTickCount's and the picture cycles" \
	timeout -k 10 300 tests/e2e/wine.sh nowinmm "$win" "$win/native/tests/shotcheck" text "$win/e2e"
for case in first path several slide fill folder handover commands autostart tray busytray kept problems dialogs answers fail; do
	check "wine: use $case" timeout -k 10 300 tests/e2e/use.sh wine "$case" "$win" "$win/native/tests/shotcheck" "$win/e2e"
done
# the desktop of each Windows version, then an Explorer restart
for layout in basic classic aero7 raised noworker; do
	check "wine: on the $layout desktop, and again after Explorer restarts" timeout -k 10 300 \
		tests/e2e/wine.sh $layout "$win" "$win/native/tests/shotcheck" "$win/native/demo.lbm" "$win/e2e"
done
# the software presenter: shown and cycling in a popup; placed on each desktop, through
# an Explorer restart, drawing its frames
check "wine: popup, --renderer cpu" env TINT_E2E_RENDERER=cpu timeout -k 10 300 \
	tests/e2e/wine.sh popup "$win" "$win/native/tests/shotcheck" text "$win/e2e-cpu"
for layout in basic classic aero7 raised noworker; do
	check "wine: --renderer cpu on the $layout desktop, and again after Explorer restarts" \
		env TINT_E2E_RENDERER=cpu timeout -k 10 300 \
		tests/e2e/wine.sh $layout "$win" "$win/native/tests/shotcheck" "$win/native/demo.lbm" "$win/e2e-cpu"
done
# the shell changing under the wallpaper: its layer made again, or gone until asked
# for, its WorkerW restacked, a restart whose WorkerW comes late, an Explorer slow to
# answer at logon, one hung while the wallpaper looks, one hung while the wallpaper puts
# its windows back or moves, and one that comes after the wallpaper started
for layout in remake lost reorder late slow hung stuck moving appear; do
	check "wine: back in place after the shell's change ($layout)" timeout -k 10 300 \
		tests/e2e/wine.sh $layout "$win" "$win/native/tests/shotcheck" "$win/native/demo.lbm" "$win/e2e"
done
for case in covered icons; do
	check "wine: the screen check ($case)" timeout -k 10 300 tests/e2e/seen.sh wine $case "$win" none "$win/e2e"
done
# on a two-monitor Xorg of its own: the monitors Wine reports, and a display change
check "wine: a picture per monitor Wine reports, following a display change" timeout -k 10 300 \
	tests/e2e/wine_monitors.sh "$win" "$win/native/tests/shotcheck" "$win/e2e"
check "wine: a still picture draws once" timeout -k 10 300 tests/e2e/wine_idle.sh idle "$win" "$win/e2e"
check "wine: no frames under a maximized window; DLLs planted in its folder never load" \
	timeout -k 10 300 tests/e2e/wine_idle.sh pause "$win" "$win/e2e"
check "wine: no frames while the session is locked or disconnected; a wtsapi32.dll planted in its folder never loads" \
	timeout -k 10 300 tests/e2e/wine_idle.sh session "$win" "$win/e2e"
for mode in full most; do
	check "wine: no frames under a window that covers the screen ($mode)" \
		timeout -k 10 300 tests/e2e/wine_idle.sh $mode "$win" "$win/e2e"
done
check "wine: no frames and no timed waits while battery saver, energy saver or the display-off notice lasts; the place looked at again after a resume" \
	timeout -k 10 300 tests/e2e/wine_idle.sh power "$win" "$win/e2e"
# the release of scripts/package.sh: the archive and its checksums; the installer and
# uninstaller
zip=dist/tintwall-$version-win32.zip
check "release: the archive, its exe, SHA256SUMS" after_package timeout -k 10 300 \
	tests/e2e/wine_package.sh "$zip" "$win/tintwall_resources.exe" "$version"
check "release: the installer and the uninstaller" after_package timeout -k 10 300 \
	tests/e2e/wine_install.sh "dist/tintwall-$version-setup.exe" "$zip" "$win" "$win/native/tests/shotcheck" "$version" "$win/e2e"

wait "$prefix_job" || { cat "$win/wineprefix.log"; echo "the Wine prefix $template could not be made"; exit 1; }
checks=$win/checks
rm -rf "$checks"
# run_check <n>: check n in build-win/checks/n, its output in the log there. Its prefix
# has the template's programs and libraries hard-linked (600 MB, which Wine only
# reads) and copies of the other files (the registry, .ini files), which it may write;
# its Wine server and Xvfb are stopped at the end.
binaries='.*\.\(dll\|exe\|drv\|sys\|nls\|ocx\|cpl\|acm\|tlb\|ax\|ds\|msstyles\|mui\|com\|vxd\|tsp\|ime\|[a-z]*16\)'
run_check() {
	local dir=$checks/$1 rc=0 display start=$SECONDS
	mkdir -p "$dir"
	cp -al "$template" "$dir/prefix"
	(cd "$template" && find . -type f ! -regex "$binaries" -print0 | xargs -0 cp --remove-destination --parents -t "$dir/prefix")
	display=$(scripts/xvfb.sh "$dir/xvfb.pid" 2>"$dir/log") || return 1
	(
		export DISPLAY=$display TINT_WINEPREFIX=$dir/prefix
		eval "${cmds[$1]}"
	) >>"$dir/log" 2>&1 </dev/null || rc=$?
	WINEPREFIX=$dir/prefix timeout 20 wineserver -k 2>/dev/null || true
	scripts/stop-server.sh "$(cat "$dir/xvfb.pid")"
	echo $((SECONDS - start)) >"$dir/seconds"
	return $rc
}
# report <n> <exit code>: the check's log, then whether it passed
report() {
	echo "--- ${whats[$1]} (build-win/checks/$1/log):"
	cat "$checks/$1/log" 2>/dev/null || true
	local took
	took=$(cat "$checks/$1/seconds" 2>/dev/null || echo "?")
	if [ "$2" -eq 0 ]; then
		echo "ok: ${whats[$1]} ($took s)"
	else
		echo "FAILED: ${whats[$1]} (exit code $2, $took s)"
		failed+=("${whats[$1]}")
	fi
}
# checks_at_once at a time; each one's result as it ends
declare -A running=()
next=0
while [ $next -lt ${#cmds[@]} ] || [ ${#running[@]} -gt 0 ]; do
	if [ $next -lt ${#cmds[@]} ] && [ ${#running[@]} -lt "$checks_at_once" ]; then
		run_check $next &
		running[$!]=$next
		next=$((next + 1))
		continue
	fi
	rc=0
	wait -n -p done "${!running[@]}" || rc=$?
	report "${running[$done]}" $rc
	unset "running[$done]"
done
wait "$package_job" || true # its checks said how it went
echo "screenshots in $win/e2e"

if [ ${#failed[@]} -gt 0 ]; then
	echo "Windows stage: ${#failed[@]} failed: ${failed[*]}"
	exit 1
fi
echo "Windows stage: all passed"

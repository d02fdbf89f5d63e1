#!/usr/bin/env bash
# README.txt of the release as readme-txt.sh makes it from the README: plain text (no
# Markdown marks, escapes or table bars), no line wider than 78 columns, nothing about
# building, and every option of the README's table in it.
#
#   readme_txt.sh <source dir>
set -euo pipefail
src=$1
text=$("$src/scripts/readme-txt.sh" 9.9.9 "$src/README.md")
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(echo "$text" | head -n 1)" = "tintwall on Windows" ] || fail "not the section's title first"
width=$(echo "$text" | LC_ALL=C.UTF-8 wc -L)
echo "widest line: $width columns"
[ "$width" -le 78 ] || fail "lines of $width columns: $(echo "$text" | LC_ALL=C.UTF-8 awk 'length > 78')"
! echo "$text" | grep -n -e '`' -e '\*\*' -e '\\|' -e '^ *|' || fail "Markdown left in it"
! echo "$text" | grep -n -i -e 'package\.sh' -e 'cmake' -e 'build-win' -e 'dist/' || fail "building notes in it"
echo "$text" | grep -q 'tintwall-9.9.9-win32.zip' || fail "the archive's name without its version"
for o in $(sed -n '/^## Using tintwall on Windows/,/^## /s/^  | `\(--[a-z-]*\).*/\1/p' "$src/README.md"); do
	echo "$text" | grep -q -- "^  $o" || fail "the option $o is not in it"
done
echo "PASS README.txt"

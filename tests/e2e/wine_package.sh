#!/usr/bin/env bash
# The release archive as a user gets it: exactly tintwall.exe, README.txt and the two
# demo pictures; the exe without debug sections or symbols and large-address-aware
# (4 GB for a 32-bit program on 64-bit Windows); the checksums beside the archive
# (SHA256SUMS, of it and the installer) right; README.txt plain text with Windows
# line ends; and the exe, unpacked, telling its version and carrying its icon and
# version information under Wine (wine_file.sh).
#
#   wine_package.sh <archive.zip> <tintwall_resources.exe> <version>
set -euo pipefail
zip=$1 resources=$2 version=$3
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
pids=()
trap e2e_cleanup EXIT
zip=$(realpath "$zip")
[ "$(basename "$zip")" = "tintwall-$version-win32.zip" ] || e2e_fail "the archive is called $(basename "$zip")"
(cd "$work" && cmake -E tar xf "$zip") || e2e_fail "the archive does not unpack"
files=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
echo "files: $files"
[ "$files" = "./README.txt ./demo.lbm ./demo.txt ./tintwall.exe " ] || e2e_fail "not the four files of a release"

sections=$(i686-w64-mingw32-objdump -h "$work/tintwall.exe" | awk '$2 ~ /^\./ { print $2 }' | tr '\n' ' ')
echo "sections: $sections"
! echo "$sections" | grep -q debug || e2e_fail "the released exe has debug sections"
i686-w64-mingw32-objdump -t "$work/tintwall.exe" | grep -qx 'no symbols' || e2e_fail "the released exe has a symbol table"
headers=$(i686-w64-mingw32-objdump -p "$work/tintwall.exe")
grep -qx $'\tlarge address aware' <<<"$headers" || e2e_fail "the released exe is not large-address-aware"
echo "no symbols, large address aware"
(cd "$(dirname "$zip")" && sha256sum -c SHA256SUMS) || e2e_fail "SHA256SUMS does not match the release"
grep -q " tintwall-$version-win32.zip\$" "$(dirname "$zip")/SHA256SUMS" && grep -q " tintwall-$version-setup.exe\$" \
	"$(dirname "$zip")/SHA256SUMS" || e2e_fail "SHA256SUMS lacks the archive or the installer"

readme=$work/README.txt
lines=$(wc -l <"$readme")
[ "$lines" -gt 20 ] || e2e_fail "README.txt has $lines lines"
[ "$(grep -c $'\r$' "$readme")" -eq "$lines" ] || e2e_fail "not every line of README.txt ends in CRLF"
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || e2e_fail "README.txt has no UTF-8 mark"
head -n 1 "$readme" | grep -q 'tintwall on Windows' || e2e_fail "README.txt does not begin with its title"
! grep -n -e '`' -e '\*\*' -e '^ *|' "$readme" || e2e_fail "README.txt has markdown left in it"
grep -q 'C:\\Tools\\tintwall.exe' "$readme" || e2e_fail "README.txt lacks the example path C:\\Tools\\tintwall.exe"
grep -q "tintwall-$version-win32.zip" "$readme" || e2e_fail "README.txt does not name its archive"
width=$(tail -c +4 "$readme" | tr -d '\r' | LC_ALL=C.UTF-8 wc -L)
[ "$width" -le 78 ] || e2e_fail "README.txt has lines of $width columns"
! grep -n -e '\\|' -e 'package\.sh' -e 'cmake' "$readme" || e2e_fail "README.txt has escapes or building notes"

"$(dirname "$0")/wine_file.sh" "$work/tintwall.exe" "$resources" "$version"
echo "PASS release archive"

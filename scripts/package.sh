#!/usr/bin/env bash
# Makes the release: the archive dist/tintwall-VERSION-win32.zip, with tintwall.exe
# cross-built as released (optimised, fully stripped; none of the test helpers),
# README.txt (the README's "Using tintwall on Windows" section as plain text with
# Windows line ends) and the demo pictures demo.lbm and demo.txt to drop on it; the
# installer dist/tintwall-VERSION-setup.exe of the same files (scripts/installer.nsi,
# NSIS); and dist/SHA256SUMS of the two. VERSION is project(tintwall VERSION ...) of
# CMakeLists.txt. Prints the archive's path.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
release=build-release

cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
# the demo pictures come from the tools, built for this machine
cmake -S . -B "$release/native" -DTINT_TESTS=OFF >/dev/null
cmake --build "$release/native" -j"$jobs" --target demo_picture >/dev/null

stage=$release/archive
rm -rf "$stage"
mkdir -p "$stage" dist
i686-w64-mingw32-strip --strip-all -o "$stage/tintwall.exe" "$release/tintwall.exe"
cp "$release/native/demo.lbm" "$release/native/demo.txt" "$stage/"

# Markdown to plain text wrapped at 78 columns (readme-txt.sh), CRLF line ends; UTF-8
# with its mark, which Notepad needs before Windows 10 to read the text as UTF-8.
printf '\xef\xbb\xbf' >"$stage/README.txt"
scripts/readme-txt.sh "$version" README.md | sed 's/$/\r/' >>"$stage/README.txt"

zip=dist/tintwall-$version-win32.zip
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "../../$zip" --format=zip tintwall.exe README.txt demo.lbm demo.txt)
setup=tintwall-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DICON="$PWD/$release/tintwall.ico" -DOUTFILE="$PWD/dist/$setup" \
	scripts/installer.nsi >&2
(cd dist && sha256sum "$(basename "$zip")" "$setup" >SHA256SUMS)
echo "$zip"

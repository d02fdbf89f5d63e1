#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing (needs root,
# or sudo): all of them, or with "run" only those above the tests' line, which build
# and run the Linux port. Wine's 32-bit half needs the i386 architecture.
#
#   scripts/setup.sh [run]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = run ]; then
	list=$(sed '/^# == the tests/q' "$here/packages.txt")
else
	list=$(cat "$here/packages.txt")
fi
mapfile -t pkgs < <(echo "$list" | grep -v '^#' | sed '/^$/d')
missing=()
for p in "${pkgs[@]}"; do
	dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -q i386; then
	$sudo dpkg --add-architecture i386
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

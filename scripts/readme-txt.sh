#!/usr/bin/env bash
# The README's "Using tintwall on Windows" section as the plain text of the release's
# README.txt, on standard output: the title underlined, Markdown's marks, backticks and
# escapes gone, every paragraph and list item wrapped at 78 columns (a list item's lines
# after its first indented by two), the options table as two columns. Line ends and the
# UTF-8 mark are the caller's (package.sh).
#
#   readme-txt.sh VERSION [README.md]
set -euo pipefail
version=$1
readme=${2:-$(dirname "$0")/../README.md}
awk -v version="$version" '
	function flush(   n, i, w, line, out, ind) {
		if (text == "") return
		n = split(text, w, / +/)
		line = first
		ind = first
		for (i = 1; i <= n; i++) {
			if (w[i] == "") continue
			if (line != ind && length(line) + 1 + length(w[i]) > 78) {
				print line
				line = next_ind
				ind = next_ind
			}
			line = line (line == ind ? "" : " ") w[i]
		}
		print line
		text = ""
	}
	function clean(s) {
		gsub(/\*\*/, "", s); gsub(/`/, "", s); gsub(/\\\|/, "|", s)
		gsub(/tintwall-VERSION-win32/, "tintwall-" version "-win32", s)
		return s
	}
	/^## / { if (on) { flush(); exit } if ($0 == "## Using tintwall on Windows") { on = 1; t = "tintwall on Windows";
		print t; gsub(/./, "=", t); print t; next } }
	!on { next }
	/^  \|---/ || /^  \| option \|/ { flush(); next }
	/^  \| / {
		flush()
		row = $0; sub(/^  \| /, "", row); sub(/ \|$/, "", row); row = clean(row)
		split(row, cell, / \| /)
		# the option in a column of its own, what it does wrapped beside it
		if (length(cell[1]) > 22) { print "  " cell[1]; first = sprintf("%25s", "") }
		else first = sprintf("  %-22s ", cell[1])
		next_ind = sprintf("%25s", ""); text = cell[2]; flush()
		next
	}
	/^$/ { flush(); print ""; next }
	/^- / { flush(); first = "- "; next_ind = "  "; text = clean(substr($0, 3)); next }
	{
		s = $0; lead = match(s, /[^ ]/) - 1; s = clean(substr(s, lead + 1))
		if (text == "") { first = sprintf("%" lead "s", ""); next_ind = first; text = s }
		else text = text " " s
	}
	END { flush() }
' "$readme"

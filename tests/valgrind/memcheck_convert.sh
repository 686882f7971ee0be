#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Memcheck on two small conversions through the whole write path: the pass, the file transaction
# and its rename helper (a fork, which valgrind follows); one with a picture, which the plain module
# hands to the conversion module, and one the plain module converts itself, with the threads that
# read the font configuration. Any error memcheck finds fails it.
# Arguments: vellomar-convert, a TrueType font file, a JASC-PAL palette.
set -euo pipefail
convert="$1"
font="$2"
palette="$3"
command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 0; }
work="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-memcheck.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
printf 'old' > "$work/font.bin" # replaced: the helper's renames run too
valgrind -q --error-exitcode=9 "$convert" -q --font-file "$font" -s 10 -p "$palette" -c 1 -d 4 -t "AbC" \
    -o "$work/font.bin" --sheet "$work/sheet.png" || { echo "FAIL: memcheck or the conversion failed: $?" >&2; exit 1; }
[[ "$(stat -c %s "$work/font.bin")" -eq 32768 && -s "$work/fontw.bin" && -s "$work/sheet.png" ]] ||
    { echo "FAIL: the files were not written" >&2; exit 1; }
valgrind -q --error-exitcode=9 "$convert" -q --font-file "$font" -s 10 -p "$palette" -c 1 -d 4 -t "AbC" \
    -o "$work/plain.bin" || { echo "FAIL: memcheck or the plain conversion failed: $?" >&2; exit 1; }
cmp -s "$work/font.bin" "$work/plain.bin" && cmp -s "$work/fontw.bin" "$work/plainw.bin" ||
    { echo "FAIL: the plain conversion wrote other bytes" >&2; exit 1; }
leftover="$(ls -A "$work" | grep -vxF -e font.bin -e fontw.bin -e sheet.png -e plain.bin -e plainw.bin || true)"
[[ -z "$leftover" ]] || { echo "FAIL: left behind: $leftover" >&2; exit 1; }
echo "memcheck: two conversions, no error"

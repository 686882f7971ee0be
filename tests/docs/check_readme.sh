#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Runs the README's examples as printed, in a scratch folder that holds the files of examples/:
# every command of each `sh` block, in order, with its exit code checked (0 unless its comment
# says "exits N"); every whole alphabet file of an `xml` block, converted with -a (exit 0); the
# Makefile rule of the `make` block, with the example files in assets/. The alphabet file and the
# palette the README prints are those of examples/.
# Arguments: the README, the examples folder, the folder holding vellomar-convert.
set -uo pipefail
readme="$1"
examples="$(cd "$2" && pwd)"
bindir="$(cd "$3" && pwd)"

failures=0
fail() {
    echo "readme: $*" >&2
    failures=$((failures + 1))
}
command -v make >/dev/null || { echo "readme: make is not installed" >&2; exit 1; }
export PATH="$bindir:$PATH" QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$examples"/. "$work/"

# block KIND: the lines of each block of that kind, blocks separated by a line "@@END@@".
block() { awk -v kind="$1" '$0 == "```" kind { inside = 1; next } /^```/ && inside { inside = 0; print "@@END@@"; next } inside' "$readme"; }

commands=0
while IFS= read -r line; do
    [[ "$line" == "@@END@@" || -z "${line// /}" || "$line" =~ ^[[:space:]]*# ]] && continue
    expected=0
    [[ "$line" =~ \#\ exits\ ([0-9]+) ]] && expected="${BASH_REMATCH[1]}"
    code=0
    (cd "$work" && bash -c "$line") >"$work/.out" 2>"$work/.err" || code=$?
    [[ $code -eq $expected ]] || fail "\"$line\" ended with $code, not $expected: $(cat "$work/.err")"
    commands=$((commands + 1))
done < <(block sh)
[[ $commands -ge 8 ]] || fail "found only $commands commands in the sh blocks"

# Whole alphabet files: each converts as printed.
alphabets=0
current=""
while IFS= read -r line; do
    if [[ "$line" == "@@END@@" ]]; then
        if [[ "$current" == "<vellomarconfig>"* ]]; then
            alphabets=$((alphabets + 1))
            printf '%s' "$current" > "$work/printed$alphabets.xfc"
            code=0
            (cd "$work" && vellomar-convert -q -a "printed$alphabets.xfc" -o "printed$alphabets.bin") 2>"$work/.err" || code=$?
            [[ $code -eq 0 ]] || fail "the alphabet file printed as example $alphabets ends with $code: $(cat "$work/.err")"
            cmp -s "$work/printed$alphabets.xfc" "$examples/font.xfc" || fail "the alphabet file printed is not examples/font.xfc"
        fi
        current=""
        continue
    fi
    current+="$line"$'\n'
done < <(block xml)
[[ $alphabets -ge 1 ]] || fail "the README prints no whole alphabet file"

# The palette printed is the beginning of the example palette.
printed="$(block text | awk '/^@@END@@$/ { exit } { print }')"
[[ "$printed" == JASC-PAL* ]] || fail "the README prints no JASC-PAL palette"
[[ "$(head -n "$(wc -l <<<"$printed")" "$examples/font.pal")" == "$printed" ]] ||
    fail "the palette printed is not the beginning of examples/font.pal"

# The Makefile rule, with the example files in assets/.
mkdir -p "$work/make/assets"
cp "$examples"/* "$work/make/assets/"
block make | grep -vx '@@END@@' > "$work/make/Makefile"
[[ -s "$work/make/Makefile" ]] || fail "the README has no make block"
(cd "$work/make" && make -s) >"$work/.out" 2>"$work/.err" || fail "the Makefile rule fails: $(cat "$work/.err")"

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "readme: $commands commands, $alphabets alphabet file and the Makefile rule work as printed"

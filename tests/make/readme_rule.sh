#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Runs the Makefile rule of the README's "Batch conversion" section with make, as a project would
# use it, in a fresh tree without a build folder: it makes the tile file, the width file and the
# ca65 width table (which ca65 assembles), does nothing while the inputs are unchanged, makes a
# missing file again, and runs again when an input changes. The alphabet file names the palette,
# the colour and the plane order itself. Arguments: the README, the folder holding
# vellomar-convert, a JASC-PAL palette.
set -euo pipefail
readme="$1"
bindir="$(cd "$2" && pwd)"
palette="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v make >/dev/null || fail "make is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk '/^```make$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$readme" > "$work/Makefile"
[[ -s "$work/Makefile" ]] || fail "the README has no make block"

mkdir "$work/assets"
cat > "$work/assets/font.xfc" <<'XFC'
<vellomarconfig>
  <alphabet fonttype="1" align="1" bitd="2" name="DejaVu Sans" color="1" palette="font.pal" order="snes">ABC</alphabet>
</vellomarconfig>
XFC
cp "$palette" "$work/assets/font.pal"
touch -d '-2 hours' "$work"/assets/*
export PATH="$bindir:$PATH"
cd "$work"

make -s || fail "make on a fresh tree failed"
[[ $(stat -c %s build/font.bin) -eq 32768 ]] || fail "build/font.bin is not 32768 bytes"
[[ $(stat -c %s build/fontw.bin) -eq 3 ]] || fail "build/fontw.bin does not hold the 3 widths"
grep -qx 'font_widths:' build/font_widths.s || fail "build/font_widths.s has no label font_widths"
ca65 build/font_widths.s -o build/font_widths.o || fail "ca65 cannot assemble build/font_widths.s"
rm build/font_widths.o
make -q build/font.bin build/fontw.bin build/font_widths.s || fail "make would run again with nothing changed"

# The same bytes as the options the alphabet file stands for.
vellomar-convert -q -t ABC -f "DejaVu Sans" -d 4 -p assets/font.pal -c 1 --snes-4bpp -o options.bin ||
    fail "the run with options failed"
cmp -s options.bin build/font.bin || fail "the alphabet file's job differs from its options"
rm options.bin optionsw.bin

rm build/fontw.bin
make -s build/fontw.bin || fail "make build/fontw.bin failed"
[[ -f build/fontw.bin ]] || fail "a missing width file is not made again"
rm build/font_widths.s
make -s build/font_widths.s || fail "make build/font_widths.s failed"
[[ -f build/font_widths.s ]] || fail "a missing width table is not made again"

touch -d '-1 hour' build/font.bin build/fontw.bin build/font_widths.s
touch assets/font.pal
if make -q build/font.bin; then fail "a changed palette does not make the font again"; fi
make -s || fail "make after a change failed"
make -q build/font.bin build/fontw.bin build/font_widths.s || fail "make would run again after the rebuild"
echo "the README's rule works with make"

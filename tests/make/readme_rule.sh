#!/usr/bin/env bash
# Runs the Makefile rule of the README's "Batch conversion" section with make, as a project would
# use it, in a fresh tree without a build folder: it makes the tile and the width file, does
# nothing while the inputs are unchanged, makes a missing width file again, and runs again when an
# input changes. Arguments: the README, the folder holding vellomar-convert, a JASC-PAL palette.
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
  <alphabet fonttype="1" align="1" bitd="2" name="DejaVu Sans">ABC</alphabet>
</vellomarconfig>
XFC
cp "$palette" "$work/assets/font.pal"
touch -d '-2 hours' "$work"/assets/*
export PATH="$bindir:$PATH"
cd "$work"

make -s || fail "make on a fresh tree failed"
[[ $(stat -c %s build/font.bin) -eq 32768 ]] || fail "build/font.bin is not 32768 bytes"
[[ $(stat -c %s build/fontw.bin) -eq 3 ]] || fail "build/fontw.bin does not hold the 3 widths"
make -q build/font.bin build/fontw.bin || fail "make would run again with nothing changed"

rm build/fontw.bin
make -s build/fontw.bin || fail "make build/fontw.bin failed"
[[ -f build/fontw.bin ]] || fail "a missing width file is not made again"

touch -d '-1 hour' build/font.bin build/fontw.bin
touch assets/font.pal
if make -q build/font.bin; then fail "a changed palette does not make the font again"; fi
make -s || fail "make after a change failed"
make -q build/font.bin build/fontw.bin || fail "make would run again after the rebuild"
echo "the README's rule works with make"

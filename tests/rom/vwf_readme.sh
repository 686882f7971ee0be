#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The commands of examples/vwf/README.md as a user runs them: its sh block in a copy of the folder
# assembles the test ROM to the image the program keeps, and its make rule makes the demo from a
# font job. Arguments: the folder, the assembled image of the build, the folder holding
# vellomar-convert, a JASC-PAL palette.
set -euo pipefail
folder="$1"
built="$2"
bindir="$(cd "$3" && pwd)"
palette="$4"

fail() { echo "FAIL: $*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp -r "$folder" "$work/vwf"
awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$folder/README.md" > "$work/build.sh"
[[ -s "$work/build.sh" ]] || fail "the README has no sh block"
(cd "$work/vwf" && bash -euo pipefail "$work/build.sh") || fail "the README's commands do not assemble the folder"
cmp "$work/vwf/testrom.sfc" "$built" || fail "the README's commands make another image than the build"

awk '/^```make$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$folder/README.md" > "$work/Makefile"
[[ -s "$work/Makefile" ]] || fail "the README has no make rule"
cat > "$work/font.xfc" <<'XFC'
<vellomarconfig>
  <alphabet fonttype="1" align="1" bitd="2" name="DejaVu Sans" color="1" palette="font.pal" order="snes">Helo, Wrd!</alphabet>
</vellomarconfig>
XFC
cp "$palette" "$work/font.pal"
export PATH="$bindir:$PATH" QT_QPA_PLATFORM=offscreen
(cd "$work" && make -s) || fail "the README's make rule failed"
[[ $(stat -c %s "$work/demo.sfc") -eq 131072 ]] || fail "demo.sfc is not a 128 KiB ROM"
echo "vwf readme: the folder assembles to the program's image, and the make rule makes the demo"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The dependency file of vellomar-convert --depfile as make and ninja read it: a build whose rule
# names only the alphabet file runs again when the palette that file names, the text file or the
# font file changes, and not while nothing changed. The tree's names hold a blank, which the
# dependency file escapes, and a colon, which it escapes too. Arguments: the folder holding vellomar-convert, a JASC-PAL palette, a
# font file.
set -euo pipefail
bindir="$(cd "$1" && pwd)"
palette="$2"
font="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v make >/dev/null || fail "make is not installed"
command -v ninja >/dev/null || fail "ninja is not installed"
export PATH="$bindir:$PATH"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A fresh tree of the inputs, all two hours old.
tree() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1/my assets" "$work/$1/out"
    cp "$palette" "$work/$1/my assets/font.pal"
    cp "$font" "$work/$1/my assets/font.ttf"
    printf 'ABC\n' > "$work/$1/my assets/chars:1.txt"
    cat > "$work/$1/my assets/font.xfc" <<'XFC'
<vellomarconfig>
  <alphabet fonttype="1" align="1" bitd="1" name="DejaVu Sans" color="1" palette="font.pal">xyz</alphabet>
</vellomarconfig>
XFC
    touch -d '-2 hours' "$work/$1/my assets"/*
}

# check TOOL: nothing to do while nothing changed; each input touched makes the font again.
check() {
    local tool="$1" uptodate="$2" run="$3"
    eval "$run" >/dev/null || fail "$tool: the first build failed"
    [[ -s out/font.bin ]] || fail "$tool: the first build made no font"
    eval "$uptodate" || fail "$tool: would build again with nothing changed ($(cat out/font.d))"
    for input in font.pal chars:1.txt font.ttf font.xfc; do
        touch -d '-1 hour' out/*
        touch "my assets/$input"
        if eval "$uptodate"; then fail "$tool: a changed $input does not make the font again ($(cat out/font.d))"; fi
        eval "$run" >/dev/null || fail "$tool: the build after a change of $input failed"
        eval "$uptodate" || fail "$tool: would build again after the build for $input"
    done
}

tree make
cd "$work/make"
cat > Makefile <<'MAKE'
out/font.bin out/fontw.bin &: my\ assets/font.xfc
	vellomar-convert -q -a "my assets/font.xfc" --text-file "my assets/chars:1.txt" --font-file "my assets/font.ttf" -o out/font.bin --depfile out/font.d
-include out/font.d
MAKE
check make "make -q out/font.bin out/fontw.bin" "make -s"

tree ninja
cd "$work/ninja"
cat > build.ninja <<'NINJA'
rule convert
  command = vellomar-convert -q -a $in --text-file "my assets/chars:1.txt" --font-file "my assets/font.ttf" -o out/font.bin --depfile out/font.d
  depfile = out/font.d
  deps = gcc
build out/font.bin out/fontw.bin: convert my$ assets/font.xfc
NINJA
# ninja keeps the dependencies in its log and removes the dependency file: "out/font.d" is read
# from the first build's run only.
check ninja '[[ "$(ninja -n)" == "ninja: no work to do." ]]' "ninja"
echo "the dependency file works with make and ninja"

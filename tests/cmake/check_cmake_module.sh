#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The CMake package a game's build finds: the build tree installed into a scratch prefix, then
# the small project in tests/cmake/game built with Ninja and with Makefiles. vellomar_add_font
# makes the font's files, the width file under the name the converter gives it; the build does
# nothing while nothing changed, and runs the conversion again when the palette the alphabet
# file names (known only from the dependency file) or the alphabet file changes.
# Arguments: the build folder, the project's source folder, a JASC-PAL palette.
set -euo pipefail
build="$1"
source="$2"
palette="$3"

fail() { echo "cmake module: $*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"

for generator in Ninja "Unix Makefiles"; do
    tree="$work/${generator// /-}"
    mkdir -p "$tree/assets"
    cp "$source/tests/cmake/game/CMakeLists.txt" "$tree/"
    cp "$palette" "$tree/assets/font.pal"
    cat > "$tree/assets/font.xfc" <<'XFC'
<vellomarconfig>
  <alphabet fonttype="1" align="1" bitd="1" name="DejaVu Sans" color="1" palette="font.pal">ABC</alphabet>
</vellomarconfig>
XFC
    touch -d '-2 hours' "$tree"/assets/*
    cmake -S "$tree" -B "$tree/build" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" >"$tree/configure.log" 2>&1 ||
        { cat "$tree/configure.log" >&2; fail "$generator: the project does not configure"; }
    cmake --build "$tree/build" >"$tree/build.log" 2>&1 || { cat "$tree/build.log" >&2; fail "$generator: the build failed"; }
    for file in font.en.bin fontw.bin font_widths.s font.tbl; do
        [[ -s "$tree/build/$file" ]] || fail "$generator: no $file"
    done
    [[ $(stat -c %s "$tree/build/font.en.bin") -lt 32768 ]] || fail "$generator: OPTIONS did not reach the converter"
    [[ "$(cat "$tree/build/outputs.txt")" == "$tree/build/font.en.bin;$tree/build/fontw.bin;$tree/build/font_widths.s;$tree/build/font.tbl" ]] ||
        fail "$generator: VELLOMAR_OUTPUTS is $(cat "$tree/build/outputs.txt")"
    # rebuilt INPUT: whether a build after touching the input runs the conversion.
    rebuilt() {
        [[ -z "$1" ]] || touch "$tree/assets/$1"
        cmake --build "$tree/build" >"$tree/build.log" 2>&1 || { cat "$tree/build.log" >&2; fail "$generator: a build failed"; }
        grep -q "Converting the font" "$tree/build.log"
    }
    if rebuilt ""; then fail "$generator: the font is made again with nothing changed"; fi
    rebuilt font.pal || fail "$generator: a changed palette does not make the font again"
    rebuilt font.xfc || fail "$generator: a changed alphabet file does not make the font again"
done
echo "cmake module: vellomar_add_font works with Ninja and Makefiles"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The test ROM in an emulator: for each case vellomar-convert writes a ROM (--rom) and the sample
# line of each of its lines (--sample-png); mednafen runs the ROM under Xvfb with its software frame
# buffer, its screenshot command saves the frame, and the frame must equal, pixel by pixel, the
# sample lines placed where the ROM draws them (line i at (8, 8 + 16 i)) on the sub-palette's
# colour 0. The palette's channels are multiples of 8, which the console's colours show exactly.
# Every wait is bounded; Xvfb and the emulator are ended however the script ends.
#   rom_frames.sh CONVERTER FONT.ttf PALETTE.pal [SHOTS_DIR]
set -euo pipefail
convert_program="$1"
font="$2"
palette="$3"
shots="${4:-}"

emulator="$(command -v mednafen || echo /usr/games/mednafen)"
[[ -x "$emulator" ]] || { echo "rom: mednafen is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
work="$(mktemp -d)"
xvfb_pid=""
emulator_pid=""
cleanup() {
    [[ -n "$emulator_pid" ]] && kill "$emulator_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n "$emulator_pid" ]] && wait "$emulator_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# mednafen keeps its settings and screenshots under $HOME/.mednafen.
export HOME="$work/home"
mkdir -p "$HOME"
export QT_QPA_PLATFORM=offscreen

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for (( i = 0; i < 100; i++ )); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
[[ -s "$work/display" ]] || { echo "rom: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

failures=0
# The top five bits of each 8-bit channel, as ImageMagick holds channels (16 bits: 0xF8F8).
quantum="$(convert xc: -format %q info:)"
mask=$(( 248 * ((1 << quantum) - 1) / 255 ))

# frame MODULE ROM SNAP: runs ROM in mednafen's emulation module MODULE until its screenshot
# equals $work/expected.png, at most 20 screenshots; the last one in SNAP.
frame() {
    local module="$1" rom="$2" snap="$3" window="" i
    rm -rf "$HOME/.mednafen/snaps"
    timeout 90 "$emulator" -force_module "$module" -video.driver softfb -sound 0 -nothrottle 1 "$rom" \
        >"$work/emulator.log" 2>&1 &
    emulator_pid=$!
    for (( i = 0; i < 300; i++ )); do
        window="$(xdotool search --class mednafen 2>/dev/null | head -n 1 || true)"
        [[ -z "$window" ]] || break
        sleep 0.1
    done
    if [[ -z "$window" ]]; then
        echo "rom: the emulator showed no window" >&2
        cat "$work/emulator.log" >&2
        return 1
    fi
    for (( i = 0; i < 20; i++ )); do
        kill -0 "$emulator_pid" 2>/dev/null || { echo "rom: the emulator ended early" >&2; break; }
        rm -f "$HOME"/.mednafen/snaps/*.png
        xdotool key --window "$window" F9
        local j
        for (( j = 0; j < 50; j++ )); do
            compgen -G "$HOME/.mednafen/snaps/*.png" >/dev/null && break
            sleep 0.1
        done
        local shot
        shot="$(compgen -G "$HOME/.mednafen/snaps/*.png" | head -n 1 || true)"
        if [[ -n "$shot" ]]; then
            sleep 0.1 # the file is written whole before the next key
            cp "$shot" "$snap"
            convert "$snap" -channel RGB -evaluate And "$mask" +channel "PNG24:$work/snap15.png"
            if compare -metric AE "$work/expected.png" "$work/snap15.png" null: 2>/dev/null; then
                break
            fi
        fi
        sleep 0.5
    done
    kill "$emulator_pid" 2>/dev/null || true
    wait "$emulator_pid" 2>/dev/null || true
    emulator_pid=""
}

# convert OPTIONS...: the converter, content with glyphs left incomplete (exit code 3) by a third
# tile row that later glyphs write over: the sample line and the ROM cut that row alike.
convert_job() {
    local rc=0
    "$convert_program" "$@" || rc=$?
    [[ $rc -eq 0 || $rc -eq 3 ]] || { echo "rom: vellomar-convert $* ended with $rc" >&2; exit 1; }
}

# check [--module M]... NAME BACKGROUND TEXT CONVERTER-OPTIONS...: the ROM of TEXT (lines
# separated by LF) against its sample lines on BACKGROUND ("rgb(r,g,b)"), in mednafen's "snes"
# module and in each module given.
check() {
    local -a modules=(snes)
    while [[ "$1" == --module ]]; do
        modules+=("$2")
        shift 2
    done
    local name="$1" background="$2" text="$3"
    shift 3
    local dir="$work/$name"
    mkdir -p "$dir"
    convert_job --font-file "$font" -t "$text" -p "$palette" "$@" -o "$dir/font.bin" --rom "$dir/test.sfc" \
        --sample "$text" -q
    local -a layers=()
    local line n=0
    while IFS= read -r line; do
        convert_job --font-file "$font" -t "$text" -p "$palette" "$@" -o "$dir/font.bin" --sample "$line" \
            --sample-png "$dir/line$n.png" -q
        layers+=("$dir/line$n.png" -geometry "+8+$(( 8 + 16 * n ))" -composite)
        n=$(( n + 1 ))
    done <<< "$text"
    convert -size 256x224 "xc:$background" "${layers[@]}" -depth 8 "PNG24:$work/expected.png"
    cp "$work/expected.png" "$dir/expected.png"
    local module
    for module in "${modules[@]}"; do
        frame "$module" "$dir/test.sfc" "$dir/frame.png" || { failures=$(( failures + 1 )); return; }
        if grep -i -E "warning|checksum|header" "$work/emulator.log" >&2; then
            echo "rom: $name: mednafen ($module) warned about the ROM" >&2
            failures=$(( failures + 1 ))
        fi
        # The "snes" module shows a 5-bit channel c as 8 c, the palette's own value; others may
        # fill the low bits (8 c + c / 4): their frames are compared in the console's 15 bits.
        local differ
        if [[ "$module" == snes ]]; then
            differ="$(compare -metric AE "$work/expected.png" "$dir/frame.png" "$dir/diff.png" 2>&1 || true)"
        else
            convert "$dir/frame.png" -channel RGB -evaluate And "$mask" +channel "PNG24:$dir/frame15.png"
            differ="$(compare -metric AE "$work/expected.png" "$dir/frame15.png" "$dir/diff.png" 2>&1 || true)"
        fi
        if [[ "$differ" != "0" ]]; then
            echo "rom: $name: $differ pixels of the frame ($module) differ from the sample lines" >&2
            failures=$(( failures + 1 ))
        else
            echo "rom: $name: the frame ($module) equals the sample lines"
        fi
    done
    if [[ -n "$shots" ]]; then
        mkdir -p "$shots"
        cp "$dir/frame.png" "$shots/$name-frame.png"
        cp "$dir/expected.png" "$shots/$name-expected.png"
        cp "$dir/line0.png" "$shots/$name-sample.png"
    fi
}

black="rgb(0,0,0)"
sub1="rgb(16,24,64)" # entry 16: colour 0 of sub-palette 1
# Narrow glyphs at 2 and 4 bpp; at 4 bpp in sub-palette 1, in both plane orders.
check hello-2bpp "$black" "Hello, World!" -s 11 -d 2 -c 1
check --module snes_faust hello-4bpp "$sub1" "Hello, World!" -s 11 -d 4 -c 17 --order snes
check hello-4bpp-row "$sub1" "Hello, World!" -s 11 -d 4 -c 17 --order row
# Glyphs of three tile columns (and a third tile row, below the line) at spacing 0, with a shadow
# whose ink meets the next glyph's: their colour indexes ORed.
check wide-2bpp "$black" "WMW@" -s 20 -d 2 -c 1 --shadow 2,2 --shadow-color 2 --sample-spacing 0
check wide-4bpp "$black" "WMW@" -s 20 -d 4 -c 5 --shadow 2,1 --shadow-color 10 --order snes --sample-spacing 0
# Widths set by hand narrower than the ink, with a shadow: a glyph's text ink over the one before's
# shadow shows the OR of the two colour indexes (1 | 2 at 2 bpp, 3 | 12 at 4 bpp).
check by-hand-2bpp "$black" "Hello, World!" -s 13 -d 2 -c 1 --shadow 1,1 --shadow-color 2 --width H=3 \
    --width o=2 --width W=5 --sample-spacing 0
check --module snes_faust by-hand-4bpp "$black" "Hello, World!" -s 13 -d 4 -c 3 --shadow 1,1 --shadow-color 12 --order snes \
    --width H=3 --width o=2 --width W=5 --sample-spacing 0
# Several lines.
check --module snes_faust lines "$black" $'Hello,\nWorld!\nThe quick brown fox' -s 11 -d 2 -c 1 --sample-spacing 2

[[ $failures -eq 0 ]] || exit 1

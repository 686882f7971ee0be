#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# vellomar-convert links Qt Core and the C and C++ runtimes only; the conversion module it loads
# links the GUI library and fontconfig, the plain conversion module FreeType and fontconfig but not
# the GUI library. A run the plain module converts never loads the GUI library; every other run is
# handed to the conversion module, and both give the same files, messages and exit codes.
# Arguments: the program, the module, the plain module, a font file (DejaVu Sans).
set -uo pipefail
program="$1"
module="$2"
plain_module="$3"
font="$4"
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
status=0
while read -r library; do
    case "$library" in
        libQt6Core.so.* | libstdc++.so.* | libgcc_s.so.* | libc.so.* | libm.so.*) ;;
        *) echo "the program loads $library at its start"; status=1 ;;
    esac
done < <(needed "$program")
for library in libQt6Gui.so.6 libfontconfig.so.1; do
    needed "$module" | grep -qx "$library" || { echo "the module does not link $library"; status=1; }
done
while read -r library; do
    case "$library" in
        libQt6Core.so.* | libfreetype.so.* | libfontconfig.so.* | libstdc++.so.* | libgcc_s.so.* | libc.so.* | libm.so.* | ld-linux*.so.*) ;;
        *) echo "the plain module loads $library"; status=1 ;;
    esac
done < <(needed "$plain_module")
# Answers of the command line by itself come from the program, without the module.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/vellomar-convert"
"$scratch/vellomar-convert" --version >/dev/null || { echo "--version needs the module"; status=1; }
"$scratch/vellomar-convert" -t A -d 3 -o "$scratch/x.bin" 2>"$scratch/err"
[[ $? -eq 2 ]] && grep -q -- "--depth takes 1, 2 or 4" "$scratch/err" || { echo "a usage error needs the module"; status=1; }
cp "$(dirname "$0")/../data/palette/fixed16.pal" "$scratch/p.pal"
"$scratch/vellomar-convert" --palette-to-tpl "$scratch/p.pal" && [[ -s "$scratch/result.tpl" ]] ||
    { echo "--palette-to-tpl needs the module"; status=1; }
# Without the module, a conversion says so and writes nothing.
"$scratch/vellomar-convert" -t A -o "$scratch/x.bin" 2>"$scratch/err"
[[ $? -eq 1 ]] && grep -q "Cannot load the conversion module" "$scratch/err" && [[ ! -e "$scratch/x.bin" ]] ||
    { echo "a conversion without the module does not say so"; cat "$scratch/err"; status=1; }

# With both modules (plain/) and with the conversion module alone (gui/): the same run gives the
# same files, messages and exit code; only the runs the plain module can convert leave the GUI
# library unloaded.
mkdir "$scratch/plain" "$scratch/gui"
cp "$program" "$module" "$plain_module" "$scratch/plain/"
cp "$program" "$module" "$scratch/gui/"
cp "$font" "$scratch/font.ttf"
printf 'Hello, world!\nÀÉÎõü ßæøå Ωλπ Жщы\n' >"$scratch/latin.txt"
printf 'A\xe4\xb8\x80\n' >"$scratch/fallback.txt" # U+4E00, which the font lacks
printf 'a\xcc\x81\n' >"$scratch/mark.txt"           # a combining mark, shaped
export QT_QPA_PLATFORM=offscreen
# One run in the current folder: standard output closed where close_stdout is set, else into stdout;
# each run ends within 20 s.
run_one() {
    if [[ -n "${close_stdout:-}" ]]; then
        LD_DEBUG=libs timeout 20 "$@" >&- 2>stderr.all
    else
        LD_DEBUG=libs timeout 20 "$@" >stdout 2>stderr.all
    fi
}
# Standard input comes through a pipe from the file feed names, where it is set.
compare_run() { # expected: plain or gui (the library the plain setup must end up loading); the options
    local expect="$1"
    shift
    local kind
    for kind in plain gui; do
        rm -rf "$scratch/out-$kind"
        mkdir "$scratch/out-$kind"
        (
            cd "$scratch/out-$kind" || exit 99
            if [[ -n "${feed:-}" ]]; then
                cat "$feed" | run_one "$scratch/$kind/vellomar-convert" "$@"
            else
                run_one "$scratch/$kind/vellomar-convert" "$@"
            fi
        )
        echo "$?" >"$scratch/out-$kind/exit"
        grep -v '^ *[0-9]*:' "$scratch/out-$kind/stderr.all" >"$scratch/out-$kind/stderr"
        grep -q 'calling init: .*libQt6Gui' "$scratch/out-$kind/stderr.all" && echo gui >"$scratch/out-$kind/loaded" ||
            echo plain >"$scratch/out-$kind/loaded"
        rm "$scratch/out-$kind/stderr.all"
    done
    if [[ "$(cat "$scratch/out-plain/exit")" == 124 || "$(cat "$scratch/out-gui/exit")" == 124 ]]; then
        echo "$* runs for ever"
        status=1
    fi
    if [[ "$(cat "$scratch/out-plain/loaded")" != "$expect" ]]; then
        echo "$* loads $(cat "$scratch/out-plain/loaded"), not $expect"
        status=1
    fi
    if ! diff -r "$scratch/out-plain" "$scratch/out-gui" --exclude=loaded >"$scratch/diff"; then
        echo "$* differs with the plain module:"
        cat "$scratch/diff"
        status=1
    fi
}
compare_run plain --font-file ../font.ttf --text-file ../latin.txt -s 13 -d 4 --shadow 1,1 -o font.bin
compare_run plain --font-file ../font.ttf -t "Zz" -s 9 -d 1 -o font.bin --widths-asm w.s --char-table t.tbl --rom t.sfc
compare_run plain --font-file ../font.ttf -t "AB" -s 40 -d 2 -o - --trim-area
compare_run gui --font-file ../font.ttf --text-file ../fallback.txt -s 13 -o font.bin
compare_run gui --font-file ../font.ttf --text-file ../mark.txt -s 13 -o font.bin
compare_run gui --font-file ../font.ttf -t "AB" -s 13 -o font.bin --sheet sheet.png
compare_run gui --font-file ../font.ttf -t "AB" -s 13 -o font.bin -v
compare_run plain --font-file ../font.ttf -t "Ag" -s 47 -o font.bin
compare_run plain --font-file ../font.ttf --text-file ../latin.txt -o font.bin --depfile font.d
compare_run gui --font-file ../font.ttf -t "Ag" -s 48 -o font.bin
compare_run gui --font-file ../font.ttf --text-file - -o font.bin </dev/null
# A font configuration that forces FreeType's own hinter: found out once the plain module has drawn.
FONTCONFIG_FILE="$(cd "$(dirname "$0")/../data/fonts" && pwd)/autohint.conf" \
    compare_run gui --font-file ../font.ttf --text-file ../latin.txt -s 13 -o font.bin
compare_run plain --font-file ../font.ttf -t "AB" -p missing.pal -o font.bin
compare_run gui --font-file ../missing.ttf -t "AB" -o font.bin
# Inputs through a pipe are read once: the plain module leaves them to the other.
feed="$scratch/latin.txt" compare_run gui --font-file ../font.ttf --text-file /dev/stdin -o font.bin
feed="$scratch/p.pal" compare_run gui --font-file ../font.ttf -t "ab" -p /dev/stdin -c 3 -o font.bin
mkfifo "$scratch/font.fifo"
compare_run gui --font-file ../font.fifo -t "AB" -o font.bin
# A file that is no font, with an error the job finds after the font.
printf 'x' >"$scratch/bad.ttf"
compare_run gui --font-file ../bad.ttf -t "A" -c 3 -o font.bin
compare_run gui --font-file ../bad.ttf -t "A" -p ../p.pal -c 99 -o font.bin
# An error the test ROM finds in glyphs the font configuration's rules then refuse (FreeType's own
# hinter forced): the other module's error, or none, stands.
FONTCONFIG_FILE="$(cd "$(dirname "$0")/../data/fonts" && pwd)/autohint.conf" \
    compare_run gui --font-file ../font.ttf -t m -s 11 -d 2 -o font.bin --rom r.sfc --sample "$(printf 'm%.0s' {1..210})"
# A platform of the user's own, an empty one too (the toolkit ends the run), warnings made fatal and
# fontconfig's debugging on standard output.
ulimit -c 0
QT_QPA_PLATFORM=minimal compare_run gui --font-file ../font.ttf -t "AB" -o font.bin
QT_QPA_PLATFORM= compare_run gui --font-file ../font.ttf -t "AB" -o font.bin
QT_FATAL_WARNINGS=1 compare_run gui --font-file ../font.ttf -t "AB" -o font.bin
FC_DEBUG=1 compare_run gui --font-file ../font.ttf -t "AB" -o font.bin
# The system's error texts in the user's language, where a German locale can be made here.
if localedef -i de_DE -f UTF-8 "$scratch/de_DE.UTF-8" >/dev/null 2>&1; then
    LOCPATH="$scratch" LANG=de_DE.UTF-8 compare_run plain --font-file ../font.ttf -t "AB" -o missing/font.bin
fi
# Standard output closed: the summary cannot be written, the same way in both.
close_stdout=1 compare_run plain --font-file ../font.ttf -t "AB" -o font.bin
[[ $status -eq 0 ]] && echo "the program loads Qt Core alone and answers its command line without the module"
exit $status

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Sources the bash completion of vellomar-convert after bash-completion, as an interactive shell
# loads it, checks that it is registered (complete -p) and what it offers: every option of the
# built program's --help, the values of --depth, --align, --order and --asm-syntax, and for each
# file option the files of its kind and folders.
# Arguments: the completion file, the built vellomar-convert.
set -uo pipefail
completion="$1"
program="$2"
failures=0
fail() {
    echo "completion: $*" >&2
    failures=$((failures + 1))
}

loader=/usr/share/bash-completion/bash_completion
[[ -r "$loader" ]] || { echo "completion: $loader is missing (the bash-completion package)" >&2; exit 1; }
# bash-completion expects an interactive shell's settings.
shopt -s extglob progcomp
source "$loader"
source "$completion"

registered="$(complete -p vellomar-convert 2>&1)"
[[ "$registered" == "complete -F _vellomar_convert vellomar-convert" ]] ||
    fail "complete -p vellomar-convert says: $registered"

# Completes a command line whose last word is being typed, split into words as bash splits it
# (COMP_WORDBREAKS makes "=" a word of its own), and prints the candidates sorted, one a line.
complete_words() {
    COMP_WORDS=(vellomar-convert "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    # On the line, "=" stands against the words on either side.
    COMP_LINE=vellomar-convert
    local i
    for ((i = 1; i <= COMP_CWORD; i++)); do
        [[ "${COMP_WORDS[i]}" == = || "${COMP_WORDS[i - 1]}" == = ]] || COMP_LINE+=" "
        COMP_LINE+="${COMP_WORDS[i]}"
    done
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vellomar_convert vellomar-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect "WORDS..." -- CANDIDATES...
expect() {
    local words=() wanted
    while [[ "$1" != -- ]]; do
        words+=("$1")
        shift
    done
    shift
    wanted="$(printf '%s\n' "$@" | sort)"
    [[ $# -gt 0 ]] || wanted=""
    local got
    got="$(complete_words "${words[@]}")"
    [[ "$got" == "$wanted" ]] || fail "vellomar-convert ${words[*]}<TAB> offers [$(echo $got)], not [$(echo $wanted)]"
}

# Options: what --help lists, all of it and nothing else.
help="$("$program" --help)" || { echo "completion: $program --help failed" >&2; exit 1; }
mapfile -t options < <(sed -nE 's/^ +(-.*)$/\1/p' <<<"$help" | sed -E 's/ {2,}.*//' |
    grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | tr -d ' ,' | sort -u)
[[ ${#options[@]} -ge 10 ]] || fail "found only ${#options[@]} options in --help"
expect "-" -- "${options[@]}"
expect "--pal" -- --palette --palette-to-tpl
expect "--shadow" -- --shadow --shadow-color
expect "-a" "a.xfc" "--sn" -- --snes-4bpp

# Values.
expect "--depth" "" -- 1 2 4
expect "-d" "" -- 1 2 4
expect "--depth" "=" "" -- 1 2 4
expect "--align" "" -- top none
expect "--align" "=" "n" -- none
expect "--order" "" -- row snes
expect "--asm-syntax" "" -- ca65 asar wla
expect "--asm-syntax" "=" "a" -- asar
expect "--widths" -- --widths-asm --widths-c
expect "-s" "" --
expect "-t" "" --
expect "--shadow" "" --

# File names by kind, with the folders to go into; upper-case extensions count.
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir "sub folder"
touch a.xfc B.XFC c.pal d.txt e.ttf f.OTF g.pcf h.bdf i.bin j.png k.xml "with space.xfc" l.s m.asm n.h o.tbl p.cgr q.sfc
expect "-a" "" -- a.xfc B.XFC "with space.xfc" "sub folder"
expect "--alphabet" "=" "" -- a.xfc B.XFC "with space.xfc" "sub folder"
expect "-p" "" -- c.pal "sub folder"
expect "--palette-to-tpl" "" -- c.pal "sub folder"
expect "--text-file" "" -- d.txt "sub folder"
expect "--font-file" "" -- e.ttf f.OTF g.pcf h.bdf "sub folder"
expect "-o" "" -- i.bin "sub folder"
expect "--sheet" "" -- j.png "sub folder"
expect "--preview" "" -- j.png "sub folder"
expect "--widths-asm" "" -- l.s m.asm "sub folder"
expect "--widths-c" "" -- n.h "sub folder"
expect "--tbl" "" -- o.tbl "sub folder"
expect "--cgram" "" -- i.bin p.cgr "sub folder"
expect "--rom" "" -- q.sfc "sub folder"
expect "--glyph-tiles-asm" "" -- l.s m.asm "sub folder"
expect "-a" "w" -- "with space.xfc"

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "completion: registered; offers the ${#options[@]} options of --help, the values and the files by kind"

# bash completion for vellomar-convert(1)                    -*- shell-script -*-
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Options, the values of --depth, --align, --order and --asm-syntax, and for each file option the
# file names of its kind.

_vellomar_convert()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -a | --alphabet)
            _filedir xfc
            return
            ;;
        -p | --palette | --palette-to-tpl)
            _filedir pal
            return
            ;;
        --text-file)
            _filedir txt
            return
            ;;
        --font-file)
            _filedir '@(ttf|otf|pcf|bdf)'
            return
            ;;
        --font-sheet | --glyph-sheet)
            _filedir '@(png|bmp|gif)'
            return
            ;;
        --sheet-chars)
            _filedir txt
            return
            ;;
        --cell | --cell-margin | --cell-spacing | --first-char | --sheet-background)
            return
            ;;
        -o | --output)
            _filedir bin
            return
            ;;
        --sheet | --preview | --sample-png)
            _filedir png
            return
            ;;
        --widths-asm | --glyph-tiles-asm)
            _filedir '@(s|asm|inc|i)'
            return
            ;;
        --widths-c)
            _filedir h
            return
            ;;
        --tbl)
            _filedir tbl
            return
            ;;
        --cgram)
            _filedir '@(cgr|bin)'
            return
            ;;
        --depfile)
            _filedir d
            return
            ;;
        --rom)
            _filedir sfc
            return
            ;;
        -d | --depth)
            COMPREPLY=($(compgen -W '1 2 4' -- "$cur"))
            return
            ;;
        --align)
            COMPREPLY=($(compgen -W 'top none' -- "$cur"))
            return
            ;;
        --order)
            COMPREPLY=($(compgen -W 'row snes' -- "$cur"))
            return
            ;;
        --asm-syntax)
            COMPREPLY=($(compgen -W 'ca65 asar wla' -- "$cur"))
            return
            ;;
        -t | --text | -f | --font | -s | --size | -c | --color | --shadow | --shadow-color | --width | --sample | \
            --sample-spacing)
            return
            ;;
    esac

    $split && return

    # The options for a game's build.
    local build_options='--trim-area --depfile -v --verbose'
    COMPREPLY=($(compgen -W "$build_options" -- "$cur"))
    COMPREPLY+=($(compgen -W '-a --alphabet -t --text --text-file -f --font --font-file -s --size
        -p --palette -c --color --shadow --shadow-color --no-shadow -d --depth --align --snes-4bpp
        --order -o --output --sheet --preview --width --sample --sample-png --sample-spacing --widths-asm
        --asm-syntax --widths-c --glyph-tiles-asm --tbl --cgram --rom --palette-to-tpl -q --quiet -h --help --version
        --font-sheet --cell --cell-margin --cell-spacing --first-char --sheet-chars --sheet-background
        --glyph-sheet' -- "$cur"))
} &&
    complete -F _vellomar_convert vellomar-convert

# ex: filetype=sh

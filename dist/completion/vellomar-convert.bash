# bash completion for vellomar-convert(1)                    -*- shell-script -*-
# Options, the values of --depth and --align, and for each file option the file names of its kind.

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
        -o | --output)
            _filedir bin
            return
            ;;
        --sheet | --preview | --sample-png)
            _filedir png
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
        -t | --text | -f | --font | -s | --size | -c | --color | --shadow | --shadow-color | --width | --sample | \
            --sample-spacing)
            return
            ;;
    esac

    $split && return

    COMPREPLY=($(compgen -W '-a --alphabet -t --text --text-file -f --font --font-file -s --size
        -p --palette -c --color --shadow --shadow-color --no-shadow -d --depth --align --snes-4bpp
        -o --output --sheet --preview --width --sample --sample-png --sample-spacing --palette-to-tpl
        -q --quiet -h --help --version' -- "$cur"))
} &&
    complete -F _vellomar_convert vellomar-convert

# ex: filetype=sh

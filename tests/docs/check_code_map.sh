#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The code map in docs/ARCHITECTURE.md names every source file of the programs under the target
# that builds it, and every file it names is there.
set -uo pipefail
root="$1"
map="$root/docs/ARCHITECTURE.md"
status=0
cd "$root"
# Every source file of the core, the window, the programs and the test support.
while IFS= read -r file; do
    if ! grep -q -- "$file" "$map"; then
        echo "code map: $file is not in docs/ARCHITECTURE.md"
        status=1
    fi
done < <(find SNESImage platform palette conversion preview settings editor app cli tests/support fuzz \
              -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) ! -name 'fuzz_*.cpp' | sort)
# Every path the map names in backticks exists.
while IFS= read -r path; do
    if [[ ! -e "$path" ]]; then
        echo "code map: $path is named but does not exist"
        status=1
    fi
done < <(grep -o '`[A-Za-z_]*/[A-Za-z0-9_./-]*`' "$map" | tr -d '`' | sort -u)
# Each file stands in the section of the target that builds it: the core library, the window or
# the batch converter, as the CMakeLists files say.
section() {
    awk -v title="$1" 'index($0, "## " title) == 1 { on = 1; next } /^## / { on = 0 } on' "$map"
}
core_section="$(section "The core library")"
window_section="$(section "The window")"
converter_section="$(section "The batch converter")"
while read -r target file; do
    case "$target" in
        vellomar_core) text="$core_section" where="the core library" ;;
        vellomar_window) text="$window_section" where="the window" ;;
        vellomar-convert | vellomar_cli_options | vellomar_conversion | vellomar_conversion_run | vellomar_plain_conversion) text="$converter_section" where="the batch converter" ;;
        *) continue ;;
    esac
    if ! grep -q -- "\`$file\`" <<<"$text"; then
        echo "code map: $file is built into $target but not listed under $where"
        status=1
    fi
done < <(for cmake in */CMakeLists.txt; do
             folder="${cmake%/CMakeLists.txt}"
             # The sources of each target_sources(TARGET ...), add_executable(TARGET ...) and
             # add_library(TARGET ...) call.
             sed 's/#.*//' "$cmake" | tr '\n()' ' \n\n' | awk -v folder="$folder" '
                 prev ~ /(target_sources|add_executable|add_library) *$/ {
                     n = split($0, words, /[ \t\n]+/)
                     target = ""
                     for (i = 1; i <= n; ++i) {
                         if (words[i] == "" || words[i] ~ /^(PRIVATE|PUBLIC|STATIC|MODULE|SHARED|OBJECT)$/) continue
                         if (target == "") { target = words[i]; continue }
                         if (words[i] ~ /\.(cpp|h)$/) print target, folder "/" words[i]
                     }
                 }
                 { prev = $0 }'
         done | sort -u)
[[ $status -eq 0 ]] && echo "code map: every source file is on the map, in the section of its target"
exit $status

#!/usr/bin/env bash
# The code map in docs/ARCHITECTURE.md names every source file of the programs, and every file it
# names is there.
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
done < <(grep -o '`[A-Za-z_]*/[A-Za-z0-9_./]*`' "$map" | tr -d '`' | sort -u)
[[ $status -eq 0 ]] && echo "code map: every source file is on the map"
exit $status

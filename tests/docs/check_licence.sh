#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Every source file says its licence in its first lines: the program's files MIT, the console
# routine's folder (examples/vwf), which games embed, MIT-0; the licence texts are there.
set -uo pipefail
root="$1"
cd "$root"
status=0
[[ -f LICENSE ]] && grep -q "^MIT License" LICENSE || { echo "licence: LICENSE is not the MIT licence"; status=1; }
[[ -f examples/vwf/LICENSE ]] && grep -q "MIT No Attribution" examples/vwf/LICENSE ||
    { echo "licence: examples/vwf/LICENSE is not the MIT No Attribution licence"; status=1; }
check() {
    local licence="$1" file="$2"
    if ! head -n 4 -- "$file" | grep -q "SPDX-License-Identifier: $licence\$"; then
        echo "licence: $file does not start with SPDX-License-Identifier: $licence"
        status=1
    fi
}
while IFS= read -r file; do
    check MIT "$file"
done < <(find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o -path ./tests/data -prune \
              -o -path ./examples -prune -o -type f \
              \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.sh' -o -name '*.cmake' -o -name '*.py' \
                 -o -name CMakeLists.txt \) -print | sort)
for file in run test dist/completion/vellomar-convert.bash; do
    [[ -f "$file" ]] && check MIT "$file"
done
while IFS= read -r file; do
    check MIT-0 "$file"
done < <(find examples/vwf -type f \( -name '*.s' -o -name '*.inc' -o -name '*.cfg' -o -name '*.cmake' \) | sort)
exit $status

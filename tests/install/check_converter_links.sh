#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# vellomar-convert links Qt Core and the C and C++ runtimes only; the conversion module it loads
# links the GUI library and fontconfig. Arguments: the program, the module.
set -uo pipefail
program="$1"
module="$2"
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
[[ $status -eq 0 ]] && echo "the program loads Qt Core alone and answers its command line without the module"
exit $status

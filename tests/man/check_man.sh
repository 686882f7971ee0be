#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Checks a manual page: it renders with neither man's nor groff's warnings, it has the sections a
# user looks for, and its OPTIONS section names every option that the built program's --help
# lists (read from the program, so an option added later must be documented too).
# Arguments: the page (roff, may be gzipped), the program.
set -euo pipefail
page="$1"
program="$2"
name="$(basename "$program")"
fail() {
    echo "man $name: $*" >&2
    exit 1
}
roff() { zcat -f "$page"; }

# Rendering, as lintian checks it and with every groff warning on.
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" ||
    fail "man could not render the page: $warnings"
[[ -z "$warnings" ]] || fail "man warns: $warnings"
warnings="$(roff | groff -ww -z -man -t 2>&1)" || fail "groff could not render the page: $warnings"
[[ -z "$warnings" ]] || fail "groff warns: $warnings"

# The page as plain text, on lines too long to wrap an option.
text="$(roff | LC_ALL=C.UTF-8 groff -man -t -Tascii -rLL=300n -rHY=0 -P-cbou 2>/dev/null)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
done
options_section="$(awk '/^OPTIONS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text")"

# Every option of --help: the option column of each line that starts with a dash.
help="$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$program" --help)" || fail "--help failed"
mapfile -t options < <(sed -nE 's/^ +(-.*)$/\1/p' <<<"$help" | sed -E 's/ {2,}.*//' |
    grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' | tr -d ' ,' | sort -u)
[[ ${#options[@]} -ge 2 ]] || fail "found no options in --help: $help"
missing=()
for option in "${options[@]}"; do
    grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|\$)" <<<"$options_section" || missing+=("$option")
done
[[ ${#missing[@]} -eq 0 ]] || fail "OPTIONS does not name ${missing[*]}"
echo "man $name: renders without warnings and names all ${#options[@]} options of --help: ${options[*]}"

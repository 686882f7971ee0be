#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The editor's command line as a launcher or a terminal uses it: --help and --version answer
# without a display; two files or an unknown option are bad usage (exit code 2, the message and
# the usage line on stderr) and show no window.
# Arguments: the built vellomar, the project's version.
set -uo pipefail
program="$1"
version="$2"
failures=0
fail() {
    echo "command line: $*" >&2
    failures=$((failures + 1))
}
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# run EXPECTED_CODE ARGS...: runs the program with no display, at most 30 s; keeps its output.
run() {
    local expected="$1"
    shift
    local code=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$program" "$@" \
        >"$scratch/out" 2>"$scratch/err" || code=$?
    [[ $code -eq $expected ]] || fail "vellomar $* ended with $code, not $expected: $(cat "$scratch/err")"
}

run 0 --version
[[ "$(head -n 1 "$scratch/out")" == "vellomar $version" ]] || fail "--version begins with \"$(head -n 1 "$scratch/out")\""
grep -q '^Copyright (C) [0-9]\{4\} The Vellomar developers$' "$scratch/out" || fail "--version names no copyright"
grep -q '^License MIT: <https://' "$scratch/out" || fail "--version names no licence"
[[ ! -s "$scratch/err" ]] || fail "--version writes to stderr: $(cat "$scratch/err")"

for help in --help -h; do
    run 0 "$help"
    [[ "$(head -n 1 "$scratch/out")" == "Usage: vellomar [OPTIONS] [FILE.xfc]" ]] ||
        fail "$help begins with \"$(head -n 1 "$scratch/out")\""
    [[ ! -s "$scratch/err" ]] || fail "$help writes to stderr: $(cat "$scratch/err")"
    grep -q '^Home page: <https://' "$scratch/out" || fail "$help names no home page"
done

# An answer that cannot be written is an error.
for answer in --help --version; do
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$program" "$answer" >/dev/full 2>"$scratch/err" || code=$?
    [[ $code -ne 0 ]] || fail "vellomar $answer >/dev/full ends with 0"
    grep -q 'standard output' "$scratch/err" || fail "vellomar $answer >/dev/full says nothing: $(cat "$scratch/err")"
done

# Bad usage is found before the window is made (with a display it would show), and needs no
# display either.
usage() {
    QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
    local code=$?
    [[ $code -eq 2 ]] || fail "vellomar $* ended with $code, not 2"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$program" "$@" >/dev/null 2>&1
    code=$?
    [[ $code -eq 2 ]] || fail "vellomar $* without a display ended with $code, not 2"
    grep -q '^vellomar: ' "$scratch/err" || fail "vellomar $* gives no message: $(cat "$scratch/err")"
    grep -qx 'Usage: vellomar \[OPTIONS\] \[FILE.xfc\]' "$scratch/err" || fail "vellomar $* gives no usage line"
    [[ ! -s "$scratch/out" ]] || fail "vellomar $* writes to stdout: $(cat "$scratch/out")"
}
usage one.xfc two.xfc
usage --no-such-option
usage -x one.xfc

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "command line: --help and --version need no display; bad usage ends with exit code 2"

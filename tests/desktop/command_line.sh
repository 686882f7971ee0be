#!/usr/bin/env bash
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
[[ "$(cat "$scratch/out")" == "vellomar $version" ]] || fail "--version says \"$(cat "$scratch/out")\""
[[ ! -s "$scratch/err" ]] || fail "--version writes to stderr: $(cat "$scratch/err")"

for help in --help -h; do
    run 0 "$help"
    [[ "$(head -n 1 "$scratch/out")" == "Usage: vellomar [OPTIONS] [FILE.xfc]" ]] ||
        fail "$help begins with \"$(head -n 1 "$scratch/out")\""
    [[ ! -s "$scratch/err" ]] || fail "$help writes to stderr: $(cat "$scratch/err")"
done

# Bad usage is found before the window is made (with a display it would show).
usage() {
    QT_QPA_PLATFORM=offscreen timeout 30 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
    local code=$?
    [[ $code -eq 2 ]] || fail "vellomar $* ended with $code, not 2"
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

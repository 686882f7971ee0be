#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# "vellomar FILE.xfc" as a file manager starts it, in a real X server: the file named on the
# command line reaches the alphabet file's loader once the window is up. A file that is not XML,
# named relative to the folder the program starts in, shows its error in a message box over the
# main window, and the main window stays. Every step waits for what it needs, within generous
# limits.
# Arguments: the built vellomar, the test data folder.
set -euo pipefail
program="$1"
data="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
title="Vellomar V 0.9"

if [[ -z "${VELLOMAR_OPEN_AT_START_INNER:-}" ]]; then
    export VELLOMAR_OPEN_AT_START_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" bash "$0" "$@"
fi
fail() {
    echo "open at start: $*" >&2
    exit 1
}

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
cd "$data/alphabet"
"$program" bad/not-xml.xfc &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

check="open at start"
source "$here/../support/wait_for.sh"
visible() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1; }
main_window() { [[ -n "$(visible "^${title}\$")" ]]; }
error_box() { [[ -n "$(visible '^Vellomar$')" ]]; }

wait_for 60 main_window || fail "no window \"$title\" appeared"
wait_for 30 error_box || fail "no message box showed the error of bad/not-xml.xfc"
main_window || fail "the main window went away with the error"
echo "open at start: the file named on the command line was opened; its error shows over the window"

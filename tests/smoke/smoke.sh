#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Starts the real program under Xvfb with the xcb platform, waits for its window, takes a
# screenshot into the build folder and closes the window with the File menu's "Exit"; the program
# must end with exit code 0. Every step waits for what it needs (no fixed pauses), within generous
# limits, so a slow machine passes too.
set -euo pipefail
program="$1"
out="${2:-.}"
title="Vellomar V 0.9"

if [[ -z "${VELLOMAR_SMOKE_INNER:-}" ]]; then
    export VELLOMAR_SMOKE_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" bash "$0" "$@"
fi

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

check=smoke
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

main_window() {
    window="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]]
}

# The window is painted once it shows more than a handful of colours (an unpainted one is flat).
painted() {
    local colours
    colours="$(import -window "$window" -format '%k' info: 2>/dev/null || echo 0)"
    [[ "$colours" -gt 8 ]]
}

# Visible windows of the program besides the main window: an open menu.
menu_open() {
    local count
    count="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | wc -l || true)"
    [[ "$count" -gt 0 ]]
}

window=""
if ! wait_for 60 main_window; then
    echo "smoke: no window \"$title\" appeared" >&2
    exit 1
fi
echo "smoke: window $window \"$(xdotool getwindowname "$window")\""

if ! wait_for 30 painted; then
    echo "smoke: the window was never painted" >&2
    exit 1
fi
import -window "$window" "$out/smoke-window.png"
echo "smoke: screenshot $out/smoke-window.png"

# The window names the class its launcher entry gives (StartupWMClass=vellomar) and has an icon.
wm_class="$(xprop -id "$window" WM_CLASS)"
[[ "$wm_class" == *'"vellomar"' ]] || { echo "smoke: the window's class is $wm_class" >&2; exit 1; }
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (48 x 48)' ||
    { echo "smoke: the window has no 48x48 icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)" >&2; exit 1; }

# Open the File menu (its title sits at the left end of the menu bar), then choose its last
# item, "Exit". A click that came too early is repeated.
eval "$(xdotool getwindowgeometry --shell "$window")"
opened=""
for _ in 1 2 3 4 5; do
    xdotool mousemove --sync $((X + 15)) $((Y + 10)) click 1
    if wait_for 5 menu_open; then
        opened=1
        break
    fi
done
if [[ -z "$opened" ]]; then
    echo "smoke: the File menu did not open" >&2
    exit 1
fi
xdotool key Up Return

ended() { ! kill -0 "$pid" 2>/dev/null; }
for (( i = 0; i < 300; i++ )); do
    if ended; then
        trap - EXIT
        code=0
        wait "$pid" || code=$?
        echo "smoke: the program ended with exit code $code"
        exit "$code"
    fi
    sleep 0.1
done
echo "smoke: the window did not close" >&2
exit 1

#!/usr/bin/env bash
# Starts the real program under Xvfb with the xcb platform, waits for its window, takes a
# screenshot into the build folder and closes the window with the File menu's "Exit".
set -euo pipefail
program="$1"
out="${2:-.}"
title="Vellomar V 0.9"

if [[ -z "${VELLOMAR_SMOKE_INNER:-}" ]]; then
    export VELLOMAR_SMOKE_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 100); do
    window="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "smoke: the program ended before its window appeared" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ -z "$window" ]]; then
    echo "smoke: no window \"$title\" appeared" >&2
    exit 1
fi
echo "smoke: window $window \"$(xdotool getwindowname "$window")\""
sleep 1
import -window root "$out/smoke-window.png" && echo "smoke: screenshot $out/smoke-window.png"

# File menu, then its last item, "Exit".
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 15)) $((Y + 10)) click 1
sleep 0.5
xdotool key Up Return

for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        trap - EXIT
        wait "$pid"
        code=$?
        echo "smoke: the program ended with exit code $code"
        exit "$code"
    fi
    sleep 0.1
done
echo "smoke: the window did not close" >&2
exit 1

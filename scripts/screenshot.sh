#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Takes the screenshot of docs/screenshot.png, which the AppStream metadata shows: the editor under
# Xvfb started with an alphabet file of a few characters, a palette opened through the File menu,
# the text colour and the shadow colour picked from its swatches.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${VELLOMAR_BUILD_DIR:-$ROOT/build}}"
out="${2:-$ROOT/docs/screenshot.png}"

if [[ -z "${VELLOMAR_SCREENSHOT_INNER:-}" ]]; then
    export VELLOMAR_SCREENSHOT_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" bash "$0" "$build" "$out"
fi

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$ROOT/tests/data/palette/real_tileset_crlf.pal" "$work/font.pal"
cat >"$work/font.xfc" <<'XFC'
<vellomarconfig>
  <alphabet fonttype="1" align="1" bitd="2" name="DejaVu Sans">Vellomar
ABCDEFGHIJKLM
abcdefghijklm
0123456789 !?</alphabet>
  <shadow XDiff="1" YDiff="1" />
</vellomarconfig>
XFC

export QT_QPA_PLATFORM=xcb
"$build/vellomar" "$work/font.xfc" &
pid=$!
window=""
for _ in $(seq 600); do
    window="$(xdotool search --onlyvisible --name '^Vellomar V 0.9$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "screenshot: no window" >&2; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"

# File > Open Palette File, then the file's name in the dialog.
xdotool mousemove --sync $((X + 15)) $((Y + 10)) click 1
sleep 0.7
xdotool mousemove --sync $((X + 80)) $((Y + 52)) click 1
sleep 1.5
xdotool type --delay 20 "$work/font.pal"
xdotool key Return
sleep 1.5
# Swatch 0 (dark blue) for the text, a right click on swatch 9 (light blue) for the shadow.
xdotool mousemove --sync $((X + 633)) $((Y + 35)) click 1
sleep 0.5
xdotool mousemove --sync $((X + 723)) $((Y + 35)) click 3
sleep 0.5
xdotool mousemove --sync $((X + 260)) $((Y + 28))
sleep 0.8
import -window "$window" "$work/window.png"
convert "$work/window.png" -strip "$out"
echo "screenshot: $out"

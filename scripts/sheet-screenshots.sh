#!/usr/bin/env bash
# Screenshots of the font sheet under Xvfb: the sheet dialog with its grid over the example sheet,
# the window's preview in the sheet's glyphs, and the tile view of its three colours. Each scene is
# set up by the build's sheet_shots and photographed with import; the pictures go to OUT_DIR
# (build/screenshots by default). Fails when a picture is missing or flat.
# Usage: scripts/sheet-screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${VELLOMAR_BUILD_DIR:-$ROOT/build}}"
out="${2:-$build/screenshots}"

if [[ -z "${VELLOMAR_SHEET_SHOTS_INNER:-}" ]]; then
    export VELLOMAR_SHEET_SHOTS_INNER=1
    exec xvfb-run -a -s "-screen 0 1400x900x24 -dpi 96 -nolisten tcp" bash "$0" "$build" "$out"
fi

mkdir -p "$out"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb

for scene in dialog preview tiles; do
    ready="$work/$scene.ready"
    "$build/tests/sheet_shots" "$scene" "$ready" &
    pid=$!
    for _ in $(seq 300); do
        [[ -s "$ready" ]] && break
        kill -0 "$pid" 2>/dev/null || { echo "sheet-screenshots: $scene ended early" >&2; exit 1; }
        sleep 0.1
    done
    [[ -s "$ready" ]] || { echo "sheet-screenshots: $scene never got ready" >&2; exit 1; }
    picture="$out/sheet-$scene.png"
    import -window "$(cat "$ready")" "$work/shot.png"
    convert "$work/shot.png" -strip "$picture"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    colours="$(identify -format '%k' "$picture")"
    [[ "$colours" -gt 16 ]] || { echo "sheet-screenshots: $picture is flat ($colours colours)" >&2; exit 1; }
    echo "sheet-screenshots: $picture ($(identify -format '%wx%h' "$picture"), $colours colours)"
done

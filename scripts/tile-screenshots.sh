#!/usr/bin/env bash
# Screenshots of the tile view after converting, under Xvfb: 2 bpp with a shadow, 4 bpp with a real
# palette, glyphs too tall for their band (incomplete ones outlined in red), and a glyph whose tile a
# later one wrote over with the same bytes (outlined too). Each scene is the
# real main window set up through its menus by the build's tile_view_shots, photographed with
# import; the pictures go to OUT_DIR (build/screenshots by default). Fails when a picture is
# missing or flat.
# Usage: scripts/tile-screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${VELLOMAR_BUILD_DIR:-$ROOT/build}}"
out="${2:-$build/screenshots}"

if [[ -z "${VELLOMAR_TILE_SHOTS_INNER:-}" ]]; then
    export VELLOMAR_TILE_SHOTS_INNER=1
    exec xvfb-run -a -s "-screen 0 1400x900x24 -dpi 96 -nolisten tcp" bash "$0" "$build" "$out"
fi

mkdir -p "$out"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb

for scene in 2bpp-shadow 4bpp-palette incomplete same-bytes; do
    ready="$work/$scene.ready"
    "$build/tests/tile_view_shots" "$scene" "$ready" &
    pid=$!
    for _ in $(seq 300); do
        [[ -s "$ready" ]] && break
        kill -0 "$pid" 2>/dev/null || { echo "tile-screenshots: $scene ended early" >&2; exit 1; }
        sleep 0.1
    done
    [[ -s "$ready" ]] || { echo "tile-screenshots: $scene never got ready" >&2; exit 1; }
    picture="$out/tiles-$scene.png"
    import -window "$(cat "$ready")" "$work/shot.png"
    convert "$work/shot.png" -strip "$picture"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    colours="$(identify -format '%k' "$picture")"
    [[ "$colours" -gt 16 ]] || { echo "tile-screenshots: $picture is flat ($colours colours)" >&2; exit 1; }
    echo "tile-screenshots: $picture ($(identify -format '%wx%h' "$picture"), $colours colours)"
done

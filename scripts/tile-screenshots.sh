#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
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

exec bash "$ROOT/scripts/photograph-scenes.sh" "$build/tests/tile_view_shots" "$out" tiles 2bpp-shadow 4bpp-palette incomplete same-bytes

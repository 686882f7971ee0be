#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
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

exec bash "$ROOT/scripts/photograph-scenes.sh" "$build/tests/sheet_shots" "$out" sheet dialog preview tiles

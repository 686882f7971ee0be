#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Photographs the scenes a screenshot program sets up, in the X server the caller runs it in
# (scripts/tile-screenshots.sh, scripts/sheet-screenshots.sh): for each scene the program is started
# with the scene and a ready file, which it writes with its window's id once the scene shows; the
# window is taken with import into OUT_DIR/PREFIX-SCENE.png, and the program ended. Fails when a
# scene ends early, never gets ready, or its picture is flat.
# Usage: scripts/photograph-scenes.sh PROGRAM OUT_DIR PREFIX SCENE...
set -euo pipefail
program="$1"
out="$2"
prefix="$3"
shift 3
me="$(basename "$program")"

mkdir -p "$out"
work="$(mktemp -d)"
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb

for scene in "$@"; do
    ready="$work/$scene.ready"
    "$program" "$scene" "$ready" &
    pid=$!
    for _ in $(seq 300); do
        [[ -s "$ready" ]] && break
        kill -0 "$pid" 2>/dev/null || { echo "$me: $scene ended early" >&2; exit 1; }
        sleep 0.1
    done
    [[ -s "$ready" ]] || { echo "$me: $scene never got ready" >&2; exit 1; }
    picture="$out/$prefix-$scene.png"
    import -window "$(cat "$ready")" "$work/shot.png"
    convert "$work/shot.png" -strip "$picture"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    colours="$(identify -format '%k' "$picture")"
    [[ "$colours" -gt 16 ]] || { echo "$me: $picture is flat ($colours colours)" >&2; exit 1; }
    echo "$me: $picture ($(identify -format '%wx%h' "$picture"), $colours colours)"
done

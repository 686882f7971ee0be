#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Shared by ./run and ./test: install the Debian packages the build needs (only those missing),
# then configure (once) and build the tree in build/.
#   scripts/setup.sh                               what the tests need too, and builds everything
#   scripts/setup.sh --editor                      only what building and starting the editor needs,
#                                                  and builds the programs (./run)
#   scripts/setup.sh --package                     what the Debian package and its checks need, and
#                                                  builds what the package holds (scripts/package.sh)
#   scripts/setup.sh --install-only [PACKAGE...]   installs what is missing, those packages too, and
#                                                  builds nothing (scripts/fuzz.sh uses it)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELLOMAR_BUILD_DIR:-$ROOT/build}"

# Building and starting the editor.
EDITOR_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libfontconfig-dev
    # FreeType's headers: the conversion rasterises a font file's glyphs with it directly.
    libfreetype-dev
    fonts-dejavu-core
    # rsvg-convert draws the icon's PNG sizes from its SVG; ca65 and ld65 build the test ROM's code
    # into the program.
    librsvg2-bin cc65
)
# The Debian package and its checks: cpack's dependency scan, lintian, the manual pages, the
# desktop files' validators, the MIME database and the shell completion.
PACKAGE_PACKAGES=(
    dpkg-dev file lintian man-db groff-base desktop-file-utils libxml2-utils appstream shared-mime-info
    bash-completion
)
# The tests and benchmarks beyond those: make for the README's rules, the fonts of the font
# list's checks, the display for the window's checks and screenshots, and the consumers of the
# generated width tables: ca65 assembles the assembler form (cc65 comes with the editor's
# packages), and the C compiler (gcc, which g++ brings) builds a program that reads the C header
# back.
TEST_PACKAGES=(
    make libbenchmark-dev
    fonts-urw-base35
    # The glyph drawing test's font whose layout tables change letters standing alone.
    fonts-noto-mono
    xvfb xauth xdotool x11-utils imagemagick
    gcc
    # The test ROM's check runs the ROM in an emulator under Xvfb and saves its frame.
    mednafen
    # The file transaction's checks: ACLs and extended attributes kept (setfacl, setfattr), and
    # memcheck on a conversion (the CTest label valgrind).
    acl attr valgrind
)

MODE=all
INSTALL_ONLY=0
case "${1:-}" in
--install-only)
    INSTALL_ONLY=1
    shift
    ;;
--editor | --package)
    MODE="${1#--}"
    shift
    ;;
esac
case "$MODE" in
editor) PACKAGES=("${EDITOR_PACKAGES[@]}") ;;
package) PACKAGES=("${EDITOR_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
*) PACKAGES=("${EDITOR_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
esac
[[ $INSTALL_ONLY -eq 0 ]] || PACKAGES+=("$@")

missing_packages() {
    local p status
    for p in "${PACKAGES[@]}"; do
        status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
        [[ "$status" == "install ok installed" ]] || echo "$p"
    done
}

install_missing() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "setup: this script installs its dependencies with Debian's apt; install them by hand:" >&2
        echo "  ${PACKAGES[*]}" >&2
        exit 1
    fi
    local missing
    mapfile -t missing < <(missing_packages)
    [[ ${#missing[@]} -eq 0 ]] && return 0

    echo "setup: installing ${missing[*]}"
    local -a runner=()
    if [[ $(id -u) -ne 0 ]]; then
        if command -v sudo >/dev/null 2>&1; then
            runner=(sudo)
        else
            echo "setup: these packages are missing: ${missing[*]}" >&2
            echo "setup: run this script as root or install sudo, or install them yourself with apt-get." >&2
            exit 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${runner[@]}" apt-get update -qq
    "${runner[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${VELLOMAR_BUILD_TYPE:-RelWithDebInfo}" \
            "${VELLOMAR_CMAKE_ARGS[@]}"
    fi
    case "$MODE" in
    # The programs, and the conversion modules the converter loads.
    editor) cmake --build "$BUILD_DIR" --parallel --target vellomar vellomar-convert vellomar_conversion vellomar_plain_conversion ;;
    *) cmake --build "$BUILD_DIR" --parallel ;;
    esac
}
VELLOMAR_CMAKE_ARGS=()
# The package's build leaves the tests and benchmarks out, and compiles with the flags Debian gives
# (scripts/package.sh reads them), without CMake's -O3 of a release build on top.
[[ "$MODE" != package ]] || VELLOMAR_CMAKE_ARGS+=(-DVELLOMAR_TESTS=OFF -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG)

install_missing
[[ $INSTALL_ONLY -eq 1 ]] || configure_and_build

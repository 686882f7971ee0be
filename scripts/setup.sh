#!/usr/bin/env bash
# Shared by ./run and ./test: install the Debian packages the build needs (only those missing),
# then configure (once) and build the tree in build/.
#   scripts/setup.sh --install-only [PACKAGE...]   installs what is missing, those packages too, and
#                                                  builds nothing (scripts/fuzz.sh uses it)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELLOMAR_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
    g++ cmake ninja-build pkg-config make
    qt6-base-dev libfontconfig-dev libbenchmark-dev
    # FreeType's headers: the conversion rasterises a font file's glyphs with it directly.
    libfreetype-dev
    fonts-dejavu-core fonts-urw-base35
    # The glyph drawing test's font whose layout tables change letters standing alone.
    fonts-noto-mono
    xvfb xauth xdotool x11-utils imagemagick
    # The Debian package and its checks: cpack's dependency scan, lintian, the manual pages, the
    # desktop files' validators, the MIME database and the shell completion.
    dpkg-dev file lintian man-db groff-base desktop-file-utils libxml2-utils appstream shared-mime-info
    bash-completion
    # The consumers of the generated width tables: ca65 assembles the assembler form, and the C
    # compiler (gcc, which g++ brings) builds a program that reads the C header back.
    cc65 gcc
)

INSTALL_ONLY=0
if [[ "${1:-}" == "--install-only" ]]; then
    INSTALL_ONLY=1
    shift
    PACKAGES+=("$@")
fi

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
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${VELLOMAR_BUILD_TYPE:-RelWithDebInfo}"
    fi
    cmake --build "$BUILD_DIR" --parallel
}

install_missing
[[ $INSTALL_ONLY -eq 1 ]] || configure_and_build

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Builds the Debian package: installs what is missing, makes a release build in build-package/
# of what the package holds, with Debian's flags alone, and runs cpack, which finds the
# dependencies with dpkg-shlibdeps. Two runs on the same commit give the same bytes: the files'
# times are the last commit's (SOURCE_DATE_EPOCH), and the archive lists them in sorted order.
# The package lands in build-package/package/vellomar_<version>_<arch>.deb; lintian then checks it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELLOMAR_PACKAGE_BUILD_DIR:-$ROOT/build-package}"

# The compiler and linker flags Debian builds its packages with, read at the first configure.
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]] && command -v dpkg-buildflags >/dev/null 2>&1; then
    export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
    export CXXFLAGS LDFLAGS
fi
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    SOURCE_DATE_EPOCH="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || echo 0)"
fi
export SOURCE_DATE_EPOCH
VELLOMAR_BUILD_DIR="$BUILD_DIR" VELLOMAR_BUILD_TYPE=Release "$ROOT/scripts/setup.sh" --package

rm -rf "$BUILD_DIR/package"
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/package"
deb="$(ls "$BUILD_DIR"/package/vellomar_*.deb)"
status=0
report="$(lintian --fail-on error,warning --display-info "$deb" 2>&1)" || status=$?
grep -v 'running with root privileges' <<<"$report" || true
if [[ $status -ne 0 ]]; then
    echo "package: lintian reports errors or warnings on $deb" >&2
    exit 1
fi
echo "package: $deb"

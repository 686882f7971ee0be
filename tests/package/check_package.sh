#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Builds the Debian package of the build folder with cpack into a scratch folder and checks it:
# its name and fields, its dependencies found by dpkg-shlibdeps, the files it holds, lintian (no
# errors and no warnings), and the programs extracted from it running against the system's Qt.
# Arguments: the build folder, the project's version, the build tree's vellomar-convert, a font
# file to convert with.
set -euo pipefail
build="$1"
version="$2"
built_convert="$3"
font="$4"

scratch="$build/package-check"
rm -rf "$scratch"
mkdir -p "$scratch"
fail() {
    echo "package: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
arch="$(dpkg --print-architecture)"
deb="$scratch/vellomar_${version}_${arch}.deb"
[[ -f "$deb" ]] || fail "no $(basename "$deb"); cpack made: $(cd "$scratch" && ls ./*.deb 2>/dev/null)"
echo "package: $deb"

# The fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == vellomar ]] || fail "Package is \"$(field Package)\""
[[ "$(field Version)" == "$version" ]] || fail "Version is \"$(field Version)\", not \"$version\""
[[ "$(field Architecture)" == "$arch" ]] || fail "Architecture is \"$(field Architecture)\""
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is \"$(field Maintainer)\""
[[ -n "$(field Section)" ]] || fail "no Section"
# dpkg-shlibdeps found the libraries both programs link, each with its version.
depends="$(field Depends)"
echo "package: Depends: $depends"
IFS=, read -r -a entries <<<"$depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    found=""
    for entry in "${entries[@]}"; do
        [[ "${entry# }" == "$library (>= "*")" ]] && found=1
    done
    [[ -n "$found" ]] || fail "Depends lacks $library (>= version)"
done

# The files.
contents="$(dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|')"
for path in \
    /usr/bin/vellomar \
    /usr/bin/vellomar-convert \
    /usr/share/applications/io.github.vellomar.Vellomar.desktop \
    /usr/share/icons/hicolor/scalable/apps/io.github.vellomar.Vellomar.svg \
    /usr/share/metainfo/io.github.vellomar.Vellomar.metainfo.xml \
    /usr/share/mime/packages/io.github.vellomar.Vellomar.xml \
    /usr/share/man/man1/vellomar.1.gz \
    /usr/share/man/man1/vellomar-convert.1.gz \
    /usr/share/bash-completion/completions/vellomar-convert \
    /usr/share/doc/vellomar/copyright \
    /usr/share/doc/vellomar/changelog.gz \
    /usr/share/doc/vellomar/examples/font.pal \
    /usr/share/doc/vellomar/examples/font.xfc \
    /usr/share/cmake/Vellomar/VellomarConfig.cmake \
    /usr/share/cmake/Vellomar/VellomarConfigVersion.cmake; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

# lintian: no errors and no warnings; its notes are shown.
lintian_ok=1
lintian --fail-on error,warning --display-info "$deb" >"$scratch/lintian.log" 2>&1 || lintian_ok=""
grep -v 'running with root privileges' "$scratch/lintian.log" || true
[[ -n "$lintian_ok" ]] || fail "lintian reports errors or warnings"

# Extracted, the programs run against the system's libraries.
root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
# Beside the SVG, the icon as PNG pictures of the sizes desktops look for, each of its size.
for size in 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/io.github.vellomar.Vellomar.png"
    [[ -f "$icon" ]] || fail "the package lacks the ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "the ${size}x${size} icon is $(file -b "$icon")"
done
for program in vellomar vellomar-convert; do
    missing="$(ldd "$root/usr/bin/$program" | grep 'not found' || true)"
    [[ -z "$missing" ]] || fail "$program: $missing"
    runpath="$(readelf --dynamic "$root/usr/bin/$program" | grep -E 'RPATH|RUNPATH' || true)"
    [[ -z "$runpath" ]] || fail "$program keeps a search path: $runpath"
done
got="$(env -u QT_QPA_PLATFORM "$root/usr/bin/vellomar-convert" --version | head -n 1)"
[[ "$got" == "vellomar-convert $version" ]] || fail "vellomar-convert --version says \"$got\""
got="$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/vellomar" --version | head -n 1)"
[[ "$got" == "vellomar $version" ]] || fail "vellomar --version says \"$got\""

# The packaged converter writes the build tree's bytes.
for side in packaged built; do
    mkdir -p "$scratch/$side"
done
"$root/usr/bin/vellomar-convert" -q --font-file "$font" -s 13 -d 2 --shadow 1,1 -t $'AbgQ\n!?' -o "$scratch/packaged/f.bin"
"$built_convert" -q --font-file "$font" -s 13 -d 2 --shadow 1,1 -t $'AbgQ\n!?' -o "$scratch/built/f.bin"
for file in f.bin fw.bin; do
    cmp "$scratch/built/$file" "$scratch/packaged/$file" || fail "the packaged converter's $file differs"
done
echo "package: all checks passed"

# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# `cpack -G DEB` in the build folder makes vellomar_<version>_<arch>.deb of everything installed.
# scripts/package.sh builds it from a release build into build-package/package/.
set(VELLOMAR_PACKAGE_MAINTAINER "Vellomar developers <vellomar@users.noreply.github.com>"
    CACHE STRING "The maintainer the Debian package names")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellomar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vellomar developers")
set(CPACK_PACKAGE_CONTACT "${VELLOMAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn text drawn with a font into SNES tile data")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLOMAR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/vellomar/vellomar")
# The libraries the programs link come from dpkg-shlibdeps. The platform plugins they load at run
# time (xcb for the window, offscreen for the converter) come with Debian's GUI library package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary on the first line and indents these paragraphs.
set(CPACK_PACKAGE_DESCRIPTION
    "Vellomar draws the characters you need in a font, size and colours from a
JASC-PAL palette, trims each one and encodes it as 8x8 planar tiles at 1, 2
or 4 bits per pixel into a 32 KiB tile area, together with a table of one
width byte per glyph for a variable-width-font routine on the Super Nintendo.

The editor shows a live preview with shadow and grid and keeps the
characters and settings in alphabet files (.xfc). The batch converter
vellomar-convert makes the same files from the command line, byte for byte.")

include(CPack)

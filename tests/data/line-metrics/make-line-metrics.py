#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Writes five fonts whose line metrics the toolkit takes from different places, for the test that
# the line metrics told from a font file are the toolkit's. Made with Debian's python3-fonttools:
#   /usr/bin/python3 tests/data/line-metrics/make-line-metrics.py tests/data/line-metrics
# All have 1000 units to the em and one glyph, "A" (a square of 500 units).
# typo-metrics.ttf: the OS/2 table's USE_TYPO_METRICS bit (fsSelection bit 7) set; its typographic
#   ascender 750 and descender -250, the Windows ascent and descent 1100 and 400, the 'hhea' table's
#   ascender and descender 900 and -300: the typographic ones make the line.
# zero-line-metrics.ttf: the 'hhea' ascender and descender 0 and the OS/2 Windows ascent and
#   descent 0, the typographic ascender and descender 810 and -190 without the bit: the toolkit
#   keeps FreeType's own metrics for the size, which FreeType takes from the typographic ones.
# hhea-metrics.ttf: the 'hhea' ascender and descender 870 and -230, the OS/2 Windows ascent and
#   descent 0, the typographic ascender and descender 700 and -200 without the bit: the 'hhea' ones
#   make the line, scaled as FreeType scales them, not rounded out as in FreeType's own metrics.
# zero-typo-metrics.ttf: the USE_TYPO_METRICS bit set and the typographic ascender and descender 0,
#   the Windows ascent and descent 1000 and 300, the 'hhea' ascender and descender 880 and -220:
#   the 'hhea' ones make the line.
# short-os2.ttf: an OS/2 table that the table directory gives 68 bytes (FreeType reads its Windows
#   ascent and descent, 1100 and 400, from the bytes behind; the toolkit reads no OS/2 table shorter
#   than 78 bytes), the 'hhea' ascender and descender 860 and -240: the 'hhea' ones make the line.
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((500, 500))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def build(path, family, hhea, typo, win, fs_selection, short_os2=False):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "A"])
    builder.setupCharacterMap({ord("A"): "A"})
    builder.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "A": square()})
    builder.setupHorizontalMetrics({".notdef": (500, 0), "A": (600, 0)})
    builder.setupHorizontalHeader(ascent=hhea[0], descent=hhea[1], lineGap=0)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=typo[0], sTypoDescender=typo[1], sTypoLineGap=typo[2],
                     usWinAscent=win[0], usWinDescent=win[1], fsSelection=fs_selection, version=4)
    builder.setupPost()
    builder.save(path)
    if short_os2:
        # The table directory gives the OS/2 table 68 bytes, the length of a table of Apple's first
        # version, while its 78 bytes stay in the file: FreeType reads them, the toolkit does not.
        with open(path, "r+b") as font:
            data = bytearray(font.read())
            for record in range(struct.unpack(">H", data[4:6])[0]):
                at = 12 + 16 * record
                if data[at:at + 4] == b"OS/2":
                    data[at + 12:at + 16] = struct.pack(">I", 68)
            font.seek(0)
            font.write(data)

USE_TYPO_METRICS = 1 << 7
REGULAR = 1 << 6
folder = sys.argv[1]
build(os.path.join(folder, "typo-metrics.ttf"), "Vellomar Typo Metrics",
      hhea=(900, -300), typo=(750, -250, 100), win=(1100, 400), fs_selection=REGULAR | USE_TYPO_METRICS)
build(os.path.join(folder, "zero-line-metrics.ttf"), "Vellomar Zero Line Metrics",
      hhea=(0, 0), typo=(810, -190, 0), win=(0, 0), fs_selection=REGULAR)
build(os.path.join(folder, "hhea-metrics.ttf"), "Vellomar Hhea Metrics",
      hhea=(870, -230), typo=(700, -200, 0), win=(0, 0), fs_selection=REGULAR)
build(os.path.join(folder, "zero-typo-metrics.ttf"), "Vellomar Zero Typo Metrics",
      hhea=(880, -220), typo=(0, 0, 0), win=(1000, 300), fs_selection=REGULAR | USE_TYPO_METRICS)
build(os.path.join(folder, "short-os2.ttf"), "Vellomar Short OS2",
      hhea=(860, -240), typo=(700, -200, 0), win=(1100, 400), fs_selection=REGULAR, short_os2=True)

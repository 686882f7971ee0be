#!/usr/bin/python3
# Writes huge-metrics.ttf, a font of tiny glyphs with huge metrics, for the test that the conversion
# surface stays within what the tile area can hold. Made with Debian's python3-fonttools:
#   /usr/bin/python3 tests/data/fonts/make-huge-metrics.py tests/data/fonts/huge-metrics.ttf
# 16 units to the em. "A": a square of 2 units and an advance of 6000 units (375 em); "B": the same
# square and an advance of 8 units; ascent and descent 200 units each (25 em of line height).
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 2))
    pen.lineTo((2, 2))
    pen.lineTo((2, 0))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


builder = FontBuilder(16, isTTF=True)
builder.setupGlyphOrder([".notdef", "A", "B"])
builder.setupCharacterMap({ord("A"): "A", ord("B"): "B"})
builder.setupGlyf({".notdef": empty(), "A": square(), "B": square()})
builder.setupHorizontalMetrics({".notdef": (8, 0), "A": (6000, 0), "B": (8, 0)})
builder.setupHorizontalHeader(ascent=200, descent=-200)
builder.setupNameTable({"familyName": "Vellomar Huge Metrics", "styleName": "Regular"})
builder.setupOS2(sTypoAscender=200, sTypoDescender=-200, sTypoLineGap=0, usWinAscent=200, usWinDescent=200)
builder.setupPost()
builder.save(sys.argv[1])

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Writes fonts whose layout tables change the letter A standing alone in ways the text shaper applies
# whatever the feature's tag, for the test that such a letter is drawn as the toolkit's text draws it
# (from its layout), not from the character map. Made with Debian's python3-fonttools:
#   /usr/bin/python3 tests/data/layout/make-layout-fonts.py tests/data/layout
# Each has 1000 units to the em and the glyphs A (a square), A.alt (a triangle), B and B.alt.
# required-feature.ttf: A becomes A.alt through the required feature (tag "test") of the default
#   language system of the script DFLT.
# rand-feature.ttf: A becomes A.alt through the feature rand, which the shaper applies by default.
# feature-variations.ttf: the feature liga turns B into B.alt; the table's feature variations, under
#   a condition set that always holds, put a lookup turning A into A.alt in its place.
# huge-coverage.ttf: a GSUB table of ccmp whose one lookup covers glyphs 0 to 65535 four thousand
#   times over (a quarter of a billion glyphs for a font of five), for the reader to go through
#   without spending that much.
import os
import struct
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables import otTables as ot


def shape(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def base(family):
    builder = FontBuilder(1000, isTTF=True)
    order = [".notdef", "A", "A.alt", "B", "B.alt"]
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({ord("A"): "A", ord("B"): "B"})
    square = [(100, 0), (100, 600), (600, 600), (600, 0)]
    triangle = [(100, 0), (350, 700), (600, 0)]
    builder.setupGlyf({".notdef": TTGlyphPen(None).glyph(), "A": shape(square), "A.alt": shape(triangle),
                       "B": shape(square), "B.alt": shape(triangle)})
    builder.setupHorizontalMetrics({name: (700, 100) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    return builder


folder = sys.argv[1]

builder = base("Vellomar Required Feature")
addOpenTypeFeaturesFromString(builder.font, "languagesystem DFLT dflt;\nfeature test { sub A by A.alt; } test;\n")
gsub = builder.font["GSUB"].table
gsub.ScriptList.ScriptRecord[0].Script.DefaultLangSys.ReqFeatureIndex = 0
gsub.ScriptList.ScriptRecord[0].Script.DefaultLangSys.FeatureIndex = []
gsub.ScriptList.ScriptRecord[0].Script.DefaultLangSys.FeatureCount = 0
builder.save(os.path.join(folder, "required-feature.ttf"))

builder = base("Vellomar Rand Feature")
addOpenTypeFeaturesFromString(builder.font, "languagesystem DFLT dflt;\nfeature rand { sub A from [A.alt]; } rand;\n")
builder.save(os.path.join(folder, "rand-feature.ttf"))

builder = base("Vellomar Feature Variations")
addOpenTypeFeaturesFromString(builder.font, "languagesystem DFLT dflt;\n"
                              "lookup TURN_A { sub A by A.alt; } TURN_A;\n"
                              "feature liga { sub B by B.alt; } liga;\n")
gsub = builder.font["GSUB"].table
turn_a = 0  # the first lookup of the list
liga = next(i for i, record in enumerate(gsub.FeatureList.FeatureRecord) if record.FeatureTag == "liga")
alternate = ot.Feature()
alternate.FeatureParams = None
alternate.LookupListIndex = [turn_a]
alternate.LookupCount = 1
substitution = ot.FeatureTableSubstitutionRecord()
substitution.FeatureIndex = liga
substitution.Feature = alternate
table = ot.FeatureTableSubstitution()
table.Version = 0x00010000
table.SubstitutionRecord = [substitution]
table.SubstitutionCount = 1
conditions = ot.ConditionSet()
conditions.ConditionTable = []
conditions.ConditionCount = 0
record = ot.FeatureVariationRecord()
record.ConditionSet = conditions
record.FeatureTableSubstitution = table
variations = ot.FeatureVariations()
variations.Version = 0x00010000
variations.FeatureVariationRecord = [record]
variations.FeatureVariationCount = 1
gsub.FeatureVariations = variations
gsub.Version = 0x00010001
builder.save(os.path.join(folder, "feature-variations.ttf"))

builder = base("Vellomar Huge Coverage")
ranges = 4000
script_list = struct.pack(">HLH", 1, 0x44464C54, 8) + struct.pack(">HH", 4, 0) + struct.pack(">HHHH", 0, 0xFFFF, 1, 0)
feature_list = struct.pack(">HLH", 1, 0x63636D70, 8) + struct.pack(">HHH", 0, 1, 0)
coverage = struct.pack(">HH", 2, ranges) + struct.pack(">HHH", 0, 65535, 0) * ranges
single = struct.pack(">HHh", 1, 6, 1) + coverage
lookup_list = struct.pack(">HH", 1, 4) + struct.pack(">HHHH", 1, 0, 1, 8) + single
script_at = 10
feature_at = script_at + len(script_list)
lookup_at = feature_at + len(feature_list)
gsub = DefaultTable("GSUB")
gsub.data = struct.pack(">LHHH", 0x00010000, script_at, feature_at, lookup_at) + script_list + feature_list + lookup_list
builder.font["GSUB"] = gsub
builder.save(os.path.join(folder, "huge-coverage.ttf"))

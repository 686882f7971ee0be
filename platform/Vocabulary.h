// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The values the settings of both programs take, each named once: the window's fields and dialogs,
// the converter's options, their help and their errors, and the alphabet file read from here; the
// manual pages and the bash completion are checked against them (tests/core/tst_vocabulary.cpp).

#include <QString>
#include <QStringList>

#include <array>

namespace platform {

// A range of whole numbers, both ends included.
struct IntRange {
    int low;
    int high;

    constexpr bool contains(int value) const { return value >= low && value <= high; }
    // "1 to 255".
    QString text() const { return QStringLiteral("%1 to %2").arg(low).arg(high); }
};

// Font sizes in points: the size list's "Other Size…", the converter's --size, an alphabet file's
// "size".
inline constexpr IntRange kFontSizes{1, 255};
// Palette entry numbers: the text and shadow colour entries of the converter and the alphabet file.
inline constexpr IntRange kPaletteEntries{0, 65535};
// Shadow offsets in pixels, as the offset fields hold them.
inline constexpr IntRange kShadowOffsets{1, 5};
// A glyph's width byte, set by hand in the tile view, with --width or in an alphabet file.
inline constexpr IntRange kWidthBytes{0, 255};

// The suffixes of the font files the programs load, in the order they are named to the user.
inline constexpr std::array<const char*, 4> kFontFileSuffixes{"ttf", "otf", "pcf", "bdf"};
// Their patterns: "*.ttf", "*.otf", ...
QStringList fontFilePatterns();
// Their names in capitals: "TTF", "OTF", ...
QStringList fontFileKinds();

// Words named as a choice: "a, b or c" with separator ", " and last " or "; "a|b|c" with "|" and
// "|". One word stands alone; none make an empty text.
QString choiceText(const QStringList& words, const QString& separator, const QString& last);

} // namespace platform

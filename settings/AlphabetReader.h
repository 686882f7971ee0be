// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Reading an alphabet file (AlphabetFormat.h): the document, every refusal, each value on its own.

#include "conversion/WidthOverrides.h"
#include "settings/AlphabetFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QXmlStreamAttributes>

#include <cstdint>
#include <optional>

class QIODevice;

namespace settings {

// Reads an alphabet file one value at a time, so that a caller applying them in order stops at the
// first one that is missing or does not convert, with the values before it already applied.
// Making the reader reads the whole document, finds the first "alphabet" child of the root (any
// root name) and reads its text; each failure there raises an error before anything is handed out:
// more than kMaxAlphabetFileBytes, XML that is not well-formed (with the reader's reason, line and
// column), entities declared in a DOCTYPE or references to undeclared ones, no "alphabet" element,
// an "alphabet" holding anything but one text or CDATA section, control characters in its text.
class AlphabetReader {
public:
    // Reads the file at path as the device reader below reads an open file. A file that cannot be
    // opened raises "Cannot open file "%s". %s".
    explicit AlphabetReader(const QString& path);
    // Reads a device (opened for reading here when it is not open yet) from its position to its end;
    // sourceName names it in error texts.
    AlphabetReader(QIODevice& device, const QString& sourceName);
    // Reads bytes as the device reader reads a device holding them.
    AlphabetReader(const QByteArray& bytes, const QString& sourceName);

    // The text with every CR LF, LF or CR turned into LF.
    const QString& text() const { return m_text; }
    // The attributes of "alphabet"; a missing one or one that does not convert raises an error.
    std::int32_t fontType() const;
    std::int32_t align() const;
    std::int32_t depth() const;
    QString fontName() const;
    // Whether the root has a "shadow" child, and its attributes (errors as above).
    bool hasShadow() const { return m_hasShadow; }
    std::int32_t xDiff() const;
    std::int32_t yDiff() const;
    // The optional attributes of "alphabet", none where one is missing. A value that does not
    // convert raises its conversion error; a size outside 1 to 255, an entry outside 0 to 65535, an
    // empty palette path and an order other than "row" or "snes" raise an error naming the value.
    std::optional<std::int32_t> size() const;
    std::optional<std::int32_t> color() const;
    std::optional<std::int32_t> shadowColor() const;
    std::optional<QString> palette() const;
    std::optional<conversion::TileByteOrder> order() const;
    // Whether the root has a "widths" child, and the widths of its "w" children, a later one for a
    // character replacing an earlier one. A "w" without "c" or "v", a "c" that is not exactly one
    // character (or a control character), and a "v" that is not an integer from 0 to 255 raise an
    // error naming its line; nothing is handed out then. Other children are ignored.
    // The font sheet of a "sheet" child of the root, none without one: its file as written and its
    // values. A missing or empty file, a cell that is not WIDTHxHEIGHT, a margin or spacing that is
    // not an integer, a first character that is not one character or U+XXXX and a background that
    // is not RRGGBB raise an error naming the value, on the element's line; the sheet checks the
    // ranges when it is read.
    std::optional<QVariantMap> sheet() const;
    bool hasWidths() const { return m_hasWidths; }
    conversion::WidthOverrides widths() const;

    // Every value at once, in file order; the first failure raises its error. Without a shadow,
    // xDiff and yDiff keep their defaults.
    AlphabetSettings settings() const;

private:
    void read(QIODevice& device, const QString& sourceName);
    std::optional<std::int32_t> optionalInt(const QString& name, platform::IntRange allowed, const QString& range) const;
    QString m_text;
    QXmlStreamAttributes m_alphabet;
    qint64 m_alphabetLine = 0; // the line the "alphabet" element starts on, the place of its values' errors
    QXmlStreamAttributes m_shadow;
    bool m_hasShadow = false;
    QXmlStreamAttributes m_sheet;
    qint64 m_sheetLine = 0; // the line the "sheet" element starts on, the place of its values' errors
    bool m_hasSheet = false;
public:
    // A "w" element as read: its "c" and "v" attributes, none where one is missing, and its line.
    struct WidthElement {
        std::optional<QString> c;
        std::optional<QString> v;
        qint64 line = 0;
    };

private:
    QList<WidthElement> m_widths;
    bool m_hasWidths = false;
};

// Raises the error the reader raises for bytes that are no document it reads (XML that is not
// well-formed, entities declared or undeclared), before it looks for "alphabet"; sourceName names
// them in the error.
void checkAlphabetDocument(const QByteArray& bytes, const QString& sourceName);

} // namespace settings

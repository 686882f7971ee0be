#pragma once

// The alphabet file ("*.xfc"): the characters to convert and the settings chosen for them, as an
// XML document with the root "vellomarconfig", an "alphabet" element holding the text and the
// attributes fonttype, align, bitd and name, and, while the shadow is on, a "shadow" element with
// XDiff and YDiff.

#include "platform/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <cstdint>

class QIODevice;

namespace settings {

// What an alphabet file holds.
struct AlphabetSettings {
    QString text;                 // the characters; lines separated by LF
    std::int32_t fontType = -1;   // list positions, -1 for none
    std::int32_t align = -1;
    std::int32_t depth = -1;
    QString fontName;             // empty for none
    bool shadow = false;
    std::int32_t xDiff = 1;       // written only while the shadow is on
    std::int32_t yDiff = 1;

    bool operator==(const AlphabetSettings&) const = default;
};

// The most bytes an alphabet file may have, as any input file; a larger one is refused before it is
// parsed.
inline constexpr qint64 kMaxAlphabetFileBytes = platform::kMaxInputFileBytes;

// The file's bytes for settings: UTF-8, indented, no XML declaration. Text that XML cannot hold,
// and a control character other than tab and the line breaks in the text, raise an error naming
// the character and its line; so do more bytes than kMaxAlphabetFileBytes.
QByteArray alphabetFileBytes(const AlphabetSettings& settings);

// Writes settings to path. An existing file is read first as the reader reads one, and one that
// is not well-formed XML (or that the reader refuses as a document) makes this fail with that
// error and stay as it was; the file is then replaced whole.
void writeAlphabetFile(const QString& path, const AlphabetSettings& settings);
// Writes alphabetFileBytes(settings) to an open device.
void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings);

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

    // Every value at once, in file order; the first failure raises its error. Without a shadow,
    // xDiff and yDiff keep their defaults.
    AlphabetSettings settings() const;

private:
    void read(QIODevice& device, const QString& sourceName);
    QString m_text;
    QXmlStreamAttributes m_alphabet;
    QXmlStreamAttributes m_shadow;
    bool m_hasShadow = false;
};

} // namespace settings

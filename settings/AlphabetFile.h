#pragma once

// The alphabet file ("*.xfc"): the characters to convert and the settings chosen for them, as an
// XML document with the root "vellomarconfig", an "alphabet" element holding the text and the
// attributes fonttype, align, bitd and name, and, while the shadow is on, a "shadow" element with
// XDiff and YDiff.

#include "platform/XmlDocument.h"

#include <QByteArray>
#include <QString>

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

// The file's bytes for settings: UTF-8, indented, no XML declaration. Text that XML cannot hold
// raises an error naming the character and its line.
QByteArray alphabetFileBytes(const AlphabetSettings& settings);

// Writes settings to path. An existing file is parsed first, and one that is not well-formed XML
// makes this fail with the parser's error and stay as it was; the file is then replaced whole.
void writeAlphabetFile(const QString& path, const AlphabetSettings& settings);
// Writes alphabetFileBytes(settings) to an open device.
void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings);

// Reads an alphabet file one value at a time, so that a caller applying them in order stops at the
// first one that is missing or does not convert, with the values before it already applied.
// Making the reader parses the file, finds the first "alphabet" child of the root (any root name)
// and reads its text; each failure there raises an error before anything is handed out.
class AlphabetReader {
public:
    explicit AlphabetReader(const QString& path);
    AlphabetReader(const QByteArray& bytes, const QString& sourceName);
    static AlphabetReader fromDevice(QIODevice& device, const QString& sourceName);

    // The text with every CR LF, LF or CR turned into LF.
    const QString& text() const { return m_text; }
    // The attributes of "alphabet"; a missing one or one that does not convert raises an error.
    std::int32_t fontType() const;
    std::int32_t align() const;
    std::int32_t depth() const;
    QString fontName() const;
    // Whether the root has a "shadow" child, and its attributes (errors as above).
    bool hasShadow() const { return !m_shadow.isNull(); }
    std::int32_t xDiff() const;
    std::int32_t yDiff() const;

    // Every value at once, in file order; the first failure raises its error. Without a shadow,
    // xDiff and yDiff keep their defaults.
    AlphabetSettings settings() const;

private:
    void init();
    platform::XmlDocument m_doc;
    platform::XmlElement m_alphabet;
    platform::XmlElement m_shadow;
    QString m_text;
};

} // namespace settings

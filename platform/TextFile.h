// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

class QIODevice;

namespace platform {

// The largest file the program reads as an input: a palette, a text file, an alphabet file. Every
// format it reads fits many times over; a larger file is refused before its content is read.
inline constexpr qint64 kMaxInputFileBytes = 16 * 1024 * 1024;

namespace detail {
inline char16_t lineUnit(QChar c) { return c.unicode(); }
inline char16_t lineUnit(char c) { return char16_t(uchar(c)); }
} // namespace detail

// The rule for lines, the one every reader of text follows: a text splits at CR LF, LF or CR; a
// line break at the very end adds no empty line, and an empty text has no lines. Calls
// f(start, length) for each line of text (a view of 8- or 16-bit characters) in order, as long as
// f returns true.
template <class Text, class F>
void forEachLine(const Text& text, F&& f)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = detail::lineUnit(text[i]);
        if (c == u'\r' || c == u'\n') {
            if (!f(start, i - start))
                return;
            if (c == u'\r' && i + 1 < n && detail::lineUnit(text[i + 1]) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(start, n - start);
}

// The lines of a text, split by that rule.
QStringList splitLines(QStringView text);
// The lines of a text held as bytes, each byte one character (Latin-1), split by that rule.
QStringList splitLatin1Lines(QByteArrayView bytes);
// A text with each line break of that rule (CR LF, LF or CR) written as LF, a final one kept.
QString lineFeedText(QStringView text);

// Refuses an existing file, links followed, that is neither a regular file nor a folder: a FIFO,
// a device or a socket, which a command would wait for ever to open or read. Raises
// "Cannot open file "%s". It is a FIFO, not a regular file" (and so on).
void refuseSpecialFile(const QString& path);

// Reads a whole file, of any size. A file that cannot be opened raises "Cannot open file "%s". %s"
// with the system's reason.
QByteArray readFileBytes(const QString& path);

// Reads the rest of an input device, at most kMaxInputFileBytes; name stands for it in the
// messages. A device that is not open yet is opened for reading here, a file as readFileBytes
// opens one. More bytes raise "The file "%s" is larger than 16 MiB ..." without being read whole
// (also from a pipe or a device whose size is not known in advance); a file larger than that is
// refused before it is opened. A read that fails raises "Cannot open file ...".
QByteArray readInputDevice(QIODevice& device, const QString& name);
// As readInputDevice, for the file at path (standard input for "-").
QByteArray readInputFile(const QString& path);
// Whether the name of a file read is "-", which stands for standard input (the converter's
// "-a -", "-p -" and "--text-file -"); the window's files are never named so.
bool isStandardInput(const QString& path);
// The file to read at path: standard input, open, for "-"; else that file, not open yet, noted as
// a file read (platform/FilesRead.h).
std::unique_ptr<QFile> inputFile(const QString& path);
// The text of the error for an input larger than kMaxInputFileBytes.
QString inputTooLargeText(const QString& name);

// Whether a text file may not hold the character: the controls U+0000 to U+001F except tab (line
// breaks end lines before this is asked), DEL (U+007F) and U+0080 to U+009F.
bool isRefusedControlCharacter(char32_t c);

// A character found in a text, with its place: its line, counted as the caller counts them, and its
// column, counted in characters from 1.
struct FoundCharacter {
    int line = 0;
    char32_t character = 0;
    qsizetype column = 0;
};

// The first character of a text that refused(c) holds for, with its place: lines counted from
// firstLine and split by the rule for lines. A surrogate pair is one character, a lone surrogate too.
template <class Refused>
std::optional<FoundCharacter> findCharacter(QStringView text, int firstLine, Refused refused)
{
    std::optional<FoundCharacter> found;
    int line = firstLine;
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        const QStringView chars = text.mid(start, length);
        qsizetype column = 1;
        for (qsizetype i = 0; i < chars.size(); ++i, ++column) {
            const char16_t u = chars[i].unicode();
            char32_t c = u;
            if (QChar::isHighSurrogate(u) && i + 1 < chars.size() && chars[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(u, chars[++i].unicode());
            if (refused(c)) {
                found = FoundCharacter{line, c, column};
                return false;
            }
        }
        ++line;
        return true;
    });
    return found;
}

// The first refused control character of a text, lines counted from firstLine.
std::optional<FoundCharacter> findControlCharacter(QStringView text, int firstLine = 1);
// The text of the error for it: "Line %d of "%s" holds the control character U+%04X, which no
// glyph stands for".
QString controlCharacterText(const QString& name, const FoundCharacter& found);
// Raises that error for the first refused control character of text, named name.
void refuseControlCharacters(QStringView text, const QString& name, int firstLine = 1);

// A character's code point as "U+0061": upper-case hexadecimal, at least four digits.
QString codePointText(char32_t c);
// The text of one character, whatever it is: U+FEFF too, which QString::fromUcs4 drops as a byte
// order mark.
QString characterString(char32_t c);
// A character as the program names it to the user: "a" (U+0061).
QString characterText(char32_t c);

// Reads a whole file as lines of single-byte characters (each byte one character, Latin-1).
// Reads an input device or file as lines of single-byte characters (each byte one character,
// Latin-1), with the limit and the errors of readInputDevice.
QStringList readTextLines(QIODevice& device, const QString& name);
QStringList readTextLines(const QString& path);

} // namespace platform

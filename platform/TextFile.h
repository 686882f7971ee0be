#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace platform {

// The largest file the program reads as an input: a palette, a text file, an alphabet file. Every
// format it reads fits many times over; a larger file is refused before its content is read.
inline constexpr qint64 kMaxInputFileBytes = 16 * 1024 * 1024;

// Splits a text at CR LF, LF or CR; a line break at the very end adds no empty line, and an empty
// text has no lines.
QStringList splitLines(QStringView text);
QList<QByteArray> splitLines(const QByteArray& bytes);

// Reads a whole file. A file that cannot be opened raises "Cannot open file "%s". %s" with the
// system's reason.
QByteArray readFileBytes(const QString& path);

// Reads a whole input file of at most kMaxInputFileBytes. A larger one raises "The file "%s" is
// larger than 16 MiB ..." without being read whole (also a pipe or a device whose size is not
// known in advance); a file that cannot be opened raises as readFileBytes does.
QByteArray readInputFile(const QString& path);
// As readInputFile, for the rest of a device (opened for reading here when it is not open yet);
// name stands for it in the messages.
QByteArray readInputDevice(QIODevice& device, const QString& name);
// The text of the error for an input larger than kMaxInputFileBytes.
QString inputTooLargeText(const QString& name);

// Whether a text file may not hold the character: the controls U+0000 to U+001F except tab (line
// breaks end lines before this is asked), DEL (U+007F) and U+0080 to U+009F.
bool isRefusedControlCharacter(char32_t c);

// The first refused control character of a text and the line it stands on, lines counted from
// firstLine and ended by CR LF, LF or CR.
struct ControlCharacter {
    int line = 0;
    char32_t character = 0;
};
std::optional<ControlCharacter> findControlCharacter(QStringView text, int firstLine = 1);
// The text of the error for it: "Line %d of "%s" holds the control character U+%04X, which no
// glyph stands for".
QString controlCharacterText(const QString& name, const ControlCharacter& found);
// Raises that error for the first refused control character of text, named name.
void refuseControlCharacters(QStringView text, const QString& name, int firstLine = 1);

// A character's code point as "U+0061": upper-case hexadecimal, at least four digits.
QString codePointText(char32_t c);
// A character as the program names it to the user: "a" (U+0061).
QString characterText(char32_t c);

// Reads a whole file as lines of single-byte characters (each byte one character, Latin-1).
QStringList readTextLines(const QString& path);

} // namespace platform

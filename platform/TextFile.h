#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// Splits a text at CR LF, LF or CR; a line break at the very end adds no empty line, and an empty
// text has no lines.
QStringList splitLines(QStringView text);
QList<QByteArray> splitLines(const QByteArray& bytes);

// Reads a whole file. A file that cannot be opened raises "Cannot open file "%s". %s" with the
// system's reason.
QByteArray readFileBytes(const QString& path);

// Reads a whole file as lines of single-byte characters (each byte one character, Latin-1).
QStringList readTextLines(const QString& path);

} // namespace platform

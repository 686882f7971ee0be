// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The TPL palette file: "T", "P", "L", a zero byte, then red, green and blue bytes of each colour,
// made from a JASC-PAL text palette.

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

namespace tpl {

// The name of the file a conversion writes, in the folder of the palette file.
inline constexpr char kResultFileName[] = "result.tpl";

// The TPL bytes for a JASC-PAL file read from the rest of a device (opened for reading here when it
// is not open yet) or from a file, with ReadPaletteFile: nothing when the first line is not exactly
// "JASC-PAL"; otherwise the 4-byte header and three bytes for every line from the fourth on, each
// line read as a palette entry. No lines raise "List index out of bounds (0)"; an entry that does
// not convert raises its "'%s' is not a valid integer value"; a file that cannot be read raises
// "Cannot open file "%s". %s", one larger than 16 MiB is refused unread.
std::optional<QByteArray> tplFromDevice(QIODevice& device);
std::optional<QByteArray> tplFromFile(const QString& paletteFileName);

// The path of "result.tpl" in the palette file's folder (the name up to its last "/").
QString resultFileName(const QString& paletteFileName);

// Writes bytes to path as a whole, replacing a file that is there; when it cannot be written,
// raises "Cannot create file "%s". %s" with the system's reason and leaves the old file as it was.
void writeTplFile(const QString& path, const QByteArray& bytes);

// Converts a JASC-PAL file into "result.tpl" next to it. Returns the path written, or nothing (and
// writes nothing) when the file's first line is not "JASC-PAL". Any error leaves the old
// "result.tpl" as it was; a palette that is itself that "result.tpl" is refused (OutputConflict).
std::optional<QString> convertPaletteFile(const QString& paletteFileName);

} // namespace tpl

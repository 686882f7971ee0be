// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Writing an alphabet file (AlphabetFormat.h) byte for byte, and what it refuses to write.

#include "settings/AlphabetFormat.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace settings {

// The file's bytes for settings: UTF-8, indented, no XML declaration. Text that XML cannot hold,
// and a control character other than tab and the line breaks in the text, raise an error naming
// the character and its line; so do more bytes than kMaxAlphabetFileBytes, and an optional value
// the reader would refuse (a size outside 1 to 255, a negative entry, an empty palette path).
QByteArray alphabetFileBytes(const AlphabetSettings& settings);

// The bytes that replace the file at path with settings. An existing file is read first as the
// reader reads one, and one that is not well-formed XML (or that the reader refuses as a
// document) raises that error, so that it stays as it was.
QByteArray alphabetFileBytesReplacing(const QString& path, const AlphabetSettings& settings);
// Writes settings to path: alphabetFileBytesReplacing, then the file replaced whole.
void writeAlphabetFile(const QString& path, const AlphabetSettings& settings);
// Writes alphabetFileBytes(settings) to an open device.
void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings);

} // namespace settings

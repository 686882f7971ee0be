// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "palette/TplPalette.h"

#include "SNESImage/SNESImage.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/OutputCheck.h"

#include <QFile>
#include <QIODevice>

namespace tpl {

namespace {

// Takes the colour apart from its lowest byte up, so red must sit in the low byte of the parsed
// value: 0x00332211 is appended as 11 22 33.
void appendColor(QByteArray& out, QStringView line)
{
    const platform::Color c = parsePaletteLine(line);
    out.append(char(c & 0xFF));
    out.append(char((c >> 8) & 0xFF));
    out.append(char((c >> 16) & 0xFF));
}

} // namespace

std::optional<QByteArray> tplFromDevice(QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    const PaletteFileLines palette = readPaletteFile(device, file ? file->fileName() : QString());
    if (palette.header.isEmpty())
        throw platform::Error(platform::listIndexOutOfBoundsText(0));
    // The empty case has to be ruled out before this, as constFirst() needs a list with at least
    // one element.
    if (palette.header.constFirst() != kPaletteSignature)
        return std::nullopt;
    // The length is given because the zero byte belongs to the header; without it the text would
    // end after "TPL".
    QByteArray out("TPL\0", 4);
    out.reserve(4 + 3 * palette.entries.size());
    for (const QString& line : palette.entries)
        appendColor(out, line);
    return out;
}

std::optional<QByteArray> tplFromFile(const QString& paletteFileName)
{
    QFile file(paletteFileName);
    return tplFromDevice(file);
}

QString resultFileName(const QString& paletteFileName)
{
    // Without a slash this is -1, so left(0) gives an empty folder and the result is a bare
    // "result.tpl"; "a/b.pal" gives 1 and keeps "a/".
    const qsizetype slash = paletteFileName.lastIndexOf(u'/');
    return paletteFileName.left(slash + 1) + QLatin1StringView(kResultFileName);
}

void writeTplFile(const QString& path, const QByteArray& bytes)
{
    platform::reportingCannotCreate([&] { platform::writeFileAtomically(path, bytes); });
}

std::optional<QString> convertPaletteFile(const QString& paletteFileName)
{
    // All entries are converted in memory first, so a bad one throws before any output is touched.
    const std::optional<QByteArray> bytes = tplFromFile(paletteFileName);
    if (!bytes)
        return std::nullopt;
    const QString path = resultFileName(paletteFileName);
    // A palette itself named result.tpl would be replaced by its own conversion. The file is written
    // through what the check resolved.
    platform::FileTransaction files;
    platform::reportingCannotCreate([&] {
        platform::checkOutputs({{QStringLiteral("TPL palette"), path}}, {{QStringLiteral("palette"), paletteFileName}},
                               files);
        // The transaction finds a resolved path by its exact string, so the check and this write
        // must be given the same one.
        platform::writeFilesAtomically({{path, *bytes}}, files);
    });
    return path;
}

} // namespace tpl

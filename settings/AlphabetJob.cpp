// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "settings/AlphabetJob.h"

#include "conversion/SheetValues.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace settings {

namespace {

// The path with "/" between its parts, "." and ".." resolved, made absolute from the working folder.
QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The part of path below folder, or none when path does not lie below it.
std::optional<QString> below(const QString& path, const QString& folder)
{
    // The root folder already ends in "/"; a second one would make a prefix that no cleaned path
    // starts with.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    // The slash in the prefix keeps "/a/fonts2/x.pal" from counting as below "/a/fonts", and the
    // size test leaves out the folder itself.
    if (path.size() > prefix.size() && path.startsWith(prefix))
        return path.mid(prefix.size());
    return std::nullopt;
}

} // namespace

conversion::PartialJob partialJobOf(const AlphabetSettings& alphabet, const QString& alphabetFile)
{
    conversion::PartialJob job;
    job.text = alphabet.text;
    job.fontType = conversion::fontTypeOfItem(alphabet.fontType);
    job.alignMode = conversion::alignModeOfItem(alphabet.align);
    job.depthCode = conversion::depthCodeOfItem(alphabet.depth);
    job.shadowOn = alphabet.shadow;
    // While the shadow is off, the offsets in the alphabet are not carried over at all.
    if (alphabet.shadow) {
        job.shadowX = conversion::shadowOffsetInRange(alphabet.xDiff);
        job.shadowY = conversion::shadowOffsetInRange(alphabet.yDiff);
    }
    job.widths = alphabet.widths;
    // Set even when the alphabet has no widths of its own.
    job.allWidths = true;
    job.fontSize = alphabet.size;
    if (alphabet.palette)
        job.paletteFile = palettePathFromFile(*alphabet.palette, alphabetFile);
    job.colorEntry = alphabet.color;
    job.shadowColorEntry = alphabet.shadowColor;
    job.byteOrder = alphabet.order;
    return job;
}

void applyAlphabetSettings(conversion::ConversionJob& job, const AlphabetSettings& alphabet, const QString& alphabetFile)
{
    conversion::applyPartialJob(job, partialJobOf(alphabet, alphabetFile));
    // Without a sheet, the glyph source stays as applyPartialJob left it.
    if (alphabet.sheet)
        job.glyphs = sheetDescriptionOf(*alphabet.sheet, alphabetFile);
}

conversion::GlyphSourceDescription sheetDescriptionOf(const QVariantMap& sheet, const QString& alphabetFile)
{
    QVariantMap values = sheet;
    // take also removes the file from the map, so the path goes on as its own argument and only
    // the other values stay in the map.
    const QString written = values.take(conversion::sheetParameter::kFile).toString();
    return conversion::fontSheetDescription(palettePathFromFile(written, alphabetFile), values);
}

QVariantMap sheetSettingsOf(const conversion::GlyphSourceDescription& sheet, const QString& alphabetFile)
{
    QVariantMap values = sheet.parameters;
    // The insert replaces the path the parameters may already hold under this key with the one to
    // be written.
    values.insert(conversion::sheetParameter::kFile, palettePathForFile(conversion::fontSheetFile(sheet), alphabetFile));
    return values;
}

conversion::EntryName alphabetEntryName(const QString& attribute, const QString& alphabetFile)
{
    // Captures by copy, because the returned function can be called after both arguments are gone.
    return [=](int entry) {
        return QStringLiteral("The \"%1\" attribute of the alphabet file \"%2\" names palette entry %3,")
            .arg(attribute, alphabetFile)
            .arg(entry);
    };
}

QString palettePathForFile(const QString& palettePath, const QString& alphabetFile)
{
    const QString palette = absoluteClean(palettePath);
    const QFileInfo alphabet(absoluteClean(alphabetFile));
    // This comparison is on the text of the paths alone, so it also works for files that do not
    // exist yet.
    if (const auto part = below(palette, alphabet.absolutePath()))
        return *part;
    // The same folders reached through other names (a linked folder): compared as the system
    // resolves them, the palette's own name kept.
    const QString folder = alphabet.dir().canonicalPath();
    const QFileInfo paletteInfo(palette);
    const QString paletteFolder = paletteInfo.dir().canonicalPath();
    // canonicalPath is empty for a folder that does not exist. Two empty results would otherwise
    // look like the same folder.
    if (!folder.isEmpty() && !paletteFolder.isEmpty()) {
        // A palette directly in the folder needs its own case, since below finds nothing when both
        // paths are equal.
        if (paletteFolder == folder)
            return paletteInfo.fileName();
        // With "/link" leading to "/data", an alphabet in "/link" and the palette
        // "/data/pal/x.pal" give "pal/x.pal".
        if (const auto part = below(paletteFolder, folder))
            return *part + u'/' + paletteInfo.fileName();
    }
    return palette;
}

QString palettePathFromFile(const QString& written, const QString& alphabetFile)
{
    if (QDir::isAbsolutePath(written))
        return written;
    // Cleaning resolves parts such as "..": "../pal/a.pal" written in "/w/set/b.xfc" becomes
    // "/w/pal/a.pal".
    return QDir::cleanPath(QFileInfo(alphabetFile).absoluteDir().filePath(written));
}

} // namespace settings

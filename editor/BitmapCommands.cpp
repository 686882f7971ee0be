// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Load Data from BMP file" and the pictures it opens. "Save Preview To Bitmap" is made from the
// list of exports (conversion/ExportFormats.h).

#include "editor/BitmapFiles.h"
#include "editor/U_Main.h"

#include "platform/Error.h"

#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

QString pictureOpenFilter()
{
    const QMimeDatabase mimeDatabase;
    QStringList allPatterns;
    QStringList pairs;
    for (const QByteArray& name : QImageReader::supportedMimeTypes()) {
        const QMimeType mime = mimeDatabase.mimeTypeForName(QString::fromLatin1(name));
        QStringList patterns;
        for (const QString& suffix : mime.suffixes()) {
            const QString pattern = QStringLiteral("*.") + suffix;
            patterns.append(pattern);
            if (!allPatterns.contains(pattern))
                allPatterns.append(pattern);
        }
        if (patterns.isEmpty())
            continue;
        const QString description = mime.comment().isEmpty() ? mime.name() : mime.comment();
        pairs.append(QStringLiteral("%1 (%2)|%3").arg(description, patterns.join(u' '), patterns.join(u';')));
    }
    pairs.prepend(QStringLiteral("All pictures (%1)|%2").arg(allPatterns.join(u' '), allPatterns.join(u';')));
    return pairs.join(u'|');
}

void TfomrMain::LoadDatafromBMPfile1Click(QObject*)
{
    if (!OPDImage.Execute(FUser.files))
        return;
    const QString name = OPDImage.FileName();

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::cannotOpenFileText(name, file.errorString()));
    // The content decides the format, whatever the name's extension says (a full bitmap file named
    // .dib loads); a format without a signature, such as a headerless .dib, goes by the extension.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        const QString reason = reader.errorString();
        file.close();
        QImageReader byName(name);
        picture = byName.read();
        if (picture.isNull())
            throw platform::Error(QStringLiteral("Cannot read picture \"%1\". %2").arg(name, reason));
    }

    PreviewCanvas().draw(0, 0, picture);
    ImageFont->update();
}

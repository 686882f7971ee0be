// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/TextFile.h"

#include "platform/Error.h"
#include "platform/FilesRead.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace platform {

QStringList splitLines(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        lines.append(text.mid(start, length).toString());
        return true;
    });
    return lines;
}

QStringList splitLatin1Lines(QByteArrayView bytes)
{
    QStringList lines;
    forEachLine(bytes, [&](qsizetype start, qsizetype length) {
        lines.append(QString::fromLatin1(bytes.sliced(start, length)));
        return true;
    });
    return lines;
}

QString lineFeedText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype end = 0; // where the last line seen ends
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        if (start > 0)
            out += u'\n';
        out += text.mid(start, length);
        end = start + length;
        return true;
    });
    if (end < text.size()) // a break after the last line
        out += u'\n';
    return out;
}

namespace {

// Opens a file for reading; name stands for it in the message. A folder, or a file the system
// will not open, raises "Cannot open file "%s". %s" with the system's reason.
void openForReading(QFile& file, const QString& name)
{
    if (QFileInfo(file.fileName()).isDir())
        throw Error(cannotOpenFileText(name, systemErrorText(EISDIR)));
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int e = errno;
        throw Error(cannotOpenFileText(name, e ? systemErrorText(e) : file.errorString()));
    }
}

// Raises "Cannot open file ..." when reading the device failed.
void checkReadError(const QIODevice& device, const QString& name)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (file && file->error() != QFileDevice::NoError)
        throw Error(cannotOpenFileText(name, file->errorString()));
}

// Reads what is left of a device, raising the size error as soon as it is more than the limit: a
// file that grows, or a device that never ends, costs no more than the limit.
QByteArray readBounded(QIODevice& device, const QString& name)
{
    QByteArray bytes;
    if (!device.isSequential()) {
        const qint64 left = device.size() - device.pos();
        if (left > kMaxInputFileBytes)
            throw Error(inputTooLargeText(name));
        bytes = device.read(left);
    }
    // The rest: a pipe or a device, a file of no stated size, or one that grew meanwhile.
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = device.read(chunk, qint64(sizeof chunk));
        if (n <= 0)
            break;
        if (bytes.size() + n > kMaxInputFileBytes)
            throw Error(inputTooLargeText(name));
        bytes.append(chunk, qsizetype(n));
    }
    return bytes;
}

} // namespace

void refuseSpecialFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw Error(cannotOpenFileText(path, notRegularFileText(st.st_mode)));
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    openForReading(file, path);
    QByteArray bytes = file.readAll();
    checkReadError(file, path);
    return bytes;
}

QString inputTooLargeText(const QString& name)
{
    return QStringLiteral("The file \"%1\" is larger than 16 MiB (%2 bytes), the most the program reads")
        .arg(name, QString::number(kMaxInputFileBytes));
}

QByteArray readInputDevice(QIODevice& device, const QString& name)
{
    if (!device.isOpen()) {
        if (auto* file = qobject_cast<QFile*>(&device)) {
            const QFileInfo info(file->fileName());
            if (info.isFile() && info.size() > kMaxInputFileBytes)
                throw Error(inputTooLargeText(name));
            openForReading(*file, name);
        } else if (!device.open(QIODevice::ReadOnly)) {
            throw Error(cannotOpenFileText(name, device.errorString()));
        }
    }
    QByteArray bytes = readBounded(device, name);
    checkReadError(device, name);
    return bytes;
}

QByteArray readInputFile(const QString& path)
{
    const std::unique_ptr<QFile> file = inputFile(path);
    return readInputDevice(*file, path);
}

bool isStandardInput(const QString& path)
{
    return path == u"-";
}

std::unique_ptr<QFile> inputFile(const QString& path)
{
    if (!isStandardInput(path)) {
        noteFileRead(path);
        return std::make_unique<QFile>(path);
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(stdin, QIODevice::ReadOnly))
        throw Error(cannotOpenFileText(path, file->errorString()));
    return file;
}

bool isRefusedControlCharacter(char32_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

std::optional<FoundCharacter> findControlCharacter(QStringView text, int firstLine)
{
    return findCharacter(text, firstLine, isRefusedControlCharacter);
}

QString controlCharacterText(const QString& name, const FoundCharacter& found)
{
    return QStringLiteral("Line %1 of \"%2\" holds the control character %3, which no glyph stands for")
        .arg(QString::number(found.line), name, codePointText(found.character));
}

void refuseControlCharacters(QStringView text, const QString& name, int firstLine)
{
    if (const std::optional<FoundCharacter> found = findControlCharacter(text, firstLine))
        throw Error(controlCharacterText(name, *found));
}

QString codePointText(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

QString characterString(char32_t c)
{
    return QStringView(QChar::fromUcs4(c)).toString();
}

QString characterText(char32_t c)
{
    return QStringLiteral("\"%1\" (%2)").arg(characterString(c), codePointText(c));
}

QStringList readTextLines(QIODevice& device, const QString& name)
{
    return splitLatin1Lines(readInputDevice(device, name));
}

QStringList readTextLines(const QString& path)
{
    QFile file(path);
    return readTextLines(file, path);
}

} // namespace platform

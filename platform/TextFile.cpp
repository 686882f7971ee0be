#include "platform/TextFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>

namespace platform {

namespace {
inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(uchar(c)); }

template <class Text, class Out, class Make>
void splitInto(const Text& text, Out& out, Make make)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = unit(text[i]);
        if (c == u'\r' || c == u'\n') {
            out.append(make(start, i - start));
            if (c == u'\r' && i + 1 < n && unit(text[i + 1]) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        out.append(make(start, n - start));
}
} // namespace

QStringList splitLines(QStringView text)
{
    QStringList lines;
    splitInto(text, lines, [&](qsizetype pos, qsizetype len) { return text.mid(pos, len).toString(); });
    return lines;
}

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    splitInto(bytes, lines, [&](qsizetype pos, qsizetype len) { return bytes.mid(pos, len); });
    return lines;
}

QByteArray readFileBytes(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw Error(cannotOpenFileText(path, systemErrorText(EISDIR)));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int e = errno;
        throw Error(cannotOpenFileText(path, e ? systemErrorText(e) : file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(cannotOpenFileText(path, file.errorString()));
    return bytes;
}

namespace {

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

QString inputTooLargeText(const QString& name)
{
    return QStringLiteral("The file \"%1\" is larger than 16 MiB (%2 bytes), the most the program reads")
        .arg(name, QString::number(kMaxInputFileBytes));
}

QByteArray readInputFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw Error(cannotOpenFileText(path, systemErrorText(EISDIR)));
    if (info.isFile() && info.size() > kMaxInputFileBytes)
        throw Error(inputTooLargeText(path));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int e = errno;
        throw Error(cannotOpenFileText(path, e ? systemErrorText(e) : file.errorString()));
    }
    QByteArray bytes = readBounded(file, path);
    if (file.error() != QFileDevice::NoError)
        throw Error(cannotOpenFileText(path, file.errorString()));
    return bytes;
}

QByteArray readInputDevice(QIODevice& device, const QString& name)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        throw Error(cannotOpenFileText(name, device.errorString()));
    return readBounded(device, name);
}

bool isRefusedControlCharacter(char32_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

std::optional<ControlCharacter> findControlCharacter(QStringView text, int firstLine)
{
    int line = firstLine;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
            ++line;
        } else if (c == u'\n') {
            ++line;
        } else if (isRefusedControlCharacter(c)) { // every refused character is a single UTF-16 unit
            return ControlCharacter{line, c};
        }
    }
    return std::nullopt;
}

QString controlCharacterText(const QString& name, const ControlCharacter& found)
{
    return QStringLiteral("Line %1 of \"%2\" holds the control character U+%3, which no glyph stands for")
        .arg(QString::number(found.line), name,
             QString::number(uint(found.character), 16).toUpper().rightJustified(4, u'0'));
}

void refuseControlCharacters(QStringView text, const QString& name, int firstLine)
{
    if (const std::optional<ControlCharacter> found = findControlCharacter(text, firstLine))
        throw Error(controlCharacterText(name, *found));
}

QString codePointText(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

QString characterText(char32_t c)
{
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), codePointText(c));
}

QStringList readTextLines(const QString& path)
{
    const QByteArray bytes = readFileBytes(path);
    QStringList lines;
    for (const QByteArray& line : splitLines(bytes))
        lines.append(QString::fromLatin1(line));
    return lines;
}

} // namespace platform

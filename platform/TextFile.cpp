#include "platform/TextFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>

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

QStringList readTextLines(const QString& path)
{
    const QByteArray bytes = readFileBytes(path);
    QStringList lines;
    for (const QByteArray& line : splitLines(bytes))
        lines.append(QString::fromLatin1(line));
    return lines;
}

} // namespace platform

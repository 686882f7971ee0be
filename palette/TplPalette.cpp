#include "palette/TplPalette.h"

#include "SNESImage/SNESImage.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/OutputCheck.h"
#include "platform/TextFile.h"

#include <QFileDevice>
#include <QIODevice>

namespace tpl {

namespace {

constexpr QLatin1StringView kSignature("JASC-PAL");
constexpr int kHeaderLines = 3;

QByteArray header()
{
    return QByteArray("TPL\0", 4);
}

void appendColor(QByteArray& out, QStringView line)
{
    const platform::Color c = ParsePaletteLine(line);
    out.append(char(c & 0xFF));
    out.append(char((c >> 8) & 0xFF));
    out.append(char((c >> 16) & 0xFF));
}

// Walks the lines of a text held as bytes (each byte one character), split at CR LF, LF or CR; a
// final line break adds no empty line. Lines are handed out one at a time, so a large file is
// never held as a list of lines.
class ByteLines {
public:
    explicit ByteLines(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    bool next(QByteArrayView& line)
    {
        if (m_pos >= m_size)
            return false;
        const qsizetype start = m_pos;
        qsizetype i = start;
        while (i < m_size && m_data[i] != '\r' && m_data[i] != '\n')
            ++i;
        line = QByteArrayView(m_data + start, i - start);
        if (i < m_size && m_data[i] == '\r' && i + 1 < m_size && m_data[i + 1] == '\n')
            ++i;
        m_pos = i + 1;
        return true;
    }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

std::optional<QByteArray> tplFromBytes(const QByteArray& bytes)
{
    ByteLines lines(bytes);
    QByteArrayView line;
    if (!lines.next(line))
        throw platform::Error(platform::listIndexOutOfBoundsText(0));
    if (line != QByteArrayView(kSignature.data(), kSignature.size()))
        return std::nullopt;
    QByteArray out = header();
    for (int skipped = 1; skipped < kHeaderLines && lines.next(line); ++skipped) {
    }
    while (lines.next(line))
        appendColor(out, QString::fromLatin1(line));
    return out;
}

} // namespace

std::optional<QByteArray> tplFromLines(const QStringList& lines)
{
    if (lines.isEmpty())
        throw platform::Error(platform::listIndexOutOfBoundsText(0));
    if (lines.constFirst() != kSignature)
        return std::nullopt;
    QByteArray out = header();
    for (qsizetype i = kHeaderLines; i < lines.size(); ++i)
        appendColor(out, lines[i]);
    return out;
}

std::optional<QByteArray> tplFromDevice(QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return tplFromBytes(platform::readInputDevice(device, file ? file->fileName() : QString()));
}

std::optional<QByteArray> tplFromFile(const QString& paletteFileName)
{
    return tplFromBytes(platform::readInputFile(paletteFileName));
}

QString resultFileName(const QString& paletteFileName)
{
    const qsizetype slash = paletteFileName.lastIndexOf(u'/');
    return paletteFileName.left(slash + 1) + QLatin1StringView(kResultFileName);
}

void writeTplFile(const QString& path, const QByteArray& bytes)
{
    platform::reportingCannotCreate([&] { platform::writeFileAtomically(path, bytes); });
}

std::optional<QString> convertPaletteFile(const QString& paletteFileName)
{
    const std::optional<QByteArray> bytes = tplFromFile(paletteFileName);
    if (!bytes)
        return std::nullopt;
    const QString path = resultFileName(paletteFileName);
    // A palette itself named result.tpl would be replaced by its own conversion.
    platform::reportingCannotCreate([&] {
        platform::checkOutputs({{QStringLiteral("TPL palette"), path}}, {{QStringLiteral("palette"), paletteFileName}});
    });
    writeTplFile(path, *bytes);
    return path;
}

} // namespace tpl

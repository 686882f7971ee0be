// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "support/TestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>

namespace testsupport {

// Supplies tests with fonts, palettes, texts, files and a small file system of their own. A font
// that does not load, or a file that cannot be read or written, ends the whole test program
// through qFatal, so callers check nothing. Fonts are registered with Qt once per process and need
// the application object first. Rendered glyphs are compared through inkRows, which finds the
// glyph with inkBox; both leave the choice of what counts as ink to isInk.
QString dejaVuSans()
{
    static QString family;
    if (family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(VELLOMAR_DEJAVU_SANS));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).constFirst();
        else
            qFatal("cannot load %s", VELLOMAR_DEJAVU_SANS);
    }
    return family;
}

QString dataPath(const QString& relative)
{
    return QStringLiteral(VELLOMAR_TEST_DATA) + u'/' + relative;
}

namespace {

const char* const kTwinBlockFiles[] = {"twin-alpha-italic.bdf", "twin-zulu-regular.bdf", "twin-zulu-bold.bdf"};

} // namespace

QString twinBlock()
{
    static bool registered = false;
    if (!registered) {
        for (const char* file : kTwinBlockFiles) {
            const QString path = dataPath(QStringLiteral("fonts/") + QString::fromLatin1(file));
            if (QFontDatabase::addApplicationFont(path) < 0)
                qFatal("cannot load %s", qPrintable(path));
        }
        registered = true;
    }
    return kTwinBlock;
}

namespace {
// Ink is whatever is not pure white; alpha is ignored. Positions outside the image count as blank,
// which lets inkRows read past the right and bottom edges.
bool isInk(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}
} // namespace

QRect inkBox(const QImage& image)
{
    // Starts null, and joining a null rectangle with a pixel gives just that pixel; an image
    // without ink returns it null.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image, x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Gives eight bytes, top row first, for the 8 by 8 square at the ink's top left corner; ink beyond
// it is dropped. The leftmost pixel is the highest bit: ink in columns 0 and 2 gives binary
// 10100000, 0xA0.
QByteArray inkRows(const QImage& image)
{
    const QRect box = inkBox(image);
    // Without ink the square starts outside the image, which gives eight zero bytes.
    const int left = box.isEmpty() ? image.width() : box.left();
    const int top = box.isEmpty() ? image.height() : box.top();
    QByteArray rows;
    for (int y = top; y < top + 8; ++y) {
        int row = 0;
        for (int x = left; x < left + 8; ++x)
            row = row << 1 | (isInk(image, x, y) ? 1 : 0);
        rows.append(char(row));
    }
    return rows;
}

// The folder must exist already, and must last as long as the processes started with this
// environment, since they read the configuration and keep their font cache there.
QProcessEnvironment twinBlockEnvironment(const QString& dir)
{
    const QString config = dir + QStringLiteral("/fonts.conf");
    QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    xml += "  <dir>" + dataPath(QStringLiteral("fonts")).toUtf8() + "</dir>\n"; // the three files alone,
    // without the broken fonts of its subfolder
    xml += "  <selectfont><rejectfont><glob>" + dataPath(QStringLiteral("fonts/broken")).toUtf8() +
           "/*</glob></rejectfont></selectfont>\n";
    xml += "  <cachedir>" + dir.toUtf8() + "/cache</cachedir>\n</fontconfig>\n";
    writeAll(config, xml);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    return environment;
}

// Sixteen lines for each sub-palette: three fixed colours, then greys of 8 times the index, from
// "024 024 024" at 3 to "120 120 120" at 15.
QStringList greyPaletteLines(int subPalettes)
{
    QStringList lines;
    for (int s = 0; s < subPalettes; ++s) {
        lines << QStringLiteral("248 248 248") << QStringLiteral("000 000 000") << QStringLiteral("248 000 000");
        for (int i = 3; i < 16; ++i)
            lines << QStringLiteral("%1 %1 %1").arg(8 * i, 3, 10, QLatin1Char('0'));
    }
    return lines;
}

// Runs from space (32) to "~" (126) and starts over: index 94 gives "~", index 95 a space again.
QString printableAscii(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(u' ' + i % 95));
    return text;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Empty bytes ask for a named pipe instead of an empty file. The result is false only when the
// pipe cannot be made, for instance because the path exists.
bool writeAllOrFifo(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    writeAll(path, bytes);
    return true;
}

} // namespace testsupport

#include <QProcess>

namespace testsupport {

namespace {
// True only for a program that started, ended by itself within ten seconds and returned 0.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

// Mounting usually needs root rights; when it fails, m_mounted tells the other methods that there
// is nothing to unmount or remount.
SmallTmpfs::SmallTmpfs(int kilobytes)
{
    if (!m_dir.isValid())
        return;
    m_mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"),
                                              m_dir.path()});
}

SmallTmpfs::~SmallTmpfs()
{
    // Runs before the members are destroyed, so the mount is gone before m_dir is. The lazy -l
    // detaches it even while a file on it is still open.
    if (m_mounted)
        run(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
}

void SmallTmpfs::fill()
{
    QFile filler(m_dir.path() + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    // The flush matters: QFile buffers writes, so a full file system may show only when the buffer
    // goes out. A failed write or flush is what ends the loop, which relies on the mount being
    // small.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Whatever did not fit as a block, byte by byte.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

// The kernel refuses this while a file on the mount is open for writing, so close such files
// first.
bool SmallTmpfs::remountReadOnly()
{
    return m_mounted && run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()});
}

} // namespace testsupport

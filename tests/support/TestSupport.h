#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Registers DejaVu Sans from its file and returns its family name, so glyph pixels are the same on
// every machine. Fails the test when the file cannot be loaded.
QString dejaVuSans();

// A file of the test data folder.
QString dataPath(const QString& relative);

// The text of the error f raises, or an empty text when it raises none.
template <class F>
QString errorOf(F&& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e.text();
    }
    return QString();
}

// A palette of sixteen entries per sub-palette, in fixed columns: white (248 248 248), black, red
// (248 000 000), then grey levels 24, 32, ... 120.
QStringList greyPaletteLines(int subPalettes = 1);

// count characters of printable ASCII, from the space on, repeated.
QString printableAscii(int count);

// Whole-file helpers for assertions and fixtures.
QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

} // namespace testsupport

#include <QTemporaryDir>

namespace testsupport {

// A small tmpfs mounted in a temporary folder, for faults root cannot override (a full disk, a
// read-only file system). mounted() is false where the test may not mount; skip then.
class SmallTmpfs {
public:
    explicit SmallTmpfs(int kilobytes = 64);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Fills the free space with a filler file.
    void fill();
    bool remountReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace testsupport

#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Registers DejaVu Sans from its file and returns its family name, so glyph pixels are the same on
// every machine. Fails the test when the file cannot be loaded.
QString dejaVuSans();

// A file of the test data folder.
QString dataPath(const QString& relative);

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

// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testsupport {

// Registers DejaVu Sans from its file and returns its family name, so glyph pixels are the same on
// every machine. Fails the test when the file cannot be loaded.
QString dejaVuSans();

// A file of the test data folder.
QString dataPath(const QString& relative);

// The "Twin Block" fixture: one family under two foundries, three 8x8 bitmap faces whose "B"s
// differ. Foundry "Alpha" makes only an italic face, foundry "Zulu" an upright one and a bold one.
inline const QString kTwinBlock = QStringLiteral("Twin Block");
inline const QByteArray kTwinBlockUpright = QByteArray::fromHex("8040201008040201"); // a \ stroke
inline const QByteArray kTwinBlockItalic = QByteArray::fromHex("0102040810204080");  // a / stroke
inline const QByteArray kTwinBlockBold = QByteArray::fromHex("ff818181818181ff");    // a frame

// The box around the ink of image: its pixels that are not white. Empty for an image all white.
QRect inkBox(const QImage& image);

// The 8 rows of the 8x8 block at the top left of the ink of image, as bytes with the leftmost pixel
// in the high bit: a Twin Block "B" drawn anywhere in the image.
QByteArray inkRows(const QImage& image);

// Registers the three files for this run, the italic foundry's first; returns kTwinBlock.
QString twinBlock();

// The environment of a program run whose font configuration (written into dir) holds the Twin
// Block files and no other font, with its cache in dir too.
QProcessEnvironment twinBlockEnvironment(const QString& dir);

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
// Writes bytes to a new file at path, or makes a FIFO there when bytes is empty; whether it could.
bool writeAllOrFifo(const QString& path, const QByteArray& bytes);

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

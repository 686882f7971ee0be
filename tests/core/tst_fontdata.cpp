// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "SNESImage/SNESImage.h"
#include "conversion/ExportFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Exercises TSNESFontObject, the store for a font's tile bytes and character widths, from an empty
// store to the files written from it. Each store test builds its own object, so the tests share no
// state. They probe the limits: tile bytes can be set above the saved area of 32768 bytes, and
// widths count only below the width count, which must be raised before a width is set. One test
// saves a store through the export set and the atomic file write, and expects the widths in a file
// named after the tile file. The rules for that name are checked by the table-driven test of
// widthFileName at the end.
class FontDataTest : public QObject {
    Q_OBJECT
private slots:
    void newStoreIsEmpty();
    void tileBytesAboveTheAreaAreIgnored();
    void widthsOnlyWithinTheCount();
    void widthTableGrowsPastItsFirstSize();
    void savedFilesHaveTheirExactSizes();
    void widthFileName_data();
    void widthFileName();
};

void FontDataTest::newStoreIsEmpty()
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    QCOMPARE(store.Name(), QStringLiteral("test"));
    QCOMPARE(store.Tag(), 1);
    QCOMPARE(store.MaxHeight(), 16);
    QCOMPARE(store.WidthCount(), 0);
    QCOMPARE(store.TileBytes(), QByteArray(32768, '\0'));
    // One index past the saved area can still be read, and it starts at zero.
    QCOMPARE(store.TileByte(32768), 0);
    QVERIFY(store.WidthBytes().isEmpty());
}

void FontDataTest::tileBytesAboveTheAreaAreIgnored()
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    store.SetTileByte(0, 0x11);
    store.SetTileByte(32767, 0x22);
    store.SetTileByte(32768, 0x33);
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and the loop would not
    // end. Were one of these writes to land on a lower index, its 0xEE would show up in the checks
    // below.
    for (int i = 32769; i <= 65535; ++i)
        store.SetTileByte(std::uint16_t(i), 0xEE);
    QCOMPARE(store.TileByte(0), 0x11);
    QCOMPARE(store.TileByte(32767), 0x22);
    QCOMPARE(store.TileByte(32768), 0x33); // kept, but never saved
    const QByteArray saved = store.TileBytes();
    QCOMPARE(saved.size(), 32768);
    QCOMPARE(quint8(saved.back()), 0x22);

    // A run of bytes is stored as each of its bytes would be: what passes index 32768 is dropped.
    TSNESFontObject runs(QStringLiteral("test"), 16, 1);
    const std::uint8_t bytes[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    // The three runs lie inside the area, across its end, and wholly past it.
    runs.SetTileBytes(32, bytes, 32);
    runs.SetTileBytes(32760, bytes, 32);
    runs.SetTileBytes(40000, bytes, 32);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(runs.TileByte(32 + i), bytes[i]);
    // The run from 32760 reaches 32768 with its ninth byte, so bytes[0] to bytes[8], the values 1
    // to 9, are kept and the other 23 are dropped.
    for (int i = 32760; i <= 32768; ++i)
        QCOMPARE(runs.TileByte(i), bytes[i - 32760]);
    // The neighbours of the first run, which fills 32 to 63, must stay untouched.
    QCOMPARE(runs.TileByte(31), 0);
    QCOMPARE(runs.TileByte(64), 0);
}

void FontDataTest::widthsOnlyWithinTheCount()
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    store.SetWidth(0, 5); // count 0: ignored
    QCOMPARE(store.Width(0), 0);
    store.SetWidthCount(2);
    store.SetWidth(0, 5);
    store.SetWidth(1, 255);
    store.SetWidth(2, 9); // at the count: ignored
    // A width is saved as one unsigned byte, so 255 comes back as 0xFF. The ignored third width
    // adds no byte.
    QCOMPARE(store.WidthBytes(), QByteArray("\x05\xff", 2));
    QCOMPARE(store.Width(2), 0);
    // Entries beyond a smaller count keep their value but are not saved.
    store.SetWidthCount(1);
    QCOMPARE(store.WidthBytes(), QByteArray("\x05", 1));
    store.SetWidthCount(2);
    QCOMPARE(store.WidthBytes(), QByteArray("\x05\xff", 2));
}

void FontDataTest::widthTableGrowsPastItsFirstSize()
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    // The count has to be held in more than 16 bits: 65536 is one more than the highest index,
    // 65535, and would become 0 in a std::uint16_t.
    store.SetWidthCount(65536);
    // Two neighbours get different values, so an entry lost or shifted between them is noticed.
    store.SetWidth(1539, 1);
    store.SetWidth(1540, 2);
    store.SetWidth(65535, 3);
    const QByteArray widths = store.WidthBytes();
    QCOMPARE(widths.size(), 65536);
    QCOMPARE(quint8(widths[1539]), 1);
    QCOMPARE(quint8(widths[1540]), 2);
    QCOMPARE(quint8(widths[65535]), 3);
    // An entry that was never set reads as zero.
    QCOMPARE(quint8(widths[40000]), 0);
    store.SetWidthCount(-5); // never reads outside the table
    QVERIFY(store.WidthBytes().isEmpty());
}

void FontDataTest::savedFilesHaveTheirExactSizes()
{
    QTemporaryDir dir;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    store.SetTileByte(5, 0xAB);
    // The count comes first, since SetWidth ignores an index at or above it.
    store.SetWidthCount(3);
    store.SetWidth(2, 7);
    const QString tiles = dir.filePath(QStringLiteral("font.bin"));
    const QString widths = dir.filePath(QStringLiteral("fontw.bin"));
    testsupport::writeAll(tiles, QByteArray(40000, 'x')); // replaced whole, not overwritten in part
    testsupport::writeAll(widths, QByteArray(40000, 'x'));
    // Saved as both programs save them: the tile file's set, through the file transaction.
    const conversion::TileMap map;
    const conversion::FinishedConversion done{store, map};
    // Only the tile path is passed in. That the width file changes too shows that exportSet adds
    // it to the set.
    const auto save = [&](const QString& path) {
        platform::writeFilesAtomically(conversion::exportSet({{conversion::ExportKind::Tiles, path}}, done));
    };
    save(tiles);
    const QByteArray tileBytes = testsupport::readAll(tiles);
    QCOMPARE(tileBytes.size(), 32768);
    QCOMPARE(quint8(tileBytes[5]), 0xAB);
    // The length is given because the bytes start with zeros. Without it QByteArray would stop at
    // the first zero and be empty.
    QCOMPARE(testsupport::readAll(widths), QByteArray("\0\0\x07", 3));

    // A failed write raises the error and leaves the files as they were.
    try {
        // The folder "missing" was never created in the temporary directory, so the write cannot
        // succeed.
        save(dir.filePath(QStringLiteral("missing/font.bin")));
        QFAIL("no error");
    } catch (const platform::Error& e) {
        QCOMPARE(e.text(), QStringLiteral("Path not found"));
    }
    QCOMPARE(testsupport::readAll(tiles), tileBytes);
    QCOMPARE(testsupport::readAll(widths), QByteArray("\0\0\x07", 3));
}

// The expected name is the part before the first dot, then "w", then everything from the last dot
// on: "a.b.bin" gives "a", "w" and ".bin". A name without a dot becomes just "w". Dots in the
// folder do not count.
void FontDataTest::widthFileName_data()
{
    QTest::addColumn<QString>("tiles");
    QTest::addColumn<QString>("widths");
    QTest::newRow("font.bin") << QStringLiteral("/data/font.bin") << QStringLiteral("/data/fontw.bin");
    QTest::newRow("a.b.bin") << QStringLiteral("/data/a.b.bin") << QStringLiteral("/data/aw.bin");
    QTest::newRow("no dot") << QStringLiteral("/data/font") << QStringLiteral("/data/w");
    QTest::newRow(".bin") << QStringLiteral("/data/.bin") << QStringLiteral("/data/w.bin");
    QTest::newRow("dots in the folder") << QStringLiteral("/my.fonts/font") << QStringLiteral("/my.fonts/w");
    QTest::newRow("no folder") << QStringLiteral("font.bin") << QStringLiteral("fontw.bin");
    QTest::newRow("trailing dot") << QStringLiteral("/d/font.") << QStringLiteral("/d/fontw.");
}

void FontDataTest::widthFileName()
{
    QFETCH(QString, tiles);
    QFETCH(QString, widths);
    // The leading colons pick the free function. Without them the name would mean this test slot.
    QCOMPARE(::widthFileName(tiles), widths);
}

// The generated moc code is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FontDataTest)
#include "tst_fontdata.moc"

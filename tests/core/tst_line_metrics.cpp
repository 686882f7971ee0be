// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The line metrics told from a font file alone (platform::lineMetricsOf) against the toolkit's font
// metrics of the same file registered for the run and drawn as the conversion draws it
// (platform::makeFont): every scalable font file of the system and of the test data at every size
// from 1 to 72 points and at 100, 144 and 255, either told equal or not told at all; and told for
// the fonts the conversion is checked with and the test fonts, whose tables take the toolkit's
// metrics from each of the places it reads. CTest runs it once more where no font file is installed
// but the one registered, so that the bold and italic faces of the system's families count too.

#include "platform/Fonts.h"
#include "platform/LineMetrics.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QtTest>

namespace {

// The files that must be told at every size: DejaVu Sans, Serif and Sans Mono, C059 (CFF
// outlines), Noto Sans Mono and the test fonts.
const QStringList kAnswered{
    QStringLiteral(VELLOMAR_DEJAVU_SANS),
    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
    QStringLiteral("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf"),
    QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf"),
    // The OS/2 table's Windows ascent and descent, huge (200 units to an em of 16).
    testsupport::dataPath(QStringLiteral("fonts/huge-metrics.ttf")),
    // The 'hhea' table's ascender and descender, where the Windows ones are zero.
    testsupport::dataPath(QStringLiteral("line-metrics/hhea-metrics.ttf")),
    // The OS/2 table's typographic ones, by its USE_TYPO_METRICS bit.
    testsupport::dataPath(QStringLiteral("line-metrics/typo-metrics.ttf")),
    // The 'hhea' ones, where the bit is set and the typographic ones are zero.
    testsupport::dataPath(QStringLiteral("line-metrics/zero-typo-metrics.ttf")),
    // FreeType's own, where the 'hhea' and the OS/2 Windows ones are zero.
    testsupport::dataPath(QStringLiteral("line-metrics/zero-line-metrics.ttf")),
    // The 'hhea' ones, where the OS/2 table is shorter than the toolkit reads.
    testsupport::dataPath(QStringLiteral("line-metrics/short-os2.ttf")),
};

QList<int> pointSizes()
{
    QList<int> sizes;
    for (int points = 1; points <= 72; ++points)
        sizes.append(points);
    sizes << 100 << 144 << 255;
    return sizes;
}

// The TrueType and OpenType files under folder and its subfolders, the broken fonts of the test
// data left out.
QStringList fontFilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.contains(QLatin1String("/broken/")))
            files.append(file);
    }
    return files;
}

} // namespace

class LineMetricsTest : public QObject {
    Q_OBJECT
private slots:
    void toldAsTheToolkitGivesThem_data();
    void toldAsTheToolkitGivesThem();
    void refusedWhereNoFaceIs();
};

void LineMetricsTest::toldAsTheToolkitGivesThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("answered");
    QStringList files = fontFilesUnder(QStringLiteral("/usr/share/fonts")) +
                        fontFilesUnder(QStringLiteral(VELLOMAR_TEST_DATA)) + kAnswered;
    files.sort();
    files.removeDuplicates();
    for (const QString& file : std::as_const(files))
        QTest::newRow(qPrintable(file)) << file << kAnswered.contains(file);
}

void LineMetricsTest::toldAsTheToolkitGivesThem()
{
    QFETCH(QString, file);
    QFETCH(bool, answered);
    const QByteArray bytes = testsupport::readAll(file);
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) {
        QVERIFY2(!answered, "the toolkit cannot load the file");
        QSKIP("the toolkit cannot load the file");
    }
    const auto unregister = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QVERIFY(!families.isEmpty());
    const QString family = families.constFirst();
    // Where another file of the family's is the one its regular face is drawn from (a bold or an
    // italic face of a family the system has), there is nothing of this file to compare.
    const QByteArray head = QRawFont(bytes, 12).fontTable("head");
    if (QRawFont::fromFont(platform::makeFont(family, 12)).fontTable("head") != head) {
        QVERIFY2(!answered, "the family's regular face is drawn from another file");
        // Where the file is the only one installed (CTest's tst_line_metrics_alone), it is drawn.
        QStringList others = QFontDatabase::families();
        others.removeIf([&](const QString& name) { return families.contains(name); });
        QVERIFY2(!others.isEmpty(), "the only font file installed is not the one drawn");
        QSKIP("the family's regular face is drawn from another file");
    }
    QList<int> untold;
    for (const int points : pointSizes()) {
        const int pixels = platform::pointsToPixels(points);
        const std::optional<platform::LineMetrics> told = platform::lineMetricsOf(bytes, 0, pixels);
        if (!told) {
            untold.append(points);
            continue;
        }
        const QFontMetrics toolkit(platform::makeFont(family, points));
        QCOMPARE(told->ascent, toolkit.ascent());
        QCOMPARE(told->height, toolkit.height());
    }
    if (!untold.isEmpty()) {
        QString sizes;
        for (const int points : std::as_const(untold))
            sizes += QString::number(points) + u' ';
        qInfo("not told at %lld of %lld sizes: %s", qlonglong(untold.size()), qlonglong(pointSizes().size()),
              qPrintable(sizes));
    }
    QVERIFY2(!answered || untold.isEmpty(), "a font that must be told is not told at every size");
}

void LineMetricsTest::refusedWhereNoFaceIs()
{
    // Not a font, a face the file does not have, no size: nothing is told.
    const QByteArray dejaVu = testsupport::readAll(QStringLiteral(VELLOMAR_DEJAVU_SANS));
    QVERIFY(platform::lineMetricsOf(dejaVu, 0, 17).has_value());
    QVERIFY(!platform::lineMetricsOf(QByteArray("not a font file"), 0, 17));
    QVERIFY(!platform::lineMetricsOf(QByteArray(), 0, 17));
    QVERIFY(!platform::lineMetricsOf(dejaVu, 1, 17));
    QVERIFY(!platform::lineMetricsOf(dejaVu, -1, 17));
    QVERIFY(!platform::lineMetricsOf(dejaVu, 0, 0));
    // A bitmap font has no outlines to scale: the toolkit's metrics are its own strike's.
    const QByteArray bdf = testsupport::readAll(testsupport::dataPath(QStringLiteral("fonts/twin-zulu-regular.bdf")));
    QVERIFY(!platform::lineMetricsOf(bdf, 0, 8));
}

QTEST_MAIN(LineMetricsTest)
#include "tst_line_metrics.moc"

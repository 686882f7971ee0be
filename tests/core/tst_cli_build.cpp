// vellomar-convert in a game's build: the tile file cut to the tiles used.

#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using testsupport::runConvert;

namespace {

const QString kDejaVu = QStringLiteral(VELLOMAR_DEJAVU_SANS);

} // namespace

class CliBuildTest : public QObject {
    Q_OBJECT
private slots:
    void trimArea_data();
    void trimArea();
};

// --trim-area writes the tile file up to the end of the last tile a glyph wrote, an empty tile
// of a space too; the bytes it writes are the whole area's first ones, and the width file is the
// same.
void CliBuildTest::trimArea_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("fewerTiles"); // a text whose tiles end before the text's
    QTest::newRow("1 bpp") << QStringLiteral("AB") << QStringLiteral("1") << QStringLiteral("A");
    QTest::newRow("2 bpp, a space last") << QStringLiteral("A ") << QStringLiteral("2") << QStringLiteral("A");
    QTest::newRow("4 bpp, shadowless W") << QStringLiteral("W") << QStringLiteral("4") << QString();
    QTest::newRow("no characters") << QString() << QStringLiteral("1") << QString();
}

void CliBuildTest::trimArea()
{
    QFETCH(QString, text);
    QFETCH(QString, depth);
    QFETCH(QString, fewerTiles);
    QTemporaryDir dir;
    const auto convert = [&](const QString& characters, const QStringList& more) {
        const QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-q"), QStringLiteral("-d"), depth,
                               QStringLiteral("-t"), characters};
        const auto run = runConvert(args + more, dir.path());
        if (run.exitCode != 0)
            qWarning() << run.err;
        return run.exitCode;
    };
    QCOMPARE(convert(text, {QStringLiteral("-o"), QStringLiteral("whole.bin")}), 0);
    QCOMPARE(convert(text, {QStringLiteral("--trim-area"), QStringLiteral("-o"), QStringLiteral("cut.bin")}), 0);
    const QByteArray whole = testsupport::readAll(dir.filePath(QStringLiteral("whole.bin")));
    const QByteArray cut = testsupport::readAll(dir.filePath(QStringLiteral("cut.bin")));
    QCOMPARE(whole.size(), 32768);
    QCOMPARE(cut.size() % (8 * depth.toInt()), 0);
    QCOMPARE(cut.isEmpty(), text.isEmpty());
    QCOMPARE(cut, whole.left(cut.size()));
    QCOMPARE(whole.mid(cut.size()), QByteArray(whole.size() - cut.size(), '\0'));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cutw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("wholew.bin"))));
    if (!fewerTiles.isEmpty()) {
        QCOMPARE(convert(fewerTiles, {QStringLiteral("--trim-area"), QStringLiteral("-o"), QStringLiteral("fewer.bin")}), 0);
        QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("fewer.bin"))).size() < cut.size());
    }
}

QTEST_GUILESS_MAIN(CliBuildTest)
#include "tst_cli_build.moc"

// Font files registered for a run, and the sorted places of their families in the font list.

#include "platform/Error.h"
#include "platform/Fonts.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QtTest>

class FontFileTest : public QObject {
    Q_OBJECT
private slots:
    void insertFontFamilies_data();
    void insertFontFamilies();
    void insertedListEqualsTheInstalledOrder();
    void loadFontFile();
    void loadFontFileErrors_data();
    void loadFontFileErrors();
};

void FontFileTest::insertFontFamilies_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("expected");
    const QStringList list{QStringLiteral("Arial"), QStringLiteral("Default"), QStringLiteral("noto"),
                           QStringLiteral("Zapf")};
    QTest::newRow("between, ignoring case")
        << list << QStringList{QStringLiteral("Mono")}
        << QStringList{QStringLiteral("Arial"), QStringLiteral("Default"), QStringLiteral("Mono"),
                       QStringLiteral("noto"), QStringLiteral("Zapf")};
    QTest::newRow("first and last") << list << QStringList{QStringLiteral("zz top"), QStringLiteral("aardvark")}
                                    << QStringList{QStringLiteral("aardvark"), QStringLiteral("Arial"),
                                                   QStringLiteral("Default"), QStringLiteral("noto"),
                                                   QStringLiteral("Zapf"), QStringLiteral("zz top")};
    QTest::newRow("listed already") << list << QStringList{QStringLiteral("noto"), QStringLiteral("Arial")} << list;
    QTest::newRow("into an empty list") << QStringList{} << QStringList{QStringLiteral("B"), QStringLiteral("a")}
                                        << QStringList{QStringLiteral("a"), QStringLiteral("B")};
}

void FontFileTest::insertFontFamilies()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, families);
    QFETCH(QStringList, expected);
    platform::insertFontFamilies(names, families);
    QCOMPARE(names, expected);
}

void FontFileTest::insertedListEqualsTheInstalledOrder()
{
    QStringList names = platform::installedFontFamilies();
    const QString family = QStringLiteral("DejaVu Sans");
    QVERIFY(names.removeAll(family) == 1);
    platform::insertFontFamilies(names, {family});
    QCOMPARE(names, platform::installedFontFamilies());
}

void FontFileTest::loadFontFile()
{
    const QStringList families = platform::loadFontFile(QStringLiteral(VELLOMAR_DEJAVU_SANS));
    QCOMPARE(families, QStringList{QStringLiteral("DejaVu Sans")});
}

void FontFileTest::loadFontFileErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    const QString pal = testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
    QTest::newRow("a palette") << pal << QStringLiteral("The file \"%1\" is not a font file").arg(pal);
    const QString empty = testsupport::dataPath(QStringLiteral("palette/broken/empty.pal"));
    QTest::newRow("an empty file") << empty << QStringLiteral("The file \"%1\" is not a font file").arg(empty);
    QTest::newRow("missing") << QStringLiteral("/nonexistent/a.ttf")
                             << QStringLiteral("Cannot open file \"/nonexistent/a.ttf\". No such file or directory");
    QTest::newRow("a folder") << QStringLiteral("/tmp") << QStringLiteral("Cannot open file \"/tmp\".");
}

void FontFileTest::loadFontFileErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    const QStringList before = platform::installedFontFamilies();
    try {
        platform::loadFontFile(path);
        QFAIL("no error");
    } catch (const platform::Error& e) {
        QVERIFY2(e.text().startsWith(error), qPrintable(e.text()));
    }
    QCOMPARE(platform::installedFontFamilies(), before);
}

QTEST_MAIN(FontFileTest)
#include "tst_fontfile.moc"

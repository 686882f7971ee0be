// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The font list: one entry per family, the family a name stands for and the face it draws; font
// files registered for a run, and the sorted places of their families in the list.

#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QtTest>

namespace {

// Names the font database may report but the program's list must not hold.
// machineFontsOncePerFamily uses them both ways: none may be listed, and a database entry with one
// of these names is not reported as missing.
const QStringList kGenericNames{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};

// "B" drawn in black on white with a font as it stands, without the program's name lookup.
QImage drawnB(const QFont& font)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the position of the baseline, so the ascent moves the letter down into the
    // image. At y 0 it would be drawn above the top edge.
    painter.drawText(QPoint(0, QFontMetrics(font).ascent()), QStringLiteral("B"));
    return image;
}

// The image cut to the box around its ink.
QImage inked(const QImage& image)
{
    // With the margins cut off, the position of the letter no longer matters, and a drawing by
    // QPainter can be compared pixel for pixel with one by the Canvas.
    return image.copy(testsupport::inkBox(image));
}

// The font the drawing surfaces make for a name at 13 points, but of a family under one foundry.
QFont underFoundry(const QString& family, const QString& foundry)
{
    QFont font = platform::makeFont(family, 13);
    // The family is replaced after makeFont has run, giving for example "Nimbus Sans [urw]".
    // Passing that name to makeFont would not do, since it is expected to choose an upright face
    // whatever foundry the name carries.
    font.setFamily(family + QStringLiteral(" [") + foundry + u']');
    return font;
}

// "B" drawn by a drawing surface of the program with a font name at 13 points.
QImage canvasB(const QString& name)
{
    platform::Canvas canvas(64, 64);
    // Unlike in drawnB, the name goes through the program's own lookup, so the tests can compare
    // what Qt draws for a name with what the program draws for it.
    canvas.setFontName(name);
    canvas.setFontSize(13);
    canvas.setFontColor(platform::kBlack);
    canvas.textOut(0, 0, QStringLiteral("B"));
    return canvas.image();
}

} // namespace

// Tests the platform functions that list, find, insert, load and draw fonts. They work on the font
// database of the whole process, whose content depends on the machine and on the fonts registered
// so far, so tests of the full list compare it with one read in the same test and not with fixed
// names. Tests that need certain URW fonts skip themselves when these are absent. The Twin Block
// fonts, registered through testsupport, give the foundry cases known faces on any machine.
class FontFileTest : public QObject {
    Q_OBJECT
private slots:
    void findFontFamily_data();
    void findFontFamily();
    void familyOfTwoFoundriesIsOneEntry();
    void familyDrawsItsUprightFace_data();
    void familyDrawsItsUprightFace();
    void machineFontsOncePerFamily();
    void nimbusSansDrawsUpright();
    void startFontIndex_data();
    void startFontIndex();
    void insertFontFamilies_data();
    void insertFontFamilies();
    void insertedListEqualsTheInstalledOrder();
    void loadFontFile_data();
    void loadFontFile();
    void loadFontFileErrors_data();
    void loadFontFileErrors();
};

// A place is an index into the list of five names in findFontFamily(), and -1 means no match. The
// rows fix the rule: case is ignored, a foundry in closed brackets at the end is dropped, and what
// remains must equal a whole entry. So "Nimbus" finds nothing although two entries begin with it,
// and an unclosed bracket stays part of the name and matches nothing.
void FontFileTest::findFontFamily_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("place");
    QTest::newRow("a family") << QStringLiteral("Nimbus Sans") << 3;
    QTest::newRow("in other case") << QStringLiteral("nimbus SANS") << 3;
    QTest::newRow("with a foundry") << QStringLiteral("Nimbus Sans [URW ]") << 3;
    QTest::newRow("with a foundry, other case") << QStringLiteral("c059 [UKWN]") << 1;
    QTest::newRow("a longer family with a foundry") << QStringLiteral("Nimbus Sans Narrow [urw]") << 4;
    QTest::newRow("Default") << QStringLiteral("default") << 0;
    QTest::newRow("the start of a family") << QStringLiteral("Nimbus") << -1;
    QTest::newRow("the start of a family with a foundry") << QStringLiteral("Nimbus [urw]") << -1;
    QTest::newRow("a bracket left open") << QStringLiteral("Nimbus Sans [urw") << -1;
    QTest::newRow("a foundry alone") << QStringLiteral("[urw]") << -1;
    QTest::newRow("not listed") << QStringLiteral("Sans Serif") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void FontFileTest::findFontFamily()
{
    QFETCH(QString, name);
    QFETCH(int, place);
    // "Nimbus Sans" stands before "Nimbus Sans Narrow" on purpose for the search: a match by
    // beginning alone would return 3 for the longer name, where 4 is expected.
    const QStringList names{QStringLiteral("Default"), QStringLiteral("C059"), QStringLiteral("DejaVu Sans"),
                            QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans Narrow")};
    // The place is converted because QCOMPARE wants both sides to have the same type.
    QCOMPARE(platform::findFontFamily(names, name), qsizetype(place));
}

void FontFileTest::familyOfTwoFoundriesIsOneEntry()
{
    const QString family = testsupport::twinBlock();
    // The font database names the family once per foundry, and each such name draws that
    // foundry's faces: Alpha only its italic one.
    const QStringList database = QFontDatabase::families();
    QVERIFY(database.contains(QStringLiteral("Twin Block [Alpha]")));
    QVERIFY(database.contains(QStringLiteral("Twin Block [Zulu]")));
    QFont italicFoundry(QStringLiteral("Twin Block [Alpha]"));
    italicFoundry.setPixelSize(8);
    // This proves the starting point: asked directly, Qt draws the italic face for this name. An
    // upright letter from the Canvas in familyDrawsItsUprightFace is therefore the work of the
    // program's lookup.
    QCOMPARE(testsupport::inkRows(drawnB(italicFoundry)), testsupport::kTwinBlockItalic);

    const QStringList fonts = platform::installedFontFamilies();
    QStringList twins;
    for (const QString& name : fonts) {
        // Comparing only the beginning also catches an entry that still carries its foundry, such
        // as "Twin Block [Alpha]", which would make the list longer than one.
        if (name.startsWith(family, Qt::CaseInsensitive))
            twins << name;
    }
    QCOMPARE(twins, QStringList{family});
    // "Open Font File" on one of its files adds nothing.
    QStringList names = fonts;
    // The insertion works on a copy, so that fonts stays as the reference.
    platform::insertFontFamilies(names, {family});
    QCOMPARE(names, fonts);
}

// The four names must all lead to the same drawing: the foundry in a name neither selects a face
// nor, when it is unknown, prevents the family from being found.
void FontFileTest::familyDrawsItsUprightFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the family") << QStringLiteral("Twin Block");
    QTest::newRow("with the foundry of only an italic face") << QStringLiteral("Twin Block [Alpha]");
    QTest::newRow("with the other foundry") << QStringLiteral("Twin Block [Zulu]");
    QTest::newRow("with a foundry that has none") << QStringLiteral("Twin Block [Nobody]");
}

void FontFileTest::familyDrawsItsUprightFace()
{
    QFETCH(QString, name);
    // Called for its effect of making the fonts available, since a row may be run on its own. The
    // returned name is not needed.
    testsupport::twinBlock();
    // The family has a bold face as well; the surface draws the upright one of normal weight.
    QFont bold(QStringLiteral("Twin Block"));
    bold.setPixelSize(8);
    bold.setBold(true);
    // Shows that the bold face can really be reached, so the upright result below is a choice
    // between faces and not the lack of another one.
    QCOMPARE(testsupport::inkRows(drawnB(bold)), testsupport::kTwinBlockBold);
    QCOMPARE(testsupport::inkRows(canvasB(name)), testsupport::kTwinBlockUpright);
}

void FontFileTest::machineFontsOncePerFamily()
{
    const QStringList fonts = platform::installedFontFamilies();
    QCOMPARE(fonts.count(QStringLiteral("Default")), 1);
    QSet<QString> seen;
    for (const QString& name : fonts) {
        // Names are folded before they are compared, so two entries that differ only in case count
        // as a duplicate.
        QVERIFY2(!seen.contains(name.toCaseFolded()), qPrintable(name + QStringLiteral(" is listed twice")));
        seen.insert(name.toCaseFolded());
        // familyOfFontName returns the name without its foundry, so a name that comes back
        // unchanged had none.
        QVERIFY2(platform::familyOfFontName(name) == name, qPrintable(name + QStringLiteral(" carries a foundry")));
    }
    for (const QString& alias : kGenericNames)
        QVERIFY2(!fonts.contains(alias, Qt::CaseInsensitive), qPrintable(alias + QStringLiteral(" is listed")));
    // Every family of the font database is listed, under its own name.
    for (const QString& entry : QFontDatabase::families()) {
        // findFontFamily drops the foundry of the database entry, so a single listed family
        // answers for all of its foundries: "Twin Block [Alpha]" and "Twin Block [Zulu]" are both
        // found at "Twin Block".
        if (!kGenericNames.contains(entry))
            QVERIFY2(platform::findFontFamily(fonts, entry) >= 0, qPrintable(entry + QStringLiteral(" is missing")));
    }
}

void FontFileTest::nimbusSansDrawsUpright()
{
    // The URW fonts of the set-up: Nimbus Sans comes from three foundries, one of which, "URW ",
    // has only italic faces.
    const QString family = QStringLiteral("Nimbus Sans");
    const QStringList database = QFontDatabase::families();
    // The name with this foundry stands for the whole arrangement the test needs. Without it there
    // is no italic-only foundry to tell apart, so the test is skipped and does not fail.
    if (!database.contains(QStringLiteral("Nimbus Sans [URW ]")))
        QSKIP("the fonts of fonts-urw-base35 are not installed as three foundries here");
    const QFont italic = underFoundry(family, QStringLiteral("URW "));
    // Confirms that this foundry's name really resolves to an italic face. Otherwise the later
    // check that the drawing differs from italicB would prove nothing.
    QCOMPARE(QFontInfo(italic).styleName(), QStringLiteral("Italic"));
    const QImage italicB = inked(drawnB(italic));
    QList<QImage> uprightBs;
    for (const QString& foundry : {QStringLiteral("urw"), QStringLiteral("UKWN")}) {
        const QFont upright = underFoundry(family, foundry);
        // A foundry's drawing becomes a reference only if its font resolves to the Regular face,
        // so the list ends up with two images at most.
        if (QFontInfo(upright).styleName() == QStringLiteral("Regular"))
            uprightBs << inked(drawnB(upright));
    }
    // With no reference the last check of the test could only fail, and would not say why. This
    // stops earlier, at the cause.
    QVERIFY(!uprightBs.isEmpty());

    const QStringList fonts = platform::installedFontFamilies();
    QCOMPARE(fonts.count(family), 1);
    // The family, and the name older alphabet files hold, draw an upright face.
    for (const QString& name : {family, QStringLiteral("Nimbus Sans [URW ]")}) {
        // The style name checks the font that makeFont chooses. The image checks below cover the
        // whole way through the Canvas, from the name to the pixels.
        QCOMPARE(QFontInfo(platform::makeFont(name, 13)).styleName(), QStringLiteral("Regular"));
        const QImage b = inked(canvasB(name));
        QVERIFY(b != italicB);
        // Either foundry's upright letter is accepted, as the test does not fix which of them
        // supplies the face.
        QVERIFY(uprightBs.contains(b));
    }
}

// The window starts in the second entry of its font list when that family draws Latin letters,
// else in the first later one that does: with the URW fonts of the set-up, the dingbats of
// D050000L sort second on a machine without C059.
void FontFileTest::startFontIndex_data()
{
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<int>("index");
    // Indexes count from 0, so the second entry is 1, and the Default entry at 0 is never the
    // expected start. In the row with two symbol fonts the search passes D050000L at 1 and
    // Standard Symbols PS at 2 and stops at URW Gothic, 3.
    const QString def = platform::kDefaultFontName;
    const QString dingbats = QStringLiteral("D050000L");
    QTest::newRow("the second draws Latin") << QStringList{def, QStringLiteral("C059"), dingbats} << 1;
    QTest::newRow("dingbats second") << QStringList{def, dingbats, QStringLiteral("DejaVu Sans")} << 2;
    QTest::newRow("dingbats second, a foundry's name after it")
        << QStringList{def, dingbats, QStringLiteral("Nimbus Sans [urw]")} << 2;
    QTest::newRow("symbols after the dingbats")
        << QStringList{def, dingbats, QStringLiteral("Standard Symbols PS"), QStringLiteral("URW Gothic")} << 3;
    QTest::newRow("nothing later draws Latin") << QStringList{def, dingbats} << 1;
    // The result is 1 even here, which is one past the end of the list. A caller has to compare it
    // with the size before using it as an index.
    QTest::newRow("one entry") << QStringList{def} << 1;
}

void FontFileTest::startFontIndex()
{
    QFETCH(QStringList, fonts);
    QFETCH(int, index);
    // Whether a family draws Latin letters is found out from the installed font, so the rows mean
    // something only where these fonts exist. D050000L, which nearly all rows use, stands for the
    // set.
    if (!platform::installedFontFamilies().contains(QStringLiteral("D050000L")))
        QSKIP("the fonts of fonts-urw-base35 are not installed here");
    QCOMPARE(platform::startFontIndex(fonts), qsizetype(index));
}

void FontFileTest::insertFontFamilies_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("expected");
    // The list is sorted without regard to case. By character codes "Zapf" would come before
    // "noto", because capitals have the lower codes.
    const QStringList list{QStringLiteral("Arial"), QStringLiteral("Default"), QStringLiteral("noto"),
                           QStringLiteral("Zapf")};
    QTest::newRow("between, ignoring case")
        << list << QStringList{QStringLiteral("Mono")}
        << QStringList{QStringLiteral("Arial"), QStringLiteral("Default"), QStringLiteral("Mono"),
                       QStringLiteral("noto"), QStringLiteral("Zapf")};
    // The new families are given in the wrong order, last one first, so each must find its own
    // place and cannot simply be added after the one before.
    QTest::newRow("first and last") << list << QStringList{QStringLiteral("zz top"), QStringLiteral("aardvark")}
                                    << QStringList{QStringLiteral("aardvark"), QStringLiteral("Arial"),
                                                   QStringLiteral("Default"), QStringLiteral("noto"),
                                                   QStringLiteral("Zapf"), QStringLiteral("zz top")};
    QTest::newRow("listed already") << list << QStringList{QStringLiteral("noto"), QStringLiteral("Arial")} << list;
    // The entry already in the list keeps its spelling: "NOTO" neither replaces "noto" nor is
    // added beside it.
    QTest::newRow("listed already in other case") << list << QStringList{QStringLiteral("NOTO"), QStringLiteral("zapf")}
                                                  << list;
    // The order among the new names ignores case too: "a" comes before "B", although its character
    // code is higher.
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
    // This removes the family and also checks that it was there exactly once. The test therefore
    // needs DejaVu Sans to be installed.
    QVERIFY(names.removeAll(family) == 1);
    platform::insertFontFamilies(names, {family});
    // The family must return to the place it was taken from. This ties the order used by
    // insertFontFamilies to that of installedFontFamilies: if only one of them changed its
    // sorting, families of opened files could land in the wrong place.
    QCOMPARE(names, platform::installedFontFamilies());
}

void FontFileTest::loadFontFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    // The macro must expand to a string literal, since QStringLiteral accepts nothing else.
    QTest::newRow("DejaVu Sans") << QStringLiteral(VELLOMAR_DEJAVU_SANS) << QStringLiteral("DejaVu Sans");
    // Files of two foundries and three faces must all report the same plain family name, without
    // foundry or style.
    for (const char* file : {"fonts/twin-alpha-italic.bdf", "fonts/twin-zulu-regular.bdf", "fonts/twin-zulu-bold.bdf"})
        QTest::newRow(file) << testsupport::dataPath(QString::fromLatin1(file)) << QStringLiteral("Twin Block");
    QTest::newRow("cli/block8.bdf") << testsupport::dataPath(QStringLiteral("cli/block8.bdf"))
                                    << QStringLiteral("Block Eight");
    QTest::newRow("golden/golden.bdf") << testsupport::dataPath(QStringLiteral("golden/golden.bdf"))
                                       << QStringLiteral("Golden Bits");
}

void FontFileTest::loadFontFile()
{
    QFETCH(QString, path);
    QFETCH(QString, family);
    // The result is a list, and a file holding one family must give exactly one name, even if that
    // family is already registered.
    QCOMPARE(platform::loadFontFile(path), QStringList{family});
}

// Each row pairs a path with the beginning of the expected message. The first rows are files that
// are no fonts or cannot be opened; those added through broken() are BDF files, each refused for
// its own fault.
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
    // BDF fonts the font engine would read past their data when it draws them.
    const auto broken = [](const char* file, const QString& fault) {
        const QString path = testsupport::dataPath(QStringLiteral("fonts/broken/") + QString::fromLatin1(file));
        // Both values go into one arg call, which fills the places in a single pass. With two
        // calls in a row, a "%2" inside the path would be replaced as well.
        QTest::newRow(file) << path << QStringLiteral("The font file \"%1\" is broken: %2").arg(path, fault);
    };
    broken("no-bitmap.bdf", QStringLiteral("the glyph \"U+0041\" at line 12 has no BITMAP"));
    broken("short-bitmap.bdf",
           QStringLiteral("the glyph \"U+0041\" at line 12 has 6 rows of BITMAP where its BBX is 7 high"));
    broken("short-row.bdf",
           QStringLiteral("the glyph \"U+0041\" at line 12 has too few hex digits for its BBX width of 5 at line 21"));
    broken("no-endfont.bdf", QStringLiteral("it ends without ENDFONT"));
    broken("bad-size.bdf", QStringLiteral("SIZE at line 4 is not a size and two resolutions"));
    broken("chars-wrong.bdf", QStringLiteral("CHARS at line 11 says 2 glyphs, the font holds 1"));
}

void FontFileTest::loadFontFileErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    // Taken before the attempt, as the reference for the check at the end.
    const QStringList before = platform::installedFontFamilies();
    try {
        platform::loadFontFile(path);
        QFAIL("no error");
    } catch (const platform::Error& e) {
        // Only the beginning is compared, so the message may go on after the expected text, and on
        // failure the full text is printed.
        QVERIFY2(e.text().startsWith(error), qPrintable(e.text()));
    }
    // A refused file must leave no trace: the check for faults may not leave a family of a broken
    // font in the list.
    QCOMPARE(platform::installedFontFamilies(), before);
}

QTEST_MAIN(FontFileTest)
#include "tst_fontfile.moc"

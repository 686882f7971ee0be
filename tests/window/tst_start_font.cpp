// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The font the window starts in, on a machine whose font list sorts a dingbat font second: the
// URW fonts' D050000L after C059. The test runs under a font configuration of its own, made
// before the application starts, that holds C059, D050000L and Nimbus Sans (DejaVu Sans is
// registered from its file, as in every window test).

#include "support/WindowSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

const QString kUrwFonts = QStringLiteral("/usr/share/fonts/");

} // namespace

class StartFontTest : public QObject {
    Q_OBJECT
private slots:
    void startsInAFontOfLetters();
};

// The second entry is D050000L, whose glyphs are symbols: the window starts in the first later
// entry that draws Latin letters, "Default" (the system font) here.
void StartFontTest::startsInAFontOfLetters()
{
    testsupport::WindowFixture f;
    const QStringList fonts = [&] {
        QStringList items;
        for (int i = 0; i < f.ui().FontList->count(); ++i)
            items << f.ui().FontList->item(i)->text();
        return items;
    }();
    if (fonts.value(1) != u"D050000L")
        QSKIP(qPrintable(QStringLiteral("the fonts of fonts-urw-base35 are not installed: ") + fonts.join(u',')));
    QCOMPARE(fonts, (QStringList{QStringLiteral("C059"), QStringLiteral("D050000L"), QStringLiteral("Default"),
                                 QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")}));
    QCOMPARE(f.w().FontListIndex(), 2);
    QCOMPARE(f.ui().FontList->currentItem()->text(), QStringLiteral("Default"));
    QCOMPARE(f.w().CurrentJob().glyphs.fontName, QStringLiteral("Default"));
}

int main(int argc, char** argv)
{
    // Only these fonts, before the font configuration is first read.
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("fonts"));
    // fonts-urw-base35 installs each font as OpenType and as Type 1; D050000L's OpenType file maps
    // its dingbats to Latin letters, its Type 1 file is a symbol font.
    for (const char* file : {"opentype/urw-base35/C059-Roman.otf", "opentype/urw-base35/D050000L.otf",
                             "type1/urw-base35/D050000L.t1", "opentype/urw-base35/NimbusSans-Regular.otf"})
        QFile::link(kUrwFonts + QLatin1StringView(file),
                    dir.filePath(QStringLiteral("fonts/")) + QFileInfo(QLatin1StringView(file)).fileName());
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write("<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + dir.filePath(QStringLiteral("fonts")).toUtf8() +
                 "</dir>\n  <cachedir>" + dir.filePath(QStringLiteral("cache")).toUtf8() +
                 "</cachedir>\n</fontconfig>\n");
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    StartFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_start_font.moc"

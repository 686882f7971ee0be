// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The whole job in the alphabet file, between the window and vellomar-convert both ways; the
// window's "Other Size…", its table exports and its CGRAM command.

#include "SNESImage/SNESImage.h"
#include "conversion/CharacterTable.h"
#include "conversion/ExportFormats.h"
#include "conversion/ConversionPass.h"
#include "conversion/WidthTable.h"
#include "palette/Cgram.h"
#include "platform/WindowPlatform.h"
#include "support/CliSupport.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using testsupport::runConvert;

namespace {

// The menu caption without a size. With a size of its own in use the window appends it in
// brackets, so size 11 reads as this text plus " (11)". The ellipsis is written as an escape,
// which keeps the literal independent of the source file's encoding.
const QString kOtherSize = QStringLiteral("Other Size\u2026");

// The shared 16-entry palette. Tests that save next to it or aim an export at it copy it into
// their temporary folder first, so the test data itself is not written to.
QString palette16()
{
    return testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
}

QString job(const char* name)
{
    return testsupport::dataPath(QStringLiteral("alphabet/job/") + QString::fromLatin1(name));
}

// Builds a name inside dir and creates nothing; subfolders such as "pal" have to be made with
// mkpath before a file is written there.
QString path(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromUtf8(name));
}

// An alphabet file of the four attributes used here and the given further ones.
QByteArray alphabetXml(const QByteArray& attributes, const QByteArray& text = "AB")
{
    // The attributes go in as they are, right after the space that ends the first literal, so the
    // caller passes well-formed XML with its own quotes. The fixed part names no size, palette,
    // colour or order: a job that leaves out the size keeps the window's 13.
    return R"(<vellomarconfig><alphabet fonttype="1" align="1" bitd="1" name="DejaVu Sans" )" + attributes + ">"
        + text + "</alphabet></vellomarconfig>";
}

// The answer is queued before the trigger because the command asks the chooser for its file while
// trigger() is still running. save() and openPalette() keep the same order. None of the three
// looks at the errors, so a caller that expects success checks f.errors itself.
void load(testsupport::WindowFixture& f, const QString& file)
{
    f.chooser.answer(file);
    f.ui().Open1->trigger();
}

void save(testsupport::WindowFixture& f, const QString& file)
{
    f.chooser.answer(file);
    f.ui().SaveAlphabettoFile1->trigger();
}

void openPalette(testsupport::WindowFixture& f, const QString& file)
{
    f.chooser.answer(file);
    f.ui().OpenPaletteFile1->trigger();
}

// The window's exports into folder: the tile and width files (named font), the width table for
// ca65 and as C, the character table and the CGRAM file.
void exportAll(testsupport::WindowFixture& f, const QString& folder)
{
    // The order matters. The pass comes first because the width and character tables refuse to
    // export without one. The tile file is saved before the width tables because from then on they
    // take their symbol names from it: font.bin gives "font", while a table exported before that
    // save is named after its own file. The CGRAM step needs a palette, which the caller has
    // loaded.
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.Convert1->trigger();
    f.chooser.answer(folder + QStringLiteral("/font.bin"));
    ui.SaveConversiontoFile1->trigger();
    // The second argument is the index of the file type in the dialog's list: 0 ca65, 1 asar, 2
    // WLA-DX, 3 C. The same typed name serves both exports without a clash, since type 0 makes it
    // font_widths.s and type 3 font_widths.h.
    f.chooser.answer(folder + QStringLiteral("/font_widths"), 0); // ca65; the type's extension is added
    ui.ExportWidths1->trigger();
    f.chooser.answer(folder + QStringLiteral("/font_widths"), 3); // C
    ui.ExportWidths1->trigger();
    f.chooser.answer(folder + QStringLiteral("/font"));
    ui.ExportCharacterTable1->trigger();
    f.chooser.answer(folder + QStringLiteral("/font"));
    ui.ConvertPaletteToSNESCGRAM1->trigger();
}

// The same files from vellomar-convert and an alphabet file, written into folder.
testsupport::ConvertRun convertAll(const QString& alphabet, const QString& folder)
{
    // The program runs inside folder, so the bare output names land there and a relative alphabet
    // path counts from there too. No option names the width file: fontw.bin comes out along with
    // the tile file given to -o. The run is returned so that the caller can judge its exit code.
    return runConvert({QStringLiteral("-a"), alphabet, QStringLiteral("-o"), QStringLiteral("font.bin"),
                       QStringLiteral("--widths-asm"), QStringLiteral("font_widths.s"), QStringLiteral("--widths-c"),
                       QStringLiteral("font_widths.h"), QStringLiteral("--tbl"), QStringLiteral("font.tbl"),
                       QStringLiteral("--cgram"), QStringLiteral("font.cgr"), QStringLiteral("-q")},
                      folder);
}

// The names stand in the order in which QDir lists them, by name with '.' before '_' before 'w',
// because compareFolders compares whole lists. A further export has to be entered at its sorted
// place.
const QStringList kExported{QStringLiteral("font.bin"),      QStringLiteral("font.cgr"),      QStringLiteral("font.tbl"),
                            QStringLiteral("font_widths.h"), QStringLiteral("font_widths.s"), QStringLiteral("fontw.bin")};

// Passes when both folders hold exactly the files of kExported and the contents match byte for
// byte. Comparing the complete listings first means that an extra file fails the check as surely
// as a missing one.
void compareFolders(const QString& a, const QString& b)
{
    QCOMPARE(QDir(a).entryList(QDir::Files), kExported);
    QCOMPARE(QDir(b).entryList(QDir::Files), kExported);
    for (const QString& name : kExported)
        QVERIFY2(testsupport::readAll(a + u'/' + name) == testsupport::readAll(b + u'/' + name), qPrintable(name));
    // Two sides that drew nothing would agree with each other, so the tile file must also differ
    // from 32768 zero bytes.
    QVERIFY(testsupport::readAll(a + QStringLiteral("/font.bin")) != QByteArray(32768, 0));
}

// The text of job/full.xfc.
const QString kFullText = QStringLiteral("Wig \u00c41;*/\\\n\u00ff\u20ac jq\"AW");

} // namespace

// Tests of one job carried through the window, the alphabet file and the command line program. The
// tests build their own WindowFixture, so no window state passes from one to the next. The fixture
// takes the user's place: chooser and sizes hold the answers to file and size questions and record
// what was asked, and errors collects the messages. A slot ending in _data supplies the rows for
// the slot of the same name without that ending.
class JobWindowTest : public QObject {
    Q_OBJECT
private slots:
    void savedInTheWindowConvertedByTheProgram();
    void madeByHandOpenedInTheWindow();
    void loadStopsAtTheFailingStep_data();
    void loadStopsAtTheFailingStep();
    void colourEntriesOnceTheyArePicked();
    void palettePathRelativeOrAbsolute();
    void otherSize();
    void loadedSizePicksItsItem_data();
    void loadedSizePicksItsItem();
    void sizeDialog();
    void sizeDialogSaysWhyItRefuses_data();
    void sizeDialogSaysWhyItRefuses();
    void exportWidthsByFileType_data();
    void exportWidthsByFileType();
    void exportDialogTakesTheTypesExtension();
    void exportsNeedAPass();
    void exportItemsFollowTheList_data();
    void exportItemsFollowTheList();
    void characterTableWarning();
    void cgramCommand();
};

// Window to program: the job is set up through the controls and saved, the window exports its
// files, and the program makes the same files from the saved job alone. A setting that the save
// leaves out would show up as a difference between the two folders.
void JobWindowTest::savedInTheWindowConvertedByTheProgram()
{
    QTemporaryDir dir;
    // The palette lies in a subfolder of the place where font.xfc is saved, so the file must name
    // it by the relative path pal/font.pal.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pal")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("window")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")));
    QVERIFY(QFile::copy(palette16(), path(dir, "pal/font.pal")));

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.SetFontListIndex(f.fontIndex(testsupport::dejaVuSans()));
    ui.CBDepth->SetItemIndex(2);
    openPalette(f, path(dir, "pal/font.pal"));
    ui.CBAlign->SetItemIndex(0);
    w.CBAlignChange(ui.CBAlign);
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(2);
    ui.SPEY->SetValue(3);
    f.pickColours(12, 3);
    f.sizes.answer(11);
    ui.OtherSize1->trigger();
    ui.SNES4BppPlaneOrder1->trigger();
    ui.Charactersmemo->setPlainText(kFullText);
    // The space's width set by hand in the tile view: part of the job too.
    ui.Convert1->trigger();
    // The glyph is looked up in the map of the last pass, so Convert has to run first. The width
    // set here is kept by character and not by glyph number, which is why it is found under U' '
    // and saved as a "w" entry for the space.
    ui.TilesDock->SelectGlyph(conversion::firstGlyphOf(w.LastTileMap(), U' '));
    testsupport::control<QSpinBox>(w, "SEGlyphWidth")->setValue(7);
    QCOMPARE(w.FWidthOverrides.find(U' '), std::optional<std::uint8_t>(7));
    save(f, path(dir, "font.xfc"));
    QCOMPARE(f.errors.texts(), QStringList());
    const QByteArray saved = testsupport::readAll(path(dir, "font.xfc"));
    // The attributes are matched as one run of text, which fixes their order as well as their
    // values: 11 comes from the answered size question, 12 and 3 from the picked colours, and
    // "snes" from the plane order command.
    QVERIFY2(saved.contains(R"(name="DejaVu Sans" size="11" color="12" shadowcolor="3" palette="pal/font.pal" )"
                            R"(order="snes">)"),
             saved.constData());
    // The shadow offsets are the 2 and 3 set in SPEX and SPEY. Matching up to the end of the file
    // also shows that nothing follows the widths.
    QVERIFY2(saved.endsWith("</alphabet>\n  <shadow XDiff=\"2\" YDiff=\"3\" />\n"
                            "  <widths>\n    <w c=\" \" v=\"7\" />\n  </widths>\n</vellomarconfig>\n"),
             saved.constData());

    // exportAll converts again, so these files come from a new pass that has to pick up the width
    // set by hand after the previous one.
    exportAll(f, path(dir, "window"));
    QCOMPARE(f.errors.texts(), QStringList());
    // Glyph 3 is the space: the width file and the tables hold the width set by hand.
    const QByteArray widths = testsupport::readAll(path(dir, "window/fontw.bin"));
    // The text starts with "Wig ", so W, i and g are glyphs 0 to 2 and byte 3 of the width file
    // belongs to the space.
    QCOMPARE(widths.at(3), char(7));
    QCOMPARE(testsupport::readAll(path(dir, "window/font_widths.h")),
             conversion::widthTableC(widths, w.FConversion->GlyphCharacters(), QStringLiteral("font")));
    const auto run = convertAll(QStringLiteral("../font.xfc"), path(dir, "program"));
    // The program's exit code has to match the window's status panel: 0 when panel 1 is empty, 3
    // when it holds a message. Testing for 0 alone would fail on a job that both sides convert
    // with a remark.
    QCOMPARE(run.exitCode, ui.StatusBar1->PanelText(1).isEmpty() ? 0 : 3);
    compareFolders(path(dir, "window"), path(dir, "program"));
    // The hand-made file of the other test holds the same job.
    QCOMPARE(testsupport::readAll(path(dir, "window/font.bin")),
             [&] {
                 // This run writes into "pal" so that its output stays apart from the two folders
                 // compared above. Only its tile file is read back.
                 convertAll(job("full.xfc"), path(dir, "pal"));
                 return testsupport::readAll(path(dir, "pal/font.bin"));
             }());
}

// Program to window: a job file written by hand is loaded, each setting is checked in the window,
// and the exports of both sides are compared. The job is then saved again and converted once more,
// which shows that loading and saving lose nothing the tile file depends on.
void JobWindowTest::madeByHandOpenedInTheWindow()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("window")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")));
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    load(f, job("full.xfc"));
    QCOMPARE(f.errors.texts(), QStringList());

    // Each attribute as the user's own command would have set it.
    QCOMPARE(w.MemoText(), kFullText);
    // No menu item stands for size 11, so the load has to tick the Other Size item and show the
    // number in its caption.
    QCOMPARE(w.FFontSize, 11);
    QVERIFY(ui.OtherSize1->isChecked());
    QCOMPARE(ui.OtherSize1->text(), kOtherSize + QStringLiteral(" (11)"));
    QVERIFY(w.FPalette);
    QCOMPARE(w.FPalette->Count(), 16);
    QCOMPARE(w.FPalette->Depth(), 2);
    QCOMPARE(w.FPaletteFileName, QFileInfo(palette16()).absoluteFilePath());
    QVERIFY(ui.ImageColorPalette->isEnabled());
    QCOMPARE(ui.LblColor->Color(), platform::Color(w.FPalette->GetColor(12)));
    QCOMPARE(ui.LblColor->toolTip(), platform::colorText(platform::Color(w.FPalette->GetColor(12))));
    QCOMPARE(w.PreviewCanvas().fontColor(), ui.LblColor->Color());
    QCOMPARE(w.FSelectedColorIndex, 12);
    QCOMPARE(w.FPaletteNumber, 0);
    QCOMPARE(ui.LblShdawColor->Color(), platform::Color(w.FPalette->GetColor(3)));
    QVERIFY(ui.SNES4BppPlaneOrder1->isChecked());
    // The entry numbers are stored beside the colours themselves. A saved job names entries, and
    // two entries of a palette can hold the same colour, so the number could not be worked out
    // from the colour.
    QCOMPARE(w.FTextColorEntry, std::optional<std::uint16_t>(12));
    QCOMPARE(w.FShadowColorEntry, std::optional<std::uint16_t>(3));

    exportAll(f, path(dir, "window"));
    QCOMPARE(f.errors.texts(), QStringList());
    const auto run = convertAll(job("full.xfc"), path(dir, "program"));
    QCOMPARE(run.exitCode, ui.StatusBar1->PanelText(1).isEmpty() ? 0 : 3);
    compareFolders(path(dir, "window"), path(dir, "program"));

    // Saved again, the file holds the same job (the palette now beside nothing: absolute).
    save(f, path(dir, "again.xfc"));
    // This run comes after compareFolders because it adds again.bin to the program folder, which
    // the exact listing there would reject. It takes the saved copy of the job, and its tile file
    // must equal the font.bin of the first run.
    const auto again = runConvert({QStringLiteral("-a"), path(dir, "again.xfc"), QStringLiteral("-o"),
                                   QStringLiteral("again.bin")},
                                  path(dir, "program"));
    QCOMPARE(again.exitCode, run.exitCode);
    QCOMPARE(testsupport::readAll(path(dir, "program/again.bin")), testsupport::readAll(path(dir, "program/font.bin")));
}

// Together the rows pin down the order in which a load applies a job: text, size, palette, text
// colour, shadow colour, plane order. A failure keeps what came before it and drops what comes
// after. Shadow entry 99, for instance, leaves the palette loaded and text entry 5 picked, but
// "snes" is not set although the file asks for it. In the error texts '@' stands for the temporary
// folder.
void JobWindowTest::loadStopsAtTheFailingStep_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("size");         // the size after the load
    QTest::addColumn<bool>("palette");      // a palette loaded
    QTest::addColumn<int>("colourEntry");   // FTextColorEntry, -1 for none
    QTest::addColumn<bool>("snes");
    // The palette p.pal exists, yet it is expected not to be loaded: the bad size stops the load
    // before the palette's turn, and the size stays at the initial 13.
    QTest::newRow("a size outside 1 to 255") << QByteArray(R"(size="300" palette="p.pal")")
                                             << QStringLiteral("The \"size\" attribute of \"alphabet\" is 300") << 13
                                             << false << -1 << false;
    // The palette name has no folder, so it is looked for beside the alphabet file, and the
    // message gives that full path. Size 10 was applied before the failure and stays.
    QTest::newRow("a palette that does not exist")
        << QByteArray(R"(size="10" palette="none.pal" color="1")") << QStringLiteral("Cannot open file \"@/none.pal\". "
                                                                                    "No such file or directory")
        << 10 << false << -1 << false;
    QTest::newRow("a broken palette: the swatches drawn before the faulty entry stay")
        << QByteArray(R"(size="10" palette="broken.pal" color="1")") << QStringLiteral("'x' is not a valid integer value")
        << 10 << true << -1 << false;
    // Entries count from 0, so a palette of 16 ends at entry 15 and 16 is the first number past
    // it.
    QTest::newRow("a colour past the palette")
        << QByteArray(R"(palette="p.pal" color="16" order="snes")")
        << QStringLiteral("The \"color\" attribute of the alphabet file \"@/f.xfc\" names palette entry 16, past the "
                          "palette, which has 16 entries")
        << 13 << true << -1 << false;
    QTest::newRow("a shadow colour past the palette")
        << QByteArray(R"(palette="p.pal" color="5" shadowcolor="99" order="snes")")
        << QStringLiteral("names palette entry 99, past the palette") << 13 << true << 5 << false;
    QTest::newRow("an unknown order") << QByteArray(R"(palette="p.pal" color="5" order="planes")")
                                      << QStringLiteral("The \"order\" attribute of \"alphabet\" is \"planes\": it takes "
                                                        "\"row\" or \"snes\"")
                                      << 13 << true << 5 << false;
    QTest::newRow("a colour without any palette") << QByteArray(R"(color="2")")
                                                  << QStringLiteral("names palette entry 2, but there is no palette")
                                                  << 13 << false << -1 << false;
    // An empty error text means that the load must report nothing.
    QTest::newRow("all well") << QByteArray(R"(size="9" palette="p.pal" color="5" order="snes")") << QString() << 9
                              << true << 5 << true;
}

void JobWindowTest::loadStopsAtTheFailingStep()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, error);
    QFETCH(int, size);
    QFETCH(bool, palette);
    QFETCH(int, colourEntry);
    QFETCH(bool, snes);
    QTemporaryDir dir;
    // Both palettes are written for every row, and the row's own palette attribute decides which
    // one is opened, if one is.
    QVERIFY(QFile::copy(palette16(), path(dir, "p.pal")));
    testsupport::writeAll(path(dir, "broken.pal"), "JASC-PAL\n0100\n3\n  0   0   0\nx\n255 255 255\n");
    testsupport::writeAll(path(dir, "f.xfc"), alphabetXml(attributes, "loaded"));

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Read before the load, because rows that end without a usable palette colour must leave the
    // swatch as it was.
    const platform::Color colour = ui.LblColor->Color();
    load(f, path(dir, "f.xfc"));
    if (error.isEmpty()) {
        QCOMPARE(f.errors.texts(), QStringList());
    } else {
        // Exactly one message: the load ends at the first failure instead of going on and
        // reporting later ones. The expected text is searched for within the message, so a row may
        // give just the part that matters. replace() changes its string in place, hence the copy.
        QCOMPARE(f.errors.texts().size(), 1);
        QVERIFY2(f.errors.last().contains(QString(error).replace(u'@', dir.path())), qPrintable(f.errors.last()));
    }
    // The steps before the failing one stay applied: the memo, the size, the palette.
    QCOMPARE(w.MemoText(), QStringLiteral("loaded"));
    QCOMPARE(w.FFontSize, size);
    QCOMPARE(bool(w.FPalette), palette);
    QCOMPARE(ui.ImageColorPalette->isEnabled(), palette);
    QCOMPARE(w.FTextColorEntry ? int(*w.FTextColorEntry) : -1, colourEntry);
    // The text colour is the entry's picked, or with none picked the first entry of the palette's
    // own, or with no palette the colour it was.
    platform::Color expected = colour;
    // With no entry picked the lookup is for entry 1. In p.pal that gives a colour. In broken.pal
    // entry 1 is the line "x", so GetColor throws and expected keeps the colour read before the
    // load. The catch is therefore part of working out the expected value, not a tolerated failure
    // of the window.
    try {
        if (palette)
            expected = platform::Color(w.FPalette->GetColor(std::uint16_t(colourEntry < 0 ? 1 : colourEntry)));
    } catch (const platform::Error&) {
        // An entry that does not convert gives no colour: the one before stays.
    }
    QCOMPARE(ui.LblColor->Color(), expected);
    QCOMPARE(ui.SNES4BppPlaneOrder1->isChecked(), snes);
}

// An entry number gets into the saved file through a pick by the user. A new window, and one that
// has just opened a palette, save no "color" attribute.
void JobWindowTest::colourEntriesOnceTheyArePicked()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(palette16(), path(dir, "p.pal")));
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Saves over the same file each time and returns its bytes, so every check sees the job as it
    // stands at that moment.
    const auto saved = [&] {
        save(f, path(dir, "s.xfc"));
        return testsupport::readAll(path(dir, "s.xfc"));
    };
    QVERIFY(!saved().contains(" color="));
    openPalette(f, path(dir, "p.pal"));
    QByteArray bytes = saved();
    // Opening the palette adds its name to the job but picks no entry. The match runs from the
    // size straight to the palette, so a colour written between them would fail it.
    QVERIFY2(bytes.contains(R"( size="13" palette="p.pal" order="row">)"), bytes.constData());

    // The left button picks the text colour and the right button, further down, the shadow colour.
    // The second pick must leave the first in place.
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(5));
    bytes = saved();
    QVERIFY2(bytes.contains(R"( size="13" color="5" palette="p.pal" order="row">)"), bytes.constData());
    QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {}, testsupport::swatchPoint(7));
    bytes = saved();
    QVERIFY2(bytes.contains(R"( size="13" color="5" shadowcolor="7" palette="p.pal" order="row">)"), bytes.constData());
    // A click beside the 16 swatches picks nothing: no entry could give its colour back.
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(40));
    QCOMPARE(w.FSelectedColorIndex, 5);
    bytes = saved();
    QVERIFY2(bytes.contains(R"( size="13" color="5" shadowcolor="7" palette="p.pal" order="row">)"), bytes.constData());
    QCOMPARE(f.errors.texts(), QStringList());
}

// A palette in the alphabet file's folder or below it is saved as a relative path, otherwise as an
// absolute one. With the palette at a/b/p.pal, a file in a gets b/p.pal and a file in a/b gets
// p.pal, while a file in "other" gets the full path and not one that climbs with "..".
void JobWindowTest::palettePathRelativeOrAbsolute()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    QVERIFY(QFile::copy(palette16(), path(dir, "a/b/p.pal")));
    testsupport::WindowFixture f;
    openPalette(f, path(dir, "a/b/p.pal"));
    save(f, path(dir, "a/below.xfc"));
    save(f, path(dir, "a/b/beside.xfc"));
    save(f, path(dir, "a/b/c.xfc"));
    QDir(dir.path()).mkpath(QStringLiteral("other"));
    save(f, path(dir, "other/elsewhere.xfc"));
    QVERIFY(testsupport::readAll(path(dir, "a/below.xfc")).contains(R"( palette="b/p.pal" )"));
    QVERIFY(testsupport::readAll(path(dir, "a/b/beside.xfc")).contains(R"( palette="p.pal" )"));
    QVERIFY(testsupport::readAll(path(dir, "other/elsewhere.xfc"))
                .contains(" palette=\"" + QFileInfo(path(dir, "a/b/p.pal")).absoluteFilePath().toUtf8() + "\" "));
    // Each opens its palette in a fresh window, wherever the file lies.
    for (const char* file : {"a/below.xfc", "a/b/beside.xfc", "other/elsewhere.xfc"}) {
        // A new window has no palette yet, so one found after the load can only have come from the
        // file. The first window would still hold its own.
        testsupport::WindowFixture g;
        load(g, path(dir, file));
        QCOMPARE(g.errors.texts(), QStringList());
        QVERIFY(g.w().FPalette);
        // Canonical paths are compared because the temporary folder may itself be reached through
        // a link, which gives one file two spellings.
        QCOMPARE(QFileInfo(g.w().FPaletteFileName).canonicalFilePath(),
                 QFileInfo(path(dir, "a/b/p.pal")).canonicalFilePath());
    }
    QCOMPARE(f.errors.texts(), QStringList());
}

void JobWindowTest::otherSize()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QCOMPARE(ui.OtherSize1->text(), kOtherSize);
    QVERIFY(ui.OtherSize1->isCheckable());
    QCOMPARE(ui.OtherSize1->actionGroup(), ui.FontSizeGroup);

    // The size question is answered from a queue, in the same way as the file dialogs: answer()
    // and cancel() have to come before the trigger that uses them.
    f.sizes.answer(6);
    int before = w.RefreshCount();
    ui.OtherSize1->trigger();
    QCOMPARE(f.sizes.asked(), QList<int>{13}); // the question starts from the size in use
    QCOMPARE(w.FFontSize, 6);
    QVERIFY(ui.OtherSize1->isChecked());
    QVERIFY(!ui.N131->isChecked());
    QCOMPARE(ui.OtherSize1->text(), kOtherSize + QStringLiteral(" (6)"));
    // One redraw per change of size. A count two higher would mean that the preview is refreshed
    // twice for one command.
    QCOMPARE(w.RefreshCount(), before + 1);
    QCOMPARE(w.PreviewCanvas().fontSize(), 6);

    // A cancelled question changes nothing, whichever item was ticked.
    f.sizes.cancel();
    before = w.RefreshCount();
    ui.OtherSize1->trigger();
    QCOMPARE(w.FFontSize, 6);
    QVERIFY(ui.OtherSize1->isChecked());
    QCOMPARE(w.RefreshCount(), before);
    ui.N91->trigger();
    QCOMPARE(ui.OtherSize1->text(), kOtherSize);
    f.sizes.cancel();
    // Triggering a checkable action in an exclusive group ticks it before its command runs. When
    // the question is cancelled the tick has therefore already moved from N91, and the command has
    // to give it back.
    ui.OtherSize1->trigger();
    QCOMPARE(w.FFontSize, 9);
    QVERIFY(ui.N91->isChecked());
    QVERIFY(!ui.OtherSize1->isChecked());
    // Cancelled questions are listed too: 13 at the start, 6 for the one cancelled after that, and
    // 9 for the one after N91. The outer parentheses keep the commas from splitting the macro's
    // arguments.
    QCOMPARE(f.sizes.asked(), (QList<int>{13, 6, 9}));

    // The largest size, and the conversion draws at it as the program does.
    f.sizes.answer(255);
    ui.OtherSize1->trigger();
    QCOMPARE(w.FFontSize, 255);
    // The job handed to a conversion carries the size unchanged, with no smaller limit applied on
    // the way.
    QCOMPARE(w.CurrentJob().glyphs.fontSize, 255);
    QCOMPARE(f.errors.texts(), QStringList());
}

// The limits are tried from just outside, 0 and 256, and from further off with 300. An empty field
// has its own message because there is no number to call too large or too small.
void JobWindowTest::sizeDialogSaysWhyItRefuses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("300") << QStringLiteral("300") << QStringLiteral("300 pt is too large: the largest size is 255 pt");
    QTest::newRow("256") << QStringLiteral("256") << QStringLiteral("256 pt is too large: the largest size is 255 pt");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0 pt is too small: the smallest size is 1 pt");
    QTest::newRow("nothing") << QString() << QStringLiteral("Type a size from 1 to 255 pt");
}

// A size outside 1 to 255 stands in the field as typed; the dialog says why it does not take it,
// and neither Enter nor OK takes it. A size in the range typed over it is taken.
void JobWindowTest::sizeDialogSaysWhyItRefuses()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    const std::unique_ptr<QDialog> dialog = platform::makeFontSizeDialog(13, nullptr);
    auto* points = dialog->findChild<QSpinBox*>(QStringLiteral("points"));
    auto* pixels = dialog->findChild<QLabel*>(QStringLiteral("pixels"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(points && pixels && buttons);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const int width = dialog->width();
    // selectAll leaves out the " pt" suffix, so typing replaces the number alone. The Backspace
    // serves the row that types nothing: without it the field would still hold 13.
    points->selectAll();
    QTest::keyClick(points, Qt::Key_Backspace);
    QTest::keyClicks(points, typed);
    QCOMPARE(points->text(), typed + QStringLiteral(" pt"));
    QCOMPARE(pixels->text(), said);
    QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QTest::keyClick(points, Qt::Key_Return);
    // Rejected is also the result of a dialog that has not been closed yet, so the result alone
    // proves little. That the dialog is still visible shows that Enter was not taken.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(points->text(), typed + QStringLiteral(" pt"));
    QCOMPARE(pixels->text(), said);
    // The refusals are longer or shorter than the usual line, and the dialog must not change its
    // width as they come and go.
    QCOMPARE(dialog->width(), width);

    points->selectAll();
    QTest::keyClicks(points, QStringLiteral("25"));
    // A point is 1/72 inch, so 25 pt at 96 dpi is 25 * 96 / 72 = 33.3, shown as 33 pixels.
    QCOMPARE(pixels->text(), QStringLiteral("25 pt: a font 33 pixels high at 96 dpi"));
    QVERIFY(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QTest::keyClick(points, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(points->value(), 25);
}

// Sizes 9, 10 and 13 have menu items of their own. The others go to Other Size, and so does 14: an
// item for it exists but is hidden, and a tick there could not be seen.
void JobWindowTest::loadedSizePicksItsItem_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("item");
    QTest::newRow("9") << 9 << QStringLiteral("N91");
    QTest::newRow("10") << 10 << QStringLiteral("N101");
    QTest::newRow("13") << 13 << QStringLiteral("N131");
    QTest::newRow("14, a hidden item's size") << 14 << QStringLiteral("OtherSize1");
    QTest::newRow("1") << 1 << QStringLiteral("OtherSize1");
    QTest::newRow("255") << 255 << QStringLiteral("OtherSize1");
}

void JobWindowTest::loadedSizePicksItsItem()
{
    QFETCH(int, size);
    QFETCH(QString, item);
    QTemporaryDir dir;
    testsupport::writeAll(path(dir, "s.xfc"), alphabetXml("size=\"" + QByteArray::number(size) + '"'));
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    f.sizes.answer(7);
    // Starting from an other size of 7 puts the tick and the " (7)" caption on that item, so a
    // load of 9, 10 or 13 has to take both away again.
    ui.OtherSize1->trigger();
    load(f, path(dir, "s.xfc"));
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(w.FFontSize, size);
    QCOMPARE(ui.FontSizeGroup->checkedAction()->objectName(), item);
    QCOMPARE(ui.OtherSize1->text(), item == u"OtherSize1" ? kOtherSize + QStringLiteral(" (%1)").arg(size) : kOtherSize);
    QCOMPARE(f.sizes.asked().size(), 1); // a loaded size asks nothing
}

// The pixel figure is points * 96 / 72, rounded: 13 gives 17.3 and shows 17, while 1 gives 1.3 and
// shows 1, with "pixel" in the singular.
void JobWindowTest::sizeDialog()
{
    const std::unique_ptr<QDialog> dialog = platform::makeFontSizeDialog(13, nullptr);
    auto* points = dialog->findChild<QSpinBox*>(QStringLiteral("points"));
    auto* pixels = dialog->findChild<QLabel*>(QStringLiteral("pixels"));
    QVERIFY(points && pixels);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Other Size"));
    QCOMPARE(points->minimum(), 1);
    QCOMPARE(points->maximum(), 255);
    QCOMPARE(points->value(), 13);
    QCOMPARE(pixels->text(), QStringLiteral("13 pt: a font 17 pixels high at 96 dpi"));
    // The pixel heights of pixel fonts: 8 px is 6 pt, 16 px is 12 pt.
    points->setValue(6);
    QCOMPARE(pixels->text(), QStringLiteral("6 pt: a font 8 pixels high at 96 dpi"));
    points->setValue(12);
    QCOMPARE(pixels->text(), QStringLiteral("12 pt: a font 16 pixels high at 96 dpi"));
    points->setValue(1);
    QCOMPARE(pixels->text(), QStringLiteral("1 pt: a font 1 pixel high at 96 dpi"));
    // A starting size outside the range is brought to the nearer limit: 0 becomes 1 and 300
    // becomes 255. The temporary dialog lives until the end of the statement, long enough for its
    // value to be read.
    QCOMPARE(platform::makeFontSizeDialog(0, nullptr)->findChild<QSpinBox*>(QStringLiteral("points"))->value(), 1);
    QCOMPARE(platform::makeFontSizeDialog(300, nullptr)->findChild<QSpinBox*>(QStringLiteral("points"))->value(), 255);

    // Typed and confirmed with Enter, the size is the answer.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    points->selectAll();
    QTest::keyClicks(points, QStringLiteral("21"));
    QTest::keyClick(points, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(points->value(), 21);
}

// A name typed without an extension takes the first one of the chosen file type, and a name that
// has one keeps it. The form is a piece of syntax peculiar to the type, so the row "t.h" with type
// 2 shows that the contents follow the chosen type even when the name suggests C.
void JobWindowTest::exportWidthsByFileType_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("ca65") << 0 << QStringLiteral("t") << QStringLiteral("t.s") << QByteArray("\n    .byte ");
    QTest::newRow("ca65, a name with its extension") << 0 << QStringLiteral("t.inc") << QStringLiteral("t.inc")
                                                     << QByteArray("\n    .byte ");
    QTest::newRow("asar") << 1 << QStringLiteral("t") << QStringLiteral("t.asm") << QByteArray("\n    db    ");
    QTest::newRow("WLA-DX") << 2 << QStringLiteral("t") << QStringLiteral("t.s") << QByteArray("\n    .db   ");
    QTest::newRow("the type decides, not the name") << 2 << QStringLiteral("t.h") << QStringLiteral("t.h")
                                                    << QByteArray("\n    .db   ");
    QTest::newRow("C") << 3 << QStringLiteral("t") << QStringLiteral("t.h")
                       << QByteArray("\nconst unsigned char t_widths[T_GLYPH_COUNT] = {\n");
}

void JobWindowTest::exportWidthsByFileType()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, form);
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.Charactersmemo->setPlainText(QStringLiteral("ab"));
    ui.Convert1->trigger();
    // Before "Save Conversion" the table is named after the file it is exported to.
    f.chooser.answer(dir.filePath(typed), filter);
    ui.ExportWidths1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    const platform::FileDialogRequest& request = f.chooser.requests().constFirst();
    QCOMPARE(request.title, QStringLiteral("Export Widths"));
    QCOMPARE(request.kind, platform::FileDialogRequest::Kind::Save);
    QCOMPARE(request.filter, conversion::widthTableFilter());
    // The request's default extension is "s" for every row, so the .asm and .h names in the rows
    // must come from the chosen file type.
    QCOMPARE(request.defaultExt, QStringLiteral("s"));
    QVERIFY(QFileInfo::exists(dir.filePath(written)));
    const QByteArray table = testsupport::readAll(dir.filePath(written));
    QVERIFY2(table.contains(form), table.constData());
    QVERIFY2(table.contains("t_widths"), table.constData());
    QVERIFY(table.contains("glyphs 0-1: ab"));
    // The C row is compared whole with a table built directly from the pass. The assembler rows
    // rest on the pieces checked above.
    QCOMPARE(table, form.startsWith("\nconst") ? conversion::widthTableC(w.FFontData->WidthBytes(), {U'a', U'b'}, QStringLiteral("t"))
                                               : table);

    // After "Save Conversion", after the tile file.
    f.chooser.answer(dir.filePath(QStringLiteral("menu.bin")));
    // Saving the tile file as menu.bin renames the symbols of later tables from t to menu,
    // whatever name the table itself is exported to.
    ui.SaveConversiontoFile1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("again")), filter);
    ui.ExportWidths1->trigger();
    const QByteArray again =
        testsupport::readAll(dir.filePath(QStringLiteral("again.") + platform::filterExtension(conversion::widthTableFilter(), filter)));
    // Apart from its names the table must be unchanged. t_widths becomes menu_widths, and the
    // upper-case prefix follows, as in T_GLYPH_COUNT to MENU_GLYPH_COUNT. The copy keeps the first
    // table intact, since replace() works in place.
    QCOMPARE(again, QByteArray(table).replace("t_widths", "menu_widths").replace("T_", "MENU_"));
    QCOMPARE(f.errors.texts(), QStringList());
}

// Uses the real file dialog, built from the same title, filter and extension as the window's
// export, because the fixture's chooser shows none.
void JobWindowTest::exportDialogTakesTheTypesExtension()
{
    testsupport::WindowFixture f;
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::Save;
    request.title = f.w().ExportDialog(conversion::ExportKind::WidthsAsm).Title();
    request.filter = f.w().ExportDialog(conversion::ExportKind::WidthsAsm).Filter();
    request.defaultExt = f.w().ExportDialog(conversion::ExportKind::WidthsAsm).DefaultExt();
    const std::unique_ptr<QFileDialog> dialog = platform::makeFileDialog(request, nullptr);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("s"));
    QCOMPARE(dialog->nameFilters(),
             (QStringList{QStringLiteral("ca65 Assembler (*.s *.inc)"), QStringLiteral("asar Assembler (*.asm)"),
                          QStringLiteral("WLA-DX Assembler (*.s *.i)"), QStringLiteral("C Header (*.h)")}));
    // This is the name of the type list inside Qt's own file dialog. A native dialog has no such
    // child, so the check below it also guards that assumption.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    // The user picks a file type: a name typed without an extension takes the type's.
    for (const auto& [index, suffix] : {std::pair{1, "asm"}, std::pair{3, "h"}, std::pair{0, "s"}}) {
        // Setting the index from code does not send the signals of a user's choice, so they are
        // emitted by hand. The list ends with index 0 so that "s" has to be set again after "h",
        // and is not just left over from the start.
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(types->itemText(index));
        QCOMPARE(dialog->defaultSuffix(), QString::fromLatin1(suffix));
    }
    // The first pattern of a type supplies the extension, so "*.s *.i" gives "s". An index past
    // the four types and the pattern "*.*" both give an empty string.
    QCOMPARE(platform::filterExtension(request.filter, 2), QStringLiteral("s"));
    QCOMPARE(platform::filterExtension(request.filter, 4), QString());
    QCOMPARE(platform::filterExtension(QStringLiteral("Any File|*.*"), 0), QString());
}

void JobWindowTest::exportsNeedAPass()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    for (QAction* item : {ui.ExportWidths1, ui.ExportCharacterTable1, ui.SaveTilesasPNG1}) {
        // Cleared for each command because the next comparison expects a list of exactly one
        // message.
        f.errors.clear();
        item->trigger();
        QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("Convert first: no glyphs have been made to export")});
    }
    QVERIFY(f.chooser.requests().isEmpty());
    // A pass over an empty memo makes an empty table.
    f.errors.clear();
    // What counts is that a pass was made, not that it made glyphs. The exports that were just
    // refused now succeed and write an empty character table and a glyph count of 0.
    ui.Convert1->trigger();
    QTemporaryDir dir;
    f.chooser.answer(dir.filePath(QStringLiteral("empty.tbl")));
    ui.ExportCharacterTable1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("empty.h")), 3);
    ui.ExportWidths1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("empty.tbl"))), QByteArray());
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("empty.h"))).contains("#define EMPTY_GLYPH_COUNT 0\n"));
    QCOMPARE(f.chooser.requests().constFirst().title, QStringLiteral("Export Character Table"));
    QCOMPARE(f.chooser.requests().constFirst().filter, QStringLiteral("Character Tables (*.tbl)|*.tbl"));
    QCOMPARE(f.chooser.requests().constFirst().defaultExt, QStringLiteral("tbl"));
}

// The rows come from the list of window commands itself, so a command added there is tested
// without a change here. The kind travels as an int because the column is declared as one.
void JobWindowTest::exportItemsFollowTheList_data()
{
    QTest::addColumn<int>("kind");
    for (const conversion::ExportKind kind : conversion::windowCommandKinds())
        QTest::newRow(conversion::exportFormat(kind).command->objectName) << int(kind);
}

void JobWindowTest::exportItemsFollowTheList()
{
    // Each item made from a row stands where the row says, and saves its kind through its dialog
    // once what it needs is there, and not before.
    QFETCH(int, kind);
    const conversion::ExportFormat& format = conversion::exportFormat(conversion::ExportKind(kind));
    const conversion::WindowCommand& command = *format.command;
    QTemporaryDir dir;
    QVERIFY(QFile::copy(palette16(), path(dir, "p.pal")));
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    auto* item = w.findChild<QAction*>(QString::fromLatin1(command.objectName));
    QVERIFY(item);
    QCOMPARE(item->text(), command.caption);
    if (command.place == conversion::WindowPlace::TileView) {
        // Tile view commands are buttons in the dock and not menu entries, so the item is found as
        // the default action of one of them.
        const QList<QToolButton*> buttons = w.findChild<QWidget*>(QStringLiteral("TilesDock"))->findChildren<QToolButton*>();
        QVERIFY(std::any_of(buttons.begin(), buttons.end(), [&](const QToolButton* b) { return b->defaultAction() == item; }));
    } else {
        auto* menu = w.findChild<QMenu*>(command.place == conversion::WindowPlace::FileMenu ? QStringLiteral("File1")
                                                                                          : QStringLiteral("Actioan1"));
        const QList<QAction*> items = menu->actions();
        const qsizetype at = items.indexOf(item);
        // indexOf gives -1 for an item that is not in this menu, and position 0 would have no
        // neighbour before it. Both must be ruled out before items[at - 1] is read.
        QVERIFY(at > 0);
        QCOMPARE(items[at - 1]->objectName(), QString::fromLatin1(command.after));
    }

    // The message for a missing requirement. It stays empty for a command that needs neither a
    // pass nor a palette, and the refusal check below is then skipped.
    const QString need = command.need == conversion::ExportNeed::LastPass
                             ? QStringLiteral("Convert first: no glyphs have been made to export")
                         : command.need == conversion::ExportNeed::Palette
                             ? QStringLiteral("No palette is loaded: open one with \"Open Palette File\" first")
                             : QString();
    if (!need.isEmpty()) {
        item->trigger();
        QCOMPARE(f.errors.texts(), QStringList{need});
        QVERIFY(f.chooser.requests().isEmpty());
        f.errors.clear();
    }
    if (format.kind == conversion::ExportKind::Rom) { // its routine draws 2 and 4 bpp tiles
        f.ui().CBDepth->SetItemIndex(1);
        w.CBDepthChange(f.ui().CBDepth);
    }
    f.ui().Convert1->trigger();
    openPalette(f, path(dir, "p.pal"));
    // Counted after the palette is opened, since that asks for a file too. The export itself must
    // then add exactly one request.
    const qsizetype asked = f.chooser.requests().size();
    f.chooser.answer(path(dir, "out"));
    item->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(f.chooser.requests().size(), asked + 1);
    QCOMPARE(f.chooser.requests().last().title, format.window->title);
    QCOMPARE(f.chooser.requests().last().kind, format.window->dialogKind);
    // The wildcard takes whatever extension the kind's dialog adds to "out". What the file holds
    // is not checked here.
    const QStringList written = QDir(dir.path()).entryList({QStringLiteral("out*")}, QDir::Files);
    QVERIFY2(!written.isEmpty(), qPrintable(command.objectName));
}

void JobWindowTest::characterTableWarning()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // The line break takes no glyph, so the text gives a, b, a, b as glyphs 0 to 3. The table maps
    // a character to one code and keeps the first, 0 and 1, while the status panel names the
    // repeats 2 and 3.
    ui.Charactersmemo->setPlainText(QStringLiteral("aba\nb"));
    ui.Convert1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("t")));
    ui.ExportCharacterTable1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("t.tbl"))), QByteArray("00=a\n01=b\n"));
    QCOMPARE(ui.StatusBar1->PanelText(1),
             QStringLiteral("The character table keeps the first glyph of \"a\" (glyph 0; also 2), \"b\" (glyph 1; also 3)"));
    // The pass is what the table shows, whatever the memo holds since.
    ui.Charactersmemo->setPlainText(QStringLiteral("xyz"));
    f.chooser.answer(dir.filePath(QStringLiteral("u.tbl")));
    ui.ExportCharacterTable1->trigger();
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("u.tbl"))), QByteArray("00=a\n01=b\n"));
}

// Runs the command in four situations: without a palette, with one for both file types, aimed at
// the palette's own file, and with a palette that is too large. The first and last must fail
// before a file is asked for.
void JobWindowTest::cgramCommand()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(palette16(), path(dir, "p.pal")));
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.ConvertPaletteToSNESCGRAM1->trigger();
    QCOMPARE(f.errors.texts(),
             QStringList{QStringLiteral("No palette is loaded: open one with \"Open Palette File\" first")});
    QVERIFY(f.chooser.requests().isEmpty());

    openPalette(f, path(dir, "p.pal"));
    f.chooser.answer(path(dir, "colours"));
    ui.ConvertPaletteToSNESCGRAM1->trigger();
    const platform::FileDialogRequest& request = f.chooser.requests().last();
    QCOMPARE(request.title, QStringLiteral("Save SNES CGRAM"));
    QCOMPARE(request.kind, platform::FileDialogRequest::Kind::Save);
    QCOMPARE(request.defaultExt, QStringLiteral("cgr"));
    QCOMPARE(testsupport::readAll(path(dir, "colours.cgr")), cgram::cgramBytes(*w.FPalette));
    // A CGRAM colour takes two bytes, so 16 entries make 32.
    QCOMPARE(testsupport::readAll(path(dir, "colours.cgr")).size(), 32);
    // The second file type gives its own extension.
    f.chooser.answer(path(dir, "colours"), 1);
    ui.ConvertPaletteToSNESCGRAM1->trigger();
    QCOMPARE(testsupport::readAll(path(dir, "colours.bin")), testsupport::readAll(path(dir, "colours.cgr")));
    // Still just the message from the attempt without a palette: neither export added one.
    QCOMPARE(f.errors.texts().size(), 1);

    // Never over the palette in use.
    f.chooser.answer(path(dir, "p.pal"));
    ui.ConvertPaletteToSNESCGRAM1->trigger();
    QCOMPARE(f.errors.last(),
             QStringLiteral("The CGRAM file would be written over the palette \"%1\"").arg(path(dir, "p.pal")));
    // The file on disk must still equal the original, which shows that the refusal came before
    // anything was written to it.
    QCOMPARE(testsupport::readAll(path(dir, "p.pal")), testsupport::readAll(palette16()));
    // A palette the console cannot hold: an error before any dialog.
    testsupport::writeAll(path(dir, "big.pal"), "JASC-PAL\n0100\n257\n" + QByteArray("0 0 0\n").repeated(257));
    // CGRAM holds 256 colours, and this palette has one more. It opens as a palette, so the limit
    // belongs to the CGRAM command and not to loading. The requests are counted after this line
    // because opening the file is itself a request.
    openPalette(f, path(dir, "big.pal"));
    const qsizetype asked = f.chooser.requests().size();
    ui.ConvertPaletteToSNESCGRAM1->trigger();
    QVERIFY(f.errors.last().startsWith(QStringLiteral("The palette has 257 entries")));
    QCOMPARE(f.chooser.requests().size(), asked);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(JobWindowTest)
#include "tst_job_window.moc"

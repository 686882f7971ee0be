#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Error.h"
#include "platform/FileDialog.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"
#include "support/TestSupport.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace platform;

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void integerErrorText();

    void lines_data();
    void lines();
    void missingFileIsReported();

    void atomicWriteCreatesAndReplaces();
    void atomicWriteFailures_data();
    void atomicWriteFailures();
    void atomicWriteOnFullOrReadOnlyDisk();
    void atomicWriteOfSeveralFiles();

    void pointsBecomePixelsAt96Dpi_data();
    void pointsBecomePixelsAt96Dpi();
    void canvasBasics();
    void textIsDrawnInTheFontColourOnly();
    void colourText_data();
    void colourText();

    void dialogsAddTheDefaultExtension_data();
    void dialogsAddTheDefaultExtension();
    void dialogsGoThroughTheChooser();
    void guardReportsAndGoesOn();
    void installedFontsAreSortedWithDefault();
};

void PlatformTest::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    const auto ok = [](const char* name, const char* text, int value) {
        QTest::newRow(name) << QString::fromLatin1(text) << true << value;
    };
    const auto bad = [](const char* name, const char* text) {
        QTest::newRow(name) << QString::fromLatin1(text) << false << 0;
    };
    ok("zero", "0", 0);
    ok("padded", "  7", 7);
    ok("zero filled", "016", 16);
    ok("plus", "+5", 5);
    ok("minus", "-1", -1);
    ok("blank then sign", "  -12", -12);
    ok("dollar hex", "$FF", 255);
    ok("x hex", "xff", 255);
    ok("X hex", "X1F", 31);
    ok("0x hex", "0x10", 16);
    ok("0X hex", "0X10", 16);
    ok("negative hex", "-$10", -16);
    ok("largest", "2147483647", 2147483647);
    ok("smallest", "-2147483648", int(0x80000000u));
    ok("32-bit hex wraps", "$FFFFFFFF", -1);
    bad("empty", "");
    bad("blanks only", "   ");
    bad("lone minus", "-");
    bad("lone plus", "+");
    bad("trailing blank", "12 ");
    bad("letters after digits", "1a");
    bad("lone dollar", "$");
    bad("lone 0x", "0x");
    bad("sign after blank and sign", "+-1");
    bad("too large", "99999999999");
    bad("just too large", "2147483648");
    bad("hex too large", "$100000000");
    bad("tab is no blank", "\t1");
    bad("decimal point", "1.0");
    bad("hex digits without prefix", "FF");
}

void PlatformTest::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = tryStrToInt(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void PlatformTest::integerErrorText()
{
    try {
        strToInt(u"12 ");
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("'12 ' is not a valid integer value"));
    }
}

void PlatformTest::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("one line") << QByteArray("a") << QStringList{"a"};
    QTest::newRow("final LF adds nothing") << QByteArray("a\n") << QStringList{"a"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("a\rb\n") << QStringList{"a", "b"};
    QTest::newRow("empty line kept") << QByteArray("a\n\nb") << QStringList{"a", "", "b"};
    QTest::newRow("a lone break") << QByteArray("\n") << QStringList{""};
    QTest::newRow("two CR LF") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("mixed") << QByteArray("h\r\n1\n2\r3") << QStringList{"h", "1", "2", "3"};
}

void PlatformTest::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitLines(QString::fromLatin1(text)), lines);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    testsupport::writeAll(path, text);
    QCOMPARE(readTextLines(path), lines);
}

void PlatformTest::missingFileIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.pal"));
    try {
        readTextLines(path);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path));
    }
    try {
        readFileBytes(dir.path());
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("Cannot open file \"%1\". Is a directory").arg(dir.path()));
    }
}

void PlatformTest::atomicWriteCreatesAndReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    writeFileAtomically(path, QByteArray("first"));
    QCOMPARE(testsupport::readAll(path), QByteArray("first"));
    writeFileAtomically(path, QByteArray("2"));
    QCOMPARE(testsupport::readAll(path), QByteArray("2"));
    writeFileAtomically(path, QByteArray());
    QCOMPARE(QFileInfo(path).size(), 0);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.bin")});
}

void PlatformTest::atomicWriteFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/out.bin") << QStringLiteral("Path not found");
    QTest::newRow("target is a folder") << QStringLiteral("folder") << QStringLiteral("I/O error 21");
    QTest::newRow("name too long") << QString(300, u'n') << QStringLiteral("I/O error 36");
    QTest::newRow("folder part is a file") << QStringLiteral("file.txt/out.bin") << QStringLiteral("Path not found");
}

void PlatformTest::atomicWriteFailures()
{
    QFETCH(QString, relative);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    testsupport::writeAll(dir.filePath(QStringLiteral("file.txt")), "keep");
    const QString path = dir.filePath(relative);
    try {
        writeFileAtomically(path, QByteArray(100, 'x'));
        QFAIL("no error");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.text(), error);
        QCOMPARE(e.path(), path);
    }
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("file.txt"))), QByteArray("keep"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

void PlatformTest::atomicWriteOnFullOrReadOnlyDisk()
{
    testsupport::SmallTmpfs disk(64);
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here");
    const QString path = disk.path() + QStringLiteral("/font.bin");
    const QByteArray old(1000, 'o');
    writeFileAtomically(path, old);
    disk.fill();
    try {
        writeFileAtomically(path, QByteArray(32768, 'n'));
        QFAIL("no error on a full disk");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.text(), QStringLiteral("Disk full"));
    }
    QCOMPARE(testsupport::readAll(path), old);
    QVERIFY(QDir(disk.path()).entryList(QStringList{QStringLiteral(".vellomar-*")}, QDir::Files | QDir::Hidden).isEmpty());

    QFile::remove(disk.path() + QStringLiteral("/filler"));
    if (!disk.remountReadOnly())
        QSKIP("cannot remount the tmpfs read-only");
    try {
        writeFileAtomically(path, QByteArray(10, 'n'));
        QFAIL("no error on a read-only disk");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.text(), QStringLiteral("File access denied"));
    }
    QCOMPARE(testsupport::readAll(path), old);
}

void PlatformTest::atomicWriteOfSeveralFiles()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.bin"));
    const QString b = dir.filePath(QStringLiteral("b.bin"));
    testsupport::writeAll(a, "old a");
    // The last file cannot be created: the first keeps its old bytes, the second is not made.
    try {
        writeFilesAtomically({{a, "new a"}, {b, "new b"}, {dir.filePath(QStringLiteral("none/c.bin")), "c"}});
        QFAIL("no error");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.path(), dir.filePath(QStringLiteral("none/c.bin")));
        QCOMPARE(e.errorNumber(), ENOENT);
    }
    QCOMPARE(testsupport::readAll(a), QByteArray("old a"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("a.bin")});

    writeFilesAtomically({{a, "new a"}, {b, "new b"}});
    QCOMPARE(testsupport::readAll(a), QByteArray("new a"));
    QCOMPARE(testsupport::readAll(b), QByteArray("new b"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

void PlatformTest::pointsBecomePixelsAt96Dpi_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("9") << 9 << 12;
    QTest::newRow("10") << 10 << 13;
    QTest::newRow("13") << 13 << 17;
    QTest::newRow("14") << 14 << 19;
    QTest::newRow("16") << 16 << 21;
    QTest::newRow("20") << 20 << 27;
    QTest::newRow("8") << 8 << 11;
}

void PlatformTest::pointsBecomePixelsAt96Dpi()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(pointsToPixels(points), pixels);
    QCOMPARE(makeFont(testsupport::dejaVuSans(), points).pixelSize(), pixels);
}

void PlatformTest::canvasBasics()
{
    Canvas canvas(20, 10);
    QCOMPARE(canvas.pixel(0, 0), kWhite);
    QCOMPARE(canvas.pixel(19, 9), kWhite);
    QCOMPARE(canvas.pixel(20, 0), kNoColor);
    QCOMPARE(canvas.pixel(0, -1), kNoColor);

    canvas.setBrushColor(rgb(0x80, 0x80, 0x80));
    QVERIFY(canvas.brushSolid());
    canvas.fillRect(QRect(QPoint(2, 2), QPoint(4, 4)));
    QCOMPARE(canvas.pixel(2, 2), 0x808080u);
    QCOMPARE(canvas.pixel(4, 4), 0x808080u);
    QCOMPARE(canvas.pixel(5, 5), kWhite);
    canvas.setBrushClear();
    QVERIFY(!canvas.brushSolid());
    QCOMPARE(canvas.brushColor(), kWhite);

    // Rectangle: outline in the pen colour, inside in the fill colour, right and bottom excluded.
    Canvas cell(12, 12);
    cell.setBrushColor(rgb(255, 0, 0));
    cell.rectangle(0, 0, 10, 10);
    QCOMPARE(cell.pixel(0, 0), kBlack);
    QCOMPARE(cell.pixel(9, 9), kBlack);
    QCOMPARE(cell.pixel(1, 1), 0x0000FFu);
    QCOMPARE(cell.pixel(8, 8), 0x0000FFu);
    QCOMPARE(cell.pixel(10, 10), kWhite);

    // Lines exclude their end point.
    Canvas lines(10, 10);
    lines.setPenColor(0xC0C0C0u);
    lines.line(3, 0, 3, 10);
    QCOMPARE(lines.pixel(3, 0), 0xC0C0C0u);
    QCOMPARE(lines.pixel(3, 9), 0xC0C0C0u);
    QCOMPARE(lines.pixel(4, 5), kWhite);

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    lines.draw(8, 8, picture);
    QCOMPARE(lines.pixel(9, 9), 0xFF0000u);
    QCOMPARE(lines.pixel(7, 7), kWhite);
}

void PlatformTest::textIsDrawnInTheFontColourOnly()
{
    Canvas canvas(60, 30);
    canvas.setFontName(testsupport::dejaVuSans());
    canvas.setFontSize(13);
    canvas.setFontColor(rgb(0x10, 0x20, 0x30));
    canvas.setBrushClear();
    canvas.textOut(0, 0, QStringLiteral("Ag@"));
    std::set<Color> colours;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            colours.insert(canvas.pixel(x, y));
    QCOMPARE(colours, (std::set<Color>{kWhite, rgb(0x10, 0x20, 0x30)}));
    QVERIFY(canvas.textWidth(QStringLiteral("Ag@")) > 10);
    QCOMPARE(canvas.textHeight(QStringLiteral("A")), canvas.fontMetrics().height());
    QVERIFY(canvas.textHeight(QStringLiteral("A")) >= 17);
    QCOMPARE(canvas.textWidth(QString()), 0);
}

void PlatformTest::colourText_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("pure red") << 0x0000FFu << QStringLiteral("$0000FF");
    QTest::newRow("black") << 0u << QStringLiteral("$000000");
    QTest::newRow("grey") << 0xF8F8F8u << QStringLiteral("$F8F8F8");
    QTest::newRow("no colour") << 0xFFFFFFFFu << QStringLiteral("$FFFFFFFF");
}

void PlatformTest::colourText()
{
    QFETCH(uint, colour);
    QFETCH(QString, text);
    QCOMPARE(colorText(colour), text);
}

void PlatformTest::dialogsAddTheDefaultExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("result");
    QTest::newRow("no extension") << QStringLiteral("/tmp/font") << QStringLiteral("/tmp/font.bin");
    QTest::newRow("has one") << QStringLiteral("/tmp/font.dat") << QStringLiteral("/tmp/font.dat");
    QTest::newRow("dot in the folder only") << QStringLiteral("/tmp/my.fonts/font")
                                            << QStringLiteral("/tmp/my.fonts/font.bin");
}

void PlatformTest::dialogsAddTheDefaultExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    ScriptedFileChooser chooser;
    chooser.answer(chosen);
    FileDialog dialog(FileDialog::Kind::Save, QStringLiteral("T"), QStringLiteral("Binaries|*.bin"),
                      QStringLiteral("bin"), false);
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FileName(), result);

    chooser.answer(chosen);
    FileDialog plain(FileDialog::Kind::Save, QStringLiteral("T"), QStringLiteral("Bitmaps (*.bmp)|*.bmp"), QString(),
                     false);
    QVERIFY(plain.Execute());
    QCOMPARE(plain.FileName(), chosen);
}

void PlatformTest::dialogsGoThroughTheChooser()
{
    FileDialog dialog(FileDialog::Kind::Open, QStringLiteral("Open Palette file"),
                      QStringLiteral("Orvex Palettes|*.pal|Any File|*.*"), QString(), true);
    {
        ScriptedFileChooser chooser;
        chooser.answer(QStringLiteral("/a/first.pal"));
        chooser.cancel();
        QVERIFY(dialog.Execute());
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.FileName(), QStringLiteral("/a/first.pal"));
        QCOMPARE(chooser.requests().size(), 2);
        const FileDialogRequest& second = chooser.requests().at(1);
        QCOMPARE(second.title, QStringLiteral("Open Palette file"));
        QCOMPARE(second.filter, QStringLiteral("Orvex Palettes|*.pal|Any File|*.*"));
        QVERIFY(second.fileMustExist);
        QCOMPARE(second.initialFile, QStringLiteral("/a/first.pal"));
    }
    // No chooser at all: the dialog is cancelled.
    QCOMPARE(fileChooser(), nullptr);
    QVERIFY(!dialog.Execute());
}

void PlatformTest::guardReportsAndGoesOn()
{
    ErrorRecorder recorder;
    int after = 0;
    QVERIFY(!runGuarded([] { throw Error(QStringLiteral("File access denied")); }));
    QVERIFY(!runGuarded([] { throw std::runtime_error("broken"); }));
    QVERIFY(runGuarded([&] { ++after; }));
    QCOMPARE(after, 1);
    QCOMPARE(recorder.texts(), (QStringList{QStringLiteral("File access denied"), QStringLiteral("broken")}));
}

void PlatformTest::installedFontsAreSortedWithDefault()
{
    const QString family = testsupport::dejaVuSans();
    const QStringList fonts = installedFontFamilies();
    QVERIFY(fonts.contains(QStringLiteral("Default")));
    QVERIFY(fonts.contains(family));
    QCOMPARE(fonts.count(QStringLiteral("Default")), 1);
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < fonts.size(); ++i)
        QVERIFY2(collator.compare(fonts[i - 1], fonts[i]) <= 0, qPrintable(fonts[i - 1] + QStringLiteral(" > ") + fonts[i]));
    QVERIFY(!resolveFamily(QStringLiteral("Default")).isEmpty());
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"

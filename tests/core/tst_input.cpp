// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Bounded input: the 16 MiB limit on files read, control characters refused in text files, and the
// most characters one conversion takes, in the core and as vellomar-convert reports them.

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionPass.h"
#include "palette/TplPalette.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using testsupport::errorOf;
using testsupport::runConvert;

namespace {

// Held as qint64, so that sums such as kLimit + 1 and 3 * kLimit are worked out in 64 bits and
// compare with Qt's sizes without a cast.
constexpr qint64 kLimit = platform::kMaxInputFileBytes;

// A JASC-PAL palette of sixteen entries, size bytes long: the last entry line is padded with
// characters that the fixed columns never read.
QByteArray paletteOfSize(qint64 size)
{
    // The header is 20 bytes, fifteen entry lines take 13 bytes each and the last takes 12, 227 in
    // all. size must be at least that, or the result is longer than asked for.
    QByteArray bytes("JASC-PAL\r\n0100\r\n16\r\n");
    // Red runs from 100 to 115, so that each entry differs and a reader that loses the last line
    // is noticed. The last line ends in a blank instead of a line break, which keeps the padding
    // out of the blue field, whether it is read by columns or by blanks.
    for (int i = 0; i < 16; ++i)
        bytes += QByteArray::number(100 + i) + " 000 248" + (i < 15 ? "\r\n" : " ");
    bytes += QByteArray(size - bytes.size(), 'x');
    return bytes;
}

// Joins count copies of unit, which ends at its first NUL byte. The whole length is reserved
// first, so that tens of thousands of appends do not move the bytes again and again.
QByteArray repeated(const char* unit, qint64 count)
{
    QByteArray one(unit);
    QByteArray bytes;
    bytes.reserve(one.size() * count);
    for (qint64 i = 0; i < count; ++i)
        bytes += one;
    return bytes;
}

// Hidden entries are listed too, so that a temporary file left behind under a dotted name shows
// up. QDir sorts by name, so a list compared with this one has to be sorted as well.
QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Checks the limits from the inside out: first the platform readers, then the palette readers
// built on them, then the counting of characters, and last the converter run as a process of its
// own. Qt Test calls each private slot, and a slot whose name ends in _data fills the rows for the
// slot of the same name without it. Tests that need files make their own temporary folder, so no
// test relies on what another left or on their order.
class InputTest : public QObject {
    Q_OBJECT
private slots:
    void fileSizeLimit_data();
    void fileSizeLimit();
    void endlessInputsAreCutAtTheLimit();
    void deviceSizeLimit();
    void paletteReadersKeepTheLimit();

    void controlCharacters_data();
    void controlCharacters();
    void refusedControlCharacterText();

    void glyphCount_data();
    void glyphCount();

    void converterRefusesInput_data();
    void converterRefusesInput();
    void converterTakesTheLargestJob();
};

void InputTest::fileSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    // False means that the read must fail with the error for a file too large, not that it gives
    // fewer bytes.
    QTest::addColumn<bool>("read");
    QTest::newRow("empty") << qint64(0) << true;
    QTest::newRow("one byte under") << kLimit - 1 << true;
    QTest::newRow("exactly 16 MiB") << kLimit << true;
    QTest::newRow("one byte over") << kLimit + 1 << false;
    QTest::newRow("far over") << 3 * kLimit << false;
}

void InputTest::fileSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.txt"));
    {
        // The inner block closes the file before it is read, so the reader meets a file of settled
        // length that nothing else holds open.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size)); // a sparse file: the test costs no disk space
    }
    if (read) {
        QCOMPARE(platform::readInputFile(path).size(), size);
    } else {
        QCOMPARE(errorOf([&] { platform::readInputFile(path); }), platform::inputTooLargeText(path));
        // The comparison above takes its expected text from the same function as the reader, so it
        // would pass with any wording. The start of the text is therefore spelled out here.
        QVERIFY(platform::inputTooLargeText(path).startsWith(
            QStringLiteral("The file \"%1\" is larger than 16 MiB").arg(path)));
    }
}

void InputTest::endlessInputsAreCutAtTheLimit()
{
    // A device and a pipe tell no size: reading stops one byte past the limit.
    QCOMPARE(errorOf([] { platform::readInputFile(QStringLiteral("/dev/zero")); }),
             platform::inputTooLargeText(QStringLiteral("/dev/zero")));

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // encodeName gives the path in the bytes that the file system uses, as the C call needs. A
    // result other than 0 means that no pipe was made, and the reads below would then fail for
    // another reason.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The writer has to be another process: opening a pipe for writing blocks until someone opens
    // it for reading, so a single thread doing both would wait for itself.
    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero > '%2'")
                                                                    .arg(kLimit + 100)
                                                                    .arg(fifo)});
    QVERIFY(writer.waitForStarted());
    // The writer offers 100 bytes more than the limit, so the reader can see one byte too many and
    // give up while some are still unread.
    QCOMPARE(errorOf([&] { platform::readInputFile(fifo); }), platform::inputTooLargeText(fifo));
    // How the writer ends depends on timing, as its reader has gone, so its exit code is not
    // checked. It must have ended before the same QProcess can be started again.
    writer.kill();
    writer.waitForFinished();

    // A short pipe is read whole.
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'ab\\ncd' > '%1'").arg(fifo)});
    QVERIFY(writer.waitForStarted());
    // The read ends when the writer closes its end of the pipe. The shell's printf turns the
    // backslash and n into a line feed, so five bytes arrive.
    QCOMPARE(platform::readInputFile(fifo), QByteArray("ab\ncd"));
    QVERIFY(writer.waitForFinished());
}

void InputTest::deviceSizeLimit()
{
    // QBuffer keeps a pointer to this array, which therefore has to outlive it.
    QByteArray big(kLimit + 1, 'a');
    QBuffer buffer(&big);
    QCOMPARE(errorOf([&] { platform::readInputDevice(buffer, QStringLiteral("buffer")); }),
             platform::inputTooLargeText(QStringLiteral("buffer")));
    // What is left of a device counts: the same buffer read from its second byte fits.
    QVERIFY(buffer.isOpen() || buffer.open(QIODevice::ReadOnly));
    // Of kLimit + 1 bytes, kLimit are left after the first, which is just within the limit. A
    // check of the device's whole size would refuse them.
    QVERIFY(buffer.seek(1));
    QCOMPARE(platform::readInputDevice(buffer, QStringLiteral("buffer")).size(), kLimit);
}

void InputTest::paletteReadersKeepTheLimit()
{
    QTemporaryDir dir;
    const QString fits = dir.filePath(QStringLiteral("fits.pal"));
    const QString over = dir.filePath(QStringLiteral("over.pal"));
    testsupport::writeAll(fits, paletteOfSize(kLimit));
    testsupport::writeAll(over, paletteOfSize(kLimit + 1));

    // The largest file allowed must still give its entries, so the limit may not cut off the last
    // line or count its padding as an entry.
    const TPalette palette(fits, 0);
    QCOMPARE(palette.Count(), 16);
    // Red is the low byte and blue the high one: 115 is 0x73, and 248 is 0xF8.
    QCOMPARE(palette.GetColor(15), std::int32_t(0xF8'00'73)); // 115 000 248
    const std::optional<QByteArray> tpl = tpl::tplFromFile(fits);
    QVERIFY(tpl);
    // Four bytes of header and three for each of the sixteen colours, 52 in all.
    QCOMPARE(tpl->size(), 4 + 3 * 16);

    // All four ways into a palette must report the same text. The device below gets no name of its
    // own, so its error takes the path from the QFile.
    const QString tooLarge = platform::inputTooLargeText(over);
    QCOMPARE(errorOf([&] { TPalette p(over, 0); }), tooLarge);
    QCOMPARE(errorOf([&] { tpl::tplFromFile(over); }), tooLarge);
    QCOMPARE(errorOf([&] { tpl::convertPaletteFile(over); }), tooLarge);
    QFile device(over);
    QCOMPARE(errorOf([&] { tpl::tplFromDevice(device); }), tooLarge);
    // A conversion puts its result next to the palette under this name, so its absence shows that
    // the refusal came before anything was created.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("result.tpl"))));
}

void InputTest::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");       // 0: nothing refused
    QTest::addColumn<uint>("character");
    // In rows where nothing is refused, line and c are both 0. The NUL row has c at 0 as well, so
    // it is the line that tells the two cases apart.
    const auto row = [](const char* name, const QString& text, int line, uint c) {
        QTest::newRow(name) << text << line << c;
    };
    // Builds a text from one code point. Those past 16 bits become two UTF-16 units, which the
    // search must not take for control characters.
    const auto u = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    row("plain text", QStringLiteral("ABC\nabc"), 0, 0);
    row("tab is kept", QStringLiteral("A\tB"), 0, 0);
    row("every line break is a break", QStringLiteral("a\r\nb\rc\nd\n"), 0, 0);
    // U+00A0 comes directly after U+009F, the last character refused, so this row holds the upper
    // edge of the range.
    row("no-break space and soft hyphen are text", u(0xA0) + u(0xAD) + u(0x200B), 0, 0);
    row("characters past 16 bits", u(0x1F600) + u(0x10FFFD), 0, 0);
    row("NUL on line 1", QStringLiteral("A") + QChar(0) + QStringLiteral("B"), 1, 0);
    row("U+0001", u(1), 1, 1);
    row("escape", QStringLiteral("x\n\x1b[1m"), 2, 0x1B);
    row("U+001F", QStringLiteral("\n\n") + u(0x1F), 3, 0x1F);
    row("DEL", QStringLiteral("a\r\nb\r\nc\x7f"), 3, 0x7F);
    row("first of C1", QStringLiteral("a\rb\r") + u(0x80), 3, 0x80);
    row("next line (C1)", QStringLiteral("a") + u(0x85) + QStringLiteral("b"), 1, 0x85);
    row("last of C1", QStringLiteral("a\n\nb\n") + u(0x9F), 4, 0x9F);
    row("CR LF counts once", QStringLiteral("1\r\n2\r\n3\r\n\v"), 4, 0x0B);
    row("LF CR counts twice", QStringLiteral("1\n\r\f"), 3, 0x0C);
    row("first one wins", QStringLiteral("ok\n\x01\x02\n\x03"), 2, 0x01);
}

void InputTest::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(uint, character);
    const std::optional<platform::FoundCharacter> found = platform::findControlCharacter(text);
    QCOMPARE(bool(found), line > 0);
    if (found) {
        QCOMPARE(found->line, line);
        QCOMPARE(uint(found->character), character);
        QVERIFY(platform::isRefusedControlCharacter(found->character));
        // Lines can be counted from where the text starts in a larger file.
        QCOMPARE(platform::findControlCharacter(text, 10)->line, line + 9);
    }
}

void InputTest::refusedControlCharacterText()
{
    // The file name holds %2 on purpose: if the text were filled in by one arg call after another,
    // a later value would replace that part of the name.
    QCOMPARE(errorOf([] { platform::refuseControlCharacters(QStringLiteral("a\n\x7f"), QStringLiteral("t%2.txt")); }),
             QStringLiteral("Line 2 of \"t%2.txt\" holds the control character U+007F, which no glyph stands for"));
    // An empty text from errorOf means that nothing was thrown, so the tab was accepted.
    QCOMPARE(errorOf([] { platform::refuseControlCharacters(QStringLiteral("a\tb"), QStringLiteral("t.txt")); }),
             QString());
    QCOMPARE(platform::controlCharacterText(QStringLiteral("f"), {7, 0x9B}),
             QStringLiteral("Line 7 of \"f\" holds the control character U+009B, which no glyph stands for"));
}

void InputTest::glyphCount_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qsizetype>("count");
    QTest::newRow("none") << QStringList{} << qsizetype(0);
    QTest::newRow("empty lines count nothing") << QStringList{QString(), QString()} << qsizetype(0);
    // The blank in the second text counts like a letter: 2 + 0 + 3 gives 5. Line ends add nothing.
    QTest::newRow("one per character") << QStringList{QStringLiteral("ab"), QString(), QStringLiteral("c d")}
                                       << qsizetype(5);
    // The two code points take three UTF-16 units, so counting units would give 3.
    QTest::newRow("a pair of surrogates is one character")
        << QStringList{QString::fromUcs4(U"\U0001F600x", 2)} << qsizetype(2);
    QTest::newRow("a lone surrogate is one character") << QStringList{QString(QChar(0xD800))} << qsizetype(1);
}

void InputTest::glyphCount()
{
    QFETCH(QStringList, lines);
    QFETCH(qsizetype, count);
    QCOMPARE(conversion::glyphCount(lines), count);
    // The limit is checked against glyphCount, so it must agree with what the pass really makes.
    // Rows that count to 0 skip the pass.
    if (count > 0) { // the pass makes exactly as many width entries
        conversion::FixedPassInputs in;
        in.lines = lines;
        TSNESFontObject store(QStringLiteral("test"), 16, 1);
        conversion::ConversionPass pass;
        conversion::PassHost host;
        QCOMPARE(qsizetype(pass.Convert(in, host, store).glyphs), count);
    }
}

void InputTest::converterRefusesInput_data()
{
    QTest::addColumn<QString>("file");       // written into the run's folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString text = QStringLiteral("chars.txt");
    const QStringList fromText{QStringLiteral("--text-file"), text, QStringLiteral("-o"), QStringLiteral("out.bin")};
    // All text rows share one command line and differ in the file's bytes, the exit code and the
    // start of the message.
    const auto textRow = [&](const char* name, const QByteArray& content, int code, const QString& message) {
        QTest::newRow(name) << text << content << fromText << code << message;
    };
    textRow("NUL", QByteArray("AB\nC\0D\n", 7), 1,
            QStringLiteral("chars.txt:2:2: Line 2 of \"chars.txt\" holds the control character U+0000, which no glyph "
                           "stands for"));
    textRow("U+0001 after CR LF lines", "a\r\nb\r\n\x01", 1,
            QStringLiteral("chars.txt:3:1: Line 3 of \"chars.txt\" holds the control character U+0001"));
    textRow("DEL", "abc\x7f", 1, QStringLiteral("chars.txt:1:4: Line 1 of \"chars.txt\" holds the control character U+007F"));
    // The file starts with a UTF-8 byte order mark, which is not refused, and C2 85 is the UTF-8
    // form of the single character U+0085.
    textRow("C1 next line", "\xEF\xBB\xBF\n\xC2\x85", 1,
            QStringLiteral("chars.txt:2:1: Line 2 of \"chars.txt\" holds the control character U+0085"));
    textRow("text file over 16 MiB", QByteArray(kLimit + 1, 'A'), 1,
            QStringLiteral("The file \"chars.txt\" is larger than 16 MiB"));
    // The line breaks do not count and the four bytes at the end are one character, so the text is
    // over by exactly one: 65536 + 1.
    textRow("65537 characters", QByteArray(65536, 'A') + "\n\n\xF0\x9F\x98\x80\n", 2,
            QStringLiteral("The text holds 65537 characters, more than the 65536 one conversion can number"));
    // Ten million bytes are below 16 MiB, so the file is read, and it is the number of characters
    // that stops the run.
    textRow("10 million characters", QByteArray(10'000'000, '.'), 2,
            QStringLiteral("The text holds 10000000 characters"));

    const QString palette = QStringLiteral("big.pal");
    QTest::newRow("palette over 16 MiB")
        << palette << paletteOfSize(kLimit + 1)
        << QStringList{QStringLiteral("-t"), QStringLiteral("A"), QStringLiteral("-p"), palette, QStringLiteral("-o"),
                       QStringLiteral("out.bin")}
        << 1 << QStringLiteral("The file \"big.pal\" is larger than 16 MiB");
    QTest::newRow("palette to TPL over 16 MiB")
        << palette << paletteOfSize(kLimit + 1) << QStringList{QStringLiteral("--palette-to-tpl"), palette} << 1
        << QStringLiteral("The file \"big.pal\" is larger than 16 MiB");
    // The empty file name tells the test to write no input of its own, as the palette is a device.
    QTest::newRow("endless palette") << QString() << QByteArray()
                                     << QStringList{QStringLiteral("-t"), QStringLiteral("A"), QStringLiteral("-p"),
                                                    QStringLiteral("/dev/zero"), QStringLiteral("-o"),
                                                    QStringLiteral("out.bin")}
                                     << 1 << QStringLiteral("The file \"/dev/zero\" is larger than 16 MiB");

    const QString alphabet = QStringLiteral("big.xfc");
    // Each character takes four bytes in the file, 262148 in all. That is far below the size
    // limit, so the refusal has to come from counting the decoded text.
    QTest::newRow("alphabet of 65537 characters")
        << alphabet
        << QByteArray("<vellomarconfig><alphabet fonttype=\"1\" align=\"1\" bitd=\"0\" name=\"\">") +
               repeated("&lt;", 65537) + "</alphabet></vellomarconfig>"
        << QStringList{QStringLiteral("-a"), alphabet, QStringLiteral("-o"), QStringLiteral("out.bin")} << 2
        << QStringLiteral("The text holds 65537 characters");
    QTest::newRow("characters given as an option")
        << QString() << QByteArray()
        << QStringList{QStringLiteral("-t"), QString(65537, u'x'), QStringLiteral("-o"), QStringLiteral("out.bin")} << 2
        << QStringLiteral("The text holds 65537 characters");
}

void InputTest::converterRefusesInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // An earlier output with known content is put in place, so that a run which empties or
    // replaces it before failing is found out.
    testsupport::writeAll(dir.filePath(QStringLiteral("out.bin")), "old");
    QStringList before{QStringLiteral("out.bin")};
    if (!file.isEmpty()) {
        testsupport::writeAll(dir.filePath(file), content);
        before << file;
        // Sorted by name to match the order in which folderEntries lists the folder.
        before.sort();
    }
    const auto run = runConvert(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("vellomar-convert: ") + message), qPrintable(err));
    // The usage text goes with exit code 2 and must be missing with exit code 1.
    QCOMPARE(err.contains(QStringLiteral("Usage: vellomar-convert")), exitCode == 2);
    QCOMPARE(run.out, QByteArray());
    // Nothing was drawn or written.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("out.bin"))), QByteArray("old"));
    // The list of names also catches new files, such as a width file or a leftover temporary one,
    // which the check of out.bin cannot see.
    QCOMPARE(folderEntries(dir.path()), before);
}

void InputTest::converterTakesTheLargestJob()
{
    // 65536 characters over two lines, tabs among them: every glyph is numbered and measured.
    QTemporaryDir dir;
    // 40000 characters on the first line and 12768 pairs on the second make 40000 + 25536 = 65536,
    // the most allowed. Counting the CR LF would push the job over the limit.
    testsupport::writeAll(dir.filePath(QStringLiteral("chars.txt")),
                          QByteArray(40000, '.') + "\r\n" + repeated("\t.", 12768));
    const auto run = runConvert({QStringLiteral("--text-file"), QStringLiteral("chars.txt"), QStringLiteral("-o"),
                                 QStringLiteral("out.bin")},
                                dir.path());
    // Both codes are accepted here, as the start of the output below shows whether the conversion
    // was carried out.
    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, run.err.constData());
    QVERIFY2(run.out.startsWith("65536 glyphs converted"), run.out.constData());
    // The width file holds one byte for each glyph, so its size shows that none was left out.
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("outw.bin"))).size(), 65536);
}

QTEST_MAIN(InputTest)
#include "tst_input.moc"

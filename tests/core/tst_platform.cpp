// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/AtomicFile.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Error.h"
#include "platform/FileDialog.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/OutputCheck.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"
#include "support/TestDoubles.h"
#include "support/TestSupport.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <thread>
#include <set>
#include <string>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <csignal>
#include <unistd.h>

using namespace platform;

// Exercises the platform layer under Qt Test: number parsing, text lines, atomic and multi-file
// writes with their recovery, output checks, drawing, file dialogs, error reporting and font
// lists. Qt Test calls the private slots in the order declared; a slot whose name ends in _data
// fills a table first, and its partner then runs once per row, reading the columns by name. The
// file tests build their own temporary folder, act on it, then compare both the bytes and the
// folder's listing, so a leftover temporary fails a test as surely as wrong content. Cases that
// need root, a tool or a file system feature skip when it is absent.
class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a table with its test by name alone: integers_data feeds integers. Renaming
    // one of the two without the other would run the test with no row to fetch from.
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
    void atomicWriteGoesThroughSymbolicLinks();
    void atomicWriteKeepsModeAndHardLinksApart();
    void atomicWriteRefusesWhatItCannotReplace_data();
    void atomicWriteRefusesWhatItCannotReplace();
    void atomicWriteRefusesAReadOnlyFile();
    void transactionPutsBackWhatItReplaced();
    void transactionReplacesTheFirstFileLast();
    void whatCameAtANameSinceTheCheckIsRefused_data();
    void whatCameAtANameSinceTheCheckIsRefused();
    void linkLoopsLeaveNoDescriptorOpen();
    void commitsIntoOneFolderTakeTurns();
    void linksAreFollowedWhereTheSystemFollowsThem_data();
    void linksAreFollowedWhereTheSystemFollowsThem();
    void outputsAreWrittenWhereTheyWereChecked();
    void replacedFileKeepsItsAttributesAndAcl();
    void helpersDeathPutsTheSetBack_data();
    void helpersDeathPutsTheSetBack();
    void nextCommitMendsWhatAKilledOneLeft_data();
    void nextCommitMendsWhatAKilledOneLeft();
    void namesThatAreNotUtf8AreRefused();
    void outputsAreComparedAsTheFilesWritten_data();
    void outputsAreComparedAsTheFilesWritten();

    void pointsBecomePixelsAt96Dpi_data();
    void pointsBecomePixelsAt96Dpi();
    void canvasBasics();
    void textIsDrawnInTheFontColourOnly();
    void colourText_data();
    void colourText();

    void dialogsAddTheDefaultExtension_data();
    void dialogsAddTheDefaultExtension();
    void dialogsGoThroughTheChooser();
    void dialogFilterIsMadeOnceWhenFirstNeeded_data();
    void dialogFilterIsMadeOnceWhenFirstNeeded();
    void openDialogsRefuseSpecialFiles_data();
    void openDialogsRefuseSpecialFiles();
    void guardReportsAndGoesOn();
    void installedFontsAreSortedWithDefault();
    void fontListIsSortedWithDefault_data();
    void fontListIsSortedWithDefault();
};

void PlatformTest::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    // Adds a row that must parse. The text goes through Latin-1, so each char of the literal
    // becomes one QChar.
    const auto ok = [](const char* name, const char* text, int value) {
        QTest::newRow(name) << QString::fromLatin1(text) << true << value;
    };
    // Adds a row that must be refused. The 0 only fills the value column; integers() compares the
    // value for valid rows alone.
    const auto bad = [](const char* name, const char* text) {
        QTest::newRow(name) << QString::fromLatin1(text) << false << 0;
    };
    ok("zero", "0", 0);
    ok("padded", "  7", 7);
    // A leading zero does not mean octal: "016" is 16, where octal reading would give 14.
    ok("zero filled", "016", 16);
    ok("plus", "+5", 5);
    ok("minus", "-1", -1);
    // Blanks may come before the sign, and the sign before a hex prefix, as in "-$10": hex 10 is
    // 16, negated to -16.
    ok("blank then sign", "  -12", -12);
    ok("dollar hex", "$FF", 255);
    ok("x hex", "xff", 255);
    ok("X hex", "X1F", 31);
    ok("0x hex", "0x10", 16);
    ok("0X hex", "0X10", 16);
    ok("negative hex", "-$10", -16);
    ok("largest", "2147483647", 2147483647);
    // The literal 2147483648 does not fit an int, so minus that literal would have a wider type.
    // Converting the bit pattern 0x80000000 yields the smallest int directly.
    ok("smallest", "-2147483648", int(0x80000000u));
    // Hex is read as a 32-bit pattern: $FFFFFFFF is 4294967295 unsigned, whose bits are -1 as an
    // int. Decimal text gets no such wrap, as the row for 2147483648 shows.
    ok("32-bit hex wraps", "$FFFFFFFF", -1);
    bad("empty", "");
    bad("blanks only", "   ");
    bad("lone minus", "-");
    bad("lone plus", "+");
    // Blanks are accepted in front but not behind, so callers cannot rely on the parser to trim.
    bad("trailing blank", "12 ");
    bad("letters after digits", "1a");
    bad("lone dollar", "$");
    bad("lone 0x", "0x");
    bad("sign after blank and sign", "+-1");
    bad("too large", "99999999999");
    // One more than the largest int, 2147483647, so this row pins the exact edge of the decimal
    // range.
    bad("just too large", "2147483648");
    // This needs 33 bits. Hex wraps up to 32 bits and is refused beyond, rather than cut to its
    // low bits, which would give 0.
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
    // The result is tested for a value before it is read. A failed QCOMPARE returns from the
    // function, so the dereference below is not reached with an empty result.
    const auto parsed = tryStrToInt(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void PlatformTest::integerErrorText()
{
    // QFAIL records the failure and returns; it does not throw, so the catch below sees only what
    // strToInt threw. The same pattern serves the other error tests here.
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
    QTest::addColumn<QByteArray>("lineFeeds"); // the text with its breaks written as LF
    // A break ends a line instead of separating two: no text gives no lines, while a lone break
    // gives one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{} << QByteArray();
    QTest::newRow("one line") << QByteArray("a") << QStringList{"a"} << QByteArray("a");
    QTest::newRow("final LF adds nothing") << QByteArray("a\n") << QStringList{"a"} << QByteArray("a\n");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"} << QByteArray("a\nb");
    QTest::newRow("CR alone") << QByteArray("a\rb\n") << QStringList{"a", "b"} << QByteArray("a\nb\n");
    QTest::newRow("empty line kept") << QByteArray("a\n\nb") << QStringList{"a", "", "b"} << QByteArray("a\n\nb");
    QTest::newRow("a lone break") << QByteArray("\n") << QStringList{""} << QByteArray("\n");
    QTest::newRow("a lone CR") << QByteArray("\r") << QStringList{""} << QByteArray("\n");
    QTest::newRow("a break first") << QByteArray("\r\na") << QStringList{"", "a"} << QByteArray("\na");
    // The first CR LF ends "a" and the second ends an empty line, so there are two lines and no
    // third after the final break.
    QTest::newRow("two CR LF") << QByteArray("a\r\n\r\n") << QStringList{"a", ""} << QByteArray("a\n\n");
    // Only CR followed by LF is one break. Here LF ends "a", then CR ends an empty line, leaving
    // "b" as the third.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << QByteArray("a\n\nb");
    QTest::newRow("mixed") << QByteArray("h\r\n1\n2\r3") << QStringList{"h", "1", "2", "3"} << QByteArray("h\n1\n2\n3");
}

void PlatformTest::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, lineFeeds);
    // One row feeds three functions: splitting, the rewrite of breaks to LF, and, through a real
    // file, readTextLines, which must give the same lines as splitLines gave for the text in
    // memory.
    QCOMPARE(splitLines(QString::fromLatin1(text)), lines);
    QCOMPARE(lineFeedText(QString::fromLatin1(text)), QString::fromLatin1(lineFeeds));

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
    // Linux lets a folder be opened for reading and fails the read with EISDIR, so this covers an
    // error that can come after the open. The caller still gets the "Cannot open file" wording.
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
    // The second content is shorter than the first on purpose: bytes written over the old file
    // without cutting it would leave "2irst".
    writeFileAtomically(path, QByteArray("2"));
    QCOMPARE(testsupport::readAll(path), QByteArray("2"));
    writeFileAtomically(path, QByteArray());
    // QFileInfo gives size 0 for a missing file as well; the folder listing below is what proves
    // that the empty file exists.
    QCOMPARE(QFileInfo(path).size(), 0);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.bin")});
}

void PlatformTest::atomicWriteFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/out.bin") << QStringLiteral("Path not found");
    // 21 is EISDIR on Linux. Errors without wording of their own are shown by number, as is 36,
    // ENAMETOOLONG, in the next row.
    QTest::newRow("target is a folder") << QStringLiteral("folder") << QStringLiteral("I/O error 21");
    // Common Linux file systems limit one name to 255 bytes, so 300 letters fail on the name
    // itself and not on its folder.
    QTest::newRow("name too long") << QString(300, u'n') << QStringLiteral("I/O error 36");
    // The system reports ENOTDIR here and ENOENT for a missing folder; both are expected to read
    // "Path not found".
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
        // The error carries the path as the caller gave it, so a message can name the file the
        // user asked for.
        QCOMPARE(e.path(), path);
    }
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("file.txt"))), QByteArray("keep"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    // The two entries are the folder and file.txt made above. A third would be a temporary left by
    // the failed write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

void PlatformTest::atomicWriteOnFullOrReadOnlyDisk()
{
    testsupport::SmallTmpfs disk(64);
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here");
    const QString path = disk.path() + QStringLiteral("/font.bin");
    const QByteArray old(1000, 'o');
    // Written while there is still room, so that there is an old file whose survival can be
    // checked after both failures.
    writeFileAtomically(path, old);
    disk.fill();
    try {
        // The old 1000 bytes have to stay until the new ones are complete, so the write needs room
        // of its own for 32768 bytes and cannot reuse the old file's space.
        writeFileAtomically(path, QByteArray(32768, 'n'));
        QFAIL("no error on a full disk");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.text(), QStringLiteral("Disk full"));
    }
    QCOMPARE(testsupport::readAll(path), old);
    // Temporaries that have a name start with ".vellomar-". The Hidden filter is needed, as QDir
    // leaves out names that begin with a dot without it.
    QVERIFY(QDir(disk.path()).entryList(QStringList{QStringLiteral(".vellomar-*")}, QDir::Files | QDir::Hidden).isEmpty());

    // Frees the space first, so that lack of room cannot be the cause of the failure expected
    // next.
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
        // The file that fails comes last, so both others have already been accepted by then. That
        // shows new bytes are kept aside until the whole set is ready.
        writeFilesAtomically({{a, "new a"}, {b, "new b"}, {dir.filePath(QStringLiteral("none/c.bin")), "c"}});
        QFAIL("no error");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.path(), dir.filePath(QStringLiteral("none/c.bin")));
        // The raw errno stays available beside the text, for callers that decide by the cause.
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

namespace {

// Everything in a folder but . and .., hidden names included.
QStringList entries(const QString& folder)
{
    // System makes QDir list FIFOs, device nodes and links that lead nowhere, which it skips
    // otherwise. Sorting by name lets callers compare the result with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct stat statOf(const QString& path)
{
    // Filled by lstat, which describes a link itself and not the file it leads to. Zeroed first,
    // so a failed call gives zeros and not stray memory.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool runTool(const QString& program, const QStringList& arguments)
{
    // True only when the tool started, ended by itself within 10 seconds and returned 0. A tool
    // that is not installed gives false like one that was refused, so callers can use the result
    // to decide whether to skip.
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void PlatformTest::atomicWriteGoesThroughSymbolicLinks()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/font.bin"));
    testsupport::writeAll(target, "old");
    // A link to a link to the file, one relative to its folder: both stay links.
    QVERIFY(QFile::link(QStringLiteral("real/font.bin"), dir.filePath(QStringLiteral("first.bin"))));
    // The chain is second.bin, then first.bin, then real/font.bin. The last step is relative and
    // counts from the folder of the link that holds it, not from the current one.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("first.bin")), dir.filePath(QStringLiteral("second.bin"))));
    writeFileAtomically(dir.filePath(QStringLiteral("second.bin")), "new");
    QCOMPARE(testsupport::readAll(target), QByteArray("new"));
    // Renaming a new file onto the name as given would put a regular file where the link was. That
    // both links remain shows the rename was made at the end of the chain.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("first.bin"))).isSymLink());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("second.bin"))).isSymLink());

    // A link to a file not made yet makes it where the link points.
    QVERIFY(QFile::link(QStringLiteral("real/later.bin"), dir.filePath(QStringLiteral("later.bin"))));
    writeFileAtomically(dir.filePath(QStringLiteral("later.bin")), "made");
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("real/later.bin"))), QByteArray("made"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("later.bin"))).isSymLink());
    // The listing of real/ also shows that no temporary was left beside the target, the folder
    // where the rename takes place.
    QCOMPARE(entries(dir.filePath(QStringLiteral("real"))), (QStringList{QStringLiteral("font.bin"), QStringLiteral("later.bin")}));

    // A link that leads to itself is an error, and nothing changes.
    QVERIFY(QFile::link(QStringLiteral("loop.bin"), dir.filePath(QStringLiteral("loop.bin"))));
    QCOMPARE(testsupport::errorOf([&] { writeFileAtomically(dir.filePath(QStringLiteral("loop.bin")), "x"); }),
             ioErrorText(ELOOP));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("loop.bin"))).isSymLink());
}

void PlatformTest::atomicWriteKeepsModeAndHardLinksApart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.bin"));
    testsupport::writeAll(path, "old");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a mode carried
    // over from the old file can be told from a fresh one.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    // Another name of the old file keeps the old bytes: the new file takes the name, not the inode.
    QVERIFY(::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("copy.bin"))).constData()) == 0);
    writeFileAtomically(path, "new");
    // The mask 07777 drops the file type bits of st_mode and keeps the permissions with the set-id
    // and sticky bits.
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0640));
    QCOMPARE(testsupport::readAll(path), QByteArray("new"));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("copy.bin"))), QByteArray("old"));

    // A new file gets the usual mode: 0666 less the umask.
    const mode_t mask = ::umask(022);
    // The umask belongs to the whole process, so it is pinned for this one write and put back at
    // once.
    writeFileAtomically(dir.filePath(QStringLiteral("new.bin")), "n");
    ::umask(mask);
    // 0666 with the bits of 022 cleared is 0644, whatever umask the test run was started with.
    QCOMPARE(statOf(dir.filePath(QStringLiteral("new.bin"))).st_mode & 07777, mode_t(0644));
}

void PlatformTest::atomicWriteRefusesWhatItCannotReplace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("It is a FIFO, not a regular file");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("It is a device, not a regular file");
    // The refusal has to look at the end of the link: the name itself is only a symbolic link, a
    // kind that other tests here expect to be written through.
    QTest::newRow("link to a device") << QStringLiteral("link to device")
                                      << QStringLiteral("It is a device, not a regular file");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Is a directory");
    QTest::newRow("mount point") << QStringLiteral("mount point")
                                 << QStringLiteral("It is a mount point, which cannot be replaced");
    QTest::newRow("immutable file") << QStringLiteral("immutable") << QStringLiteral("Operation not permitted");
    // A file put in place there could not be removed again if a later one failed, nor could the
    // old file's second name.
    QTest::newRow("append-only folder")
        << QStringLiteral("append-only")
        << QStringLiteral("Its folder is append-only, where a file put in place could not be removed again");
}

void PlatformTest::atomicWriteRefusesWhatItCannotReplace()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out"));
    const QByteArray name = QFile::encodeName(path);
    // Undoes what the set-up did, on whichever path the test leaves, early returns of QCOMPARE and
    // QSKIP included. It is declared after dir and so destroyed before it: the mount or flag is
    // gone by the time QTemporaryDir deletes the folder. Rows that need no undoing leave f empty.
    struct Undo {
        std::function<void()> f;
        ~Undo() { if (f) f(); }
    } undo;
    if (kind == u"fifo") {
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    } else if (kind == u"device" || kind == u"link to device") {
        const QString node = kind == u"device" ? path : dir.filePath(QStringLiteral("null"));
        // Major 1, minor 3 is the null device on Linux. For the link row the node gets a name of
        // its own, and the tested path becomes a link to it.
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (it takes root)");
        if (node != path)
            QVERIFY(QFile::link(node, path));
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    } else if (kind == u"mount point") {
        testsupport::writeAll(path, "old");
        testsupport::writeAll(dir.filePath(QStringLiteral("other")), "other");
        // Once bound, the path shows the inode and bytes of "other", so the comparisons before and
        // after the write describe the mounted file.
        if (!runTool(QStringLiteral("mount"), {QStringLiteral("--bind"), dir.filePath(QStringLiteral("other")), path}))
            QSKIP("cannot bind-mount a file here (it takes root)");
        // Set only after the mount succeeded, so a skipped row does not try to unmount anything.
        // The flag rows follow the same order.
        undo.f = [path] { runTool(QStringLiteral("umount"), {path}); };
    } else if (kind == u"immutable") {
        testsupport::writeAll(path, "old");
        // The content is written before the flag is set, since an immutable file accepts no
        // writes.
        if (!runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), path}))
            QSKIP("cannot make a file immutable here (it takes root and a file system that has the flag)");
        undo.f = [path] { runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); };
    } else if (kind == u"append-only") {
        testsupport::writeAll(path, "old");
        if (!runTool(QStringLiteral("chattr"), {QStringLiteral("+a"), dir.path()}))
            QSKIP("cannot make a folder append-only here (it takes root and a file system that has the flag)");
        undo.f = [&dir] { runTool(QStringLiteral("chattr"), {QStringLiteral("-a"), dir.path()}); };
    }
    const struct stat before = statOf(path);
    // Opening a FIFO for reading would wait for a writer, and a folder or the null device has no
    // content to keep. Empty bytes switch off the content comparison further down.
    const QByteArray bytes = kind == u"fifo" || kind.contains(u"device") || kind == u"folder" ? QByteArray()
                                                                                                : testsupport::readAll(path);
    try {
        writeFileAtomically(path, "new");
        QFAIL("no error");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.path(), path);
        // reason() is the bare cause, while text() is the full message, in which
        // cannotCreateFileText joins path and cause.
        QCOMPARE(e.reason(), error);
        if (kind != u"folder" && kind != u"immutable") // these have the system's wording
            QCOMPARE(e.text(), cannotCreateFileText(path, error));
    }
    // The same answer before any byte is written, and nothing changed.
    QCOMPARE(testsupport::errorOf([&] { checkOutputFile(path); }).isEmpty(), false);
    const struct stat after = statOf(path);
    QCOMPARE(after.st_mode, before.st_mode);
    // An atomic replacement gives the name another inode, so an unchanged inode shows that nothing
    // was swapped in, even with equal content.
    QCOMPARE(after.st_ino, before.st_ino);
    if (!bytes.isEmpty())
        QCOMPARE(testsupport::readAll(path), bytes);
    // Working names begin with a dot, so a hidden entry here would be something the refused write
    // left behind.
    for (const QString& entry : entries(dir.path()))
        QVERIFY2(!entry.startsWith(u'.'), qPrintable(entry));
}

void PlatformTest::atomicWriteRefusesAReadOnlyFile()
{
    if (::geteuid() == 0)
        QSKIP("running as root, whom permission bits do not stop; tests/faults checks a read-only file as an "
              "unprivileged user");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.bin"));
    testsupport::writeAll(path, "old");
    // Renaming over a file takes write permission on its folder only, so the system alone would
    // allow the replacement. The refusal has to come from looking at the file's own permissions.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    try {
        writeFileAtomically(path, "new");
        QFAIL("no error");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.text(), QStringLiteral("File access denied"));
    }
    QCOMPARE(testsupport::readAll(path), QByteArray("old"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("font.bin")});
}

void PlatformTest::transactionPutsBackWhatItReplaced()
{
    // The last file added is replaced first. Its folder goes away after its bytes are written, so
    // its rename fails after the others' renames are done: they are put back.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    const QString tiles = dir.filePath(QStringLiteral("font.bin"));
    const QString widths = dir.filePath(QStringLiteral("fontw.bin"));
    const QString fresh = dir.filePath(QStringLiteral("sheet.png"));
    const QString lost = dir.filePath(QStringLiteral("gone/preview.png"));
    testsupport::writeAll(tiles, "old tiles");
    testsupport::writeAll(widths, "old widths");
    // The inodes are noted now to tell later whether the old files themselves came back or only
    // copies of their bytes.
    const struct stat oldTiles = statOf(tiles);
    const struct stat oldWidths = statOf(widths);
    {
        // The inner scope destroys the transaction before the folder is inspected, so the checks
        // below also cover what its destructor cleans up.
        FileTransaction files;
        // Commit works backwards through the list: fontw.bin, sheet.png, font.bin, then this one,
        // which fails. By then two files were replaced and one was created, so both ways of
        // undoing are needed.
        files.add(lost, "new preview");
        files.add(tiles, "new tiles");
        files.add(fresh, "new sheet");
        files.add(widths, "new widths");
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("gone"))); // unnamed temporaries leave it empty
        try {
            files.commit();
            QFAIL("no error");
        } catch (const FileWriteError& e) {
            QCOMPARE(e.path(), lost);
            QCOMPARE(e.text(), QStringLiteral("Path not found"));
        }
    }
    // The old files are back, the very same files; the new one is gone; nothing else is left.
    QCOMPARE(testsupport::readAll(tiles), QByteArray("old tiles"));
    QCOMPARE(testsupport::readAll(widths), QByteArray("old widths"));
    QCOMPARE(statOf(tiles).st_ino, oldTiles.st_ino);
    QCOMPARE(statOf(widths).st_ino, oldWidths.st_ino);
    // While a set is replaced, an old file is kept under a second name. A link count of 1 shows
    // that this name was removed after the files were put back.
    QCOMPARE(statOf(widths).st_nlink, nlink_t(1));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("font.bin"), QStringLiteral("fontw.bin")}));

    // A transaction dropped before its commit changes nothing.
    {
        // Nothing is committed in this scope; the destructor has to discard the bytes already
        // written for both files.
        FileTransaction files;
        files.add(tiles, "dropped");
        files.add(fresh, "dropped");
    }
    QCOMPARE(testsupport::readAll(tiles), QByteArray("old tiles"));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("font.bin"), QStringLiteral("fontw.bin")}));
}

void PlatformTest::whatCameAtANameSinceTheCheckIsRefused_data()
{
    // Between the check and the commit something other than a regular file comes at the name of
    // the sheet, a new file: the commit fails as the check would have, and puts the tiles back.
    QTest::addColumn<QString>("made");
    // Selects the expected wording: a FIFO is refused with the full "cannot create" message, a
    // folder with the system's error EISDIR.
    QTest::addColumn<bool>("refusedAsSpecial");
    QTest::newRow("a folder") << QStringLiteral("folder") << false;
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << true;
}

void PlatformTest::whatCameAtANameSinceTheCheckIsRefused()
{
    QFETCH(QString, made);
    QFETCH(bool, refusedAsSpecial);
    QTemporaryDir dir;
    const QString tiles = dir.filePath(QStringLiteral("font.bin"));
    const QString sheet = dir.filePath(QStringLiteral("sheet.png"));
    testsupport::writeAll(tiles, "old tiles");
    FileTransaction files;
    // Added first and so replaced last. The tiles are already renamed when this one fails, which
    // makes the commit put them back.
    files.add(sheet, "new sheet");
    files.add(tiles, "new tiles"); // replaced first
    const QByteArray name = QFile::encodeName(sheet);
    // Made after add() took the free name and before commit(), so only a fresh look during the
    // commit can notice it.
    if (made == QStringLiteral("folder"))
        QVERIFY(::mkdir(name.constData(), 0755) == 0);
    else
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    const QString error = testsupport::errorOf([&] { files.commit(); });
    QCOMPARE(error, refusedAsSpecial ? cannotCreateFileText(sheet, QStringLiteral("It is a FIFO, not a regular file"))
                                     : ioErrorText(EISDIR));
    // A check made now has to give the same words as the commit gave, so the user reads one
    // message whichever step finds the obstacle.
    QCOMPARE(testsupport::errorOf([&] { checkOutputFile(sheet); }), error);
    QCOMPARE(testsupport::readAll(tiles), QByteArray("old tiles"));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("font.bin"), QStringLiteral("sheet.png")}));
    QCOMPARE(QFileInfo(sheet).isDir(), made == QStringLiteral("folder"));
}

void PlatformTest::linkLoopsLeaveNoDescriptorOpen()
{
    // Paths that end in a loop of links, and one that goes through a loop on the way: each is
    // refused, and no descriptor opened on the way stays open.
    QTemporaryDir dir;
    // The two links point at each other. "a" ends in the loop, while "a/x.bin" has to pass through
    // it to reach its last part.
    QVERIFY(QFile::link(QStringLiteral("b"), dir.filePath(QStringLiteral("a"))));
    QVERIFY(QFile::link(QStringLiteral("a"), dir.filePath(QStringLiteral("b"))));
    const auto openDescriptors = [] {
        // Listing this folder opens a descriptor that appears in the listing itself. Both counts
        // include it, so the comparison still holds.
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = openDescriptors();
    // Repetition makes a small leak plain: 20 rounds with 2 paths are 40 calls of each function,
    // so one descriptor lost per call of one of them would raise the count by 40.
    for (int i = 0; i < 20; ++i) {
        for (const QString& path : {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a/x.bin"))}) {
            QCOMPARE(testsupport::errorOf([&] { checkOutputFile(path); }), ioErrorText(ELOOP));
            // The result does not matter here; the call is made for the descriptors it may open
            // while following the path.
            fileIdentity(path);
        }
    }
    QCOMPARE(openDescriptors(), before);
}

void PlatformTest::transactionReplacesTheFirstFileLast()
{
    // The first file's folder is fine, the last file's is gone by the commit: the last is replaced
    // first, fails, and the first is never touched (a kept second name would change its status
    // time).
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    const QString tiles = dir.filePath(QStringLiteral("font.bin"));
    testsupport::writeAll(tiles, "old tiles");
    const struct stat before = statOf(tiles);
    QTest::qSleep(30); // past the file system's clock step
    FileTransaction files;
    // First in the list and so last to be replaced. The failure of the other file has to stop the
    // commit before it gets here.
    files.add(tiles, "new tiles");
    files.add(dir.filePath(QStringLiteral("gone/fontw.bin")), "new widths");
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("gone")));
    // Any error will do, since the wording for a folder that is gone is checked in
    // transactionPutsBackWhatItReplaced.
    QVERIFY(!testsupport::errorOf([&] { files.commit(); }).isEmpty());
    const struct stat after = statOf(tiles);
    // Adding a hard link changes the link count and with it the status time, so equal times show
    // that not even a second name was made. The sleep above keeps such a change from falling into
    // the same clock step and going unseen.
    QCOMPARE(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    QCOMPARE(testsupport::readAll(tiles), QByteArray("old tiles"));
}

void PlatformTest::commitsIntoOneFolderTakeTurns()
{
    // Another run holds the folder's lock: the write waits for it, with its bytes ready, and
    // replaces the file once the lock is free.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.bin"));
    testsupport::writeAll(path, "old");
    // A flock belongs to the open file description, not to the process. A lock taken through this
    // descriptor therefore blocks one that the writer thread takes through its own, just as
    // another program's would.
    const int other = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(other >= 0);
    QVERIFY(::flock(other, LOCK_EX) == 0);
    // Set by the writer and read by this thread while both run, hence atomic.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        writeFileAtomically(path, "new");
        done = true;
    });
    // Gives a write that ignores the lock ample time to finish and set done, which would then fail
    // the check of waited.
    QTest::qSleep(300);
    // What was seen is stored here and checked only after the join. A failing QVERIFY returns at
    // once, and destroying a std::thread not yet joined ends the whole program.
    const bool waited = !done;
    const QByteArray during = testsupport::readAll(path);
    ::close(other);
    // Closing the only descriptor of that lock has released it, so the writer can go on and the
    // join returns.
    writer.join();
    QVERIFY(waited);
    QCOMPARE(during, QByteArray("old"));
    QCOMPARE(testsupport::readAll(path), QByteArray("new"));
}

void PlatformTest::linksAreFollowedWhereTheSystemFollowsThem_data()
{
    // A link in folder shared/ leads to own.bin, the user's file. The system follows a link in a
    // sticky folder writable by all only when the link is the user's or the folder owner's.
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("folderIsOthers");
    QTest::addColumn<bool>("linkIsOthers");
    QTest::addColumn<bool>("followed");
    // The rows differ from this refused one in a single condition or in the owners: sticky bit,
    // write permission for others, owner of the link, owner of the folder. Each change alone is
    // enough for the link to be followed.
    QTest::newRow("another user's link in a sticky folder shared by all") << 01777 << false << true << false;
    QTest::newRow("my link in a sticky folder shared by all") << 01777 << false << false << true;
    // Link and folder both belong to the other user here, so the link's owner matches the folder's
    // although it is not the one running the test.
    QTest::newRow("the folder owner's link in a sticky folder shared by all") << 01777 << true << true << true;
    QTest::newRow("another user's link in a folder shared by all, not sticky") << 0777 << false << true << true;
    // 01775 has the sticky bit but no write permission for others, so the folder does not count as
    // shared by all.
    QTest::newRow("another user's link in a sticky folder not writable by all") << 01775 << false << true << true;
}

void PlatformTest::linksAreFollowedWhereTheSystemFollowsThem()
{
    QFETCH(int, folderMode);
    QFETCH(bool, folderIsOthers);
    QFETCH(bool, linkIsOthers);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("giving a link to another user takes root");
    constexpr uid_t kOther = 65534; // nobody
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString own = dir.filePath(QStringLiteral("own.bin"));
    const QString link = dir.filePath(QStringLiteral("shared/planted.bin"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    // Set with chmod because the mode a new folder gets is cut by the umask; the write bit for
    // others would usually be lost.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)) == 0);
    if (folderIsOthers)
        QVERIFY(::chown(QFile::encodeName(shared).constData(), kOther, gid_t(-1)) == 0);
    testsupport::writeAll(own, "old");
    // The relative target counts from shared/, where the link lies, so it leads to own.bin one
    // level up.
    QVERIFY(QFile::link(QStringLiteral("../own.bin"), link));
    // lchown changes the owner of the link itself. chown would follow it and give own.bin away,
    // leaving the link's owner as it was.
    if (linkIsOthers)
        QVERIFY(::lchown(QFile::encodeName(link).constData(), kOther, gid_t(-1)) == 0);

    const QString error = testsupport::errorOf([&] { writeFileAtomically(link, "new"); });
    if (followed) {
        QCOMPARE(error, QString());
        QCOMPARE(testsupport::readAll(own), QByteArray("new"));
    } else {
        QCOMPARE(error, cannotCreateFileText(link, QStringLiteral("It is a symbolic link of another user in a sticky "
                                                                  "folder shared by all, where only your links and "
                                                                  "the folder owner's are followed")));
        QCOMPARE(testsupport::readAll(own), QByteArray("old"));
        QCOMPARE(testsupport::errorOf([&] { checkOutputFile(link); }), error);
    }
    // Followed or refused, the link stays a link, and shared/ holds no temporary: the work is done
    // in the folder of the link's target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(entries(shared), QStringList{QStringLiteral("planted.bin")});
}

void PlatformTest::outputsAreWrittenWhereTheyWereChecked()
{
    // The tile file is a link to x.bin when the outputs are checked; by the time the files are
    // written it points at the palette read. The write goes where the check looked.
    QTemporaryDir dir;
    const QString tiles = dir.filePath(QStringLiteral("font.bin"));
    const QString palette = dir.filePath(QStringLiteral("font.pal"));
    testsupport::writeAll(palette, "palette");
    QVERIFY(QFile::link(QStringLiteral("x.bin"), tiles));
    FileTransaction files;
    // The transaction is handed to the check so that both work on one resolved place. The later
    // add() with the same path is expected to use the place found here, x.bin, although the link
    // has changed by then.
    checkOutputs({{QStringLiteral("tile file"), tiles}}, {{QStringLiteral("palette"), palette}}, files);
    QVERIFY(QFile::remove(tiles));
    QVERIFY(QFile::link(QStringLiteral("font.pal"), tiles));
    files.add(tiles, "tiles");
    files.commit();
    // Following the link afresh at add() would have put "tiles" into the palette, a file the
    // program was only to read.
    QCOMPARE(testsupport::readAll(palette), QByteArray("palette"));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("x.bin"))), QByteArray("tiles"));
    // The link still points where it was last set: the write replaced neither the link nor its new
    // target.
    QCOMPARE(QFileInfo(tiles).symLinkTarget(), palette);
}

void PlatformTest::replacedFileKeepsItsAttributesAndAcl()
{
    // A file only its owner's group may read, and one more user by its ACL: the new file is as
    // closed, with the same extended attributes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.bin"));
    const QByteArray name = QFile::encodeName(path);
    testsupport::writeAll(path, "old");
    QVERIFY(::chmod(name.constData(), 0640) == 0);
    if (::setxattr(name.constData(), "user.vellomar.note", "kept", 4, 0) != 0)
        QSKIP("this file system takes no user attributes");
    // Done after the chmod, as a later chmod would change the mask of the ACL. The tool's failure
    // covers both a missing setfacl and a file system without ACLs.
    if (!runTool(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:r"), path}))
        QSKIP("setfacl (package acl) cannot give this file an ACL here");
    // Gives the raw value of an attribute, or "none" when it cannot be read. A value longer than
    // the 256 bytes of the buffer counts as unreadable too, since getxattr then fails.
    const auto attribute = [&](const char* key) {
        QByteArray value(256, '\0');
        const ssize_t n = ::getxattr(name.constData(), key, value.data(), size_t(value.size()));
        return n < 0 ? QByteArray("none") : value.left(n);
    };
    const QByteArray acl = attribute("system.posix_acl_access");
    // Without this check, a file that got no ACL would compare "none" with "none" below and pass.
    QVERIFY(acl != "none");
    // Another user's file, where the program may keep its owner (as root).
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
    // Read after the ACL is set, because with an ACL the group bits of the mode show its mask and
    // may differ from the 0640 set before.
    const mode_t mode = statOf(path).st_mode;

    writeFileAtomically(path, "new");
    QCOMPARE(testsupport::readAll(path), QByteArray("new"));
    QCOMPARE(attribute("user.vellomar.note"), QByteArray("kept"));
    QCOMPARE(attribute("system.posix_acl_access"), acl);
    QCOMPARE(statOf(path).st_mode, mode);
    if (root) {
        QCOMPARE(statOf(path).st_uid, uid_t(65534));
        QCOMPARE(statOf(path).st_gid, gid_t(65534));
    }
}

namespace {

// The pid of this process's child named name, or 0.
pid_t childNamed(const QByteArray& name)
{
    // Goes through the folders of /proc, those of the processes among them. Entries without a
    // readable stat are passed over, as is a process that ends between the listing and the open.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The line reads "812 (vellomar-rename) S 800 ...". The name in parentheses may itself
        // hold blanks or parentheses, so its end is found from the back. The text from two places
        // on is "S 800 ...", where field 0 is the state and field 1 the parent's pid.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // The entry "." leads to /proc/stat, the system's own statistics, which has no
        // parenthesis; close is then -1 and the first condition rejects it.
        if (close > 0 && fields.size() > 1 && fields[1].toInt() == ::getpid() &&
            line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1) == name)
            return pid_t(entry.toInt());
    }
    return 0;
}

} // namespace

void PlatformTest::helpersDeathPutsTheSetBack_data()
{
    QTest::addColumn<bool>("afterFirstRename");
    QTest::newRow("killed before its first rename") << false;
    QTest::newRow("killed after its first rename") << true;
}

void PlatformTest::helpersDeathPutsTheSetBack()
{
#ifndef VELLOMAR_TEST_HOOKS
    QSKIP("built without the test hooks (VELLOMAR_TEST_HOOKS) that slow the renames down");
#else
    // The helper that renames is killed: the program puts back what it renamed, and says so. The
    // helper has a name of its own, so that a kill by the program's name spares it.
    QFETCH(bool, afterFirstRename);
    QTemporaryDir dir;
    const QString tiles = dir.filePath(QStringLiteral("font.bin"));
    const QString widths = dir.filePath(QStringLiteral("fontw.bin"));
    const QString sheet = dir.filePath(QStringLiteral("sheet.png"));
    testsupport::writeAll(tiles, "old tiles");
    testsupport::writeAll(widths, "old widths");
    // The pause makes the helper linger around its renames, so the polling thread below can catch
    // it at the wanted moment. It is set before the commit and removed after the join, so later
    // tests run without it.
    qputenv("VELLOMAR_TEST_RENAME_PAUSE_US", "400000");
    FileTransaction files;
    files.add(tiles, "new tiles");
    files.add(sheet, "new sheet");
    files.add(widths, "new widths"); // renamed first
    QByteArray commandLine;
    // A plain bool is enough: only the killer thread touches it while it runs, and join() makes
    // its last value visible here.
    bool killed = false;
    std::thread killer([&] {
        // The number of rounds is limited, so a helper that does not show up ends the loop and is
        // reported by the check of killed, instead of hanging the join.
        for (int i = 0; i < 2000 && !killed; ++i) {
            // Linux cuts a process name to 15 bytes, and "vellomar-rename" is exactly 15 long. A
            // longer name would not match in full here.
            if (const pid_t helper = childNamed("vellomar-rename"); helper > 0) {
                if (afterFirstRename && testsupport::readAll(widths) != "new widths")
                    continue;
                // The command line has to be read before the kill, as it can no longer be read
                // from /proc once the process is dead.
                commandLine = testsupport::readAll(QStringLiteral("/proc/%1/cmdline").arg(helper));
                killed = ::kill(helper, SIGKILL) == 0;
            }
            QThread::msleep(1);
        }
    });
    // The error is stored first and compared after the join, so that no failing check returns
    // while the killer thread still runs.
    const QString error = testsupport::errorOf([&] { files.commit(); });
    killer.join();
    qunsetenv("VELLOMAR_TEST_RENAME_PAUSE_US");
    QVERIFY2(killed, "the helper vellomar-rename was not seen");
    QVERIFY2(commandLine.startsWith("vellomar-rename"), commandLine.constData());
    QVERIFY2(!commandLine.contains(QCoreApplication::applicationName().toUtf8()), commandLine.constData());
    // The message names font.bin, the first file added, in both rows, even though fontw.bin is the
    // one renamed first.
    QCOMPARE(error, cannotCreateFileText(tiles, QStringLiteral("The helper process that renames the files was killed "
                                                               "(signal 9); every file was put back as it was")));
    QCOMPARE(testsupport::readAll(tiles), QByteArray("old tiles"));
    QCOMPARE(testsupport::readAll(widths), QByteArray("old widths"));
    // The list lacks sheet.png, which did not exist before, and any kept old name or journal.
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("font.bin"), QStringLiteral("fontw.bin")}));
#endif
}

void PlatformTest::nextCommitMendsWhatAKilledOneLeft_data()
{
    // A commit of a tile file in folder a/ and a width file in b/ was killed with its helper after
    // both renames: each new file is in place, each old one kept under a hidden name, and each
    // folder has its journal. Whether the helper marked the set done decides what the next commit
    // into a folder makes of it, in b/ as in a/.
    QTest::addColumn<bool>("markedInA");
    QTest::addColumn<bool>("markedInB");
    QTest::addColumn<bool>("finished");
    QTest::newRow("marked in neither folder: put back") << false << false << false;
    QTest::newRow("marked in both: finished") << true << true << true;
    // Killed between the two marks: the set is done, also for the folder whose mark is missing.
    QTest::newRow("marked in the other folder only: finished") << true << false << true;
}

void PlatformTest::nextCommitMendsWhatAKilledOneLeft()
{
    QFETCH(bool, markedInA);
    QFETCH(bool, markedInB);
    QFETCH(bool, finished);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b")));
    // The journals name their folders by full path, so links on the way to the temporary folder
    // are resolved first.
    const QString a = QDir(dir.filePath(QStringLiteral("a"))).canonicalPath();
    const QString b = QDir(dir.filePath(QStringLiteral("b"))).canonicalPath();
    // This line and the next build the state after a rename: the new bytes at the final name and
    // the old ones under the hidden name the journal gives as backup. The temporaries it names do
    // not exist, since the renames used them up.
    testsupport::writeAll(a + QStringLiteral("/font.bin"), "new tiles");
    testsupport::writeAll(a + QStringLiteral("/.vellomar-olda00000000"), "old tiles");
    testsupport::writeAll(b + QStringLiteral("/fontw.bin"), "new widths");
    testsupport::writeAll(b + QStringLiteral("/.vellomar-oldb00000000"), "old widths");
    // Builds the text of one journal. Names are written in hex so that a blank or line break in
    // one cannot split a field: "font.bin" becomes 666f6e742e62696e. Both folders are listed in
    // each journal, which lets a commit into one folder find the mark in the other.
    const auto journal = [&](const char* target, const char* temp, const char* backup, bool marked) {
        QByteArray text = "vellomar-journal 1\nset 5e7\nfolder " + QFile::encodeName(a).toHex() + "\nfolder " +
                          QFile::encodeName(b).toHex() + "\nstep 1 " + QByteArray(target).toHex() + ' ' +
                          QByteArray(temp).toHex() + ' ' + QByteArray(backup).toHex() + '\n';
        // The mark is a last line of its own, so a journal without it is one whose set was not
        // recorded as done.
        return marked ? text + "done\n" : text;
    };
    testsupport::writeAll(a + QStringLiteral("/.vellomar-journal"),
                          journal("font.bin", ".vellomar-tmpa00000000", ".vellomar-olda00000000", markedInA));
    testsupport::writeAll(b + QStringLiteral("/.vellomar-journal"),
                          journal("fontw.bin", ".vellomar-tmpb00000000", ".vellomar-oldb00000000", markedInB));

    // A write of an unrelated file sets off the repair. It goes to b/ first because in the third
    // row b/ lacks the mark and has to learn from the journal in a/ that the set is done.
    writeFileAtomically(b + QStringLiteral("/other.bin"), "other");
    QCOMPARE(testsupport::readAll(b + QStringLiteral("/fontw.bin")), finished ? QByteArray("new widths") : QByteArray("old widths"));
    // Journal and kept old file are both gone: the repair cleans up after itself whichever way it
    // decides.
    QCOMPARE(entries(b), (QStringList{QStringLiteral("fontw.bin"), QStringLiteral("other.bin")}));
    // By now the journal in b/ is gone, and a/ must still end up on the same side. New tiles
    // beside old widths would be a torn set.
    writeFileAtomically(a + QStringLiteral("/other.bin"), "other");
    QCOMPARE(testsupport::readAll(a + QStringLiteral("/font.bin")), finished ? QByteArray("new tiles") : QByteArray("old tiles"));
    QCOMPARE(entries(a), (QStringList{QStringLiteral("font.bin"), QStringLiteral("other.bin")}));
}

void PlatformTest::namesThatAreNotUtf8AreRefused()
{
    // A file dialog shows a name that is not UTF-8 with U+FFFD for the byte it cannot read, and the
    // toolkit gives that name back as other bytes: the write would make another file.
    QTemporaryDir dir;
    // The literal is split because a hex escape takes every hex digit that follows: "\xfffont"
    // would read the f of "font" as part of the number.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/\xff" "font.bin";
    // Made through the system call with raw bytes, since a QString name cannot carry the byte 0xFF
    // through this encoding.
    QVERIFY(::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    // The byte becomes U+FFFD, and encoding that again gives the three bytes EF BF BD, hence the
    // name of a different file.
    const QString shown = QFile::decodeName(raw);
    QVERIFY(shown.contains(QChar(0xFFFD)));
    QVERIFY(QFile::encodeName(shown) != raw); // no escapes that would keep the byte
    try {
        writeFileAtomically(shown, "new");
        QFAIL("no error");
    } catch (const FileWriteError& e) {
        QVERIFY2(e.reason().contains(QStringLiteral("not UTF-8 text")), qPrintable(e.reason()));
    }
    // The file is as it was, and no file of the other name was made.
    struct stat st {};
    QVERIFY(::stat(raw.constData(), &st) == 0);
    // The file was created empty, so size 0 shows that "new" did not end up in it.
    QCOMPARE(st.st_size, off_t(0));
    QVERIFY(!QFileInfo::exists(shown));
    // Removed by its raw name, as the name Qt shows leads to no file. With it gone, the empty
    // listing proves that nothing else was made.
    QVERIFY(::unlink(raw.constData()) == 0);
    QCOMPARE(entries(dir.path()), QStringList());
}

void PlatformTest::outputsAreComparedAsTheFilesWritten_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("asInput");
    QTest::addColumn<QString>("error");
    // Adds two rows for a pair of paths that mean one file: once with both as outputs, once with
    // the second as an input. The message shows the second path as the caller wrote it, not the
    // resolved one.
    const auto both = [](const char* name, const char* first, const char* second) {
        QTest::newRow(name) << QString::fromUtf8(first) << QString::fromUtf8(second) << false
                            << QStringLiteral("The tile file and the tile sheet would both be \"%1\"").arg(QString::fromUtf8(second));
        QTest::newRow((name + std::string(", an input")).c_str())
            << QString::fromUtf8(first) << QString::fromUtf8(second) << true
            << QStringLiteral("The tile file would be written over the palette \"%1\"").arg(QString::fromUtf8(second));
    };
    both("same name", "real/font.bin", "real/font.bin");
    both("dot and dot-dot", "real/font.bin", "./real/../real/font.bin");
    both("folder link", "real/font.bin", "alias/font.bin");
    both("file link", "real/font.bin", "link.bin");
    // Neither path exists yet, so there is no inode to compare; the clash shows only when the link
    // is followed to the name it would create.
    both("link to a file not made yet", "real/new.bin", "dangling.bin");
    // Two names that no resolving of links makes equal: only the identity of the file, shared by
    // hard links, shows that they are one.
    both("hard link", "real/font.bin", "hard.bin");
    // An empty error text stands for a pair that must be accepted.
    QTest::newRow("different files") << QStringLiteral("real/font.bin") << QStringLiteral("real/fontw.bin") << false
                                     << QString();
    QTest::newRow("different files, an input") << QStringLiteral("real/font.bin") << QStringLiteral("real/fontw.bin")
                                               << true << QString();
}

void PlatformTest::outputsAreComparedAsTheFilesWritten()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, asInput);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    testsupport::writeAll(dir.filePath(QStringLiteral("real/font.bin")), "tiles");
    testsupport::writeAll(dir.filePath(QStringLiteral("real/fontw.bin")), "widths");
    QVERIFY(QFile::link(QStringLiteral("real"), dir.filePath(QStringLiteral("alias"))));
    QVERIFY(QFile::link(QStringLiteral("real/font.bin"), dir.filePath(QStringLiteral("link.bin"))));
    QVERIFY(QFile::link(QStringLiteral("real/new.bin"), dir.filePath(QStringLiteral("dangling.bin"))));
    QVERIFY(::link(QFile::encodeName(dir.filePath(QStringLiteral("real/font.bin"))).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("hard.bin"))).constData()) == 0);
    // The rows hold relative paths, and the expected messages repeat them unchanged, so the
    // current folder has to be the one with the files.
    QDir::setCurrent(dir.path());
    const auto check = [&] {
        if (asInput)
            checkOutputs({{QStringLiteral("tile file"), first}}, {{QStringLiteral("palette"), second}});
        else
            checkOutputs({{QStringLiteral("tile file"), first}, {QStringLiteral("tile sheet"), second}});
    };
    // There is no try here on purpose: an exception from an accepted pair leaves the test function
    // and makes the test fail.
    if (error.isEmpty()) {
        check();
        return;
    }
    try {
        check();
        QFAIL("no error");
    } catch (const OutputConflict& e) {
        QCOMPARE(e.text(), error);
    }
}

void PlatformTest::pointsBecomePixelsAt96Dpi_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    // At 96 dpi a point of 1/72 inch is 4/3 pixel, rounded to the nearest: 9 gives exactly 12, 10
    // gives 13.33 and so 13, 14 gives 18.67 and so 19. Thirds cannot land on a half, so no rule
    // for ties is needed.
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
    // pixelSize() is -1 for a font sized in points, so this also shows that the size is set in
    // pixels and does not depend on the screen's resolution.
    QCOMPARE(makeFont(testsupport::dejaVuSans(), points).pixelSize(), pixels);
}

void PlatformTest::canvasBasics()
{
    Canvas canvas(20, 10);
    QCOMPARE(canvas.pixel(0, 0), kWhite);
    QCOMPARE(canvas.pixel(19, 9), kWhite);
    // Columns run from 0 to 19, so 20 is the first one outside. Reading there gives kNoColor,
    // which cannot be confused with the white of an empty canvas.
    QCOMPARE(canvas.pixel(20, 0), kNoColor);
    QCOMPARE(canvas.pixel(0, -1), kNoColor);

    canvas.setBrushColor(rgb(0x80, 0x80, 0x80));
    QVERIFY(canvas.brushSolid());
    // A QRect made from two corner points includes both: columns and rows 2 to 4, nine pixels. So
    // (4, 4) is filled and (5, 5) is not.
    canvas.fillRect(QRect(QPoint(2, 2), QPoint(4, 4)));
    QCOMPARE(canvas.pixel(2, 2), 0x808080u);
    QCOMPARE(canvas.pixel(4, 4), 0x808080u);
    QCOMPARE(canvas.pixel(5, 5), kWhite);
    canvas.setBrushClear();
    QVERIFY(!canvas.brushSolid());
    // Clearing the brush also sets its colour back to white, so the grey chosen before is not
    // remembered.
    QCOMPARE(canvas.brushColor(), kWhite);

    // Rectangle: outline in the pen colour, inside in the fill colour, right and bottom excluded.
    Canvas cell(12, 12);
    cell.setBrushColor(rgb(255, 0, 0));
    // Unlike the QRect above, the right and bottom values are excluded: the outline lies on 0 and
    // 9, the inside on 1 to 8, and (10, 10) stays white.
    cell.rectangle(0, 0, 10, 10);
    QCOMPARE(cell.pixel(0, 0), kBlack);
    QCOMPARE(cell.pixel(9, 9), kBlack);
    // A colour holds red in its lowest byte and blue in its third, so rgb(255, 0, 0) is 0x0000FF.
    // The blue QColor drawn further down reads back as 0xFF0000 for the same reason.
    QCOMPARE(cell.pixel(1, 1), 0x0000FFu);
    QCOMPARE(cell.pixel(8, 8), 0x0000FFu);
    QCOMPARE(cell.pixel(10, 10), kWhite);

    // Lines exclude their end point.
    Canvas lines(10, 10);
    lines.setPenColor(0xC0C0C0u);
    // The end point (3, 10) is below the canvas, and being excluded it costs nothing: rows 0 to 9
    // of column 3 are drawn, the full height.
    lines.line(3, 0, 3, 10);
    QCOMPARE(lines.pixel(3, 0), 0xC0C0C0u);
    QCOMPARE(lines.pixel(3, 9), 0xC0C0C0u);
    QCOMPARE(lines.pixel(4, 5), kWhite);

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    // The picture is 4 by 4 and starts at (8, 8) on a canvas of 10 by 10, so only its upper left 2
    // by 2 pixels are visible; the rest is cut off.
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
    // Smoothed glyph edges would add shades between the font colour and white. A set of exactly
    // two colours shows that the text is drawn without smoothing.
    std::set<Color> colours;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            colours.insert(canvas.pixel(x, y));
    QCOMPARE(colours, (std::set<Color>{kWhite, rgb(0x10, 0x20, 0x30)}));
    QVERIFY(canvas.textWidth(QStringLiteral("Ag@")) > 10);
    QCOMPARE(canvas.textHeight(QStringLiteral("A")), canvas.fontMetrics().height());
    // 13 points are 17 pixels, and the line height has to be at least that. The width is likewise
    // checked only against a low bound, as exact measures depend on the font.
    QVERIFY(canvas.textHeight(QStringLiteral("A")) >= 17);
    QCOMPARE(canvas.textWidth(QString()), 0);
}

void PlatformTest::colourText_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("pure red") << 0x0000FFu << QStringLiteral("$0000FF");
    // Short values are filled with zeros to six digits. The last row, 0xFFFFFFFF, needs eight and
    // is printed in full, not cut to six.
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
    // Only a dot in the last part of the path counts as an extension. Looking for a dot anywhere
    // would leave this file without one.
    QTest::newRow("dot in the folder only") << QStringLiteral("/tmp/my.fonts/font")
                                            << QStringLiteral("/tmp/my.fonts/font.bin");
}

void PlatformTest::dialogsAddTheDefaultExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    testsupport::ScriptedFileChooser chooser;
    chooser.answer(chosen);
    FileDialog dialog(FileDialog::Kind::Save, QStringLiteral("T"), QStringLiteral("Binaries|*.bin"),
                      QStringLiteral("bin"), false);
    QVERIFY(dialog.Execute(chooser));
    QCOMPARE(dialog.FileName(), result);

    chooser.answer(chosen);
    // Without a default extension the name is returned as chosen. The *.bmp of the filter is not
    // used as a substitute for this kind of dialog.
    FileDialog plain(FileDialog::Kind::Save, QStringLiteral("T"), QStringLiteral("Bitmaps (*.bmp)|*.bmp"), QString(),
                     false);
    QVERIFY(plain.Execute(chooser));
    QCOMPARE(plain.FileName(), chosen);
}

void PlatformTest::dialogsGoThroughTheChooser()
{
    FileDialog dialog(FileDialog::Kind::Open, QStringLiteral("Open Palette file"),
                      QStringLiteral("Orvex Palettes|*.pal|Any File|*.*"), QString(), true);
    testsupport::ScriptedFileChooser chooser;
    // The chooser's answers are queued and used up in order: the first Execute gets the path, the
    // second the cancellation.
    chooser.answer(QStringLiteral("/a/first.pal"));
    chooser.cancel();
    QVERIFY(dialog.Execute(chooser));
    // A cancelled dialog returns false and keeps the name chosen before, which the next lines and
    // the request to the other chooser depend on.
    QVERIFY(!dialog.Execute(chooser));
    QCOMPARE(dialog.FileName(), QStringLiteral("/a/first.pal"));
    QCOMPARE(chooser.requests().size(), 2);
    const FileDialogRequest& second = chooser.requests().at(1);
    QCOMPARE(second.title, QStringLiteral("Open Palette file"));
    QCOMPARE(second.filter, QStringLiteral("Orvex Palettes|*.pal|Any File|*.*"));
    QVERIFY(second.fileMustExist);
    // The dialog opens on the file chosen last. The first request is not checked for this, as
    // nothing had been chosen then.
    QCOMPARE(second.initialFile, QStringLiteral("/a/first.pal"));
    // Another chooser is asked for the dialog's next choice, on the file chosen last.
    testsupport::ScriptedFileChooser other;
    other.answer(QStringLiteral("/b/second.pal"));
    QVERIFY(dialog.Execute(other));
    QCOMPARE(dialog.FileName(), QStringLiteral("/b/second.pal"));
    QCOMPARE(chooser.requests().size(), 2);
    QCOMPARE(other.requests().size(), 1);
    QCOMPARE(other.requests().constFirst().initialFile, QStringLiteral("/a/first.pal"));
}

void PlatformTest::dialogFilterIsMadeOnceWhenFirstNeeded_data()
{
    QTest::addColumn<bool>("askedFirst"); // Filter() before the dialog is shown
    QTest::newRow("shown first") << false;
    QTest::newRow("asked for first") << true;
}

void PlatformTest::dialogFilterIsMadeOnceWhenFirstNeeded()
{
    QFETCH(bool, askedFirst);
    const QString filter = QStringLiteral("All pictures (*.png *.gif)|*.png;*.gif|GIF (*.gif)|*.gif");
    int made = 0;
    // The filter is passed as a function that counts its calls. The counter must still be 0 after
    // construction and reach 1 in the end, although Filter() and two Execute() calls all need the
    // text.
    FileDialog dialog(FileDialog::Kind::SavePicture, QStringLiteral("T"),
                      std::function<QString()>([&] { ++made; return filter; }), QStringLiteral("png"), false);
    QCOMPARE(made, 0);
    if (askedFirst)
        QCOMPARE(dialog.Filter(), filter);
    testsupport::ScriptedFileChooser chooser;
    // The number is the index of the chosen filter pair. Index 1 is the GIF pair, so
    // "/tmp/picture" gets .gif and not the default png; index 0 leads to .png.
    chooser.answer(QStringLiteral("/tmp/picture"), 1);
    chooser.answer(QStringLiteral("/tmp/again"), 0);
    QVERIFY(dialog.Execute(chooser));
    // The chosen pair's extension comes from the filter made.
    QCOMPARE(dialog.FileName(), QStringLiteral("/tmp/picture.gif"));
    QVERIFY(dialog.Execute(chooser));
    QCOMPARE(dialog.FileName(), QStringLiteral("/tmp/again.png"));
    QCOMPARE(dialog.Filter(), filter);
    QCOMPARE(chooser.requests().size(), 2);
    for (const FileDialogRequest& request : chooser.requests())
        QCOMPARE(request.filter, filter);
    QCOMPARE(made, 1);
}

void PlatformTest::openDialogsRefuseSpecialFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("chosen"); // in a folder holding fifo, link (to fifo), file and sub/
    QTest::addColumn<QString>("error");  // %1 is the chosen path; empty when the dialog returns it
    // The kinds are stored as int, a type QVariant and thus the table know without registration,
    // and cast back to the enum in the test.
    const int open = int(FileDialog::Kind::Open);
    const int openPicture = int(FileDialog::Kind::OpenPicture);
    const int save = int(FileDialog::Kind::Save);
    const int savePicture = int(FileDialog::Kind::SavePicture);
    const QString fifo = QStringLiteral("Cannot open file \"%1\". It is a FIFO, not a regular file");
    // Opening a FIFO waits for a writer, reading a device such as a terminal for input: never.
    QTest::newRow("open, FIFO") << open << QStringLiteral("fifo") << fifo;
    QTest::newRow("open, link to a FIFO") << open << QStringLiteral("link") << fifo;
    QTest::newRow("open picture, FIFO") << openPicture << QStringLiteral("fifo") << fifo;
    // An absolute path is used as it stands, while the other rows name entries of the temporary
    // folder.
    QTest::newRow("open, device") << open << QStringLiteral("/dev/null")
                                  << QStringLiteral("Cannot open file \"%1\". It is a device, not a regular file");
    QTest::newRow("open, regular file") << open << QStringLiteral("file") << QString();
    // A missing file passes this check, as does a folder: only files that could make an open or
    // read wait are refused here.
    QTest::newRow("open, no such file") << open << QStringLiteral("none") << QString();
    QTest::newRow("open, folder") << open << QStringLiteral("sub") << QString();
    // A save command refuses the FIFO itself, with the words of every write.
    QTest::newRow("save, FIFO") << save << QStringLiteral("fifo") << QString();
    QTest::newRow("save picture, FIFO") << savePicture << QStringLiteral("fifo") << QString();
}

void PlatformTest::openDialogsRefuseSpecialFiles()
{
    QFETCH(int, kind);
    QFETCH(QString, chosen);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0644) == 0);
    QVERIFY(QFile::link(QStringLiteral("fifo"), dir.filePath(QStringLiteral("link"))));
    testsupport::writeAll(dir.filePath(QStringLiteral("file")), "JASC-PAL");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString path = chosen.startsWith(u'/') ? chosen : dir.filePath(chosen);

    testsupport::ScriptedFileChooser chooser;
    chooser.answer(path);
    FileDialog dialog(FileDialog::Kind(kind), QStringLiteral("T"), QStringLiteral("Any File|*.*"), QString(), false);
    bool accepted = false;
    // errorOf gives the message of what was thrown, or an empty string. When Execute throws, the
    // assignment does not happen and accepted stays false, which the comparison below relies on.
    const QString text = testsupport::errorOf([&] { accepted = dialog.Execute(chooser); });
    QCOMPARE(text, error.isEmpty() ? QString() : error.arg(path));
    QCOMPARE(accepted, error.isEmpty());
    // The dialog opens on that name again, as after any other choice.
    QCOMPARE(dialog.FileName(), path);
}

void PlatformTest::guardReportsAndGoesOn()
{
    testsupport::ErrorRecorder recorder;
    const ErrorReporter report = recorder.reporter();
    int after = 0;
    // The three throws cover three sources of text: the program's Error gives its own, another
    // std::exception its what(), and std::bad_alloc, though derived from std::exception too, the
    // fixed words "Out of memory".
    QVERIFY(!runGuarded(report, [] { throw Error(QStringLiteral("File access denied")); }));
    QVERIFY(!runGuarded(report, [] { throw std::runtime_error("broken"); }));
    QVERIFY(!runGuarded(report, [] { throw std::bad_alloc(); }));
    // A guarded call that ends normally returns true and reports nothing, so the recorder holds
    // three texts after four calls.
    QVERIFY(runGuarded(report, [&] { ++after; }));
    QCOMPARE(after, 1);
    QCOMPARE(recorder.texts(), (QStringList{QStringLiteral("File access denied"), QStringLiteral("broken"),
                                            QStringLiteral("Out of memory")}));
}

void PlatformTest::installedFontsAreSortedWithDefault()
{
    const QString family = testsupport::dejaVuSans();
    const QStringList fonts = installedFontFamilies();
    QVERIFY(fonts.contains(QStringLiteral("Default")));
    QVERIFY(fonts.contains(family));
    // contains() above would also accept duplicates; the entry is meant to be offered once.
    QCOMPARE(fonts.count(QStringLiteral("Default")), 1);
    // The order is checked with locale rules and without regard to case, comparing neighbours
    // only. That is enough for the whole list, since the order is transitive.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < fonts.size(); ++i)
        QVERIFY2(collator.compare(fonts[i - 1], fonts[i]) <= 0, qPrintable(fonts[i - 1] + QStringLiteral(" > ") + fonts[i]));
    // "Default" is an entry of the list and not a family to draw with, so it has to resolve to
    // some actual name.
    QVERIFY(!resolveFamily(QStringLiteral("Default")).isEmpty());
}

void PlatformTest::fontListIsSortedWithDefault_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("list");
    const QStringList sorted{QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("Default"),
                             QStringLiteral("DejaVu Sans"), QStringLiteral("Zapf")};
    // The list is not empty even when no family is installed.
    QTest::newRow("none") << QStringList() << QStringList{QStringLiteral("Default")};
    QTest::newRow("in order") << QStringList{QStringLiteral("Arial"), QStringLiteral("Courier"),
                                             QStringLiteral("DejaVu Sans"), QStringLiteral("Zapf")}
                              << sorted;
    QTest::newRow("reversed") << QStringList{QStringLiteral("Zapf"), QStringLiteral("DejaVu Sans"),
                                             QStringLiteral("Courier"), QStringLiteral("Arial")}
                              << sorted;
    // Only one name is misplaced here, so a test for order that looks just at the ends of the list
    // would miss it.
    QTest::newRow("one out of place") << QStringList{QStringLiteral("Arial"), QStringLiteral("Zapf"),
                                                     QStringLiteral("Courier"), QStringLiteral("DejaVu Sans")}
                                      << sorted;
    QTest::newRow("all after Default") << QStringList{QStringLiteral("Zapf"), QStringLiteral("Eurostile")}
                                       << QStringList{QStringLiteral("Default"), QStringLiteral("Eurostile"),
                                                      QStringLiteral("Zapf")};
    // "Default" goes before "DEFAULT Sans": without case the first is the start of the second, and
    // the shorter name sorts first. Plain byte order would put the capitals ahead of the
    // lower-case names.
    QTest::newRow("case ignored") << QStringList{QStringLiteral("courier"), QStringLiteral("DEFAULT Sans"),
                                                 QStringLiteral("Arial"), QStringLiteral("bitstream")}
                                  << QStringList{QStringLiteral("Arial"), QStringLiteral("bitstream"),
                                                 QStringLiteral("courier"), QStringLiteral("Default"),
                                                 QStringLiteral("DEFAULT Sans")};
    // Names equal without regard to case keep the order they came in, sorted or not.
    QTest::newRow("equal names, in order") << QStringList{QStringLiteral("mono"), QStringLiteral("Mono"),
                                                          QStringLiteral("Zapf")}
                                           << QStringList{QStringLiteral("Default"), QStringLiteral("mono"),
                                                          QStringLiteral("Mono"), QStringLiteral("Zapf")};
    // "Mono" came before "mono" and stays so after Zapf has moved to the end. This takes a stable
    // sort; an unstable one could swap names that compare as equal.
    QTest::newRow("equal names, out of order") << QStringList{QStringLiteral("Zapf"), QStringLiteral("Mono"),
                                                              QStringLiteral("mono")}
                                               << QStringList{QStringLiteral("Default"), QStringLiteral("Mono"),
                                                              QStringLiteral("mono"), QStringLiteral("Zapf")};
}

void PlatformTest::fontListIsSortedWithDefault()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, list);
    QCOMPARE(fontListOf(families), list);
}

// Supplies main() with the application object that the font and drawing tests need. The class is
// defined in a .cpp file, so the meta-object code that moc generates for it has to be included
// after it, in this same file.
QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"

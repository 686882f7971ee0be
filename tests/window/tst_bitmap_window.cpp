// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Save Preview To Bitmap" and "Load Data from BMP file" on the real window.

#include "platform/Canvas.h"
#include "support/WindowSupport.h"

#include "conversion/ConversionPass.h"

#include <QAction>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr platform::Color kRed = platform::rgb(255, 0, 0);
// Backdrop for tests that must tell untouched preview pixels from drawn ones; the same colour
// appears as qRgb(0, 160, 0) where QImage pixels are compared.
constexpr platform::Color kGreen = platform::rgb(0, 160, 0);

// Needs at + 3 to be inside the array. Each byte goes through quint8 first because a signed char
// of 0x80 or more would spread its sign into the higher bits. Bytes 80 01 00 00 give 0x180, which
// is 384.
quint32 le32(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
           quint32(quint8(bytes[at + 3])) << 24;
}

quint16 le16(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// Checks the Windows bitmap header: 24 bits per pixel, uncompressed, 384 x 501.
void verifyPreviewBitmap(const QByteArray& bytes)
{
    // 54 is the 14-byte file header plus the 40-byte info header, so every fixed offset read below
    // is in range. A failed check returns from this helper only: the test is marked failed, but
    // its caller runs on.
    QVERIFY(bytes.size() > 54);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(le32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(qint32(le32(bytes, 18)), 384);
    // A bitmap may store a negative height to say that its rows run top down, so either row order
    // passes.
    QCOMPARE(qAbs(qint32(le32(bytes, 22))), 501);
    QCOMPARE(le16(bytes, 28), quint16(24));
    QCOMPARE(le32(bytes, 30), quint32(0));
    // The field at offset 10 says where the pixels start. They take 1152 * 501 = 577152 bytes, so
    // a file with a 54-byte header has 577206, and missing or extra bytes at the end fail here.
    QCOMPARE(bytes.size(), int(le32(bytes, 10)) + 384 * 3 * 501); // 1152-byte rows need no padding
}

// Covers the whole preview and leaves the canvas brush set to this colour.
void fillPreview(TfomrMain& w, platform::Color c)
{
    platform::Canvas& canvas = w.PreviewCanvas();
    canvas.setBrushColor(c);
    canvas.fillRect(canvas.image().rect());
}

// A picture whose pixels all differ, so a shift or a scale shows.
QImage pattern(int width, int height)
{
    // Inside 512 x 512, which covers the preview, the blue byte tells the 256-pixel blocks apart
    // with 7, 71, 135 or 199. Pixel (300, 10) is (44, 10, 71). Blue is never 0, so no pixel can
    // pass for the kGreen backdrop.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 128 + 7));
    return image;
}

QImage solid(int width, int height, QColor c)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// The image-writer format that writes files with this extension, empty for none.
QByteArray writerFormatFor(const QString& suffix)
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    // An extension that is itself a format name is taken directly. Others go through their MIME
    // type, so an alias of image/jpeg can still find the JPEG writer.
    if (writable.contains(suffix.toLatin1()))
        return suffix.toLatin1();
    // MatchExtension looks at the name alone, so no file called "x.<suffix>" has to exist. An
    // unknown extension yields a generic type with no image formats, and the function falls
    // through to the empty result.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + suffix, QMimeDatabase::MatchExtension);
    for (const QByteArray& format : QImageWriter::imageFormatsForMimeType(mime.name().toLatin1())) {
        if (writable.contains(format))
            return format;
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, and one with a _data partner once per row of that
// partner. Every test builds its own WindowFixture, so no window state passes between them. The
// chooser's answer has to be set before the action is triggered, because the results are checked
// straight after the trigger.
class BitmapWindowTest : public QObject {
    Q_OBJECT
private slots:
    void saveRightAfterStartIsWhite();
    void saveUnderExactName_data();
    void saveUnderExactName();
    void saveWritesWhatThePreviewShows();
    void saveFailureLeavesPreview();
    void saveOverAFileWhoseNameIsNotUtf8();
    void cancelChangesNothing();
    void loadDrawsAtTopLeft_data();
    void loadDrawsAtTopLeft();
    void everyOfferedFormatLoads();
    void undecodableFileFails_data();
    void undecodableFileFails();
    void redrawPaintsOverLoadedPicture();
};

void BitmapWindowTest::saveRightAfterStartIsWhite()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    const QString path = dir.filePath(QStringLiteral("start.bmp"));
    f.chooser.answer(path);
    f.ui().SaveToBitMap->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    // The dialog request carries no default extension, which goes with saveUnderExactName
    // expecting a name without one to stay as it is.
    QCOMPARE(f.chooser.requests().constFirst().defaultExt, QString());

    const QByteArray bytes = testsupport::readAll(path);
    verifyPreviewBitmap(bytes);
    QImage saved;
    QVERIFY(saved.loadFromData(bytes, "BMP"));
    QCOMPARE(saved.size(), QSize(384, 501));
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            QCOMPARE(saved.pixel(x, y), qRgb(255, 255, 255));
}

void BitmapWindowTest::saveUnderExactName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before"); // empty: no file there
    QTest::newRow("no extension") << QStringLiteral("preview") << QByteArray();
    // The contents must still be a bitmap: the extension does not choose the format.
    QTest::newRow("other extension") << QStringLiteral("preview.png") << QByteArray();
    QTest::newRow("two dots") << QStringLiteral("my.preview.bmp") << QByteArray();
    // The old bytes cannot pass the "BM" check, so this row holds only if the save replaces them.
    QTest::newRow("over an existing file") << QStringLiteral("old.bmp") << QByteArray(100000, 'x');
}

void BitmapWindowTest::saveUnderExactName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // An empty array means the target must not exist before the save.
    if (!before.isEmpty())
        testsupport::writeAll(path, before);
    testsupport::WindowFixture f;
    f.chooser.answer(path);
    f.ui().SaveToBitMap->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    verifyPreviewBitmap(testsupport::readAll(path));
    // Exactly that file, nothing beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void BitmapWindowTest::saveWritesWhatThePreviewShows()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.PreviewCanvas().setPixel(0, 0, kRed);
    // The last column and row. Together with (0, 0) this marks opposite corners, so a flipped,
    // mirrored or shifted picture fails.
    w.PreviewCanvas().setPixel(383, 500, kGreen);
    // QImage copies share pixels until one side is written to, so this snapshot keeps the old
    // picture even if the canvas is painted later.
    const QImage before = w.PreviewCanvas().image();
    const QString path = dir.filePath(QStringLiteral("p.bmp"));
    f.chooser.answer(path);
    ui.SaveToBitMap->trigger();

    // If the file cannot be read the image is null, and the first pixel check fails.
    QImage saved(path, "BMP");
    QCOMPARE(saved.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(saved.pixel(383, 500), qRgb(0, 160, 0));
    QCOMPARE(saved.pixel(1, 0), qRgb(255, 255, 255));
    QCOMPARE(w.PreviewCanvas().image(), before);
}

void BitmapWindowTest::saveFailureLeavesPreview()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    fillPreview(w, kGreen);
    const QImage before = w.PreviewCanvas().image();
    // The directory "missing" is never created, so the file cannot be created either.
    const QString path = dir.filePath(QStringLiteral("missing/p.bmp"));
    f.chooser.answer(path);
    ui.SaveToBitMap->trigger();
    QCOMPARE(f.errors.texts().size(), 1);
    // Only the start of the message is fixed; whatever follows the path is shown when the check
    // fails.
    QVERIFY2(f.errors.last().startsWith(QStringLiteral("Cannot create file \"%1\".").arg(path)),
             qPrintable(f.errors.last()));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(w.PreviewCanvas().image(), before);
}

void BitmapWindowTest::saveOverAFileWhoseNameIsNotUtf8()
{
    // The dialog shows the byte of the name that is not UTF-8 as U+FFFD and answers that name,
    // whose bytes are another file's: the save says why it cannot write, and makes no other file.
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    // 0xE9 opens a multi-byte UTF-8 sequence that the dot cannot continue, so the name is invalid.
    // The dot also ends the hex escape, which would swallow a following hex digit.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/p\xe9.bmp";
    // If open fails it returns -1 and close(-1) fails too, so one check covers both calls.
    QVERIFY(::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    const QString shown = QFile::decodeName(raw);
    f.chooser.answer(shown);
    f.ui().SaveToBitMap->trigger();
    QCOMPARE(f.errors.texts().size(), 1);
    QVERIFY2(f.errors.last().startsWith(QStringLiteral("Cannot create file \"%1\". Its name is not UTF-8 text").arg(shown)),
             qPrintable(f.errors.last()));
    struct stat st {};
    QVERIFY(::stat(raw.constData(), &st) == 0);
    // The file was created empty, so a size of 0 shows that the save wrote nothing into it.
    QCOMPARE(st.st_size, off_t(0));
    QVERIFY(!QFile::exists(shown));
    // A QString path cannot carry the raw byte, so the file is removed by its byte name instead of
    // being left to the directory's cleanup.
    QVERIFY(::unlink(raw.constData()) == 0);
}

void BitmapWindowTest::cancelChangesNothing()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    fillPreview(w, kGreen);
    const QImage before = w.PreviewCanvas().image();
    // One cancel for each of the two actions below; the request count then proves that both really
    // asked for a file.
    f.chooser.cancel();
    f.chooser.cancel();
    ui.SaveToBitMap->trigger();
    ui.LoadDatafromBMPfile1->trigger();
    QCOMPARE(f.chooser.requests().size(), 2);
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(w.PreviewCanvas().image(), before);
    QCOMPARE(w.RefreshCount(), 0);
}

void BitmapWindowTest::loadDrawsAtTopLeft_data()
{
    QTest::addColumn<QSize>("size");
    // Clipped at the right and the bottom: 400 x 520 must fill all of 384 x 501 and leave no
    // green.
    QTest::newRow("larger both ways") << QSize(400, 520);
    QTest::newRow("wider") << QSize(500, 20);
    QTest::newRow("smaller") << QSize(10, 7);
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("exact") << QSize(384, 501);
}

void BitmapWindowTest::loadDrawsAtTopLeft()
{
    QFETCH(QSize, size);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.bmp"));
    const QImage picture = pattern(size.width(), size.height());
    QVERIFY(picture.save(path, "BMP"));

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // A conversion first: its surface and the store hold what the picture must not reach.
    ui.Charactersmemo->setPlainText(QStringLiteral("AB"));
    ui.Convert1->trigger();
    QVERIFY(w.FConversion);
    const QImage surfaceBefore = platform::imageOf(w.FConversion->Surface());
    // A blank surface would make the later comparison prove little, so it must hold something
    // other than white.
    QVERIFY(surfaceBefore != solid(surfaceBefore.width(), surfaceBefore.height(), Qt::white));
    const QByteArray tilesBefore = w.FFontData->TileBytes();
    const QByteArray widthsBefore = w.FFontData->WidthBytes();
    // Comes after the conversion, so that the pixels outside the picture have a known colour
    // whatever was drawn before. The redraw count is taken here too, and only a change from it
    // matters.
    fillPreview(w, kGreen);
    const int redraws = w.RefreshCount();
    const auto fontSize = w.FFontSize;
    f.chooser.answer(path);
    ui.LoadDatafromBMPfile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());

    const QImage& shown = w.PreviewCanvas().image();
    QCOMPARE(shown.size(), QSize(384, 501));
    for (int y = 0; y < 501; ++y) {
        for (int x = 0; x < 384; ++x) {
            // For the 10 x 7 picture, (9, 6) comes from the file and (10, 6) must still be green.
            // The size test also keeps picture.pixel() within its bounds.
            const QRgb expected = x < size.width() && y < size.height() ? picture.pixel(x, y) : qRgb(0, 160, 0);
            if (shown.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(shown.pixel(x, y), 0, 16)));
        }
    }
    // Nothing else changes.
    QCOMPARE(w.RefreshCount(), redraws);
    QCOMPARE(w.FFontSize, fontSize);
    QCOMPARE(platform::imageOf(w.FConversion->Surface()), surfaceBefore);
    QCOMPARE(w.FFontData->TileBytes(), tilesBefore);
    QCOMPARE(w.FFontData->WidthBytes(), widthsBefore);
    QCOMPARE(w.MemoLines(), QStringList{QStringLiteral("AB")});
}

void BitmapWindowTest::everyOfferedFormatLoads()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // The filter alternates descriptions and pattern lists, split by '|', and the list at index 1
    // is the one tested. value(1) gives an empty string if it is absent, and then the "bmp" check
    // below fails.
    const QStringList parts = w.OPDImage.Filter().split(u'|');
    QStringList suffixes;
    for (const QString& pattern : parts.value(1).split(u';'))
        suffixes.append(pattern.mid(2)); // "*.bmp" -> "bmp"
    QVERIFY(suffixes.contains(QStringLiteral("bmp")));

    int loaded = 0;
    for (const QString& suffix : suffixes) {
        const QString path = dir.filePath(QStringLiteral("black.") + suffix);
        const QByteArray format = writerFormatFor(suffix);
        // A file is written where Qt has a writer for the format, or else copied from the test
        // data. A copied sample must also be a black 5 x 4 picture, since the same pixel checks
        // apply to it.
        if (!format.isEmpty()) {
            QVERIFY2(solid(5, 4, Qt::black).save(path, format.constData()), format.constData());
        } else if (QFile::exists(testsupport::dataPath(QStringLiteral("bitmap/black.") + suffix))) {
            QVERIFY(QFile::copy(testsupport::dataPath(QStringLiteral("bitmap/black.") + suffix), path));
        } else {
            qWarning("no way to make a .%s file here; not checked", qPrintable(suffix));
            continue;
        }
        // Repainted on each round, so black left by the previous format cannot pass for this one.
        fillPreview(w, kGreen);
        f.chooser.answer(path);
        ui.LoadDatafromBMPfile1->trigger();
        QVERIFY2(f.errors.texts().isEmpty(), qPrintable(suffix + u' ' + f.errors.last()));
        for (const QPoint p : {QPoint(0, 0), QPoint(4, 3)}) {
            const platform::Color c = w.PreviewCanvas().pixel(p.x(), p.y());
            // Lossy formats may return a near black, so each channel may go up to 39. Testing all
            // three low bytes makes their order irrelevant.
            QVERIFY2((c & 0xFF) < 40 && ((c >> 8) & 0xFF) < 40 && ((c >> 16) & 0xFF) < 40, qPrintable(suffix));
        }
        // The first pixels to the right of and below the 5 x 4 picture must keep the backdrop, so
        // a picture drawn too large fails.
        QCOMPARE(w.PreviewCanvas().pixel(5, 0), kGreen);
        QCOMPARE(w.PreviewCanvas().pixel(0, 4), kGreen);
        ++loaded;
    }
    // Skipped formats only warn, so this keeps the test from passing with almost nothing loaded.
    QVERIFY(loaded >= 2);
}

void BitmapWindowTest::undecodableFileFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("error");
    QImage picture = pattern(30, 30);
    QByteArray bmp;
    {
        // The inner block destroys the buffer before the rows below read bmp.
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "BMP"));
    }
    QTest::newRow("text named .bmp") << QStringLiteral("text.bmp") << QByteArray("not a picture\n")
                                     << QStringLiteral("Cannot read picture");
    // 30 bytes hold the whole 14-byte file header but only 16 of the 40 bytes of the info header,
    // so the "BM" signature is there and the decoder has to fail later.
    QTest::newRow("header only") << QStringLiteral("short.bmp") << bmp.left(30) << QStringLiteral("Cannot read picture");
    // QByteArray("") is empty but not null, unlike the QByteArray() of the next row. The test
    // relies on that difference to create an empty file here and none there.
    QTest::newRow("empty file") << QStringLiteral("empty.png") << QByteArray("") << QStringLiteral("Cannot read picture");
    QTest::newRow("missing file") << QStringLiteral("gone.bmp") << QByteArray() << QStringLiteral("Cannot open file");
}

void BitmapWindowTest::undecodableFileFails()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!bytes.isNull())
        testsupport::writeAll(path, bytes);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    fillPreview(w, kGreen);
    const QImage before = w.PreviewCanvas().image();
    f.chooser.answer(path);
    ui.LoadDatafromBMPfile1->trigger();
    QCOMPARE(f.errors.texts().size(), 1);
    // The two-argument arg() fills both places in one pass, so a percent sign in the path is not
    // taken for a placeholder. The size check then demands that some reason follows this prefix.
    const QString expected = QStringLiteral("%1 \"%2\". ").arg(error, path);
    QVERIFY2(f.errors.last().startsWith(expected) && f.errors.last().size() > expected.size(),
             qPrintable(f.errors.last()));
    QCOMPARE(w.PreviewCanvas().image(), before);
}

void BitmapWindowTest::redrawPaintsOverLoadedPicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.bmp"));
    QVERIFY(solid(40, 30, Qt::red).save(path, "BMP"));

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Checked up front, so that a window with no font selected fails here and not as a puzzling
    // redraw failure below.
    QVERIFY(w.FontListIndex() >= 0);
    f.chooser.answer(path);
    ui.LoadDatafromBMPfile1->trigger();
    QCOMPARE(w.PreviewCanvas().pixel(39, 29), kRed);

    ui.Charactersmemo->setFocus();
    // Real key events take the route of a user's typing. One key must give exactly one refresh,
    // which also shows that the load before it counted none.
    QTest::keyClicks(ui.Charactersmemo, QStringLiteral("A"));
    QCOMPARE(w.RefreshCount(), 1);
    // All 1200 pixels the picture covered must lose their red, so a redraw that paints only the
    // glyph fails.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            QVERIFY(w.PreviewCanvas().pixel(x, y) != kRed);
}

// The tests open real widgets, so the generated main needs a QApplication. The .moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(BitmapWindowTest)
#include "tst_bitmap_window.moc"

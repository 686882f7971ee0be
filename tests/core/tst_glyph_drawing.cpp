// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// One character drawn as the conversion draws it (platform::FontGlyphs::draw: rasterised by
// FreeType where the character stands alone, else from the glyphs of its one layout) against the
// same character drawn as text (Canvas::textOut, as the preview draws, through the toolkit's
// painter): the same pixels and the same advance for every code point of DejaVu Sans, Serif and
// Sans Mono, of C059 (CFF outlines), of Noto Sans Mono and of the test fonts, at 6, 9, 13, 20 and 40 pt, shadow and
// character alike; and which characters take FreeType's way.

#include "platform/Canvas.h"
#include "platform/FontFileGlyphs.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QRawFont>
#include <QtTest>

namespace {

constexpr platform::Color kShadow = 0x0000F8u;
constexpr platform::Color kText = 0x787878u;

constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// An OpenType font of CFF outlines (fonts-urw-base35), whose small glyphs FreeType darkens.
constexpr const char* kC059 = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
// A font whose layout tables change letters that stand alone (fonts-noto-mono): U+0268 and U+1E2D.
constexpr const char* kNotoSansMono = "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf";

// Every font file of the test data (its BDF fonts and layout fonts), DejaVu Sans, Serif and Sans
// Mono, C059 and Noto Sans Mono.
QStringList fontFiles()
{
    QStringList files{QStringLiteral(VELLOMAR_DEJAVU_SANS), QString::fromLatin1(kDejaVuSerif),
                      QString::fromLatin1(kDejaVuSansMono), QString::fromLatin1(kC059),
                      QString::fromLatin1(kNotoSansMono)};
    // Fonts whose layout tables change a letter standing alone through a required feature, a feature
    // the shaper applies by default and feature variations.
    QDirIterator layout(QStringLiteral(VELLOMAR_TEST_DATA "/layout"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (layout.hasNext())
        files.append(layout.next());
    QDirIterator it(QStringLiteral(VELLOMAR_TEST_DATA), {QStringLiteral("*.bdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    // The broken fonts of the test data, which the program refuses before it draws them, are left out.
    const QString broken = QStringLiteral(VELLOMAR_TEST_DATA "/fonts/broken/");
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.startsWith(broken))
            files.append(file);
    }
    files.sort();
    return files;
}

// The code points a font file has, and the control characters, which no font has and every pass
// may meet.
QList<char32_t> codePointsOf(const QString& file)
{
    const QRawFont raw(file, 17);
    QList<char32_t> characters;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (!QChar::isSurrogate(c) && raw.supportsCharacter(c)))
            characters.append(c);
    }
    return characters;
}

platform::Canvas surface(const QString& family, int points)
{
    platform::Canvas canvas(96, 96);
    canvas.setFontName(family);
    canvas.setFontSize(points);
    return canvas;
}

// One character drawn by the surface's font as the conversion draws it, in the font colour.
void drawCharacter(platform::Canvas& canvas, int x, int y, char32_t c)
{
    canvas.glyphs().draw(canvas, x, y, c, canvas.fontColor());
}

// Whether c drawn alone at (x, y) as the conversion draws it has the pixels of its text drawn there.
bool drawsAsText(platform::Canvas& text, platform::Canvas& glyphs, int x, int y, char32_t c)
{
    text.image().fill(Qt::white);
    glyphs.image().fill(Qt::white);
    text.textOut(x, y, QString::fromUcs4(&c, 1));
    drawCharacter(glyphs, x, y, c);
    return glyphs.image() == text.image();
}

QString hex(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

class GlyphDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void fontsRegisteredLaterDraw();
    void drawsLikeText_data();
    void drawsLikeText();
    void charactersTheFontLacks();
    void forgetsGlyphsWithTheFont();
    void whichCharactersStandAlone_data();
    void whichCharactersStandAlone();
    void preparedGlyphsDrawLikeText();
    void fontFileDrawsLikeTheToolkit_data() { drawsLikeText_data(); }
    void fontFileDrawsLikeTheToolkit();
};

void GlyphDrawingTest::fontsRegisteredLaterDraw()
{
    // A family drawn before its file is registered draws another font; once the file is
    // registered, the glyphs looked up before are forgotten and the family draws itself.
    const QString family = QStringLiteral("Block Eight");
    QVERIFY(!QFontDatabase::families().contains(family));
    platform::Canvas canvas = surface(family, 13);
    for (int time = 1; time <= 2; ++time)
        drawCharacter(canvas, 0, 0, U'A');
    const QImage before = canvas.image();
    const int widthBefore = canvas.glyphs().advance(U'A');
    QVERIFY(QFontDatabase::addApplicationFont(testsupport::dataPath(QStringLiteral("cli/block8.bdf"))) >= 0);
    platform::Canvas reference = surface(family, 13);
    reference.textOut(0, 0, QStringLiteral("A"));
    QVERIFY(reference.image() != before);
    for (int time = 1; time <= 2; ++time) {
        canvas.image().fill(Qt::white);
        drawCharacter(canvas, 0, 0, U'A');
        QCOMPARE(canvas.image(), reference.image());
    }
    QCOMPARE(canvas.glyphs().advance(U'A'), reference.textWidth(QStringLiteral("A")));
    QVERIFY(canvas.glyphs().advance(U'A') != widthBefore || reference.image() != before);
}

void GlyphDrawingTest::drawsLikeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("points");
    for (const QString& file : fontFiles()) {
        for (const int points : {6, 9, 13, 20, 40})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 pt").arg(QFileInfo(file).fileName()).arg(points)))
                << file << points;
    }
}

void GlyphDrawingTest::drawsLikeText()
{
    QFETCH(QString, file);
    QFETCH(int, points);
    const int id = QFontDatabase::addApplicationFont(file);
    QVERIFY(id >= 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).constFirst();
    const QList<char32_t> characters = codePointsOf(file);
    QVERIFY(characters.size() > 64);

    platform::Canvas text = surface(family, points);
    platform::Canvas glyphs = surface(family, points);
    const QImage white = text.image();
    int inked = 0;
    int own = 0; // the font's own code points, which mostly leave ink
    for (const char32_t c : characters)
        own += c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
    for (const char32_t c : characters) {
        const QString s = QString::fromUcs4(&c, 1);
        // The shadow and the character over it, as the conversion draws them: the first time as
        // text, the second from the glyphs looked up.
        for (int time = 1; time <= 2; ++time) {
            for (platform::Canvas* canvas : {&text, &glyphs})
                canvas->image().fill(Qt::white);
            text.setFontColor(kShadow);
            text.textOut(3, 2, s);
            text.setFontColor(kText);
            text.textOut(0, 0, s);
            const platform::GlyphInk inks[] = {{3, 2, kShadow}, {0, 0, kText}};
            glyphs.glyphs().draw(glyphs, c, inks);
            QVERIFY2(glyphs.image() == text.image(), qPrintable(QStringLiteral("%1, drawing %2").arg(hex(c)).arg(time)));
        }
        QVERIFY2(glyphs.glyphs().advance(c) == text.textWidth(s), qPrintable(hex(c)));
        inked += text.image() != white;
    }
    QVERIFY(inked > 0 && inked >= own / 2);
    // Drawn once more, alone: still the same.
    glyphs.setFontColor(kText);
    for (const char32_t c : {char32_t(u'A'), char32_t(u'g'), char32_t(0x00AD)})
        QVERIFY2(drawsAsText(text, glyphs, 5, 1, c), qPrintable(hex(c)));
}

void GlyphDrawingTest::charactersTheFontLacks()
{
    // Drawn from another installed font or as the font's missing-glyph box: still as text draws
    // them. A sample across the first three planes, unassigned code points, marks and
    // right-to-left letters included. The font has those its file has, and no other.
    const QString family = testsupport::dejaVuSans();
    const QRawFont raw(QStringLiteral(VELLOMAR_DEJAVU_SANS), 17);
    platform::Canvas text = surface(family, 13);
    platform::Canvas glyphs = surface(family, 13);
    int has = 0;
    for (char32_t c = 0; c < 0x30000; c += 89) {
        if (QChar::isSurrogate(c))
            continue;
        QVERIFY2(glyphs.glyphs().has(c) == raw.supportsCharacter(c), qPrintable(hex(c)));
        has += raw.supportsCharacter(c);
        const QString s = QString::fromUcs4(&c, 1);
        for (int time = 1; time <= 2; ++time) {
            text.image().fill(Qt::white);
            glyphs.image().fill(Qt::white);
            text.textOut(1, 1, s);
            drawCharacter(glyphs, 1, 1, c);
            QVERIFY2(glyphs.image() == text.image(), qPrintable(QStringLiteral("%1, drawing %2").arg(hex(c)).arg(time)));
        }
        QVERIFY2(glyphs.glyphs().advance(c) == text.textWidth(s), qPrintable(hex(c)));
    }
    QVERIFY(has > 10);
}

void GlyphDrawingTest::forgetsGlyphsWithTheFont()
{
    // The glyphs looked up belong to the font they were looked up in.
    const QString dejaVu = testsupport::dejaVuSans();
    const QString block = testsupport::twinBlock();
    platform::Canvas canvas = surface(dejaVu, 13);
    platform::Canvas reference = surface(block, 13);
    drawCharacter(canvas, 0, 0, U'B');
    drawCharacter(canvas, 0, 0, U'B'); // from the glyphs looked up in DejaVu Sans
    const int dejaVuWidth = canvas.glyphs().advance(U'B');
    canvas.setFontName(block);
    for (int time = 1; time <= 2; ++time) {
        canvas.image().fill(Qt::white);
        drawCharacter(canvas, 0, 0, U'B');
    }
    reference.textOut(0, 0, QStringLiteral("B"));
    QCOMPARE(canvas.image(), reference.image());
    QCOMPARE(canvas.glyphs().advance(U'B'), reference.textWidth(QStringLiteral("B")));
    canvas.setFontName(dejaVu);
    QCOMPARE(canvas.glyphs().advance(U'B'), dejaVuWidth);
    canvas.setFontSize(20);
    QCOMPARE(canvas.glyphs().advance(U'B'), surface(dejaVu, 20).textWidth(QStringLiteral("B")));
}

void GlyphDrawingTest::whichCharactersStandAlone_data()
{
    // FreeType rasterises the characters of a scalable font file's own whose text is their glyph
    // from the character map; the toolkit draws the rest (its fallback fonts, its shaping: a glyph
    // the font's layout tables may change alone included), and every glyph of a bitmap font and of
    // a size its painter draws as outlines.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("points");
    QTest::addColumn<uint>("character");
    QTest::addColumn<bool>("alone");
    const QString sans = QStringLiteral(VELLOMAR_DEJAVU_SANS);
    const QString bdf = testsupport::dataPath(QStringLiteral("cli/block8.bdf"));
    QTest::newRow("a Latin letter") << sans << 13 << uint(U'A') << true;
    QTest::newRow("a digit") << sans << 6 << uint(U'7') << true;
    QTest::newRow("the space") << sans << 13 << uint(U' ') << true;
    QTest::newRow("a Cyrillic letter") << sans << 20 << uint(0x0416) << true;
    QTest::newRow("at 40 pt") << sans << 40 << uint(U'g') << true;
    QTest::newRow("at 48 pt, drawn as outlines") << sans << 48 << uint(U'g') << false;
    QTest::newRow("a combining mark") << sans << 13 << uint(0x0301) << false;
    QTest::newRow("an Arabic letter, shaped") << sans << 13 << uint(0x0628) << false;
    QTest::newRow("a Hebrew letter, right to left") << sans << 13 << uint(0x05D0) << false;
    QTest::newRow("the soft hyphen") << sans << 13 << uint(0x00AD) << false;
    QTest::newRow("the object replacement character") << sans << 13 << uint(0xFFFC) << false;
    QTest::newRow("a control character") << sans << 13 << uint(0x0007) << false;
    QTest::newRow("a character the font lacks") << sans << 13 << uint(0x4E00) << false;
    QTest::newRow("a letter of a bitmap font") << bdf << 13 << uint(U'A') << false;
    QTest::newRow("a letter of CFF outlines") << QString::fromLatin1(kC059) << 9 << uint(U'a') << true;
    const QString noto = QString::fromLatin1(kNotoSansMono);
    QTest::newRow("a letter its font leaves alone") << noto << 13 << uint(U'A') << true;
    QTest::newRow("a letter its font substitutes alone") << noto << 13 << uint(0x0268) << false;
}

void GlyphDrawingTest::whichCharactersStandAlone()
{
    QFETCH(QString, file);
    QFETCH(int, points);
    QFETCH(uint, character);
    QFETCH(bool, alone);
    const int id = QFontDatabase::addApplicationFont(file);
    QVERIFY(id >= 0);
    platform::Canvas canvas = surface(QFontDatabase::applicationFontFamilies(id).constFirst(), points);
    QCOMPARE(canvas.glyphs().drawnAlone(char32_t(character)), alone);
}

void GlyphDrawingTest::preparedGlyphsDrawLikeText()
{
    // Glyphs rasterised ahead, all at once on several threads, draw as those rasterised one by one:
    // at a size no other case draws, so every glyph is made by the preparing.
    const QString family = testsupport::dejaVuSans();
    const QList<char32_t> characters = codePointsOf(QStringLiteral(VELLOMAR_DEJAVU_SANS));
    platform::Canvas text = surface(family, 11);
    platform::Canvas glyphs = surface(family, 11);
    glyphs.glyphs().prepare(characters);
    int alone = 0;
    for (const char32_t c : characters) {
        QVERIFY2(drawsAsText(text, glyphs, 2, 1, c), qPrintable(hex(c)));
        QVERIFY2(glyphs.glyphs().advance(c) == text.textWidth(QString::fromUcs4(&c, 1)), qPrintable(hex(c)));
        alone += glyphs.glyphs().drawnAlone(c);
    }
    QVERIFY(alone > 1000);
}

void GlyphDrawingTest::fontFileDrawsLikeTheToolkit()
{
    // The converter's glyphs without the GUI library (platform::FontFileGlyphs): for the text of
    // every character the toolkit font rasterises with FreeType, the same pixels, advances and line
    // height; refused for a font file it cannot draw so (bitmap fonts), and where the font
    // configuration's rules render the file otherwise (FreeType's hinter forced).
    QFETCH(QString, file);
    QFETCH(int, points);
    const int id = QFontDatabase::addApplicationFont(file);
    QVERIFY(id >= 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).constFirst();
    platform::Canvas text = surface(family, points);
    QString alone;
    for (const char32_t c : codePointsOf(file)) {
        if (text.glyphs().drawnAlone(c))
            alone.append(QString::fromUcs4(&c, 1));
    }
    const std::unique_ptr<platform::FontFileGlyphs> glyphs = platform::FontFileGlyphs::open(file, points, alone);
    const bool scalable = !file.endsWith(QLatin1String(".bdf"));
    QCOMPARE(bool(glyphs), scalable);
    if (!glyphs)
        return;
    QCOMPARE(glyphs->drawsAsTheToolkit(), platform::renderedWithoutRules(file));
    if (!glyphs->drawsAsTheToolkit())
        return;
    // The layout fonts have two letters; the others many.
    QVERIFY(alone.size() > 64 || file.contains(QLatin1String("/layout/")));
    QCOMPARE(glyphs->lineHeight(), text.glyphs().lineHeight());
    platform::PixelSurface drawn(96, 96);
    const platform::GlyphInk inks[] = {{3, 2, kShadow}, {0, 0, kText}};
    for (const char32_t c : alone.toUcs4()) {
        text.image().fill(Qt::white);
        text.glyphs().draw(text, c, inks);
        drawn.fillWhite();
        glyphs->draw(drawn, c, inks);
        QVERIFY2(platform::imageOf(drawn) == text.image(), qPrintable(hex(c)));
        QVERIFY2(glyphs->advance(c) == text.glyphs().advance(c), qPrintable(hex(c)));
        QVERIFY2(glyphs->has(c), qPrintable(hex(c)));
    }
    // A character the font lacks, one it shapes and a control character: refused.
    for (const char32_t c : {char32_t(0x10FFFD), char32_t(0x0301), char32_t(0x0009)})
        QVERIFY2(!platform::FontFileGlyphs::open(file, points, QStringLiteral("A") + QString::fromUcs4(&c, 1)), qPrintable(hex(c)));
    // Sizes the toolkit draws as outlines, not from its glyph cache: refused.
    QVERIFY(!platform::FontFileGlyphs::open(file, 48, QStringLiteral("A")));
}

QTEST_MAIN(GlyphDrawingTest)
#include "tst_glyph_drawing.moc"

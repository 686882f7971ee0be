// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The pass and the preview draw through the glyph source they are given, and through nothing else:
// with a source that is no font (each character a solid box) the pass measures, trims and encodes
// the boxes, and the preview lays its lines out by the boxes' advances. A kind of source added to
// the table of kinds is drawn by the converter's pass and preview for a job that names it.

#include "platform/Canvas.h"
#include "conversion/ConversionPass.h"
#include "conversion/GlyphSources.h"
#include "platform/Error.h"
#include "preview/PreviewRenderer.h"

#include <QtTest>

#include <functional>
#include <memory>

#include <vector>

namespace {

constexpr platform::Color kRed = 0x0000F8u;

// Each character a box of its own width, 3 to 7 pixels from its code point, inked from the second
// row of its cell to the second last; every drawing is recorded.
class BoxGlyphs final : public platform::GlyphSource {
public:
    explicit BoxGlyphs(int height) : m_height(height) {}

    struct Drawing {
        char32_t c;
        std::vector<platform::GlyphInk> inks;
    };
    std::vector<Drawing> drawings;

    static int width(char32_t c) { return 3 + int(c % 5); }
    // The box of c at an ink, as draw puts it down.
    void stamp(platform::Surface& surface, char32_t c, const platform::GlyphInk& ink) const
    {
        surface.fill(ink.x, ink.y + 1, width(c), m_height - 2, ink.color);
    }

    void draw(platform::Surface& surface, char32_t c, std::span<const platform::GlyphInk> inks) override
    {
        drawings.push_back({c, {inks.begin(), inks.end()}});
        for (const platform::GlyphInk& ink : inks)
            stamp(surface, c, ink);
    }
    int advance(char32_t c) const override { return width(c) + 1; }
    int lineHeight() const override { return m_height; }
    bool has(char32_t c) const override { return c != U'?'; }

private:
    int m_height;
};

// Hands out one source per line and counts the reads of the font.
struct BoxInputs : conversion::FixedPassInputs {
    std::vector<BoxGlyphs*> sources; // by line
    int asked = 0;
    int fontReads = 0;
    platform::GlyphSource& LineGlyphs(platform::FontSource&, conversion::MadeGlyphs&) override { return *sources[std::size_t(asked++)]; }
    QString FontName() override { ++fontReads; return FixedPassInputs::FontName(); }
    int FontSize() override { ++fontReads; return FixedPassInputs::FontSize(); }
};

bool sameInks(const std::vector<platform::GlyphInk>& a, const std::vector<platform::GlyphInk>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const platform::GlyphInk& x, const platform::GlyphInk& y) {
        return x.x == y.x && x.y == y.y && x.color == y.color;
    });
}

// The boxes as a kind of the table, "boxes", their height the description's parameter "height"; counts
// the sources it makes. The row is there while the object lives.
struct BoxKind {
    int made = 0;
    BoxKind()
    {
        conversion::glyphSourceKinds().push_back(
            {QStringLiteral("boxes"), [this](const conversion::GlyphSourceDescription& described, platform::FontSource&,
                                             conversion::MadeGlyphs& kept) -> platform::GlyphSource& {
                 return kept.keep(described, [&] {
                     ++made;
                     return std::make_unique<BoxGlyphs>(described.parameters.value(QStringLiteral("height")).toInt());
                 });
             }});
    }
    ~BoxKind() { conversion::glyphSourceKinds().pop_back(); }
};

conversion::ConversionJob boxJob(int height)
{
    conversion::ConversionJob job;
    job.text = QStringLiteral("ab\nc\nba");
    job.glyphs.kind = QStringLiteral("boxes");
    job.glyphs.parameters.insert(QStringLiteral("height"), height);
    job.depthCode = 2;
    job.shadowOn = true;
    job.shadowX = 2;
    job.shadowY = 1;
    job.textColor = platform::kBlack;
    job.shadowColor = kRed;
    return job;
}

} // namespace

class GlyphSourceTest : public QObject {
    Q_OBJECT
private slots:
    void passDrawsEachLineWithItsSource_data();
    void passDrawsEachLineWithItsSource();
    void previewLaysLinesOutByTheSource();
    void jobNamesAKindOfTheTable();
    void unknownKindIsRefused();
};

void GlyphSourceTest::passDrawsEachLineWithItsSource_data()
{
    QTest::addColumn<bool>("shadow");
    QTest::newRow("no shadow") << false;
    QTest::newRow("shadow") << true;
}

void GlyphSourceTest::passDrawsEachLineWithItsSource()
{
    QFETCH(bool, shadow);
    BoxGlyphs first(10), unused(12), third(20);
    BoxInputs in;
    in.lines = {QStringLiteral("ab"), QString(), QStringLiteral("c")};
    in.sources = {&first, &unused, &third};
    in.depthCode = 0;
    in.textColor = platform::kBlack;
    in.shadowOn = shadow;
    in.shadowX = 2;
    in.shadowY = 1;
    in.shadowColor = kRed;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    conversion::PassHost host;
    const conversion::PassResult r = pass.Convert(in, host, store);

    // Asked once per line, the empty one too, and never for a font.
    QCOMPARE(in.asked, 3);
    QCOMPARE(in.fontReads, 0);
    QVERIFY(r.finished);
    QCOMPARE(store.WidthCount(), 3);

    // Each character drawn by its line's source, the shadow first, at the shadow's offset.
    std::vector<platform::GlyphInk> inks;
    if (shadow)
        inks.push_back({2, 1, kRed});
    inks.push_back({0, 0, platform::kBlack});
    const auto drawn = [&](const BoxGlyphs& source) {
        QString characters;
        for (const BoxGlyphs::Drawing& d : source.drawings) {
            if (!sameInks(d.inks, inks))
                return QStringLiteral("other inks");
            if (!characters.endsWith(QChar(d.c)))
                characters += QChar(d.c);
        }
        return characters;
    };
    QCOMPARE(drawn(first), QStringLiteral("ab"));
    QCOMPARE(drawn(unused), QString());
    QCOMPARE(drawn(third), QStringLiteral("c"));

    // Measured by the source: its advance and line height, shadow included.
    const int extra = shadow ? 1 : 0;
    QCOMPARE(r.lastWidth, third.advance(U'c') + 2 * extra);
    QCOMPARE(r.lastHeight, 20 + extra);
    QCOMPARE(int(store.MaxHeight()), 20 + extra);

    // Trimmed and encoded from the boxes: each width byte is that of its box alone.
    const QList<uint> characters = QStringLiteral("abc").toUcs4();
    for (int g = 0; g < 3; ++g) {
        const char32_t c = characters[g];
        const BoxGlyphs& source = g < 2 ? first : third;
        platform::Canvas box(conversion::ConversionPass::kMinSurfaceWidth, conversion::ConversionPass::kMinSurfaceHeight);
        for (const platform::GlyphInk& ink : inks)
            source.stamp(box, c, ink);
        const int w = source.advance(c) + 2 * extra;
        const int h = source.lineHeight() + extra;
        QCOMPARE(int(store.Width(std::uint16_t(g))), int(conversion::trimGlyph(box, w, h).widthByte));
    }
    QVERIFY(store.TileBytes().count(char(0)) < store.TileBytes().size());
}

void GlyphSourceTest::previewLaysLinesOutByTheSource()
{
    // The preview draws each line's shadow, then its text, character after character at the
    // source's advances, one line every 16 pixels.
    BoxGlyphs boxes(10);
    preview::PreviewSettings s;
    s.fontType = 1;
    s.shadowOn = true;
    s.shadowX = 3;
    s.shadowY = 2;
    s.shadowColor = kRed;
    s.fontColor = platform::kBlack;
    s.lines = {QStringLiteral("abc"), QStringLiteral("ba")};
    platform::Canvas canvas(384, 501);
    preview::drawPreview(canvas, boxes, s);

    platform::Canvas expected(384, 501);
    for (int i = 0; i < s.lines.size(); ++i) {
        for (const auto& [x, y, color] : {std::tuple{5, 2, kRed}, std::tuple{2, 0, platform::kBlack}}) {
            int pen = x;
            for (const uint c : s.lines[i].toUcs4()) {
                boxes.stamp(expected, c, {pen, y + 16 * i, color});
                pen += boxes.advance(c);
            }
        }
    }
    QCOMPARE(canvas.image(), expected.image());
    QCOMPARE(canvas.fontColor(), platform::kBlack);
}

void GlyphSourceTest::jobNamesAKindOfTheTable()
{
    BoxKind kind;
    const conversion::ConversionJob job = boxJob(12);

    // What the pass makes when its inputs hand it the boxes themselves, line by line.
    BoxGlyphs boxes(12);
    BoxInputs direct;
    static_cast<conversion::FixedPassInputs&>(direct) = conversion::passInputsOf(job, nullptr);
    direct.sources = {&boxes, &boxes, &boxes};
    TSNESFontObject expected(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass reference;
    conversion::PassHost host;
    reference.Convert(direct, host, expected);

    // The converter's pass over the job, the job alone naming the kind; and the live pass over it,
    // twice, which makes the source once and keeps it from line to line and pass to pass.
    TSNESFontObject fixed(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    QVERIFY(pass.ConvertFixed(conversion::passInputsOf(job, nullptr), fixed).finished);
    QCOMPARE(fixed.TileBytes(), expected.TileBytes());
    QCOMPARE(fixed.WidthCount(), 5);
    for (std::uint16_t g = 0; g < 5; ++g)
        QCOMPARE(fixed.Width(g), expected.Width(g));
    kind.made = 0;
    conversion::FixedPassInputs in = conversion::passInputsOf(job, nullptr);
    for (int run = 0; run < 2; ++run) {
        TSNESFontObject live(QStringLiteral("test"), 16, 1);
        pass.Convert(in, host, live);
        QCOMPARE(live.TileBytes(), expected.TileBytes());
    }
    QCOMPARE(kind.made, 1);
    // A changed parameter makes the source anew.
    in = conversion::passInputsOf(boxJob(16), nullptr);
    TSNESFontObject taller(QStringLiteral("test"), 16, 1);
    QCOMPARE(pass.Convert(in, host, taller).lastHeight, 16 + 1);
    QCOMPARE(kind.made, 2);

    // The converter's preview of the job: the boxes' picture, its surface's font left as it was.
    const preview::PreviewSettings s = preview::previewSettingsOf(job);
    platform::Canvas canvas(s.clientWidth, s.clientHeight);
    const QString fontBefore = canvas.fontName();
    preview::drawPreview(canvas, s);
    platform::Canvas drawn(s.clientWidth, s.clientHeight);
    preview::drawPreview(drawn, boxes, s);
    QCOMPARE(canvas.image(), drawn.image());
    QCOMPARE(canvas.fontName(), fontBefore);
}

void GlyphSourceTest::unknownKindIsRefused()
{
    conversion::ConversionJob job = boxJob(12); // no row for "boxes" now
    const QString expected = QStringLiteral("There is no glyph source of the kind \"boxes\"");
    const auto refusal = [&](const std::function<void()>& draw) {
        try {
            draw();
        } catch (const platform::Error& e) {
            return e.text();
        }
        return QString();
    };
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    QCOMPARE(refusal([&] { pass.ConvertFixed(conversion::passInputsOf(job, nullptr), store); }), expected);
    platform::Canvas canvas(384, 501);
    QCOMPARE(refusal([&] { preview::drawPreview(canvas, preview::previewSettingsOf(job)); }), expected);
}

QTEST_MAIN(GlyphSourceTest)
#include "tst_glyph_source.moc"

// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window and its alphabet file describe one job. After any sequence of the user's actions,
// "Save Alphabeth" followed by `vellomar-convert -a` gives exactly the bytes of the window's own
// "Convert" and "Save Conversion": sequences drawn at random from the user's actions, and the
// sequences that once showed a difference, kept as fixed cases.
//
// VELLOMAR_ONE_STATE_SEQUENCES=N runs N random sequences instead of 300, and
// VELLOMAR_ONE_STATE_FIRST=K starts at seed K, for a longer search by hand.

#include "support/CliSupport.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCursor>

#include <random>

using testsupport::runConvert;

namespace {

// One action of the user's, with its values.
struct Step {
    // randomSequence() draws a kind as a number from 0 to Convert, so Convert has to stay last. A
    // new kind needs a case in describe() and in Driver::run(), and one in randomSequence() if it
    // takes values. It also changes what each seed draws.
    enum Kind {
        Type,          // text: inserted at position a (counted modulo the memo's length + 1)
        Delete,        // a characters from position b
        OpenPalette,   // palette a of palettes()
        LeftClick,     // the swatch image at (a, b)
        RightClick,
        PickDepth,     // item a of the depth list
        TypeDepth,     // text typed into the depth list's field
        PickAlign,
        TypeAlign,
        PlaneOrder,    // "SNES 4Bpp Plane Order" chosen
        Size,          // a shown size item (9, 10 or 13) or, for any other a, "Other Size…" answered a
        Font,          // family a of families()
        Shadow,        // a click on "Add Shadow"
        OffsetX,       // text typed into the X offset field
        OffsetY,
        Width,         // glyph a of the last pass given width b in the tile view
        LoadAlphabet,  // alphabet file a of alphabetFiles(), or with a < 0 the one saved last in the sequence
        SaveAlphabet,  // "Save Alphabeth" into the sequence's folder
        Convert,
    };
    // The one member without a default. A step written as {Step::Shadow} leaves a and b at 0 and
    // text empty.
    Kind kind;
    int a = 0;
    int b = 0;
    QString text;
};

using Sequence = QList<Step>;

// Steps name these files by index, and the kept sequences rely on the order: 3 is fixed16.pal, 1
// is real_tileset_crlf.pal, 2 is real_primer_mixed.pal. A new file goes at the end to keep those
// cases as they are, though any change in length alters the random sequences.
QStringList palettes()
{
    return {testsupport::dataPath(QStringLiteral("palette/real_font_crlf.pal")),
            testsupport::dataPath(QStringLiteral("palette/real_tileset_crlf.pal")),
            testsupport::dataPath(QStringLiteral("palette/real_primer_mixed.pal")),
            testsupport::dataPath(QStringLiteral("palette/fixed16.pal")),
            testsupport::dataPath(QStringLiteral("palette/fixed256_crlf.pal"))};
}

// A family the window's list lacks is allowed here: Driver::run() finds no row for it and passes
// over the step.
QStringList families()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("Default")};
}

// The kept sequence about a font that is not installed uses index 3, so the order matters here
// too. randomSequence() adds one more choice, -1, for the file saved last.
QStringList alphabetFiles()
{
    return {testsupport::dataPath(QStringLiteral("alphabet/job/full.xfc")),
            testsupport::dataPath(QStringLiteral("alphabet/widths-shadow.xfc")),
            testsupport::dataPath(QStringLiteral("alphabet/known.xfc")),
            testsupport::dataPath(QStringLiteral("cli/unknown-font.xfc")),
            testsupport::dataPath(QStringLiteral("alphabet/partial/huge-bitd.xfc"))};
}

// Each text goes in through one insertText() call, the line break and the characters outside ASCII
// included.
const QStringList kTexts{QStringLiteral("A"), QStringLiteral("gj"), QStringLiteral("Wig Ä1"), QStringLiteral(", !"),
                         QStringLiteral("\n"), QStringLiteral("ÿ€ q"), QStringLiteral("0Oo"), QStringLiteral("\"l\"")};
// A text may name an item by its beginning, as "4" does for 4Bpp, or name none, as "8Bpp" and "x"
// do. The empty string stands for clearing the field.
const QStringList kDepthTexts{QStringLiteral("1"), QStringLiteral("2Bpp"), QStringLiteral("4"), QStringLiteral("8Bpp"),
                              QStringLiteral("x"), QString()};
const QStringList kAlignTexts{QStringLiteral("t"), QStringLiteral("None"), QStringLiteral("x"), QString()};
const QStringList kOffsetTexts{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"),
                               QStringLiteral("9"), QStringLiteral("-2"), QString()};
// 9, 10 and 13 have menu items of their own; the other four go through the "Other Size…" dialog.
const QList<int> kSizes{9, 10, 13, 6, 11, 16, 20};

// Used for failure messages only. It reads a, b and text the way Driver::run() does for the same
// kind, so the two have to change together.
QString describe(const Step& s)
{
    switch (s.kind) {
    case Step::Type:
        // A line break is written as \n, so that each step stays on one line of the report.
        return QStringLiteral("type \"%1\" at %2").arg(QString(s.text).replace(u'\n', QStringLiteral("\\n"))).arg(s.a);
    case Step::Delete:
        return QStringLiteral("delete %1 at %2").arg(s.a).arg(s.b);
    case Step::OpenPalette:
        return QStringLiteral("open palette %1").arg(palettes().value(s.a).section(u'/', -1));
    case Step::LeftClick:
        // Swatches are 10 pixels apart, 16 to a row. A click at (75,5) gives 7 + 0 * 16 = entry 7,
        // and one at (25,14) gives 2 + 1 * 16 = entry 18. The number may lie past the entries the
        // palette has.
        return QStringLiteral("left-click swatches at %1,%2 (entry %3)").arg(s.a).arg(s.b).arg(s.a / 10 + s.b / 10 * 16);
    case Step::RightClick:
        return QStringLiteral("right-click swatches at %1,%2 (entry %3)").arg(s.a).arg(s.b).arg(s.a / 10 + s.b / 10 * 16);
    case Step::PickDepth:
        return QStringLiteral("pick depth item %1").arg(s.a);
    case Step::TypeDepth:
        return QStringLiteral("type \"%1\" into the depth list").arg(s.text);
    case Step::PickAlign:
        return QStringLiteral("pick alignment item %1").arg(s.a);
    case Step::TypeAlign:
        return QStringLiteral("type \"%1\" into the alignment list").arg(s.text);
    case Step::PlaneOrder:
        return QStringLiteral("choose the plane order item");
    case Step::Size:
        return QStringLiteral("size %1").arg(s.a);
    case Step::Font:
        return QStringLiteral("select font %1").arg(families().value(s.a));
    case Step::Shadow:
        return QStringLiteral("click \"Add Shadow\"");
    case Step::OffsetX:
        return QStringLiteral("type \"%1\" into the X offset").arg(s.text);
    case Step::OffsetY:
        return QStringLiteral("type \"%1\" into the Y offset").arg(s.text);
    case Step::Width:
        return QStringLiteral("width of glyph %1 set to %2").arg(s.a).arg(s.b);
    case Step::LoadAlphabet:
        return s.a < 0 ? QStringLiteral("open the alphabet file saved last")
                       : QStringLiteral("open alphabet file %1").arg(alphabetFiles().value(s.a).section(u'/', -1));
    case Step::SaveAlphabet:
        return QStringLiteral("save the alphabet file");
    case Step::Convert:
        return QStringLiteral("convert");
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points at a
    // kind left out above.
    return QString();
}

// One indented line for each step, in the order run, so that a failing random sequence can be
// copied into keptSequences_data() by hand.
QString describe(const Sequence& sequence)
{
    QStringList lines;
    for (const Step& s : sequence)
        lines << QStringLiteral("  ") + describe(s);
    return lines.join(u'\n');
}

// The seed alone decides the sequence, so a failing seed can be run again. The order and number of
// draws are part of that: an added draw or a longer list gives other sequences for the same seeds.
// The standard fixes the output of mt19937 but not that of uniform_int_distribution, so another
// standard library may draw differently.
Sequence randomSequence(unsigned seed)
{
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, both included; n has to be at least 1.
    const auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    Sequence sequence;
    // Most sequences start with a palette, as most users do; some never open one.
    if (below(5) != 0)
        sequence.append({Step::OpenPalette, below(int(palettes().size()))});
    // Text goes in before the random steps, so that most of them have characters to work on. A
    // later Delete may still empty the memo.
    sequence.append({Step::Type, 0, 0, kTexts[below(int(kTexts.size()))]});
    // 1 to 18 random steps, so a whole sequence has 2 to 20, counting the first text and the
    // palette if one is opened.
    const int steps = 1 + below(18);
    for (int i = 0; i < steps; ++i) {
        // The + 1 lets Convert itself be drawn; each kind is equally likely.
        const auto kind = Step::Kind(below(Step::Convert + 1));
        Step s{kind};
        switch (kind) {
        case Step::Type:
            s.a = below(40);
            s.text = kTexts[below(int(kTexts.size()))];
            break;
        case Step::Delete:
            // 1 to 4 characters. The position may lie beyond the memo's text, as at() counts it
            // round.
            s.a = 1 + below(4);
            s.b = below(40);
            break;
        case Step::OpenPalette:
            s.a = below(int(palettes().size()));
            break;
        case Step::LeftClick:
        case Step::RightClick:
            // Mostly inside the first sixteen swatches, sometimes on an outline or beyond the entries.
            s.a = below(160);
            // Two times in three the click stays in the first row of swatches, y from 0 to 9.
            // Otherwise y runs from 0 to 159, over sixteen rows.
            s.b = below(3) == 0 ? below(160) : below(10);
            break;
        case Step::PickDepth:
            s.a = below(3);
            break;
        case Step::TypeDepth:
            s.text = kDepthTexts[below(int(kDepthTexts.size()))];
            break;
        case Step::PickAlign:
            s.a = below(2);
            break;
        case Step::TypeAlign:
            s.text = kAlignTexts[below(int(kAlignTexts.size()))];
            break;
        case Step::Size:
            s.a = kSizes[below(int(kSizes.size()))];
            break;
        case Step::Font:
            s.a = below(int(families().size()));
            break;
        case Step::OffsetX:
        case Step::OffsetY:
            s.text = kOffsetTexts[below(int(kOffsetTexts.size()))];
            break;
        case Step::Width:
            // The last pass may have fewer than eight glyphs; Driver::run() reduces the number to
            // one that exists.
            s.a = below(8);
            s.b = below(12);
            break;
        case Step::LoadAlphabet:
            // With five files this draws -1 to 4, where -1 asks for the file saved last.
            s.a = below(int(alphabetFiles().size()) + 1) - 1;
            break;
        // PlaneOrder, Shadow, SaveAlphabet and Convert take no values.
        default:
            break;
        }
        sequence.append(s);
    }
    return sequence;
}

// Types text into a list's field as the user does: the field's text replaced, key by key.
void typeInto(QLineEdit* field, const QString& text)
{
    // The field has to hold the focus first, so that Driver::run() can take it away again after
    // the step; the list reacts to that loss of focus.
    field->setFocus();
    field->selectAll();
    // keyClicks() with an empty text sends no key and would leave the old text in place. Backspace
    // deletes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// QComboBox emits activated() only when the user chooses an item, not from setCurrentIndex(), so
// it is emitted by hand. It goes out even if the item was current already, as it does for a user
// who picks the same item again.
void pickItem(TComboBox* list, int item)
{
    list->setCurrentIndex(item);
    emit list->activated(item);
}

// Carries out steps on one window, one after the other. Controls that are disabled are passed
// over, as a user could not reach them, so a step may do nothing. It keeps references to the
// fixture and its controls and must not outlive them.
class Driver {
public:
    Driver(testsupport::WindowFixture& f, const QString& folder) : m_f(f), m_w(f.w()), m_ui(f.ui()), m_folder(folder) {}

    void run(const Step& s)
    {
        switch (s.kind) {
        case Step::Type: {
            QTextCursor cursor = at(s.a);
            cursor.insertText(s.text);
            break;
        }
        case Step::Delete: {
            // As the keyboard selects: by whole characters, never half of a surrogate pair.
            QTextCursor cursor = at(s.b);
            // The selection stops at the end of the text when fewer than a characters are left,
            // which is how the kept sequences empty the memo with 40.
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, s.a);
            cursor.removeSelectedText();
            break;
        }
        case Step::OpenPalette:
            // The answer has to be waiting before trigger(), because the command asks for the file
            // while trigger() runs. The other steps that open a dialog keep the same order.
            m_f.chooser.answer(palettes().value(s.a));
            m_ui.OpenPaletteFile1->trigger();
            break;
        case Step::LeftClick:
        case Step::RightClick:
            if (m_ui.ImageColorPalette->isEnabled())
                QTest::mouseClick(m_ui.ImageColorPalette, s.kind == Step::LeftClick ? Qt::LeftButton : Qt::RightButton,
                                  {}, QPoint(s.a, s.b));
            break;
        case Step::PickDepth:
            if (m_ui.CBDepth->isEnabled())
                pickItem(m_ui.CBDepth, s.a);
            break;
        case Step::TypeDepth:
            if (m_ui.CBDepth->isEnabled())
                typeInto(m_ui.CBDepth->lineEdit(), s.text);
            break;
        case Step::PickAlign:
            if (m_ui.CBAlign->isEnabled())
                pickItem(m_ui.CBAlign, s.a);
            break;
        case Step::TypeAlign:
            if (m_ui.CBAlign->isEnabled())
                typeInto(m_ui.CBAlign->lineEdit(), s.text);
            break;
        case Step::PlaneOrder:
            m_ui.SNES4BppPlaneOrder1->trigger();
            break;
        case Step::Size:
            if (s.a == 9)
                m_ui.N91->trigger();
            else if (s.a == 10)
                m_ui.N101->trigger();
            else if (s.a == 13)
                m_ui.N131->trigger();
            else {
                m_f.sizes.answer(s.a);
                m_ui.OtherSize1->trigger();
            }
            break;
        case Step::Font: {
            // A family that is not in the list gives a negative row. Passing -1 on to
            // setCurrentRow() would leave no font current, which is not something this step means.
            const int row = m_f.fontIndex(families().value(s.a));
            if (row >= 0)
                m_ui.FontList->setCurrentRow(row);
            break;
        }
        case Step::Shadow:
            if (m_ui.CBShadow->isEnabled())
                m_ui.CBShadow->click();
            break;
        case Step::OffsetX:
        case Step::OffsetY: {
            TSpinEdit* field = s.kind == Step::OffsetX ? m_ui.SPEX : m_ui.SPEY;
            // QAbstractSpinBox::lineEdit() is protected, so the editor is looked up as a child of
            // the field.
            if (m_ui.GroupBox1->isEnabled() && field->isEnabled())
                typeInto(field->findChild<QLineEdit*>(), s.text);
            break;
        }
        case Step::Width: {
            const conversion::TileMap& map = m_w.LastTileMap();
            // Before a pass with at least one glyph there is no width to set, and the modulo below
            // would divide by zero.
            if (!map.made || map.glyphs.empty())
                break;
            // The action toggles the tile view, so it is triggered only while the view is off; a
            // second trigger would close it.
            if (!m_ui.Tiles1->isChecked())
                m_ui.Tiles1->trigger();
            // With 3 glyphs, a = 7 selects glyph 7 % 3 = 1.
            m_ui.TilesDock->SelectGlyph(std::int32_t(std::size_t(s.a) % map.glyphs.size()));
            testsupport::control<QSpinBox>(m_w, "SEGlyphWidth")->setValue(s.b);
            break;
        }
        case Step::LoadAlphabet:
            // Nothing has been saved yet in this sequence, so there is no file to open.
            if (s.a < 0 && m_saved.isEmpty())
                break;
            m_f.chooser.answer(s.a < 0 ? m_saved : alphabetFiles().value(s.a));
            m_ui.Open1->trigger();
            break;
        case Step::SaveAlphabet:
            // Each save gets a new name, saved1.xfc, saved2.xfc and so on, so it never overwrites
            // an earlier one or the job.xfc that difference() writes to the same folder.
            m_saved = m_folder + QStringLiteral("/saved%1.xfc").arg(++m_saves);
            m_f.chooser.answer(m_saved);
            m_ui.SaveAlphabettoFile1->trigger();
            break;
        case Step::Convert:
            m_ui.Convert1->trigger();
            break;
        }
        // The input focus leaves the field the step typed into, as the next step's click takes it.
        m_ui.FontList->setFocus();
    }

private:
    // The memo's cursor after `characters` characters, counted round the memo's text.
    QTextCursor at(int characters) const
    {
        // textCursor() returns a copy. Moving it leaves the memo's own cursor alone, while edits
        // made through it change the memo's document.
        QTextCursor cursor = m_ui.Charactersmemo->textCursor();
        cursor.movePosition(QTextCursor::Start);
        // A text of 9 characters has 10 positions: 9 is its end, 10 comes round to the start and
        // 12 gives 2. The + 1 also keeps the divisor above zero for an empty memo.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor,
                            characters % (int(m_ui.Charactersmemo->toPlainText().size()) + 1));
        return cursor;
    }

    testsupport::WindowFixture& m_f;
    TfomrMain& m_w;
    const testsupport::WindowControls& m_ui;
    QString m_folder;
    // Empty until the first SaveAlphabet step, which LoadAlphabet tests for.
    QString m_saved;
    int m_saves = 0;
};

// A file that cannot be opened reads as a marker text. Two missing files then compare equal, while
// a missing file differs from an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Runs a sequence in a new window, then compares the window's "Convert" + "Save Conversion" with
// "Save Alphabeth" + vellomar-convert -a. Empty when they agree, else what differs.
QString difference(const Sequence& sequence)
{
    // Declared before the fixture and so destroyed after it: the folder is still there while the
    // window closes.
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    Driver driver(f, dir.path());
    for (const Step& s : sequence)
        driver.run(s);

    // Errors reported during the steps, such as those of a faulty file, are not what is tested.
    // Only those of the last conversion and saves count.
    f.errors.clear();
    // The alphabet file is saved straight after the conversion with no step between, so both
    // describe the same state of the window.
    f.convertAndSave(dir.filePath(QStringLiteral("win.bin")));
    f.chooser.answer(dir.filePath(QStringLiteral("job.xfc")));
    ui.SaveAlphabettoFile1->trigger();
    if (!f.errors.texts().isEmpty())
        return QStringLiteral("the window reported: ") + f.errors.texts().join(QStringLiteral(" / "));

    const auto run = runConvert({QStringLiteral("-a"), dir.filePath(QStringLiteral("job.xfc")), QStringLiteral("-o"),
                                 dir.filePath(QStringLiteral("cli.bin")), QStringLiteral("-q")},
                                dir.path());
    // Exit codes 0 and 3 both go on to the comparison of the output; any other code ends it here
    // with the program's error text.
    if (run.exitCode != 0 && run.exitCode != 3)
        return QStringLiteral("vellomar-convert exited %1: %2").arg(run.exitCode).arg(QString::fromUtf8(run.err));
    // Read for the failure message only; the comparison does not use it.
    const QString saved = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("job.xfc"))));
    // Each side may write a second file, its name ending in w. If neither does, both read as
    // "(missing)" and agree; if just one does, that is a difference.
    for (const auto& [window, program] : {std::pair{"win.bin", "cli.bin"}, std::pair{"winw.bin", "cliw.bin"}}) {
        const QByteArray a = fileBytes(dir.filePath(QString::fromLatin1(window)));
        const QByteArray b = fileBytes(dir.filePath(QString::fromLatin1(program)));
        if (a == b)
            continue;
        // Counted from 0. If one file is the beginning of the other, this ends at the shorter
        // size: 10 and 12 bytes with the first ten alike differ from byte 10.
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        // The saved file's text is put in last, because a later arg() would take a %1 inside it
        // for a placeholder.
        return QStringLiteral("%1 and %2 differ from byte %3 (%4 and %5 bytes); the saved file:\n%6")
            .arg(QString::fromLatin1(window), QString::fromLatin1(program))
            .arg(at)
            .arg(a.size())
            .arg(b.size())
            .arg(saved);
    }
    return QString();
}

// The fallback is used when the variable is unset or is not a whole number. Zero and negative
// numbers are returned as they are.
int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

// QTest keeps the values of a column by their meta type, so the type has to be declared before
// addColumn() and QFETCH use it.
Q_DECLARE_METATYPE(Sequence)

class OneStateWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls the slot with the suffix _data first, then runs the slot of the same name once
    // for each row.
    void keptSequences_data();
    void keptSequences();
    void randomSequences_data();
    void randomSequences();
};

void OneStateWindowTest::keptSequences_data()
{
    QTest::addColumn<Sequence>("sequence");
    const Step text{Step::Type, 0, 0, QStringLiteral("Wig Ä1 jq")};
    // Entry 7 is sub-palette 3 at 1 bpp; at 4 bpp it is colour 7 of sub-palette 0.
    QTest::newRow("depth changed after a swatch click")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::LeftClick, 75, 5}, {Step::RightClick, 65, 5},
                    {Step::PickDepth, 2}};
    // Depth item 1 is 2 bpp; the clicks pick entry 3 for the text and entry 2 for the shadow. The
    // second palette then has to supply its own colours for them.
    QTest::newRow("another palette opened after the clicks")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::PickDepth, 1}, {Step::LeftClick, 35, 5},
                    {Step::RightClick, 25, 5}, {Step::Shadow}, {Step::OpenPalette, 1}};
    QTest::newRow("a depth typed that names no item")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::PickDepth, 2}, {Step::LeftClick, 35, 5},
                    {Step::TypeDepth, 0, 0, QStringLiteral("8Bpp")}};
    // Item 0 is chosen first, so the window has a valid alignment to go on with when "x" matches
    // nothing.
    QTest::newRow("an alignment typed that names no item")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::PickAlign, 0}, {Step::LeftClick, 35, 5},
                    {Step::TypeAlign, 0, 0, QStringLiteral("x")}};
    QTest::newRow("a palette opened, no swatch clicked")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::PickDepth, 1}, {Step::Shadow}};
    // x = 30 is the very first pixel column of the cell for entry 3, where the outline is drawn.
    QTest::newRow("a click on a swatch's outline")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::PickDepth, 2}, {Step::LeftClick, 30, 5}};
    // Palette 2 has 8 entries, and x = 125 points at entry 12.
    QTest::newRow("a click beyond the palette's entries")
        << Sequence{{Step::OpenPalette, 2}, text, {Step::LeftClick, 125, 5}};
    // The shadow is ticked before the offset is typed, since the offset fields are disabled until
    // then and Driver would pass over the step.
    QTest::newRow("an offset typed past its range")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::LeftClick, 35, 5}, {Step::Shadow},
                    {Step::OffsetX, 0, 0, QStringLiteral("9")}, {Step::Convert}};
    QTest::newRow("no palette")
        << Sequence{text, {Step::Size, 20}, {Step::Font, 1}};
    // 40 is more than the 9 characters typed, so the memo ends up empty while the window still
    // holds the result of the earlier pass.
    QTest::newRow("the memo emptied after a Convert")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::Convert}, {Step::Delete, 40, 0}};
    QTest::newRow("only line breaks left after a Convert")
        << Sequence{{Step::OpenPalette, 3}, text, {Step::Convert}, {Step::Delete, 40, 0},
                    {Step::Type, 0, 0, QStringLiteral("\n\n")}};
    QTest::newRow("a font that is not installed loaded")
        << Sequence{{Step::OpenPalette, 3}, {Step::Font, 1}, {Step::LoadAlphabet, 3}};
}

void OneStateWindowTest::keptSequences()
{
    QFETCH(Sequence, sequence);
    const QString differs = difference(sequence);
    if (!differs.isEmpty())
        QFAIL(qPrintable(QStringLiteral("after\n%1\n%2").arg(describe(sequence), differs)));
}

// Rows run from the first seed to first + count - 1, by default 1 to 300. To repeat seed 57 alone,
// set VELLOMAR_ONE_STATE_FIRST=57 and VELLOMAR_ONE_STATE_SEQUENCES=1.
void OneStateWindowTest::randomSequences_data()
{
    QTest::addColumn<unsigned>("seed");
    const int first = environmentNumber("VELLOMAR_ONE_STATE_FIRST", 1);
    const int count = environmentNumber("VELLOMAR_ONE_STATE_SEQUENCES", 300);
    for (int seed = first; seed < first + count; ++seed)
        QTest::addRow("seed %d", seed) << unsigned(seed);
}

void OneStateWindowTest::randomSequences()
{
    QFETCH(unsigned, seed);
    const Sequence sequence = randomSequence(seed);
    const QString differs = difference(sequence);
    // The description and the difference are put in by one arg() call, so a % sign in either is
    // not replaced by the other.
    if (!differs.isEmpty())
        QFAIL(qPrintable(QStringLiteral("seed %1, after\n%2\n%3").arg(seed).arg(describe(sequence), differs)));
}

// The class with Q_OBJECT is defined in this .cpp file, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(OneStateWindowTest)
#include "tst_one_state_window.moc"

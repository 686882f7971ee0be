// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The manual pages and the bash completion name the values the programs take: each place that
// lists or states them is read here and compared with the table the programs read, so a value
// added to or taken from a table fails here until the texts say so too.

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "conversion/ExportFormats.h"
#include "conversion/PlaneOrder.h"
#include "platform/Vocabulary.h"
#include "preview/TileView.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Builds the wording that the texts must hold from the tables at run time and looks for it in the
// files on disk. The _data methods make the expected strings, distFile reads a file anew for each
// use, and completionValues or paragraph cuts out the place to compare; outputOptions scans the
// lines itself. No test leaves state for another. A file that cannot be opened stops the whole run
// through qFatal, so it is not mistaken for an empty text.
QString distFile(const QString& name)
{
    QFile file(QStringLiteral(VELLOMAR_DIST "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// The words keep the order of kDepths, which matters: completion() compares whole lists, and
// manualPages_data() runs the words together into one phrase.
QStringList depthBits()
{
    QStringList bits;
    for (const DepthKind& depth : kDepths)
        bits << QString::number(depth.bitsPerPixel);
    return bits;
}

// The suffixes carry no dot: the completion pattern lists them bare, and manualPages_data() puts
// the dot in front itself.
QStringList fontFileSuffixes()
{
    QStringList suffixes;
    for (const char* suffix : platform::kFontFileSuffixes)
        suffixes << QString::fromLatin1(suffix);
    return suffixes;
}

// Each word in a roff font change: "\fB1\fR" for "1".
QStringList bold(const QStringList& words)
{
    QStringList out;
    for (const QString& word : words)
        out << QStringLiteral("\\fB%1\\fR").arg(word);
    return out;
}

// The paragraph of a manual page that starts on the first line holding marker: that line and the
// ones after it up to the next paragraph or section, joined by spaces.
QString paragraph(const QString& page, const QString& marker)
{
    const QStringList lines = page.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(marker))
            continue;
        QStringList text{lines[i]};
        // Starting after line i keeps a marker such as ".SH DESCRIPTION" from ending its own
        // paragraph at once. Other roff requests do not end it and stay in the text, which the
        // rows that expect ".B " rely on.
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            if (lines[j].startsWith(QStringLiteral(".TP")) || lines[j].startsWith(QStringLiteral(".SH")))
                break;
            text << lines[j];
        }
        // Joining by blanks lets a phrase be found however the page wraps it: the lines "1 to" and
        // "255 points" give "1 to 255 points".
        return text.join(u' ');
    }
    return QString();
}

// The values a completion case offers: the words of "compgen -W '...'" or the suffixes of
// "_filedir '@(...)'" on the line after the case's label.
QStringList completionValues(const QString& script, const QString& label)
{
    const QStringList lines = script.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // The whole label has to match apart from indentation: "-d | --depth" finds neither
        // "--depth)" nor "--depth | -d)".
        if (lines[i].trimmed() != label + u')')
            continue;
        const QString next = lines[i + 1];
        static const QRegularExpression words(QStringLiteral(R"(compgen -W '([^']*)')"));
        static const QRegularExpression suffixes(QStringLiteral(R"(_filedir '@\(([^)]*)\)')"));
        if (const auto m = words.match(next); m.hasMatch())
            return m.captured(1).split(u' ', Qt::SkipEmptyParts);
        // "_filedir '@(ttf|otf)'" gives "ttf" and "otf". Unlike the split on blanks above, this
        // one keeps empty parts, so a stray "||" shows up as an empty value.
        if (const auto m = suffixes.match(next); m.hasMatch())
            return m.captured(1).split(u'|');
        // A search that fails returns one entry saying so instead of an empty list, so it cannot
        // pass for a case without values.
        return {QStringLiteral("no values after the label: ") + next};
    }
    return {QStringLiteral("no case ") + label};
}

} // namespace

// Qt Test calls the _data slot first and then the test of the same name once for each row, so a
// new place to check needs a row and no new test. ranges() has no rows and runs once.
class VocabularyTest : public QObject {
    Q_OBJECT
private slots:
    void choiceText_data();
    void choiceText();
    void ranges();
    void completion_data();
    void completion();
    void manualPages_data();
    void manualPages();
    void outputOptions_data();
    void outputOptions();
};

// The last separator goes before the last word and the first one between the rest: three words use
// both, two use just " or ", and one word or none uses neither.
void VocabularyTest::choiceText_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{QStringLiteral("a")} << QStringLiteral("a");
    QTest::newRow("two") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("a or b");
    QTest::newRow("three") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                           << QStringLiteral("a, b or c");
}

void VocabularyTest::choiceText()
{
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    QCOMPARE(platform::choiceText(words, QStringLiteral(", "), QStringLiteral(" or ")), text);
}

// Both ends belong to a range; its text names them as the messages do.
void VocabularyTest::ranges()
{
    for (const platform::IntRange range :
         {platform::kFontSizes, platform::kPaletteEntries, platform::kShadowOffsets, platform::kWidthBytes}) {
        QVERIFY(range.low <= range.high);
        QVERIFY(range.contains(range.low));
        QVERIFY(range.contains(range.high));
        // One step past each end falls outside: for the font sizes, 1 and 255 are in while 0 and
        // 256 are not.
        QVERIFY(!range.contains(range.low - 1));
        QVERIFY(!range.contains(range.high + 1));
    }
    QCOMPARE(platform::kFontSizes.text(), QStringLiteral("1 to 255"));
    // These lists are spelt out rather than built from kFontFileSuffixes, so a new suffix has to
    // be added here as well.
    QCOMPARE(platform::fontFilePatterns(),
             (QStringList{QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.pcf"), QStringLiteral("*.bdf")}));
    QCOMPARE(platform::fontFileKinds(),
             (QStringList{QStringLiteral("TTF"), QStringLiteral("OTF"), QStringLiteral("PCF"), QStringLiteral("BDF")}));
}

void VocabularyTest::completion_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("depths") << QStringLiteral("-d | --depth") << depthBits();
    QTest::newRow("alignments") << QStringLiteral("--align") << conversion::alignNames();
    QTest::newRow("plane orders") << QStringLiteral("--order") << conversion::planeOrderNames();
    QTest::newRow("font files") << QStringLiteral("--font-file") << fontFileSuffixes();
}

// The completion offers exactly the table's values, in its order.
void VocabularyTest::completion()
{
    QFETCH(QString, label);
    QFETCH(QStringList, values);
    QCOMPARE(completionValues(distFile(QStringLiteral("completion/vellomar-convert.bash")), label), values);
}

// Each row names a page, a marker that picks the paragraph and a phrase that paragraph must hold.
// In these literals "\\-" is roff's "\-", the form in which the pages write an option's hyphens.
void VocabularyTest::manualPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("text");
    const QString convert = QStringLiteral("man/vellomar-convert.1.in");
    const QString editor = QStringLiteral("man/vellomar.1.in");
    const QString orSep = QStringLiteral(" or ");
    const QString comma = QStringLiteral(", ");
    const QString bar = QStringLiteral("|");

    const QString bitsText = platform::choiceText(depthBits(), comma, orSep) + QStringLiteral(" bits per pixel");
    QTest::newRow("the converter's depths") << convert << QStringLiteral(".SH DESCRIPTION") << bitsText;
    QTest::newRow("the editor's depths") << editor << QStringLiteral(".SH DESCRIPTION") << bitsText;
    // The phrase runs from the option's name to the closing quote, so a value too many at either
    // end of the list fails too. Depths 1 and 2 would read \-\-depth " \fB1\fR|\fB2\fR".
    QTest::newRow("--depth") << convert << QStringLiteral("\\-\\-depth \" ")
                             << QStringLiteral("\\-\\-depth \" ") + platform::choiceText(bold(depthBits()), bar, bar) + u'"';
    QTest::newRow("--align") << convert << QStringLiteral("\\-\\-align \" ")
                             << QStringLiteral("\\-\\-align \" ") +
                                    platform::choiceText(bold(conversion::alignNames()), bar, bar) + u'"';
    QTest::newRow("--order") << convert << QStringLiteral("\\-\\-order \" ")
                             << QStringLiteral("\\-\\-order \" ") +
                                    platform::choiceText(bold(conversion::planeOrderNames()), bar, bar) + u'"';
    QStringList orders;
    // The page gives each name a .B line of its own; once paragraph() has joined the lines, names
    // a, b and c read ".B a, .B b or .B c".
    for (const QString& name : conversion::planeOrderNames())
        orders << QStringLiteral(".B ") + name;
    QTest::newRow("the alphabet file's orders") << convert << QStringLiteral("\\-\\-alphabet \"")
                                                << QStringLiteral("an order other than ") +
                                                       platform::choiceText(orders, comma, orSep);
    QTest::newRow("the alphabet file's sizes") << convert << QStringLiteral("\\-\\-alphabet \"")
                                               << QStringLiteral("a size outside ") + platform::kFontSizes.text();
    QTest::newRow("--size") << convert << QStringLiteral("\\-\\-size \"")
                            << QStringLiteral("The font size, %1 points").arg(platform::kFontSizes.text());
    QTest::newRow("--shadow") << convert << QStringLiteral(".BI \\-\\-shadow \" x")
                              << QStringLiteral("from %1 pixels").arg(platform::kShadowOffsets.text());
    QTest::newRow("--width") << convert << QStringLiteral(".BI \\-\\-width \" c")
                             << QStringLiteral("(%1)").arg(platform::kWidthBytes.text());
    // Each arg() fills the lowest number left, so the calls must stay in the order minimum,
    // maximum, default.
    QTest::newRow("--sample-spacing")
        << convert << QStringLiteral("\\-\\-sample\\-spacing \"")
        << QStringLiteral("%1 to %2; default %3")
               .arg(preview::kMinSampleSpacing)
               .arg(preview::kMaxSampleSpacing)
               .arg(preview::kDefaultSampleSpacing);
    QTest::newRow("--font-file") << convert << QStringLiteral(".BI \\-\\-font\\-file")
                                 << QStringLiteral("(%1)").arg(platform::choiceText(platform::fontFileKinds(), comma, orSep));
    QStringList editorFonts;
    for (const QString& suffix : fontFileSuffixes())
        editorFonts << QStringLiteral("name .") + suffix;
    // Suffixes ttf and otf would give .IB name .ttf ", " name .otf A font file. The closing words
    // come from the line after the heading, so the heading has to end at the table's last suffix.
    QTest::newRow("the editor's font files") << editor << QStringLiteral(".IB name .ttf")
                                             << QStringLiteral(".IB ") + editorFonts.join(QStringLiteral(" \", \" ")) +
                                                    QStringLiteral(" A font file");
}

// Each place of a manual page that names the values states them as the table has them.
void VocabularyTest::manualPages()
{
    QFETCH(QString, page);
    QFETCH(QString, marker);
    QFETCH(QString, text);
    // The result is empty just when no line held the marker, since a found line holds at least the
    // marker; the first check reports that apart from wrong wording.
    const QString found = paragraph(distFile(page), marker);
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("no \"%1\" in %2").arg(marker, page)));
    // One arg() call takes all three texts: in a chain of calls, a percent sign and digit in the
    // page's own text would be taken for a place to fill.
    QVERIFY2(found.contains(text), qPrintable(QStringLiteral("%1 says\n  %2\nnot\n  %3").arg(page, found, text)));
}

void VocabularyTest::outputOptions_data()
{
    QTest::addColumn<QStringList>("names");
    for (const conversion::ExportFormat& format : conversion::exportFormats())
        QTest::newRow(qPrintable(format.option.names.constLast())) << format.option.names;
}

// Each output option of the list of exports completes as file names (a case of its own that calls
// _filedir) and heads an item of the converter's manual page.
void VocabularyTest::outputOptions()
{
    QFETCH(QStringList, names);
    QStringList written;
    // Names come without dashes: one letter gets one dash and a longer name two, so "o" becomes
    // "-o" and "sheet" becomes "--sheet".
    for (const QString& name : names)
        written << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;

    const QStringList script = distFile(QStringLiteral("completion/vellomar-convert.bash")).split(u'\n');
    bool completesFiles = false;
    for (qsizetype i = 0; i + 1 < script.size() && !completesFiles; ++i) {
        const QString line = script[i].trimmed();
        if (!line.endsWith(u')'))
            continue;
        const QStringList labels = line.chopped(1).split(QStringLiteral(" | "));
        // All spellings have to share one label, in any order, and the next line has to begin with
        // _filedir. A label that falls short is passed over and the search goes on.
        completesFiles = std::all_of(written.begin(), written.end(), [&](const QString& w) { return labels.contains(w); }) &&
                         script[i + 1].trimmed().startsWith(QStringLiteral("_filedir"));
    }
    QVERIFY2(completesFiles, qPrintable(written.join(u' ') + QStringLiteral(" completes no file names")));

    const QStringList page = distFile(QStringLiteral("man/vellomar-convert.1.in")).split(u'\n');
    // The copy is needed because replace() changes a string in place. "--sheet" becomes
    // "\-\-sheet", and escape() then makes its backslashes literal in the pattern.
    const QString roffName = QString(written.constLast()).replace(u'-', QStringLiteral("\\-"));
    // ".BI \-\-sheet " file" .png": the name whole, not the start of a longer one.
    const QRegularExpression itemHead(QStringLiteral(R"(^\.B[IR]? .*%1(?![A-Za-z0-9]|\\-))")
                                          .arg(QRegularExpression::escape(roffName)));
    bool documented = false;
    // An item is a line ".TP" and the heading after it, so the loop starts at 1 and looks back one
    // line. The comparison is exact: ".TP 4" would not count.
    for (qsizetype i = 1; i < page.size() && !documented; ++i)
        documented = page[i - 1] == QLatin1String(".TP") && itemHead.match(page[i]).hasMatch();
    QVERIFY2(documented, qPrintable(written.constLast() + QStringLiteral(" heads no item of the manual page")));
}

QTEST_MAIN(VocabularyTest)
#include "tst_vocabulary.moc"

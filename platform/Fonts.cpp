// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/Fonts.h"

#include "platform/Error.h"
#include "platform/FilesRead.h"
#include "platform/TextFile.h"

#include <QCollator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Whether a font file of the font configuration, the system's or one registered for this run,
// has the family name among its names.
bool fontFileHasFamily(const QString& family)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, properties);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return found;
}

// fontconfig's font database adds these three names beside the real families; each draws the
// family the system's configuration picks for it. A real family of such a name draws itself.
bool isGenericAlias(const QString& family)
{
    static const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"),
                                     QStringLiteral("Serif")};
    if (!generic.contains(family, Qt::CaseInsensitive))
        return false;
    // Where no font file has the name, nothing can draw it but another family; asking which one
    // would load fonts for nothing.
    if (!fontFileHasFamily(family))
        return true;
    const QString drawn = familyOfFontName(QFontInfo(QFont(family)).family());
    return drawn.compare(family, Qt::CaseInsensitive) != 0;
}

// What makes a BDF font unsafe to draw, or an empty text where it is whole: the font engine reads a
// glyph's bitmap by its BBX and takes the font's word for its glyph count, so a glyph without a
// BITMAP, with fewer rows than its height or fewer hex digits a row than its width needs, a CHARS
// count that is not the glyphs', a SIZE that is not one and a font cut short before ENDFONT are
// refused before it sees them.
QString bdfFault(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || !lines.constFirst().startsWith("STARTFONT"))
        return QStringLiteral("it does not begin with STARTFONT");

    const auto keyword = [](const QByteArray& line) {
        const qsizetype space = line.indexOf(' ');
        return space < 0 ? line : line.first(space);
    };
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    qsizetype charsLine = -1;
    qsizetype chars = -1;
    qsizetype glyphs = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray word = keyword(lines[i]);
        if (word == "SIZE") {
            // The font engine sizes the glyphs it draws by it.
            const QList<QByteArray> values = lines[i].simplified().split(' ');
            bool ok = values.size() >= 4;
            for (qsizetype k = 1; ok && k < 4; ++k)
                ok = values[k].toInt(&ok) > 0 && ok;
            if (!ok)
                return QStringLiteral("SIZE at line %1 is not a size and two resolutions").arg(i + 1);
        } else if (word == "CHARS") {
            bool ok = false;
            chars = lines[i].mid(6).trimmed().toLongLong(&ok);
            if (!ok || chars < 0)
                return QStringLiteral("CHARS at line %1 is not a count").arg(i + 1);
            charsLine = i;
        } else if (word == "ENDFONT") {
            if (charsLine < 0)
                return QStringLiteral("it has no CHARS");
            if (glyphs != chars)
                return QStringLiteral("CHARS at line %1 says %2 glyphs, the font holds %3")
                    .arg(charsLine + 1)
                    .arg(chars)
                    .arg(glyphs);
            return QString();
        } else if (word == "STARTCHAR") {
            const qsizetype start = i;
            const QString glyph = QStringLiteral("the glyph \"%1\" at line %2")
                                      .arg(QString::fromLatin1(lines[i].mid(10).trimmed()))
                                      .arg(start + 1);
            bool encoding = false;
            int width = -1;
            int height = -1;
            bool bitmap = false;
            for (++i; i < lines.size() && keyword(lines[i]) != "ENDCHAR"; ++i) {
                const QByteArray field = keyword(lines[i]);
                if (field == "STARTCHAR" || field == "ENDFONT")
                    break;
                if (field == "ENCODING") {
                    encoding = true;
                } else if (field == "BBX") {
                    const QList<QByteArray> values = lines[i].simplified().split(' ');
                    bool wOk = false;
                    bool hOk = false;
                    if (values.size() == 5) {
                        width = values[1].toInt(&wOk);
                        height = values[2].toInt(&hOk);
                    }
                    if (!wOk || !hOk || width < 0 || height < 0)
                        return QStringLiteral("%1 has a BBX that is not a width and a height").arg(glyph);
                } else if (field == "BITMAP") {
                    if (height < 0)
                        return QStringLiteral("%1 has its BITMAP before a BBX").arg(glyph);
                    bitmap = true;
                    const qsizetype digits = (qsizetype(width) + 7) / 8 * 2;
                    qsizetype rows = 0;
                    for (; i + 1 < lines.size() && keyword(lines[i + 1]) != "ENDCHAR" &&
                           keyword(lines[i + 1]) != "STARTCHAR" && keyword(lines[i + 1]) != "ENDFONT";
                         ++rows) {
                        const QByteArray& row = lines[++i];
                        if (row.size() < digits || !std::all_of(row.begin(), row.end(), isHex))
                            return QStringLiteral("%1 has too few hex digits for its BBX width of %2 at line %3")
                                .arg(glyph)
                                .arg(width)
                                .arg(i + 1);
                    }
                    if (rows != height)
                        return QStringLiteral("%1 has %2 rows of BITMAP where its BBX is %3 high")
                            .arg(glyph)
                            .arg(rows)
                            .arg(height);
                }
            }
            if (i >= lines.size() || keyword(lines[i]) != "ENDCHAR")
                return QStringLiteral("%1 has no ENDCHAR").arg(glyph);
            if (!encoding)
                return QStringLiteral("%1 has no ENCODING").arg(glyph);
            if (height < 0)
                return QStringLiteral("%1 has no BBX").arg(glyph);
            if (!bitmap)
                return QStringLiteral("%1 has no BITMAP").arg(glyph);
            ++glyphs;
        }
    }
    return QStringLiteral("it ends without ENDFONT");
}

} // namespace

QStringList installedFontFamilies()
{
    QStringList names;
    QSet<QString> listed{kDefaultFontName.toCaseFolded()};
    for (const QString& entry : QFontDatabase::families()) {
        const QString family = familyOfFontName(entry);
        const QString key = family.toCaseFolded();
        if (listed.contains(key) || isGenericAlias(family))
            continue;
        listed.insert(key);
        names.append(family);
    }
    return fontListOf(std::move(names));
}

QStringList fontListOf(QStringList families)
{
    // The font database hands its families over nearly always in the collator's order already: a
    // look costs one comparison a family where a sort costs a dozen. "Default" goes before the
    // families it compares equal to, as it would where it was sorted first of all.
    const QCollator collator = fontFamilyCollator();
    const auto before = [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; };
    if (!std::is_sorted(families.begin(), families.end(), before))
        std::stable_sort(families.begin(), families.end(), before);
    families.insert(std::lower_bound(families.begin(), families.end(), kDefaultFontName, before), kDefaultFontName);
    return families;
}

QString familyOfFontName(const QString& name)
{
    // The font database's own reading of such a name: the foundry stands between the first "["
    // and the last "]", the family before them.
    const qsizetype open = name.indexOf(u'[');
    if (open < 0 || name.lastIndexOf(u']') < open)
        return name;
    const QString family = name.left(open).trimmed();
    return family.isEmpty() ? name : family;
}

qsizetype findFontFamily(const QStringList& names, const QString& name)
{
    const QString family = familyOfFontName(name);
    if (family.isEmpty())
        return -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (familyOfFontName(names[i]).compare(family, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString resolveFamily(const QString& name)
{
    if (name == kDefaultFontName)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return familyOfFontName(name);
}

QFont makeFont(const QString& name, int points)
{
    QFont font(resolveFamily(name));
    font.setPixelSize(std::max(1, pointsToPixels(points)));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(true);
    return font;
}

std::uint64_t fontDatabaseGeneration()
{
    static std::atomic<std::uint64_t> generation{0};
    static std::once_flag watching;
    std::call_once(watching, [] {
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++generation; },
                             Qt::DirectConnection);
    });
    return generation.load();
}

QStringList registerFontFile(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return {};
    return QFontDatabase::applicationFontFamilies(id);
}

QCollator fontFamilyCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QStringList loadFontFile(const QString& path)
{
    // A FIFO or a device would be read for ever; a file that cannot be read raises its reason.
    refuseSpecialFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(cannotOpenFileText(path, file.errorString()));
    noteFileRead(path);
    // A BDF font is text the font engine trusts; one it would misread is refused before it is drawn.
    if (file.peek(9) == "STARTFONT") {
        const QString fault = bdfFault(file.readAll());
        if (!fault.isEmpty())
            throw Error(QStringLiteral("The font file \"%1\" is broken: %2").arg(path, fault));
    }
    file.close();
    const QStringList families = registerFontFile(path);
    if (families.isEmpty())
        throw Error(QStringLiteral("The file \"%1\" is not a font file").arg(path));
    return families;
}

qsizetype startFontIndex(const QStringList& fonts)
{
    constexpr qsizetype kSecond = 1;
    for (qsizetype i = kSecond; i < fonts.size(); ++i) {
        if (fonts.at(i) == kDefaultFontName)
            return i;
        // A symbol font (a symbol character map) claims Latin too: D050000L, Standard Symbols PS.
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(familyOfFontName(fonts.at(i)));
        if (systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol))
            return i;
    }
    return kSecond;
}

QString fontFileOf(const QString& name, int points)
{
    const QFontInfo picked(makeFont(name, points));
    const QString familyName = familyOfFontName(picked.family()); // "Nimbus Sans [urw]" is Nimbus Sans
    const QByteArray family = familyName.toUtf8();
    const QByteArray style = picked.styleName().toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (!style.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    // A match of another family is the configuration's fallback, not the font drawn.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)).compare(familyName, Qt::CaseInsensitive) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = QString::fromUtf8(reinterpret_cast<const char*>(path));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

void insertFontFamilies(QStringList& names, const QStringList& families)
{
    const QCollator collator = fontFamilyCollator();
    for (const QString& family : families) {
        if (findFontFamily(names, family) >= 0)
            continue;
        const auto at = std::upper_bound(names.begin(), names.end(), family, [&](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        names.insert(at, family);
    }
}

} // namespace platform

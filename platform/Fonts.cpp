#include "platform/Fonts.h"

#include "platform/Error.h"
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
#include <cmath>
#include <mutex>
#include <utility>

namespace platform {

int pointsToPixels(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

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
    file.close();
    const QStringList families = registerFontFile(path);
    if (families.isEmpty())
        throw Error(QStringLiteral("The file \"%1\" is not a font file").arg(path));
    return families;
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

#include "platform/Fonts.h"

#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QCollator>
#include <QFontDatabase>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace platform {

int pointsToPixels(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

QStringList installedFontFamilies()
{
    QStringList names = QFontDatabase::families();
    names.removeAll(kDefaultFontName);
    names.prepend(kDefaultFontName);
    const QCollator collator = fontFamilyCollator();
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

QString resolveFamily(const QString& name)
{
    if (name == kDefaultFontName)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return name;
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
    readFileBytes(path); // raises the reason when the file cannot be read
    const QStringList families = registerFontFile(path);
    if (families.isEmpty())
        throw Error(QStringLiteral("The file \"%1\" is not a font file").arg(path));
    return families;
}

void insertFontFamilies(QStringList& names, const QStringList& families)
{
    const QCollator collator = fontFamilyCollator();
    for (const QString& family : families) {
        if (names.contains(family))
            continue;
        const auto at = std::upper_bound(names.begin(), names.end(), family, [&](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        names.insert(at, family);
    }
}

} // namespace platform

#include "platform/Fonts.h"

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
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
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

} // namespace platform

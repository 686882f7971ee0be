// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The conversion module's answers with the toolkit's GUI library (see Toolkit.h).

#include "cli/Toolkit.h"

#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/TextFile.h"
#include "preview/PreviewRenderer.h"

#include <QGuiApplication>

#include <memory>

namespace cli {

namespace {

// The GUI application of the run; it lives until the process ends.
std::unique_ptr<QGuiApplication> application;

} // namespace

void checkCommandLine(const Options&)
{
}

void startToolkit(int& argc, char** argv)
{
    if (application)
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vellomar-convert"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VELLOMAR_VERSION));
}

QStringList toolkitArguments()
{
    return QGuiApplication::arguments();
}

std::optional<QString> installedFamily(const QString& name)
{
    const QStringList families = platform::installedFontFamilies();
    const qsizetype at = platform::findFontFamily(families, name);
    if (at < 0)
        return std::nullopt;
    return families.at(at);
}

QString loadFontFile(const QString& path, const QString& text, bool drawsPictures)
{
    platform::refuseSpecialFile(path); // before anything opens it: a FIFO would be read for ever
    if (!drawsPictures)
        platform::configureForFontFileAlone(path, text);
    return platform::loadFontFile(path).constFirst();
}

QString fontFileOf(const QString& family, int points)
{
    return platform::fontFileOf(family, points);
}

void prepareGlyphs(const conversion::ConversionJob&)
{
}

void confirmGlyphs()
{
}

std::function<QImage()> previewPicture(const conversion::ConversionJob& job)
{
    return [job] {
        const preview::PreviewSettings s = preview::previewSettingsOf(job);
        platform::Canvas canvas(s.clientWidth, s.clientHeight);
        preview::drawPreview(canvas, s);
        return canvas.image();
    };
}

} // namespace cli

#include "conversion/ExportFormats.h"

#include "SNESImage/SNESImage.h"
#include "conversion/WidthTable.h"

#include <algorithm>

namespace conversion {

namespace {

using DialogKind = platform::FileDialogRequest::Kind;

std::vector<ExportFormat> makeFormats()
{
    // The window writes both width tables from "Export Widths…": the file type chosen decides.
    const WindowSave widths{QStringLiteral("width table"), QStringLiteral("Export Widths"), widthTableFilter(),
                            QStringLiteral("s")};
    return {
        {ExportKind::Tiles,
         {QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("tile file"),
         nullptr,
         QStringLiteral("width file"),
         WindowSave{QStringLiteral("tile file"), QStringLiteral("Save Font Data to File"), QStringLiteral("Binaries|*.bin"),
                    QStringLiteral("bin")}},
        {ExportKind::Sheet,
         {QStringLiteral("sheet")},
         QStringLiteral("tile sheet"),
         "PNG",
         QString(),
         WindowSave{QStringLiteral("tile sheet"), QStringLiteral("Save Tiles as PNG"),
                    QStringLiteral("PNG Pictures (*.png)|*.png"), QStringLiteral("png"), DialogKind::SavePicture, "PNG"}},
        {ExportKind::Preview,
         {QStringLiteral("preview")},
         QStringLiteral("preview"),
         "PNG",
         QString(),
         // "Save Preview To Bitmap": the whole surface as a 24-bit Windows bitmap.
         WindowSave{QStringLiteral("picture"), QStringLiteral("Save Preview"), QStringLiteral("Bitmaps (*.bmp)|*.bmp"),
                    QString(), DialogKind::SavePicture, "BMP"}},
        {ExportKind::Sample, {QStringLiteral("sample-png")}, QStringLiteral("sample line"), "PNG", QString(), std::nullopt},
        {ExportKind::WidthsAsm, {QStringLiteral("widths-asm")}, QStringLiteral("assembler width table"), nullptr,
         QString(), widths},
        {ExportKind::WidthsC, {QStringLiteral("widths-c")}, QStringLiteral("C width table"), nullptr, QString(), widths},
        {ExportKind::CharacterTable,
         {QStringLiteral("tbl")},
         QStringLiteral("character table"),
         nullptr,
         QString(),
         WindowSave{QStringLiteral("character table"), QStringLiteral("Export Character Table"),
                    QStringLiteral("Character Tables (*.tbl)|*.tbl"), QStringLiteral("tbl")}},
        {ExportKind::Cgram,
         {QStringLiteral("cgram")},
         QStringLiteral("CGRAM file"),
         nullptr,
         QString(),
         WindowSave{QStringLiteral("CGRAM file"), QStringLiteral("Save SNES CGRAM"),
                    QStringLiteral("SNES CGRAM (*.cgr)|*.cgr|Binaries|*.bin"), QStringLiteral("cgr")}},
    };
}

} // namespace

const std::vector<ExportFormat>& exportFormats()
{
    static const std::vector<ExportFormat> formats = makeFormats();
    return formats;
}

const ExportFormat& exportFormat(ExportKind kind)
{
    const auto& formats = exportFormats();
    return *std::find_if(formats.begin(), formats.end(), [kind](const ExportFormat& f) { return f.kind == kind; });
}

QString companionFileName(const ExportFormat& format, const QString& path)
{
    return format.companionRole.isEmpty() ? QString() : widthFileName(path);
}

std::vector<platform::NamedFile> exportOutputs(const ExportFormat& format, const QString& path, bool forWindow)
{
    std::vector<platform::NamedFile> files{{forWindow && format.window ? format.window->role : format.role, path}};
    if (!format.companionRole.isEmpty())
        files.push_back({format.companionRole, companionFileName(format, path)});
    return files;
}

} // namespace conversion

// The window's exports of the last pass for a game's build: "Export Widths…" and "Export Character
// Table…", and the rule every export of the last pass keeps.

#include "conversion/ExportCommands.h"

#include "conversion/CharacterTable.h"
#include "conversion/ConversionPass.h"
#include "conversion/WidthTable.h"
#include "editor/U_Main.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/OutputCheck.h"

#include <QStringList>

#include <algorithm>

#include <optional>

namespace {

// One file type of "Export Widths…": the assembler it is for, none for the C header.
struct WidthTableType {
    QString description;
    QString patterns;
    std::optional<conversion::AsmSyntax> syntax;
};

const std::vector<WidthTableType>& widthTableTypes()
{
    static const std::vector<WidthTableType> types{
        {QStringLiteral("ca65 Assembler (*.s *.inc)"), QStringLiteral("*.s;*.inc"), conversion::AsmSyntax::Ca65},
        {QStringLiteral("asar Assembler (*.asm)"), QStringLiteral("*.asm"), conversion::AsmSyntax::Asar},
        {QStringLiteral("WLA-DX Assembler (*.s *.i)"), QStringLiteral("*.s;*.i"), conversion::AsmSyntax::Wla},
        {QStringLiteral("C Header (*.h)"), QStringLiteral("*.h"), std::nullopt},
    };
    return types;
}

// The characters of the last pass's glyphs; an error before the first pass.
std::vector<char32_t> lastPassCharacters(const TfomrMain& w)
{
    w.RequireLastPass();
    return w.FConversion->GlyphCharacters();
}

} // namespace

void TfomrMain::RequireLastPass() const
{
    if (!FConversion || !FConversion->LastResult().ran)
        throw platform::Error(QStringLiteral("Convert first: no glyphs have been made to export"));
}

QString widthTableFilter()
{
    QStringList parts;
    for (const WidthTableType& type : widthTableTypes())
        parts << type.description << type.patterns;
    return parts.join(u'|');
}

void TfomrMain::ExportWidths1Click(QObject*)
{
    const std::vector<char32_t> characters = lastPassCharacters(*this);
    if (!SaveWidthTable.Execute())
        return;
    const QString name = SaveWidthTable.FileName();
    platform::checkOutputs({{QStringLiteral("width table"), name}}, FilesInUse());
    // Named after the tile file saved last, as vellomar-convert names it after its -o file.
    const QString identifier =
        conversion::tableIdentifier(SaveConversion.FileName().isEmpty() ? name : SaveConversion.FileName());
    const auto& types = widthTableTypes();
    const WidthTableType& type = types[std::size_t(std::clamp(SaveWidthTable.FilterIndex(), 0, int(types.size()) - 1))];
    const QByteArray widths = FFontData->WidthBytes();
    platform::writeFileAtomically(name, type.syntax ? conversion::widthTableAsm(widths, characters, identifier, *type.syntax)
                                                    : conversion::widthTableC(widths, characters, identifier));
}

void TfomrMain::ExportCharacterTable1Click(QObject*)
{
    const std::vector<char32_t> characters = lastPassCharacters(*this);
    if (!SaveCharacterTable.Execute())
        return;
    const QString name = SaveCharacterTable.FileName();
    platform::checkOutputs({{QStringLiteral("character table"), name}}, FilesInUse());
    const conversion::CharacterTable table = conversion::characterTable(characters);
    platform::writeFileAtomically(name, table.bytes);
    // Under the reports of the pass, in their place.
    if (!table.repeated.empty())
        StatusBar1->SetPanelText(1, conversion::repeatedCharactersReport(table.repeated));
}

// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window's "Convert" command, and the note that its result is stale.

#include "conversion/ConversionPass.h"
#include "editor/U_Main.h"

#include "SNESImage/SNESImage.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// Answers the pass from the window's live controls, so a change made between two characters takes
// effect at the pass's next read.
class WindowPassInputs final : public conversion::PassInputs, public conversion::PassHost {
public:
    explicit WindowPassInputs(TfomrMain& w) : m_w(w) {}

    int LineCount() override { return int(m_w.MemoLines().size()); }
    QString LineText(int line) override { return m_w.MemoLines().value(line); }
    conversion::GlyphSourceDescription LineSource() override
    {
        const auto sheet = m_w.SelectedFontSheet();
        return sheet ? *sheet : withFont({});
    }
    QString FontName() override { return m_w.PreviewCanvas().fontName(); }
    int FontSize() override { return m_w.FFontSize; }
    bool ShadowOn() override { return m_w.PassShadowOn(); }
    int ShadowX() override { return m_w.PassShadowX(); }
    int ShadowY() override { return m_w.PassShadowY(); }
    platform::Color ShadowColor() override { return m_w.PassShadowColor(); }
    platform::Color TextColor() override { return m_w.PassTextColor(); }
    std::uint8_t DepthCode() override { return m_w.DepthCode(); }
    const TPalette* Palette() override { return m_w.FPalette.get(); }
    std::uint16_t PaletteNumber() override { return m_w.FPaletteNumber; }
    std::uint8_t AlignMode() override { return m_w.FAlignMode; }
    std::optional<std::uint8_t> WidthOverride(char32_t c) override { return m_w.FWidthOverrides.find(c); }

    // Runs before each character is drawn, so handlers can edit the controls read above or enter
    // Convert1Click again.
    void DispatchPendingEvents() override { QCoreApplication::processEvents(); }
    void SetBusyCursor() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void RestoreCursor() override { QGuiApplication::restoreOverrideCursor(); }

private:
    TfomrMain& m_w;
};

} // namespace

void TfomrMain::Convert1Click(QObject*)
{
    if (!FConversion)
        FConversion = std::make_shared<conversion::ConversionPass>();
    const std::shared_ptr<conversion::ConversionPass> pass = FConversion;
    if (pass->Running())
        return; // "Convert" chosen while a pass runs is ignored

    // The result is made from the settings as they are now; one changed while the pass runs
    // reaches the rest of its characters, and so makes the result stale.
    FConvertedSettings = CurrentSettings();
    FWroteNote.clear();
    // The plane order counts for 4 bpp tiles only; 1 and 2 bpp tiles are the same in both.
    pass->SetByteOrder(CurrentJob().byteOrder);
    WindowPassInputs inputs(*this);
    const auto report = [&] {
        const conversion::PassResult& r = pass->LastResult();
        if (r.glyphs > 0) {
            FGlyphWidth = r.lastWidth;
            FGlyphHeight = r.lastHeight;
        }
        FPassReports.clear();
        const QString noInk = r.glyphs > 0 ? conversion::noInkReport(CurrentJob()) : QString();
        for (const QString& text : {conversion::incompleteGlyphsReport(r), conversion::unmatchedPixelsReport(r), noInk}) {
            if (!text.isEmpty())
                FPassReports << text;
        }
        ShowReports();
        RefreshTileView();
    };
    try {
        pass->Convert(inputs, inputs, *FFontData);
    } catch (...) {
        report();
        throw;
    }
    report();
}

TfomrMain::ConversionSettings TfomrMain::CurrentSettings() const
{
    ConversionSettings settings{CurrentJob(), std::nullopt};
    if (FPalette)
        settings.palette = FPalette->Lines();
    return settings;
}

void TfomrMain::ShowNotes()
{
    QStringList notes;
    if (FConvertedSettings && !(*FConvertedSettings == CurrentSettings()))
        notes << QStringLiteral("Changed since the last Convert");
    if (!FWroteNote.isEmpty())
        notes << FWroteNote;
    const QString text = notes.join(QStringLiteral(" \u00B7 "));
    if (text == StatusBar1->PanelText(kNotesPanel))
        return;
    StatusBar1->SetPanelText(kNotesPanel, text);
    StatusBar1->SetPanelShown(kNotesPanel, !text.isEmpty(), false);
}

// "Save Alphabeth" and "Open Alphabeth File".

#include "editor/U_Main.h"
#include "platform/OutputCheck.h"
#include "settings/AlphabetFile.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

// The memo's text as it holds it: its lines joined by LF, lines it only wraps for display whole.
QString memoText(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace

void TfomrMain::SaveAlphabettoFile1Click(QObject*)
{
    if (!SaveTextFile.Execute())
        return;
    settings::AlphabetSettings s;
    s.text = memoText(Charactersmemo);
    s.fontType = CBFontType->ItemIndex();
    s.align = CBAlign->ItemIndex();
    s.depth = CBDepth->ItemIndex();
    const int font = FontListIndex();
    s.fontName = font >= 0 ? FontList->item(font)->text() : QString();
    s.shadow = CBShadow->isChecked();
    s.xDiff = SPEX->Value();
    s.yDiff = SPEY->Value();
    // Checked before the old file is read for the nodes it keeps: a FIFO would never end.
    platform::checkOutputs({{QStringLiteral("alphabet file"), SaveTextFile.FileName()}}, FilesInUse());
    settings::writeAlphabetFile(SaveTextFile.FileName(), s);
}

void TfomrMain::Open1Click(QObject*)
{
    if (!OpenTextFile.Execute())
        return;
    // Parsing, finding "alphabet" and reading its text fail before anything changes.
    const settings::AlphabetReader file(OpenTextFile.FileName());

    if (memoText(Charactersmemo) != file.text())
        Charactersmemo->setPlainText(file.text()); // runs CharactersmemoChange

    // A list's selection set in code runs no handler: each step applies it as the handler would.
    CBFontType->SetItemIndex(file.fontType());
    CBFontTypeChange(CBFontType);

    CBAlign->SetItemIndex(file.align());
    CBAlignChange(CBAlign);

    CBDepth->SetItemIndex(file.depth());
    if (FPalette)
        CBDepthChange(CBDepth);

    const QString name = file.fontName();
    int font = -1;
    if (!name.isEmpty()) {
        for (int i = 0; i < FontList->count(); ++i) {
            if (FontList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) {
                font = i;
                break;
            }
        }
    }
    SetFontListIndex(font);
    RefreshPreview();

    // A change of the tick runs CBShadowClick; the offsets clamp to their range and run their
    // change handlers when their text changes.
    if (file.hasShadow()) {
        CBShadow->setChecked(true);
        SPEX->SetValue(file.xDiff());
        SPEY->SetValue(file.yDiff());
    } else {
        CBShadow->setChecked(false);
    }
}

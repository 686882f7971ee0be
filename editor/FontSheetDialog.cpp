// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "editor/FontSheetDialog.h"

#include "conversion/FontSheet.h"
#include "platform/Error.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

namespace p = conversion::sheetParameter;

// The largest the grid's picture is drawn, in pixels on each side, before it is enlarged no more.
constexpr int kGridView = 512;

// The range is set before a caller puts a value in, and QSpinBox brings any value set later into
// it: a start margin below 0 would show as 0.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    return box;
}

} // namespace

// Fills the controls from the picture and start first and connects them last, so filling them
// draws nothing; the single Redraw at the end then brings grid, message and buttons in line with
// them.
TFontSheetDialog::TFontSheetDialog(const QString& path, const QVariantMap& start, QWidget* parent)
    : QDialog(parent), m_path(path), m_start(start)
{
    setObjectName(QStringLiteral("FontSheetDialog"));
    setWindowTitle(QStringLiteral("Open Font Sheet \u2013 %1").arg(QFileInfo(path).fileName()));

    // What the picture says by itself, under what start gives.
    conversion::SheetGeometry g;
    g.cellWidth = 8;
    g.cellHeight = 8;
    // A sheet that cannot be built from start must not keep the dialog from opening, as the user
    // can still correct the grid in it. The assignment happens only when geometry() returns, so
    // after an error g still holds the 8 by 8 cell, which start's own cell size then replaces
    // where given.
    try {
        g = conversion::FontSheet(path, start).geometry();
    } catch (const platform::Error&) {
        if (start.contains(p::kCellWidth))
            g.cellWidth = start.value(p::kCellWidth).toInt();
        if (start.contains(p::kCellHeight))
            g.cellHeight = start.value(p::kCellHeight).toInt();
    }

    CellWidth = spin(this, "CellWidth", 1, conversion::kMaxSheetCell);
    CellHeight = spin(this, "CellHeight", 1, conversion::kMaxSheetCell);
    Margin = spin(this, "CellMargin", 0, conversion::kMaxSheetGap);
    Spacing = spin(this, "CellSpacing", 0, conversion::kMaxSheetGap);
    CellWidth->setValue(g.cellWidth);
    CellHeight->setValue(g.cellHeight);
    Margin->setValue(g.margin);
    Spacing->setValue(g.spacing);
    ByFirst = new QRadioButton(QStringLiteral("&First character:"), this);
    ByFirst->setObjectName(QStringLiteral("ByFirstChar"));
    FirstChar = new QLineEdit(conversion::firstCharText(g.firstChar), this);
    FirstChar->setObjectName(QStringLiteral("FirstChar"));
    ByList = new QRadioButton(QStringLiteral("Characters in cell &order:"), this);
    ByList->setObjectName(QStringLiteral("ByCharacterList"));
    Characters = new QPlainTextEdit(g.characters, this);
    Characters->setObjectName(QStringLiteral("SheetCharacters"));
    Characters->setMaximumHeight(80);
    (g.characters.isEmpty() ? ByFirst : ByList)->setChecked(true);

    Grid = new QLabel(this);
    Grid->setObjectName(QStringLiteral("SheetGrid"));
    Grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(Grid);
    // Lets the label follow the size of each new pixmap; otherwise it would keep the size it had
    // when the scroll area took it.
    scroll->setWidgetResizable(true);
    // 296 by 256 pixels; a larger grid scrolls.
    scroll->setMinimumSize(kGridView / 2 + 40, kGridView / 2);
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("SheetMessage"));
    Message->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    auto* cell = new QHBoxLayout;
    cell->addWidget(CellWidth);
    cell->addWidget(new QLabel(QStringLiteral("\u00d7"), this));
    cell->addWidget(CellHeight);
    // The field of this row is a layout with two boxes, so the label has to be told which of them
    // its shortcut focuses.
    auto* cellLabel = new QLabel(QStringLiteral("&Cell size:"), this);
    cellLabel->setBuddy(CellWidth);
    form->addRow(cellLabel, cell);
    auto* marginLabel = new QLabel(QStringLiteral("&Margin:"), this);
    marginLabel->setBuddy(Margin);
    form->addRow(marginLabel, Margin);
    auto* spacingLabel = new QLabel(QStringLiteral("&Spacing:"), this);
    spacingLabel->setBuddy(Spacing);
    form->addRow(spacingLabel, Spacing);
    form->addRow(ByFirst, FirstChar);
    form->addRow(ByList);
    form->addRow(Characters);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(scroll, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Message);
    layout->addWidget(Buttons);

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QSpinBox* box : {CellWidth, CellHeight, Margin, Spacing})
        connect(box, &QSpinBox::valueChanged, this, [this] { Redraw(); });
    // Radio buttons with the same parent exclude each other, so choosing ByList also toggles
    // ByFirst, and one connection covers both.
    connect(ByFirst, &QRadioButton::toggled, this, [this] { Redraw(); });
    connect(FirstChar, &QLineEdit::textChanged, this, [this] { Redraw(); });
    connect(Characters, &QPlainTextEdit::textChanged, this, [this] { Redraw(); });
    Redraw();
}

// Holds either the character list or the first character, never both. A first character that
// cannot be read is left out without an error here; Redraw reports it.
QVariantMap TFontSheetDialog::values() const
{
    QVariantMap v;
    // No control shows the background, so it is carried over from start; otherwise accepting the
    // dialog would lose it.
    if (m_start.contains(p::kBackground))
        v.insert(p::kBackground, m_start.value(p::kBackground));
    v.insert(p::kCellWidth, CellWidth->value());
    v.insert(p::kCellHeight, CellHeight->value());
    v.insert(p::kMargin, Margin->value());
    v.insert(p::kSpacing, Spacing->value());
    if (ByList->isChecked()) {
        v.insert(p::kCharacters, Characters->toPlainText());
    } else if (const auto first = conversion::firstCharOfText(FirstChar->text())) {
        v.insert(p::kFirstChar, uint(*first));
    }
    return v;
}

// Builds the sheet from the same values() a caller reads, so what is drawn and checked is what OK
// hands on. Runs after each change of a control.
void TFontSheetDialog::Redraw()
{
    FirstChar->setEnabled(ByFirst->isChecked());
    Characters->setEnabled(ByList->isChecked());
    m_error.clear();
    try {
        // Has to be checked before the sheet is built, since values() drops such a text and the
        // sheet would never see it.
        if (ByFirst->isChecked() && !conversion::firstCharOfText(FirstChar->text()))
            throw platform::Error(QStringLiteral("The first character is one character or U+XXXX, not \"%1\"").arg(FirstChar->text()));
        const conversion::FontSheet sheet(m_path, values());
        const int side = std::max(sheet.picture().width(), sheet.picture().height());
        // Whole-number zoom from 1 to 8: a longer side of 128 gives 512 / 128 = 4, one of 16 gives
        // 32, cut to 8, and one of 1000 gives 0, raised to 1. The inner max keeps an empty picture
        // from dividing by zero.
        const int zoom = std::clamp(kGridView / std::max(1, side), 1, 8);
        Grid->setPixmap(QPixmap::fromImage(conversion::fontSheetGridImage(sheet, zoom)));
        int listed = 0;
        for (int cell = 0; cell < sheet.cellCount(); ++cell)
            listed += sheet.cellCharacter(cell) ? 1 : 0;
        Message->setText(QStringLiteral("%1 columns, %2 rows: %3 cells, %4 of them with a character")
                             .arg(sheet.columns())
                             .arg(sheet.rows())
                             .arg(sheet.cellCount())
                             .arg(listed));
    } catch (const platform::Error& e) {
        // The label keeps the last grid that could be drawn while the message tells what is wrong.
        m_error = e.text();
        Message->setText(m_error);
    }
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(m_error.isEmpty());
}

// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The dialog "Open Font Sheet…" shows once a picture is chosen: the cell size, margin and spacing,
// the first character or the list of characters, and the grid drawn over the sheet as they change,
// with what is wrong with them in place of OK.

#include <QDialog>
#include <QString>
#include <QVariantMap>

class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QDialogButtonBox;

class TFontSheetDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog for the picture at path, its fields set from start and, where start gives no
    // value, from what the picture itself says (a glyph sheet's text chunks), else the defaults.
    TFontSheetDialog(const QString& path, const QVariantMap& start, QWidget* parent = nullptr);

    // The values the fields give (by conversion::sheetParameter's names): the grid, and the first
    // character or the characters listed.
    QVariantMap values() const;
    // Whether the sheet reads with them, and what is wrong when it does not.
    bool acceptable() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    void Redraw();

    QString m_path;
    QVariantMap m_start;
    QString m_error;
    QSpinBox* CellWidth = nullptr;
    QSpinBox* CellHeight = nullptr;
    QSpinBox* Margin = nullptr;
    QSpinBox* Spacing = nullptr;
    QRadioButton* ByFirst = nullptr;
    QLineEdit* FirstChar = nullptr;
    QRadioButton* ByList = nullptr;
    QPlainTextEdit* Characters = nullptr;
    QLabel* Grid = nullptr;
    QLabel* Message = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

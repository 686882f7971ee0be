// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Small widgets the main window is made of: an image that shows a drawing surface, a colour
// swatch, an integer field with up and down buttons, a drop-down list with typed completion, a
// status bar with fixed panels and a scroll area for a panel whose controls keep fixed places.

#include "platform/Canvas.h"
#include "platform/Color.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;

// Gives a widget its object name, the one the tests find it by, and returns it.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A widget that forwards mouse presses and moves with their pixel coordinates, and the mouse
// leaving it.
class TMouseView : public QWidget {
    Q_OBJECT
public:
    explicit TMouseView(QWidget* parent = nullptr) : QWidget(parent) {}

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseLeave();

protected:
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// Shows a drawing surface at its top-left corner; the rest shows the parent's background.
class TImage : public TMouseView {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // The surface, or null before one is created.
    platform::Canvas* Canvas() const { return m_canvas.get(); }
    platform::Canvas& CreateCanvas(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<platform::Canvas> m_canvas;
};

// Shows a picture of a fixed size that is made afresh for each area it paints, so a large picture
// never needs to be held whole.
class TPictureView : public TMouseView {
    Q_OBJECT
public:
    // Makes the part of the picture that an area (in picture pixels) covers.
    using Painter = std::function<QImage(const QRect& area)>;

    explicit TPictureView(QWidget* parent = nullptr);
    // The picture's size and its painter; the view takes that size and repaints.
    void SetPicture(QSize size, Painter painter);
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_size;
    Painter m_painter;
};

// A static text whose background shows a colour value; its tool tip names the colour.
class TColorSwatch : public QLabel {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    platform::Color Color() const { return m_color; }
    void SetColor(platform::Color color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Color m_color = platform::kWhite;
};

// An integer field with up and down buttons. Its value is its text read as an integer, the minimum
// when the text is no integer; the buttons step within the range, and leaving the field brings a
// value outside the range to the nearer bound. Any integer may stand in the text while typing.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    void SetRange(int minValue, int maxValue);
    int Value() const;
    // Sets the value brought into the range; the text changes (and TextChanged fires) only when the
    // new text differs.
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void TextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Clamp(int value) const { return value < m_min ? m_min : (value > m_max ? m_max : value); }
    int m_min = 0;
    int m_max = 100;
};

// A drop-down list with an editable text. Picking an item, or typing the beginning of an item's
// text (completed to the first such item, ignoring case), selects it; typing text that begins no
// item leaves no item selected. Both emit Change; setting the selection in code emits nothing.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    // Selects item index; an index outside the list leaves no item selected. Emits no Change.
    void SetItemIndex(int index);

signals:
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextEdited(const QString& text);
    bool m_deleting = false; // the key being handled deletes text
};

// A status bar of panels: fixed widths, or one that takes the width the others leave and wraps
// its text at that width.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kStretch = 0;
    static constexpr int kFitText = -1;
    static constexpr int kMinimumHeight = 19;

    explicit TStatusBar(QWidget* parent = nullptr);
    // A panel of the given width, or of kStretch: at least 100 pixels and whatever the bar has left,
    // or of kFitText: as wide as its text while the bar has room, down to 100 pixels.
    void AddPanel(int width);
    int PanelCount() const { return int(m_panels.size()); }
    QString PanelText(int index) const;
    // Sets a panel's text, shown as plain text whatever it holds; a text of several lines, or one
    // that the stretching panel wraps, makes the bar as tall as it needs. The hint shows the same
    // text.
    void SetPanelText(int index, const QString& text);
    QString PanelHint(int index) const;
    int PanelWidth(int index) const;
    // Shows or hides a panel; a hidden panel leaves its width to the others. With keepHeight, the
    // stretching panel wraps its text at the width it has without that panel, so that a panel
    // coming and going often (the tile under the pointer) leaves the bar's height as it is; without
    // it, the stretching panel wraps at the width it is left, and the bar grows to show it whole.
    void SetPanelShown(int index, bool shown, bool keepHeight = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // At least kMinimumHeight, and as high as the shown panel with the most lines needs them with
    // the bar's margins around: the height follows from the texts and the width alone.
    void FitHeight();

    QList<QLabel*> m_panels;
    QStringList m_hints;
    QList<bool> m_comesAndGoes; // by panel: shown or hidden by SetPanelShown
};

// A scroll area for a panel whose controls keep fixed places: the panel fills the area, at least at
// its minimum size; where the area is lower than that, the panel scrolls up and down, and the area
// asks for the scroll bar's width beside the panel so that nothing is hidden behind it.
class TScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether the panel is higher than the area, so that the area scrolls.
    bool Scrolls() const;
    bool m_scrolls = false;
};

// Makes every Enter key of a memo start a new line, Shift+Enter included (the toolkit would put a
// line separator inside the line instead).
void StartNewLineOnEveryEnter(QPlainTextEdit* memo);

// Makes a memo take no character from a key pressed with Alt, Ctrl or Meta (Alt+Q types nothing);
// the memo's editing keys such as Ctrl+C and Ctrl+V keep working, and AltGr types as before.
void TypeNoTextWithCommandKeys(QPlainTextEdit* memo);

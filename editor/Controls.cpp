// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "editor/Controls.h"

#include "platform/IntParse.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>
#include <utility>

// ---- TMouseView ----

void TMouseView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TMouseView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit MouseMove(event->modifiers(), pos.x(), pos.y());
}

void TMouseView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit MouseLeave();
}

// ---- TImage ----

TImage::TImage(QWidget* parent) : TMouseView(parent) {}

// The old canvas is destroyed here, so references from an earlier call must not be used again. The
// widget draws nothing until the first call.
platform::Canvas& TImage::CreateCanvas(int width, int height)
{
    m_canvas = std::make_unique<platform::Canvas>(width, height);
    update();
    return *m_canvas;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (!m_canvas)
        return;
    QPainter p(this);
    p.drawImage(0, 0, m_canvas->image());
}

// ---- TPictureView ----

TPictureView::TPictureView(QWidget* parent) : TMouseView(parent)
{
    setMouseTracking(true);
}

// The painter is kept and called at later paints, so whatever it refers to must live as long as it
// is set here.
void TPictureView::SetPicture(QSize size, Painter painter)
{
    m_size = size;
    m_painter = std::move(painter);
    setFixedSize(size);
    update();
}

void TPictureView::paintEvent(QPaintEvent* event)
{
    if (!m_painter)
        return;
    // The painter is asked for the exposed part alone, and its image lands at that part's corner:
    // for an area at (40, 16) its first pixel must be picture pixel (40, 16).
    const QRect area = event->rect().intersected(QRect(QPoint(0, 0), m_size));
    if (area.isEmpty())
        return;
    QPainter p(this);
    p.drawImage(area.topLeft(), m_painter(area));
}

// ---- TColorSwatch ----

TColorSwatch::TColorSwatch(QWidget* parent) : QLabel(parent) {}

void TColorSwatch::SetColor(platform::Color color)
{
    m_color = color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(rect(), platform::toQColor(m_color));
    QLabel::paintEvent(event);
}

// ---- TSpinEdit ----

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
}

// Stores the limits without touching the text, so a number already in the field may lie outside
// them.
void TSpinEdit::SetRange(int minValue, int maxValue)
{
    m_min = minValue;
    m_max = maxValue;
}

int TSpinEdit::Value() const
{
    // Returned as typed, even outside the limits: with a minimum of 10, "1" on the way to "15"
    // gives 1. Text that does not parse gives m_min.
    const auto value = platform::tryStrToInt(lineEdit()->text());
    return value ? *value : m_min;
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(Clamp(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TSpinEdit::stepBy(int steps)
{
    SetValue(Value() + steps);
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (Value() < m_max)
        enabled |= StepUpEnabled;
    if (Value() > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    // Limits are not checked and an empty field passes, so typing is not cut short; focusOutEvent
    // deals with the range.
    for (const QChar c : input) {
        if (!c.isDigit() && c != u'+' && c != u'-')
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // A menu opening or the window going to the background leaves the input focus in the field;
    // only moving it to another control of the window does leave it.
    const bool focusStays =
        event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
    const int value = Value();
    if (!focusStays && Clamp(value) != value)
        SetValue(value);
    QAbstractSpinBox::focusOutEvent(event);
}

// ---- TComboBox ----

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    // Must come first: the line edit used below does not exist before the box is editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer would compete with the completion in TextEdited.
    setCompleter(nullptr);
    // activated comes from a user's choice, not from setCurrentIndex, so selecting an item by code
    // sends no Change.
    connect(this, &QComboBox::activated, this, [this](int) { emit Change(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::TextEdited);
    lineEdit()->installEventFilter(this);
}

void TComboBox::SetItemIndex(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

// Typing "ta" with an item "Tahoma" shows "Tahoma" with "homa" selected, so the next key replaces
// the added part. setText does not send textEdited, so the method does not call itself.
void TComboBox::TextEdited(const QString& text)
{
    // findText's MatchStartsWith ignores case unless told otherwise.
    const int match = text.isEmpty() ? -1 : findText(text, Qt::MatchStartsWith);
    // Deleting (Backspace, Delete) keeps what is left; only typed text is completed.
    const bool deleted = std::exchange(m_deleting, false);
    {
        const QSignalBlocker blocker(this);
        // Read before setCurrentIndex, which puts the item's text in the field and moves the
        // cursor.
        const int cursor = lineEdit()->cursorPosition();
        setCurrentIndex(match);
        if (match >= 0 && !deleted) {
            const QString item = itemText(match);
            lineEdit()->setText(item);
            lineEdit()->setSelection(int(text.size()), int(item.size() - text.size()));
        } else {
            lineEdit()->setText(text);
            lineEdit()->setCursorPosition(cursor);
        }
    }
    // Sent after the blocker is gone, as a blocked box would send nothing.
    emit Change();
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key press arrives before the text changes, so the flag is ready for TextEdited. Each
        // further key press sets it anew, which clears it after a Backspace that deleted nothing.
        m_deleting = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || key->matches(QKeySequence::Cut);
    }
    return QComboBox::eventFilter(watched, event);
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setFixedHeight(kMinimumHeight);
}

void TStatusBar::AddPanel(int width)
{
    auto* panel = new QLabel(this);
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    if (width == kStretch) {
        panel->setMinimumWidth(100);
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A report longer than the panel goes on in a second line rather than being cut.
        panel->setWordWrap(true);
        addWidget(panel, 1);
    } else if (width == kFitText) {
        panel->setMinimumWidth(100);
        addWidget(panel);
    } else {
        panel->setFixedWidth(width);
        addWidget(panel);
    }
    // A new width wraps the text anew.
    panel->installEventFilter(this);
    m_panels.append(panel);
    m_hints.append(QString());
    m_comesAndGoes.append(false);
}

QString TStatusBar::PanelText(int index) const
{
    return m_panels.value(index) ? m_panels[index]->text() : QString();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    if (QLabel* panel = m_panels.value(index)) {
        panel->setText(text);
        m_hints[index] = text;
        // A hint takes text that looks like markup as rich text, so such a text goes in escaped.
        panel->setToolTip(Qt::mightBeRichText(text)
                              ? QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped())
                              : text);
        FitHeight();
    }
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width() && static_cast<QLabel*>(watched)->wordWrap())
            FitHeight();
    }
    return QStatusBar::eventFilter(watched, event);
}

void TStatusBar::FitHeight()
{
    // What the bar's layout puts above and below the row of panels.
    int around = layout()->contentsMargins().top() + layout()->contentsMargins().bottom();
    for (int i = 0; i < layout()->count(); ++i) {
        if (QSpacerItem* spacer = layout()->itemAt(i)->spacerItem())
            around += spacer->sizeHint().height();
    }
    // The spacing of the row of panels, which a shown panel takes beside its width.
    int spacing = 0;
    for (int i = 0; i < layout()->count(); ++i) {
        if (QLayout* row = layout()->itemAt(i)->layout())
            spacing = row->spacing();
    }
    // A panel that comes and goes (SetPanelShown) leaves the width of a wrapping panel as it is
    // without it, so the bar keeps its height while such a panel is shown.
    int comingAndGoing = 0;
    for (qsizetype i = 0; i < m_panels.size(); ++i) {
        if (m_comesAndGoes.value(i) && !m_panels[i]->isHidden())
            comingAndGoing += m_panels[i]->width() + spacing;
    }
    int height = kMinimumHeight;
    for (const QLabel* panel : std::as_const(m_panels)) {
        if (panel->isHidden() || panel->text().isEmpty())
            continue;
        const int needed = panel->wordWrap() ? panel->heightForWidth(panel->width() + comingAndGoing)
                                             : panel->sizeHint().height();
        height = std::max(height, needed + around);
    }
    setFixedHeight(height);
}

QString TStatusBar::PanelHint(int index) const
{
    return m_hints.value(index);
}

void TStatusBar::SetPanelShown(int index, bool shown, bool keepHeight)
{
    if (QLabel* panel = m_panels.value(index)) {
        // The stretching panel's new width fits the bar again, once the bar has laid it out.
        m_comesAndGoes[index] = keepHeight;
        panel->setVisible(shown);
    }
}

int TStatusBar::PanelWidth(int index) const
{
    return m_panels.value(index) ? m_panels[index]->width() : 0;
}

// ---- TScrollBox ----

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // Tab goes from control to control of the panel, scrolling to each
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool TScrollBox::Scrolls() const
{
    return widget() && height() < widget()->minimumHeight() + 2 * frameWidth();
}

QSize TScrollBox::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const int bar = m_scrolls ? verticalScrollBar()->sizeHint().width() : 0;
    return QSize(widget()->minimumWidth() + 2 * frameWidth() + bar, 0);
}

QSize TScrollBox::sizeHint() const
{
    const QSize content = widget() ? widget()->minimumSize() : QSize();
    return QSize(minimumSizeHint().width(), content.height() + 2 * frameWidth());
}

void TScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (const bool scrolls = Scrolls(); scrolls != m_scrolls) {
        m_scrolls = scrolls;
        updateGeometry();
    }
}

// ---- Memo ----

namespace {

// Shift+Enter normally puts a line separator in a QPlainTextEdit instead of starting a new
// paragraph. This filter sends the key again without Shift; the second event fails the Shift test
// and goes on to the memo, so there is no loop.
class NewLineOnEnter : public QObject {
public:
    explicit NewLineOnEnter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && key->modifiers().testFlag(Qt::ShiftModifier)) {
                QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier, key->text(),
                                key->isAutoRepeat(), ushort(key->count()));
                QCoreApplication::sendEvent(watched, &plain);
                // True stops the original event, which would add a second break.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Passes a key pressed with Alt, Ctrl or Meta on without its text: the memo still runs the
// editing command the key stands for (Ctrl+C, Ctrl+V, Ctrl+Z), but no character goes in.
class NoTextWithCommandKeys : public QObject {
public:
    explicit NoTextWithCommandKeys(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // AltGr (the toolkit's group switch) alone types the character it gives, such as "@"
            // or "€" on a German keyboard.
            const bool command = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
            if (command && !key->text().isEmpty()) {
                QKeyEvent bare(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                               key->nativeVirtualKey(), key->nativeModifiers(), QString(), key->isAutoRepeat(),
                               ushort(key->count()), key->device());
                QCoreApplication::sendEvent(watched, &bare);
                event->setAccepted(bare.isAccepted());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void StartNewLineOnEveryEnter(QPlainTextEdit* memo)
{
    // The memo is the filter's parent and deletes it.
    memo->installEventFilter(new NewLineOnEnter(memo));
}

void TypeNoTextWithCommandKeys(QPlainTextEdit* memo)
{
    memo->installEventFilter(new NoTextWithCommandKeys(memo));
}

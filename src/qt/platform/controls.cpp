// The widgets of controls.h, one view per control class: edits, multi-line edits, up-down controls,
// check boxes, buttons, combo boxes, lists, statics and group boxes. One file past the usual size on
// purpose: each view is a short class over the same few helpers (the edit splice, focus forwarding,
// the read-only look), and they change together when the mirroring of controls changes.
#include "qt/platform/controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QShortcutEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/input.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"

namespace folkrin_qt {

namespace {

bool IsDigits(const CString& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Sends a person's edit of a field to its control as the matching input call: a character typed at
// the end, backspaces at the end, clearing the field, or the whole new text (typed over, or pasted
// when more than one character came in at once).
BOOL SendEdit(HWND hwnd, const EditSplice& splice, int shownBefore) {
    if (splice.bRefused) return FALSE;
    const CString& oldText = hwnd->Text();
    if (splice.newText == oldText) return TRUE;
    const bool bAtEnd = splice.shownStart + splice.shownRemoved == shownBefore;
    const int nInserted = static_cast<int>(splice.inserted.size());
    if (splice.newText.empty()) return InputClearText(hwnd);
    if (splice.shownRemoved == 0 && bAtEnd && nInserted == 1)
        return InputTypeText(hwnd, splice.newText.substr(oldText.size()));
    if (nInserted == 0 && bAtEnd) return InputDeleteChars(hwnd, splice.shownRemoved);
    if (nInserted <= 1) {
        // One key in the middle of the text. A digits-only field refuses a typed non-digit; a digit
        // typed into a text that already holds other characters (pasted earlier) still goes in.
        if (hwnd->IsDigitsOnly() && !IsDigits(splice.newText)) {
            const std::optional<CString> typed = ToCodePage(splice.inserted);
            if (nInserted == 1 && (!typed || !IsDigits(*typed))) return FALSE;
            return InputPasteText(hwnd, splice.newText);
        }
        return InputReplaceText(hwnd, splice.newText);
    }
    return InputPasteText(hwnd, splice.newText);
}

// A read-only edit shows the window's colour behind its text, as a field that takes no typing does;
// an editable one the usual field colour.
void ShowReadOnly(QWidget* widget, bool bReadOnly) {
    QPalette palette = widget->palette();
    const QPalette standard = QApplication::palette(widget);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, standard.color(group, bReadOnly ? QPalette::Window : QPalette::Base));
    widget->setPalette(palette);
}

bool ForwardedFocusReason(Qt::FocusReason reason) {
    // A context menu or a pop-up takes no focus from the control.
    return reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

}  // namespace

QString ControlObjectName(int id) { return QStringLiteral("ctl%1").arg(id); }

// ---------------------------------------------------------------------------------------------------
void ControlView::Sync(WindowChange change) {
    if (!m_hWnd) return;
    if (change == WindowChange::Enabled) Widget()->setEnabled(m_hWnd->IsEnabled());
    if (change == WindowChange::Visible) Widget()->setVisible(m_hWnd->IsVisible());
}

void ControlView::SyncAll() {
    if (!m_hWnd) return;
    Widget()->setEnabled(m_hWnd->IsEnabled());
    Widget()->setVisible(m_hWnd->IsVisible());
}

void ControlView::ForwardFocusIn() {
    if (!m_hWnd || m_pDesktop->IsMirroringFocus()) return;
    const HWND hwnd = m_hWnd;
    if (hwnd->TopLevel()->Focus() == hwnd) return;
    m_pDesktop->Forward([hwnd] { return InputSetFocus(hwnd); });
}

void ControlView::ForwardFocusOut() {
    if (!m_hWnd || m_pDesktop->IsMirroringFocus()) return;
    const HWND hwnd = m_hWnd;
    if (hwnd->TopLevel()->Focus() != hwnd) return;
    m_pDesktop->Forward([hwnd] { return InputKillFocus(hwnd); });
}

// ---------------------------------------------------------------------------------------------------
EditView::EditView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent) : QLineEdit(parent), ControlView(pDesktop, hWnd) {
    setObjectName(ControlObjectName(hWnd->Id()));
    if (hWnd->Style() & ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (hWnd->Style() & ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setFrame((hWnd->Style() & WS_BORDER) != 0);
    setFocusPolicy((hWnd->Style() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Every change the widget reports is the person's (typing, pasting, undo, a dropped text): the
    // widget's own showing of the control's text happens with its signals blocked.
    connect(this, &QLineEdit::textChanged, this, &EditView::OnTextEdited);
}

void EditView::Sync(WindowChange change) {
    ControlView::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Text) ShowControlText();
    if (change == WindowChange::ReadOnly) ShowReadOnlyState();
}

void EditView::SyncAll() {
    ControlView::SyncAll();
    if (!m_hWnd) return;
    ShowReadOnlyState();
    ShowControlText();
}

void EditView::ShowReadOnlyState() {
    setReadOnly(m_hWnd->IsReadOnly());
    ShowReadOnly(this, m_hWnd->IsReadOnly());
}

void EditView::ShowControlText() {
    const QString shown = ShowEditText(m_hWnd->Text(), false).text;
    if (text() == shown) return;
    const QSignalBlocker blocker(this);
    setText(shown);  // the caret goes to the end
    // A field the person is not in shows the start of its text, as a text put into an edit does; a
    // long name would otherwise open scrolled to its last characters.
    if (!hasFocus()) setCursorPosition(0);
}

void EditView::OnTextEdited(const QString& now) {
    if (!m_hWnd) return;
    const HWND hwnd = m_hWnd;
    const CString before = hwnd->Text();
    const int shownBefore = static_cast<int>(ShowEditText(before, false).text.size());
    const EditSplice splice = ComputeEditSplice(before, now, false);
    const int caret = cursorPosition();
    const BOOL bTaken = m_pDesktop->Forward([&] { return SendEdit(hwnd, splice, shownBefore); });
    if (!m_hWnd) return;
    const QString shown = ShowEditText(m_hWnd->Text(), false).text;
    if (shown == now) {
        // Taken as typed: the caret stays where the person left it.
        if (text() != now) ShowControlText();
        setCursorPosition(caret);
        return;
    }
    if (!bTaken) QApplication::beep();
    const bool bRefused = m_hWnd->Text() == before;
    ShowControlText();
    // Refused: the caret goes back to where the key was pressed. Changed otherwise by the program (a
    // value put back, leading zeros dropped): it stands at the end, where showing the text put it.
    if (bRefused) {
        const int at = splice.shownStart + (splice.inserted.isEmpty() ? splice.shownRemoved : 0);
        setCursorPosition(std::min<int>(at, static_cast<int>(shown.size())));
    }
}

void EditView::keyPressEvent(QKeyEvent* event) {
    if (m_hWnd && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const HWND spin = m_hWnd->SpinOfBuddy();
        if (spin && (spin->Style() & UDS_ARROWKEYS)) {
            const HWND hwnd = m_hWnd;
            const BOOL bUp = event->key() == Qt::Key_Up;
            m_pDesktop->Forward([hwnd, bUp] { return InputArrowKey(hwnd, bUp); });
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void EditView::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusIn();
}

void EditView::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusOut();
}

// ---------------------------------------------------------------------------------------------------
MultiEditView::MultiEditView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QPlainTextEdit(parent), ControlView(pDesktop, hWnd) {
    setObjectName(ControlObjectName(hWnd->Id()));
    const DWORD style = hWnd->Style();
    // Lines are never wrapped: long lines scroll sideways.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiEditView::OnTextChanged);
}

void MultiEditView::Sync(WindowChange change) {
    ControlView::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Text) ShowControlText(-1);
    if (change == WindowChange::ReadOnly) ShowReadOnlyState();
}

void MultiEditView::SyncAll() {
    ControlView::SyncAll();
    if (!m_hWnd) return;
    ShowReadOnlyState();
    ShowControlText(0);
}

void MultiEditView::ShowReadOnlyState() {
    setReadOnly(m_hWnd->IsReadOnly());
    ShowReadOnly(this, m_hWnd->IsReadOnly());
}

void MultiEditView::ShowControlText(int caret) {
    const QString shown = ShowEditText(m_hWnd->Text(), true).text;
    if (toPlainText() == shown) return;
    const int keep = caret >= 0 ? caret : textCursor().position();
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    m_bShowing = true;
    {
        const QSignalBlocker blocker(this);
        setPlainText(shown);
    }
    m_bShowing = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(keep, 0, static_cast<int>(document()->characterCount()) - 1));
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void MultiEditView::OnTextChanged() {
    if (!m_hWnd || m_bShowing) return;
    const HWND hwnd = m_hWnd;
    const QString now = toPlainText();
    const int shownBefore = static_cast<int>(ShowEditText(hwnd->Text(), true).text.size());
    const EditSplice splice = ComputeEditSplice(hwnd->Text(), now, true);
    if (!splice.bRefused && splice.newText == hwnd->Text()) return;
    const int caret = textCursor().position();
    const BOOL bTaken = m_pDesktop->Forward([&] { return SendEdit(hwnd, splice, shownBefore); });
    if (!m_hWnd) return;
    if (!bTaken) QApplication::beep();
    const QString shown = ShowEditText(m_hWnd->Text(), true).text;
    if (shown == now) return;
    ShowControlText(bTaken ? caret : splice.shownStart + (splice.inserted.isEmpty() ? splice.shownRemoved : 0));
}

void MultiEditView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusIn();
}

void MultiEditView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusOut();
}

// ---------------------------------------------------------------------------------------------------
SpinView::SpinView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QWidget(parent), ControlView(pDesktop, hWnd), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this)) {
    setObjectName(ControlObjectName(hWnd->Id()));
    const bool bHorizontal = (hWnd->Style() & UDS_HORZ) != 0;
    m_pUp->setObjectName(QStringLiteral("up"));
    m_pDown->setObjectName(QStringLiteral("down"));
    m_pUp->setArrowType(bHorizontal ? Qt::RightArrow : Qt::UpArrow);
    m_pDown->setArrowType(bHorizontal ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* button : {m_pUp, m_pDown}) {
        // The arrows take no focus: the buddy keeps it, as with the arrow keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(400);
        button->setAutoRepeatInterval(60);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(true); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(false); });
}

void SpinView::Step(bool bUp) {
    if (!m_hWnd) return;
    const HWND hwnd = m_hWnd;
    m_pDesktop->Forward([hwnd, bUp] { return InputSpinArrow(hwnd, bUp ? TRUE : FALSE); });
}

void SpinView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pUp->arrowType() == Qt::RightArrow) {
        const int half = width() / 2;
        m_pDown->setGeometry(0, 0, half, height());
        m_pUp->setGeometry(half, 0, width() - half, height());
    } else {
        const int half = height() / 2;
        m_pUp->setGeometry(0, 0, width(), half);
        m_pDown->setGeometry(0, half, width(), height() - half);
    }
}

// ---------------------------------------------------------------------------------------------------
CheckBoxView::CheckBoxView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QCheckBox(parent), ControlView(pDesktop, hWnd) {
    setObjectName(ControlObjectName(hWnd->Id()));
    m_bLeftText = (hWnd->Style() & BS_LEFTTEXT) != 0;
    setFocusPolicy((hWnd->Style() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

void CheckBoxView::Sync(WindowChange change) {
    ControlView::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Text) setText(FromCodePage(m_hWnd->Text()));
    if (change == WindowChange::Check) {
        const QSignalBlocker blocker(this);
        setChecked(m_hWnd->Check() != 0);
    }
}

void CheckBoxView::SyncAll() {
    ControlView::SyncAll();
    if (!m_hWnd) return;
    setText(FromCodePage(m_hWnd->Text()));
    const QSignalBlocker blocker(this);
    setChecked(m_hWnd->Check() != 0);
}

void CheckBoxView::nextCheckState() {
    if (!m_hWnd) return;
    const HWND hwnd = m_hWnd;
    m_pDesktop->Forward([hwnd] { return InputClickButton(hwnd); });
    if (!m_hWnd) return;
    const QSignalBlocker blocker(this);
    setChecked(m_hWnd->Check() != 0);
}

void CheckBoxView::paintEvent(QPaintEvent* event) {
    if (!m_bLeftText) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int boxWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int boxHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    QStyleOptionButton box = option;
    box.rect = QRect(width() - boxWidth, (height() - boxHeight) / 2, boxWidth, boxHeight);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    QStyleOptionButton label = option;
    label.rect = QRect(0, 0, std::max(0, width() - boxWidth - spacing), height());
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        const int textWidth = std::min(fontMetrics().horizontalAdvance(text()) + 2, label.rect.width());
        focus.rect = QRect(0, (height() - fontMetrics().height()) / 2 - 1, textWidth, fontMetrics().height() + 2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool CheckBoxView::hitButton(const QPoint& pos) const {
    return m_bLeftText ? rect().contains(pos) : QCheckBox::hitButton(pos);
}

void CheckBoxView::focusInEvent(QFocusEvent* event) {
    QCheckBox::focusInEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusIn();
}

void CheckBoxView::focusOutEvent(QFocusEvent* event) {
    QCheckBox::focusOutEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusOut();
}

// ---------------------------------------------------------------------------------------------------
PushButtonView::PushButtonView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QPushButton(parent), ControlView(pDesktop, hWnd) {
    setObjectName(ControlObjectName(hWnd->Id()));
    setDefault((hWnd->Style() & BS_DEFPUSHBUTTON) != 0);
    setFocusPolicy((hWnd->Style() & WS_TABSTOP) || !hWnd->Template() ? Qt::StrongFocus : Qt::ClickFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_hWnd) return;
        const HWND hwnd = m_hWnd;
        m_pDesktop->Forward([hwnd] { return InputClickButton(hwnd); });
    });
}

void PushButtonView::Sync(WindowChange change) {
    // A button that is disabled while it has the focus (Apply, once it has applied) hands the focus
    // to its window's default button, which Enter presses anyway; left to itself the focus would
    // jump into some field of the page, with its text selected for the next key to replace.
    if (m_hWnd && change == WindowChange::Enabled && !m_hWnd->IsEnabled() && hasFocus()) {
        for (QPushButton* other : window()->findChildren<QPushButton*>()) {
            if (other != this && other->isDefault() && other->isEnabled() && other->isVisible()) {
                other->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    ControlView::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Text) setText(FromCodePage(m_hWnd->Text()));
}

void PushButtonView::SyncAll() {
    ControlView::SyncAll();
    if (m_hWnd) setText(FromCodePage(m_hWnd->Text()));
}

namespace {

// A button's mnemonic (Alt and its underlined letter) clicks it once the key has been delivered, and
// every key that comes in the meantime is held: after the click, the held keys go in their order to
// whatever has the focus then, as if typed after it. (The toolkit on its own shows the button pressed
// for a moment and clicks only then, while keys typed in between go on to the fields.) The click
// waits for the key's delivery to end because it may run a modal window of its own.
class MnemonicClicks : public QObject {
public:
    static void Add(QAbstractButton* button) {
        if (!s_pPending) {
            s_pPending = new MnemonicClicks;
            qApp->installEventFilter(s_pPending);
            QTimer::singleShot(0, s_pPending, [] { s_pPending->Run(); });
        }
        s_pPending->m_items.push_back({button, nullptr});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        m_items.push_back({nullptr, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    struct Item {
        QPointer<QAbstractButton> button;  // a click, or
        std::unique_ptr<QEvent> key;  // a held key
    };

    MnemonicClicks() : QObject(qApp) {}

    void Run() {
        qApp->removeEventFilter(this);
        s_pPending = nullptr;
        for (Item& item : m_items) {
            if (item.key) {
                QWidget* target = QApplication::focusWidget();
                if (!target) target = QApplication::activeWindow();
                if (target) QApplication::sendEvent(target, item.key.get());
            } else if (item.button && item.button->isEnabled() && item.button->isVisible()) {
                item.button->click();
            }
        }
        deleteLater();
    }

    static inline MnemonicClicks* s_pPending = nullptr;
    std::vector<Item> m_items;
};

}  // namespace

bool PushButtonView::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous() && shortcut->key() == this->shortcut()) {
            if (isEnabled()) MnemonicClicks::Add(this);
            return true;
        }
    }
    return QPushButton::event(event);
}

void PushButtonView::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusIn();
}

void PushButtonView::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    if (ForwardedFocusReason(event->reason())) ForwardFocusOut();
}

// ---------------------------------------------------------------------------------------------------
GroupBoxView::GroupBoxView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QGroupBox(parent), ControlView(pDesktop, hWnd) {
    setObjectName(ControlObjectName(hWnd->Id()));
    setFocusPolicy(Qt::NoFocus);
}

void GroupBoxView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics fm(font());
    const QString text = title();
    const int top = fm.height() / 2;
    const QRect frame = rect().adjusted(0, top, -1, -1);
    // An etched line: a dark rectangle with a light one one pixel below and right of it.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (text.isEmpty()) return;
    const int inset = std::max(4, fm.averageCharWidth() + 1);
    QRect textRect(inset, 0, std::min(fm.horizontalAdvance(text) + 4, width() - 2 * inset), fm.height());
    painter.fillRect(textRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, text);
}

void GroupBoxView::Sync(WindowChange change) {
    ControlView::Sync(change);
    if (m_hWnd && change == WindowChange::Text) setTitle(FromCodePage(m_hWnd->Text()));
}

void GroupBoxView::SyncAll() {
    ControlView::SyncAll();
    if (m_hWnd) setTitle(FromCodePage(m_hWnd->Text()));
}

// ---------------------------------------------------------------------------------------------------
StaticView::StaticView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent) : QLabel(parent), ControlView(pDesktop, hWnd) {
    setObjectName(ControlObjectName(hWnd->Id()));
    setTextFormat(Qt::PlainText);
    const DWORD style = hWnd->Style();
    Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
    if (hWnd->Kind() == WindowKind::Static && (style & 0x3) == SS_CENTER) align = Qt::AlignTop | Qt::AlignHCenter;
    if (hWnd->Kind() == WindowKind::Static && (style & 0x3) == SS_RIGHT) align = Qt::AlignTop | Qt::AlignRight;
    setAlignment(align);
    setWordWrap(hWnd->Kind() == WindowKind::Static);
    if (style & SS_SUNKEN) setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void StaticView::Sync(WindowChange change) {
    ControlView::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Text || change == WindowChange::Icon) SyncAll();
}

void StaticView::SyncAll() {
    ControlView::SyncAll();
    if (!m_hWnd) return;
    if (m_hWnd->Kind() == WindowKind::Icon || (m_hWnd->Style() & SS_ICON)) {
        HICON icon = m_hWnd->Icon(true);
        if (!icon && m_hWnd->Template() && m_hWnd->Template()->iconId) icon = LoadIconA(m_hWnd->Template()->iconId);
        const QIcon qicon = m_pDesktop->IconOf(icon);
        setPixmap(qicon.isNull() ? QPixmap() : qicon.pixmap(32, 32));
        return;
    }
    // A label of the template shows its '&' as a mnemonic would; a text the program puts into a static
    // of its own (a name) is shown exactly as it is.
    const bool bMnemonics = m_hWnd->Id() == IDC_STATIC && !(m_hWnd->Style() & SS_NOPREFIX);
    setText(LabelText(ShownPart(m_hWnd->Text()), bMnemonics));
}

// ---------------------------------------------------------------------------------------------------
ComboView::ComboView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QWidget(parent), ControlView(pDesktop, hWnd), m_pEdit(new QLineEdit(this)), m_pList(new QListWidget(this)) {
    setObjectName(ControlObjectName(hWnd->Id()));
    m_pEdit->setObjectName(QStringLiteral("edit"));
    m_pList->setObjectName(QStringLiteral("list"));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setVerticalScrollBarPolicy((hWnd->Style() & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_pList->setFocusPolicy(Qt::ClickFocus);
    // Tabbing to the combo box lands in its edit field.
    setFocusPolicy((hWnd->Style() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(m_pEdit);
    m_pEdit->installEventFilter(this);
    m_pList->installEventFilter(this);
    connect(m_pEdit, &QLineEdit::textChanged, this, &ComboView::OnTextEdited);
    connect(m_pList, &QListWidget::currentRowChanged, this, &ComboView::OnRowPicked);
}

void ComboView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int editHeight = std::min(height(), m_pEdit->sizeHint().height());
    m_pEdit->setGeometry(0, 0, width(), editHeight);
    // The list hangs under the edit field, touching it.
    m_pList->setGeometry(0, editHeight + 1, width(), std::max(0, height() - editHeight - 1));
}

void ComboView::Sync(WindowChange change) {
    ControlView::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Items) {
        ShowItems();
        ShowSelection();
    }
    if (change == WindowChange::Selection) ShowSelection();
    if (change == WindowChange::Text) ShowText();
}

void ComboView::SyncAll() {
    ControlView::SyncAll();
    if (!m_hWnd) return;
    ShowItems();
    ShowSelection();
    ShowText();
}

void ComboView::ShowItems() {
    const QSignalBlocker blocker(m_pList);
    const std::vector<CString>& items = m_hWnd->Items();
    // One item added or taken away, as a list is filled or emptied one at a time: only that row
    // changes, the one the control says. Rebuilding the whole list, or comparing it whole, for each
    // would make filling it take time growing with the square of its length.
    const ItemChange change = m_hWnd->LastItemChange();
    const size_t at = static_cast<size_t>(std::max(change.index, 0));
    if (change.kind == ItemChange::inserted && items.size() == m_shown.size() + 1 && at < items.size()) {
        m_pList->insertItem(static_cast<int>(at), FromCodePage(items[at]));
        m_shown.insert(m_shown.begin() + static_cast<ptrdiff_t>(at), items[at]);
        return;
    }
    if (change.kind == ItemChange::removed && items.size() + 1 == m_shown.size() && at < m_shown.size()) {
        delete m_pList->takeItem(static_cast<int>(at));
        m_shown.erase(m_shown.begin() + static_cast<ptrdiff_t>(at));
        return;
    }
    m_pList->clear();
    for (const CString& item : items) m_pList->addItem(FromCodePage(item));
    m_shown = items;
}

void ComboView::ShowSelection() {
    const QSignalBlocker blocker(m_pList);
    const int sel = m_hWnd->CurSel();
    if (sel < 0) {
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
    } else {
        m_pList->setCurrentRow(sel);
    }
}

void ComboView::ShowText() {
    const QString shown = FromCodePage(m_hWnd->Text());
    if (m_pEdit->text() == shown) return;
    const QSignalBlocker blocker(m_pEdit);
    m_pEdit->setText(shown);
}

void ComboView::OnTextEdited(const QString& now) {
    if (!m_hWnd) return;
    const HWND hwnd = m_hWnd;
    const int caret = m_pEdit->cursorPosition();
    const std::optional<CString> text = ToCodePage(now);
    BOOL bTaken = FALSE;
    if (text) bTaken = m_pDesktop->Forward([&] { return InputEditComboText(hwnd, *text); });
    if (!m_hWnd) return;
    if (!bTaken) QApplication::beep();
    const QString shown = FromCodePage(m_hWnd->Text());
    ShowText();
    ShowSelection();
    m_pEdit->setCursorPosition(std::min<int>(caret, static_cast<int>(shown.size())));
}

void ComboView::OnRowPicked(int row) {
    if (!m_hWnd || row < 0) return;
    const HWND hwnd = m_hWnd;
    m_pDesktop->Forward([hwnd, row] { return InputPickComboItem(hwnd, row); });
    if (!m_hWnd) return;
    ShowSelection();
    ShowText();
}

bool ComboView::eventFilter(QObject* watched, QEvent* event) {
    if (!m_hWnd) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (ForwardedFocusReason(static_cast<QFocusEvent*>(event)->reason())) ForwardFocusIn();
    } else if (event->type() == QEvent::FocusOut) {
        // Moving between the edit field and the list stays inside the control.
        QWidget* now = QApplication::focusWidget();
        const bool bInside = now == m_pEdit || now == m_pList;
        if (!bInside && ForwardedFocusReason(static_cast<QFocusEvent*>(event)->reason())) ForwardFocusOut();
    } else if (event->type() == QEvent::KeyPress && watched == m_pEdit) {
        // Up and Down in the edit field pick the item above or below the selection.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && !m_hWnd->Items().empty()) {
            const int count = static_cast<int>(m_hWnd->Items().size());
            const int sel = m_hWnd->CurSel();
            const int next = key->key() == Qt::Key_Up ? std::max(0, sel - 1) : std::min(count - 1, sel + 1);
            if (next != sel) OnRowPicked(next);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
ControlView* CreateControlView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent) {
    switch (hWnd->Kind()) {
        case WindowKind::Edit:
            if (hWnd->IsMultiLine()) return new MultiEditView(pDesktop, hWnd, parent);
            return new EditView(pDesktop, hWnd, parent);
        case WindowKind::Spin: return new SpinView(pDesktop, hWnd, parent);
        case WindowKind::CheckBox:
        case WindowKind::RadioButton: return new CheckBoxView(pDesktop, hWnd, parent);
        case WindowKind::PushButton: return new PushButtonView(pDesktop, hWnd, parent);
        case WindowKind::GroupBox: return new GroupBoxView(pDesktop, hWnd, parent);
        case WindowKind::Static:
        case WindowKind::Icon: return new StaticView(pDesktop, hWnd, parent);
        case WindowKind::ComboBox: return new ComboView(pDesktop, hWnd, parent);
        default: return nullptr;
    }
}

}  // namespace folkrin_qt

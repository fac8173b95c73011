// The widgets that draw the platform's controls. Each widget mirrors one control window (text,
// enabled state, check, list, ...) and turns what a person does to it into the platform's input calls;
// the control then decides, sends its notifications, and the widget shows the control's state again.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <vector>

#include "platform/ui/window_object.h"

namespace folkrin_qt {

class QtDesktop;

// What every control widget shares: the control it draws and the desktop it reports to.
class ControlView {
public:
    ControlView(QtDesktop* pDesktop, HWND hWnd) : m_pDesktop(pDesktop), m_hWnd(hWnd) {}
    virtual ~ControlView() = default;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    virtual QWidget* Widget() = 0;
    // The control changed: show its new state. The base shows the enabled and visible states.
    virtual void Sync(WindowChange change);
    // Shows the whole state (after creation).
    virtual void SyncAll();
    // The control is gone: the widget stays on screen until its window closes, but reports nothing.
    void Detach() { m_hWnd = nullptr; }
    HWND Handle() const { return m_hWnd; }

protected:
    void ForwardFocusIn();
    void ForwardFocusOut();
    QtDesktop* m_pDesktop;
    HWND m_hWnd;
};

// Single-line edit (also read-only and digits-only ones).
class EditView : public QLineEdit, public ControlView {
    Q_OBJECT
public:
    EditView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void ShowReadOnlyState();
    void ShowControlText();
};

// Multi-line edit: line breaks are CR LF in the control.
class MultiEditView : public QPlainTextEdit, public ControlView {
    Q_OBJECT
public:
    MultiEditView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnTextChanged();
    void ShowReadOnlyState();
    // Shows the control's text, keeping the caret and the scroll position where they can stay.
    void ShowControlText(int caret);
    bool m_bShowing = false;
};

// Up-down control: two small arrows beside the buddy edit.
class SpinView : public QWidget, public ControlView {
    Q_OBJECT
public:
    SpinView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(bool bUp);
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};

class CheckBoxView : public QCheckBox, public ControlView {
    Q_OBJECT
public:
    CheckBoxView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void nextCheckState() override;  // a click asks the control instead of toggling the widget
    // With the text left of the box, the text starts at the left edge and the box stands at the
    // right edge; a click anywhere on the control counts.
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_bLeftText = false;
};

class PushButtonView : public QPushButton, public ControlView {
    Q_OBJECT
public:
    PushButtonView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A frame with its text set into the top line.
class GroupBoxView : public QGroupBox, public ControlView {
    Q_OBJECT
public:
    GroupBoxView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Static text or static icon.
class StaticView : public QLabel, public ControlView {
    Q_OBJECT
public:
    StaticView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;
};

// The simple combo box: an edit field over a list that is always shown.
class ComboView : public QWidget, public ControlView {
    Q_OBJECT
public:
    ComboView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    QWidget* Widget() override { return this; }
    void Sync(WindowChange change) override;
    void SyncAll() override;
    QLineEdit* EditField() const { return m_pEdit; }
    QListWidget* List() const { return m_pList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void OnRowPicked(int row);
    void ShowItems();
    void ShowSelection();
    void ShowText();
    QLineEdit* m_pEdit;
    QListWidget* m_pList;
    std::vector<CString> m_shown;  // the items the list shows
};

// The widget of a control window, for the kinds the templates use.
ControlView* CreateControlView(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);

// The widget's object name for a control id ("ctl1001"); tests find widgets by it.
QString ControlObjectName(int id);

}  // namespace folkrin_qt

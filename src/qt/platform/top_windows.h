// The Qt windows of the platform's dialogs and property sheets, and the placing of controls from
// their templates.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <vector>

#include "platform/ui/window_object.h"

class QMenu;
class QMenuBar;
class QTabWidget;

namespace folkrin_qt {

class ControlView;
class PushButtonView;
class QtDesktop;

// Dialog units of a font in pixels: a quarter of the average character width across, an eighth of
// the character height down.
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;
    int X(int du) const;
    int Y(int du) const;
    QRect Rect(int x, int y, int cx, int cy) const;
};
DialogUnits UnitsOf(const QFont& font);

// A dialog or sheet window.
class TopWindow : public QDialog {
    Q_OBJECT
public:
    TopWindow(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    ~TopWindow() override;

    HWND Handle() const { return m_hWnd; }
    // The window is gone: its widgets report nothing more.
    virtual void Detach();
    virtual void Sync(WindowChange change);
    virtual void SyncAll();

    // The window's menu: the entries of its system menu (opened from the context menu, since the
    // desktop has no system-menu interface for programs). Picking one is the system command.
    QMenu* CreateSystemMenu(QWidget* parent);
    bool HasSystemMenu() const;

    // The window's menu bar (null when its platform window has no menu), up to date, and its height
    // in pixels.
    QMenuBar* MenuBar() const;
    int MenuBarHeight() const;

    // The platform shows, hides, minimises or restores the window (ShowWindow). Such a change is not
    // reported back as the person's system command.
    void ShowState(int nCmdShow);

    const DialogUnits& Units() const { return m_units; }
    // The controls made for this window (and its pages).
    std::vector<ControlView*>& Controls() { return m_controls; }
    // Places a dialog-like window's controls on a surface from their templates.
    void BuildControls(HWND dialogLike, QWidget* surface);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void reject() override;
    void accept() override;

    QtDesktop* m_pDesktop;
    HWND m_hWnd;
    QFont m_font;
    DialogUnits m_units;
    std::vector<ControlView*> m_controls;
    int m_nPlatformStateChange = 0;

private:
    // Builds, rebuilds or removes the bar; the controls stand below it. While the window is not shown,
    // the entries of a bar already made are only marked stale: a start changes the menu many times,
    // and the bar is filled once, when it shows or is asked for (UpdateStaleMenu).
    void SyncMenu();
    void UpdateStaleMenu() const;
    QMenuBar* m_pMenuBar = nullptr;
    mutable bool m_bMenuStale = false;
};

// A dialog made from a template: its controls stand where the template puts them.
class DialogWindow : public TopWindow {
    Q_OBJECT
public:
    DialogWindow(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
};

// A property sheet: tabs for the pages over OK, Cancel and Apply.
class SheetWindow : public TopWindow {
    Q_OBJECT
public:
    SheetWindow(QtDesktop* pDesktop, HWND hWnd, QWidget* parent);
    void Sync(WindowChange change) override;
    void SyncAll() override;

    // A page window of this sheet was created: its controls go on its tab.
    void AddPageWindow(HWND page);
    QTabWidget* Tabs() const { return m_pTabs; }
    QWidget* PageSurface(int index) const;
    PushButtonView* Button(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ctrl+Tab, Ctrl+PageDown (+1), Ctrl+Shift+Tab, Ctrl+PageUp (-1), wherever the focus is in the
    // sheet; 0 for any other key.
    static int PageStepOf(const QKeyEvent* event);
    void SwitchPage(int step);
    void FocusFirstTabStop();
    // The platform learns of a focus that the widgets have and it has not.
    void TellPlatformFocus(QWidget* widget);
    void AddMissingTabs();
    void ChainTabOrder();
    void ShowActivePage();
    void OnTabChosen(int index);
    void FixSize();
    QTabWidget* m_pTabs;
    std::vector<QWidget*> m_surfaces;
    std::vector<PushButtonView*> m_buttons;
};

}  // namespace folkrin_qt

// The top-level windows of top_windows.h: dialogs and property sheets built from their templates,
// their menus, system menu, keys, close box, minimised state and dropped files. One file past the
// usual size on purpose: the dialog and the sheet share the building, the keys and the close handling
// of TopWindow, and are read together.
#include "qt/platform/top_windows.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QApplication>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "qt/platform/controls.h"
#include "qt/platform/menus.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"

namespace folkrin_qt {

// ---------------------------------------------------------------------------------------------------
int DialogUnits::X(int du) const { return (du * baseX + (du >= 0 ? 2 : -2)) / 4; }
int DialogUnits::Y(int du) const { return (du * baseY + (du >= 0 ? 4 : -4)) / 8; }

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
    const int left = X(x);
    const int top = Y(y);
    return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

DialogUnits UnitsOf(const QFont& font) {
    const QFontMetrics fm(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogUnits units;
    units.baseX = std::max(1, (fm.horizontalAdvance(alphabet) / 26 + 1) / 2);
    units.baseY = std::max(1, fm.height());
    return units;
}

namespace {

const DialogTemplate* TemplateOfSheetPage(CPropertySheet* sheet, int index) {
    CPropertyPage* page = sheet ? sheet->GetPage(index) : nullptr;
    return page ? AfxFindDialogTemplate(page->GetTemplateId()) : nullptr;
}

CPropertySheet* SheetOf(HWND hwnd) { return dynamic_cast<CPropertySheet*>(hwnd ? hwnd->Object() : nullptr); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
TopWindow::TopWindow(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : QDialog(parent), m_pDesktop(pDesktop), m_hWnd(hWnd) {
    setObjectName(QStringLiteral("dlg%1").arg(hWnd->DialogTemplateData() ? hWnd->DialogTemplateData()->id : 0));
    m_font = pDesktop->DialogFont(hWnd->DialogTemplateData());
    setFont(m_font);
    m_units = UnitsOf(m_font);
    const DWORD style = hWnd->Style();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setSizeGripEnabled(false);
}

TopWindow::~TopWindow() = default;

void TopWindow::Detach() {
    for (ControlView* view : m_controls) {
        m_pDesktop->RemoveControl(view->Handle());
        view->Detach();
    }
    m_hWnd = nullptr;
}

void TopWindow::Sync(WindowChange change) {
    if (!m_hWnd) return;
    switch (change) {
        case WindowChange::Text:
            // "[*]" in a Qt title marks where a modified mark goes; doubled, it shows as typed.
            setWindowTitle(FromCodePage(m_hWnd->Text()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
            break;
        case WindowChange::Icon: {
            const QIcon icon = m_pDesktop->IconOf(m_hWnd->Icon(true) ? m_hWnd->Icon(true) : m_hWnd->Icon(false));
            if (!icon.isNull()) setWindowIcon(icon);
            break;
        }
        case WindowChange::AcceptFiles: setAcceptDrops(m_hWnd->AcceptsFiles()); break;
        case WindowChange::Enabled: setEnabled(m_hWnd->IsEnabled()); break;
        case WindowChange::Menu: SyncMenu(); break;
        default: break;
    }
}

void TopWindow::SyncAll() {
    Sync(WindowChange::Text);
    Sync(WindowChange::Icon);
    Sync(WindowChange::AcceptFiles);
    Sync(WindowChange::Menu);
}

void TopWindow::UpdateStaleMenu() const {
    if (!m_bMenuStale || !m_pMenuBar) return;
    m_bMenuStale = false;
    FillMenuBar(m_pMenuBar, m_hWnd, m_pDesktop);
}

QMenuBar* TopWindow::MenuBar() const {
    UpdateStaleMenu();
    return m_pMenuBar;
}

void TopWindow::showEvent(QShowEvent* event) {
    UpdateStaleMenu();
    QDialog::showEvent(event);
}

int TopWindow::MenuBarHeight() const { return m_pMenuBar ? m_pMenuBar->sizeHint().height() : 0; }

void TopWindow::SyncMenu() {
    const bool bWanted = m_hWnd && m_hWnd->Menu();
    if (!bWanted && !m_pMenuBar) return;
    // The controls stand where their templates put them, below the bar: they move by its height as
    // it comes or goes (the platform makes the window as much taller or shorter).
    auto shift = [this](int dy) {
        if (dy == 0) return;
        for (ControlView* view : m_controls)
            if (view->Widget()->parentWidget() == this) view->Widget()->move(view->Widget()->pos() + QPoint(0, dy));
    };
    if (!bWanted) {
        shift(-MenuBarHeight());
        delete m_pMenuBar;
        m_pMenuBar = nullptr;
        return;
    }
    if (!m_pMenuBar) {
        m_pMenuBar = new QMenuBar(this);
        m_pMenuBar->setObjectName(QStringLiteral("menuBar"));
        // In the window, whatever the desktop does with menus of its own: the window's size counts it.
        m_pMenuBar->setNativeMenuBar(false);
        FillMenuBar(m_pMenuBar, m_hWnd, m_pDesktop);
        shift(MenuBarHeight());
    } else if (!isVisible()) {
        m_bMenuStale = true;
    } else {
        m_bMenuStale = false;
        FillMenuBar(m_pMenuBar, m_hWnd, m_pDesktop);
    }
    m_pMenuBar->setGeometry(0, 0, width(), MenuBarHeight());
    m_pMenuBar->show();
}

void TopWindow::BuildControls(HWND dialogLike, QWidget* surface) {
    std::vector<ControlView*> made;
    std::vector<QWidget*> frames;
    for (HWND child : dialogLike->Children()) {
        const ControlTemplate* tmpl = child->Template();
        if (!tmpl) continue;
        ControlView* view = CreateControlView(m_pDesktop, child, surface);
        if (!view) continue;
        QWidget* widget = view->Widget();
        widget->setFont(m_font);
        QRect rc = m_units.Rect(tmpl->x, tmpl->y, tmpl->cx, tmpl->cy);
        if (child->Kind() == WindowKind::Icon || (child->Kind() == WindowKind::Static && (tmpl->style & SS_ICON)))
            rc.setSize(QSize(32, 32));  // an icon control takes the size of its icon
        widget->setGeometry(rc);
        if (child->Kind() == WindowKind::GroupBox) frames.push_back(widget);
        made.push_back(view);
        m_pDesktop->AddControl(view);
        m_controls.push_back(view);
    }
    // An up-down control aligned to its buddy stands inside the buddy's rectangle at its right (or
    // left) edge, as tall as the buddy, and the buddy gives up that width.
    for (ControlView* view : made) {
        const HWND spin = view->Handle();
        if (spin->Kind() != WindowKind::Spin || !spin->Buddy()) continue;
        const DWORD style = spin->Style();
        if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) continue;
        ControlView* buddy = m_pDesktop->ControlOf(spin->Buddy());
        if (!buddy) continue;
        QRect rcBuddy = buddy->Widget()->geometry();
        const int width = std::min(view->Widget()->width(), rcBuddy.width() / 2);
        QRect rcSpin(0, rcBuddy.top(), width, rcBuddy.height());
        if (style & UDS_ALIGNRIGHT) {
            rcSpin.moveLeft(rcBuddy.right() - width + 1);
            rcBuddy.setRight(rcBuddy.right() - width);
        } else {
            rcSpin.moveLeft(rcBuddy.left());
            rcBuddy.setLeft(rcBuddy.left() + width);
        }
        buddy->Widget()->setGeometry(rcBuddy);
        view->Widget()->setGeometry(rcSpin);
    }
    // Frames stand behind the controls they surround, whatever their place in the template.
    for (QWidget* frame : frames) frame->lower();
    // The tab order is the template's order.
    QWidget* previous = nullptr;
    for (ControlView* view : made) {
        QWidget* widget = view->Widget();
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    for (ControlView* view : made) view->SyncAll();
}

bool TopWindow::HasSystemMenu() const {
    if (!m_hWnd) return false;
    // The desktop's own frame already offers the standard window commands: the menu is worth
    // opening only for what the program added to it (the About entry).
    const std::vector<MenuItem> standard = AfxStandardSystemMenu();
    for (const MenuItem& item : m_hWnd->SystemMenu()) {
        if (item.flags & MF_SEPARATOR) continue;
        const bool bStandard =
            std::any_of(standard.begin(), standard.end(), [&](const MenuItem& s) { return s.id == item.id; });
        if (!bStandard) return true;
    }
    return false;
}

QMenu* TopWindow::CreateSystemMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("systemMenu"));
    if (!m_hWnd) return menu;
    for (const MenuItem& item : m_hWnd->SystemMenu()) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        // Moving and sizing belong to the desktop's own window frame.
        if (item.id == SC_MOVE) continue;
        QAction* action = menu->addAction(FromCodePage(item.text));
        action->setData(item.id);
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        const UINT id = item.id;
        QPointer<TopWindow> self(this);
        connect(action, &QAction::triggered, this, [self, id] {
            // Run after the menu has closed, as a command of the window.
            QTimer::singleShot(0, self, [self, id] {
                if (!self || !self->m_hWnd) return;
                const HWND hwnd = self->m_hWnd;
                self->m_pDesktop->Forward([hwnd, id] { return InputSysCommand(hwnd, id); });
            });
        });
    }
    return menu;
}

void TopWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!HasSystemMenu()) {
        QDialog::contextMenuEvent(event);
        return;
    }
    QMenu* menu = CreateSystemMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void TopWindow::keyPressEvent(QKeyEvent* event) {
    if (!m_hWnd) {
        QDialog::keyPressEvent(event);
        return;
    }
    const HWND hwnd = m_hWnd;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape) {
            m_pDesktop->Forward([hwnd] { return InputEscape(hwnd); });
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A focused push button takes Enter itself; otherwise the default button does.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
                button->click();
            } else {
                m_pDesktop->Forward([hwnd] { return InputEnter(hwnd); });
            }
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TopWindow::reject() {
    if (!m_hWnd) {
        QDialog::reject();
        return;
    }
    const HWND hwnd = m_hWnd;
    m_pDesktop->Forward([hwnd] { return InputEscape(hwnd); });
}

void TopWindow::accept() {
    if (!m_hWnd) QDialog::accept();
}

void TopWindow::closeEvent(QCloseEvent* event) {
    if (!m_hWnd) {
        event->accept();
        return;
    }
    // The close box is a command of the window; it closes once the program ends its modal run.
    event->ignore();
    const HWND hwnd = m_hWnd;
    m_pDesktop->Forward([hwnd] { return InputClose(hwnd); });
}

void TopWindow::ShowState(int nCmdShow) {
    ++m_nPlatformStateChange;
    switch (nCmdShow) {
        case SW_HIDE: hide(); break;
        case SW_MINIMIZE:
            if (!isMinimized()) showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (isMinimized() || !isVisible()) showNormal();
            break;
        default:
            if (!isVisible()) show();
            break;
    }
    --m_nPlatformStateChange;
}

void TopWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_hWnd || m_nPlatformStateChange > 0) return;
    // Minimised or restored from the desktop's own frame: the same system commands as the menu's.
    const bool bMinimized = isMinimized();
    const bool bWas = (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) != 0;
    if (bMinimized == bWas) return;
    const HWND hwnd = m_hWnd;
    const UINT command = bMinimized ? SC_MINIMIZE : SC_RESTORE;
    m_pDesktop->Forward([hwnd, command] { return InputSysCommand(hwnd, command); });
}

namespace {
std::vector<CPath> DroppedFiles(const QMimeData* mime) {
    std::vector<CPath> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(PathToPlatform(url.toLocalFile()));
    return paths;
}
}  // namespace

void TopWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (m_hWnd && m_hWnd->AcceptsFiles() && !DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TopWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (m_hWnd && m_hWnd->AcceptsFiles())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TopWindow::dropEvent(QDropEvent* event) {
    if (!m_hWnd || !m_hWnd->AcceptsFiles()) {
        event->ignore();
        return;
    }
    std::vector<CPath> paths = DroppedFiles(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop finishes first; the window then opens the file (which may ask to save and run modal
    // boxes of its own).
    QPointer<TopWindow> self(this);
    QTimer::singleShot(0, this, [self, paths = std::move(paths)] {
        if (!self || !self->m_hWnd) return;
        const HWND hwnd = self->m_hWnd;
        self->m_pDesktop->Forward([hwnd, &paths] { return InputDropFiles(hwnd, paths); });
    });
}

// ---------------------------------------------------------------------------------------------------
DialogWindow::DialogWindow(QtDesktop* pDesktop, HWND hWnd, QWidget* parent) : TopWindow(pDesktop, hWnd, parent) {
    const DialogTemplate* tmpl = hWnd->DialogTemplateData();
    BuildControls(hWnd, this);
    if (tmpl) setFixedSize(m_units.X(tmpl->cx), m_units.Y(tmpl->cy));
    SyncAll();
}

// ---------------------------------------------------------------------------------------------------
SheetWindow::SheetWindow(QtDesktop* pDesktop, HWND hWnd, QWidget* parent)
    : TopWindow(pDesktop, hWnd, parent), m_pTabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("sheet"));
    // The sheet uses its pages' font.
    if (CPropertySheet* sheet = SheetOf(hWnd); sheet && sheet->GetPageCount() > 0) {
        if (const DialogTemplate* tmpl = TemplateOfSheetPage(sheet, 0)) {
            m_font = pDesktop->DialogFont(tmpl);
            setFont(m_font);
            m_units = UnitsOf(m_font);
        }
    }
    m_pTabs->setObjectName(QStringLiteral("tabs"));
    m_pTabs->setFont(m_font);
    // Every tab is in sight: the sheet is wide enough for the whole row.
    m_pTabs->setUsesScrollButtons(false);
    m_pTabs->tabBar()->setExpanding(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_units.X(4), m_units.Y(4), m_units.X(4), m_units.Y(4));
    layout->setSpacing(m_units.Y(4));
    layout->addWidget(m_pTabs);
    auto* row = new QHBoxLayout;
    row->setSpacing(m_units.X(4));
    row->addStretch(1);
    for (HWND child : hWnd->Children()) {
        if (child->Kind() != WindowKind::PushButton) continue;
        ControlView* view = CreateControlView(pDesktop, child, this);
        auto* button = static_cast<PushButtonView*>(view);
        button->setFont(m_font);
        button->setAutoDefault(false);
        button->setDefault(child->Id() == IDOK);
        button->setFixedSize(m_units.X(50), m_units.Y(14));
        row->addWidget(button);
        m_buttons.push_back(button);
        pDesktop->AddControl(view);
        m_controls.push_back(view);
        view->SyncAll();
    }
    layout->addLayout(row);
    AddMissingTabs();
    connect(m_pTabs, &QTabWidget::currentChanged, this, &SheetWindow::OnTabChosen);
    // The keys that switch pages reach the sheet before any control, wherever the focus is.
    qApp->installEventFilter(this);
    SyncAll();
}

int SheetWindow::PageStepOf(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Tab:
            if (mods == Qt::ControlModifier) return 1;
            if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return -1;
            return 0;
        case Qt::Key_Backtab: return mods == (Qt::ControlModifier | Qt::ShiftModifier) ? -1 : 0;
        case Qt::Key_PageDown: return mods == Qt::ControlModifier ? 1 : 0;
        case Qt::Key_PageUp: return mods == Qt::ControlModifier ? -1 : 0;
        default: return 0;
    }
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_hWnd && watched->isWidgetType()) {
        if (static_cast<QWidget*>(watched)->window() == this && isEnabled()) {
            if (const int step = PageStepOf(static_cast<QKeyEvent*>(event)); step != 0) {
                SwitchPage(step);
                return true;
            }
        }
    }
    return TopWindow::eventFilter(watched, event);
}

void SheetWindow::SwitchPage(int step) {
    const int count = m_pTabs->count();
    if (count < 2) return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* page = m_pTabs->currentWidget();
    QTabBar* strip = m_pTabs->tabBar();
    const bool bInPage = page && focus && page->isAncestorOf(focus);
    int index = m_pTabs->currentIndex();
    for (int pass = 0; pass < count; ++pass) {
        index = (index + step + count) % count;
        if (m_pTabs->isTabEnabled(index)) break;
    }
    // As in a property sheet, a field of the page gives the focus up first (the tab strip holds it
    // meanwhile); the switch goes through the tab strip, as a click on the tab would, so that the
    // platform may keep a page that refuses to be left.
    if (bInPage) strip->setFocus(Qt::TabFocusReason);
    m_pTabs->setCurrentIndex(index);
    if (!m_hWnd) return;
    if (m_pTabs->currentIndex() != index) {
        // Kept: its field has the focus back, unless the page itself put it elsewhere.
        if (bInPage && QApplication::focusWidget() == strip && focus->isVisible())
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (bInPage || !focus || !focus->isVisible()) {
        FocusFirstTabStop();
    } else {
        // On the tab strip or a button, the focus stays where it is.
        TellPlatformFocus(focus);
    }
}

void SheetWindow::FocusFirstTabStop() {
    QWidget* page = m_pTabs->currentWidget();
    QTabBar* strip = m_pTabs->tabBar();
    // The page's first control that Tab would reach from the tab strip.
    for (QWidget* w = strip->nextInFocusChain(); page && w && w != strip; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && page->isAncestorOf(w) &&
            !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            TellPlatformFocus(w);
            return;
        }
    }
    // A page without one: the tab strip, which shows that it has the focus.
    strip->setFocus(Qt::TabFocusReason);
}

void SheetWindow::TellPlatformFocus(QWidget* widget) {
    auto* view = dynamic_cast<ControlView*>(widget);
    const HWND hwnd = view ? view->Handle() : nullptr;
    if (hwnd && hwnd->TopLevel()->Focus() != hwnd) m_pDesktop->Forward([hwnd] { return InputSetFocus(hwnd); });
}

QWidget* SheetWindow::PageSurface(int index) const {
    return index >= 0 && index < static_cast<int>(m_surfaces.size()) ? m_surfaces[static_cast<size_t>(index)] : nullptr;
}

PushButtonView* SheetWindow::Button(int id) const {
    for (PushButtonView* button : m_buttons)
        if (button->Handle() && button->Handle()->Id() == id) return button;
    return nullptr;
}

void SheetWindow::AddMissingTabs() {
    CPropertySheet* sheet = SheetOf(m_hWnd);
    if (!sheet) return;
    const QSignalBlocker blocker(m_pTabs);
    for (int i = static_cast<int>(m_surfaces.size()); i < sheet->GetPageCount(); ++i) {
        auto* surface = new QWidget;
        surface->setObjectName(QStringLiteral("page%1").arg(i));
        if (const DialogTemplate* tmpl = TemplateOfSheetPage(sheet, i))
            surface->setFixedSize(m_units.X(tmpl->cx), m_units.Y(tmpl->cy));
        m_surfaces.push_back(surface);
        m_pTabs->addTab(surface, FromCodePage(sheet->GetPage(i)->GetTabCaption()));
    }
    FixSize();
}

void SheetWindow::FixSize() {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(sizeHint());
}

void SheetWindow::AddPageWindow(HWND page) {
    CPropertySheet* sheet = SheetOf(m_hWnd);
    if (!sheet) return;
    AddMissingTabs();
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        if (sheet->GetPage(i)->m_hWnd != page) continue;
        QWidget* surface = m_surfaces[static_cast<size_t>(i)];
        if (QFont font = m_pDesktop->DialogFont(page->DialogTemplateData()); font != m_font) surface->setFont(font);
        BuildControls(page, surface);
        ChainTabOrder();
        return;
    }
}

void SheetWindow::ChainTabOrder() {
    // As in a property sheet: the tab strip, then the fields of the page (only the shown page's are
    // reachable), then the sheet's buttons.
    CPropertySheet* sheet = SheetOf(m_hWnd);
    if (!sheet) return;
    std::vector<QWidget*> chain{m_pTabs->tabBar()};
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        const HWND page = sheet->GetPage(i)->m_hWnd;
        if (!page) continue;
        for (HWND child : page->Children()) {
            ControlView* view = m_pDesktop->ControlOf(child);
            if (view && view->Widget()->focusPolicy() != Qt::NoFocus) chain.push_back(view->Widget());
        }
    }
    for (PushButtonView* button : m_buttons) chain.push_back(button);
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void SheetWindow::ShowActivePage() {
    CPropertySheet* sheet = SheetOf(m_hWnd);
    if (!sheet) return;
    const int active = sheet->GetActiveIndex();
    if (active < 0 || active >= m_pTabs->count() || m_pTabs->currentIndex() == active) return;
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->setCurrentIndex(active);
}

void SheetWindow::OnTabChosen(int index) {
    CPropertySheet* sheet = SheetOf(m_hWnd);
    if (!sheet) return;
    if (index != sheet->GetActiveIndex()) {
        const HWND hwnd = m_hWnd;
        m_pDesktop->Forward([hwnd, index] { return InputSelectTab(hwnd, index); });
    }
    // A page that refuses to be left keeps its tab.
    ShowActivePage();
}

void SheetWindow::Sync(WindowChange change) {
    TopWindow::Sync(change);
    if (!m_hWnd) return;
    if (change == WindowChange::Pages) AddMissingTabs();
    if (change == WindowChange::ActivePage) ShowActivePage();
}

void SheetWindow::SyncAll() {
    TopWindow::SyncAll();
    ShowActivePage();
}

}  // namespace folkrin_qt

#include "qt/platform/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"

namespace folkrin_qt {

QKeySequence KeyOf(const AcceleratorEntry& entry) {
    int key = 0;
    if ((entry.key >= 'A' && entry.key <= 'Z') || (entry.key >= '0' && entry.key <= '9'))
        key = entry.key;  // Qt's codes for letters and digits are their characters
    else
        return QKeySequence();
    int modifiers = 0;
    if (entry.fVirt & FCONTROL) modifiers |= Qt::CTRL;
    if (entry.fVirt & FSHIFT) modifiers |= Qt::SHIFT;
    if (entry.fVirt & FALT) modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

namespace {

void FillMenu(QMenu* menu, HMENU hMenu, HWND hwnd, QtDesktop* desktop) {
    const AcceleratorTable* keys = hwnd->Accelerators();
    for (const MenuItem& item : AfxMenuItems(hMenu)) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        const bool bEnabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        // The part after a tab names the entry's key; Qt shows the key from the shortcut itself.
        const CString label = item.text.substr(0, item.text.find('\t'));
        if (item.flags & MF_POPUP) {
            QMenu* sub = menu->addMenu(FromCodePage(label));
            if (item.id) sub->setObjectName(QStringLiteral("menu%1").arg(item.id));
            sub->menuAction()->setEnabled(bEnabled);
            sub->setToolTipsVisible(true);
            FillMenu(sub, item.popup, hwnd, desktop);
            continue;
        }
        QAction* action = menu->addAction(FromCodePage(label));
        action->setObjectName(QStringLiteral("command%1").arg(item.id));
        action->setEnabled(bEnabled);
        if (!item.statusTip.empty()) {
            // The full text shows where the desktop has no status bar, as the entry's tool tip.
            action->setStatusTip(FromCodePage(item.statusTip));
            action->setToolTip(FromCodePage(item.statusTip));
        }
        if (const AcceleratorEntry* key = AfxFindAccelerator(keys, item.id)) action->setShortcut(KeyOf(*key));
        const UINT id = item.id;
        QPointer<QtDesktop> pDesktop(desktop);
        QObject::connect(action, &QAction::triggered, desktop, [pDesktop, hwnd, id] {
            // Runs once the menu has closed, as a command of the window (it may open dialogs).
            QTimer::singleShot(0, pDesktop, [pDesktop, hwnd, id] {
                if (!pDesktop || !IsWindow(hwnd)) return;
                pDesktop->Forward([hwnd, id] { return InputMenuCommand(hwnd, id); });
            });
        });
    }
}

}  // namespace

void FillMenuBar(QMenuBar* bar, HWND hwnd, QtDesktop* desktop) {
    // The old pop-ups may be the ones whose command is running: they go once it is over.
    const QList<QMenu*> old = bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    bar->clear();
    for (QMenu* menu : old) {
        menu->setParent(nullptr);
        menu->deleteLater();
    }
    const HMENU hMenu = hwnd ? hwnd->Menu() : nullptr;
    for (const MenuItem& item : AfxMenuItems(hMenu)) {
        if (item.flags & MF_SEPARATOR) continue;
        const bool bEnabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        const CString label = item.text.substr(0, item.text.find('\t'));
        if (item.flags & MF_POPUP) {
            auto* menu = new QMenu(FromCodePage(label), bar);
            if (item.id) menu->setObjectName(QStringLiteral("menu%1").arg(item.id));
            menu->setToolTipsVisible(true);
            menu->menuAction()->setEnabled(bEnabled);
            FillMenu(menu, item.popup, hwnd, desktop);
            bar->addMenu(menu);
        }
    }
}

}  // namespace folkrin_qt

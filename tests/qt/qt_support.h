// What the front-end tests share: the Qt desktop installed with every box and modal run scripted, a
// fresh temp folder with its own registry hive, character files, and typing into real widgets.
#pragma once

#include <QAbstractButton>
#include <QKeyEvent>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "model/npc.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "qt/platform/controls.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"
#include "qt/platform/top_windows.h"
#include "res/templates.h"
#include "support/npc_files.h"

namespace qt_support {

// The Qt desktop for one test function: installed for the platform, answering only from its queues.
class FrontEnd {
public:
    FrontEnd() {
        qputenv("FOLKRIN_REGISTRY", QByteArray(m_dir.filePath(QStringLiteral("registry.reg")).toUtf8()));
        InstallFolkrinResources();
        m_desktop.SetScriptedOnly(true);
        m_desktop.Install();
    }
    ~FrontEnd() {
        m_desktop.Uninstall();
        qunsetenv("FOLKRIN_REGISTRY");
    }
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    folkrin_qt::QtDesktop& Desktop() { return m_desktop; }
    // A path in this test's folder, as the platform takes it.
    CString Path(const QString& name) const { return folkrin_qt::PathToPlatform(m_dir.filePath(name)).Native(); }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    folkrin_qt::QtDesktop m_desktop;
};

// What went wrong on the desktop (unscripted boxes, windows left open, internal errors), one per line.
inline QByteArray FailureText(const folkrin_qt::QtDesktop& desktop) {
    QByteArray text;
    for (const std::string& failure : desktop.Failures()) text += QByteArray::fromStdString(failure) + "\n";
    return text;
}
#define QVERIFY_NO_DESKTOP_FAILURES(desktop) \
    QVERIFY2((desktop).Failures().empty(), qt_support::FailureText(desktop).constData())

// The widget of a control, found by its id in a window (or one of its tabs).
// In a sheet, the tab on show is searched first (pages repeat each other's ids), then the sheet's
// own buttons.
template <class W>
W* Control(QWidget* window, int id) {
    if (!window) return nullptr;
    const QString name = folkrin_qt::ControlObjectName(id);
    if (auto* sheet = qobject_cast<folkrin_qt::SheetWindow*>(window)) {
        if (QWidget* page = sheet->Tabs()->currentWidget())
            if (W* widget = page->findChild<W*>(name)) return widget;
        return sheet->findChild<W*>(name, Qt::FindDirectChildrenOnly);
    }
    return window->findChild<W*>(name);
}

inline QString Text(QWidget* window, int id) {
    if (auto* edit = Control<QLineEdit>(window, id)) return edit->text();
    if (auto* multi = Control<QPlainTextEdit>(window, id)) return multi->toPlainText();
    if (auto* label = Control<QLabel>(window, id)) return label->text();
    if (auto* button = Control<QAbstractButton>(window, id)) return button->text();
    return QStringLiteral("<no control %1>").arg(id);
}

// Gives the widget the keyboard focus as a click would (its window is made active first).
inline bool Focus(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return false;
    widget->setFocus(Qt::MouseFocusReason);
    return widget->hasFocus();
}

// Types the characters one key at a time (also characters beyond ASCII, which have no key code).
inline void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Selects a field's whole text and types over it, one key at a time.
inline void TypeOver(QLineEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        TypeKeys(edit, text);
}

// Chooses a tab of a sheet with the mouse.
inline void ClickTab(folkrin_qt::SheetWindow* sheet, int index) {
    QTabBar* bar = sheet->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

inline void Click(QWidget* window, int id) {
    auto* button = Control<QAbstractButton>(window, id);
    QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(id)));
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("button %1 is disabled").arg(id)));
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace qt_support

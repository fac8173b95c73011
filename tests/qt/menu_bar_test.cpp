// The main window's menu bar on the real widgets: the bar above the controls, the entries' keys typed
// into the window run their commands (New opens the sheet, Save asks for a name, Quit asks to save),
// greyed entries follow the buttons, and a pick with the mouse runs the About box.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "app/main_frame.h"
#include "qt_support.h"

using namespace qt_support;
using folkrin_qt::SheetWindow;
using folkrin_qt::TopWindow;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

QAction* Command(QWidget* window, UINT id) { return window->findChild<QAction*>(QStringLiteral("command%1").arg(id)); }

void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

}  // namespace

class MenuBarTest : public QObject {
    Q_OBJECT
private slots:
    void barStandsAboveTheControlsWithTheKeysShown();
    void keysRunNewSaveAndQuit();
    void pickingAboutWithTheMouseOpensTheAboutBox();
    void changesBeforeTheWindowShowsFillTheBarOnce();
};

void MenuBarTest::barStandsAboveTheControlsWithTheKeysShown() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    bool bWalked = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        QMenuBar* bar = main->MenuBar();
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->actions().size(), 2);
        QCOMPARE(bar->actions().at(0)->text(), Q("&File"));
        QCOMPARE(bar->actions().at(1)->text(), Q("&Help"));
        // Every control stands below the bar, and the window is as much taller.
        auto* newButton = Control<QAbstractButton>(main, IDC_NEW);
        QVERIFY(newButton);
        QVERIFY(newButton->geometry().top() >= bar->geometry().bottom());
        const DialogTemplate* tmpl = main->Handle()->DialogTemplateData();
        QCOMPARE(main->height(), main->Units().Y(tmpl->cy) + bar->height());
        QCOMPARE(newButton->geometry().top(), main->Units().Y(55) + bar->height());

        struct Entry {
            UINT id;
            const char* text;
            QKeySequence key;
            bool enabled;
        };
        for (const Entry& e : {Entry{ID_FILE_NEW, "&New", QKeySequence(Q("Ctrl+N")), true},
                               Entry{ID_FILE_LOAD, "&Load...", QKeySequence(Q("Ctrl+O")), true},
                               Entry{ID_FILE_SAVE, "&Save", QKeySequence(Q("Ctrl+S")), false},
                               Entry{ID_FILE_SAVE_AS, "Save &As...", QKeySequence(Q("Ctrl+Shift+S")), false},
                               Entry{ID_FILE_LIBRARY, "Li&brary...", QKeySequence(Q("Ctrl+L")), false},
                               Entry{ID_FILE_QUIT, "&Quit", QKeySequence(Q("Ctrl+Q")), true},
                               Entry{ID_HELP_ABOUT, "&About Folkrin...", QKeySequence(), true}}) {
            QAction* action = Command(main, e.id);
            QVERIFY2(action, e.text);
            QCOMPARE(action->text(), Q(e.text));
            QCOMPARE(action->shortcut(), e.key);
            QCOMPARE(action->isEnabled(), e.enabled);
        }
        QMenu* recent = main->findChild<QMenu*>(QStringLiteral("menu%1").arg(ID_FILE_RECENT_MENU));
        QVERIFY(recent);
        QVERIFY(!recent->menuAction()->isEnabled());
        bWalked = true;
        main->close();
    });
    CNPCMainFrame dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void MenuBarTest::keysRunNewSaveAndQuit() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    const CString path = front.Path(QStringLiteral("Razor.npc"));
    bool bWalked = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        // Ctrl+S with no character: the entry is greyed, nothing opens.
        Press(main, Qt::Key_S);
        QTest::qWait(20);
        QCOMPARE(desktop.FileDialogs().size(), size_t(0));

        bool bSheet = false;
        desktop.QueueModalStep([&](TopWindow* window) {
            auto* sheet = qobject_cast<SheetWindow*>(window);
            QVERIFY(sheet);
            bSheet = true;
            TypeOver(Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT), Q("Razor"));
            Click(sheet, IDOK);
        });
        Press(main, Qt::Key_N);
        QTRY_VERIFY(bSheet);
        QTRY_COMPARE(Text(main, IDC_STREETNAME), Q("Razor"));
        QVERIFY(Command(main, ID_FILE_SAVE)->isEnabled());
        QVERIFY(Command(main, ID_FILE_SAVE_AS)->isEnabled());

        desktop.QueueFileDialogAnswer(path);
        Press(main, Qt::Key_S);
        QTRY_COMPARE(main->windowTitle(), Q("Duskwire NPC - Razor.npc"));
        QVERIFY(!desktop.FileDialogs().back().request.bOpen);

        // Changed again, Ctrl+Q asks; Cancel keeps the window, No ends it.
        desktop.QueueModalStep([&](TopWindow* sheet) { Click(sheet, IDOK); });
        Press(main, Qt::Key_E, Qt::AltModifier);  // the Edit button's mnemonic
        QTRY_COMPARE(main->windowTitle(), Q("Duskwire NPC - Razor.npc *"));
        desktop.QueueMessageBoxAnswer(IDCANCEL);
        Press(main, Qt::Key_Q);
        QTRY_COMPARE(desktop.MessageBoxes().size(), size_t(1));
        QCOMPARE(QString::fromStdString(desktop.MessageBoxes().back().text), Q("Do you want to save Razor"));
        QVERIFY(!main->Handle()->IsModalEnded());
        bWalked = true;
        desktop.QueueMessageBoxAnswer(IDNO);
        Press(main, Qt::Key_Q);
        const HWND hwnd = main->Handle();
        QTRY_VERIFY(hwnd->IsModalEnded());
    });
    CNPCMainFrame dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.PendingCount(), size_t(0));
    QCOMPARE(QString::fromStdString(ReadNPC(path)->GetStreetName()), Q("Razor"));
}

void MenuBarTest::pickingAboutWithTheMouseOpensTheAboutBox() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    bool bAbout = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        QMenuBar* bar = main->MenuBar();
        QVERIFY(bar);
        QAction* help = bar->actions().at(1);
        desktop.QueueModalStep([&](TopWindow* box) {
            QCOMPARE(box->windowTitle(), Q("About Duskwire Folkrin"));
            bAbout = true;
            Click(box, IDOK);
        });
        // Open Help with the mouse, then pick its entry.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(help).center());
        QMenu* menu = help->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction* about = Command(main, ID_HELP_ABOUT);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(about).center());
        QTRY_VERIFY(bAbout);
        main->close();
    });
    CNPCMainFrame dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY(bAbout);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

// A start changes the menu many times before the window shows (entries greyed, the recent lists
// filled): the bar's entries are made once, when it shows, not once per change (each change used to
// make every pop-up anew, the old ones waiting to be deleted), and they show the last state.
void MenuBarTest::changesBeforeTheWindowShowsFillTheBarOnce() {
    FrontEnd front;
    CDialog dlg(IDD_NPC_MAIN);
    QVERIFY(dlg.Create(IDD_NPC_MAIN));
    CMenu menu;
    QVERIFY(menu.LoadMenu(IDR_MAIN_MENU));
    QVERIFY(dlg.SetMenu(&menu));
    menu.Detach();  // the window owns its menu now
    TopWindow* window = front.Desktop().WindowOf(dlg.GetSafeHwnd());
    QVERIFY(window && window->isHidden());
    const auto leftPopups = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<QMenu*>(w) && !w->parent() ? 1 : 0;
        return n;
    };
    const int nBefore = leftPopups();
    CMenu* bar = dlg.GetMenu();
    QVERIFY(bar);
    for (int i = 0; i < 20; ++i) bar->EnableMenuItem(ID_FILE_QUIT, i % 2 == 0 ? MF_GRAYED : MF_ENABLED);
    bar->EnableMenuItem(ID_FILE_NEW, MF_GRAYED);
    QCOMPARE(leftPopups(), nBefore);
    window->show();
    QVERIFY(window->isVisible());
    // At most the pop-ups of the bar made at the start wait to be deleted, not one set per change.
    QVERIFY(window->MenuBar());
    QVERIFY2(leftPopups() - nBefore <= window->MenuBar()->actions().size(), qPrintable(QString::number(leftPopups())));
    QVERIFY(Command(window, ID_FILE_QUIT)->isEnabled());
    QVERIFY(!Command(window, ID_FILE_NEW)->isEnabled());
    // Once shown, a change shows at once.
    bar->EnableMenuItem(ID_FILE_NEW, MF_ENABLED);
    QVERIFY(Command(window, ID_FILE_NEW)->isEnabled());
    dlg.DestroyWindow();
}

QTEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"

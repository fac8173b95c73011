// The main window on the real widgets: New, typing names, OK, Save As, Load back, the title, dropped
// files, the window's menu with the About box, and the window position kept between runs.
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include "app/main_dlg.h"
#include "qt_support.h"

using namespace qt_support;
using folkrin_qt::SheetWindow;
using folkrin_qt::TopWindow;

namespace {

// Drives the main window, its Edit sheet and its dialogs through real widgets and compares texts,
// titles and button states with what a user should see. Each test queues a step, then calls
// DoModal, which returns after the step has closed the window. Steps for a sheet or box are nested
// inside and queued before the click that opens it, since that click waits for the modal window to
// end. What must outlast a run, such as the saved file and the window positions, is checked after
// DoModal.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Gives false when the control isn't found or isn't a button, so a null pointer is not followed.
bool Enabled(QWidget* window, int id) {
    auto* button = Control<QAbstractButton>(window, id);
    return button && button->isEnabled();
}

// Plays a drag from another program: the window is first asked whether it takes the files, then
// gets the drop. The mime data lives on this function's stack, so both events are sent directly
// and handled before it returns; posted events would arrive after it is gone. The result is true
// if both events were accepted.
void DropFiles(QWidget* window, const QStringList& paths, bool* pAccepted) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    *pAccepted = enter.isAccepted() && drop.isAccepted();
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Each makes a fresh FrontEnd, and the runs
// that have to share stored settings, as for the window position, stay within one slot.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void newNamesOkSaveAsAndLoadBack();
    void droppedFilesOpenTheFirstCharacter();
    void windowMenuOpensTheAboutBox();
    void positionIsKeptBetweenRuns();
};

void MainWindowTest::newNamesOkSaveAsAndLoadBack() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    const CString path = front.Path(QStringLiteral("Razor.npc"));
    bool bWalked = false;

    // The step is queued before the dialog exists and runs once DoModal shows it. It captures by
    // reference, which holds because DoModal returns before path and bWalked go out of scope. A
    // failed comparison leaves just the step, and bWalked then stays false.
    desktop.QueueModalStep([&](TopWindow* main) {
        // First start: no character, Edit, Save and Save As greyed.
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC"));
        QCOMPARE(Text(main, IDC_NAME), QString());
        QCOMPARE(Text(main, IDC_STREETNAME), QString());
        QVERIFY(Enabled(main, IDC_NEW) && Enabled(main, IDC_LOAD));
        QVERIFY(!Enabled(main, IDC_EDIT) && !Enabled(main, IDC_SAVE) && !Enabled(main, IDC_SAVEAS));

        // New opens the sheet on its Description tab; the names are typed key by key.
        desktop.QueueModalStep([&](TopWindow* window) {
            auto* sheet = qobject_cast<SheetWindow*>(window);
            QVERIFY(sheet);
            QCOMPARE(sheet->Tabs()->count(), 10);
            QCOMPARE(sheet->Tabs()->tabText(0), Q("Description"));
            QCOMPARE(sheet->Tabs()->tabText(9), Q("Combat"));
            QCOMPARE(sheet->Tabs()->currentIndex(), 0);
            QCOMPARE(sheet->windowTitle(), Q("New"));
            QCOMPARE(Text(sheet, IDC_REALNAME), Q("New"));
            TypeOver(Control<QLineEdit>(sheet, IDC_REALNAME), Q("Jack Ryder"));
            auto* street = Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT);
            TypeOver(street, Q("Ra"));
            QCOMPARE(sheet->windowTitle(), Q("Ra"));  // the caption follows every key
            // These keys follow the "Ra" already typed, without replacing it, so the field and the
            // caption end as "Razor".
            QTest::keyClicks(street, Q("zor"));
            QCOMPARE(sheet->windowTitle(), Q("Razor"));
            Click(sheet, IDOK);
        });
        Click(main, IDC_NEW);
        QCOMPARE(Text(main, IDC_NAME), Q("Jack Ryder"));
        QCOMPARE(Text(main, IDC_STREETNAME), Q("Razor"));
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC"));  // no file name yet, so no mark
        QVERIFY(Enabled(main, IDC_EDIT) && Enabled(main, IDC_SAVE) && Enabled(main, IDC_SAVEAS));

        // Save As proposes the street name and the character's file type.
        desktop.QueueFileDialogAnswer(path);
        Click(main, IDC_SAVEAS);
        QCOMPARE(desktop.FileDialogs().size(), size_t(1));
        const FileDialogRequest& request = desktop.FileDialogs().back().request;
        QVERIFY(!request.bOpen);
        QVERIFY(QString::fromStdString(request.initialName.Native()).endsWith(Q("Razor.npc")));
        // The filter pairs a description with a pattern, split by a bar, and a double bar ends the
        // list. Here that is one pair, for *.npc.
        QCOMPARE(QString::fromStdString(request.filterText), Q("NPC Files (*.npc)|*.npc||"));
        QCOMPARE(QString::fromStdString(request.defExt), Q("npc"));
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC - Razor.npc"));
        QVERIFY(QFileInfo::exists(folkrin_qt::PathFromPlatform(CPath::FromSystem(path))));

        // A new character, left with Cancel, still counts as changed: Load asks first.
        desktop.QueueModalStep([&](TopWindow* sheet) { Click(sheet, IDCANCEL); });
        // Razor was saved just before, so New asks nothing and no answer is queued for it. Cancel
        // in the sheet doesn't bring Razor back: the main window holds the character New, without
        // a file name in the title.
        Click(main, IDC_NEW);
        QCOMPARE(Text(main, IDC_STREETNAME), Q("New"));
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC"));
        // Load asks two things in turn, first whether to save New and then which file to open, so
        // both answers are queued before the click.
        desktop.QueueMessageBoxAnswer(IDNO);
        desktop.QueueFileDialogAnswer(path);
        Click(main, IDC_LOAD);
        QCOMPARE(QString::fromStdString(desktop.MessageBoxes().back().text), Q("Do you want to save New"));
        QVERIFY(desktop.FileDialogs().back().request.bOpen);
        QCOMPARE(Text(main, IDC_NAME), Q("Jack Ryder"));
        QCOMPARE(Text(main, IDC_STREETNAME), Q("Razor"));
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC - Razor.npc"));

        // Edit left with OK marks the title.
        desktop.QueueModalStep([&](TopWindow* sheet) { Click(sheet, IDOK); });
        Click(main, IDC_EDIT);
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC - Razor.npc *"));

        // The close box asks; Cancel keeps the window, No closes it without saving.
        desktop.QueueMessageBoxAnswer(IDCANCEL);
        main->close();
        QCOMPARE(QString::fromStdString(desktop.MessageBoxes().back().text), Q("Do you want to save Razor"));
        QVERIFY(main->isVisible());
        // After Cancel the window must be visible and its modal loop still running, or the steps
        // that follow would act on a window that is ending.
        QVERIFY(!main->Handle()->IsModalEnded());
        bWalked = true;
        desktop.QueueMessageBoxAnswer(IDNO);
        main->close();
    });
    CNPCMainDlg dlg(CPath(), nullptr);
    dlg.DoModal();

    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.PendingCount(), size_t(0));
    // The file is read back after the window has closed. It holds the names from Save As, and the
    // last No wrote nothing to it.
    const std::unique_ptr<CNPC> saved = ReadNPC(path);
    QCOMPARE(QString::fromStdString(saved->GetRealName()), Q("Jack Ryder"));
    QCOMPARE(QString::fromStdString(saved->GetStreetName()), Q("Razor"));
}

void MainWindowTest::droppedFilesOpenTheFirstCharacter() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    QFile text(QDir(front.Folder()).filePath(Q("a.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a character");
    // Closed by hand so that the text is on disk before the drop. It comes first in the list and
    // has to be passed over by its name.
    text.close();
    WriteNPC(front.Path(Q("b.NPC")), "Bobby", "Robert");
    WriteNPC(front.Path(Q("c.npc")), "Cecil", "Cecilia");
    const QString a = QDir(front.Folder()).filePath(Q("a.txt"));
    const QString b = QDir(front.Folder()).filePath(Q("b.NPC"));
    const QString c = QDir(front.Folder()).filePath(Q("c.npc"));
    bool bWalked = false;

    desktop.QueueModalStep([&](TopWindow* main) {
        QVERIFY(main->acceptDrops());
        bool bAccepted = false;
        // Only the first name ending in "npc" is opened.
        DropFiles(main, {a, b, c}, &bAccepted);
        QVERIFY(bAccepted);
        // The file may be opened after the drop event has returned, so the first check tries
        // again; once it holds, the other fields are compared directly. The name b.NPC also shows
        // that the ending is matched in either case.
        QTRY_COMPARE(Text(main, IDC_STREETNAME), Q("Bobby"));
        QCOMPARE(Text(main, IDC_NAME), Q("Robert"));
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC - b.NPC"));
        QVERIFY(Enabled(main, IDC_EDIT));

        // A drop without a character file changes nothing.
        DropFiles(main, {a}, &bAccepted);
        // That nothing happens can't be awaited by a condition, so a short pause gives a late
        // opening time to show before the title is compared.
        QTest::qWait(50);
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC - b.NPC"));

        // Another drop opens that file; the title follows.
        DropFiles(main, {c}, &bAccepted);
        QTRY_COMPARE(main->windowTitle(), Q("Duskwire NPC - c.npc"));
        QCOMPARE(Text(main, IDC_STREETNAME), Q("Cecil"));
        bWalked = true;
        main->close();
    });
    CNPCMainDlg dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.MessageBoxes().size(), size_t(0));
}

void MainWindowTest::windowMenuOpensTheAboutBox() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    bool bAbout = false;
    desktop.QueueModalStep([&](TopWindow* main) {
        QVERIFY(main->HasSystemMenu());
        QMenu* menu = main->CreateSystemMenu(main);
        QAction* about = nullptr;
        for (QAction* action : menu->actions()) {
            const QString label = action->text();
            if (label == Q("&About Folkrin...")) about = action;
            // These two entries are checked if the menu has them: the window can't be enlarged, so
            // they have to be greyed.
            if (label == Q("Ma&ximize") || label == Q("&Size")) QVERIFY2(!action->isEnabled(), qPrintable(label));
        }
        QVERIFY(about);
        QVERIFY(about->isEnabled());
        // The entry must not be the first, as the next line reads the one before it, which has to
        // be the separator.
        QVERIFY(menu->actions().indexOf(about) > 0);
        QVERIFY(menu->actions().at(menu->actions().indexOf(about) - 1)->isSeparator());
        desktop.QueueModalStep([&](TopWindow* box) {
            QVERIFY(box->Handle()->DialogTemplateData());
            QCOMPARE(box->Handle()->DialogTemplateData()->id, IDD_ABOUTBOX);
            QCOMPARE(box->windowTitle(), Q("About Duskwire Folkrin"));
            bool bTitle = false;
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text().startsWith(Q("Duskwire Folkrin"))) bTitle = true;
            QVERIFY(bTitle);
            bAbout = true;
            Click(box, IDOK);
        });
        about->trigger();
        QTRY_VERIFY(bAbout);
        // The main window is still there, unchanged, with the program's icon.
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC"));
        QVERIFY(!main->windowIcon().isNull());
        // The Edit sheet adds nothing to its menu, so it opens none.
        desktop.QueueModalStep([&](TopWindow* sheet) {
            QVERIFY(!sheet->HasSystemMenu());
            Click(sheet, IDCANCEL);
        });
        Click(main, IDC_NEW);
        delete menu;
        // New left with Cancel still counts as unsaved, so closing asks, and No is queued for it.
        desktop.QueueMessageBoxAnswer(IDNO);
        main->close();
    });
    CNPCMainDlg dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY(bAbout);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void MainWindowTest::positionIsKeptBetweenRuns() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    desktop.QueueModalStep([&](TopWindow* main) {
        // Each run reads the place the window opens at and then moves it, so the value is compared
        // one run later: 234,156 set here is read in the second run, 300,200 in the third and
        // 310,210 in the fourth.
        main->move(234, 156);
        main->close();
    });
    {
        // Each dialog has a block of its own and is destroyed before the next run starts, so the
        // next one can learn the place from the stored settings alone.
        CNPCMainDlg dlg(CPath(), nullptr);
        dlg.DoModal();
    }
    QPoint second;
    desktop.QueueModalStep([&](TopWindow* main) {
        second = main->frameGeometry().topLeft();
        // Minimised, the window keeps the place it had before; closing stores that one.
        main->move(300, 200);
        main->showMinimized();
        QTRY_VERIFY(main->isMinimized());
        main->close();
    });
    {
        CNPCMainDlg dlg(CPath(), nullptr);
        dlg.DoModal();
    }
    QCOMPARE(second, QPoint(234, 156));
    QPoint third;
    desktop.QueueModalStep([&](TopWindow* main) {
        third = main->frameGeometry().topLeft();
        // Minimised from the window's menu this time.
        main->move(310, 210);
        QMenu* menu = main->CreateSystemMenu(main);
        // The entry is found by the command number it carries and not by its label. IsIconic is
        // asked afterwards to show that the program's window object agrees with the widget about
        // being minimised.
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == SC_MINIMIZE) action->trigger();
        QTRY_VERIFY(main->isMinimized());
        QVERIFY(main->Handle()->Object()->IsIconic());
        delete menu;
        main->close();
    });
    {
        CNPCMainDlg dlg(CPath(), nullptr);
        dlg.DoModal();
    }
    QCOMPARE(third, QPoint(300, 200));
    QPoint fourth;
    desktop.QueueModalStep([&](TopWindow* main) {
        fourth = main->frameGeometry().topLeft();
        main->close();
    });
    {
        CNPCMainDlg dlg(CPath(), nullptr);
        dlg.DoModal();
    }
    QCOMPARE(fourth, QPoint(310, 210));
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

// Makes the main function that runs the class's tests; the .moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// Pictures of every window of the program, for looking at the layout (run it under Xvfb):
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/qt/folkrin_qt_shots OUTPUT_FOLDER
//
// It opens the main window on the real front end and walks it: the empty window, the Edit sheet with
// each of its tabs (on a new character and on a Troll), the main window with a character, the About
// box, the save prompt and the error box of a failed load. Not a test: it checks nothing.
//
// With a folder of characters after the output folder (scripts/make-cast makes one), it first shows
// the Library on it: the window, the window with the rows' context menu open, and the Duplicate
// prompt over it.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include <QInputDialog>
#include <QPainter>
#include <QTableView>

#include "../qt_support.h"
#include "qt/library/library_window.h"
#include "app/main_dlg.h"
#include "platform/ui/winapp.h"

using namespace qt_support;
using folkrin_qt::SheetWindow;
using folkrin_qt::TopWindow;

namespace {

QString g_folder;
int g_count = 0;

void Save(QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QString path =
        QDir(g_folder).filePath(QStringLiteral("%1-%2.png").arg(++g_count, 2, 10, QChar(u'0')).arg(name));
    if (!window->grab().save(path)) std::fprintf(stderr, "shots: cannot save %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

// Grabs the message box that is about to open, then presses its button.
void GrabNextBox(const QString& name, QMessageBox::StandardButton press) {
    QTimer::singleShot(300, [name, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            std::fprintf(stderr, "shots: no message box for %s\n", qPrintable(name));
            return;
        }
        Save(box, name);
        if (QAbstractButton* button = box->button(press)) button->click();
    });
}

void WalkSheet(folkrin_qt::QtDesktop& desktop, const QString& prefix, bool bTroll) {
    desktop.QueueModalStep([prefix, bTroll](TopWindow* window) {
        auto* sheet = qobject_cast<SheetWindow*>(window);
        if (bTroll) {
            ClickTab(sheet, 1);
            auto* combo = Control<folkrin_qt::ComboView>(sheet, 1036);
            const QList<QListWidgetItem*> troll = combo->List()->findItems(QStringLiteral("Troll"), Qt::MatchExactly);
            if (!troll.isEmpty()) combo->List()->setCurrentItem(troll.front());
        }
        for (int i = 0; i < sheet->Tabs()->count(); ++i) {
            ClickTab(sheet, i);
            Save(sheet, QStringLiteral("%1-tab%2-%3").arg(prefix).arg(i).arg(sheet->Tabs()->tabText(i).toLower()));
        }
        ClickTab(sheet, 0);
        Click(sheet, bTroll ? IDOK : IDCANCEL);
    });
}

// The window with a popup or dialog of its own drawn over it where it stands on the screen.
void SaveWith(QWidget* window, QWidget* over, const QString& name) {
    QApplication::processEvents();
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(over->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), over->grab());
    painter.end();
    const QString path =
        QDir(g_folder).filePath(QStringLiteral("%1-%2.png").arg(++g_count, 2, 10, QChar(u'0')).arg(name));
    if (!picture.save(path)) std::fprintf(stderr, "shots: cannot save %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

void ShootLibrary(const QString& cast) {
    folkrin_qt::LibraryWindow library;
    QEventLoop wait;
    QObject::connect(&library, &folkrin_qt::LibraryWindow::readingDone, &wait, &QEventLoop::quit);
    library.resize(1180, 560);
    library.move(20, 20);
    library.OpenFolder(folkrin_qt::PathToPlatform(cast));
    library.show();
    wait.exec();
    QTest::qWait(300);
    Save(&library, QStringLiteral("library"));
    // The rows' context menu on the fourth row.
    QTableView* table = library.Table();
    const QRect row = table->visualRect(table->model()->index(3, 0));
    table->selectRow(3);
    emit table->customContextMenuRequested(row.center());
    QTest::qWait(300);
    if (auto* menu = library.findChild<QMenu*>(QStringLiteral("rowMenu"))) {
        SaveWith(&library, menu, QStringLiteral("library-context-menu"));
        menu->close();
    }
    // The damage columns, drawn as condition monitors.
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (table->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Stun"))
            table->scrollTo(table->model()->index(3, c));
    Save(&library, QStringLiteral("library-damage"));
    table->scrollTo(table->model()->index(3, 0));
    // The Duplicate prompt over it.
    QTimer::singleShot(400, [&library] {
        if (auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            prompt->setIntValue(3);
            SaveWith(&library, prompt, QStringLiteral("library-duplicate"));
            prompt->reject();
        }
    });
    if (QAction* duplicate = library.findChild<QAction*>(QStringLiteral("duplicate"))) duplicate->trigger();
    library.close();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: folkrin_qt_shots OUTPUT_FOLDER [CAST_FOLDER]\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    desktop.SetScriptedOnly(false);
    desktop.IconOf(LoadIconA(IDR_MAINFRAME));
    const CString missing = front.Path(QStringLiteral("missing.npc"));
    if (argc >= 3) ShootLibrary(QString::fromLocal8Bit(argv[2]));

    desktop.QueueModalStep([&](TopWindow* main) {
        Save(main, QStringLiteral("main-empty"));
        WalkSheet(desktop, QStringLiteral("new"), false);
        Click(main, 1028);  // New
        Save(main, QStringLiteral("main-new"));
        WalkSheet(desktop, QStringLiteral("troll"), true);
        Click(main, 1031);  // Edit
        Save(main, QStringLiteral("main-troll"));
        // The About box from the window's menu.
        desktop.QueueModalStep([](TopWindow* about) {
            Save(about, QStringLiteral("about"));
            Click(about, IDOK);
        });
        QMenu* menu = main->CreateSystemMenu(main);
        Save(menu, QStringLiteral("system-menu"));
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == IDM_ABOUTBOX) action->trigger();
        QTest::qWait(100);
        // A failed load: the save prompt first (answered No), then the error box.
        desktop.QueueFileDialogAnswer(missing);
        GrabNextBox(QStringLiteral("save-prompt"), QMessageBox::No);
        QTimer::singleShot(800, [] { GrabNextBox(QStringLiteral("error-box"), QMessageBox::Ok); });
        Click(main, 1029);  // Load
        // Closing asks again; Cancel keeps the window, then it is closed without saving.
        GrabNextBox(QStringLiteral("close-prompt"), QMessageBox::No);
        main->close();
    });
    CNPCMainDlg dlg(CPath(), nullptr);
    dlg.DoModal();
    for (const std::string& failure : desktop.Failures()) std::fprintf(stderr, "shots: %s\n", failure.c_str());
    return 0;
}

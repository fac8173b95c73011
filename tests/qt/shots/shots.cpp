// Pictures of every window of the program, for looking at the layout (run it under Xvfb):
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/qt/folkrin_qt_shots OUTPUT_FOLDER
//
// It opens the main window on the real front end and walks it: the empty window, the Edit sheet with
// each of its tabs (on a new character and on a Troll), the main window with a character, the About
// box, the save prompt and the error box of a failed load. Not a test: it checks nothing.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "../qt_support.h"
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
    const QString path = QDir(g_folder).filePath(QStringLiteral("%1-%2.png").arg(++g_count, 2, 10, QChar(u'0')).arg(name));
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: folkrin_qt_shots OUTPUT_FOLDER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    desktop.SetScriptedOnly(false);
    desktop.IconOf(LoadIconA(IDR_MAINFRAME));
    const CString missing = front.Path(QStringLiteral("missing.npc"));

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
    CNPCMainDlg dlg(CString(), nullptr);
    dlg.DoModal();
    for (const std::string& failure : desktop.Failures()) std::fprintf(stderr, "shots: %s\n", failure.c_str());
    return 0;
}

// The Library's commands on the cast, typed into the real window: New (Ctrl+N) with its Edit sheet,
// Duplicate (Ctrl+D) three times from its prompt, of one row and of two rows chosen together, Rename
// (F2) and its refusal of a taken name, Delete (Del) to a trash under a test XDG_DATA_HOME and for
// good where there is no trash, Copy (Ctrl+C) as the text `folkrin-npc show` prints, the rows'
// context menu, and the dialogs opening over the Library.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/library_host.h"
#include "app/main_frame.h"
#include "library/library_row.h"
#include "qt/library/library_host.h"
#include "library_support.h"
#include "qt_support.h"
#include "sheet/sheet_text.h"

using namespace library_support;
using namespace qt_support;
using folkrin_qt::LibraryWindow;
using folkrin_qt::TopWindow;

namespace {

// Sends key presses to a Library window over a temporary folder, then checks the files written,
// the rows shown and chosen, and the message boxes the desktop recorded. Two mechanisms answer
// dialogs: WhenModal polls for the Qt prompts, and answers queued on the desktop serve the message
// boxes. Both must be set up before the key is pressed, because the command runs its dialogs
// inside that call. Files can be checked as soon as it returns, but rows follow from a later
// reading of the folder, so those checks retry.
QString Q(const char* text) { return QString::fromUtf8(text); }

// The real name is derived from the street name, "Guard" giving "Guard Real", so a copy that gets
// a new street name still shows which original it came from.
void WriteCharacter(const CString& path, const CString& streetName, BOOL archetype = FALSE) {
    CNPC npc;
    npc.SetStreetName(streetName);
    npc.SetRealName(streetName + " Real");
    npc.SetArchetype(archetype);
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

// Looks the row up by its shown name, so it follows the current order of the table. The current
// index is set as well as the selection, since Shift+Down extends from there.
void Choose(LibraryWindow& w, const QString& name) {
    const QStringList names = Shown(w);
    const int row = static_cast<int>(names.indexOf(name));
    QVERIFY2(row >= 0, qPrintable(name));
    w.Table()->setCurrentIndex(w.Table()->model()->index(row, 0));
    w.Table()->selectRow(row);
}

// Shortcuts reach only the active window, so this waits for activation before giving the table the
// focus. The key click returns after the command has finished, including any modal dialog it
// opened.
void Press(LibraryWindow& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Table()->setFocus();
    QTest::keyClick(w.Table(), static_cast<Qt::Key>(key), modifiers);
}

// Once a modal Qt dialog of that name is up (the command's exec runs its own loop), acts in it.
void WhenModal(const QString& name, std::function<void(QWidget*)> act, bool* pSeen) {
    // On the heap, because it has to outlive this call, which returns before the dialog exists.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act, pSeen] {
        QWidget* modal = QApplication::activeModalWidget();
        // Keeps polling while no modal widget is up or another one is. An empty name accepts
        // whichever modal dialog comes first, for dialogs that the caller tells apart by type.
        if (!modal || (!name.isEmpty() && modal->objectName() != name)) return;
        // Stopped before acting: the action can run an event loop of its own, in which a running
        // timer would fire again and act twice.
        timer->stop();
        // Deferred, because deleting the timer here would destroy the lambda that is still
        // running, along with its captures.
        timer->deleteLater();
        *pSeen = true;
        act(modal);
    });
    timer->start();
}

// Types the text into the prompt's field and presses Enter.
void Answer(QWidget* prompt, const QString& text) {
    QLineEdit* edit = prompt->findChild<QLineEdit*>();  // the spin box's own field for a number
    if (!edit) return;
    edit->setFocus();
    // The typed text has to replace the preset value; without this, "3" typed into a prompt
    // showing 1 would give 13 or 31.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Three characters read into the window: Ghost, Guard (an archetype), Razor.
void OpenCast(FrontEnd& front, LibraryWindow& w) {
    // File names are in lower case and street names capitalised, so a check can tell which of the
    // two a command used.
    WriteCharacter(front.Path(Q("ghost.npc")), "Ghost");
    WriteCharacter(front.Path(Q("guard.npc")), "Guard", TRUE);
    WriteCharacter(front.Path(Q("razor.npc")), "Razor");
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
    w.show();
    // The rows arrive while the event loop runs; wait() gives false if reading has not ended
    // within 5 seconds.
    QVERIFY(done.wait(5000));
}

// Reads from disk each time, so the checks see what was written and not what the window holds in
// memory.
std::unique_ptr<CNPC> Read(const CString& path) { return ReadNpcFile(CPath::FromSystem(path)); }

// HOME and XDG_DATA_HOME of one test, given back after it.
class TestHome {
public:
    // The old values are saved in the initialiser list, before the body overwrites them.
    TestHome(const QString& home, const QString& data) : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")) {
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", data.toUtf8());
    }
    ~TestHome() {
        qputenv("HOME", m_home);
        // qgetenv gives an empty value for an unset variable too. Both cases are restored as
        // unset, which the XDG rules treat the same as empty.
        if (m_data.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_data);
    }

private:
    QByteArray m_home;
    QByteArray m_data;
};

}  // namespace

class LibraryCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void newWritesNewThenNew2AndOpensTheEditSheet();
    void duplicateAsksHowManyAndNumbersTheCopies();
    void duplicateOfSeveralChosenRowsNumbersTheCopiesOfEach();
    void renameChangesBothNamesAndRefusesATakenOne();
    void deleteAsksThenMovesToTheTrash();
    void deleteWithoutATrashAsksToDeleteForGood();
    void copyPutsTheSheetsTextOnTheClipboard();
    void everyCommandIsInTheMenusAndTheRowsMenu();
    void dialogsOpenOverTheLibrary();
};

void LibraryCommandsTest::newWritesNewThenNew2AndOpensTheEditSheet() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    WriteCharacter(front.Path(Q("razor.npc")), "Razor");
    folkrin_qt::QtLibraryHost host;
    // A failed check inside the lambda leaves only the lambda, so this flag, set at its end,
    // proves that the walk went all the way through.
    bool bWalked = false;
    RunMainWindow(desktop, host, [&](TopWindow* main) {
        // The Library is shown on behalf of the main frame, because New also has to load the
        // character there, as the street name and title checks below expect.
        host.ShowLibrary(dynamic_cast<CNPCMainFrame*>(main->Handle()->Object()), CPath::FromSystem(front.Path(Q(""))));
        LibraryWindow& w = *host.Window();
        QTRY_VERIFY(!w.IsReading());
        // The first round finds no New.npc and takes "New"; the second finds that file and goes on
        // to "New 2".
        for (const char* expected : {"New", "New 2"}) {
            bool bSheet = false;
            desktop.QueueModalStep([&](TopWindow* sheet) {
                QCOMPARE(Text(sheet, IDC_STREETNAME_EDIT), Q(expected));
                bSheet = true;
                // Cancelling the sheet does not take the character back: its file is there
                // afterwards with the proposed name.
                Click(sheet, IDCANCEL);
            });
            Press(w, Qt::Key_N, Qt::ControlModifier);
            QTRY_VERIFY(bSheet);
            const CString file = front.Path(Q(expected) + Q(".npc"));
            QVERIFY(QFile::exists(QString::fromStdString(file)));
            QCOMPARE(Read(file)->GetStreetName(), CString(expected));
            QCOMPARE(Text(main, IDC_STREETNAME), Q(expected));
            QCOMPARE(main->windowTitle(), Q("Duskwire NPC - ") + Q(expected) + Q(".npc"));
            // The row shows, chosen.
            QTRY_COMPARE(SelectedNames(w), QStringList{Q(expected)});
        }
        QCOMPARE(Shown(w), (QStringList{Q("New"), Q("New 2"), Q("Razor")}));
        bWalked = true;
        main->close();
    });
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void LibraryCommandsTest::duplicateAsksHowManyAndNumbersTheCopies() {
    FrontEnd front;
    LibraryWindow w;
    OpenCast(front, w);
    // The street name differs from the file name on purpose: the number 3 must be skipped because
    // of the file alone, giving 2, 4 and 5 for three copies.
    WriteCharacter(front.Path(Q("Guard 3.npc")), "Sentry");  // a file of a copy's name is there
    // The window picks up the new file by itself, without the folder being opened again.
    QTRY_COMPARE(w.Model().TotalCount(), 4);
    Choose(w, Q("Guard"));
    bool bPrompt = false;
    WhenModal(
        Q("duplicatePrompt"),
        [](QWidget* prompt) {
            QCOMPARE(qobject_cast<QInputDialog*>(prompt)->intValue(), 1);  // one copy unless told
            QVERIFY(prompt->findChild<QLabel*>()->text().contains(Q("Guard")));
            Answer(prompt, Q("3"));
        },
        &bPrompt);
    Press(w, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(bPrompt);
    for (const char* name : {"Guard 2", "Guard 4", "Guard 5"}) {
        const CString file = front.Path(Q(name) + Q(".npc"));
        QVERIFY2(QFile::exists(QString::fromStdString(file)), name);
        const auto copy = Read(file);
        QCOMPARE(copy->GetStreetName(), CString(name));
        QCOMPARE(copy->GetRealName(), CString("Guard Real"));
        // Guard is an archetype; its copies are ordinary characters, while the original keeps its
        // flag.
        QVERIFY(!copy->GetArchetype());
    }
    QVERIFY(Read(front.Path(Q("guard.npc")))->GetArchetype());
    // The file that was in the way has not been overwritten.
    QCOMPARE(Read(front.Path(Q("Guard 3.npc")))->GetStreetName(), CString("Sentry"));
    // The rows come from the folder, the copies chosen.
    QTRY_COMPARE(SelectedNames(w), (QStringList{Q("Guard 2"), Q("Guard 4"), Q("Guard 5")}));
    QCOMPARE(Shown(w),
             (QStringList{Q("Ghost"), Q("Guard"), Q("Guard 2"), Q("Guard 4"), Q("Guard 5"), Q("Razor"), Q("Sentry")}));

    // Cancel writes nothing.
    bPrompt = false;
    WhenModal(
        Q("duplicatePrompt"), [](QWidget* prompt) { QTest::keyClick(prompt, Qt::Key_Escape); }, &bPrompt);
    Press(w, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(bPrompt);
    // Nothing signals that no file was written, so this leaves time for a late one to appear.
    QTest::qWait(300);
    // The three of the cast, Sentry's file and the three copies from before.
    QCOMPARE(QDir(front.Folder()).entryList({Q("*.npc")}).size(), 7);
}

void LibraryCommandsTest::duplicateOfSeveralChosenRowsNumbersTheCopiesOfEach() {
    struct Original {
        const char* file;
        const char* street;
        BOOL archetype;
    };
    // One folder's content and what duplicating its chosen rows must give. The chosen names must
    // be neighbours in the table's order, because the second is added with Shift+Down.
    struct Case {
        const char* name;
        std::vector<Original> cast;
        QStringList chosen;
        // Each copy's street name, and the real name of the original it was made from.
        std::vector<std::pair<const char*, const char*>> copies;
    };
    // In the second case "Guard 2" is taken, so Guard's copies are 3 to 5. The copies of "Guard 2"
    // drop its number and go on with 6 to 8, rather than becoming "Guard 2 2".
    const std::vector<Case> cases = {
        {"two characters",
         {{"guard.npc", "Guard", TRUE}, {"razor.npc", "Razor", FALSE}, {"ghost.npc", "Ghost", FALSE}},
         {Q("Guard"), Q("Razor")},
         {{"Guard 2", "Guard Real"},
          {"Guard 3", "Guard Real"},
          {"Guard 4", "Guard Real"},
          {"Razor 2", "Razor Real"},
          {"Razor 3", "Razor Real"},
          {"Razor 4", "Razor Real"}}},
        // The second original's numbers go on past the ones the first one's copies took.
        {"numbered on from each other",
         {{"guard.npc", "Guard", TRUE}, {"guard-two.npc", "Guard 2", TRUE}},
         {Q("Guard"), Q("Guard 2")},
         {{"Guard 3", "Guard Real"},
          {"Guard 4", "Guard Real"},
          {"Guard 5", "Guard Real"},
          {"Guard 6", "Guard 2 Real"},
          {"Guard 7", "Guard 2 Real"},
          {"Guard 8", "Guard 2 Real"}}},
    };
    for (const Case& c : cases) {
        qInfo("case: %s", c.name);
        // A front end for each case, so that no files of the previous one use up numbers.
        FrontEnd front;
        for (const Original& o : c.cast) WriteCharacter(front.Path(Q(o.file)), o.street, o.archetype);
        LibraryWindow w;
        QSignalSpy done(&w, &LibraryWindow::readingDone);
        w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
        w.show();
        QVERIFY(done.wait(5000));
        // The first row chosen, the next one added with Shift+Down.
        Choose(w, c.chosen.front());
        Press(w, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(SelectedNames(w), c.chosen);
        bool bPrompt = false;
        WhenModal(
            Q("duplicatePrompt"),
            [](QWidget* prompt) {
                QVERIFY(prompt->findChild<QLabel*>()->text().contains(Q("each of the 2 characters")));
                // The number counts for each original: 3 copies of 2 characters make 6 files.
                Answer(prompt, Q("3"));
            },
            &bPrompt);
        Press(w, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(bPrompt);
        QStringList expected;
        for (const auto& [street, real] : c.copies) {
            const CString file = front.Path(Q(street) + Q(".npc"));
            QVERIFY2(QFile::exists(QString::fromStdString(file)), street);
            const auto copy = Read(file);
            QCOMPARE(copy->GetStreetName(), CString(street));
            // The street name alone would not show the source: "Guard 6" has to carry "Guard 2
            // Real", not "Guard Real".
            QCOMPARE(copy->GetRealName(), CString(real));
            QVERIFY2(!copy->GetArchetype(), street);
            // Collected in the order of the case's copies, which therefore has to be the order of
            // the rows for the selection check below.
            expected << Q(street);
        }
        // 3 + 6 = 9 files in the first case, 2 + 6 = 8 in the second.
        QCOMPARE(QDir(front.Folder()).entryList({Q("*.npc")}).size(), static_cast<qsizetype>(c.cast.size() + 6));
        // The originals are as they were.
        for (const Original& o : c.cast) {
            const auto original = Read(front.Path(Q(o.file)));
            QCOMPARE(original->GetStreetName(), CString(o.street));
            QCOMPARE(original->GetArchetype(), o.archetype);
        }
        // The rows come from the folder, the six copies chosen.
        QTRY_COMPARE(SelectedNames(w), expected);
        QCOMPARE(w.Model().TotalCount(), static_cast<int>(c.cast.size() + 6));
        QCOMPARE(w.statusBar()->currentMessage(), Q("6 copies written"));
    }
}

void LibraryCommandsTest::renameChangesBothNamesAndRefusesATakenOne() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    LibraryWindow w;
    OpenCast(front, w);
    Choose(w, Q("Razor"));
    bool bPrompt = false;
    WhenModal(
        Q("renamePrompt"),
        [](QWidget* prompt) {
            QCOMPARE(qobject_cast<QInputDialog*>(prompt)->textValue(), Q("Razor"));
            Answer(prompt, Q("Blade"));
        },
        &bPrompt);
    Press(w, Qt::Key_F2);
    QVERIFY(bPrompt);
    // Renaming moves the file as well as changing the street name inside it, so the old file must
    // be gone.
    QVERIFY(!QFile::exists(QDir(front.Folder()).filePath(Q("razor.npc"))));
    QCOMPARE(Read(front.Path(Q("Blade.npc")))->GetStreetName(), CString("Blade"));
    QTRY_COMPARE(Shown(w), (QStringList{Q("Blade"), Q("Ghost"), Q("Guard")}));
    QTRY_COMPARE(SelectedNames(w), QStringList{Q("Blade")});

    // A name another character has: refused with a message, and asked again.
    desktop.QueueMessageBoxAnswer(IDOK);
    int nPrompts = 0;
    bPrompt = false;
    std::function<void(QWidget*)> act;
    // Refers to itself so that it can be armed again: the refused name brings up a second prompt
    // within the same key press.
    act = [&](QWidget* prompt) {
        ++nPrompts;
        if (nPrompts == 1) {
            // Differs from the street name "Ghost" only in case and matches the file ghost.npc, so
            // it has to count as taken.
            Answer(prompt, Q("ghost"));
            bool bAgain = false;
            WhenModal(Q("renamePrompt"), act, &bAgain);
        } else {
            // The second prompt starts with the refused text, ready to be changed, and not with
            // the old name.
            QCOMPARE(qobject_cast<QInputDialog*>(prompt)->textValue(), Q("ghost"));
            QTest::keyClick(prompt, Qt::Key_Escape);
        }
    };
    WhenModal(Q("renamePrompt"), act, &bPrompt);
    Press(w, Qt::Key_F2);
    QCOMPARE(nPrompts, 2);
    // The count covers the whole test, so the first, successful rename showed no message.
    QCOMPARE(desktop.MessageBoxes().size(), size_t(1));
    QVERIFY2(QString::fromStdString(desktop.MessageBoxes().back().text).contains(Q("\"ghost\" is taken already")),
             desktop.MessageBoxes().back().text.c_str());
    QCOMPARE(Read(front.Path(Q("Blade.npc")))->GetStreetName(), CString("Blade"));
    QCOMPARE(Read(front.Path(Q("ghost.npc")))->GetStreetName(), CString("Ghost"));
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void LibraryCommandsTest::deleteAsksThenMovesToTheTrash() {
#ifdef _WIN32
    QSKIP("the trash of this test is a home folder's own (XDG); Windows has its Recycle Bin, which Wine lacks");
#endif
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    // The desktop's trash of this test: its own home and data folder, on the disk of the characters
    // (outside the Library's folder, whose subfolders it lists).
    QTemporaryDir homes;
    const QString home = homes.filePath(Q("home"));
    QVERIFY(QDir().mkpath(home + Q("/.local/share")));
    // Made before the window, so it is destroyed after it and the window never sees the restored
    // environment.
    const TestHome testHome(home, home + Q("/.local/share"));
    LibraryWindow w;
    OpenCast(front, w);
    Choose(w, Q("Ghost"));
    // Adds row 2, Razor, to the chosen Ghost in row 0. Guard lies between them and must survive
    // the deletion.
    w.Table()->selectionModel()->select(w.Table()->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(SelectedNames(w), (QStringList{Q("Ghost"), Q("Razor")}));

    // No: nothing goes.
    desktop.QueueMessageBoxAnswer(IDNO);
    Press(w, Qt::Key_Delete);
    QCOMPARE(desktop.MessageBoxes().size(), size_t(1));
    const QString question = QString::fromStdString(desktop.MessageBoxes().back().text);
    // With few characters chosen, the question names each one with its file.
    QVERIFY2(question.contains(Q("trash")) && question.contains(Q("Ghost (ghost.npc)")) &&
                 question.contains(Q("Razor (razor.npc)")),
             qPrintable(question));
    QVERIFY(QFile::exists(QDir(front.Folder()).filePath(Q("ghost.npc"))));

    desktop.QueueMessageBoxAnswer(IDYES);
    Press(w, Qt::Key_Delete);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QTRY_COMPARE(Shown(w), QStringList{Q("Guard")});
    // The XDG trash keeps the deleted files themselves in Trash/files under the data folder.
    const QString trash = home + Q("/.local/share/Trash/files/");
    QVERIFY(QFile::exists(trash + Q("ghost.npc")));
    QVERIFY(QFile::exists(trash + Q("razor.npc")));
    QVERIFY(!QFile::exists(QDir(front.Folder()).filePath(Q("ghost.npc"))));
    // One question for each press of Delete; when the trash works there is no second one about
    // deleting for good.
    QCOMPARE(desktop.MessageBoxes().size(), size_t(2));
    QVERIFY_NO_DESKTOP_FAILURES(desktop);

    // Many at once: the question gives their count.
    for (int i = 0; i < 7; ++i) WriteCharacter(front.Path(QStringLiteral("extra%1.npc").arg(i)), "Extra");
    QTRY_COMPARE(w.Model().TotalCount(), 8);
    w.Table()->selectAll();
    desktop.QueueMessageBoxAnswer(IDNO);
    Press(w, Qt::Key_Delete);
    QCOMPARE(QString::fromStdString(desktop.MessageBoxes().back().text),
             Q("Move the 8 characters chosen to the trash?"));
}

void LibraryCommandsTest::deleteWithoutATrashAsksToDeleteForGood() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    // The data folder is a file: no trash can be made there.
    QTemporaryDir homes;
    const QString home = homes.filePath(Q("home"));
    QVERIFY(QDir().mkpath(home));
    // A plain file stands where the data folder should be, so no Trash folder can be created
    // beneath it.
    QFile blocker(home + Q("/share"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const TestHome testHome(home, home + Q("/share"));
    LibraryWindow w;
    OpenCast(front, w);
    Choose(w, Q("Razor"));
    // Two answers for one key press: the first agrees to the trash, and when that fails the second
    // question asks about deleting for good.
    desktop.QueueMessageBoxAnswer(IDYES);  // to the trash
    desktop.QueueMessageBoxAnswer(IDNO);  // not for good
    Press(w, Qt::Key_Delete);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.MessageBoxes().size(), size_t(2));
    // Nothing went into a "files" folder of the current folder either.
    QVERIFY(!QFile::exists(QDir::current().filePath(Q("files/razor.npc"))));
    const QString forGood = QString::fromStdString(desktop.MessageBoxes().back().text);
    QVERIFY2(
        forGood.contains(Q("no trash")) && forGood.contains(Q("Razor (razor.npc)")) && forGood.contains(Q("for good")),
        qPrintable(forGood));
    // Refusing the second question leaves the file in place, although the first was answered with
    // Yes.
    QVERIFY(QFile::exists(QDir(front.Folder()).filePath(Q("razor.npc"))));

    // The same two questions once more; it takes a Yes to both to remove the file.
    desktop.QueueMessageBoxAnswer(IDYES);
    desktop.QueueMessageBoxAnswer(IDYES);
    Press(w, Qt::Key_Delete);
    QVERIFY(!QFile::exists(QDir(front.Folder()).filePath(Q("razor.npc"))));
    QTRY_COMPARE(Shown(w), (QStringList{Q("Ghost"), Q("Guard")}));
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void LibraryCommandsTest::copyPutsTheSheetsTextOnTheClipboard() {
    FrontEnd front;
    LibraryWindow w;
    OpenCast(front, w);
    Choose(w, Q("Ghost"));
    w.Table()->selectionModel()->select(w.Table()->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    Press(w, Qt::Key_C, Qt::ControlModifier);
    // The sheets follow the order of the rows, with a line break put between them.
    const std::string expected =
        FormatNpcSheet(*Read(front.Path(Q("ghost.npc")))) + "\n" + FormatNpcSheet(*Read(front.Path(Q("razor.npc"))));
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(expected));
    QVERIFY(QApplication::clipboard()->text().contains(Q("Ghost")));
    // In the filter, Ctrl+C is the field's own.
    QTest::keyClicks(w.Filter(), Q("gh"));
    // Press is not used here because it would move the focus to the table. With the focus in the
    // filter the clipboard must end up with "gh" and not with a character's sheet.
    w.Filter()->selectAll();
    w.Filter()->setFocus();
    QTest::keyClick(w.Filter(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), Q("gh"));
}

void LibraryCommandsTest::everyCommandIsInTheMenusAndTheRowsMenu() {
    FrontEnd front;
    LibraryWindow w;
    OpenCast(front, w);
    struct Entry {
        const char* name;
        QKeySequence key;
    };
    // Edit has an empty shortcut on purpose: its Enter is only shown, as text after a tab, which
    // is checked below.
    for (const Entry& e :
         {Entry{"new", QKeySequence(Qt::CTRL | Qt::Key_N)}, Entry{"duplicate", QKeySequence(Qt::CTRL | Qt::Key_D)},
          Entry{"rename", QKeySequence(Qt::Key_F2)}, Entry{"delete", QKeySequence(QKeySequence::Delete)},
          Entry{"copy", QKeySequence(Qt::CTRL | Qt::Key_C)}, Entry{"edit", QKeySequence()}}) {
        QAction* action = w.findChild<QAction*>(Q(e.name));
        QVERIFY2(action, e.name);
        QCOMPARE(action->shortcut(), e.key);
        bool bInMenu = false;
        // Looks only at the entries directly in each top menu, so a command moved into a submenu
        // would fail here.
        for (QAction* top : w.menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(action)) bInMenu = true;
        QVERIFY2(bInMenu, e.name);
    }
    QVERIFY(w.findChild<QAction*>(Q("edit"))->text().endsWith(Q("\tEnter")));

    // A right click on a row chooses it and opens the rows' menu.
    QRect cell = w.Table()->visualRect(w.Table()->model()->index(2, 0));
    // Chooses row 0 first, so that Razor in row 2 can be the selection afterwards only through the
    // menu request.
    QTest::mouseClick(w.Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w.Table()->visualRect(w.Table()->model()->index(0, 0)).center());
    // Emits the signal directly instead of simulating a right click; the position is in the
    // viewport's coordinates, as visualRect gives it.
    emit w.Table()->customContextMenuRequested(cell.center());
    QMenu* rows = w.findChild<QMenu*>(Q("rowMenu"));
    QVERIFY(rows);
    QTRY_VERIFY(rows->isVisible());
    QCOMPARE(SelectedNames(w), QStringList{Q("Razor")});
    QStringList names;
    // Separators are skipped, but the order of the commands counts.
    for (QAction* action : rows->actions())
        if (!action->isSeparator()) names << action->objectName();
    QCOMPARE(names, (QStringList{Q("new"), Q("duplicate"), Q("rename"), Q("delete")}));
    rows->close();
}

void LibraryCommandsTest::dialogsOpenOverTheLibrary() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    LibraryWindow w;
    OpenCast(front, w);
    // With scripting off nothing is answered from the queue, so WhenModal has to close the
    // dialogs.
    desktop.SetScriptedOnly(false);  // the real dialogs
    // The export's file dialog.
    Choose(w, Q("Ghost"));
    QWidget* parent = nullptr;
    bool bSeen = false;
    WhenModal(
        QString(),
        [&](QWidget* dialog) {
            // Only noted here and compared after the command has returned, when the dialog may be
            // gone.
            parent = dialog->parentWidget();
            QVERIFY(qobject_cast<QFileDialog*>(dialog));
            // Ends the dialog's own loop; until then the key press below does not return.
            qobject_cast<QDialog*>(dialog)->reject();
        },
        &bSeen);
    Press(w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(bSeen);
    QCOMPARE(parent, static_cast<QWidget*>(&w));
    // A message box: nothing chosen to export.
    w.Table()->clearSelection();
    // Clearing the selection leaves the current row set, so that is cleared too and export has no
    // row to fall back on.
    w.Table()->setCurrentIndex(QModelIndex());
    bSeen = false;
    parent = nullptr;
    WhenModal(
        QString(),
        [&](QWidget* dialog) {
            parent = dialog->parentWidget();
            QVERIFY(qobject_cast<QMessageBox*>(dialog));
            qobject_cast<QDialog*>(dialog)->reject();
        },
        &bSeen);
    // Triggered through the action and not by key, so the table is not given the focus again after
    // its current row was cleared.
    w.findChild<QAction*>(Q("export"))->trigger();
    QVERIFY(bSeen);
    QCOMPARE(parent, static_cast<QWidget*>(&w));
    desktop.SetScriptedOnly(true);
}

QTEST_MAIN(LibraryCommandsTest)
#include "library_commands_test.moc"

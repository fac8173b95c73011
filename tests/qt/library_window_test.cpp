// The Library window on the real widgets: rows read off the window's thread, the filter typed key by
// key (Ctrl+F goes there), sorting by a header, a damaged file's row, Enter opening a row in the main
// window through its Load path (the save prompt first), a save in the main window and a file written
// outside the program updating their rows, and the columns and folder remembered.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>
#include <filesystem>

#include "app/library_host.h"
#include "app/main_frame.h"
#include "settings/regsettings.h"
#include "qt/library/library_host.h"
#include "qt/print/print_host.h"
#include "library_support.h"
#include "pdf_reader.h"
#include "qt_support.h"

using namespace library_support;
using namespace qt_support;
using folkrin_qt::LibraryWindow;
using folkrin_qt::TopWindow;

namespace {

// Runs the Library window on real widgets against character files that the tests write themselves,
// and checks what the table, the status text, the kept settings and the exported files then hold.
// The helpers write a file, open the folder and wait for readingDone; rows are compared after
// that, because reading goes on off the window's thread. Tests that need the main window pass a
// lambda to RunMainWindow, which runs it inside the modal loop. In there, answers for sheets,
// message boxes and file dialogs are queued before the action that opens them. A flag set near the
// lambda's end shows that it got that far.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Stores one character through its own Serialize. The real name is derived from the street name,
// so "Razor" becomes "Razor Real"; a filter of "real" therefore keeps the characters written here
// and drops a damaged file. The body value is what the column titled Body shows, and tests that
// don't sort by it take the default of 3.
void WriteCharacter(const CString& path, const CString& streetName, const CString& gear, SHORT body = 3) {
    CNPC npc;
    npc.SetStreetName(streetName);
    npc.SetRealName(streetName + " Real");
    npc.SetGear(gear);
    npc.SetStat(0, 1, body);
    CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    // The archive is closed before its file, because closing it writes out the bytes it still
    // buffers.
    ar.Close();
    file.Close();
}

// Looks a column up by its header title, as the order and number of columns depend on the user's
// choice. A column switched off is no longer in the model, so -1 also means hidden; callers check
// for it before they build an index from the result.
int ColumnOf(LibraryWindow& w, const char* title) {
    QAbstractItemModel* model = w.Table()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == Q(title)) return c;
    return -1;
}

// The folder shown in the window, once read.
void ReadFolder(FrontEnd& front, LibraryWindow& w) {
    // The spy has to exist before OpenFolder: a readingDone sent before the spy is connected would
    // be missed, and the wait would run its full five seconds and fail.
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
    w.show();
    QVERIFY(done.wait(5000));
}

// Three characters in the folder, shown in the window once read: Ghost, Razor, Viper.
void OpenThree(FrontEnd& front, LibraryWindow& w) {
    // The files are written in an order other than that of the names, so a test that finds Ghost,
    // Razor, Viper sees the table's sorting and not the order of writing.
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana\r\n");
    WriteCharacter(front.Path(Q("ghost.npc")), "Ghost", "Knife\r\n");
    WriteCharacter(front.Path(Q("viper.npc")), "Viper", "Brannock\r\n");
    ReadFolder(front, w);
}

// Rewrites a character file in place (the same file, as `cat new > x.npc` does), not by replacing it.
void RewriteInPlace(const QString& path, const CString& streetName) {
    // The new content is first made in a folder of its own. Inside the shown folder, fresh.npc
    // would be one more file for the window to notice, and the test could no longer tell which
    // change updated the row. The temporary folder goes away with this object at the end of the
    // function.
    QTemporaryDir scratch;
    const CString fresh = folkrin_qt::PathToPlatform(scratch.filePath(Q("fresh.npc"))).Native();
    WriteCharacter(fresh, streetName, "Knife\r\n");
    QFile from(QString::fromStdString(fresh));
    QVERIFY(from.open(QIODevice::ReadOnly));
    QFile to(path);
    QVERIFY(to.open(QIODevice::WriteOnly | QIODevice::Truncate));  // the inode stays
    QVERIFY(to.write(from.readAll()) > 0);
}

// Clicks the middle of the header section, away from its edges, where a press would start resizing
// the column instead of sorting. A section that starts at 200 and is 80 wide is clicked at 240.
// The event goes to the header's viewport, as that is the widget whose coordinates
// sectionViewportPosition gives.
void ClickHeader(LibraryWindow& w, int column) {
    QHeaderView* header = w.Table()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

// Brings the widget's window to the front and waits until it is active. Keyboard focus and
// shortcuts depend on the active window, so tests call this before they send keys. The QVERIFY
// leaves only this helper when it fails; the test is marked as failed but its next line still
// runs.
void Activate(QWidget* widget) {
    widget->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget->window()));
}

}  // namespace

// Qt Test runs the private slots as separate tests, in the order they are declared. Each one makes
// its own FrontEnd first and writes the files it needs, so none relies on rows or files left by
// the one before.
class LibraryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void rowsFilterAndSort();
    void enterOpensARowWithItsEditSheetThroughTheLoadPath();
    void changesOnDiskAndSavesUpdateRows();
    void columnsAndFolderAreRemembered();
    void selectedRowsAreExportedAsJsonLines();
    void selectedRowsArePrintedToPdfInEachLayout();
    void sizePlaceAndSortAreKeptWhenTheProgramQuitsFromTheMainWindow();
    void aFileRewrittenInPlaceShowsWithinTwoSecondsAndF5KeepsTheSelection();
    void aFolderGoneOrReplacedShowsWithinTwoSeconds();
    void altFOpensTheFileMenuAndTheFilterHasItsOwnLetter();
    void oneCharacterIsCountedInTheSingular();
    void theFilterCountsUnreadableFilesApart();
    void aRowSearchedInItsFileIsShownWhenItsFileHasAnswered();
    void theDamageColumnsDrawTheConditionMonitorAsBoxes();
};

void LibraryWindowTest::rowsFilterAndSort() {
    FrontEnd front;
    // Ghost goes into a subfolder, so the four rows expected below also show that the folder is
    // read with what lies beneath it.
    QDir(front.Folder()).mkpath(Q("gang"));
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Halden Predator\r\nKatana\r\n", 6);
    WriteCharacter(front.Path(Q("gang/ghost.npc")), "Ghost", "Knife\r\n", 10);
    WriteCharacter(front.Path(Q("viper.npc")), "Viper", "Brannock Predator\r\n", 2);
    {
        QFile broken(QDir(front.Folder()).filePath(Q("broken.npc")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The length is given because the second byte is a zero, which would end the text if it
        // were taken as a C string. The block closes the file, so both bytes are on disk before
        // the window reads.
        broken.write("\x05\x00", 2);
    }
    LibraryWindow w;
    // The tester watches the model for the rest of the test and reports a broken model rule, such
    // as rows changed without the matching signals, as a failure of this test. Filtering and
    // sorting below are thus checked for their signals too.
    QAbstractItemModelTester tester(w.Table()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
    w.show();
    QVERIFY(done.wait(5000));
    QCOMPARE(w.Table()->model()->rowCount(), 4);
    // A damaged file is a row of its own that names the file and the cause; it is no character.
    QCOMPARE(w.StatusText(), Q("3 characters, 1 unreadable"));
    const QStringList names = Shown(w);
    QCOMPARE(names, (QStringList{Q("broken.npc"), Q("Ghost"), Q("Razor"), Q("Viper")}));
    const int problem = ColumnOf(w, "Problem");
    QVERIFY(problem >= 0);
    const QString cause = w.Table()->model()->index(0, problem).data().toString();
    QVERIFY2(cause.startsWith(Q("Unexpected end of file")) && cause.contains(Q("broken.npc")), qPrintable(cause));
    // The damaged row's first cell shows the file name, and its tooltip has to carry the same
    // cause as the Problem column, so that the cause can be read even with that column out of
    // view.
    QCOMPARE(w.Table()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), cause);
    QCOMPARE(w.Table()->model()->index(1, problem).data().toString(), QString());

    // Ctrl+F goes to the filter; typing narrows the rows key by key, the lists included.
    Activate(w.Table());
    w.Table()->setFocus();
    QTest::keyClick(w.Table(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.Filter()->hasFocus());
    // The case doesn't matter: "PRED" finds Predator in the gear of Razor and Viper. The next keys
    // are added to it and make "PREDator kat", two words that must both be found. Viper has no
    // match for "kat", so Razor with its Katana is left.
    QTest::keyClicks(w.Filter(), Q("PRED"));
    QCOMPARE(Shown(w), (QStringList{Q("Razor"), Q("Viper")}));
    QTest::keyClicks(w.Filter(), Q("ator kat"));
    QCOMPARE(Shown(w), QStringList{Q("Razor")});
    QCOMPARE(w.StatusText(), Q("1 of 3 characters match the filter"));
    w.Filter()->clear();
    QCOMPARE(w.Table()->model()->rowCount(), 4);

    // A click on a header sorts by that column, numbers as numbers (10 after 6).
    const int body = ColumnOf(w, "Body");
    QVERIFY(body >= 0);
    w.Filter()->setText(Q("real"));  // the damaged row has no names
    QHeaderView* header = w.Table()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(body) + header->sectionSize(body) / 2, header->height() / 2));
    // The body values are Viper 2, Razor 6 and Ghost 10. The first click sorts upwards, 2, 6, 10,
    // and the second turns it round. Compared as text, "10" would come before "2" and Ghost would
    // lead after the first click.
    QCOMPARE(Shown(w), (QStringList{Q("Viper"), Q("Razor"), Q("Ghost")}));
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(body) + header->sectionSize(body) / 2, header->height() / 2));
    QCOMPARE(Shown(w), (QStringList{Q("Ghost"), Q("Razor"), Q("Viper")}));
    QCOMPARE(w.Table()->model()->index(0, body).data().toString(), Q("10"));
}

void LibraryWindowTest::enterOpensARowWithItsEditSheetThroughTheLoadPath() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana\r\n");
    WriteCharacter(front.Path(Q("viper.npc")), "Viper", "Knife\r\n");
    folkrin_qt::QtLibraryHost host;
    bool bWalked = false;
    RunMainWindow(desktop, host, [&](TopWindow* main) {
        // The menu's Library entry is there once a Library can be shown.
        QAction* library = main->findChild<QAction*>(QStringLiteral("command%1").arg(ID_FILE_LIBRARY));
        QVERIFY(library && library->isEnabled());
        // A new character, unsaved: opening a row asks first.
        desktop.QueueModalStep([&](TopWindow* sheet) { Click(sheet, IDOK); });
        Click(main, IDC_NEW);
        // The folder is put into the settings before the menu entry is triggered, as the entry
        // takes no folder and the Library then opens the one remembered there.
        CRegSettings(kLibraryKey, HKEY_CURRENT_USER).WriteString(kLibraryFolderName, front.Path(Q("")));
        library->trigger();
        QTRY_VERIFY(host.Window() && host.Window()->isVisible());
        LibraryWindow& w = *host.Window();
        QTRY_COMPARE(w.Table()->model()->rowCount(), 2);
        // Two rows can be there while the reading is still going on, so the test also waits for
        // its end before it looks at the order.
        QTRY_VERIFY(!w.IsReading());
        QCOMPARE(Shown(w), (QStringList{Q("Razor"), Q("Viper")}));

        Activate(w.Table());
        w.Table()->setFocus();
        w.Table()->setCurrentIndex(w.Table()->model()->index(1, 0));
        // The answer is queued before Enter, since the message box is asked for while the row is
        // being opened. After Cancel the current row is still Viper, so the next Enter tries the
        // same row again.
        desktop.QueueMessageBoxAnswer(IDCANCEL);
        QTest::keyClick(w.Table(), Qt::Key_Return);
        QTRY_COMPARE(desktop.MessageBoxes().size(), size_t(1));
        QCOMPARE(QString::fromStdString(desktop.MessageBoxes().back().text), Q("Do you want to save New"));
        QCOMPARE(Text(main, IDC_STREETNAME), Q("New"));  // Cancel: nothing opened

        // No: the row is opened, and its Edit sheet with it.
        desktop.QueueMessageBoxAnswer(IDNO);
        bool bSheet = false;
        // The sheet's step checks that the sheet already holds the row's character and leaves with
        // Cancel, so Viper stays unchanged. That is why neither the next opening nor the final
        // close has an answer queued for a save prompt.
        desktop.QueueModalStep([&](TopWindow* sheet) {
            QCOMPARE(Text(sheet, IDC_STREETNAME_EDIT), Q("Viper"));
            bSheet = true;
            Click(sheet, IDCANCEL);
        });
        Activate(w.Table());
        QTest::keyClick(w.Table(), Qt::Key_Return);
        QTRY_COMPARE(Text(main, IDC_STREETNAME), Q("Viper"));
        QVERIFY(bSheet);
        QCOMPARE(main->windowTitle(), Q("Duskwire NPC - viper.npc"));

        // Ctrl+Enter only opens it: no sheet.
        Activate(w.Table());
        w.Table()->setCurrentIndex(w.Table()->model()->index(0, 0));
        QTest::keyClick(w.Table(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(Text(main, IDC_STREETNAME), Q("Razor"));
        QCOMPARE(desktop.PendingCount(), size_t(0));
        bWalked = true;
        // Closing the main window ends the modal loop, which lets RunMainWindow return. A
        // comparison that fails earlier leaves just the lambda, so bWalked stays false and the
        // check after the loop reports it.
        main->close();
    });
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.PendingCount(), size_t(0));
}

void LibraryWindowTest::changesOnDiskAndSavesUpdateRows() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana\r\n");
    folkrin_qt::QtLibraryHost host;
    bool bWalked = false;
    RunMainWindow(desktop, host, [&](TopWindow* main) {
        // The Library needs the main window's program object and not its widget, as rows are
        // opened through it; the widget's handle leads there. The folder is passed in directly, so
        // nothing has to be in the settings.
        host.ShowLibrary(dynamic_cast<CNPCMainFrame*>(main->Handle()->Object()), CPath::FromSystem(front.Path(Q(""))));
        LibraryWindow& w = *host.Window();
        QTRY_VERIFY(!w.IsReading());
        QCOMPARE(Shown(w), QStringList{Q("Razor")});

        // Written outside the program: added, changed, removed.
        WriteCharacter(front.Path(Q("ghost.npc")), "Ghost", "Knife\r\n");
        // The window learns of changes on disk after the fact, so these comparisons are tried
        // again until they hold or the time is up. Each step waits for its row before the next
        // change, which keeps adding and removing apart.
        QTRY_COMPARE(Shown(w), (QStringList{Q("Ghost"), Q("Razor")}));
        QFile::remove(QDir(front.Folder()).filePath(Q("razor.npc")));
        QTRY_COMPARE(Shown(w), QStringList{Q("Ghost")});

        // Opened in the main window, renamed in the sheet and saved: the row follows.
        w.OpenRow(0);
        QCOMPARE(Text(main, IDC_STREETNAME), Q("Ghost"));
        desktop.QueueModalStep([&](TopWindow* sheet) {
            TypeOver(Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT), Q("Phantom"));
            Click(sheet, IDOK);
        });
        Click(main, IDC_EDIT);
        Click(main, IDC_SAVE);
        QTRY_COMPARE(Shown(w), QStringList{Q("Phantom")});
        bWalked = true;
        main->close();
    });
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
}

void LibraryWindowTest::columnsAndFolderAreRemembered() {
    FrontEnd front;
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana\r\n");
    {
        LibraryWindow w;
        QSignalSpy done(&w, &LibraryWindow::readingDone);
        w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
        w.show();
        QVERIFY(done.wait(5000));
        QVERIFY(ColumnOf(w, "Quickness") >= 0);
        // The column choice from the View menu, by keyboard.
        QMenu* columns = w.findChild<QMenu*>(QStringLiteral("columns"));
        QVERIFY(columns);
        // The menu isn't opened on screen, so the signal that opening sends is emitted by hand.
        // The entry is looked up after it, when whatever the menu prepares on opening is in place.
        emit columns->aboutToShow();
        QAction* quickness = w.findChild<QAction*>(QStringLiteral("column-quickness"));
        QVERIFY(quickness && quickness->isChecked());
        quickness->trigger();
        QCOMPARE(ColumnOf(w, "Quickness"), -1);
        w.resize(820, 480);
        w.move(40, 30);
        // The window is closed while the FrontEnd still lives, and a second window then has to
        // start with the stored columns and size. Strength is checked beside Quickness to show
        // that just the one column chosen was hidden.
        w.close();
    }
    LibraryWindow again;
    QCOMPARE(ColumnOf(again, "Quickness"), -1);
    QVERIFY(ColumnOf(again, "Strength") >= 0);
    QCOMPARE(again.size(), QSize(820, 480));
    folkrin_qt::QtLibraryHost host;
    host.ShowLibrary(nullptr, CPath());  // the folder of last time
    QVERIFY(host.Window());
    QCOMPARE(QString::fromStdString(host.Window()->Folder().Native()), QString::fromStdString(front.Path(Q(""))));
    QTRY_COMPARE(host.Window()->Table()->model()->rowCount(), 1);
}

void LibraryWindowTest::selectedRowsAreExportedAsJsonLines() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    LibraryWindow w;
    OpenThree(front, w);
    QCOMPARE(Shown(w), (QStringList{Q("Ghost"), Q("Razor"), Q("Viper")}));

    // The first two rows, chosen from the keyboard, then Ctrl+E.
    Activate(w.Table());
    w.Table()->setFocus();
    // Ctrl+Home goes to the first row and Shift+Down extends the choice by one, which gives rows 0
    // and 1, Ghost and Razor. Viper stays out, and the number of lines below proves it.
    QTest::keyClick(w.Table(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w.Table(), Qt::Key_Down, Qt::ShiftModifier);
    const CString target = front.Path(Q("out.jsonl"));
    desktop.QueueFileDialogAnswer(target);
    QTest::keyClick(w.Table(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(QString::fromStdString(target)));
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    const FileDialogRequest& request = desktop.FileDialogs().back().request;
    QVERIFY(!request.bOpen);
    QCOMPARE(QString::fromStdString(request.defExt), Q("jsonl"));
    QFile out(QString::fromStdString(target));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = out.readAll().split('\n');
    // This check also guards the ones below: if it fails the test ends here, before lines[1] or
    // lines[2] is read from a list that may be shorter.
    QCOMPARE(lines.size(), 3);  // two lines and the empty rest after the last line break
    QVERIFY2(lines[0].startsWith("{\"file\":\"ghost.npc\""), lines[0].constData());
    QVERIFY2(lines[0].contains("\"streetName\":\"Ghost\""), lines[0].constData());
    QVERIFY2(lines[1].startsWith("{\"file\":\"razor.npc\""), lines[1].constData());
    QVERIFY(lines[2].isEmpty());
}

void LibraryWindowTest::selectedRowsArePrintedToPdfInEachLayout() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    folkrin_qt::QtPrintHost host;
    // The print host is installed before the window is made and removed after the inner block has
    // destroyed it, so the window has a host for as long as it exists.
    AfxSetPrintHost(&host);
    {
        LibraryWindow w;
        OpenThree(front, w);
        for (const char* name : {"print", "printPreview", "exportPdf0", "exportPdf1", "exportPdf2"}) {
            QAction* action = w.findChild<QAction*>(Q(name));
            QVERIFY2(action && action->isEnabled(), name);
        }
        // Ghost and Razor, the first two rows.
        w.Table()->selectRow(0);
        w.Table()->selectionModel()->select(w.Table()->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        struct Case {
            const char* action;
            const char* proposed;
            int pages;
        };
        // The three layouts differ in their page count for the same two characters: the roster and
        // the cards fit both on one page, while the sheets take a page for each, hence 2.
        for (const Case& c : {Case{"exportPdf1", "roster.pdf", 1}, Case{"exportPdf2", "cards.pdf", 1},
                              Case{"exportPdf0", "sheets.pdf", 2}}) {
            const CString target = front.Path(Q(c.proposed));
            desktop.QueueFileDialogAnswer(target);
            w.findChild<QAction*>(Q(c.action))->trigger();
            QTRY_VERIFY(QFile::exists(QString::fromStdString(target)));
            QVERIFY_NO_DESKTOP_FAILURES(desktop);
            const FileDialogRequest& request = desktop.FileDialogs().back().request;
            QVERIFY(!request.bOpen);
            QCOMPARE(QString::fromStdString(request.initialName.Native()),
                     QString::fromStdString(front.Path(Q(c.proposed))));
            const QString info = qt_support::RunPdfTool(Q("pdfinfo"), {QString::fromStdString(target)});
            // The line break in the pattern ends the number, so "Pages: 1" isn't found in the
            // output of a file with 12 pages.
            QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(c.pages))));
            // The "-" makes pdftotext write to its standard output instead of a file beside the
            // PDF. The text has to hold both chosen names and not Viper, so the selection was
            // printed and not the whole table.
            const QString words = qt_support::RunPdfTool(Q("pdftotext"), {QString::fromStdString(target), Q("-")});
            QVERIFY2(words.contains(Q("Ghost")) && words.contains(Q("Razor")), c.action);
            QVERIFY2(!words.contains(Q("Viper")), c.action);
        }
    }
    AfxSetPrintHost(nullptr);
    // Without a front end that prints, the entries are greyed.
    LibraryWindow plain;
    QVERIFY(!plain.findChild<QAction*>(Q("print"))->isEnabled());
}

void LibraryWindowTest::sizePlaceAndSortAreKeptWhenTheProgramQuitsFromTheMainWindow() {
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana\r\n", 6);
    WriteCharacter(front.Path(Q("viper.npc")), "Viper", "Knife\r\n", 2);
    folkrin_qt::QtLibraryHost host;
    bool bWalked = false;
    RunMainWindow(desktop, host, [&](TopWindow* main) {
        host.ShowLibrary(dynamic_cast<CNPCMainFrame*>(main->Handle()->Object()), CPath::FromSystem(front.Path(Q(""))));
        LibraryWindow& w = *host.Window();
        QTRY_VERIFY(!w.IsReading());
        // One click sorts by Body upwards, Viper with 2 before Razor with 6. By name the order
        // would be the other way round, so the comparison proves that the click took effect.
        ClickHeader(w, ColumnOf(w, "Body"));
        QCOMPARE(Shown(w), (QStringList{Q("Viper"), Q("Razor")}));
        w.resize(760, 430);
        // Ctrl+Q in the main window, the Library still open.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The Library is never closed by itself here, so its size and sort column have to be
        // stored on the program's way out. Ctrl+Q also takes the place of the main->close() with
        // which other walks end their loop.
        QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
        const HWND hwnd = main->Handle();
        QTRY_VERIFY(hwnd->IsModalEnded());
        bWalked = true;
    });
    QVERIFY(bWalked);
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    LibraryWindow again;
    QCOMPARE(again.size(), QSize(760, 430));
    QVERIFY(again.Model().GetSortColumn() == ColumnId::body);
}

void LibraryWindowTest::aFileRewrittenInPlaceShowsWithinTwoSecondsAndF5KeepsTheSelection() {
    FrontEnd front;
    LibraryWindow w;
    OpenThree(front, w);
    QTest::qWait(1200);  // the rewrite comes well after the reading
    RewriteInPlace(QDir(front.Folder()).filePath(Q("razor.npc")), "Blade");
    QTRY_COMPARE_WITH_TIMEOUT(Shown(w), (QStringList{Q("Blade"), Q("Ghost"), Q("Viper")}), 2000);

    // F5 reads the folder anew and keeps the rows chosen.
    Activate(w.Table());
    w.Table()->setFocus();
    QTest::keyClick(w.Table(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w.Table(), Qt::Key_Down);
    // After the rewrite the rows are Blade, Ghost, Viper. Ctrl+Home goes to Blade, Down to Ghost,
    // and Shift+Down extends to Viper, which becomes the current row. The current row is compared
    // separately after F5, as it is kept apart from the selection.
    QTest::keyClick(w.Table(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(SelectedNames(w), (QStringList{Q("Ghost"), Q("Viper")}));
    // The names chosen should be the same before and after F5, so comparing them doesn't show
    // whether the reading has happened. The spy, made after the first reading, waits for the one
    // F5 starts.
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    QTest::keyClick(w.Table(), Qt::Key_F5);
    QVERIFY(done.wait(5000));
    QCOMPARE(SelectedNames(w), (QStringList{Q("Ghost"), Q("Viper")}));
    QCOMPARE(w.Table()->currentIndex().data().toString(), Q("Viper"));
}

void LibraryWindowTest::aFolderGoneOrReplacedShowsWithinTwoSeconds() {
    FrontEnd front;
    const QString cast = QDir(front.Folder()).filePath(Q("cast"));
    QVERIFY(QDir().mkpath(cast));
    WriteCharacter(folkrin_qt::PathToPlatform(cast + Q("/razor.npc")).Native(), "Razor", "Katana\r\n");
    LibraryWindow w;
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(folkrin_qt::PathToPlatform(cast));
    w.show();
    QVERIFY(done.wait(5000));
    QCOMPARE(Shown(w), QStringList{Q("Razor")});

    // Renamed away: no rows, and the status says so.
    QVERIFY(QDir().rename(cast, QDir(front.Folder()).filePath(Q("old"))));
    QTRY_COMPARE_WITH_TIMEOUT(w.Table()->model()->rowCount(), 0, 2000);
    QVERIFY2(w.StatusText().contains(Q("is gone")), qPrintable(w.StatusText()));

    // A new folder of that name: its characters.
    QVERIFY(QDir().mkpath(cast));
    WriteCharacter(folkrin_qt::PathToPlatform(cast + Q("/viper.npc")).Native(), "Viper", "Knife\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(Shown(w), QStringList{Q("Viper")}, 2000);
    QTRY_COMPARE(w.StatusText(), Q("1 character"));

    // Deleted and made again at once while shown.
    QVERIFY(QDir(cast).removeRecursively());
    QVERIFY(QDir().mkpath(cast));
    WriteCharacter(folkrin_qt::PathToPlatform(cast + Q("/ghost.npc")).Native(), "Ghost", "Knife\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(Shown(w), QStringList{Q("Ghost")}, 2000);
}

void LibraryWindowTest::altFOpensTheFileMenuAndTheFilterHasItsOwnLetter() {
    FrontEnd front;
    LibraryWindow w;
    OpenThree(front, w);
    Activate(w.Table());
    w.Table()->setFocus();
    QTest::keyClick(w.Table(), Qt::Key_F, Qt::AltModifier);
    QVERIFY(!w.Filter()->hasFocus());
    QMenu* file = w.findChild<QMenu*>(Q("fileMenu"));
    QVERIFY(file);
    QTRY_VERIFY(file->isVisible());
    // The first Escape closes the open menu, and the second, sent to the table, leaves the menu
    // bar's keyboard mode, so that the keys below reach the window as usual.
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
    QTest::keyClick(w.Table(), Qt::Key_Escape);
    // The filter's label has a letter no menu uses.
    const QLabel* label = w.findChild<QLabel*>(Q("filterLabel"));
    QVERIFY(label);
    // The '&' in a label marks the letter after it as the Alt shortcut; a text like "Fi&lter"
    // would give L. The letter is read from the label instead of being fixed here, so the label
    // may change as long as its letter differs from the menus' letters.
    const int amp = label->text().indexOf(QLatin1Char('&'));
    QVERIFY(amp >= 0);
    const QChar letter = label->text().at(amp + 1).toUpper();
    for (QAction* menu : w.menuBar()->actions()) {
        const QString title = menu->text();
        QVERIFY2(title.at(title.indexOf(QLatin1Char('&')) + 1).toUpper() != letter, qPrintable(title));
    }
    Activate(w.Table());
    w.Table()->setFocus();
    QTest::keyClick(w.Table(), letter.toLatin1(), Qt::AltModifier);
    QTRY_VERIFY(w.Filter()->hasFocus());
}

void LibraryWindowTest::oneCharacterIsCountedInTheSingular() {
    FrontEnd front;
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana\r\n");
    LibraryWindow w;
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
    w.show();
    QVERIFY(done.wait(5000));
    // The whole text is compared, so it also shows that no count of unreadable files is added when
    // there are none.
    QCOMPARE(w.StatusText(), Q("1 character"));
}

void LibraryWindowTest::theFilterCountsUnreadableFilesApart() {
    FrontEnd front;
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Halden Predator\r\n");
    WriteCharacter(front.Path(Q("ghost.npc")), "Ghost", "Knife\r\n");
    WriteCharacter(front.Path(Q("viper.npc")), "Viper", "Brannock Predator\r\n");
    for (const QString& name : {Q("broken.npc"), Q("cracked.npc")}) {
        QFile damaged(QDir(front.Folder()).filePath(name));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x05\x00", 2);
    }
    LibraryWindow w;
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
    w.show();
    QVERIFY(done.wait(5000));
    // The characters are counted as without a filter ("3 characters, 2 unreadable"); the damaged
    // files a filter keeps are counted apart.
    const struct {
        const char* filter;
        int nRows;
        const char* status;
    } cases[] = {
        {"", 5, "3 characters, 2 unreadable"},
        {"pred", 2, "2 of 3 characters match the filter"},
        {"nobody", 0, "0 of 3 characters match the filter"},
        {"cracked", 1, "0 of 3 characters and 1 of 2 unreadable files match the filter"},
        {"npc", 5, "3 characters, 2 unreadable"},  // every row kept: counted as without a filter
    };
    // Rows and status are compared right after setText, without waiting, so these filters have to
    // be answered from the rows at once. With "cracked" the one row left is a damaged file found
    // by its name, hence no character of 3 but 1 of 2 unreadable files.
    for (const auto& c : cases) {
        w.Filter()->setText(QString::fromUtf8(c.filter));
        QCOMPARE(w.Table()->model()->rowCount(), c.nRows);
        QCOMPARE(w.StatusText(), QString::fromUtf8(c.status));
    }
}

// A character of more distinct words than a row keeps is searched in its file, away from the
// window: the filter shows at once what the rows say, and that row once its file has answered.
void LibraryWindowTest::aRowSearchedInItsFileIsShownWhenItsFileHasAnswered() {
    FrontEnd front;
    WriteCharacter(front.Path(Q("razor.npc")), "Razor", "Katana w12\r\n");
    WriteCharacter(front.Path(Q("ghost.npc")), "Ghost", "Knife\r\n");
    std::string words;
    // Adds w0, w1, w2 and so on until the text reaches 300 KiB, 307200 bytes. Up to w9999 that is
    // 58890 bytes; from there each word takes 7 with its space, so the last one is w45472. The
    // filter w29999 is therefore in the file and w999999 isn't.
    for (int i = 0; words.size() < (size_t{300} << 10); ++i) words += "w" + std::to_string(i) + " ";
    WriteCharacter(front.Path(Q("hoard.npc")), "Hoard", words);
    LibraryWindow w;
    ReadFolder(front, w);
    // Each case gives the rows shown at once and those shown after the file search. With "w12"
    // Razor comes at once from its row and Hoard joins later. "hoard w5" needs both words, a name
    // and one from the long gear. With "w999999" the file is searched too, but answers no.
    const struct {
        const char* filter;
        QStringList atOnce;
        QStringList answered;
        const char* status;
    } cases[] = {
        {"w29999", {}, {Q("Hoard")}, "1 of 3 characters match the filter"},
        {"w12", {Q("Razor")}, {Q("Hoard"), Q("Razor")}, "2 of 3 characters match the filter"},
        {"hoard w5", {}, {Q("Hoard")}, "1 of 3 characters match the filter"},
        {"w999999", {}, {}, "0 of 3 characters match the filter"},
        {"knife", {Q("Ghost")}, {Q("Ghost")}, "1 of 3 characters match the filter"},
    };
    for (const auto& c : cases) {
        w.Filter()->setText(QString::fromUtf8(c.filter));
        QCOMPARE(library_support::Shown(w), c.atOnce);
        // The end of the search is awaited by its count and not by the rows, because in some cases
        // the rows are the same before and after, and a wait for them would end too early.
        QTRY_COMPARE_WITH_TIMEOUT(w.Model().SearchingCount(), 0, 10000);
        QCOMPARE(library_support::Shown(w), c.answered);
        QCOMPARE(w.StatusText(), QString::fromUtf8(c.status));
    }
}

// The dark pixels of a cell as the table draws it.
int DarkPixels(LibraryWindow& w, const QModelIndex& index) {
    // visualRect gives the cell in the viewport's coordinates, so the viewport is what gets
    // grabbed. The cell must have been scrolled into view first. A pixel counts as dark when its
    // grey value, from 0 for black to 255 for white, is below 110.
    const QImage image = w.Table()->viewport()->grab(w.Table()->visualRect(index)).toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
    return n;
}

void LibraryWindowTest::theDamageColumnsDrawTheConditionMonitorAsBoxes() {
    FrontEnd front;
    CNPC hurt;
    hurt.SetStreetName("Hurt");
    hurt.AddPhysicalDamage(6);
    SaveNpcFile(CPath::FromUtf8(front.Path(Q("hurt.npc"))), hurt);
    WriteCharacter(front.Path(Q("well.npc")), "Well", "Knife\r\n");
    LibraryWindow w;
    QSignalSpy done(&w, &LibraryWindow::readingDone);
    w.OpenFolder(CPath::FromSystem(front.Path(Q(""))));
    w.show();
    QVERIFY(done.wait(5000));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(Shown(w), (QStringList{Q("Hurt"), Q("Well")}));
    const int level = ColumnOf(w, "Wound level");
    QVERIFY(level >= 0);
    // The expected level comes from the same character object that was saved, so the test follows
    // the program's own rule for wound levels.
    QCOMPARE(w.Table()->model()->index(0, level).data().toString(), QString::number(hurt.GetWoundLevel()));
    const int physical = ColumnOf(w, "Physical");
    w.Table()->scrollTo(w.Table()->model()->index(0, physical));
    // A selected or current row is drawn with a highlight or a focus frame, which would change the
    // count of dark pixels. Both are cleared before the two cells are measured.
    w.Table()->clearSelection();
    w.Table()->setCurrentIndex(QModelIndex());
    // Six boxes filled of ten, beside ten empty ones: far more ink than the numbers alone.
    const int nHurt = DarkPixels(w, w.Table()->model()->index(0, physical));
    const int nWell = DarkPixels(w, w.Table()->model()->index(1, physical));
    QVERIFY2(nWell > 120, qPrintable(QString::number(nWell)));  // the outlines of ten boxes
    // The six filled boxes have to add more than 100 dark pixels to the outlines, about 17 for
    // each box. The margin keeps the digits, which also differ between the two cells, from
    // deciding the result.
    QVERIFY2(nHurt > nWell + 100, qPrintable(QStringLiteral("%1 %2").arg(nHurt).arg(nWell)));
    QCOMPARE(w.Table()->model()->index(0, physical).data().toString(), Q("6"));  // the number stays the cell's text
}

// Makes the main function with the application object and runs the class's tests. The .moc file is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LibraryWindowTest)
#include "library_window_test.moc"

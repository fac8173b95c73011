// The Qt message boxes and file dialogs as the desktop sets them up for the main window's requests
// (looked at, not run): buttons with their answers, default and Escape buttons, icons; the file
// filter, default extension, folder and proposed name.
#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>

#include "app/main_dlg.h"
#include "platform/ui/desktop.h"
#include "qt_support.h"

using namespace qt_support;
using folkrin_qt::TopWindow;

namespace {

// Checks dialogs without showing them. The message box tests set up a QMessageBox directly. The
// file dialog tests first walk the main window through queued steps while DoModal runs, so that
// the desktop records each FileDialogRequest, then apply a recorded request to a fresh QFileDialog
// and read its properties back. Steps and answers are queued before the click or close that needs
// them, because those calls return only when the dialog they open is done.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Searches the list that SetUpMessageBox returned. A button that is not in it, or a null one
// because the box lacks it, gives 0, which is none of the IDOK, IDCANCEL, IDYES and IDNO values,
// so the comparison fails.
int AnswerOf(const std::vector<std::pair<QAbstractButton*, int>>& made, QAbstractButton* button) {
    for (const auto& [b, id] : made)
        if (b == button) return id;
    return 0;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared. The slot ending in _data is not a
// test itself but supplies the rows for the one it is named after.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void savePromptHasYesNoAndCancel();
    void errorBoxHasTheStopIcon();
    void fileDialogsOfTheMainWindow();
    void saveAsAfterLoadThenNewOpensInTheLoadedFilesFolder_data();
    void saveAsAfterLoadThenNewOpensInTheLoadedFilesFolder();
};

void DialogsTest::savePromptHasYesNoAndCancel() {
    QMessageBox box;
    // \xEB is a lone byte, not valid UTF-8, so the box shows ë only if the text is decoded from a
    // single-byte code page.
    const auto made = folkrin_qt::SetUpMessageBox(box, "Do you want to save Zo\xEB", "folkrin", MB_YESNOCANCEL);
    QCOMPARE(box.text(), Q("Do you want to save Zoë"));
    QCOMPARE(box.windowTitle(), Q("folkrin"));
    QCOMPARE(box.icon(), QMessageBox::NoIcon);
    QCOMPARE(made.size(), size_t(3));
    QCOMPARE(AnswerOf(made, box.button(QMessageBox::Yes)), IDYES);
    QCOMPARE(AnswerOf(made, box.button(QMessageBox::No)), IDNO);
    QCOMPARE(AnswerOf(made, box.button(QMessageBox::Cancel)), IDCANCEL);
    // The cast is there for QCOMPARE, which needs both sides of one type: defaultButton() returns
    // a QPushButton pointer, button() a QAbstractButton pointer.
    QCOMPARE(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::Yes));
    QCOMPARE(box.escapeButton(), box.button(QMessageBox::Cancel));

    QMessageBox second;
    // The second of Yes, No and Cancel is No.
    const auto made2 = folkrin_qt::SetUpMessageBox(second, "?", "x", MB_YESNOCANCEL | MB_DEFBUTTON2);
    QCOMPARE(static_cast<QAbstractButton*>(second.defaultButton()), second.button(QMessageBox::No));
}

void DialogsTest::errorBoxHasTheStopIcon() {
    QMessageBox box;
    const auto made =
        folkrin_qt::SetUpMessageBox(box, "\"/tmp/x/Bob.npc\" was not found.", "folkrin", MB_OK | MB_ICONSTOP);
    QCOMPARE(box.icon(), QMessageBox::Critical);
    QCOMPARE(made.size(), size_t(1));
    QCOMPARE(AnswerOf(made, box.button(QMessageBox::Ok)), IDOK);
    // With OK as the sole button, Escape has to give its answer too.
    QCOMPARE(box.escapeButton(), box.button(QMessageBox::Ok));
}

void DialogsTest::fileDialogsOfTheMainWindow() {
    // The requests of a Save As (a new character named Razor) and of a Load, taken from the window.
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    desktop.QueueModalStep([&](TopWindow* main) {
        // Queued before the click on New, which returns only after the sheet has closed.
        desktop.QueueModalStep([&](TopWindow* sheet) {
            TypeOver(Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT), Q("Razor"));
            Click(sheet, IDOK);
        });
        Click(main, IDC_NEW);
        desktop.QueueFileDialogCancel();
        Click(main, IDC_SAVEAS);
        // Razor is still unsaved because the Save As was cancelled, so Load asks first, and
        // closing asks again below.
        desktop.QueueMessageBoxAnswer(IDNO);
        desktop.QueueFileDialogCancel();
        Click(main, IDC_LOAD);
        desktop.QueueMessageBoxAnswer(IDNO);
        main->close();
    });
    CNPCMainDlg dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    // Cancelled dialogs are recorded as well: [0] is the Save As, [1] the Load.
    QCOMPARE(desktop.FileDialogs().size(), size_t(2));

    // A copy, so that the test's folder can be put before the proposed name: "Razor.npc" becomes a
    // full path in that folder.
    FileDialogRequest save = desktop.FileDialogs()[0].request;
    // The remembered folder is empty on a first start; the dialog then opens in the current folder.
    save.initialName =
        CPath::FromUtf8(folkrin_qt::PathToPlatform(front.Folder() + u'/').Native() + save.initialName.Native());
    QFileDialog saveDialog;
    folkrin_qt::SetUpFileDialog(saveDialog, save);
    QCOMPARE(saveDialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(saveDialog.nameFilters(), QStringList({Q("NPC Files (*.npc)")}));
    QCOMPARE(saveDialog.defaultSuffix(), Q("npc"));
    QVERIFY(!saveDialog.testOption(QFileDialog::DontConfirmOverwrite));  // asks before replacing a file
    // Canonical paths compare equal even when the temporary folder is reached through a symbolic
    // link.
    QCOMPARE(QDir(saveDialog.directory()).canonicalPath(), QDir(front.Folder()).canonicalPath());
    QCOMPARE(saveDialog.selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(saveDialog.selectedFiles().front()).fileName(), Q("Razor.npc"));

    QFileDialog openDialog;
    folkrin_qt::SetUpFileDialog(openDialog, desktop.FileDialogs()[1].request);
    QCOMPARE(openDialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(openDialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(openDialog.nameFilters(), QStringList({Q("NPC Files (*.npc)")}));
}

// The column names must match the QFETCH names in the test. The rows pair each folder with each
// name, so a failure tells which of the two was decoded wrongly.
void DialogsTest::saveAsAfterLoadThenNewOpensInTheLoadedFilesFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("streetName");
    QTest::newRow("plain folder, plain name") << Q("plain") << Q("Razor");
    QTest::newRow("plain folder, name beyond ASCII") << Q("plain") << Q("Zoë");
    QTest::newRow("folder beyond ASCII, plain name") << Q("jö") << Q("Razor");
    QTest::newRow("folder beyond ASCII, name beyond ASCII") << Q("jö") << Q("Zoë");
}

// The folder's name is the system's and the street name a record's text: the dialog opens in the
// loaded file's folder and proposes the street name as the person typed it.
void DialogsTest::saveAsAfterLoadThenNewOpensInTheLoadedFilesFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, streetName);
    FrontEnd front;
    folkrin_qt::QtDesktop& desktop = front.Desktop();
    QVERIFY(QDir(front.Folder()).mkdir(folder));
    const CString bob = front.Path(folder + Q("/Bob.npc"));
    WriteNPC(bob, "Bob");
    desktop.QueueModalStep([&](TopWindow* main) {
        desktop.QueueFileDialogAnswer(bob);
        Click(main, IDC_LOAD);
        desktop.QueueModalStep([&](TopWindow* sheet) {
            TypeOver(Control<QLineEdit>(sheet, IDC_STREETNAME_EDIT), streetName);
            Click(sheet, IDOK);
        });
        // The new character has no file yet, so the folder that Save As proposes can only come
        // from the earlier Load.
        Click(main, IDC_NEW);
        desktop.QueueFileDialogCancel();
        Click(main, IDC_SAVEAS);
        desktop.QueueMessageBoxAnswer(IDNO);
        main->close();
    });
    CNPCMainDlg dlg(CPath(), nullptr);
    dlg.DoModal();
    QVERIFY_NO_DESKTOP_FAILURES(desktop);
    QCOMPARE(desktop.FileDialogs().size(), size_t(2));

    QFileDialog saveDialog;
    // Here the Load came first, so the Save As is [1]. Its initial name is used unchanged and must
    // carry the folder already.
    folkrin_qt::SetUpFileDialog(saveDialog, desktop.FileDialogs()[1].request);
    QCOMPARE(QDir(saveDialog.directory()).canonicalPath(), QDir(front.Folder() + u'/' + folder).canonicalPath());
    QCOMPARE(saveDialog.selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(saveDialog.selectedFiles().front()).fileName(), streetName + Q(".npc"));
}

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

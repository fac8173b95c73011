// Printing on the Qt desktop: the preview's pages follow its layout choice, the print dialog carries
// the choice, and Export PDF writes the pages or fails with the file named.
#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "model/npc.h"
#include "platform/base/exceptions.h"
#include "qt/print/print_host.h"
#include "pdf_reader.h"
#include "qt_support.h"

using namespace folkrin_qt;

namespace {

// Each character lives in its own heap object, so the raw pointers handed to the printing code
// stay good for as long as this vector does. Numbers start at zero: Cast(11) makes Runner 0 to
// Runner 10, and cast[3] is Runner 3.
std::vector<std::unique_ptr<CNPC>> Cast(int count) {
    std::vector<std::unique_ptr<CNPC>> cast;
    for (int i = 0; i < count; ++i) {
        cast.push_back(std::make_unique<CNPC>());
        cast.back()->SetStreetName("Runner " + std::to_string(i));
    }
    return cast;
}

// The pointers are borrowed, in the same order as the cast; the vector passed in must outlive the
// result.
std::vector<const CNPC*> Pointers(const std::vector<std::unique_ptr<CNPC>>& cast) {
    std::vector<const CNPC*> out;
    for (const auto& npc : cast) out.push_back(npc.get());
    return out;
}

// A tool that fails gives an empty text, so the contains checks on it fail and a missing tool
// cannot pass for a good PDF.
QString Run(const QString& program, const QStringList& args) { return qt_support::RunPdfTool(program, args); }

}  // namespace

// Qt Test runs the private slots as tests in the order declared here. The class holds no data:
// each test builds the characters, printer, host or library it uses.
class PrintHostTest : public QObject {
    Q_OBJECT
private slots:
    void previewPagesFollowTheLayoutChoice();
    void previewOpensLargeAtPageWidth();
    void printDialogOffersTheLayoutChoice();
    void exportWritesThePdf();
    void exportThatCannotWriteNamesTheFile();
    void printingLibraryIsLoadedFromBesideTheProgram();
    void printingLibraryThatCannotBeLoadedIsNamed();
    void printWithoutThePrintingLibrarySaysWhy();
};

// Eleven characters are one more than a roster page holds and two more than a page of cards, so
// both of those layouts must run on to a second page.
void PrintHostTest::previewPagesFollowTheLayoutChoice() {
    const auto cast = Cast(11);
    std::vector<SheetContent> contents;
    for (const auto& npc : cast) contents.push_back(MakeSheetContent(*npc));
    QPrinter printer(QPrinter::HighResolution);
    const PrintJob job = JobOf(contents, PrintLayoutKind::Sheet);
    PreparePrinter(printer, job);
    const auto preview = MakePrintPreview(printer, job, nullptr);
    // The box is found by its object name; if that name changes in the preview, the lookup gives
    // null and the check below ends the test before the pointer is used.
    auto* choice = preview->findChild<QComboBox*>(QStringLiteral("layoutChoice"));
    QVERIFY(choice);
    QCOMPARE(choice->count(), 3);
    // The order of the entries matters as well as their texts, because the steps below pick a
    // layout by its index.
    QCOMPARE(choice->itemText(0), QStringLiteral("Sheet"));
    QCOMPARE(choice->itemText(1), QStringLiteral("Roster"));
    QCOMPARE(choice->itemText(2), QStringLiteral("Cards"));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    preview->show();
    // Makes the preview draw its pages now, so that the count read next is not taken before there
    // are any.
    pages->updatePreview();
    QCOMPARE(pages->pageCount(), 11);  // one sheet each
    // No updatePreview follows here: the change of choice must itself have laid the pages out
    // again by the time this call returns. Eleven characters give ten blocks and then one.
    choice->setCurrentIndex(1);
    QCOMPARE(pages->pageCount(), 2);  // ten blocks to a page
    choice->setCurrentIndex(2);
    QCOMPARE(pages->pageCount(), 2);  // nine cards to a page
    // With the variable unset or empty this block is skipped and no picture is written.
    if (const QByteArray dir = qgetenv("FOLKRIN_PRINT_SHOTS"); !dir.isEmpty()) {
        preview->resize(900, 700);
        choice->setCurrentIndex(1);
        // Lets the new size and layout be painted before the window is grabbed.
        QTest::qWait(200);
        preview->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/print-preview.png"));
    }
    preview->close();
}

// The preview opens large enough to read: most of the screen's height, the page fitted to its width
// (the tool bar's Fit width checked), not a small window at a fraction of the page.
void PrintHostTest::previewOpensLargeAtPageWidth() {
    const auto cast = Cast(3);
    std::vector<SheetContent> contents;
    for (const auto& npc : cast) contents.push_back(MakeSheetContent(*npc));
    QPrinter printer(QPrinter::HighResolution);
    const PrintJob job = JobOf(contents, PrintLayoutKind::Roster);
    PreparePrinter(printer, job);
    const auto preview = MakePrintPreview(printer, job, nullptr);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    const QRect room = preview->screen()->availableGeometry();
    // Multiplying before dividing keeps the whole-number arithmetic close: a free height of 1080
    // asks for at least 864.
    QVERIFY2(preview->height() >= room.height() * 8 / 10, qPrintable(QString::number(preview->height())));
    QVERIFY(preview->width() >= 600);
    QCOMPARE(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
    auto* fitWidth = preview->findChild<QAction*>(QStringLiteral("fitWidthAction"));
    QVERIFY(fitWidth);
    QVERIFY(fitWidth->isChecked());
    // The page, fitted to the width, is drawn at a size that can be read.
    QTest::qWait(50);
    // The fitted zoom follows from the width of the view, so a window that opens too narrow fails
    // here even though its mode is FitToWidth.
    QVERIFY2(pages->zoomFactor() >= 0.6, qPrintable(QString::number(pages->zoomFactor())));
    preview->close();
}

void PrintHostTest::printDialogOffersTheLayoutChoice() {
    QPrinter printer(QPrinter::HighResolution);
    // Starts as null so that the check below can tell whether MakePrintDialog supplied a box or
    // left the pointer alone.
    QComboBox* choice = nullptr;
    // Cards is the last entry, so a box left at its first entry would not pass for one that was
    // given the layout.
    const auto dialog = MakePrintDialog(printer, PrintLayoutKind::Cards, &choice, nullptr);
    // Where the print dialog takes no tab (Windows), the choice comes in a dialog of its own first.
    std::unique_ptr<QDialog> layoutDialog;
    if (!kPrintDialogTakesTabs) {
        QVERIFY(!choice);
        layoutDialog = MakeLayoutDialog(PrintLayoutKind::Cards, &choice, nullptr);
    }
    QVERIFY(choice);
    QCOMPARE(choice->currentText(), QStringLiteral("Cards"));
    QCOMPARE(ChosenLayout(choice), PrintLayoutKind::Cards);
    // window() climbs to the top-level widget, which proves that the box sits inside the expected
    // dialog. The cast gives both branches a common pointer type.
    QCOMPARE(choice->window(), kPrintDialogTakesTabs ? static_cast<QWidget*>(dialog.get()) : layoutDialog.get());
    choice->setCurrentIndex(1);
    QCOMPARE(ChosenLayout(choice), PrintLayoutKind::Roster);
}

void PrintHostTest::exportWritesThePdf() {
    QTemporaryDir dir;
    const auto cast = Cast(11);
    QtPrintHost host;
    const QString sheet = dir.filePath(QStringLiteral("one.pdf"));
    // Only one of the eleven is exported, and its name is then looked for in the text, so a wrong
    // character would be noticed.
    host.ExportPdf({cast[3].get()}, PrintLayoutKind::Sheet, CPath::FromUtf8(sheet.toStdString()));
    // The newline in the pattern pins the whole number: without it, "Pages: 1" would also match 11
    // pages.
    QVERIFY(Run(QStringLiteral("pdfinfo"), {sheet}).contains(QRegularExpression(QStringLiteral("Pages: +1\n"))));
    QVERIFY(Run(QStringLiteral("pdftotext"), {sheet, QStringLiteral("-")}).contains(QStringLiteral("Runner 3")));
    const QString roster = dir.filePath(QStringLiteral("all.pdf"));
    host.ExportPdf(Pointers(cast), PrintLayoutKind::Roster, CPath::FromUtf8(roster.toStdString()));
    QVERIFY(Run(QStringLiteral("pdfinfo"), {roster}).contains(QRegularExpression(QStringLiteral("Pages: +2\n"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file is left
}

// The parent folders do not exist, so the file cannot be created. A return without an exception
// reaches QFAIL, and only a CFileException counts as the expected failure.
void PrintHostTest::exportThatCannotWriteNamesTheFile() {
    QTemporaryDir dir;
    const auto cast = Cast(1);
    QtPrintHost host;
    const std::string path = dir.filePath(QStringLiteral("no/such/folder/x.pdf")).toStdString();
    try {
        host.ExportPdf({cast[0].get()}, PrintLayoutKind::Sheet, CPath::FromUtf8(path));
        QFAIL("the write did not fail");
    } catch (const CFileException& e) {
        QVERIFY2(e.GetErrorMessage().find(path) != std::string::npos, e.GetErrorMessage().c_str());
    }
}

// The program finds the printing library beside itself (the build tree, Windows) or in its installed
// folder, loads it once and takes its entries.
void PrintHostTest::printingLibraryIsLoadedFromBesideTheProgram() {
    const QStringList folders = PrintingLibrary::ProgramFolders();
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders[0], QCoreApplication::applicationDirPath());
    QVERIFY2(folders[1].endsWith(QStringLiteral("/folkrin")), qPrintable(folders[1]));
    QTemporaryDir empty;
    // The empty folder comes first, so the search has to go on past a folder without the library.
    PrintingLibrary library({empty.path(), QStringLiteral(FOLKRIN_PROGRAM_FOLDER)});
    QString why;
    const PrintingEntries* entries = library.Entries(&why);
    QVERIFY2(entries, qPrintable(why));
    QCOMPARE(entries->nInterface, kPrintingInterface);
    QCOMPARE(QString::fromUtf8(entries->pszVersion), QStringLiteral(FOLKRIN_VERSION));
    QVERIFY(entries->pPrint && entries->pPreview && entries->pPrintPlain);
    QCOMPARE(library.Entries(&why), entries);
}

void PrintHostTest::printingLibraryThatCannotBeLoadedIsNamed() {
    QTemporaryDir dir;
    // This folder is never created. Both cases expect the message to name the path in the second
    // folder.
    const QString missing = dir.filePath(QStringLiteral("none"));
    struct Case {
        const char* what;
        QByteArray bytes;  // of the file in the folder; empty: no file
        const char* cause;
    };
    for (const Case& c : {Case{"missing", QByteArray(), "is missing"},
                          Case{"not a library", QByteArray("not a library\n"), "cannot be loaded"}}) {
        const QString path = dir.filePath(PrintingLibrary::FileName());
        // Clears what an earlier case left; on the first pass there is nothing to remove.
        QFile::remove(path);
        if (!c.bytes.isEmpty()) {
            // The file object ends with this block, which closes it, so the bytes are on disk
            // before the library is tried.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        PrintingLibrary library({missing, dir.path()});
        QString why;
        QVERIFY2(!library.Entries(&why), c.what);
        QVERIFY2(why.contains(QString::fromLatin1(c.cause)), qPrintable(why));
        // The message shows the path in the platform's own form, with backslashes on Windows, so
        // the expected path is converted too.
        QVERIFY2(why.contains(QDir::toNativeSeparators(path)), qPrintable(why));
    }
}

// Print and Print Preview without the printing library: the error box says why and nothing else opens.
void PrintHostTest::printWithoutThePrintingLibrarySaysWhy() {
    qt_support::FrontEnd front;
    QTemporaryDir dir;
    PrintingLibrary library({dir.path()});
    // The host is given a library whose only folder is empty. The library is declared first and so
    // is destroyed after the host.
    QtPrintHost host(library);
    const auto cast = Cast(2);
    // The answer is queued before the call, because the box is raised and answered while Print
    // runs.
    front.Desktop().QueueMessageBoxAnswer(IDOK);
    host.Print(nullptr, Pointers(cast), PrintLayoutKind::Roster);
    front.Desktop().QueueMessageBoxAnswer(IDOK);
    host.PrintPreview(nullptr, Pointers(cast), PrintLayoutKind::Sheet);
    QVERIFY_NO_DESKTOP_FAILURES(front.Desktop());
    const auto& boxes = front.Desktop().MessageBoxes();
    // One box for each of the two calls.
    QCOMPARE(boxes.size(), size_t(2));
    for (const MessageBoxCall& box : boxes) {
        QVERIFY2(box.text.starts_with("Printing is not available. The printing library is missing"), box.text.c_str());
        QVERIFY2(box.text.find(PrintingLibrary::FileName().toStdString()) != std::string::npos, box.text.c_str());
        QCOMPARE(box.type, UINT(MB_OK | MB_ICONSTOP));
    }
}

// This form of main creates a QApplication, which the dialogs and widgets here need.
QTEST_MAIN(PrintHostTest)
#include "print_host_test.moc"

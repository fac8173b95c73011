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

using namespace folkrin_qt;

namespace {

std::vector<std::unique_ptr<CNPC>> Cast(int count) {
    std::vector<std::unique_ptr<CNPC>> cast;
    for (int i = 0; i < count; ++i) {
        cast.push_back(std::make_unique<CNPC>());
        cast.back()->SetStreetName("Runner " + std::to_string(i));
    }
    return cast;
}

std::vector<const CNPC*> Pointers(const std::vector<std::unique_ptr<CNPC>>& cast) {
    std::vector<const CNPC*> out;
    for (const auto& npc : cast) out.push_back(npc.get());
    return out;
}

QString Run(const QString& program, const QStringList& args) { return qt_support::RunPdfTool(program, args); }

}  // namespace

class PrintHostTest : public QObject {
    Q_OBJECT
private slots:
    void previewPagesFollowTheLayoutChoice();
    void previewOpensLargeAtPageWidth();
    void printDialogOffersTheLayoutChoice();
    void exportWritesThePdf();
    void exportThatCannotWriteNamesTheFile();
};

void PrintHostTest::previewPagesFollowTheLayoutChoice() {
    const auto cast = Cast(11);
    std::vector<SheetContent> contents;
    for (const auto& npc : cast) contents.push_back(MakeSheetContent(*npc));
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, contents);
    const auto preview = MakePrintPreview(printer, contents, PrintLayoutKind::Sheet, nullptr);
    auto* choice = preview->findChild<QComboBox*>(QStringLiteral("layoutChoice"));
    QVERIFY(choice);
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->itemText(0), QStringLiteral("Sheet"));
    QCOMPARE(choice->itemText(1), QStringLiteral("Roster"));
    QCOMPARE(choice->itemText(2), QStringLiteral("Cards"));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    preview->show();
    pages->updatePreview();
    QCOMPARE(pages->pageCount(), 11);  // one sheet each
    choice->setCurrentIndex(1);
    QCOMPARE(pages->pageCount(), 2);  // ten blocks to a page
    choice->setCurrentIndex(2);
    QCOMPARE(pages->pageCount(), 2);  // nine cards to a page
    if (const QByteArray dir = qgetenv("FOLKRIN_PRINT_SHOTS"); !dir.isEmpty()) {
        preview->resize(900, 700);
        choice->setCurrentIndex(1);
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
    PreparePrinter(printer, contents);
    const auto preview = MakePrintPreview(printer, contents, PrintLayoutKind::Roster, nullptr);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    const QRect room = preview->screen()->availableGeometry();
    QVERIFY2(preview->height() >= room.height() * 8 / 10, qPrintable(QString::number(preview->height())));
    QVERIFY(preview->width() >= 600);
    QCOMPARE(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
    auto* fitWidth = preview->findChild<QAction*>(QStringLiteral("fitWidthAction"));
    QVERIFY(fitWidth);
    QVERIFY(fitWidth->isChecked());
    // The page, fitted to the width, is drawn at a size that can be read.
    QTest::qWait(50);
    QVERIFY2(pages->zoomFactor() >= 0.6, qPrintable(QString::number(pages->zoomFactor())));
    preview->close();
}

void PrintHostTest::printDialogOffersTheLayoutChoice() {
    QPrinter printer(QPrinter::HighResolution);
    QComboBox* choice = nullptr;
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
    QCOMPARE(choice->window(), kPrintDialogTakesTabs ? static_cast<QWidget*>(dialog.get()) : layoutDialog.get());
    choice->setCurrentIndex(1);
    QCOMPARE(ChosenLayout(choice), PrintLayoutKind::Roster);
}

void PrintHostTest::exportWritesThePdf() {
    QTemporaryDir dir;
    const auto cast = Cast(11);
    QtPrintHost host;
    const QString sheet = dir.filePath(QStringLiteral("one.pdf"));
    host.ExportPdf({cast[3].get()}, PrintLayoutKind::Sheet, CPath::FromUtf8(sheet.toStdString()));
    QVERIFY(Run(QStringLiteral("pdfinfo"), {sheet}).contains(QRegularExpression(QStringLiteral("Pages: +1\n"))));
    QVERIFY(Run(QStringLiteral("pdftotext"), {sheet, QStringLiteral("-")}).contains(QStringLiteral("Runner 3")));
    const QString roster = dir.filePath(QStringLiteral("all.pdf"));
    host.ExportPdf(Pointers(cast), PrintLayoutKind::Roster, CPath::FromUtf8(roster.toStdString()));
    QVERIFY(Run(QStringLiteral("pdfinfo"), {roster}).contains(QRegularExpression(QStringLiteral("Pages: +2\n"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file is left
}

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

QTEST_MAIN(PrintHostTest)
#include "print_host_test.moc"

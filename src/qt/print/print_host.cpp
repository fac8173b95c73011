#include "qt/print/print_host.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/ui/afxwin.h"
#include "print/paper.h"
#include "print/print_command.h"

namespace folkrin_qt {

namespace {

std::vector<SheetContent> ContentsOf(const std::vector<const CNPC*>& characters) {
    std::vector<SheetContent> contents;
    contents.reserve(characters.size());
    for (const CNPC* npc : characters) contents.push_back(MakeSheetContent(*npc));
    return contents;
}

QString TitleOf(const std::vector<SheetContent>& contents) {
    if (contents.size() == 1) return QString::fromStdString(contents.front().streetName);
    return QStringLiteral("Characters");
}

// Draws on the printer; a printer that cannot be drawn on is reported in the usual error box.
void PrintOn(QPrinter& printer, PrintLayoutKind layout, const std::vector<SheetContent>& contents) {
    if (folkrin_print::Render(printer, LayoutOf(layout), contents) < 0)
        AfxMessageBox("The pages could not be printed: the printer could not be started.", MB_OK | MB_ICONSTOP);
}

QWidget* ParentWidget() { return QApplication::activeWindow(); }

}  // namespace

folkrin_print::Layout LayoutOf(PrintLayoutKind kind) {
    switch (kind) {
        case PrintLayoutKind::Roster: return folkrin_print::Layout::Roster;
        case PrintLayoutKind::Cards: return folkrin_print::Layout::Cards;
        case PrintLayoutKind::Sheet: break;
    }
    return folkrin_print::Layout::Sheet;
}

QComboBox* MakeLayoutChoice(PrintLayoutKind layout, QWidget* parent) {
    auto* choice = new QComboBox(parent);
    choice->addItem(QStringLiteral("Sheet"));
    choice->addItem(QStringLiteral("Roster"));
    choice->addItem(QStringLiteral("Cards"));
    choice->setCurrentIndex(static_cast<int>(layout));
    choice->setObjectName(QStringLiteral("layoutChoice"));
    return choice;
}

PrintLayoutKind ChosenLayout(const QComboBox* choice) {
    switch (choice->currentIndex()) {
        case 1: return PrintLayoutKind::Roster;
        case 2: return PrintLayoutKind::Cards;
        default: return PrintLayoutKind::Sheet;
    }
}

void PreparePrinter(QPrinter& printer, const std::vector<SheetContent>& contents) {
    printer.setPageSize(folkrin_print::PageSizeOf(folkrin_print::DefaultPaper()));
    printer.setDocName(TitleOf(contents));
    printer.setCreator(QStringLiteral("Folkrin"));
}

std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, PrintLayoutKind layout, QComboBox** ppChoice,
                                              QWidget* parent) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    if (!kPrintDialogTakesTabs) return dialog;
    auto* tab = new QWidget;
    tab->setWindowTitle(QStringLiteral("Layout"));
    auto* form = new QFormLayout(tab);
    QComboBox* choice = MakeLayoutChoice(layout, tab);
    form->addRow(QStringLiteral("&Layout:"), choice);
    dialog->setOptionTabs({tab});
    *ppChoice = choice;
    return dialog;
}

std::unique_ptr<QDialog> MakeLayoutDialog(PrintLayoutKind layout, QComboBox** ppChoice, QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(QStringLiteral("Print"));
    dialog->setObjectName(QStringLiteral("layoutDialog"));
    auto* form = new QFormLayout(dialog.get());
    QComboBox* choice = MakeLayoutChoice(layout, dialog.get());
    form->addRow(QStringLiteral("&Layout:"), choice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    form->addRow(buttons);
    *ppChoice = choice;
    return dialog;
}

std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, const std::vector<SheetContent>& contents,
                                                      PrintLayoutKind layout, QWidget* parent) {
    auto preview = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    QComboBox* choice = MakeLayoutChoice(layout);
    if (auto* bar = preview->findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addWidget(new QLabel(QStringLiteral(" Layout: ")));
        bar->addWidget(choice);
    }
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, choice,
                     [&contents, choice](QPrinter* pPrinter) { PrintOn(*pPrinter, ChosenLayout(choice), contents); });
    QPrintPreviewWidget* pages = preview->findChild<QPrintPreviewWidget*>();
    QObject::connect(choice, &QComboBox::currentIndexChanged, preview.get(), [pages] {
        if (pages) pages->updatePreview();
    });
    // Large enough to read: most of the screen's height and about a page's width, the page fitted to
    // that width (the tool bar's own Fit width, so that its buttons agree).
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect room = screen->availableGeometry();
        const int height = room.height() * 9 / 10;
        const int width = std::min(room.width() * 9 / 10, std::max(700, height * 3 / 4 + 80));
        preview->resize(width, height);
    }
    if (auto* fitWidth = preview->findChild<QAction*>(QStringLiteral("fitWidthAction")); fitWidth != nullptr) {
        fitWidth->trigger();
    } else if (pages != nullptr) {
        pages->fitToWidth();
    }
    return preview;
}

void QtPrintHost::Print(CWnd*, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) {
    const std::vector<SheetContent> contents = ContentsOf(characters);
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, contents);
    QComboBox* choice = nullptr;
    std::unique_ptr<QDialog> layoutDialog;
    if (!kPrintDialogTakesTabs) {
        layoutDialog = MakeLayoutDialog(layout, &choice, ParentWidget());
        if (layoutDialog->exec() != QDialog::Accepted) return;
    }
    const std::unique_ptr<QPrintDialog> dialog = MakePrintDialog(printer, layout, &choice, ParentWidget());
    if (dialog->exec() != QDialog::Accepted) return;
    PrintOn(printer, ChosenLayout(choice), contents);
}

void QtPrintHost::PrintPreview(CWnd*, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) {
    const std::vector<SheetContent> contents = ContentsOf(characters);
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, contents);
    const std::unique_ptr<QPrintPreviewDialog> preview = MakePrintPreview(printer, contents, layout, ParentWidget());
    preview->exec();
}

void QtPrintHost::ExportPdf(const std::vector<const CNPC*>& characters, PrintLayoutKind layout, const CPath& path) {
    const std::vector<SheetContent> contents = ContentsOf(characters);
    const QByteArray pdf =
        folkrin_print::PdfOf(LayoutOf(layout), folkrin_print::DefaultPaper(), contents, TitleOf(contents));
    if (pdf.isEmpty()) AfxThrowFileException(CFileException::genericException, 0, path.Native());
    // The file is put in place whole when it is closed; a failed write leaves the old one.
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    file.Write(pdf.constData(), static_cast<UINT>(pdf.size()));
    file.Close();
}

}  // namespace folkrin_qt

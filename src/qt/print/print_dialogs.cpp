/*
 * Builds the dialogs that print a job, runs them and has the job's callback draw the pages. The
 * program reaches Print, Preview and PrintPlain through the table that folkrin_printing_entries
 * returns. Each sets up a printer, builds a dialog around it and blocks until that closes, so the
 * printer and the job must live that long. The picked layout is held only in the combo box, which
 * is read while the dialog owning it still exists.
 */
#include "qt/print/print_dialogs.h"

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

namespace folkrin_qt {

QComboBox* MakeLayoutChoice(PrintLayoutKind layout, QWidget* parent) {
    auto* choice = new QComboBox(parent);
    choice->addItem(QStringLiteral("Sheet"));
    choice->addItem(QStringLiteral("Roster"));
    choice->addItem(QStringLiteral("Cards"));
    // The enum value serves as the row number, so the rows added above must follow its order, and
    // ChosenLayout must map the same numbers back.
    choice->setCurrentIndex(static_cast<int>(layout));
    choice->setObjectName(QStringLiteral("layoutChoice"));
    return choice;
}

PrintLayoutKind ChosenLayout(const QComboBox* choice) {
    switch (choice->currentIndex()) {
        case 1: return PrintLayoutKind::Roster;
        case 2: return PrintLayoutKind::Cards;
        // Row 0, and also -1, which Qt gives when no row is selected.
        default: return PrintLayoutKind::Sheet;
    }
}

void PreparePrinter(QPrinter& printer, const PrintJob& job) {
    printer.setPageSize(job.paper);
    printer.setDocName(job.strTitle);
    printer.setCreator(QStringLiteral("Folkrin"));
}

std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, PrintLayoutKind layout, QComboBox** ppChoice,
                                              QWidget* parent) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    // Leaving here keeps *ppChoice as it was, so Print goes on using the combo box of the layout
    // dialog it has already run.
    if (!kPrintDialogTakesTabs) return dialog;
    // Made without a parent because setOptionTabs hands it to the dialog; its window title becomes
    // the tab's label.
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

std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, const PrintJob& job, QWidget* parent) {
    auto preview = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    QComboBox* choice = MakeLayoutChoice(job.layout);
    if (auto* bar = preview->findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addWidget(new QLabel(QStringLiteral(" Layout: ")));
        bar->addWidget(choice);
    }
    // The combo box is read at each paint request, not once, so a redraw picks up the layout
    // chosen by then.
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, choice,
                     [&job, choice](QPrinter* pPrinter) { job.draw(*pPrinter, ChosenLayout(choice)); });
    QPrintPreviewWidget* pages = preview->findChild<QPrintPreviewWidget*>();
    // updatePreview makes the widget ask for its pages again, which ends in the paintRequested
    // handler above.
    QObject::connect(choice, &QComboBox::currentIndexChanged, preview.get(), [pages] {
        if (pages) pages->updatePreview();
    });
    // Large enough to read: most of the screen's height and about a page's width, the page fitted to
    // that width (the tool bar's own Fit width, so that its buttons agree).
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect room = screen->availableGeometry();
        const int height = room.height() * 9 / 10;
        // With 1920 x 1040 available the height is 936 and the width 936 * 3 / 4 + 80 = 782. With
        // 1024 x 728 the height is 655, which would give 571, so the floor of 700 applies. The
        // 9/10 limit is taken last and wins over that floor on a very narrow screen.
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

namespace {

void Print(const PrintJob& job, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, job);
    QComboBox* choice = nullptr;
    // Declared outside the branch because it owns the combo box that is read after the print
    // dialog has closed.
    std::unique_ptr<QDialog> layoutDialog;
    if (!kPrintDialogTakesTabs) {
        layoutDialog = MakeLayoutDialog(job.layout, &choice, parent);
        if (layoutDialog->exec() != QDialog::Accepted) return;
    }
    const std::unique_ptr<QPrintDialog> dialog = MakePrintDialog(printer, job.layout, &choice, parent);
    if (dialog->exec() != QDialog::Accepted) return;
    job.draw(printer, ChosenLayout(choice));
}

void Preview(const PrintJob& job, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, job);
    const std::unique_ptr<QPrintPreviewDialog> preview = MakePrintPreview(printer, job, parent);
    preview->exec();
}

void PrintPlain(const QString& strTitle, const std::function<void(QPagedPaintDevice&)>& draw, QWidget* parent) {
    QPrinter printer;
    printer.setDocName(strTitle);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return;
    draw(printer);
}

// Print and Preview have the same signature, so swapping them here would still compile; the order
// must follow the fields of PrintingEntries.
constexpr PrintingEntries kEntries{kPrintingInterface, FOLKRIN_VERSION, Print, Preview, PrintPlain};

}  // namespace

}  // namespace folkrin_qt

const folkrin_qt::PrintingEntries* folkrin_printing_entries() { return &folkrin_qt::kEntries; }

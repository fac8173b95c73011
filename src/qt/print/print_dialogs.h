// The dialogs of printing: Qt's print dialog and print preview, with the choice of layout. They need
// Qt's printing (Qt PrintSupport), so they are built into a library of their own, folkrin-printing,
// which the desktop program loads at its first print command (PrintingLibrary, print_host.h): a run
// that prints nothing loads none of Qt's printing. The library holds no code of the program's; what
// it prints, the program draws through the job's callback.
#pragma once

#include <QDialog>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

#include "app/print_host.h"

class QComboBox;
class QPagedPaintDevice;
class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

#ifdef FOLKRIN_PRINTING_LIBRARY
#define FOLKRIN_PRINTING_API Q_DECL_EXPORT
#else
#define FOLKRIN_PRINTING_API Q_DECL_IMPORT
#endif

namespace folkrin_qt {

// Draws the pages on the device in the layout (and says so when the device cannot be drawn on).
using DrawPages = std::function<void(QPagedPaintDevice& device, PrintLayoutKind layout)>;

// What a print command prints: the document's name, the paper, the layout offered first and the
// drawing of the pages.
struct PrintJob {
    QString strTitle;
    QPageSize paper;
    PrintLayoutKind layout = PrintLayoutKind::Sheet;
    DrawPages draw;
};

// The layout choice: "Sheet", "Roster", "Cards", in the order of PrintLayoutKind.
FOLKRIN_PRINTING_API QComboBox* MakeLayoutChoice(PrintLayoutKind layout, QWidget* parent = nullptr);
FOLKRIN_PRINTING_API PrintLayoutKind ChosenLayout(const QComboBox* choice);

// A printer on the job's paper, named after what it prints.
FOLKRIN_PRINTING_API void PreparePrinter(QPrinter& printer, const PrintJob& job);

// Whether the print dialog shows a tab the program adds. Qt's own does; on Windows the print dialog
// is the system's, which shows none, so there the layout is chosen in a small dialog of its own
// before it.
#ifdef Q_OS_WIN
inline constexpr bool kPrintDialogTakesTabs = false;
#else
inline constexpr bool kPrintDialogTakesTabs = true;
#endif

// The system print dialog with a "Layout" tab holding the choice (*ppChoice); not yet run. Where the
// print dialog takes no tabs, it has none and *ppChoice is left as it is.
FOLKRIN_PRINTING_API std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, PrintLayoutKind layout,
                                                                   QComboBox** ppChoice, QWidget* parent);

// "Print": the layout choice (*ppChoice) with OK and Cancel, for where the print dialog takes no
// tabs; not yet run.
FOLKRIN_PRINTING_API std::unique_ptr<QDialog> MakeLayoutDialog(PrintLayoutKind layout, QComboBox** ppChoice,
                                                               QWidget* parent);

// The print preview with the layout choice in its tool bar: the pages follow the choice. The job
// must outlive the dialog. Not yet run.
FOLKRIN_PRINTING_API std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, const PrintJob& job,
                                                                           QWidget* parent);

// What the library offers the program, found by the name kPrintingEntry.
struct PrintingEntries {
    // The interface's number (kPrintingInterface) and the version of Folkrin the library was built
    // for: the program takes only a library of its own build.
    int nInterface;
    const char* pszVersion;
    // The print dialog (after the layout dialog where the print dialog takes no tabs); prints the
    // job in the layout chosen when the person confirms.
    void (*pPrint)(const PrintJob& job, QWidget* parent);
    // The print preview of the job; it can print from there.
    void (*pPreview)(const PrintJob& job, QWidget* parent);
    // The print dialog without a choice of layout, at the printer's screen resolution; draws on the
    // printer when the person confirms.
    void (*pPrintPlain)(const QString& strTitle, const std::function<void(QPagedPaintDevice&)>& draw, QWidget* parent);
};

inline constexpr int kPrintingInterface = 1;
inline constexpr char kPrintingEntry[] = "folkrin_printing_entries";

}  // namespace folkrin_qt

// The library's one entry, looked up by name once it is loaded.
extern "C" FOLKRIN_PRINTING_API const folkrin_qt::PrintingEntries* folkrin_printing_entries();

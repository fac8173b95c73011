// Printing on the Qt desktop: the system print dialog with a choice of layout, the print preview,
// and PDF export, all drawing the sheet content with the print layouts (src/print).
#pragma once

#include <QString>
#include <QDialog>
#include <memory>
#include <vector>

#include "app/print_host.h"
#include "print/print_layout.h"
#include "sheet/sheet_content.h"

class QComboBox;
class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace folkrin_qt {

class QtPrintHost : public CPrintHost {
public:
    void Print(CWnd* pParent, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) override;
    void PrintPreview(CWnd* pParent, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) override;
    void ExportPdf(const std::vector<const CNPC*>& characters, PrintLayoutKind layout, const CPath& path) override;
};

folkrin_print::Layout LayoutOf(PrintLayoutKind kind);

// The layout choice: "Sheet", "Roster", "Cards", in the order of PrintLayoutKind.
QComboBox* MakeLayoutChoice(PrintLayoutKind layout, QWidget* parent = nullptr);
PrintLayoutKind ChosenLayout(const QComboBox* choice);

// A printer on the paper of the locale, named after what it prints.
void PreparePrinter(QPrinter& printer, const std::vector<SheetContent>& contents);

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
std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, PrintLayoutKind layout, QComboBox** ppChoice,
                                              QWidget* parent);

// "Print": the layout choice (*ppChoice) with OK and Cancel, for where the print dialog takes no
// tabs; not yet run.
std::unique_ptr<QDialog> MakeLayoutDialog(PrintLayoutKind layout, QComboBox** ppChoice, QWidget* parent);

// The print preview with the layout choice in its tool bar: the pages follow the choice. The
// contents must outlive the dialog. Not yet run.
std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, const std::vector<SheetContent>& contents,
                                                      PrintLayoutKind layout, QWidget* parent);

}  // namespace folkrin_qt

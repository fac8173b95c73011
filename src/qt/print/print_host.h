// Printing on the Qt desktop: the system print dialog with a choice of layout, the print preview,
// and PDF export, all drawing the sheet content with the print layouts (src/print).
#pragma once

#include <QString>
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

// The system print dialog with a "Layout" tab holding the choice (*ppChoice); not yet run.
std::unique_ptr<QPrintDialog> MakePrintDialog(QPrinter& printer, PrintLayoutKind layout, QComboBox** ppChoice,
                                              QWidget* parent);

// The print preview with the layout choice in its tool bar: the pages follow the choice. The
// contents must outlive the dialog. Not yet run.
std::unique_ptr<QPrintPreviewDialog> MakePrintPreview(QPrinter& printer, const std::vector<SheetContent>& contents,
                                                      PrintLayoutKind layout, QWidget* parent);

}  // namespace folkrin_qt

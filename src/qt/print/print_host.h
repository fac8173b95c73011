// Printing on the Qt desktop: the system print dialog with a choice of layout, the print preview,
// and PDF export, all drawing the sheet content with the print layouts (src/print). The dialogs come
// from the printing library (print_dialogs.h), loaded at the first print command; Export PDF needs
// none of it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/print_host.h"
#include "print/print_layout.h"
#include "qt/print/print_dialogs.h"
#include "sheet/sheet_content.h"

class QLibrary;
class QPagedPaintDevice;
class QWidget;

namespace folkrin_qt {

// The printing library, loaded from the first of its folders that holds it when it is first asked
// for, and kept loaded.
class PrintingLibrary {
public:
    explicit PrintingLibrary(QStringList folders);
    ~PrintingLibrary();
    PrintingLibrary(const PrintingLibrary&) = delete;
    PrintingLibrary& operator=(const PrintingLibrary&) = delete;

    // The library's entries; null, with *pWhy saying why (naming the file), when it cannot be loaded
    // or is not of this build.
    const PrintingEntries* Entries(QString* pWhy);

    // The library's file name (folkrin-printing.so, folkrin-printing.dll).
    static QString FileName();
    // Where the program looks: beside itself (the build tree, Windows), then in its installed folder
    // (lib/folkrin beside bin).
    static QStringList ProgramFolders();

private:
    QStringList m_folders;
    QLibrary* m_pLibrary = nullptr;
    const PrintingEntries* m_pEntries = nullptr;
};

// The library the program prints with (from ProgramFolders()).
PrintingLibrary& ProgramPrintingLibrary();

// The library's entries; null after an error box saying why printing is not available.
const PrintingEntries* PrintingEntriesOrSay(PrintingLibrary& library);

class QtPrintHost : public CPrintHost {
public:
    explicit QtPrintHost(PrintingLibrary& library = ProgramPrintingLibrary()) : m_library(library) {}
    void Print(CWnd* pParent, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) override;
    void PrintPreview(CWnd* pParent, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) override;
    void ExportPdf(const std::vector<const CNPC*>& characters, PrintLayoutKind layout, const CPath& path) override;

private:
    PrintingLibrary& m_library;
};

folkrin_print::Layout LayoutOf(PrintLayoutKind kind);

// The print job of the characters' sheet contents (kept by the job) on the paper of the locale, named
// after what it prints; its pages are drawn with the print layouts, and a printer that cannot be
// drawn on is reported in the usual error box.
PrintJob JobOf(std::vector<SheetContent> contents, PrintLayoutKind layout);

}  // namespace folkrin_qt

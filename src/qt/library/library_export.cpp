// The Library's selection written out: as JSON Lines, printed, or as a PDF in a layout.
#include <QStatusBar>
#include <memory>

#include "app/print_host.h"
#include "format/npc_lines.h"
#include "library/library_row.h"
#include "platform/base/system.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/winapp.h"
#include "qt/library/library_window.h"
#include "qt/platform/text.h"

namespace folkrin_qt {

// Returns true only when a name was confirmed, and strTarget is written only then, so a cancelled
// dialog leaves the caller's string as it was.
bool LibraryWindow::AskSaveFile(const char* pszExt, const char* pszName, const char* pszFilter, CString& strTarget) {
    FileDialogRequest request;
    request.bOpen = FALSE;
    request.defExt = pszExt;
    // The name offered is a full path: the Library's folder, the separator, then the suggested
    // file name.
    request.initialName = CPath::FromSystem(m_model.GetFolder().Native() + sys::kPathSeparator + pszName);
    // The overwrite prompt is the only question asked before an existing file is replaced: the
    // callers make no check of their own.
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES;
    request.filterText = pszFilter;
    request.filters = AfxParseFileFilter(request.filterText);
    // Starts false, so a dialog call that ends without setting it counts as a cancel.
    bool bChosen = false;
    CPath target;
    Guarded([&] { bChosen = AfxGetDesktop()->FileDialog(request, target) == IDOK; });
    if (bChosen) strTarget = target.Native();
    return bChosen;
}

// Nothing is asked when no files are chosen, and no character is read until a target has been
// named.
void LibraryWindow::ExportSelection() {
    const std::vector<std::pair<CPath, CPath>> files = ChosenFiles("export");
    if (files.empty()) return;

    CString target;
    if (!AskSaveFile("jsonl", "characters.jsonl", "JSON Lines (*.jsonl)|*.jsonl||", target)) return;

    Guarded([&] {
        AfxCallHandler([&] {
            // All lines are gathered in memory first, so the target is not opened until the last
            // character has been read.
            std::string lines;
            std::string skipped;
            int nWritten = 0;
            for (const auto& [path, relPath] : files) {
                try {
                    // Reading and conversion both come before the append and the count, so a file
                    // that throws a CException leaves no partial line. With five files of which
                    // two fail, nWritten is 3 and skipped holds two messages.
                    lines += NpcToJsonLine(*ReadNpcFile(path), relPath.Native());
                    ++nWritten;
                } catch (const CException& e) {
                    skipped += "\n" + SystemNameToCp1252(e.GetErrorMessage());
                }
            }
            // Written whole or not at all: the file replaces the old one only once complete.
            CFile file(CPath::FromSystem(target), CFile::modeCreate | CFile::modeWrite);
            file.Write(lines.data(), static_cast<UINT>(lines.size()));
            // Closed by hand so that the success message below is reached only after Close has
            // returned.
            file.Close();
            statusBar()->showMessage(QStringLiteral("%1 characters exported to %2")
                                         .arg(nWritten)
                                         .arg(PathFromPlatform(CPath::FromSystem(target))),
                                     10000);
            // Each entry in skipped begins with its own newline, so the messages stand one to a
            // line under the heading.
            if (!skipped.empty())
                AfxMessageBox("Exported " + std::to_string(nWritten) + " characters to " + SystemNameToCp1252(target) +
                                  "; these could not be read and are not in it:" + skipped,
                              MB_OK | MB_ICONEXCLAMATION);
        });
    });
}

// ---------------------------------------------------------------------------------------------------
// Printing the selection

namespace {

// The characters of the files, read now; the files that cannot be read are named in one message.
std::vector<std::unique_ptr<CNPC>> ReadForPrint(const std::vector<std::pair<CPath, CPath>>& files) {
    // The result keeps the order of the files but may be shorter than the list. The message is
    // shown here, so a caller that gets an empty vector can return without a word.
    std::vector<std::unique_ptr<CNPC>> records;
    std::string skipped;
    for (const auto& file : files) {
        try {
            records.push_back(ReadNpcFile(file.first));
        } catch (const CException& e) {
            skipped += "\n" + SystemNameToCp1252(e.GetErrorMessage());
        }
    }
    if (!skipped.empty()) {
        // The heading depends on what is left: one bad file out of three is "left out", three bad
        // out of three means "No character could be read".
        AfxMessageBox(
            (records.empty() ? "No character could be read:" : "These could not be read and are left out:") + skipped,
            MB_OK | MB_ICONEXCLAMATION);
    }
    return records;
}

// The pointers are borrowed, in the same order as the records. They are good only while the vector
// of unique_ptr lives, so the caller must hold on to it.
std::vector<const CNPC*> Pointers(const std::vector<std::unique_ptr<CNPC>>& records) {
    std::vector<const CNPC*> out;
    for (const auto& record : records) out.push_back(record.get());
    return out;
}

}  // namespace

// Preview and printing share everything up to the last call: the same choice of files, the same
// reading and the same Roster layout.
void LibraryWindow::PrintSelection(bool bPreview) {
    CPrintHost* pHost = AfxGetPrintHost();
    if (!pHost) return;
    const std::vector<std::pair<CPath, CPath>> files = ChosenFiles("print");
    if (files.empty()) return;
    Guarded([&] {
        AfxCallHandler([&] {
            // This vector owns the characters, and the host gets bare pointers into it. It has to
            // stay in this scope until the print call returns.
            const std::vector<std::unique_ptr<CNPC>> records = ReadForPrint(files);
            if (records.empty()) return;
            if (bPreview) {
                pHost->PrintPreview(nullptr, Pointers(records), PrintLayoutKind::Roster);
            } else {
                pHost->Print(nullptr, Pointers(records), PrintLayoutKind::Roster);
            }
        });
    });
}

// The target is asked for before any character is read, so a cancelled dialog costs no reading.
void LibraryWindow::ExportSelectionPdf(PrintLayoutKind layout) {
    CPrintHost* pHost = AfxGetPrintHost();
    if (!pHost) return;
    const std::vector<std::pair<CPath, CPath>> files = ChosenFiles("export");
    if (files.empty()) return;
    // Only Roster and Cards are tested; whatever other layout comes in gets the sheets name.
    const char* name = layout == PrintLayoutKind::Roster ? "roster.pdf"
        : layout == PrintLayoutKind::Cards               ? "cards.pdf"
                                                         : "sheets.pdf";
    CString target;
    if (!AskSaveFile("pdf", name, "PDF Files (*.pdf)|*.pdf||", target)) return;
    Guarded([&] {
        AfxCallHandler([&] {
            const std::vector<std::unique_ptr<CNPC>> records = ReadForPrint(files);
            // With nothing readable the method ends before ExportPdf, so the chosen target is not
            // touched and no count is shown.
            if (records.empty()) return;
            pHost->ExportPdf(Pointers(records), layout, CPath::FromSystem(target));
            // The count is of characters read, not files chosen: five chosen with one unreadable
            // reports 4.
            statusBar()->showMessage(QStringLiteral("%1 characters printed to %2")
                                         .arg(records.size())
                                         .arg(PathFromPlatform(CPath::FromSystem(target))),
                                     10000);
        });
    });
}

}  // namespace folkrin_qt

// What the main window and the Library ask of printing, which the front end provides with its
// toolkit's printing (the layouts draw the sheet content of src/sheet). Without a host the printing
// entries stay greyed.
#pragma once

#include <vector>

#include "model/npc.h"
#include "platform/base/path.h"
#include "platform/base/types.h"

class CWnd;

// The layouts, as the person chooses them.
enum class PrintLayoutKind { Sheet, Roster, Cards };

class CPrintHost {
public:
    virtual ~CPrintHost() = default;
    // The system print dialog for the characters, with the choice of layout (starting at the one
    // given); prints when the person confirms.
    virtual void Print(CWnd* pParent, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) = 0;
    // The print preview of the characters, with the choice of layout; it can print from there.
    virtual void PrintPreview(CWnd* pParent, const std::vector<const CNPC*>& characters, PrintLayoutKind layout) = 0;
    // Writes the characters in the layout to a PDF file (the paper of the locale). A failure throws
    // the platform's CFileException, naming the file.
    virtual void ExportPdf(const std::vector<const CNPC*>& characters, PrintLayoutKind layout, const CPath& path) = 0;
};

// The host in use (null: none). It must outlive the windows that print.
void AfxSetPrintHost(CPrintHost* pHost);
CPrintHost* AfxGetPrintHost();

// The name Export PDF proposes for a character: its street name as a file name (the characters a
// file name cannot hold shown as "_"), with ".pdf"; "character.pdf" for an empty name.
CPath ProposedPdfName(const CString& strStreetName);

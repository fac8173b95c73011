// The Encounter window's file commands (new, open, save, writing the damage back into the characters'
// files) and the printing and PDF export of its initiative sheet.
#include "qt/encounter/encounter_window.h"

#include <QDialog>
#include <QStatusBar>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "app/encounter_host.h"
#include "encounter/encounter_file.h"
#include "library/recent_files.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/system.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/winapp.h"
#include "print/paper.h"
#include "qt/encounter/encounter_messages.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/text.h"
#include "qt/print/print_host.h"
#include "rules/damage.h"

namespace folkrin_qt {

namespace {

constexpr const char kPdfFilter[] = "PDF Files (*.pdf)|*.pdf||";

// Runs a call of the program's under the desktop's guard (a failure becomes the usual error box).
void Guarded(const std::function<void()>& call) {
    if (auto* desktop = dynamic_cast<QtDesktop*>(&*AfxGetDesktop())) {
        desktop->Forward([&] {
            call();
            return TRUE;
        });
    } else {
        call();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Files

bool EncounterWindow::AskFile(bool bOpen, const char* pszExt, const char* pszName, const char* pszFilter, CPath& path) {
    FileDialogRequest request;
    request.bOpen = bOpen ? TRUE : FALSE;
    request.defExt = pszExt;
    const CPath name = CPath::FromUtf8(pszName);
    request.initialName = m_strPath.empty() ? name : m_strPath.Folder() + "/" + name;
    request.flags = bOpen ? (OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_LONGNAMES)
                          : (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES);
    request.filterText = pszFilter;
    request.filters = AfxParseFileFilter(request.filterText);
    bool bChosen = false;
    CPath chosen;
    Guarded([&] { bChosen = AfxGetDesktop()->FileDialog(request, chosen) == IDOK; });
    if (bChosen) path = chosen;
    return bChosen;
}

bool EncounterWindow::AskToSave() {
    if (!IsModified() || m_encounter.Combatants().empty()) return true;
    const QString name = m_strPath.empty() ? QStringLiteral("this encounter") : PathFromPlatform(m_strPath.Name());
    const int nAnswer = Ask("Do you want to save " + name.toStdString() + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDCANCEL) return false;
    if (nAnswer == IDYES) return Save();
    return true;
}

bool EncounterWindow::NewEncounter() {
    if (!AskToSave()) return false;
    m_encounter.Reset(EncounterState{});
    m_strPath = CPath();
    m_nSavedRevision = m_encounter.Revision();
    Changed();
    return true;
}

bool EncounterWindow::OpenFile(const CPath& path) {
    if (!AskToSave()) return false;
    std::vector<std::string> warnings;
    std::string error;
    bool bRead = false;
    EncounterState state;
    try {
        state = LoadEncounterFile(path, &warnings, &error);
        bRead = true;
    } catch (const CMemoryException&) {
        throw;
    } catch (const CException& e) {
        if (error.empty()) error = e.GetErrorMessage();
    }
    if (!bRead) {
        ForgetRecentEncounter(path);
        emit recentChanged();
        Ask("The encounter could not be opened.\n" + error, MB_OK | MB_ICONSTOP);
        return false;
    }
    m_encounter.Reset(std::move(state));
    m_strPath = path;
    m_nSavedRevision = m_encounter.Revision();
    NoteRecentEncounter(path);
    emit recentChanged();
    Changed();
    if (!warnings.empty()) {
        Ask("These characters' files could not be read; they stay in the encounter with their saved damage and "
            "score:" +
                Joined(warnings),
            MB_OK | MB_ICONEXCLAMATION);
    }
    return true;
}

void EncounterWindow::Restore(EncounterState state, const CPath& savedPath) {
    m_encounter.Reset(std::move(state));
    m_strPath = savedPath;
    m_nSavedRevision = UINT64_MAX;  // not saved
    Changed();
}

bool EncounterWindow::SaveTo(const CPath& path) {
    bool bSaved = false;
    Guarded([&] {
        AfxCallHandler([&] {
            SaveEncounterFile(path, m_encounter.State());
            bSaved = true;
        });
    });
    if (!bSaved) return false;
    m_strPath = path;
    m_nSavedRevision = m_encounter.Revision();
    NoteRecentEncounter(path);
    emit recentChanged();
    Changed();
    return true;
}

bool EncounterWindow::Save() {
    if (m_strPath.empty()) return SaveAs();
    return SaveTo(m_strPath);
}

bool EncounterWindow::SaveAs() {
    CPath path;
    if (!AskFile(false, "encounter", "fight.encounter", kEncounterFilter, path)) return false;
    return SaveTo(path);
}

void EncounterWindow::WriteDamageBack() {
    std::vector<WriteBackTarget> targets = WriteBackTargets(m_encounter);
    if (targets.empty()) {
        Ask("No combatant stands for a character file: copies and player characters are never written.",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::vector<std::string> changed;
    for (const WriteBackTarget& t : targets) {
        if (t.bChanged) changed.push_back(t.strFile.Native());
    }
    if (!changed.empty()) {
        const int nAnswer = Ask("These files changed on disk since the encounter read them:" + Joined(changed) +
                                    "\n\nWrite the damage into them as they are now? Yes writes every file, No only "
                                    "the unchanged ones.",
                                MB_YESNOCANCEL | MB_ICONQUESTION);
        if (nAnswer == IDCANCEL) return;
        if (nAnswer == IDNO) std::erase_if(targets, [](const WriteBackTarget& t) { return t.bChanged; });
    }
    const std::vector<std::string> errors = ::WriteDamageBack(m_encounter, targets);
    Changed();
    if (!errors.empty()) {
        Ask("The damage could not be written into these files:" + Joined(errors), MB_OK | MB_ICONSTOP);
    } else {
        statusBar()->showMessage(QStringLiteral("The damage is written into %1 file(s).").arg(targets.size()), 5000);
    }
}

// ---------------------------------------------------------------------------------------------------
// Printing

folkrin_print::InitiativeSheet EncounterWindow::Sheet() const {
    folkrin_print::InitiativeSheet sheet;
    sheet.strTitle = m_strPath.empty() ? std::string("Untitled") : m_strPath.Name().Native();
    sheet.strStatus = m_encounter.StatusText();
    for (const size_t i : m_encounter.Order()) {
        const Combatant& c = m_encounter.Combatants()[i];
        folkrin_print::InitiativeRow row;
        row.strName = c.strName;
        row.strScore = InitiativeText(c);
        row.strReaction = std::to_string(c.nReaction);
        row.strDice = std::to_string(c.nDice);
        row.nStun = c.Damage(damageStun);
        row.nPhysical = c.Damage(damagePhysical);
        row.strOverflow = c.Damage(damageOverflow) != 0 ? std::to_string(c.Damage(damageOverflow)) : std::string();
        row.strCondition = ConditionText(c.GetCondition());
        row.bDown = c.IsDown();
        row.bMarked = c.nId == m_encounter.State().nMarker;
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

void EncounterWindow::PrintSheet() {
    const PrintingEntries* entries = PrintingEntriesOrSay(ProgramPrintingLibrary());
    if (entries == nullptr) return;
    entries->pPrintPlain(
        QStringLiteral("Initiative"),
        [this](QPagedPaintDevice& printer) {
            if (folkrin_print::RenderInitiative(printer, Sheet()) < 0) {
                Ask("The initiative sheet could not be printed.", MB_OK | MB_ICONSTOP);
            }
        },
        this);
}

void EncounterWindow::ExportSheetPdf(const CPath& pathGiven) {
    CPath path = pathGiven;
    if (path.empty() && !AskFile(false, "pdf", "initiative.pdf", kPdfFilter, path)) return;
    Guarded([&] {
        AfxCallHandler([&] {
            const QByteArray pdf = folkrin_print::InitiativePdfOf(Sheet(), folkrin_print::DefaultPaper());
            if (pdf.isEmpty()) AfxThrowFileException(CFileException::genericException, 0, path);
            // The file is put in place whole when it is closed; a failed write leaves the old one.
            CFile file(path, CFile::modeCreate | CFile::modeWrite);
            file.Write(pdf.constData(), static_cast<UINT>(pdf.size()));
            file.Close();
        });
    });
}

}  // namespace folkrin_qt

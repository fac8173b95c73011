#include "app/main_frame.h"

#include <map>

#include "app/archetype_dlg.h"
#include "app/encounter_host.h"
#include "app/library_host.h"
#include "app/path_parts.h"
#include "app/print_host.h"
#include "settings/regsettings.h"
#include "settings/settings_keys.h"
#include "library/archetypes.h"
#include "library/library_row.h"
#include "model/npc.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/system.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/winapp.h"
#include "res/templates.h"

using namespace folkrin_main;

namespace {

CLibraryHost*& Host() {
    static CLibraryHost* host = nullptr;
    return host;
}

}  // namespace

void AfxSetLibraryHost(CLibraryHost* pHost) { Host() = pHost; }
CLibraryHost* AfxGetLibraryHost() { return Host(); }

BEGIN_MESSAGE_MAP(CNPCMainFrame, CNPCMainDlg)
    ON_COMMAND(ID_FILE_NEW, OnNew)
    ON_COMMAND(ID_FILE_NEW_FROM_ARCHETYPE, OnNewFromArchetype)
    ON_COMMAND(ID_FILE_LOAD, OnLoad)
    ON_COMMAND_RANGE(ID_FILE_RECENT_FIRST, ID_FILE_RECENT_LAST, OnRecentFile)
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_FILE_PRINT, OnPrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreview)
    ON_COMMAND(ID_FILE_EXPORT_PDF, OnExportPdf)
    ON_COMMAND(ID_FILE_LIBRARY, OnLibrary)
    ON_COMMAND(ID_FILE_NEW_ENCOUNTER, OnNewEncounter)
    ON_COMMAND(ID_FILE_OPEN_ENCOUNTER, OnOpenEncounter)
    ON_COMMAND_RANGE(ID_FILE_ENCOUNTER_RECENT_FIRST, ID_FILE_ENCOUNTER_RECENT_LAST, OnRecentEncounter)
    ON_COMMAND(ID_FILE_QUIT, OnQuit)
    ON_COMMAND(ID_HELP_ABOUT, OnAbout)
END_MESSAGE_MAP()

CNPCMainFrame::CNPCMainFrame(const CPath& startPath, CWnd* pParent) : CNPCMainDlg(startPath, pParent) {}

CNPCMainFrame::~CNPCMainFrame() {
    // The Library asks nothing more of a window that is gone.
    if (CLibraryHost* pHost = AfxGetLibraryHost()) pHost->MainWindowClosing(this);
    if (CEncounterHost* pHost = AfxGetEncounterHost()) pHost->MainWindowClosing(this);
}

BOOL CNPCMainFrame::OnInitDialog() {
    // The bar comes first, so that the window already has its full height when the stored position
    // is restored, and stays even when the start-up file fails to load.
    CMenu menu;
    if (menu.LoadMenu(IDR_MAIN_MENU)) {
        SetMenu(&menu);
        menu.Detach();  // the window owns it now
    }
    AfxSetWindowAccelerators(m_hWnd, LoadAccelerators(IDR_MAIN_MENU));
    if (CMenu* pMenu = GetMenu(); pMenu && AfxGetLibraryHost())
        pMenu->EnableMenuItem(ID_FILE_LIBRARY, MF_BYCOMMAND | MF_ENABLED);
    if (CMenu* pMenu = GetMenu(); pMenu && AfxGetEncounterHost()) {
        for (UINT nID : {ID_FILE_NEW_ENCOUNTER, ID_FILE_OPEN_ENCOUNTER})
            pMenu->EnableMenuItem(nID, MF_BYCOMMAND | MF_ENABLED);
    }
    ReadRecentFiles();
    UpdateEncounterMenu();
    return CNPCMainDlg::OnInitDialog();
}

void CNPCMainFrame::EnableButtons() {
    CNPCMainDlg::EnableButtons();
    if (CMenu* pMenu = GetMenu()) {
        pMenu->EnableMenuItem(ID_FILE_SAVE, MF_BYCOMMAND | MF_ENABLED);
        pMenu->EnableMenuItem(ID_FILE_SAVE_AS, MF_BYCOMMAND | MF_ENABLED);
        if (AfxGetPrintHost() != nullptr) {
            for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_EXPORT_PDF})
                pMenu->EnableMenuItem(nID, MF_BYCOMMAND | MF_ENABLED);
        }
    }
}

namespace {

// A FIFO, a device or a socket where a character file was expected: it is never opened (a FIFO would
// give an empty read, a device anything at all).
class CNotRegularFileException : public CFileException {
public:
    explicit CNotRegularFileException(const CPath& path) : CFileException(invalidFile, path) {}
    std::string GetErrorMessage() const override {
        return "\"" + m_strFileName.ToRecordText() + "\" is not a regular file: only a character file can be opened.";
    }
};

}  // namespace

void CNPCMainFrame::LoadNPC(const CPath& path) {
    sys::PathKind kind = sys::PathKind::missing;
    if (sys::KindOf(path, &kind) == 0 && kind == sys::PathKind::other) throw CNotRegularFileException(path);
    CNPCMainDlg::LoadNPC(path);
    NoteRecentFile(path);
}

void CNPCMainFrame::SaveNPC(const CPath& path) {
    CNPCMainDlg::SaveNPC(path);
    NoteRecentFile(path);
    if (CLibraryHost* pHost = AfxGetLibraryHost()) pHost->CharacterSaved(CompletePath(path));
}

// ---------------------------------------------------------------------------------------------------
// Recent characters

namespace {

CRecentFiles ReadStoredRecentFiles() {
    CRegistrySession session;  // the settings file is read once for all the values
    CRegSettings store(kRecentKey, HKEY_CURRENT_USER);
    std::map<CString, CString> values;
    for (const CString& name : CRecentFiles::ValueNames()) {
        CString value;
        if (store.ReadString(name.c_str(), value)) values[name] = value;
    }
    CRecentFiles recent;
    recent.LoadValues(values);
    return recent;
}

}  // namespace

CRecentFiles ChangeStoredRecentFiles(const std::function<void(CRecentFiles&)>& change) {
    CRegistrySession session;
    // Under the lock from the reading on: another program's change in between would be lost.
    session.Lock();
    CRecentFiles recent = ReadStoredRecentFiles();
    const std::map<CString, CString> before = recent.SaveValues();
    change(recent);
    const std::map<CString, CString> after = recent.SaveValues();
    CRegSettings store(kRecentKey, HKEY_CURRENT_USER);
    if (after != before)
        for (const auto& [name, value] : after) store.WriteString(name.c_str(), value);
    return recent;
}

void CNPCMainFrame::ReadRecentFiles() {
    m_recent = ReadStoredRecentFiles();
    UpdateRecentMenu();
}

void CNPCMainFrame::NoteRecentFile(const CPath& path) {
    const CPath full = CompletePath(path);
    m_recent = ChangeStoredRecentFiles([&](CRecentFiles& recent) { recent.Add(full); });
    UpdateRecentMenu();
}

void CNPCMainFrame::ForgetRecentFile(const CPath& path) {
    m_recent = ChangeStoredRecentFiles([&](CRecentFiles& recent) { recent.Remove(path); });
    UpdateRecentMenu();
}

void CNPCMainFrame::UpdateRecentMenu() {
    CMenu* pBar = GetMenu();
    CMenu* pRecent = pBar ? pBar->FindPopup(ID_FILE_RECENT_MENU) : nullptr;
    if (!pRecent) return;
    while (pRecent->GetMenuItemCount() > 0) pRecent->DeleteMenu(0, MF_BYPOSITION);
    const std::vector<CPath>& files = m_recent.GetFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const UINT nID = ID_FILE_RECENT_FIRST + static_cast<UINT>(i);
        pRecent->AppendMenu(MF_STRING, nID, RecentMenuText(i, files[i]));
        pRecent->SetMenuItemStatusTip(nID, MF_BYCOMMAND, files[i].ToRecordText());
    }
    if (files.empty()) pRecent->AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_RECENT_NONE, "(none)");
    pBar->EnableMenuItem(ID_FILE_RECENT_MENU, MF_BYCOMMAND | (files.empty() ? MF_GRAYED : MF_ENABLED));
}

void CNPCMainFrame::OnRecentFile(UINT nID) {
    const size_t nIndex = nID - ID_FILE_RECENT_FIRST;
    // The entry picked is the one the menu showed, whatever another instance did meanwhile.
    if (nIndex >= m_recent.GetFiles().size()) return;
    const CPath path = m_recent.GetFiles()[nIndex];
    if (!SaveModified()) return;
    try {
        LoadNPC(path);
    } catch (const CException&) {
        // Gone or unreadable: the usual error box, and the file leaves the list.
        ForgetRecentFile(path);
        throw;
    }
}

void CNPCMainFrame::OpenCharacter(const CPath& path) {
    AfxCallHandler([&] {
        if (SaveModified()) LoadNPC(path);
    });
}

void CNPCMainFrame::EditCharacter(const CPath& path) {
    AfxCallHandler([&] {
        if (!SaveModified()) return;
        LoadNPC(path);  // a failure is shown, and no sheet opens
        OnEdit();
    });
}

// ---------------------------------------------------------------------------------------------------
// New from Archetype

CPath CNPCMainFrame::ArchetypeFolder() const {
    if (CLibraryHost* pHost = AfxGetLibraryHost()) {
        if (CPath open = pHost->LibraryFolder(); !open.empty()) return open;
    }
    CString strRemembered;
    CRegSettings library(kLibraryKey, HKEY_CURRENT_USER);
    if (library.ReadString(kLibraryFolderName, strRemembered) && !strRemembered.empty())
        return CPath::FromSystem(strRemembered);
    if (!m_dir.empty()) return m_dir;
    // The window restores the save folder only with its position; the folder of the last save is
    // remembered all the same.
    CString strSaved;
    if (m_pSettings && m_pSettings->ReadString(kSaveDirName, strSaved)) return CPath::FromSystem(strSaved);
    return CPath();
}

void CNPCMainFrame::OnNewFromArchetype() {
    const CPath folder = ArchetypeFolder();
    if (folder.empty()) {
        AfxMessageBox(CString(kNoArchetypeFolder) + "\n\n" + kHowToMarkArchetype, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // strCause: why the folder could not be read (the system's bytes), empty when it holds none.
    const auto noneFound = [&](const CString& strCause) {
        AfxMessageBox(kNoArchetypeIn + SystemNameToCp1252(folder.Native()) + " or its subfolders." +
                          (strCause.empty() ? CString() : "\n\n" + SystemNameToCp1252(strCause)) + "\n\n" +
                          kHowToMarkArchetype,
                      MB_OK | MB_ICONINFORMATION);
    };
    std::vector<ArchetypeEntry> found;
    CLibraryHost* pHost = AfxGetLibraryHost();
    // The Library's rows, when it shows this folder, are read already.
    const bool bShown = pHost && pHost->LibraryFolder() == folder && pHost->ReadArchetypes(found);
    if (bShown && found.empty()) return noneFound(CString());
    auto pDlg = std::make_unique<CArchetypeDlg>(std::move(found), folder);
    // Otherwise the host reads them while the chooser is open; a host that cannot leaves it to us.
    if (!bShown && !(pHost && pDlg->ReadAside(*pHost))) {
        std::vector<ArchetypeEntry> read;
        try {
            read = FindArchetypes(folder);
        } catch (const CFileException& e) {
            return noneFound(e.GetErrorMessage());
        }
        if (read.empty()) return noneFound(CString());
        pDlg = std::make_unique<CArchetypeDlg>(std::move(read), folder);
    }
    // A reading that was over at once and found nothing opens no chooser.
    const int nResult = pDlg->FoundNone() ? IDABORT : pDlg->DoModal();
    if (nResult == IDABORT) return noneFound(pDlg->ReadingError());
    if (nResult != IDOK || !pDlg->Chosen()) return;
    const CPath chosen = pDlg->Chosen()->strPath;
    pDlg.reset();
    // The archetype is read before anything is asked: a damaged file changes nothing.
    std::unique_ptr<CNPC> pArchetype = ReadNpcFile(chosen);
    std::unique_ptr<CNPC> pNew = NewFromArchetype(*pArchetype);
    if (!SaveModified()) return;
    // From here on as New does: the sheet on the new character, no file name, marked modified.
    delete m_pNPC;
    m_pNPC = pNew.release();
    EditNewCharacter();
}

// ---------------------------------------------------------------------------------------------------

void CNPCMainFrame::OnLibrary() {
    if (CLibraryHost* pHost = AfxGetLibraryHost()) pHost->ShowLibrary(this, CPath());
}

// ---------------------------------------------------------------------------------------------------
// Encounters

void CNPCMainFrame::UpdateEncounterMenu() {
    CMenu* pBar = GetMenu();
    CMenu* pRecent = pBar ? pBar->FindPopup(ID_FILE_ENCOUNTER_RECENT_MENU) : nullptr;
    if (!pRecent) return;
    m_recentEncounters = AfxGetEncounterHost() ? ReadRecentEncounters() : std::vector<CPath>();
    while (pRecent->GetMenuItemCount() > 0) pRecent->DeleteMenu(0, MF_BYPOSITION);
    for (size_t i = 0; i < m_recentEncounters.size(); ++i) {
        const UINT nID = ID_FILE_ENCOUNTER_RECENT_FIRST + static_cast<UINT>(i);
        pRecent->AppendMenu(MF_STRING, nID, RecentMenuText(i, m_recentEncounters[i]));
        pRecent->SetMenuItemStatusTip(nID, MF_BYCOMMAND, m_recentEncounters[i].ToRecordText());
    }
    if (m_recentEncounters.empty()) pRecent->AppendMenu(MF_STRING | MF_GRAYED, ID_FILE_ENCOUNTER_RECENT_NONE, "(none)");
    pBar->EnableMenuItem(ID_FILE_ENCOUNTER_RECENT_MENU,
                         MF_BYCOMMAND | (m_recentEncounters.empty() ? MF_GRAYED : MF_ENABLED));
}

void CNPCMainFrame::OnNewEncounter() {
    if (CEncounterHost* pHost = AfxGetEncounterHost()) pHost->NewEncounter(this);
}

void CNPCMainFrame::OnOpenEncounter() {
    if (CEncounterHost* pHost = AfxGetEncounterHost()) pHost->OpenEncounter(this, CPath());
}

void CNPCMainFrame::OnRecentEncounter(UINT nID) {
    const size_t nIndex = nID - ID_FILE_ENCOUNTER_RECENT_FIRST;
    CEncounterHost* pHost = AfxGetEncounterHost();
    if (!pHost || nIndex >= m_recentEncounters.size()) return;
    pHost->OpenEncounter(this, m_recentEncounters[nIndex]);
}

// ---------------------------------------------------------------------------------------------------
// Printing: the current character, as its sheet unless the person picks another layout.

void CNPCMainFrame::OnPrint() {
    CPrintHost* pHost = AfxGetPrintHost();
    if (pHost && m_pNPC) pHost->Print(this, {m_pNPC}, PrintLayoutKind::Sheet);
}

void CNPCMainFrame::OnPrintPreview() {
    CPrintHost* pHost = AfxGetPrintHost();
    if (pHost && m_pNPC) pHost->PrintPreview(this, {m_pNPC}, PrintLayoutKind::Sheet);
}

void CNPCMainFrame::OnExportPdf() {
    CPrintHost* pHost = AfxGetPrintHost();
    if (!pHost || !m_pNPC) return;
    // Proposed: the street name, in the folder the program remembers.
    const CPath initial = m_dir + ProposedPdfName(m_pNPC->GetStreetName());
    CFileDialog dlg(FALSE, kPdfExt, initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES, kPdfFilter,
                    nullptr);
    if (dlg.DoModal() == IDOK) pHost->ExportPdf({m_pNPC}, PrintLayoutKind::Sheet, dlg.GetPathName());
}

void CNPCMainFrame::OnQuit() { SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }

void CNPCMainFrame::OnAbout() { SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0); }

#include "app/main_dlg.h"

#include <memory>
#include <new>
#include <string>

#include "app/about_dlg.h"
#include "app/path_parts.h"
#include "settings/regsettings.h"
#include "settings/settings_keys.h"
#include "editor/npc_sheet.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "platform/base/crt.h"
#include "platform/ui/desktop.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/winapp.h"
#include "res/templates.h"

using namespace folkrin_main;

BOOL HasNpcEnding(const CString& strName) {
    // A name shorter than the ending cannot end in it.
    if (strName.size() < 3) return FALSE;
    const CString strEnd = strName.substr(strName.size() - 3);
    return _mbsicmp(reinterpret_cast<const unsigned char*>(strEnd.c_str()),
                    reinterpret_cast<const unsigned char*>(kDefaultExt)) == 0
        ? TRUE
        : FALSE;
}

BEGIN_MESSAGE_MAP(CNPCMainDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DROPFILES()
    ON_BN_CLICKED(IDC_NEW, OnNew)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_LOAD, OnLoad)
    ON_BN_CLICKED(IDC_SAVEAS, OnSaveAs)
END_MESSAGE_MAP()

CNPCMainDlg::CNPCMainDlg(const CPath& startPath, CWnd* pParent) : CDialog(IDD_NPC_MAIN, pParent) {
    InstallFolkrinResources();
    m_hIcon = LoadIcon(IDR_MAINFRAME);
    m_pNPC = nullptr;
    m_bModified = FALSE;
    m_pSettings = new CRegSettings(kRegistryKey, HKEY_CURRENT_USER);
    m_startPath = startPath;
}

CNPCMainDlg::~CNPCMainDlg() {
    delete m_pSettings;
    m_pSettings = nullptr;
    // OnCancel deletes the record before the window ends; a window ended another way must not leak it.
    delete m_pNPC;
    m_pNPC = nullptr;
}

void CNPCMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_stcName);
    DDX_Control(pDX, IDC_STREETNAME, m_stcStreetName);
    DDX_Control(pDX, IDC_SAVEAS, m_btnSaveAs);
    DDX_Control(pDX, IDC_SAVE, m_btnSave);
    DDX_Control(pDX, IDC_EDIT, m_btnEdit);
}

BOOL CNPCMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    DragAcceptFiles(TRUE);

    CString strAboutMenu;
    AfxLoadString(IDS_ABOUTBOX, strAboutMenu);
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
        pSysMenu->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        pSysMenu->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_btnSave.EnableWindow(FALSE);
    m_btnSaveAs.EnableWindow(FALSE);
    m_btnEdit.EnableWindow(FALSE);
    m_stcName.SetWindowText("");
    m_stcStreetName.SetWindowText("");

    LoadSettings();
    // A failed load ends this handler here: the window keeps the template's caption and no record.
    if (!m_startPath.empty() && HasNpcEnding(m_startPath.Native())) LoadNPC(m_startPath);
    ClearModifiedFlag();
    return TRUE;
}

void CNPCMainDlg::SetModifiedFlag() {
    m_bModified = TRUE;
    UpdateTitle();
}

void CNPCMainDlg::ClearModifiedFlag() {
    m_bModified = FALSE;
    UpdateTitle();
}

void CNPCMainDlg::UpdateTitle() {
    CString strTitle = kTitleBase;
    if (!m_fileName.empty()) {
        strTitle += kTitleSeparator;
        // The file name is the system's; the title, like every text, is in the code page.
        strTitle += m_fileName.ToRecordText();
        if (m_bModified) strTitle += kModifiedMark;
    }
    SetWindowText(strTitle);
}

void CNPCMainDlg::SetPathName(const CPath& path) {
    CPathParts parts(path);
    m_dir = parts.GetDirectory();
    m_fileName = parts.GetFileName();
}

void CNPCMainDlg::LoadSettings() {
    if (m_pSettings == nullptr) return;
    CRegistrySession session;  // the settings file is read once for all the values
    POINT pt;
    // Without a stored position the save folder is not restored either.
    if (!m_pSettings->ReadPoint(kMainPositionName, pt)) return;
    GetWindowRect(&m_rcWindow);
    OffsetRect(&m_rcWindow, pt.x - m_rcWindow.left, pt.y - m_rcWindow.top);
    MoveWindow(m_rcWindow.left, m_rcWindow.top, RectWidth(m_rcWindow), RectHeight(m_rcWindow), TRUE);
    CString strDir;
    if (m_pSettings->ReadString(kSaveDirName, strDir)) m_dir = CPath::FromSystem(strDir);
}

void CNPCMainDlg::SaveSettings() {
    if (m_pSettings == nullptr) return;
    // A minimised window keeps the rectangle it had before it was minimised.
    if (!IsIconic()) GetWindowRect(&m_rcWindow);
    CRegistrySession session;  // one wait at most for another program's lock, for all the values
    m_pSettings->WritePoint(kMainPositionName, POINT{m_rcWindow.left, m_rcWindow.top});
    if (!m_dir.empty()) m_pSettings->WriteString(kSaveDirName, m_dir.Native());
}

void CNPCMainDlg::LoadNPC(const CPath& path) {
    // Any failure below leaves the current record, file name, flag and title as they were: the new
    // record becomes current only once it has been read completely.
    auto pNPC = std::make_unique<CNPC>();
    LoadNpcFile(path, *pNPC);

    delete m_pNPC;
    m_pNPC = pNPC.release();
    SetPathName(path);
    ClearModifiedFlag();
    UpdateNameFields();
    EnableButtons();
}

void CNPCMainDlg::SaveNPC(const CPath& path) {
    // The file replaces the previous one only when it has been written completely.
    SaveNpcFile(path, *m_pNPC);

    SetPathName(path);
    ClearModifiedFlag();
}

void CNPCMainDlg::UpdateNameFields() {
    if (m_pNPC == nullptr) return;
    m_stcName.SetWindowText(m_pNPC->GetRealName());
    m_stcStreetName.SetWindowText(m_pNPC->GetStreetName());
}

void CNPCMainDlg::EnableButtons() {
    m_btnSave.EnableWindow(TRUE);
    m_btnSaveAs.EnableWindow(TRUE);
    m_btnEdit.EnableWindow(TRUE);
}

BOOL CNPCMainDlg::SaveModified() {
    if (m_pNPC == nullptr || !m_bModified) return TRUE;
    const CString strPrompt = CString(kSavePrompt) + m_pNPC->GetStreetName();
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL)) {
        case IDYES:
            // A failed save throws and abandons the command that asked. A Save As dialog left with
            // Cancel writes nothing: the changes are still unsaved, so the command does not go on
            // either.
            OnSave();
            return m_bModified ? FALSE : TRUE;
        case IDCANCEL: return FALSE;
        default: return TRUE;
    }
}

void CNPCMainDlg::OnNew() {
    if (!SaveModified()) return;
    delete m_pNPC;
    m_pNPC = nullptr;
    m_pNPC = new CNPC;
    EditNewCharacter();
}

void CNPCMainDlg::EditNewCharacter() {
    {
        CNPCCreatePS sheet(kSheetCaption, m_pNPC, m_pSettings, nullptr, 0);
        sheet.DoModal();
    }
    m_fileName = CPath();
    SetModifiedFlag();
    UpdateNameFields();
    EnableButtons();
}

void CNPCMainDlg::OnEdit() {
    if (m_pNPC == nullptr) return;
    CNPCCreatePS sheet(kSheetCaption, m_pNPC, m_pSettings, nullptr, 0);
    sheet.DoModal();
    // The sheet can set the flag but never clears it.
    if (!m_bModified) m_bModified = sheet.m_bApplied;
    UpdateTitle();
    UpdateNameFields();
}

void CNPCMainDlg::OnLoad() {
    if (!SaveModified()) return;
    // The open dialog starts in the current file's folder; an empty or missing folder changes nothing.
    SetCurrentDirectory(m_dir);
    CFileDialog dlg(TRUE, kDefaultExt, CPath(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_LONGNAMES, kFileFilter,
                    nullptr);
    if (dlg.DoModal() == IDOK) LoadNPC(dlg.GetPathName());
}

void CNPCMainDlg::OnSave() {
    if (m_pNPC == nullptr) return;
    if (m_fileName.empty()) {
        OnSaveAs();
        return;
    }
    SaveNPC(m_dir + m_fileName);
}

void CNPCMainDlg::OnSaveAs() {
    CPath name = m_fileName;
    if (m_pNPC == nullptr) return;
    // The folder is the system's bytes and the street name a text: the name joins it as a file name.
    if (name.empty()) name = CPath::FromRecordText(m_pNPC->GetStreetName()) + kSuggestedExt;
    CFileDialog dlg(FALSE, kDefaultExt, m_dir + name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES,
                    kFileFilter, nullptr);
    if (dlg.DoModal() == IDOK) SaveNPC(dlg.GetPathName());
}

void CNPCMainDlg::OnCancel() {
    if (!SaveModified()) return;
    delete m_pNPC;
    m_pNPC = nullptr;
    SaveSettings();
    CDialog::OnCancel();
}

void CNPCMainDlg::OnOK() {}

void CNPCMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    const UINT nCommand = nID & 0xFFF0u;
    if (nCommand == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if (nCommand == SC_MINIMIZE) {
        // Keep the normal rectangle: a minimised window's own is of no use to the next run.
        GetWindowRect(&m_rcWindow);
        Default();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CNPCMainDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    const int x = (RectWidth(rect) - cxIcon + 1) / 2;
    const int y = (RectHeight(rect) - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CNPCMainDlg::OnQueryDragIcon() { return m_hIcon; }

void CNPCMainDlg::OnDropFiles(HDROP hDropInfo) {
    const UINT nFiles = DragQueryFileA(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    CString strTaken;
    bool bTaken = false;
    for (UINT i = 0; i < nFiles && !bTaken; ++i) {
        const UINT nLength = DragQueryFileA(hDropInfo, i, nullptr, 0);
        std::string buffer;
        try {
            buffer.assign(static_cast<size_t>(nLength) + 1, '\0');
        } catch (const std::bad_alloc&) {
            continue;  // a name that cannot be held is skipped
        }
        DragQueryFileA(hDropInfo, i, buffer.data(), nLength + 1);
        CString strName(buffer.c_str());
        if (HasNpcEnding(strName)) {
            strTaken = strName;
            bTaken = true;
        }
    }
    DragFinish(hDropInfo);
    if (bTaken && SaveModified()) LoadNPC(CPath::FromSystem(strTaken));
}

#include "app/archetype_dlg.h"

#include "platform/base/codepage.h"
#include "res/templates.h"

BEGIN_MESSAGE_MAP(CArchetypeDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_ARCHETYPE_LIST, OnSelChange)
    ON_CBN_EDITCHANGE(IDC_ARCHETYPE_LIST, OnSelChange)
END_MESSAGE_MAP()

CArchetypeDlg::CArchetypeDlg(std::vector<ArchetypeEntry> entries, const CString& strFolder, CWnd* pParent)
    : CDialog(IDD_NEW_FROM_ARCHETYPE, pParent), m_entries(std::move(entries)), m_strFolder(strFolder) {}

CArchetypeDlg::~CArchetypeDlg() = default;

CString CArchetypeDlg::EntryText(const ArchetypeEntry& entry) {
    const CString name = entry.strStreetName.empty() ? CString("(no street name)") : entry.strStreetName;
    return entry.strRace.empty() ? name : name + " (" + entry.strRace + ")";
}

void CArchetypeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARCHETYPE_LIST, m_lstArchetypes);
}

BOOL CArchetypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The folder is a file name (the system's bytes); the label, like every text, is in the code page.
    SetDlgItemText(IDC_ARCHETYPE_FOLDER, "Archetypes in " + SystemNameToCp1252(m_strFolder) + ":");
    for (const ArchetypeEntry& entry : m_entries) m_lstArchetypes.AddString(EntryText(entry));
    m_lstArchetypes.SetFocus();
    return FALSE;
}

void CArchetypeDlg::OnSelChange() {
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(m_lstArchetypes.GetCurSel() >= 0);
}

void CArchetypeDlg::OnOK() {
    const int nSel = m_lstArchetypes.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_entries.size())) return;  // nothing chosen yet
    m_nChosen = nSel;
    CDialog::OnOK();
}

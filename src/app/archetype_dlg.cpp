#include "app/archetype_dlg.h"

#include <algorithm>
#include <string>

#include "library/library_row.h"
#include "platform/base/codepage.h"
#include "res/templates.h"

BEGIN_MESSAGE_MAP(CArchetypeDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_ARCHETYPE_LIST, OnSelChange)
    ON_CBN_EDITCHANGE(IDC_ARCHETYPE_LIST, OnEditChange)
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
    ShowMatching(CString());
    m_lstArchetypes.SetFocus();
    return FALSE;
}

void CArchetypeDlg::ShowMatching(const CString& strFilter) {
    // Every word typed must occur in the entry's text, letter case aside, as in the Library.
    std::vector<std::string> words;
    const std::string folded = FoldText(strFilter);
    for (size_t at = 0; at < folded.size();) {
        const size_t end = std::min(folded.find(' ', at), folded.size());
        if (end > at) words.push_back(folded.substr(at, end - at));
        at = end + 1;
    }
    m_shown.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::string text = FoldText(EntryText(m_entries[i]));
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return text.find(w) != std::string::npos; }))
            m_shown.push_back(static_cast<int>(i));
    }
    m_lstArchetypes.ResetContent();
    for (int i : m_shown) m_lstArchetypes.InsertString(-1, EntryText(m_entries[static_cast<size_t>(i)]).c_str());
}

void CArchetypeDlg::OnEditChange() {
    CString typed;
    m_lstArchetypes.GetWindowText(typed);
    ShowMatching(typed);
    // The first match is chosen (Enter takes it); the text stays as typed.
    if (!m_shown.empty()) {
        m_lstArchetypes.SetCurSel(0);
        m_lstArchetypes.SetWindowText(typed);
    }
    OnSelChange();
}

void CArchetypeDlg::OnSelChange() {
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(m_lstArchetypes.GetCurSel() >= 0);
}

void CArchetypeDlg::OnOK() {
    const int nSel = m_lstArchetypes.GetCurSel();
    if (nSel < 0 || nSel >= static_cast<int>(m_shown.size())) return;  // nothing chosen yet
    m_nChosen = m_shown[static_cast<size_t>(nSel)];
    CDialog::OnOK();
}

#include "app/archetype_dlg.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "library/library_row.h"
#include "platform/base/codepage.h"
#include "res/templates.h"

BEGIN_MESSAGE_MAP(CArchetypeDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_ARCHETYPE_LIST, OnSelChange)
    ON_CBN_EDITCHANGE(IDC_ARCHETYPE_LIST, OnEditChange)
END_MESSAGE_MAP()

CArchetypeDlg::CArchetypeDlg(std::vector<ArchetypeEntry> entries, const CPath& folder, CWnd* pParent)
    : CDialog(IDD_NEW_FROM_ARCHETYPE, pParent), m_entries(std::move(entries)), m_folder(folder) {}

CArchetypeDlg::~CArchetypeDlg() { m_pReading.reset(); }

CString CArchetypeDlg::EntryText(const ArchetypeEntry& entry) {
    const CString name = entry.strStreetName.empty() ? CString("(no street name)") : entry.strStreetName;
    return entry.strRace.empty() ? name : name + " (" + entry.strRace + ")";
}

bool CArchetypeDlg::ReadAside(CLibraryHost& host) {
    // The host may tell of archetypes before it returns.
    m_bReadAside = true;
    m_bReading = true;
    m_pReading = host.ReadArchetypesAside(m_folder, *this);
    if (m_pReading) return true;
    m_bReadAside = false;
    m_bReading = false;
    return false;
}

int CArchetypeDlg::DoModal() {
    const int nResult = CDialog::DoModal();
    m_pReading.reset();
    m_bReading = false;
    return nResult;
}

const ArchetypeEntry* CArchetypeDlg::Chosen() const {
    return m_nChosen >= 0 && m_nChosen < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<size_t>(m_nChosen)]
                                                                            : nullptr;
}

void CArchetypeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARCHETYPE_LIST, m_lstArchetypes);
}

BOOL CArchetypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowFolder();
    ShowMatching();
    m_lstArchetypes.SetFocus();
    // A reading over before the window came found nothing to choose.
    if (FoundNone()) EndDialog(IDABORT);
    return FALSE;
}

void CArchetypeDlg::ShowFolder() {
    // The folder is a file name (the system's bytes); the label, like every text, is in the code page.
    CString text = "Archetypes in " + SystemNameToCp1252(m_folder.Native());
    if (!m_bReading)
        text += ":";
    else if (m_nTotal == 0)
        text += " (reading...):";
    else
        text += " (reading: " + std::to_string(m_nRead) + " of " + std::to_string(m_nTotal) + " files):";
    SetDlgItemText(IDC_ARCHETYPE_FOLDER, text);
}

bool CArchetypeDlg::Matches(const ArchetypeEntry& entry) const {
    if (m_words.empty()) return true;
    const std::string text = FoldText(EntryText(entry));
    return std::all_of(m_words.begin(), m_words.end(),
                       [&](const std::string& w) { return text.find(w) != std::string::npos; });
}

void CArchetypeDlg::ShowMatching() {
    m_shown.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (Matches(m_entries[i])) m_shown.push_back(static_cast<int>(i));
    m_lstArchetypes.ResetContent();
    for (int i : m_shown) m_lstArchetypes.InsertString(-1, EntryText(m_entries[static_cast<size_t>(i)]).c_str());
}

void CArchetypeDlg::ChooseFirstMatch() {
    if (m_shown.empty()) return;
    CString typed;
    m_lstArchetypes.GetWindowText(typed);
    m_lstArchetypes.SetCurSel(0);
    m_lstArchetypes.SetWindowText(typed);
}

void CArchetypeDlg::OnEditChange() {
    CString typed;
    m_lstArchetypes.GetWindowText(typed);
    // Every word typed must occur in the entry's text, letter case aside, as in the Library.
    m_words.clear();
    const std::string folded = FoldText(typed);
    for (size_t at = 0; at < folded.size();) {
        const size_t end = std::min(folded.find(' ', at), folded.size());
        if (end > at) m_words.push_back(folded.substr(at, end - at));
        at = end + 1;
    }
    ShowMatching();
    // The first match is chosen (Enter takes it); the text stays as typed.
    ChooseFirstMatch();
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

void CArchetypeDlg::ArchetypesFound(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal) {
    if (!m_bReading) return;
    m_nRead = nRead;
    m_nTotal = nTotal;
    const size_t nFirst = m_entries.size();
    m_entries.insert(m_entries.end(), found.begin(), found.end());
    if (!GetSafeHwnd()) return;  // the window lists them when it comes
    ShowFolder();
    // New ones go below the ones listed, one row each.
    for (size_t i = nFirst; i < m_entries.size(); ++i) {
        if (!Matches(m_entries[i])) continue;
        m_shown.push_back(static_cast<int>(i));
        m_lstArchetypes.AddString(EntryText(m_entries[i]));
    }
    // Words typed that matched nothing yet: the first match to come is chosen, as typing chooses it.
    if (!m_words.empty() && m_lstArchetypes.GetCurSel() < 0 && !m_shown.empty()) {
        ChooseFirstMatch();
        OnSelChange();
    }
}

void CArchetypeDlg::ArchetypesDone(const CString& strError) {
    if (!m_bReading) return;
    m_bReading = false;
    m_strReadingError = strError;
    if (FoundNone()) {
        if (GetSafeHwnd()) EndDialog(IDABORT);
        return;
    }
    // The offered order, once, for the whole list; the entry chosen stays chosen.
    const int nSel = GetSafeHwnd() ? m_lstArchetypes.GetCurSel() : -1;
    const int nChosen = nSel >= 0 && nSel < static_cast<int>(m_shown.size()) ? m_shown[static_cast<size_t>(nSel)] : -1;
    std::vector<int> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return ArchetypeBefore(m_entries[static_cast<size_t>(a)], m_entries[static_cast<size_t>(b)]);
    });
    // Read in the offered order already (file names that follow the street names): the list stays.
    bool bInOrder = true;
    for (size_t i = 0; bInOrder && i < order.size(); ++i) bInOrder = order[i] == static_cast<int>(i);
    if (bInOrder) {
        if (GetSafeHwnd()) {
            ShowFolder();
            OnSelChange();
        }
        return;
    }
    std::vector<ArchetypeEntry> sorted;
    sorted.reserve(m_entries.size());
    int nChosenNow = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == nChosen) nChosenNow = static_cast<int>(i);
        sorted.push_back(std::move(m_entries[static_cast<size_t>(order[i])]));
    }
    m_entries = std::move(sorted);
    if (!GetSafeHwnd()) return;
    ShowFolder();
    CString typed;
    m_lstArchetypes.GetWindowText(typed);
    ShowMatching();
    const auto at = std::find(m_shown.begin(), m_shown.end(), nChosenNow);
    if (nChosenNow >= 0 && at != m_shown.end()) {
        m_lstArchetypes.SetCurSel(static_cast<int>(at - m_shown.begin()));
        m_lstArchetypes.SetWindowText(typed);
    }
    OnSelChange();
}

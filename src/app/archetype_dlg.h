// The choice of an archetype for New from Archetype: the archetypes found, by street name and race,
// with the folder they were found in. Typing in the box lists only the archetypes holding every word
// typed and chooses the first of them.
#pragma once

#include <vector>

#include "library/archetypes.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CArchetypeDlg : public CDialog {
public:
    CArchetypeDlg(std::vector<ArchetypeEntry> entries, const CString& strFolder, CWnd* pParent = nullptr);
    ~CArchetypeDlg() override;

    CComboBox m_lstArchetypes;
    // After OK: the entry chosen (index into the list given), -1 otherwise.
    int m_nChosen = -1;

    // "Razor (Human)"; a character without a street name shows "(no street name)".
    static CString EntryText(const ArchetypeEntry& entry);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChange();
    // Typing in the box narrows the list to the archetypes whose text holds every word typed.
    afx_msg void OnEditChange();
    void ShowMatching(const CString& strFilter);

    std::vector<ArchetypeEntry> m_entries;
    std::vector<int> m_shown;  // the entries listed, by index into m_entries
    CString m_strFolder;

    DECLARE_MESSAGE_MAP()
};

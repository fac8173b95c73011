// The choice of an archetype for New from Archetype: the archetypes found, by street name and race,
// with the folder they were found in.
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

    std::vector<ArchetypeEntry> m_entries;
    CString m_strFolder;

    DECLARE_MESSAGE_MAP()
};

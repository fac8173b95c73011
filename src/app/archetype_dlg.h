// The choice of an archetype for New from Archetype: the archetypes found, by street name and race,
// with the folder they were found in. Typing in the box lists only the archetypes holding every word
// typed and chooses the first of them. The archetypes may be read while the chooser is open: it then
// says so above the list, lists each archetype as it comes, and takes the offered order at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/library_host.h"
#include "library/archetypes.h"
#include "platform/base/path.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CArchetypeDlg : public CDialog, public CArchetypeListener {
public:
    CArchetypeDlg(std::vector<ArchetypeEntry> entries, const CPath& folder, CWnd* pParent = nullptr);
    ~CArchetypeDlg() override;

    // The archetypes are read by the host while the chooser is open (after the ones given). False:
    // the host cannot read aside, and nothing changed. A host may also tell of them all at once.
    bool ReadAside(CLibraryHost& host);
    // The modal run; a reading still on its way ends with it. IDABORT: a reading aside found no
    // archetype, and the chooser ended by itself (ReadingError says why when the folder could not
    // be read).
    int DoModal() override;

    CComboBox m_lstArchetypes;
    // After OK: the entry chosen (index into the list given and then read), -1 otherwise.
    int m_nChosen = -1;
    // The entry chosen after OK (null: none).
    const ArchetypeEntry* Chosen() const;
    const CString& ReadingError() const { return m_strReadingError; }
    // A reading aside still on its way; the entries given and read so far.
    bool IsReading() const { return m_bReading; }
    const std::vector<ArchetypeEntry>& Entries() const { return m_entries; }
    // Nothing to choose from: a reading aside that is over found no archetype.
    bool FoundNone() const { return m_bReadAside && !m_bReading && (m_entries.empty() || !m_strReadingError.empty()); }

    // "Razor (Human)"; a character without a street name shows "(no street name)".
    static CString EntryText(const ArchetypeEntry& entry);

    void ArchetypesFound(const std::vector<ArchetypeEntry>& found, size_t nRead, size_t nTotal) override;
    void ArchetypesDone(const CString& strError) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChange();
    // Typing in the box narrows the list to the archetypes whose text holds every word typed.
    afx_msg void OnEditChange();
    // The list anew: the entries holding every word of the filter.
    void ShowMatching();
    // The first entry listed is chosen, the text in the box staying as typed.
    void ChooseFirstMatch();
    bool Matches(const ArchetypeEntry& entry) const;
    // "Archetypes in FOLDER:", with how far the reading is while it goes on.
    void ShowFolder();

    std::vector<ArchetypeEntry> m_entries;
    std::vector<int> m_shown;  // the entries listed, by index into m_entries
    std::vector<std::string> m_words;  // the filter's words, folded
    CPath m_folder;
    bool m_bReadAside = false;
    bool m_bReading = false;
    size_t m_nRead = 0;
    size_t m_nTotal = 0;
    CString m_strReadingError;
    std::unique_ptr<CArchetypeReading> m_pReading;  // ends first, before anything it could reach

    DECLARE_MESSAGE_MAP()
};

// The "Race" tab of the Edit sheet: the race (one of the race table's or typed), its notes, the user's
// own notes, the running multiplier and the natural body armor. Picking a listed race fills in its
// values and, while the attributes still follow the race, writes its attributes into the record.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "res/race_ids.h"

class CNPC;
class CNPCCreatePS;
class CNPCCreate2PP;

class CNPCCreate1PP : public CPropertyPage {
    DECLARE_DYNCREATE(CNPCCreate1PP)

public:
    // Control ids of dialog 131 (res/race_ids.h).
    using enum race_ids::Id;
    static constexpr int kRaceTextLimit = 100;

    CNPCCreate1PP();
    CNPCCreate1PP(CNPC* pNPC, CNPCCreatePS* pSheet);
    ~CNPCCreate1PP() override;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    // Fills the controls from the record.
    virtual void LoadFromNPC();
    // Writes a race's attributes into the record while its race-defaults flag is set, then has the
    // Statistics page reload them.
    virtual void ApplyRaceAttributes(SHORT nBody, SHORT nQuickness, SHORT nStrength, SHORT nCharisma,
                                     SHORT nIntelligence, SHORT nWillpower, SHORT nModifiedBody);
    // Puts a running multiplier, a natural body armor and race notes on screen.
    void SetRaceControls(SHORT nRunMultiplier, SHORT nNaturalArmor, LPCTSTR lpszNotes);
    // The same with a record's notes, which may hold a NUL byte (kept whole by the notes' edit).
    void SetRaceControls(SHORT nRunMultiplier, SHORT nNaturalArmor, const CString& strNotes);

    BOOL AreRaceValuesShown() const { return m_bRaceValuesShown; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnSelchangeRace();
    afx_msg void OnEditupdateRace();
    afx_msg void OnChangeField();
    afx_msg void OnUpdateSpinField(UINT nID);
    afx_msg void OnKillfocusSpinField(UINT nID);

    void ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin);
    void RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin);

    DECLARE_MESSAGE_MAP()

public:
    CEdit m_editRunMultiplier;  // 1033
    CEdit m_editNaturalArmor;  // 1034
    CSpinButtonCtrl m_spinRunMultiplier;  // 1037
    CSpinButtonCtrl m_spinNaturalArmor;  // 1038
    CComboBox m_cbRace;  // 1036
    CEdit m_editRaceNotes;  // 1031
    CEdit m_editOtherRaceNotes;  // 1032

    // The Statistics page; the sheet assigns it once both pages exist.
    CNPCCreate2PP* m_pStatsPage = nullptr;

protected:
    CNPCCreatePS* m_pSheet = nullptr;
    CNPC* m_pNPC = nullptr;
    BOOL m_bInitialized = FALSE;
    // Set while the running multiplier, armor and notes on screen came from a race pick or go with an
    // unlisted race text; editing the race text then resets them to the unlisted-race values.
    BOOL m_bRaceValuesShown = FALSE;
};

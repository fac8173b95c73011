// The "Combat" tab of the Edit sheet: the natural Combat pool (derived, shown only), the modified
// Combat, Magic, Hacking and Rigging pools, the armor ratings and the damage counters, with the
// condition that the damage on screen and the natural Body give.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "res/combat_ids.h"

class CNPC;
class CNPCCreatePS;
class CNPCCreate2PP;

class CNPCCreate9PP : public CPropertyPage {
    DECLARE_DYNCREATE(CNPCCreate9PP)

public:
    // Control ids of dialog 140 (res/combat_ids.h).
    using enum combat_ids::Id;

    CNPCCreate9PP();
    CNPCCreate9PP(CNPC* pNPC, CNPCCreatePS* pSheet);
    ~CNPCCreate9PP() override;

    void SetStatsPage(CNPCCreate2PP* pStatsPage);
    // The Statistics page hands over a new natural Combat pool; the modified pool keeps its distance.
    void SetNaturalCombatPool(SHORT nNaturalCombat);
    // Whether the character uses magic: without it the Magic pool is 0 and its field disabled.
    void SetUsesMagic(BOOL bUsesMagic);
    // Works out the condition from the damage on screen and the natural Body.
    void UpdateCondition();
    // Puts both Combat pools on screen.
    void RefreshCombatPool();

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    SHORT GetNaturalCombatPool() const { return m_nNaturalCombat; }
    BOOL GetUsesMagic() const { return m_bUsesMagic; }
    BOOL IsInitialized() const { return m_bInitialized; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnChangeDamage();
    afx_msg void OnChangeField();
    afx_msg void OnChangeModifiedCombat();
    afx_msg void OnUpdateSpinField(UINT nID);
    afx_msg void OnKillfocusSpinField(UINT nID);
    afx_msg void OnKillfocusDamage(UINT nID);

    void ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin);
    void RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin);

    DECLARE_MESSAGE_MAP()

public:
    CSpinButtonCtrl m_spinModifiedCombat;  // 1070
    CEdit m_editModifiedCombat;  // 1050
    CEdit m_editStun;  // 1062
    CEdit m_editRigging;  // 1053
    CEdit m_editPhysical;  // 1064
    CEdit m_editOverflow;  // 1066
    CEdit m_editMagic;  // 1051
    CEdit m_editImpact;  // 1059
    CEdit m_editHacking;  // 1055
    CEdit m_editNaturalCombat;  // 1049
    CEdit m_editBallistic;  // 1057
    CSpinButtonCtrl m_spinMagic;  // 1052
    CSpinButtonCtrl m_spinStun;  // 1063
    CStatic m_stcCondition;  // 1061
    CSpinButtonCtrl m_spinPhysical;  // 1065
    CSpinButtonCtrl m_spinOverflow;  // 1067
    CSpinButtonCtrl m_spinRigging;  // 1054
    CSpinButtonCtrl m_spinImpact;  // 1060
    CSpinButtonCtrl m_spinHacking;  // 1056
    CSpinButtonCtrl m_spinBallistic;  // 1058

protected:
    CNPC* m_pNPC = nullptr;
    CNPCCreatePS* m_pSheet = nullptr;

public:
    // The modified Combat pool; the Statistics page stores it when it applies.
    SHORT m_nModifiedCombat = 0;

protected:
    BOOL m_bUsesMagic = FALSE;
    CNPCCreate2PP* m_pStatsPage = nullptr;
    SHORT m_nNaturalCombat = 0;
    BOOL m_bInitialized = FALSE;

private:
    // The spin field of an edit id of this page, or null.
    struct SpinField {
        CEdit* pEdit;
        CSpinButtonCtrl* pSpin;
    };
    SpinField FieldOf(UINT nEditID);
};

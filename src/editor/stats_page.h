// The "Statistics" tab of the Edit sheet: the ten stats, each natural and modified, the Threat and
// Professional ratings and the "Uses Magic:" switch. While the user edits, a modified value follows its
// natural value, natural Reaction follows modified Quickness and Intelligence, natural Magic follows
// modified Essence, and the natural Combat pool goes to the Combat page.
#pragma once

#include "model/npc.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

class CNPCCreatePS;
class CNPCCreate9PP;

class CNPCCreate2PP : public CPropertyPage {
    DECLARE_DYNCREATE(CNPCCreate2PP)

public:
    // Control ids of dialog 130.
    enum : int {
        IDC_NAT_BODY = 1000,
        IDC_NAT_QUICKNESS = 1001,
        IDC_NAT_STRENGTH = 1002,
        IDC_NAT_CHARISMA = 1003,
        IDC_NAT_INTELLIGENCE = 1004,
        IDC_NAT_WILLPOWER = 1005,
        IDC_NAT_BODY_SPIN = 1006,
        IDC_NAT_QUICKNESS_SPIN = 1007,
        IDC_NAT_STRENGTH_SPIN = 1008,
        IDC_NAT_CHARISMA_SPIN = 1009,
        IDC_NAT_INTELLIGENCE_SPIN = 1010,
        IDC_NAT_WILLPOWER_SPIN = 1011,
        IDC_MOD_BODY = 1012,
        IDC_MOD_BODY_SPIN = 1013,
        IDC_MOD_QUICKNESS = 1014,
        IDC_MOD_QUICKNESS_SPIN = 1015,
        IDC_MOD_STRENGTH = 1016,
        IDC_MOD_STRENGTH_SPIN = 1017,
        IDC_MOD_CHARISMA = 1018,
        IDC_MOD_CHARISMA_SPIN = 1019,
        IDC_MOD_INTELLIGENCE = 1020,
        IDC_MOD_INTELLIGENCE_SPIN = 1021,
        IDC_MOD_WILLPOWER = 1022,
        IDC_MOD_WILLPOWER_SPIN = 1023,
        IDC_NAT_ESSENCE = 1024,
        IDC_MOD_ESSENCE = 1025,
        IDC_MOD_MAGIC = 1026,
        IDC_MOD_MAGIC_SPIN = 1027,
        IDC_NAT_MAGIC = 1028,
        IDC_NAT_REACTION = 1029,
        IDC_MOD_REACTION = 1030,
        IDC_MOD_REACTION_SPIN = 1031,
        IDC_NAT_DICE = 1032,
        IDC_MOD_DICE = 1033,
        IDC_MOD_DICE_SPIN = 1034,
        IDC_THREAT = 1035,
        IDC_THREAT_SPIN = 1036,
        IDC_PROFESSIONAL = 1037,
        IDC_PROFESSIONAL_SPIN = 1038,
        IDC_NAT_ESSENCE_SPIN = 1041,
        IDC_MOD_ESSENCE_SPIN = 1042,
        IDC_NAT_DICE_SPIN = 1043,
        IDC_USES_MAGIC = 1053,
    };

    CNPCCreate2PP();
    CNPCCreate2PP(CNPC* pNPC, CNPCCreate9PP* pCombatPage, CNPCCreatePS* pSheet);
    ~CNPCCreate2PP() override;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    // Reloads the attribute fields from the record while the page's copy of the race-defaults flag is
    // set (the Race page calls it after writing a race's attributes).
    virtual void ReloadIfRaceDefaults();
    // Fills the controls from the record; without bAll, Dice, Threat and Professional are left alone.
    virtual void LoadFromNPC(BOOL bAll);

    // The natural Body on screen (the last valid value of its field), or -1 while the field has no
    // window. The Combat page works out the condition with it.
    int GetNaturalBodyPos() const;
    BOOL GetRaceDefaultsCopy() const { return m_bRaceDefaults; }
    SHORT GetAnchor(int nStat) const { return m_nLastNatural[nStat]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void MarkStatsEdited();
    void FollowNaturalSpin(CEdit& natEdit, CSpinButtonCtrl& natSpin, CSpinButtonCtrl& modSpin, SHORT& nAnchor);
    void FollowNaturalText(CEdit& natEdit, CSpinButtonCtrl& modSpin, SHORT& nAnchor);
    void UpdateReaction();
    void UpdateCombatPage();
    // OnUsesMagic for the page's own set-up: the race-defaults copy is kept.
    void ApplyMagicState();

    void ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin);
    void RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin);
    void FormatEssenceText(CEdit& edit, CSpinButtonCtrl& spin);

    afx_msg void OnChangeNaturalBody();
    afx_msg void OnChangeNaturalStat(UINT nID);  // Quickness to Willpower
    afx_msg void OnChangeNaturalEssence();
    afx_msg void OnChangeNaturalDice();
    afx_msg void OnChangeNaturalMagic();
    afx_msg void OnChangeNaturalReaction();
    afx_msg void OnChangeModifiedQuickIntel();
    afx_msg void OnChangeModifiedWillpower();
    afx_msg void OnChangeModifiedEssence();
    afx_msg void OnChangeModifiedOther();
    afx_msg void OnChangeRating();
    afx_msg void OnUpdateEssence(UINT nID);
    afx_msg void OnUpdateSpinField(UINT nID);
    afx_msg void OnKillfocusSpinField(UINT nID);
    afx_msg void OnUpdateNaturalIntelligence();
    afx_msg void OnKillfocusNaturalIntelligence();
    afx_msg void OnUsesMagic();

    DECLARE_MESSAGE_MAP()

public:
    CButton m_btnUsesMagic;                     // 1053
    CEdit m_editModBody;                        // 1012
    CEdit m_editThreat;                         // 1035
    CEdit m_editProfessional;                   // 1037
    CEdit m_editNatWillpower;                   // 1005
    CEdit m_editNatStrength;                    // 1002
    CEdit m_editNatQuickness;                   // 1001
    CEdit m_editNatIntelligence;                // 1004
    CEdit m_editNatDice;                        // 1032
    CEdit m_editNatCharisma;                    // 1003
    CEdit m_editNatBody;                        // 1000
    CEdit m_editModWillpower;                   // 1022
    CEdit m_editModStrength;                    // 1016
    CEdit m_editModReaction;                    // 1030
    CEdit m_editModQuickness;                   // 1014
    CEdit m_editModMagic;                       // 1026
    CEdit m_editModIntelligence;                // 1020
    CEdit m_editModDice;                        // 1033
    CEdit m_editModCharisma;                    // 1018
    CEdit m_editNatEssence;                     // 1024
    CEdit m_editModEssence;                     // 1025
    CSpinButtonCtrl m_spinNatEssence;           // 1041
    CSpinButtonCtrl m_spinNatDice;              // 1043
    CSpinButtonCtrl m_spinModEssence;           // 1042
    CSpinButtonCtrl m_spinThreat;               // 1036
    CSpinButtonCtrl m_spinProfessional;         // 1038
    CSpinButtonCtrl m_spinNatWillpower;         // 1011
    CSpinButtonCtrl m_spinNatStrength;          // 1008
    CEdit m_editNatReaction;                    // 1029
    CSpinButtonCtrl m_spinNatQuickness;         // 1007
    CEdit m_editNatMagic;                       // 1028
    CSpinButtonCtrl m_spinNatIntelligence;      // 1010
    CSpinButtonCtrl m_spinNatCharisma;          // 1009
    CSpinButtonCtrl m_spinNatBody;              // 1006
    CSpinButtonCtrl m_spinModWillpower;         // 1023
    CSpinButtonCtrl m_spinModStrength;          // 1017
    CSpinButtonCtrl m_spinModReaction;          // 1031
    CSpinButtonCtrl m_spinModQuickness;         // 1015
    CSpinButtonCtrl m_spinModMagic;             // 1027
    CSpinButtonCtrl m_spinModIntelligence;      // 1021
    CSpinButtonCtrl m_spinModDice;              // 1034
    CSpinButtonCtrl m_spinModCharisma;          // 1019
    CSpinButtonCtrl m_spinModBody;              // 1013

protected:
    // The page's copy of the record's race-defaults flag: taken from the record by LoadFromNPC,
    // cleared when an attribute is edited, written back by OnApply.
    BOOL m_bRaceDefaults = FALSE;

public:
    // Set once the spin ranges are set and the record is on screen; read by the Combat page.
    BOOL m_bInitialized = FALSE;

protected:
    CNPC* m_pNPC = nullptr;
    CNPCCreatePS* m_pSheet = nullptr;
    CNPCCreate9PP* m_pCombatPage = nullptr;
    // For each stat, the natural value its modified value was last brought into line with.
    SHORT m_nLastNatural[kStatCount] = {};

private:
    // While the record is being loaded the Combat page is handed nothing; it gets the natural Combat
    // pool of the loaded values once, at the end.
    BOOL m_bLoading = FALSE;

    struct SpinField {
        CEdit* pEdit;
        CSpinButtonCtrl* pSpin;
    };
    // The spin field of an edit id 1000..1043 of this page ({null, null} for the others).
    SpinField m_fields[44] = {};
    SpinField FieldOf(UINT nEditID) const;
    void InitFieldTable();
    // The natural and the modified spin of a stat from Body (0) to Essence (6).
    CSpinButtonCtrl& NaturalSpin(int nStat);
    CSpinButtonCtrl& ModifiedSpin(int nStat);
};

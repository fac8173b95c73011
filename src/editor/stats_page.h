// The "Statistics" tab of the Edit sheet: the ten stats, each natural and modified, the Threat and
// Professional ratings and the "Uses Magic:" switch. While the user edits, a modified value follows its
// natural value, natural Reaction follows modified Quickness and Intelligence, natural Magic follows
// modified Essence, and the natural Combat pool goes to the Combat page.
#pragma once

#include "model/npc.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "res/stats_ids.h"

class CNPCCreatePS;
class CNPCCreate9PP;

class CNPCCreate2PP : public CPropertyPage {
    DECLARE_DYNCREATE(CNPCCreate2PP)

public:
    // Control ids of dialog 130 (res/stats_ids.h).
    using enum stats_ids::Id;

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
    // Both follow-ups: the modified spin keeps its distance from the new natural value n, then the
    // anchor moves to n.
    void FollowNatural(SHORT n, CSpinButtonCtrl& modSpin, SHORT& nAnchor);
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
    CButton m_btnUsesMagic;
    CEdit m_editModBody;
    CEdit m_editThreat;
    CEdit m_editProfessional;
    CEdit m_editNatWillpower;
    CEdit m_editNatStrength;
    CEdit m_editNatQuickness;
    CEdit m_editNatIntelligence;
    CEdit m_editNatDice;
    CEdit m_editNatCharisma;
    CEdit m_editNatBody;
    CEdit m_editModWillpower;
    CEdit m_editModStrength;
    CEdit m_editModReaction;
    CEdit m_editModQuickness;
    CEdit m_editModMagic;
    CEdit m_editModIntelligence;
    CEdit m_editModDice;
    CEdit m_editModCharisma;
    CEdit m_editNatEssence;
    CEdit m_editModEssence;
    CSpinButtonCtrl m_spinNatEssence;
    CSpinButtonCtrl m_spinNatDice;
    CSpinButtonCtrl m_spinModEssence;
    CSpinButtonCtrl m_spinThreat;
    CSpinButtonCtrl m_spinProfessional;
    CSpinButtonCtrl m_spinNatWillpower;
    CSpinButtonCtrl m_spinNatStrength;
    CEdit m_editNatReaction;
    CSpinButtonCtrl m_spinNatQuickness;
    CEdit m_editNatMagic;
    CSpinButtonCtrl m_spinNatIntelligence;
    CSpinButtonCtrl m_spinNatCharisma;
    CSpinButtonCtrl m_spinNatBody;
    CSpinButtonCtrl m_spinModWillpower;
    CSpinButtonCtrl m_spinModStrength;
    CSpinButtonCtrl m_spinModReaction;
    CSpinButtonCtrl m_spinModQuickness;
    CSpinButtonCtrl m_spinModMagic;
    CSpinButtonCtrl m_spinModIntelligence;
    CSpinButtonCtrl m_spinModDice;
    CSpinButtonCtrl m_spinModCharisma;
    CSpinButtonCtrl m_spinModBody;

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
    // The spin field of an edit id of this page ({null, null} for the others), and the natural and
    // modified spin of each stat that has them; both filled from the page's table of its controls.
    static constexpr UINT kFirstFieldID = IDC_NAT_BODY;
    SpinField m_fields[IDC_NAT_DICE_SPIN - IDC_NAT_BODY + 1] = {};
    CSpinButtonCtrl* m_statSpins[kStatCount][2] = {};
    SpinField FieldOf(UINT nEditID) const;
    void InitFieldTable();
    // The natural and the modified spin of a stat from Body (0) to Essence (6).
    CSpinButtonCtrl& NaturalSpin(int nStat);
    CSpinButtonCtrl& ModifiedSpin(int nStat);
};

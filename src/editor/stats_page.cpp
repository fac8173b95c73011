// The Statistics page. Almost all of its work is done by chains of edit notifications: setting a
// spin's position rewrites its buddy's text, whose handlers set further positions and texts before the
// setting call returns. The order of the steps in each handler below is therefore part of the
// behaviour: later steps read what the nested handlers of earlier steps wrote.
#include "editor/stats_page.h"

#include <iterator>
#include <string>

#include "editor/combat_page.h"
#include "editor/npc_sheet.h"
#include "editor/spin_field.h"
#include "rules/derivation.h"

namespace {

CString FormatInt(int n) { return std::to_string(n); }

// A 16-bit value handed to a spin: its 16 bits, zero-extended.
int SpinArg(SHORT n) { return static_cast<int>(static_cast<WORD>(n)); }

SHORT PosOf(const CSpinButtonCtrl& spin) { return spin.GetPosLow(); }

}  // namespace

IMPLEMENT_DYNCREATE(CNPCCreate2PP, CPropertyPage)

// The edit and KILLFOCUS checks of a spin field bound the usual way.
#define STATS_SPIN_FIELD(id)                                    \
    ON_CONTROL_RANGE(EN_UPDATE, id, id, OnUpdateSpinField)       \
    ON_CONTROL_RANGE(EN_KILLFOCUS, id, id, OnKillfocusSpinField)

BEGIN_MESSAGE_MAP(CNPCCreate2PP, CPropertyPage)
    ON_EN_CHANGE(1000, OnChangeNaturalBody)
    ON_CONTROL_RANGE(EN_CHANGE, 1001, 1005, OnChangeNaturalStat)
    ON_EN_CHANGE(1024, OnChangeNaturalEssence)
    ON_EN_CHANGE(1032, OnChangeNaturalDice)
    ON_EN_CHANGE(1028, OnChangeNaturalMagic)
    ON_EN_CHANGE(1029, OnChangeNaturalReaction)
    ON_EN_CHANGE(1014, OnChangeModifiedQuickIntel)
    ON_EN_CHANGE(1020, OnChangeModifiedQuickIntel)
    ON_EN_CHANGE(1022, OnChangeModifiedWillpower)
    ON_EN_CHANGE(1025, OnChangeModifiedEssence)
    ON_EN_CHANGE(1012, OnChangeModifiedOther)
    ON_EN_CHANGE(1016, OnChangeModifiedOther)
    ON_EN_CHANGE(1018, OnChangeModifiedOther)
    ON_EN_CHANGE(1026, OnChangeModifiedOther)
    ON_EN_CHANGE(1030, OnChangeModifiedOther)
    ON_EN_CHANGE(1033, OnChangeRating)
    ON_EN_CHANGE(1035, OnChangeRating)
    ON_EN_CHANGE(1037, OnChangeRating)
    ON_CONTROL_RANGE(EN_UPDATE, 1024, 1025, OnUpdateEssence)
    STATS_SPIN_FIELD(1000)
    STATS_SPIN_FIELD(1001)
    STATS_SPIN_FIELD(1002)
    STATS_SPIN_FIELD(1003)
    STATS_SPIN_FIELD(1005)
    STATS_SPIN_FIELD(1012)
    STATS_SPIN_FIELD(1014)
    STATS_SPIN_FIELD(1016)
    STATS_SPIN_FIELD(1018)
    STATS_SPIN_FIELD(1020)
    STATS_SPIN_FIELD(1022)
    STATS_SPIN_FIELD(1026)
    STATS_SPIN_FIELD(1030)
    STATS_SPIN_FIELD(1032)
    STATS_SPIN_FIELD(1033)
    STATS_SPIN_FIELD(1035)
    STATS_SPIN_FIELD(1037)
    // Natural Intelligence has its two checks the other way round: the empty-field check while the
    // user types, the range and leading-zero check when the field is left.
    ON_EN_UPDATE(1004, OnUpdateNaturalIntelligence)
    ON_EN_KILLFOCUS(1004, OnKillfocusNaturalIntelligence)
    ON_BN_CLICKED(1053, OnUsesMagic)
END_MESSAGE_MAP()

#undef STATS_SPIN_FIELD

CNPCCreate2PP::CNPCCreate2PP() : CPropertyPage(130) { InitFieldTable(); }

CNPCCreate2PP::CNPCCreate2PP(CNPC* pNPC, CNPCCreate9PP* pCombatPage, CNPCCreatePS* pSheet)
    : CPropertyPage(130), m_pNPC(pNPC), m_pSheet(pSheet), m_pCombatPage(pCombatPage) {
    InitFieldTable();
}

CNPCCreate2PP::~CNPCCreate2PP() = default;

void CNPCCreate2PP::InitFieldTable() {
    const struct {
        int nEdit;
        CEdit* pEdit;
        CSpinButtonCtrl* pSpin;
    } fields[] = {
        {1000, &m_editNatBody, &m_spinNatBody},
        {1001, &m_editNatQuickness, &m_spinNatQuickness},
        {1002, &m_editNatStrength, &m_spinNatStrength},
        {1003, &m_editNatCharisma, &m_spinNatCharisma},
        {1004, &m_editNatIntelligence, &m_spinNatIntelligence},
        {1005, &m_editNatWillpower, &m_spinNatWillpower},
        {1012, &m_editModBody, &m_spinModBody},
        {1014, &m_editModQuickness, &m_spinModQuickness},
        {1016, &m_editModStrength, &m_spinModStrength},
        {1018, &m_editModCharisma, &m_spinModCharisma},
        {1020, &m_editModIntelligence, &m_spinModIntelligence},
        {1022, &m_editModWillpower, &m_spinModWillpower},
        {1024, &m_editNatEssence, &m_spinNatEssence},
        {1025, &m_editModEssence, &m_spinModEssence},
        {1026, &m_editModMagic, &m_spinModMagic},
        {1030, &m_editModReaction, &m_spinModReaction},
        {1032, &m_editNatDice, &m_spinNatDice},
        {1033, &m_editModDice, &m_spinModDice},
        {1035, &m_editThreat, &m_spinThreat},
        {1037, &m_editProfessional, &m_spinProfessional},
    };
    for (const auto& f : fields) m_fields[f.nEdit - 1000] = {f.pEdit, f.pSpin};
}

CNPCCreate2PP::SpinField CNPCCreate2PP::FieldOf(UINT nEditID) const {
    if (nEditID < 1000 || nEditID >= 1000 + std::size(m_fields)) return {nullptr, nullptr};
    return m_fields[nEditID - 1000];
}

CSpinButtonCtrl& CNPCCreate2PP::NaturalSpin(int nStat) {
    CSpinButtonCtrl* const spins[] = {&m_spinNatBody,     &m_spinNatQuickness,    &m_spinNatStrength,
                                      &m_spinNatCharisma, &m_spinNatIntelligence, &m_spinNatWillpower,
                                      &m_spinNatEssence};
    return *spins[nStat];
}

CSpinButtonCtrl& CNPCCreate2PP::ModifiedSpin(int nStat) {
    CSpinButtonCtrl* const spins[] = {&m_spinModBody,     &m_spinModQuickness,    &m_spinModStrength,
                                      &m_spinModCharisma, &m_spinModIntelligence, &m_spinModWillpower,
                                      &m_spinModEssence};
    return *spins[nStat];
}

void CNPCCreate2PP::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, 1053, m_btnUsesMagic);
    DDX_Control(pDX, 1012, m_editModBody);
    DDX_Control(pDX, 1035, m_editThreat);
    DDX_Control(pDX, 1037, m_editProfessional);
    DDX_Control(pDX, 1005, m_editNatWillpower);
    DDX_Control(pDX, 1002, m_editNatStrength);
    DDX_Control(pDX, 1001, m_editNatQuickness);
    DDX_Control(pDX, 1004, m_editNatIntelligence);
    DDX_Control(pDX, 1032, m_editNatDice);
    DDX_Control(pDX, 1003, m_editNatCharisma);
    DDX_Control(pDX, 1000, m_editNatBody);
    DDX_Control(pDX, 1022, m_editModWillpower);
    DDX_Control(pDX, 1016, m_editModStrength);
    DDX_Control(pDX, 1030, m_editModReaction);
    DDX_Control(pDX, 1014, m_editModQuickness);
    DDX_Control(pDX, 1026, m_editModMagic);
    DDX_Control(pDX, 1020, m_editModIntelligence);
    DDX_Control(pDX, 1033, m_editModDice);
    DDX_Control(pDX, 1018, m_editModCharisma);
    DDX_Control(pDX, 1024, m_editNatEssence);
    DDX_Control(pDX, 1025, m_editModEssence);
    DDX_Control(pDX, 1041, m_spinNatEssence);
    DDX_Control(pDX, 1043, m_spinNatDice);
    DDX_Control(pDX, 1042, m_spinModEssence);
    DDX_Control(pDX, 1036, m_spinThreat);
    DDX_Control(pDX, 1038, m_spinProfessional);
    DDX_Control(pDX, 1011, m_spinNatWillpower);
    DDX_Control(pDX, 1008, m_spinNatStrength);
    DDX_Control(pDX, 1029, m_editNatReaction);
    DDX_Control(pDX, 1007, m_spinNatQuickness);
    DDX_Control(pDX, 1028, m_editNatMagic);
    DDX_Control(pDX, 1010, m_spinNatIntelligence);
    DDX_Control(pDX, 1009, m_spinNatCharisma);
    DDX_Control(pDX, 1006, m_spinNatBody);
    DDX_Control(pDX, 1023, m_spinModWillpower);
    DDX_Control(pDX, 1017, m_spinModStrength);
    DDX_Control(pDX, 1031, m_spinModReaction);
    DDX_Control(pDX, 1015, m_spinModQuickness);
    DDX_Control(pDX, 1027, m_spinModMagic);
    DDX_Control(pDX, 1021, m_spinModIntelligence);
    DDX_Control(pDX, 1034, m_spinModDice);
    DDX_Control(pDX, 1019, m_spinModCharisma);
    DDX_Control(pDX, 1013, m_spinModBody);
}

BOOL CNPCCreate2PP::OnInitDialog() {
    CPropertyPage::OnInitDialog();

    for (int stat = statBody; stat <= statEssence; ++stat) {
        NaturalSpin(stat).SetRange(StatLimits[stat].natural.nLower, StatLimits[stat].natural.nUpper);
        ModifiedSpin(stat).SetRange(StatLimits[stat].modified.nLower, StatLimits[stat].modified.nUpper);
    }
    m_spinModMagic.SetRange(StatLimits[statMagic].modified.nLower, StatLimits[statMagic].modified.nUpper);
    m_spinModReaction.SetRange(StatLimits[statReaction].modified.nLower, StatLimits[statReaction].modified.nUpper);
    m_spinNatDice.SetRange(StatLimits[statDice].natural.nLower, StatLimits[statDice].natural.nUpper);
    m_spinModDice.SetRange(StatLimits[statDice].modified.nLower, StatLimits[statDice].modified.nUpper);
    m_spinThreat.SetRange(kThreatRatingLimits.nLower, kThreatRatingLimits.nUpper);
    m_spinProfessional.SetRange(kProfessionalRatingLimits.nLower, kProfessionalRatingLimits.nUpper);

    if (!m_pNPC) return TRUE;
    m_bInitialized = TRUE;

    // The box is set before loading, from the modified Magic as its spin will hold it.
    SHORT nModifiedMagic = m_pNPC->GetStat(statMagic, valModified);
    if (nModifiedMagic < StatLimits[statMagic].modified.nLower) nModifiedMagic = StatLimits[statMagic].modified.nLower;
    if (nModifiedMagic > StatLimits[statMagic].modified.nUpper) nModifiedMagic = StatLimits[statMagic].modified.nUpper;
    if (HasMagic(m_pNPC->GetStat(statMagic, valNatural), nModifiedMagic)) m_btnUsesMagic.SetCheck(BST_CHECKED);

    LoadFromNPC(TRUE);
    ApplyMagicState();
    return TRUE;
}

void CNPCCreate2PP::ApplyMagicState() {
    // Setting up the Magic fields is not an edit of the attributes: the copy of the race-defaults flag
    // keeps following the record, so a race picked afterwards still reaches this page.
    const BOOL bRaceDefaults = m_bRaceDefaults;
    OnUsesMagic();
    m_bRaceDefaults = bRaceDefaults;
}

void CNPCCreate2PP::ReloadIfRaceDefaults() {
    if (!m_bRaceDefaults) return;
    // With "Uses Magic" off a change of the modified Essence leaves the copy set; a race has no
    // Essence, so the value on screen is kept rather than put back to the stored one.
    const BOOL bKeepEssence = m_bInitialized && !m_btnUsesMagic.GetCheck();
    const SHORT nModifiedEssence = bKeepEssence ? PosOf(m_spinModEssence) : SHORT{0};
    LoadFromNPC(FALSE);
    if (bKeepEssence) m_spinModEssence.SetPos(SpinArg(nModifiedEssence));
    if (m_bInitialized) ApplyMagicState();
}

void CNPCCreate2PP::LoadFromNPC(BOOL bAll) {
    if (!m_pNPC || !m_bInitialized) return;

    const BOOL bWasLoading = m_bLoading;
    m_bLoading = TRUE;

    // Each natural value before its modified value: the natural one moves the modified one and sets
    // the anchor, and the stored modified value then replaces the moved one.
    for (int stat = statBody; stat <= statEssence; ++stat) {
        NaturalSpin(stat).SetPos(SpinArg(m_pNPC->GetStat(stat, valNatural)));
        ModifiedSpin(stat).SetPos(SpinArg(m_pNPC->GetStat(stat, valModified)));
    }
    // The stored natural Magic and Reaction replace what the values above derived.
    m_editNatMagic.SetWindowText(FormatInt(m_pNPC->GetStat(statMagic, valNatural)));
    m_spinModMagic.SetPos(SpinArg(m_pNPC->GetStat(statMagic, valModified)));
    m_editNatReaction.SetWindowText(FormatInt(m_pNPC->GetStat(statReaction, valNatural)));
    m_spinModReaction.SetPos(SpinArg(m_pNPC->GetStat(statReaction, valModified)));
    if (bAll) {
        m_spinNatDice.SetPos(SpinArg(m_pNPC->GetStat(statDice, valNatural)));
        m_spinModDice.SetPos(SpinArg(m_pNPC->GetStat(statDice, valModified)));
        m_spinThreat.SetPos(1);
        m_spinProfessional.SetPos(1);
        m_spinThreat.SetPos(SpinArg(m_pNPC->GetThreatRating()));
        m_spinProfessional.SetPos(SpinArg(m_pNPC->GetProfessionalRating()));
    }
    m_bRaceDefaults = m_pNPC->GetRaceDefaults();

    m_bLoading = bWasLoading;
    // The pools worked out in the middle of loading came from values not yet loaded; the Combat page
    // gets only the pool of the loaded values.
    if (!m_bLoading) UpdateCombatPage();
}

int CNPCCreate2PP::GetNaturalBodyPos() const {
    if (!m_spinNatBody.GetSafeHwnd()) return -1;
    return PosOf(m_spinNatBody);
}

void CNPCCreate2PP::MarkStatsEdited() {
    SetModified(TRUE);
    m_bRaceDefaults = FALSE;
}

void CNPCCreate2PP::FollowNaturalSpin(CEdit& natEdit, CSpinButtonCtrl& natSpin, CSpinButtonCtrl& modSpin,
                                      SHORT& nAnchor) {
    if (!m_bInitialized) return;
    if (natEdit.GetWindowTextLength() == 0) return;
    const SHORT n = PosOf(natSpin);
    const SHORT d = static_cast<SHORT>(static_cast<WORD>(n) - static_cast<WORD>(nAnchor));
    int nLower = 0;
    int nUpper = 0;
    modSpin.GetRange(nLower, nUpper);
    // Runs the modified field's handlers, with all they set off, before the anchor moves.
    modSpin.SetPos(SpinArg(ShiftModified(PosOf(modSpin), nAnchor, n, static_cast<SHORT>(nLower),
                                         static_cast<SHORT>(nUpper))));
    nAnchor = static_cast<SHORT>(static_cast<WORD>(nAnchor) + static_cast<WORD>(d));
    MarkStatsEdited();
}

void CNPCCreate2PP::FollowNaturalText(CEdit& natEdit, CSpinButtonCtrl& modSpin, SHORT& nAnchor) {
    if (!m_bInitialized) return;
    CString text;
    natEdit.GetWindowText(text);
    if (text.empty()) return;
    const SHORT n = static_cast<SHORT>(SpinTextToInt(text));
    const SHORT d = static_cast<SHORT>(static_cast<WORD>(n) - static_cast<WORD>(nAnchor));
    int nLower = 0;
    int nUpper = 0;
    modSpin.GetRange(nLower, nUpper);
    modSpin.SetPos(SpinArg(ShiftModified(PosOf(modSpin), nAnchor, n, static_cast<SHORT>(nLower),
                                         static_cast<SHORT>(nUpper))));
    nAnchor = static_cast<SHORT>(static_cast<WORD>(nAnchor) + static_cast<WORD>(d));
    MarkStatsEdited();
}

void CNPCCreate2PP::UpdateReaction() {
    if (!m_bInitialized) return;
    // The new text shifts the modified Reaction (OnChangeNaturalReaction).
    m_editNatReaction.SetWindowText(FormatInt(CalcNaturalReaction(PosOf(m_spinModQuickness), PosOf(m_spinModIntelligence))));
    MarkStatsEdited();
}

void CNPCCreate2PP::UpdateCombatPage() {
    if (!m_bInitialized || m_bLoading) return;
    const SHORT nPool = CalcNaturalCombatPool(PosOf(m_spinModQuickness), PosOf(m_spinModIntelligence),
                                              PosOf(m_spinModWillpower));
    if (m_pCombatPage) {
        m_pCombatPage->SetNaturalCombatPool(nPool);
        m_pCombatPage->SetUsesMagic(m_btnUsesMagic.GetCheck());
    }
}

void CNPCCreate2PP::ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::ValidateSpinText(m_bInitialized, edit, spin);
}

void CNPCCreate2PP::RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::RestoreSpinText(m_bInitialized, edit, spin);
}

void CNPCCreate2PP::FormatEssenceText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::FormatEssenceText(m_bInitialized, edit, spin);
}

void CNPCCreate2PP::OnChangeNaturalBody() {
    FollowNaturalSpin(m_editNatBody, m_spinNatBody, m_spinModBody, m_nLastNatural[statBody]);
    // The condition depends on natural Body; the Combat page reads it from this page.
    if (m_pCombatPage) m_pCombatPage->UpdateCondition();
}

void CNPCCreate2PP::OnChangeNaturalStat(UINT nID) {
    const int stat = static_cast<int>(nID) - 1000;  // 1001..1005 are Quickness..Willpower
    if (stat < statQuickness || stat > statWillpower) return;
    const SpinField natural = FieldOf(nID);
    FollowNaturalSpin(*natural.pEdit, *natural.pSpin, ModifiedSpin(stat), m_nLastNatural[stat]);
}

void CNPCCreate2PP::OnChangeNaturalEssence() {
    FollowNaturalSpin(m_editNatEssence, m_spinNatEssence, m_spinModEssence, m_nLastNatural[statEssence]);
}

void CNPCCreate2PP::OnChangeNaturalDice() {
    // Dice is no attribute of the race: its follow-up leaves the race-defaults copy as it was.
    const BOOL bRaceDefaults = m_bRaceDefaults;
    FollowNaturalSpin(m_editNatDice, m_spinNatDice, m_spinModDice, m_nLastNatural[statDice]);
    m_bRaceDefaults = bRaceDefaults;
}

void CNPCCreate2PP::OnChangeNaturalMagic() {
    FollowNaturalText(m_editNatMagic, m_spinModMagic, m_nLastNatural[statMagic]);
}

void CNPCCreate2PP::OnChangeNaturalReaction() {
    FollowNaturalText(m_editNatReaction, m_spinModReaction, m_nLastNatural[statReaction]);
}

void CNPCCreate2PP::OnChangeModifiedQuickIntel() {
    UpdateReaction();
    UpdateCombatPage();
}

void CNPCCreate2PP::OnChangeModifiedWillpower() {
    MarkStatsEdited();
    UpdateCombatPage();
}

void CNPCCreate2PP::OnChangeModifiedEssence() {
    if (!m_bInitialized || !m_btnUsesMagic.GetCheck()) return;
    // The new text shifts the modified Magic (OnChangeNaturalMagic).
    m_editNatMagic.SetWindowText(FormatInt(CalcNaturalMagic(PosOf(m_spinModEssence))));
    MarkStatsEdited();
}

void CNPCCreate2PP::OnChangeModifiedOther() { MarkStatsEdited(); }

void CNPCCreate2PP::OnChangeRating() { SetModified(TRUE); }

void CNPCCreate2PP::OnUpdateEssence(UINT nID) {
    const SpinField field = FieldOf(nID);
    if (field.pEdit) FormatEssenceText(*field.pEdit, *field.pSpin);
}

void CNPCCreate2PP::OnUpdateSpinField(UINT nID) {
    const SpinField field = FieldOf(nID);
    if (field.pEdit) ValidateSpinText(*field.pEdit, *field.pSpin);
}

void CNPCCreate2PP::OnKillfocusSpinField(UINT nID) {
    const SpinField field = FieldOf(nID);
    if (field.pEdit) RestoreSpinText(*field.pEdit, *field.pSpin);
}

void CNPCCreate2PP::OnUpdateNaturalIntelligence() { RestoreSpinText(m_editNatIntelligence, m_spinNatIntelligence); }

void CNPCCreate2PP::OnKillfocusNaturalIntelligence() {
    ValidateSpinText(m_editNatIntelligence, m_spinNatIntelligence);
}

void CNPCCreate2PP::OnUsesMagic() {
    if (!m_bInitialized) return;
    SetModified(TRUE);
    const BOOL bChecked = m_btnUsesMagic.GetCheck() != 0;
    if (bChecked) {
        // The new natural Magic shifts the modified Magic with it.
        m_editNatMagic.SetWindowText(FormatInt(CalcNaturalMagic(PosOf(m_spinModEssence))));
        m_editNatMagic.EnableWindow(TRUE);
        m_spinModMagic.EnableWindow(TRUE);
    } else {
        m_editNatMagic.SetWindowText("0");
        m_spinModMagic.SetPos(0);
        m_editNatMagic.EnableWindow(FALSE);
        m_spinModMagic.EnableWindow(FALSE);
    }
    m_editModMagic.EnableWindow(bChecked);
    UpdateCombatPage();
}

BOOL CNPCCreate2PP::OnApply() {
    SetModified(FALSE);
    if (!m_pNPC) return TRUE;

    for (int stat = statBody; stat <= statEssence; ++stat) {
        m_pNPC->SetStat(stat, valNatural, PosOf(NaturalSpin(stat)));
        m_pNPC->SetStat(stat, valModified, PosOf(ModifiedSpin(stat)));
    }
    m_pNPC->SetStat(statMagic, valNatural, static_cast<SHORT>(SpinTextToInt(m_editNatMagic.GetWindowTextString())));
    m_pNPC->SetStat(statMagic, valModified, PosOf(m_spinModMagic));
    m_pNPC->SetStat(statReaction, valNatural,
                    static_cast<SHORT>(SpinTextToInt(m_editNatReaction.GetWindowTextString())));
    m_pNPC->SetStat(statReaction, valModified, PosOf(m_spinModReaction));
    m_pNPC->SetStat(statDice, valNatural, PosOf(m_spinNatDice));
    m_pNPC->SetStat(statDice, valModified, PosOf(m_spinModDice));
    m_pNPC->SetThreatRating(PosOf(m_spinThreat));
    m_pNPC->SetProfessionalRating(PosOf(m_spinProfessional));
    m_pNPC->SetRaceDefaults(m_bRaceDefaults);

    const SHORT nQuickness = PosOf(m_spinModQuickness);
    const SHORT nIntelligence = PosOf(m_spinModIntelligence);
    const SHORT nWillpower = PosOf(m_spinModWillpower);
    // A character without Magic has no Magic pool.
    if (m_pNPC->GetStat(statMagic, valNatural) == 0 && PosOf(m_spinModMagic) == 0) m_pNPC->SetPool(poolMagic, 0);
    if (m_pCombatPage) {
        m_pNPC->SetPool(poolCombat, m_pCombatPage->m_nModifiedCombat);
    } else {
        m_pNPC->SetPool(poolCombat, CalcNaturalCombatPool(nQuickness, nIntelligence, nWillpower));
    }
    if (m_pSheet) m_pSheet->m_bApplied = TRUE;
    return TRUE;
}

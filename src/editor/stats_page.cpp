// The Statistics page. Almost all of its work is done by chains of edit notifications: setting a
// spin's position rewrites its buddy's text, whose handlers set further positions and texts before the
// setting call returns. The order of the steps in each handler below is therefore part of the
// behaviour: later steps read what the nested handlers of earlier steps wrote.
#include "editor/stats_page.h"

#include <iterator>
#include <string>

#include "editor/npc_sheet.h"
#include "editor/page_links.h"
#include "editor/spin_field.h"
#include "rules/derivation.h"

IMPLEMENT_DYNCREATE(CNPCCreate2PP, CPropertyPage)

// The edit and KILLFOCUS checks of a spin field bound the usual way.
#define STATS_SPIN_FIELD(id)                               \
    ON_CONTROL_RANGE(EN_UPDATE, id, id, OnUpdateSpinField) \
    ON_CONTROL_RANGE(EN_KILLFOCUS, id, id, OnKillfocusSpinField)

BEGIN_MESSAGE_MAP(CNPCCreate2PP, CPropertyPage)
    ON_EN_CHANGE(IDC_NAT_BODY, OnChangeNaturalBody)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_NAT_QUICKNESS, IDC_NAT_WILLPOWER, OnChangeNaturalStat)
    ON_EN_CHANGE(IDC_NAT_ESSENCE, OnChangeNaturalEssence)
    ON_EN_CHANGE(IDC_NAT_DICE, OnChangeNaturalDice)
    ON_EN_CHANGE(IDC_NAT_MAGIC, OnChangeNaturalMagic)
    ON_EN_CHANGE(IDC_NAT_REACTION, OnChangeNaturalReaction)
    ON_EN_CHANGE(IDC_MOD_QUICKNESS, OnChangeModifiedQuickIntel)
    ON_EN_CHANGE(IDC_MOD_INTELLIGENCE, OnChangeModifiedQuickIntel)
    ON_EN_CHANGE(IDC_MOD_WILLPOWER, OnChangeModifiedWillpower)
    ON_EN_CHANGE(IDC_MOD_ESSENCE, OnChangeModifiedEssence)
    ON_EN_CHANGE(IDC_MOD_BODY, OnChangeModifiedOther)
    ON_EN_CHANGE(IDC_MOD_STRENGTH, OnChangeModifiedOther)
    ON_EN_CHANGE(IDC_MOD_CHARISMA, OnChangeModifiedOther)
    ON_EN_CHANGE(IDC_MOD_MAGIC, OnChangeModifiedOther)
    ON_EN_CHANGE(IDC_MOD_REACTION, OnChangeModifiedOther)
    ON_EN_CHANGE(IDC_MOD_DICE, OnChangeRating)
    ON_EN_CHANGE(IDC_THREAT, OnChangeRating)
    ON_EN_CHANGE(IDC_PROFESSIONAL, OnChangeRating)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_NAT_ESSENCE, IDC_MOD_ESSENCE, OnUpdateEssence)
    STATS_SPIN_FIELD(IDC_NAT_BODY)
    STATS_SPIN_FIELD(IDC_NAT_QUICKNESS)
    STATS_SPIN_FIELD(IDC_NAT_STRENGTH)
    STATS_SPIN_FIELD(IDC_NAT_CHARISMA)
    STATS_SPIN_FIELD(IDC_NAT_WILLPOWER)
    STATS_SPIN_FIELD(IDC_MOD_BODY)
    STATS_SPIN_FIELD(IDC_MOD_QUICKNESS)
    STATS_SPIN_FIELD(IDC_MOD_STRENGTH)
    STATS_SPIN_FIELD(IDC_MOD_CHARISMA)
    STATS_SPIN_FIELD(IDC_MOD_INTELLIGENCE)
    STATS_SPIN_FIELD(IDC_MOD_WILLPOWER)
    STATS_SPIN_FIELD(IDC_MOD_MAGIC)
    STATS_SPIN_FIELD(IDC_MOD_REACTION)
    STATS_SPIN_FIELD(IDC_NAT_DICE)
    STATS_SPIN_FIELD(IDC_MOD_DICE)
    STATS_SPIN_FIELD(IDC_THREAT)
    STATS_SPIN_FIELD(IDC_PROFESSIONAL)
    // Natural Intelligence has its two checks the other way round: the empty-field check while the
    // user types, the range and leading-zero check when the field is left.
    ON_EN_UPDATE(IDC_NAT_INTELLIGENCE, OnUpdateNaturalIntelligence)
    ON_EN_KILLFOCUS(IDC_NAT_INTELLIGENCE, OnKillfocusNaturalIntelligence)
    ON_BN_CLICKED(IDC_USES_MAGIC, OnUsesMagic)
END_MESSAGE_MAP()

#undef STATS_SPIN_FIELD

CNPCCreate2PP::CNPCCreate2PP() : CPropertyPage(130) { InitFieldTable(); }

CNPCCreate2PP::CNPCCreate2PP(CNPC* pNPC, CNPCCreate9PP* pCombatPage, CNPCCreatePS* pSheet)
    : CPropertyPage(130), m_pNPC(pNPC), m_pSheet(pSheet), m_pCombatPage(pCombatPage) {
    InitFieldTable();
}

CNPCCreate2PP::~CNPCCreate2PP() = default;

namespace {

// Every edit of the page with its spin (none for the derived natural Magic and Reaction) and the stat
// and value of the record it shows (-1 for the two ratings), in one table: the page binds its members,
// finds the spin of a field and the spins of a stat from it.
struct StatsControl {
    int nEdit;
    int nSpin;
    CEdit CNPCCreate2PP::*pEdit;
    CSpinButtonCtrl CNPCCreate2PP::*pSpin;
    int nStat;
    int nValue;
};

using P = CNPCCreate2PP;
const StatsControl kControls[] = {
    {P::IDC_NAT_BODY, P::IDC_NAT_BODY_SPIN, &P::m_editNatBody, &P::m_spinNatBody, statBody, valNatural},
    {P::IDC_NAT_QUICKNESS, P::IDC_NAT_QUICKNESS_SPIN, &P::m_editNatQuickness, &P::m_spinNatQuickness, statQuickness,
     valNatural},
    {P::IDC_NAT_STRENGTH, P::IDC_NAT_STRENGTH_SPIN, &P::m_editNatStrength, &P::m_spinNatStrength, statStrength,
     valNatural},
    {P::IDC_NAT_CHARISMA, P::IDC_NAT_CHARISMA_SPIN, &P::m_editNatCharisma, &P::m_spinNatCharisma, statCharisma,
     valNatural},
    {P::IDC_NAT_INTELLIGENCE, P::IDC_NAT_INTELLIGENCE_SPIN, &P::m_editNatIntelligence, &P::m_spinNatIntelligence,
     statIntelligence, valNatural},
    {P::IDC_NAT_WILLPOWER, P::IDC_NAT_WILLPOWER_SPIN, &P::m_editNatWillpower, &P::m_spinNatWillpower, statWillpower,
     valNatural},
    {P::IDC_NAT_ESSENCE, P::IDC_NAT_ESSENCE_SPIN, &P::m_editNatEssence, &P::m_spinNatEssence, statEssence, valNatural},
    {P::IDC_NAT_MAGIC, 0, &P::m_editNatMagic, nullptr, statMagic, valNatural},
    {P::IDC_NAT_REACTION, 0, &P::m_editNatReaction, nullptr, statReaction, valNatural},
    {P::IDC_NAT_DICE, P::IDC_NAT_DICE_SPIN, &P::m_editNatDice, &P::m_spinNatDice, statDice, valNatural},
    {P::IDC_MOD_BODY, P::IDC_MOD_BODY_SPIN, &P::m_editModBody, &P::m_spinModBody, statBody, valModified},
    {P::IDC_MOD_QUICKNESS, P::IDC_MOD_QUICKNESS_SPIN, &P::m_editModQuickness, &P::m_spinModQuickness, statQuickness,
     valModified},
    {P::IDC_MOD_STRENGTH, P::IDC_MOD_STRENGTH_SPIN, &P::m_editModStrength, &P::m_spinModStrength, statStrength,
     valModified},
    {P::IDC_MOD_CHARISMA, P::IDC_MOD_CHARISMA_SPIN, &P::m_editModCharisma, &P::m_spinModCharisma, statCharisma,
     valModified},
    {P::IDC_MOD_INTELLIGENCE, P::IDC_MOD_INTELLIGENCE_SPIN, &P::m_editModIntelligence, &P::m_spinModIntelligence,
     statIntelligence, valModified},
    {P::IDC_MOD_WILLPOWER, P::IDC_MOD_WILLPOWER_SPIN, &P::m_editModWillpower, &P::m_spinModWillpower, statWillpower,
     valModified},
    {P::IDC_MOD_ESSENCE, P::IDC_MOD_ESSENCE_SPIN, &P::m_editModEssence, &P::m_spinModEssence, statEssence, valModified},
    {P::IDC_MOD_MAGIC, P::IDC_MOD_MAGIC_SPIN, &P::m_editModMagic, &P::m_spinModMagic, statMagic, valModified},
    {P::IDC_MOD_REACTION, P::IDC_MOD_REACTION_SPIN, &P::m_editModReaction, &P::m_spinModReaction, statReaction,
     valModified},
    {P::IDC_MOD_DICE, P::IDC_MOD_DICE_SPIN, &P::m_editModDice, &P::m_spinModDice, statDice, valModified},
    {P::IDC_THREAT, P::IDC_THREAT_SPIN, &P::m_editThreat, &P::m_spinThreat, -1, -1},
    {P::IDC_PROFESSIONAL, P::IDC_PROFESSIONAL_SPIN, &P::m_editProfessional, &P::m_spinProfessional, -1, -1},
};

}  // namespace

void CNPCCreate2PP::InitFieldTable() {
    for (const auto& c : kControls) {
        if (c.pSpin == nullptr) continue;
        m_fields[c.nEdit - kFirstFieldID] = {&(this->*c.pEdit), &(this->*c.pSpin)};
        if (c.nStat >= 0) m_statSpins[c.nStat][c.nValue] = &(this->*c.pSpin);
    }
}

CNPCCreate2PP::SpinField CNPCCreate2PP::FieldOf(UINT nEditID) const {
    if (nEditID < kFirstFieldID || nEditID >= kFirstFieldID + std::size(m_fields)) return {nullptr, nullptr};
    return m_fields[nEditID - kFirstFieldID];
}

CSpinButtonCtrl& CNPCCreate2PP::NaturalSpin(int nStat) { return *m_statSpins[nStat][valNatural]; }

CSpinButtonCtrl& CNPCCreate2PP::ModifiedSpin(int nStat) { return *m_statSpins[nStat][valModified]; }

void CNPCCreate2PP::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_USES_MAGIC, m_btnUsesMagic);
    for (const auto& c : kControls) {
        DDX_Control(pDX, c.nEdit, this->*c.pEdit);
        if (c.pSpin != nullptr) DDX_Control(pDX, c.nSpin, this->*c.pSpin);
    }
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
    FollowNatural(PosOf(natSpin), modSpin, nAnchor);
}

void CNPCCreate2PP::FollowNaturalText(CEdit& natEdit, CSpinButtonCtrl& modSpin, SHORT& nAnchor) {
    if (!m_bInitialized) return;
    CString text;
    natEdit.GetWindowText(text);
    if (text.empty()) return;
    FollowNatural(static_cast<SHORT>(SpinTextToInt(text)), modSpin, nAnchor);
}

void CNPCCreate2PP::FollowNatural(SHORT n, CSpinButtonCtrl& modSpin, SHORT& nAnchor) {
    const SHORT d = static_cast<SHORT>(static_cast<WORD>(n) - static_cast<WORD>(nAnchor));
    int nLower = 0;
    int nUpper = 0;
    modSpin.GetRange(nLower, nUpper);
    // Runs the modified field's handlers, with all they set off, before the anchor moves.
    modSpin.SetPos(
        SpinArg(ShiftModified(PosOf(modSpin), nAnchor, n, static_cast<SHORT>(nLower), static_cast<SHORT>(nUpper))));
    nAnchor = static_cast<SHORT>(static_cast<WORD>(nAnchor) + static_cast<WORD>(d));
    MarkStatsEdited();
}

void CNPCCreate2PP::UpdateReaction() {
    if (!m_bInitialized) return;
    // The new text shifts the modified Reaction (OnChangeNaturalReaction).
    m_editNatReaction.SetWindowText(
        FormatInt(CalcNaturalReaction(PosOf(m_spinModQuickness), PosOf(m_spinModIntelligence))));
    MarkStatsEdited();
}

void CNPCCreate2PP::UpdateCombatPage() {
    if (!m_bInitialized || m_bLoading) return;
    const SHORT nPool =
        CalcNaturalCombatPool(PosOf(m_spinModQuickness), PosOf(m_spinModIntelligence), PosOf(m_spinModWillpower));
    HandCombatPool(m_pCombatPage, nPool, m_btnUsesMagic.GetCheck());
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
    NaturalBodyChanged(m_pCombatPage);
}

void CNPCCreate2PP::OnChangeNaturalStat(UINT nID) {
    const int stat = static_cast<int>(nID) - IDC_NAT_BODY;  // Quickness..Willpower follow Body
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

void CNPCCreate2PP::OnKillfocusNaturalIntelligence() { ValidateSpinText(m_editNatIntelligence, m_spinNatIntelligence); }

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
        m_pNPC->SetPool(poolCombat, ModifiedCombatPool(*m_pCombatPage));
    } else {
        m_pNPC->SetPool(poolCombat, CalcNaturalCombatPool(nQuickness, nIntelligence, nWillpower));
    }
    if (m_pSheet) m_pSheet->m_bApplied = TRUE;
    return TRUE;
}

// The Combat page. The Statistics page pushes the natural Combat pool and the magic state here and
// asks for the condition again when natural Body changes; this page reads that page's natural Body
// while its window is set up.
#include "editor/combat_page.h"

#include <string>

#include "editor/npc_sheet.h"
#include "editor/page_links.h"
#include "editor/spin_field.h"
#include "model/damage_track.h"
#include "model/npc.h"
#include "rules/damage.h"
#include "rules/derivation.h"

// Runtime creation uses the default constructor, which leaves m_pNPC null; OnInitDialog, OnApply
// and UpdateCondition test for that.
IMPLEMENT_DYNCREATE(CNPCCreate9PP, CPropertyPage)

#define COMBAT_SPIN_FIELD(id)                              \
    ON_CONTROL_RANGE(EN_UPDATE, id, id, OnUpdateSpinField) \
    ON_CONTROL_RANGE(EN_KILLFOCUS, id, id, OnKillfocusSpinField)

BEGIN_MESSAGE_MAP(CNPCCreate9PP, CPropertyPage)
    ON_EN_CHANGE(IDC_OVERFLOW, OnChangeDamage)
    ON_EN_CHANGE(IDC_STUN, OnChangeDamage)
    ON_EN_CHANGE(IDC_PHYSICAL, OnChangeDamage)
    ON_EN_CHANGE(IDC_BALLISTIC, OnChangeField)
    ON_EN_CHANGE(IDC_HACKING_POOL, OnChangeField)
    ON_EN_CHANGE(IDC_IMPACT, OnChangeField)
    ON_EN_CHANGE(IDC_RIGGING_POOL, OnChangeField)
    ON_EN_CHANGE(IDC_MAGIC_POOL, OnChangeField)
    COMBAT_SPIN_FIELD(IDC_BALLISTIC)
    COMBAT_SPIN_FIELD(IDC_HACKING_POOL)
    COMBAT_SPIN_FIELD(IDC_IMPACT)
    COMBAT_SPIN_FIELD(IDC_MAGIC_POOL)
    COMBAT_SPIN_FIELD(IDC_RIGGING_POOL)
    COMBAT_SPIN_FIELD(IDC_STUN)
    COMBAT_SPIN_FIELD(IDC_MODIFIED_COMBAT)
    // Leaving Physical or Overflow also clears an overflow beside a track that is not full.
    ON_CONTROL_RANGE(EN_UPDATE, IDC_OVERFLOW, IDC_OVERFLOW, OnUpdateSpinField)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_PHYSICAL, IDC_PHYSICAL, OnUpdateSpinField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_OVERFLOW, IDC_OVERFLOW, OnKillfocusDamage)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_PHYSICAL, IDC_PHYSICAL, OnKillfocusDamage)
    ON_EN_CHANGE(IDC_MODIFIED_COMBAT, OnChangeModifiedCombat)
END_MESSAGE_MAP()

#undef COMBAT_SPIN_FIELD

CNPCCreate9PP::CNPCCreate9PP() : CPropertyPage(140) {}

CNPCCreate9PP::CNPCCreate9PP(CNPC* pNPC, CNPCCreatePS* pSheet) : CPropertyPage(140), m_pNPC(pNPC), m_pSheet(pSheet) {
    // The pools are worked out here, before there is a window, so that the members are ready if
    // the Statistics page pushes new values before this tab is first opened. OnInitDialog puts
    // them on screen later.
    if (m_pNPC) {
        m_nNaturalCombat = CalcNaturalCombatPool(m_pNPC->GetStat(statQuickness, valModified),
                                                 m_pNPC->GetStat(statIntelligence, valModified),
                                                 m_pNPC->GetStat(statWillpower, valModified));
        // Both values must be nonzero: natural 6 with modified 0 counts as no magic, and the Magic
        // field ends up 0 and disabled.
        m_bUsesMagic = m_pNPC->GetStat(statMagic, valNatural) != 0 && m_pNPC->GetStat(statMagic, valModified) != 0;
        m_nModifiedCombat = m_pNPC->GetPool(poolCombat);
    }
}

CNPCCreate9PP::~CNPCCreate9PP() = default;

// The Statistics page is built after this one, so it cannot be a constructor argument.
// UpdateCondition passes it on to get the Body on screen.
void CNPCCreate9PP::SetStatsPage(CNPCCreate2PP* pStatsPage) { m_pStatsPage = pStatsPage; }

// Lets one handler serve several fields: ON_CONTROL_RANGE passes the control id, and this finds
// the edit and its spin. Both pointers are null for an unlisted id, so callers test pEdit alone.
// The natural Combat edit has no entry because it has no spin.
CNPCCreate9PP::SpinField CNPCCreate9PP::FieldOf(UINT nEditID) {
    switch (nEditID) {
        case IDC_MODIFIED_COMBAT: return {&m_editModifiedCombat, &m_spinModifiedCombat};
        case IDC_MAGIC_POOL: return {&m_editMagic, &m_spinMagic};
        case IDC_RIGGING_POOL: return {&m_editRigging, &m_spinRigging};
        case IDC_HACKING_POOL: return {&m_editHacking, &m_spinHacking};
        case IDC_BALLISTIC: return {&m_editBallistic, &m_spinBallistic};
        case IDC_IMPACT: return {&m_editImpact, &m_spinImpact};
        case IDC_STUN: return {&m_editStun, &m_spinStun};
        case IDC_PHYSICAL: return {&m_editPhysical, &m_spinPhysical};
        case IDC_OVERFLOW: return {&m_editOverflow, &m_spinOverflow};
        default: return {nullptr, nullptr};
    }
}

void CNPCCreate9PP::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODIFIED_COMBAT_SPIN, m_spinModifiedCombat);
    DDX_Control(pDX, IDC_MODIFIED_COMBAT, m_editModifiedCombat);
    DDX_Control(pDX, IDC_STUN, m_editStun);
    DDX_Control(pDX, IDC_RIGGING_POOL, m_editRigging);
    DDX_Control(pDX, IDC_PHYSICAL, m_editPhysical);
    DDX_Control(pDX, IDC_OVERFLOW, m_editOverflow);
    DDX_Control(pDX, IDC_MAGIC_POOL, m_editMagic);
    DDX_Control(pDX, IDC_IMPACT, m_editImpact);
    DDX_Control(pDX, IDC_HACKING_POOL, m_editHacking);
    DDX_Control(pDX, IDC_NATURAL_COMBAT, m_editNaturalCombat);
    DDX_Control(pDX, IDC_BALLISTIC, m_editBallistic);
    DDX_Control(pDX, IDC_MAGIC_POOL_SPIN, m_spinMagic);
    DDX_Control(pDX, IDC_STUN_SPIN, m_spinStun);
    DDX_Control(pDX, IDC_CONDITION, m_stcCondition);
    DDX_Control(pDX, IDC_PHYSICAL_SPIN, m_spinPhysical);
    DDX_Control(pDX, IDC_OVERFLOW_SPIN, m_spinOverflow);
    DDX_Control(pDX, IDC_RIGGING_POOL_SPIN, m_spinRigging);
    DDX_Control(pDX, IDC_IMPACT_SPIN, m_spinImpact);
    DDX_Control(pDX, IDC_HACKING_POOL_SPIN, m_spinHacking);
    DDX_Control(pDX, IDC_BALLISTIC_SPIN, m_spinBallistic);
}

BOOL CNPCCreate9PP::OnInitDialog() {
    // The base call binds the controls through DoDataExchange, so it has to precede their first
    // use.
    CPropertyPage::OnInitDialog();
    // Without a record m_bInitialized stays FALSE, and the methods that refresh the screen then
    // return early.
    if (!m_pNPC) return TRUE;

    // Ranges are set before positions, since an up-down control holds a position within its
    // current range.
    m_spinBallistic.SetRange(0, 30);
    m_spinImpact.SetRange(0, 30);
    m_spinModifiedCombat.SetRange(0, 99);
    m_spinMagic.SetRange(0, 99);
    m_spinHacking.SetRange(0, 99);
    m_spinRigging.SetRange(0, 99);
    m_spinStun.SetRange(0, 10);
    m_spinPhysical.SetRange(0, 10);
    m_spinOverflow.SetRange(0, 50);

    // Every spin is set to 1, then to the stored value. Until m_bInitialized is set, the change
    // handlers this sets off only mark the page modified; the condition is worked out once, below.
    m_spinBallistic.SetPos(1);
    m_spinImpact.SetPos(1);
    m_spinBallistic.SetPos(SpinArg(m_pNPC->GetBallisticArmor()));
    m_spinImpact.SetPos(SpinArg(m_pNPC->GetImpactArmor()));

    m_spinHacking.SetPos(1);
    m_spinRigging.SetPos(1);
    m_spinMagic.SetPos(1);
    m_spinHacking.SetPos(SpinArg(m_pNPC->GetPool(poolHacking)));
    m_spinRigging.SetPos(SpinArg(m_pNPC->GetPool(poolRigging)));
    m_spinMagic.SetPos(SpinArg(m_pNPC->GetPool(poolMagic)));

    m_spinStun.SetPos(1);
    m_spinPhysical.SetPos(1);
    m_spinOverflow.SetPos(1);
    m_spinStun.SetPos(SpinArg(m_pNPC->GetDamage(damageStun)));
    m_spinPhysical.SetPos(SpinArg(m_pNPC->GetDamage(damagePhysical)));
    m_spinOverflow.SetPos(SpinArg(m_pNPC->GetDamage(damageOverflow)));

    // Set once the armor, pool and damage spins hold the record's values, and before
    // UpdateCondition and SetUsesMagic, which do nothing on screen while it is FALSE. Set sooner,
    // the damage handlers would work out conditions from half-loaded values.
    m_bInitialized = TRUE;

    m_editNaturalCombat.SetWindowText(FormatInt(m_nNaturalCombat));
    m_spinModifiedCombat.SetPos(SpinArg(m_nModifiedCombat));
    UpdateCondition();
    // Follows the loading of the stored Magic pool so that it can override it: a stored 4 without
    // magic shows as 0, and the record keeps its 4 until OnApply.
    SetUsesMagic(m_bUsesMagic);
    return TRUE;
}

BOOL CNPCCreate9PP::OnApply() {
    SetModified(FALSE);
    if (!m_pNPC) return TRUE;
    // The values come from the spin positions, not from the edit texts. The natural Combat pool is
    // not stored, being derived.
    m_pNPC->SetBallisticArmor(PosOf(m_spinBallistic));
    m_pNPC->SetImpactArmor(PosOf(m_spinImpact));
    m_pNPC->SetPool(poolHacking, PosOf(m_spinHacking));
    m_pNPC->SetPool(poolRigging, PosOf(m_spinRigging));
    m_pNPC->SetPool(poolMagic, PosOf(m_spinMagic));
    m_pNPC->SetPool(poolCombat, PosOf(m_spinModifiedCombat));
    m_pNPC->SetDamage(damageStun, PosOf(m_spinStun));
    m_pNPC->SetDamage(damagePhysical, PosOf(m_spinPhysical));
    m_pNPC->SetDamage(damageOverflow, PosOf(m_spinOverflow));
    if (m_pSheet) m_pSheet->m_bApplied = TRUE;
    return TRUE;
}

void CNPCCreate9PP::SetNaturalCombatPool(SHORT nNaturalCombat) {
    // The old value is needed for the difference: natural 6 to 8 with modified 9 gives 9 + 8 - 6 =
    // 11. A result below zero, such as 3 + 2 - 6 = -1, is brought to 0 by the spin once the window
    // is set up.
    const SHORT nOld = m_nNaturalCombat;
    m_nNaturalCombat = nNaturalCombat;
    // The modified pool keeps its distance from the natural pool (16-bit arithmetic).
    m_nModifiedCombat = static_cast<SHORT>(static_cast<WORD>(m_nModifiedCombat) + static_cast<WORD>(nNaturalCombat) -
                                           static_cast<WORD>(nOld));
    RefreshCombatPool();
    SetModified(TRUE);
}

void CNPCCreate9PP::RefreshCombatPool() {
    // Before the window is set up, the new values stay in the members and OnInitDialog shows them.
    if (!m_bInitialized) return;
    m_editNaturalCombat.SetWindowText(FormatInt(m_nNaturalCombat));
    // The field's change handler takes the position, held within 0..99, back into m_nModifiedCombat.
    m_spinModifiedCombat.SetPos(SpinArg(m_nModifiedCombat));
}

void CNPCCreate9PP::SetUsesMagic(BOOL bUsesMagic) {
    m_bUsesMagic = bUsesMagic;
    if (!m_bInitialized) return;
    // The spin is cleared and not just disabled, because OnApply reads its position. Turning magic
    // on again enables the field but does not bring the former value back.
    if (!bUsesMagic) m_spinMagic.SetPos(0);
    m_spinMagic.EnableWindow(bUsesMagic ? TRUE : FALSE);
    m_editMagic.EnableWindow(bUsesMagic ? TRUE : FALSE);
}

void CNPCCreate9PP::UpdateCondition() {
    if (!m_bInitialized) return;
    const SHORT nStun = PosOf(m_spinStun);
    const SHORT nPhysical = PosOf(m_spinPhysical);
    const SHORT nOverflow = PosOf(m_spinOverflow);
    // An unapplied edit of natural Body on the Statistics page counts.
    int nBody = NaturalBodyOnScreen(m_pStatsPage);
    // At -1 there is no Body on screen to use; the record's natural Body then stands in, or 0
    // without a record.
    if (nBody == -1) nBody = m_pNPC ? m_pNPC->GetStat(statBody, valNatural) : 0;
    m_stcCondition.SetWindowText(ConditionText(ConditionOf(nPhysical, nStun, nOverflow, static_cast<SHORT>(nBody))));
}

void CNPCCreate9PP::OnChangeDamage() {
    UpdateCondition();
    SetModified(TRUE);
}

void CNPCCreate9PP::OnChangeField() { SetModified(TRUE); }

void CNPCCreate9PP::OnChangeModifiedCombat() {
    SetModified(TRUE);
    // Until the flag is set the spin does not yet hold the stored pool, and reading it would
    // overwrite m_nModifiedCombat before OnInitDialog has shown it. Afterwards the member follows
    // the field, so SetNaturalCombatPool starts from the user's latest value.
    if (m_bInitialized) m_nModifiedCombat = PosOf(m_spinModifiedCombat);
}

// The leading :: picks the shared function; without it the name would resolve to this method,
// which takes two arguments.
void CNPCCreate9PP::ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::ValidateSpinText(m_bInitialized, edit, spin);
}

void CNPCCreate9PP::RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::RestoreSpinText(m_bInitialized, edit, spin);
}

void CNPCCreate9PP::OnUpdateSpinField(UINT nID) {
    const SpinField field = FieldOf(nID);
    if (field.pEdit) ValidateSpinText(*field.pEdit, *field.pSpin);
}

void CNPCCreate9PP::OnKillfocusSpinField(UINT nID) {
    const SpinField field = FieldOf(nID);
    if (field.pEdit) RestoreSpinText(*field.pEdit, *field.pSpin);
}

// Clearing Overflow waits until the focus leaves: typing 10 into Physical passes through 1, and
// clearing at each change would lose the Overflow damage midway.
void CNPCCreate9PP::OnKillfocusDamage(UINT nID) {
    const SpinField field = FieldOf(nID);
    if (field.pEdit) RestoreSpinText(*field.pEdit, *field.pSpin);
    // Overflow damage stands only beside a full physical track; the change recomputes the condition.
    if (m_bInitialized && PosOf(m_spinPhysical) != kTrackBoxes) m_spinOverflow.SetPos(0);
}

// The Race page. Picking a listed race fills in its running multiplier, natural body armor and notes
// and, while the record's attributes still follow the race, writes the race's attributes into the
// record at once and has the Statistics page show them.
#include "editor/race_page.h"

#include "editor/npc_sheet.h"
#include "editor/spin_field.h"
#include "editor/stats_page.h"
#include "model/npc.h"
#include "platform/base/crt.h"
#include "rules/race.h"

IMPLEMENT_DYNCREATE(CNPCCreate1PP, CPropertyPage)

BEGIN_MESSAGE_MAP(CNPCCreate1PP, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_RACE, OnSelchangeRace)
    ON_CBN_EDITUPDATE(IDC_RACE, OnEditupdateRace)
    ON_EN_CHANGE(IDC_OTHER_RACE_NOTES, OnChangeField)
    ON_EN_CHANGE(IDC_NATURAL_ARMOR, OnChangeField)
    ON_EN_CHANGE(IDC_RUN_MULTIPLIER, OnChangeField)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_NATURAL_ARMOR, IDC_NATURAL_ARMOR, OnUpdateSpinField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_NATURAL_ARMOR, IDC_NATURAL_ARMOR, OnKillfocusSpinField)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_RUN_MULTIPLIER, IDC_RUN_MULTIPLIER, OnUpdateSpinField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_RUN_MULTIPLIER, IDC_RUN_MULTIPLIER, OnKillfocusSpinField)
END_MESSAGE_MAP()

CNPCCreate1PP::CNPCCreate1PP() : CPropertyPage(131) {}

CNPCCreate1PP::CNPCCreate1PP(CNPC* pNPC, CNPCCreatePS* pSheet) : CPropertyPage(131), m_pSheet(pSheet), m_pNPC(pNPC) {}

// The record, the sheet and the Statistics page are plain pointers this page does not own, so
// nothing is freed here.
CNPCCreate1PP::~CNPCCreate1PP() = default;

void CNPCCreate1PP::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RUN_MULTIPLIER, m_editRunMultiplier);
    DDX_Control(pDX, IDC_NATURAL_ARMOR, m_editNaturalArmor);
    DDX_Control(pDX, IDC_RUN_MULTIPLIER_SPIN, m_spinRunMultiplier);
    DDX_Control(pDX, IDC_NATURAL_ARMOR_SPIN, m_spinNaturalArmor);
    DDX_Control(pDX, IDC_RACE, m_cbRace);
    DDX_Control(pDX, IDC_RACE_NOTES, m_editRaceNotes);
    DDX_Control(pDX, IDC_OTHER_RACE_NOTES, m_editOtherRaceNotes);
}

BOOL CNPCCreate1PP::OnInitDialog() {
    CPropertyPage::OnInitDialog();  // fills the race list and binds the controls
    if (m_pNPC) {
        // With the race-defaults flag set, showing the record's own race writes its attributes.
        const int nIndex = m_cbRace.FindStringExact(0, m_pNPC->GetRace());
        if (nIndex != CB_ERR) {
            m_cbRace.SetCurSel(nIndex);
            // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly. It must run
            // before LoadFromNPC, which then replaces the table's multiplier, armor and notes on
            // screen.
            OnSelchangeRace();
        }
    }
    m_cbRace.LimitText(kRaceTextLimit);
    // The ranges come before LoadFromNPC because a spin holds its position within them: a stored
    // multiplier of 14 shows as 10, and OnApply would then store 10.
    m_spinRunMultiplier.SetRange(1, 10);
    m_spinNaturalArmor.SetRange(0, 20);
    // From here on the spin checks act on each text change, including those LoadFromNPC causes by
    // setting positions.
    m_bInitialized = TRUE;
    // The values stored in the record win over the race table's.
    LoadFromNPC();
    return TRUE;
}

void CNPCCreate1PP::LoadFromNPC() {
    if (!m_pNPC) return;
    const int nIndex = m_cbRace.FindStringExact(0, m_pNPC->GetRace());
    if (nIndex != CB_ERR) {
        m_cbRace.SetCurSel(nIndex);
        SetRaceControls(m_pNPC->GetRunMultiplier(), m_pNPC->GetNaturalArmor(), m_pNPC->GetRaceNotes());
        // Clears what OnSelchangeRace may have set: the record's own values are on screen now, and
        // editing the race text must not wipe them.
        m_bRaceValuesShown = FALSE;
    } else {
        m_cbRace.SetCurSel(-1);
        m_cbRace.SetWindowText(m_pNPC->GetRace());
        SetRaceControls(m_pNPC->GetRunMultiplier(), m_pNPC->GetNaturalArmor(), m_pNPC->GetRaceNotes());
        m_bRaceValuesShown = TRUE;
    }
    m_editOtherRaceNotes.SetWindowText(m_pNPC->GetOtherRaceNotes());
}

void CNPCCreate1PP::SetRaceControls(SHORT nRunMultiplier, SHORT nNaturalArmor, LPCTSTR lpszNotes) {
    SetRaceControls(nRunMultiplier, nNaturalArmor, CString(lpszNotes ? lpszNotes : ""));
}

void CNPCCreate1PP::SetRaceControls(SHORT nRunMultiplier, SHORT nNaturalArmor, const CString& strNotes) {
    m_spinRunMultiplier.SetPos(SpinArg(nRunMultiplier));
    m_spinNaturalArmor.SetPos(SpinArg(nNaturalArmor));
    m_editRaceNotes.SetWindowText(strNotes);
    // LoadFromNPC comes through here as well, so merely filling the page marks it as modified.
    SetModified(TRUE);
}

void CNPCCreate1PP::OnSelchangeRace() {
    const int nIndex = m_cbRace.GetCurSel();
    if (nIndex == CB_ERR) return;
    CString strRace;
    // The list item is read, not the edit field, which still holds the previous text while
    // CBN_SELCHANGE is handled.
    m_cbRace.GetLBText(nIndex, strRace);
    const RaceInfo* pRace = FindRace(strRace);
    // A list item without a table entry leaves the values on screen, the record and the flag as
    // they were.
    if (!pRace) return;
    SetRaceControls(pRace->nRunMultiplier, pRace->nNaturalArmor, pRace->pszNotes);
    ApplyRaceAttributes(pRace->nStats[statBody], pRace->nStats[statQuickness], pRace->nStats[statStrength],
                        pRace->nStats[statCharisma], pRace->nStats[statIntelligence], pRace->nStats[statWillpower],
                        pRace->nModifiedBody);
    m_bRaceValuesShown = TRUE;
}

// Does not wait for OnApply. The member hides the free function of the same name, hence the
// leading :: in the call.
void CNPCCreate1PP::ApplyRaceAttributes(SHORT nBody, SHORT nQuickness, SHORT nStrength, SHORT nCharisma,
                                        SHORT nIntelligence, SHORT nWillpower, SHORT nModifiedBody) {
    if (!m_pNPC || !m_pNPC->GetRaceDefaults()) return;
    ::ApplyRaceAttributes(*m_pNPC, nBody, nQuickness, nStrength, nCharisma, nIntelligence, nWillpower, nModifiedBody);
    // Comes after the write because the Statistics page reloads from the record. That page tests
    // its own copy of the flag, which an attribute edit clears before it is applied, so unsaved
    // edits there stay on screen although the record has changed.
    if (m_pStatsPage) m_pStatsPage->ReloadIfRaceDefaults();
}

// Leaves m_bRaceValuesShown as it is, so once it is set every further edit of the race text resets
// the three fields again, even a multiplier changed by hand in between. The record's attributes
// are not touched.
void CNPCCreate1PP::OnEditupdateRace() {
    // A typed race has the values of an unlisted race, unless the page still shows the record's own.
    if (m_bRaceValuesShown) SetRaceControls(kUnlistedRunMultiplier, kUnlistedNaturalArmor, kUnlistedRaceNotes);
}

void CNPCCreate1PP::OnChangeField() { SetModified(TRUE); }

// Passes this page's m_bInitialized to the shared check, which does nothing while it is FALSE.
void CNPCCreate1PP::ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::ValidateSpinText(m_bInitialized, edit, spin);
}

void CNPCCreate1PP::RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin) {
    ::RestoreSpinText(m_bInitialized, edit, spin);
}

// With the multiplier's range of 1 to 10, typing "1" is accepted and becomes the last valid value;
// a following "2" makes 12, which is out of range, so the field goes back to 1. A text of "05"
// becomes "5".
void CNPCCreate1PP::OnUpdateSpinField(UINT nID) {
    if (nID == IDC_RUN_MULTIPLIER) ValidateSpinText(m_editRunMultiplier, m_spinRunMultiplier);
    if (nID == IDC_NATURAL_ARMOR) ValidateSpinText(m_editNaturalArmor, m_spinNaturalArmor);
}

// Acts on an emptied field only, which the check during typing lets through.
void CNPCCreate1PP::OnKillfocusSpinField(UINT nID) {
    if (nID == IDC_RUN_MULTIPLIER) RestoreSpinText(m_editRunMultiplier, m_spinRunMultiplier);
    if (nID == IDC_NATURAL_ARMOR) RestoreSpinText(m_editNaturalArmor, m_spinNaturalArmor);
}

// Returns TRUE without a record too, so a page with nothing to store does not hold up the sheet.
// The race's attributes are not written here; ApplyRaceAttributes has already done that.
BOOL CNPCCreate1PP::OnApply() {
    SetModified(FALSE);
    if (!m_pNPC) return TRUE;
    // The edit field holds what the user typed or the picked item's text.
    m_pNPC->SetRace(m_cbRace.GetWindowTextString());
    m_pNPC->SetRaceNotes(m_editRaceNotes.GetWindowTextString());
    m_pNPC->SetOtherRaceNotes(m_editOtherRaceNotes.GetWindowTextString());
    // The position is stored rather than the text, so a field left empty still gives its last
    // valid value.
    m_pNPC->SetRunMultiplier(m_spinRunMultiplier.GetPosLow());
    m_pNPC->SetNaturalArmor(m_spinNaturalArmor.GetPosLow());
    if (m_pSheet) m_pSheet->m_bApplied = TRUE;
    return TRUE;
}

#include "editor/stats_page.h"

#include "editor/combat_page.h"
#include "editor/spin_field.h"

IMPLEMENT_DYNCREATE(CNPCCreate2PP, CPropertyPage)

BEGIN_MESSAGE_MAP(CNPCCreate2PP, CPropertyPage)
END_MESSAGE_MAP()

CNPCCreate2PP::CNPCCreate2PP() : CPropertyPage(130) {}
CNPCCreate2PP::CNPCCreate2PP(CNPC* pNPC, CNPCCreate9PP* pCombatPage, CNPCCreatePS* pSheet)
    : CPropertyPage(130), m_pNPC(pNPC), m_pSheet(pSheet), m_pCombatPage(pCombatPage) {}
CNPCCreate2PP::~CNPCCreate2PP() = default;
void CNPCCreate2PP::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }
BOOL CNPCCreate2PP::OnInitDialog() { CPropertyPage::OnInitDialog(); return TRUE; }
BOOL CNPCCreate2PP::OnApply() { SetModified(FALSE); return TRUE; }
void CNPCCreate2PP::ReloadIfRaceDefaults() {}
void CNPCCreate2PP::LoadFromNPC(BOOL) {}
int CNPCCreate2PP::GetNaturalBodyPos() const { return -1; }
void CNPCCreate2PP::MarkStatsEdited() { SetModified(TRUE); m_bRaceDefaults = FALSE; }
void CNPCCreate2PP::FollowNaturalSpin(CEdit&, CSpinButtonCtrl&, CSpinButtonCtrl&, SHORT&) {}
void CNPCCreate2PP::FollowNaturalText(CEdit&, CSpinButtonCtrl&, SHORT&) {}
void CNPCCreate2PP::UpdateReaction() {}
void CNPCCreate2PP::UpdateCombatPage() {}
void CNPCCreate2PP::ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin) { ::ValidateSpinText(m_bInitialized, edit, spin); }
void CNPCCreate2PP::RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin) { ::RestoreSpinText(m_bInitialized, edit, spin); }
void CNPCCreate2PP::FormatEssenceText(CEdit& edit, CSpinButtonCtrl& spin) { ::FormatEssenceText(m_bInitialized, edit, spin); }
void CNPCCreate2PP::OnChangeNaturalBody() {}
void CNPCCreate2PP::OnChangeNaturalStat(UINT) {}
void CNPCCreate2PP::OnChangeNaturalEssence() {}
void CNPCCreate2PP::OnChangeNaturalDice() {}
void CNPCCreate2PP::OnChangeNaturalMagic() {}
void CNPCCreate2PP::OnChangeNaturalReaction() {}
void CNPCCreate2PP::OnChangeModifiedQuickIntel() {}
void CNPCCreate2PP::OnChangeModifiedWillpower() {}
void CNPCCreate2PP::OnChangeModifiedEssence() {}
void CNPCCreate2PP::OnChangeModifiedOther() {}
void CNPCCreate2PP::OnChangeRating() {}
void CNPCCreate2PP::OnUpdateEssence(UINT) {}
void CNPCCreate2PP::OnUpdateSpinField(UINT) {}
void CNPCCreate2PP::OnKillfocusSpinField(UINT) {}
void CNPCCreate2PP::OnUpdateNaturalIntelligence() {}
void CNPCCreate2PP::OnKillfocusNaturalIntelligence() {}
void CNPCCreate2PP::OnUsesMagic() {}
CNPCCreate2PP::SpinField CNPCCreate2PP::FieldOf(UINT) const { return {}; }
void CNPCCreate2PP::InitFieldTable() {}

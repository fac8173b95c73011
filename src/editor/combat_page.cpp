#include "editor/combat_page.h"

#include "editor/spin_field.h"
#include "editor/stats_page.h"

IMPLEMENT_DYNCREATE(CNPCCreate9PP, CPropertyPage)

BEGIN_MESSAGE_MAP(CNPCCreate9PP, CPropertyPage)
END_MESSAGE_MAP()

CNPCCreate9PP::CNPCCreate9PP() : CPropertyPage(140) {}
CNPCCreate9PP::CNPCCreate9PP(CNPC* pNPC, CNPCCreatePS* pSheet) : CPropertyPage(140), m_pNPC(pNPC), m_pSheet(pSheet) {}
CNPCCreate9PP::~CNPCCreate9PP() = default;
void CNPCCreate9PP::SetStatsPage(CNPCCreate2PP* pStatsPage) { m_pStatsPage = pStatsPage; }
void CNPCCreate9PP::SetNaturalCombatPool(SHORT) {}
void CNPCCreate9PP::SetUsesMagic(BOOL b) { m_bUsesMagic = b; }
void CNPCCreate9PP::UpdateCondition() {}
void CNPCCreate9PP::RefreshCombatPool() {}
void CNPCCreate9PP::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }
BOOL CNPCCreate9PP::OnInitDialog() { CPropertyPage::OnInitDialog(); return TRUE; }
BOOL CNPCCreate9PP::OnApply() { SetModified(FALSE); return TRUE; }
void CNPCCreate9PP::OnChangeDamage() {}
void CNPCCreate9PP::OnChangeField() { SetModified(TRUE); }
void CNPCCreate9PP::OnChangeModifiedCombat() {}
void CNPCCreate9PP::OnUpdateSpinField(UINT) {}
void CNPCCreate9PP::OnKillfocusSpinField(UINT) {}
void CNPCCreate9PP::OnKillfocusDamage(UINT) {}
void CNPCCreate9PP::ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin) { ::ValidateSpinText(m_bInitialized, edit, spin); }
void CNPCCreate9PP::RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin) { ::RestoreSpinText(m_bInitialized, edit, spin); }
CNPCCreate9PP::SpinField CNPCCreate9PP::FieldOf(UINT) { return {}; }

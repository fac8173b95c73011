#include "editor/race_page.h"

#include "editor/spin_field.h"

IMPLEMENT_DYNCREATE(CNPCCreate1PP, CPropertyPage)

BEGIN_MESSAGE_MAP(CNPCCreate1PP, CPropertyPage)
END_MESSAGE_MAP()

CNPCCreate1PP::CNPCCreate1PP() : CPropertyPage(131) {}
CNPCCreate1PP::CNPCCreate1PP(CNPC* pNPC, CNPCCreatePS* pSheet) : CPropertyPage(131), m_pSheet(pSheet), m_pNPC(pNPC) {}
CNPCCreate1PP::~CNPCCreate1PP() = default;
void CNPCCreate1PP::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }
BOOL CNPCCreate1PP::OnInitDialog() { CPropertyPage::OnInitDialog(); return TRUE; }
BOOL CNPCCreate1PP::OnApply() { SetModified(FALSE); return TRUE; }
void CNPCCreate1PP::LoadFromNPC() {}
void CNPCCreate1PP::ApplyRaceAttributes(SHORT, SHORT, SHORT, SHORT, SHORT, SHORT, SHORT) {}
void CNPCCreate1PP::SetRaceControls(SHORT, SHORT, LPCTSTR) {}
void CNPCCreate1PP::OnSelchangeRace() {}
void CNPCCreate1PP::OnEditupdateRace() {}
void CNPCCreate1PP::OnChangeField() { SetModified(TRUE); }
void CNPCCreate1PP::OnUpdateSpinField(UINT) {}
void CNPCCreate1PP::OnKillfocusSpinField(UINT) {}
void CNPCCreate1PP::ValidateSpinText(CEdit& edit, CSpinButtonCtrl& spin) { ::ValidateSpinText(m_bInitialized, edit, spin); }
void CNPCCreate1PP::RestoreSpinText(CEdit& edit, CSpinButtonCtrl& spin) { ::RestoreSpinText(m_bInitialized, edit, spin); }

/*
 * Shows a character's two names, its description and the archetype flag, and writes them back on
 * apply. OnInitDialog binds the controls through its base call and then fills them with
 * LoadFromNPC; from there the edits live in the controls until OnApply copies them to the record.
 * The change handlers mark the page modified, and the one for the street name also retitles the
 * sheet.
 */
#include "editor/desc_page.h"

#include "editor/npc_sheet.h"
#include "model/npc.h"
#include "res/templates.h"

IMPLEMENT_DYNCREATE(CNPCCreate0PP, CPropertyPage)

BEGIN_MESSAGE_MAP(CNPCCreate0PP, CPropertyPage)
    ON_EN_CHANGE(IDC_DESCRIPTION, OnChangeDescription)
    ON_EN_CHANGE(IDC_REALNAME, OnChangeRealName)
    ON_EN_CHANGE(IDC_STREETNAME_EDIT, OnChangeStreetName)
END_MESSAGE_MAP()

CNPCCreate0PP::CNPCCreate0PP() : CPropertyPage(IDD_NPC_DESCRIPTION, 0) {}

CNPCCreate0PP::CNPCCreate0PP(CNPC* pNPC, CNPCCreatePS* pSheet)
    : CPropertyPage(IDD_NPC_DESCRIPTION, 0), m_pNPC(pNPC), m_pSheet(pSheet) {}

CNPCCreate0PP::~CNPCCreate0PP() = default;

void CNPCCreate0PP::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ARCHETYPE, m_btnArchetype);
    DDX_Control(pDX, IDC_STREETNAME_EDIT, m_editStreetName);
    DDX_Control(pDX, IDC_REALNAME, m_editRealName);
    DDX_Control(pDX, IDC_DESCRIPTION, m_editDescription);
}

BOOL CNPCCreate0PP::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    LoadFromNPC();
    return TRUE;
}

void CNPCCreate0PP::LoadFromNPC() {
    if (m_pNPC == nullptr) return;
    // The description is multi-line: setting it raises no change notification. The two names do, so
    // the page counts as modified from here on and the sheet's caption shows the street name.
    m_editDescription.SetWindowText(m_pNPC->GetDescription());
    m_editRealName.SetWindowText(m_pNPC->GetRealName());
    m_editStreetName.SetWindowText(m_pNPC->GetStreetName());
    // The flag is used directly as the button's check state, 1 for checked and 0 for clear, and
    // OnApply reads it back the same way.
    m_btnArchetype.SendMessage(BM_SETCHECK, static_cast<WPARAM>(m_pNPC->GetArchetype()), 0);
}

BOOL CNPCCreate0PP::OnApply() {
    SetModified(FALSE);
    if (m_pNPC == nullptr) return TRUE;
    m_pNPC->SetDescription(m_editDescription.GetWindowTextString());
    m_pNPC->SetRealName(m_editRealName.GetWindowTextString());
    m_pNPC->SetStreetName(m_editStreetName.GetWindowTextString());
    m_pNPC->SetArchetype(static_cast<BOOL>(m_btnArchetype.SendMessage(BM_GETCHECK, 0, 0)));
    if (m_pSheet != nullptr) m_pSheet->m_bApplied = TRUE;
    return TRUE;
}

void CNPCCreate0PP::OnChangeDescription() { SetModified(TRUE); }

void CNPCCreate0PP::OnChangeRealName() { SetModified(TRUE); }

void CNPCCreate0PP::OnChangeStreetName() {
    const CString strStreetName = m_editStreetName.GetWindowTextString();
    // The caption takes the typed text before it is applied to the record. It is left alone when
    // there is no sheet or the sheet has no window.
    if (m_pSheet != nullptr && m_pSheet->GetSafeHwnd() != nullptr) m_pSheet->SetWindowText(strStreetName);
    SetModified(TRUE);
}

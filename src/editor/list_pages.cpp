/*
 * Implements six tabs that differ in their template, their edit control and the record text they
 * serve. The shared base does the work: it binds the edit, loads the text through a getter pointer
 * and stores it through a setter pointer on apply. The macro generates the runtime class data,
 * message map and constructors of each tab, and the constructors hand those differences to the
 * base.
 */
#include "editor/list_pages.h"

#include "editor/npc_sheet.h"
#include "model/npc.h"
#include "res/templates.h"

CNPCListPage::CNPCListPage(UINT nIDTemplate, int nEditID, ListGetter pfnGet, ListSetter pfnSet, CNPC* pNPC,
                           CNPCCreatePS* pSheet)
    : CPropertyPage(nIDTemplate, 0),
      m_pNPC(pNPC),
      m_pSheet(pSheet),
      m_nEditID(nEditID),
      m_pfnGet(pfnGet),
      m_pfnSet(pfnSet) {}

CNPCListPage::~CNPCListPage() = default;

void CNPCListPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // The id comes from the constructor, so one binding serves all six pages.
    DDX_Control(pDX, m_nEditID, m_editList);
}

BOOL CNPCListPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // A multi-line edit raises no change notification here: opening the tab does not mark the page.
    if (m_pNPC != nullptr) m_editList.SetWindowText((m_pNPC->*m_pfnGet)());
    return TRUE;
}

BOOL CNPCListPage::OnApply() {
    SetModified(FALSE);
    if (m_pNPC == nullptr) return TRUE;
    // The text goes back exactly as the edit holds it: CR LF line ends, no trimming.
    (m_pNPC->*m_pfnSet)(m_editList.GetWindowTextString());
    if (m_pSheet != nullptr) m_pSheet->m_bApplied = TRUE;
    return TRUE;
}

void CNPCListPage::OnChangeList() { SetModified(TRUE); }

// CNPCListPage declares no runtime class or message map of its own, so both macros name
// CPropertyPage as the base. Each generated map must therefore route its own edit id to the
// inherited OnChangeList.
#define FOLKRIN_IMPLEMENT_LIST_PAGE(class_name, templateId, editId, getter, setter)                                \
    IMPLEMENT_DYNCREATE(class_name, CPropertyPage)                                                                 \
    BEGIN_MESSAGE_MAP(class_name, CPropertyPage)                                                                   \
        ON_EN_CHANGE(editId, OnChangeList)                                                                         \
    END_MESSAGE_MAP()                                                                                              \
    class_name::class_name() : CNPCListPage(templateId, editId, &CNPC::getter, &CNPC::setter, nullptr, nullptr) {} \
    class_name::class_name(CNPC* pNPC, CNPCCreatePS* pSheet)                                                       \
        : CNPCListPage(templateId, editId, &CNPC::getter, &CNPC::setter, pNPC, pSheet) {}                          \
    class_name::~class_name() = default;

// Applying CNPCCreate3PP, for example, calls CNPC::SetSkills with the text of IDC_SKILLS. The
// getter and setter of a row must belong to the same text, or applying would store it in another's
// place.
FOLKRIN_IMPLEMENT_LIST_PAGE(CNPCCreate3PP, IDD_NPC_SKILLS, IDC_SKILLS, GetSkills, SetSkills)
FOLKRIN_IMPLEMENT_LIST_PAGE(CNPCCreate4PP, IDD_NPC_CYBERWARE, IDC_CYBERWARE, GetCyberware, SetCyberware)
FOLKRIN_IMPLEMENT_LIST_PAGE(CNPCCreate5PP, IDD_NPC_BIOWARE, IDC_BIOWARE, GetBioware, SetBioware)
FOLKRIN_IMPLEMENT_LIST_PAGE(CNPCCreate6PP, IDD_NPC_GEAR, IDC_GEAR, GetGear, SetGear)
FOLKRIN_IMPLEMENT_LIST_PAGE(CNPCCreate7PP, IDD_NPC_SPELLS, IDC_SPELLS, GetSpells, SetSpells)
FOLKRIN_IMPLEMENT_LIST_PAGE(CNPCCreate8PP, IDD_NPC_POWERS, IDC_POWERS, GetPowers, SetPowers)

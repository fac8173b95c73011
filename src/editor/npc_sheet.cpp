/*
 * Builds the character editor, a property sheet that owns its ten pages, links those that depend
 * on each other and keeps its screen position in the settings. The constructor creates the pages,
 * which work on the same CNPC. OnInitDialog then restores the saved position, and DestroyWindow
 * saves it again.
 */
#include "editor/npc_sheet.h"

#include "settings/regsettings.h"
#include "settings/settings_keys.h"
#include "editor/combat_page.h"
#include "editor/desc_page.h"
#include "editor/list_pages.h"
#include "editor/race_page.h"
#include "editor/stats_page.h"
#include "model/npc.h"

namespace {
// The sheet's position is kept under this point name.
}  // namespace

IMPLEMENT_DYNAMIC(CNPCCreatePS, CPropertySheet)

BEGIN_MESSAGE_MAP(CNPCCreatePS, CPropertySheet)
END_MESSAGE_MAP()

CNPCCreatePS::CNPCCreatePS(LPCTSTR pszCaption, CNPC* pNPC, CRegSettings* pSettings, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
    // The destructor does not run for an object whose constructor throws, so the pages made so far
    // have to be deleted here.
    try {
        CreatePages(pNPC);
    } catch (...) {
        // A page that cannot be had leaves no other page behind.
        for (CPropertyPage*& pPage : m_pPages) {
            delete pPage;
            pPage = nullptr;
        }
        throw;
    }
    m_bApplied = FALSE;
    m_pSettings = pSettings;
}

CNPCCreatePS::~CNPCCreatePS() {
    for (CPropertyPage*& pPage : m_pPages) {
        delete pPage;
        pPage = nullptr;
    }
}

void CNPCCreatePS::CreatePages(CNPC* pNPC) {
    // The Combat page is built first, because the Statistics page is built with it, but it is the
    // last tab.
    auto* pCombat = new CNPCCreate9PP(pNPC, this);
    // A new page goes into its slot before the next step that can throw, so that the constructor's
    // handler can find it. The slot numbers equal the tab order, with Combat at 9.
    m_pPages[9] = pCombat;
    auto* pRace = new CNPCCreate1PP(pNPC, this);
    m_pPages[1] = pRace;
    m_pPages[0] = new CNPCCreate0PP(pNPC, this);
    AddPage(m_pPages[0]);
    AddPage(pRace);
    auto* pStats = new CNPCCreate2PP(pNPC, pCombat, this);
    m_pPages[2] = pStats;
    AddPage(pStats);
    // The Race and Combat pages were built before the Statistics page, so they get their pointers
    // to it now.
    pRace->m_pStatsPage = pStats;
    pCombat->SetStatsPage(pStats);
    m_pPages[3] = new CNPCCreate3PP(pNPC, this);
    AddPage(m_pPages[3]);
    m_pPages[4] = new CNPCCreate4PP(pNPC, this);
    AddPage(m_pPages[4]);
    m_pPages[5] = new CNPCCreate5PP(pNPC, this);
    AddPage(m_pPages[5]);
    m_pPages[6] = new CNPCCreate6PP(pNPC, this);
    AddPage(m_pPages[6]);
    m_pPages[7] = new CNPCCreate7PP(pNPC, this);
    AddPage(m_pPages[7]);
    m_pPages[8] = new CNPCCreate8PP(pNPC, this);
    AddPage(m_pPages[8]);
    AddPage(pCombat);
}

CPropertyPage* CNPCCreatePS::GetNPCPage(int nIndex) const {
    if (nIndex < 0 || nIndex >= kPageCount) return nullptr;
    return m_pPages[nIndex];
}

BOOL CNPCCreatePS::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    RestorePosition();
    return TRUE;
}

BOOL CNPCCreatePS::DestroyWindow() {
    // The position is saved before the base call, while the window still exists. A minimized
    // window is skipped because its rectangle is not its normal place on screen.
    if (!IsIconic()) SavePosition();
    return CPropertySheet::DestroyWindow();
}

void CNPCCreatePS::RestorePosition() {
    if (m_pSettings == nullptr) return;
    POINT pt;
    if (!m_pSettings->ReadPoint(kEditPositionName, pt)) return;
    GetWindowRect(&m_rcWindow);
    // Moves the corner to pt and keeps the size: a sheet at (100, 80) with (300, 200) stored
    // shifts by 200 and 120.
    OffsetRect(&m_rcWindow, pt.x - m_rcWindow.left, pt.y - m_rcWindow.top);
    MoveWindow(m_rcWindow.left, m_rcWindow.top, RectWidth(m_rcWindow), RectHeight(m_rcWindow), TRUE);
}

void CNPCCreatePS::SavePosition() {
    if (m_pSettings == nullptr) return;
    if (!IsIconic()) GetWindowRect(&m_rcWindow);
    m_pSettings->WritePoint(kEditPositionName, POINT{m_rcWindow.left, m_rcWindow.top});
}

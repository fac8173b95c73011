/*
 * Runs a tabbed dialog whose pages are separate objects, with windows created when their tab is
 * first chosen. DoModal and Create both build the sheet window with its three buttons and send
 * WM_INITDIALOG, which comes back through DefWindowProc to OnInitDialog and activates the start
 * page. Clicks arrive in OnCommand and go to PressButton, which commits or resets the pages and
 * ends the run. Page virtuals called along the way can refuse a step or destroy the sheet, so
 * handles are checked together with a serial after such calls. Sheet and pages hold plain pointers
 * to each other, and the destructors clear them.
 */
#include "platform/ui/propsheet.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/window_internal.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

namespace {

// Returns a reference for a page that cannot work without its template; the exception names the
// page's runtime class and the template id, so the missing resource can be found.
const DialogTemplate& RequirePageTemplate(const CPropertyPage& page) {
    const DialogTemplate* t = AfxFindDialogTemplate(page.GetTemplateId());
    if (!t) {
        char buf[200];
        const CRuntimeClass* rc = page.GetRuntimeClass();
        std::snprintf(buf, sizeof buf, "%s: no dialog template %u is installed for the page (AfxAddResourceTable)",
                      rc ? rc->m_lpszClassName : "CPropertyPage", page.GetTemplateId());
        throw std::logic_error(buf);
    }
    return *t;
}

// Runs a page's virtual under the failure dispatch; a reported failure counts as a refusal.
template <class F>
BOOL PageCall(F&& fn) {
    // The result starts as FALSE and is used only when the handler finished, so callers need to
    // check just one value for both refusal and failure.
    BOOL result = FALSE;
    if (!AfxCallHandler([&] { result = fn(); })) return FALSE;
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CPropertyPage

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}

CPropertyPage::~CPropertyPage() {
    if (m_pSheet) {
        for (CPropertyPage*& p : m_pSheet->m_pages) {
            // The slot is emptied, not removed, so the indexes of the other pages and m_nActive
            // stay valid. That is why loops over m_pages test for null.
            if (p == this) p = nullptr;
        }
    }
}

// The page only records its own state; the sheet works out the Apply button from all pages, so
// clearing one page leaves Apply enabled while another is still modified.
void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged ? TRUE : FALSE;
    if (m_pSheet) m_pSheet->UpdateApplyButton();
}

CString CPropertyPage::GetTabCaption() const {
    CString caption;
    // A caption string given to the constructor wins; without one, or when it cannot be loaded,
    // the template's caption is used.
    if (m_nIDCaption && AfxLoadString(m_nIDCaption, caption)) return caption;
    const DialogTemplate* t = AfxFindDialogTemplate(m_nIDTemplate);
    return t ? t->caption : CString();
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

// Transfers the controls into the page's members. If that fails, the page stays active and the tab
// change or apply that asked for it stops.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

// Empty, as is OnCancel, so that applying or resetting a page leaves its window open; ending the
// run is done by the sheet in PressButton.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

int CPropertyPage::DoModal() {
    const CRuntimeClass* rc = GetRuntimeClass();
    throw std::logic_error(std::string(rc ? rc->m_lpszClassName : "CPropertyPage") +
                           ": a property page runs only inside a property sheet");
}

// ---------------------------------------------------------------------------------------------------
// CPropertySheet

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {
    AfxLoadString(nIDCaption, m_strCaption);
}

CPropertySheet::~CPropertySheet() {
    // Pages may outlive the sheet, and their destructors would otherwise write into its page list.
    // The comparison spares a page that has since been added to another sheet.
    for (CPropertyPage* p : m_pages) {
        if (p && p->m_pSheet == this) p->m_pSheet = nullptr;
    }
    if (m_hWnd && m_hWnd->Object() == this) PlatformAccess::DestroyTree(m_hWnd);
}

// The sheet stores the pointer without taking ownership and does not delete the page. No page
// window is created here, even when the sheet is already open.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_hWnd) folkrin_detail::NotifyChanged(m_hWnd, WindowChange::Pages);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    if (nPage < 0 || nPage >= GetPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(nPage)];
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // The test for pPage keeps a null argument from matching the slot of a destroyed page.
        if (m_pages[i] == pPage && pPage) return static_cast<int>(i);
    }
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

// Before the window exists, or before a page has been activated in it, the start page is reported
// as the active one.
int CPropertySheet::GetActiveIndex() const {
    if (m_hWnd && m_nActive >= 0) return m_nActive;
    return static_cast<int>(m_nStartPage);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

BOOL CPropertySheet::SetActivePage(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    if (!page) return FALSE;
    if (!m_hWnd) {
        // Without a window the choice is only remembered, and no page is asked; OnInitDialog uses
        // it later.
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive && page->m_hWnd) return TRUE;
    HWND sheet = m_hWnd;
    // Handlers called below may destroy the sheet. The serial identifies this very window, so
    // Alive can tell whether it is still the same one before it is used again.
    uint64_t serial = sheet->Serial();
    // The old page is asked before anything changes, so a refusal leaves it visible and active. On
    // the first activation m_nActive is -1, GetPage gives null and no page is asked.
    if (CPropertyPage* old = GetPage(m_nActive); old && old->m_hWnd) {
        if (!PageCall([&] { return old->OnKillActive(); })) return FALSE;
        if (!folkrin_detail::Alive(sheet, serial)) return FALSE;
    }
    if (!page->m_hWnd && !CreatePageWindow(nPage)) return FALSE;
    if (!folkrin_detail::Alive(sheet, serial)) return FALSE;
    // The old page is looked up again because the calls above ran handlers, and the earlier
    // pointer may no longer be the active page. It is hidden only now, when the new page is known
    // to have a window.
    if (CPropertyPage* old = GetPage(m_nActive); old && old != page && old->m_hWnd) {
        PlatformAccess::S(old->m_hWnd).visible = false;
        folkrin_detail::NotifyChanged(old->m_hWnd, WindowChange::Visible);
    }
    // The index is set before the notifications and OnSetActive, so code running in them already
    // sees the new page as active. The result of OnSetActive does not undo the change.
    m_nActive = nPage;
    PlatformAccess::S(page->m_hWnd).visible = true;
    folkrin_detail::NotifyChanged(page->m_hWnd, WindowChange::Visible);
    folkrin_detail::NotifyChanged(sheet, WindowChange::ActivePage);
    PageCall([&] { return page->OnSetActive(); });
    return TRUE;
}

BOOL CPropertySheet::CreatePageWindow(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    if (!page || !m_hWnd) return FALSE;
    const DialogTemplate& tmpl = RequirePageTemplate(*page);
    HWND h = folkrin_detail::CreateFromTemplate(page, tmpl, WindowKind::PropertyPage, m_hWnd, nullptr);
    // The serial is taken before the notification and WM_INITDIALOG, since either may destroy the
    // new window; FALSE then stops the activation.
    uint64_t serial = h->Serial();
    folkrin_detail::NotifyCreated(h);
    ::SendMessage(h, WM_INITDIALOG);
    return folkrin_detail::Alive(h, serial) ? TRUE : FALSE;
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParentWnd) {
    if (m_hWnd) throw std::logic_error("CPropertySheet: the sheet's window exists already");
    if (pParentWnd) m_pParentWnd = pParentWnd;
    // Pages must have templates: a missing one is a clear failure now, not when its tab is chosen.
    short cx = 0;
    short cy = 0;
    for (CPropertyPage* p : m_pages) {
        if (!p) continue;
        const DialogTemplate& t = RequirePageTemplate(*p);
        AfxCheckDialogTemplate(t);
        // The page area takes the largest width and the largest height separately, so pages of 200
        // by 80 and 150 by 100 give 200 by 100.
        cx = std::max(cx, t.cx);
        cy = std::max(cy, t.cy);
    }
    HWND h = PlatformAccess::NewWindow(WindowKind::PropertySheet, nullptr);
    auto& s = PlatformAccess::S(h);
    s.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
    s.text = m_strCaption;
    s.owner = folkrin_detail::OwnerFor(m_pParentWnd, this);
    // Buttons below the page area (pages stand at 7, 21 inside the tab strip).
    const short by = static_cast<short>(21 + cy + 7);
    // With cx = 200 and cy = 100 the width is 214 and the buttons stand at y = 128. They are 50
    // wide and 54 apart: OK at x = 49, Cancel at 103 and Apply at 157, which ends at 207, 7 short
    // of the right edge.
    const short right = static_cast<short>(cx + 14);
    // The list is a member and not a local because the controls are created with pointers to its
    // elements, which thus remain in place after this function returns.
    m_buttonTemplates.clear();
    m_buttonTemplates.reserve(3);
    m_buttonTemplates.push_back(ControlTemplate{IDOK,
                                                WindowKind::PushButton,
                                                "OK",
                                                static_cast<short>(right - 3 * 54 - 7 + 4),
                                                by,
                                                50,
                                                14,
                                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                                0,
                                                {},
                                                0});
    m_buttonTemplates.push_back(ControlTemplate{IDCANCEL,
                                                WindowKind::PushButton,
                                                "Cancel",
                                                static_cast<short>(right - 2 * 54 - 7 + 4),
                                                by,
                                                50,
                                                14,
                                                WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                                0,
                                                {},
                                                0});
    // Apply starts disabled and is switched on by UpdateApplyButton once a page is modified.
    m_buttonTemplates.push_back(ControlTemplate{ID_APPLY_NOW,
                                                WindowKind::PushButton,
                                                "&Apply",
                                                static_cast<short>(right - 54 - 7 + 4),
                                                by,
                                                50,
                                                14,
                                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED,
                                                0,
                                                {},
                                                0});
    for (const ControlTemplate& b : m_buttonTemplates) {
        folkrin_detail::CreateControl(h, b.kind, b.id, b.style, b.text, &b);
    }
    Attach(h);
    m_nActive = -1;
    // A page may have been marked modified before there was a button to enable, so that state is
    // caught up with here.
    bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p && p->IsModified(); });
    if (any) UpdateApplyButton();
    return TRUE;
}

int CPropertySheet::DoModal() {
    CreateSheetWindow(nullptr);
    HWND h = m_hWnd;
    uint64_t serial = h->Serial();
    // This is the result if the window goes away without EndDialog having been called.
    m_nResult = IDCANCEL;
    m_bModal = true;
    folkrin_detail::PushModal(h);
    try {
        folkrin_detail::NotifyCreated(h);
        ::SendMessage(h, WM_INITDIALOG);
        // WM_INITDIALOG may already have destroyed the sheet or ended it; the modal loop is then
        // not entered, and the cleanup below still runs.
        if (folkrin_detail::Alive(h, serial) && !h->IsModalEnded()) {
            PlatformAccess::S(h).modalRunning = true;
            AfxGetDesktop()->RunModal(h);
        }
    } catch (...) {
        // The cleanup matches the normal path, but the window is taken down with DestroyTree
        // before the exception goes on to the caller.
        folkrin_detail::PopModal(h);
        if (folkrin_detail::Alive(h, serial)) PlatformAccess::S(h).modalRunning = false;
        PlatformAccess::FinishModal(h);
        if (m_hWnd == h) PlatformAccess::DestroyTree(h);
        m_bModal = false;
        throw;
    }
    folkrin_detail::PopModal(h);
    if (folkrin_detail::Alive(h, serial)) PlatformAccess::S(h).modalRunning = false;
    PlatformAccess::FinishModal(h);
    // A handler may have destroyed the window already, in which case m_hWnd no longer equals h.
    if (m_hWnd == h) DestroyWindow();
    m_bModal = false;
    m_nActive = -1;
    return m_nResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd) {
    CreateSheetWindow(pParentWnd);
    HWND h = m_hWnd;
    try {
        folkrin_detail::NotifyCreated(h);
        ::SendMessage(h, WM_INITDIALOG);
    } catch (...) {
        if (m_hWnd == h) PlatformAccess::DestroyTree(h);
        throw;
    }
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    if (GetPageCount() > 0) {
        // A start page beyond the end falls back to the first: index 5 with 3 pages opens page 0.
        int start = static_cast<int>(m_nStartPage) < GetPageCount() ? static_cast<int>(m_nStartPage) : 0;
        SetActivePage(start);
    }
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
    // The result is stored before the run is ended, so DoModal can return it after the window is
    // gone.
    m_nResult = nEndID;
    if (!m_hWnd) return;
    folkrin_detail::EndModalRun(m_hWnd, nEndID);
}

BOOL CPropertySheet::ApplyPages() {
    if (!m_hWnd) return FALSE;
    HWND sheet = m_hWnd;
    uint64_t serial = sheet->Serial();
    // Only the active page is asked here, because a page left earlier had to pass OnKillActive
    // before its tab could be changed.
    if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) {
        if (!PageCall([&] { return active->OnKillActive(); })) return FALSE;
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        if (!folkrin_detail::Alive(sheet, serial)) return FALSE;
        CPropertyPage* p = GetPage(i);
        // A page that was never opened has no window and no edited controls, so it is not asked to
        // apply.
        if (!p || !p->m_hWnd) continue;
        if (!PageCall([&] { return p->OnApply(); })) {
            // The page that refused is brought to the front if the sheet still exists. Pages
            // before it stay applied, later ones are not called, and the modified flags are kept,
            // so Apply can be pressed again.
            if (folkrin_detail::Alive(sheet, serial)) SetActivePage(i);
            return FALSE;
        }
    }
    if (!folkrin_detail::Alive(sheet, serial)) return FALSE;
    for (CPropertyPage* p : m_pages) {
        // The flag is written directly, so the button is updated once after the loop instead of
        // once per page.
        if (p) p->m_bModified = FALSE;
    }
    UpdateApplyButton();
    return TRUE;
}

BOOL CPropertySheet::PressButton(int nButton) {
    if (!m_hWnd) return FALSE;
    switch (nButton) {
        case IDOK:
            // A refusal keeps the sheet open with its result unset. OK applies even when Apply is
            // disabled, unlike the Apply case below.
            if (!ApplyPages()) return FALSE;
            EndDialog(IDOK);
            return TRUE;
        case ID_APPLY_NOW:
            if (!IsApplyEnabled()) return FALSE;
            return ApplyPages();
        case IDCANCEL: {
            // Only the active page may refuse the cancel. After that the created pages are reset
            // in order, and a failure in one OnReset does not stop the others or the closing.
            if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) {
                if (!PageCall([&] { return active->OnQueryCancel(); })) return FALSE;
            }
            for (int i = 0; i < GetPageCount(); ++i) {
                CPropertyPage* p = GetPage(i);
                if (p && p->m_hWnd) AfxCallHandler([&] { p->OnReset(); });
            }
            EndDialog(IDCANCEL);
            return TRUE;
        }
        default: return FALSE;
    }
}

// With a window the button itself answers, so a direct EnableWindow on it counts; without one, the
// pages' modified flags decide.
BOOL CPropertySheet::IsApplyEnabled() const {
    if (m_hWnd) {
        HWND apply = m_hWnd->FindChild(ID_APPLY_NOW);
        return apply && apply->IsEnabled() ? TRUE : FALSE;
    }
    return std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p && p->IsModified(); });
}

void CPropertySheet::UpdateApplyButton() {
    if (!m_hWnd) return;
    bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p && p->IsModified(); });
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(any ? TRUE : FALSE);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so a command handled there does not reach the sheet's own button
    // handling.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    UINT nID = LOWORD(static_cast<DWORD>(wParam));
    UINT nCode = HIWORD(static_cast<DWORD>(wParam));
    if (nCode != BN_CLICKED) return FALSE;
    if (nID == static_cast<UINT>(IDOK) || nID == static_cast<UINT>(IDCANCEL) ||
        nID == static_cast<UINT>(ID_APPLY_NOW)) {
        // The click counts as handled even when a page refused, so it is not passed on to the
        // application object as the other clicks are.
        PressButton(static_cast<int>(nID));
        return TRUE;
    }
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(nID, static_cast<int>(nCode));
    return FALSE;
}

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog();
        // Closing the window acts like Cancel, so the active page can refuse it. Returning 0
        // without the base class leaves the window's removal to the end of the run.
        case WM_CLOSE: PressButton(IDCANCEL); return 0;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

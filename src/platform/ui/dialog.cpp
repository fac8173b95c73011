/*
 * Creates dialogs from templates, runs them modally or modeless, and binds members to their
 * controls. DoModal and Create both build the window first and then send WM_INITDIALOG, which
 * reaches OnInitDialog and through UpdateData the program's DoDataExchange, where DDX_Control
 * attaches the members. OK, Cancel and the close box all arrive as WM_COMMAND and end in
 * EndDialog, unless the program handles them otherwise. Handlers may destroy the window at any of
 * these steps, so DoModal checks that it still exists before touching its state.
 */
#include "platform/ui/dialog.h"

#include <cstdio>
#include <stdexcept>

#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/window_internal.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

namespace {

std::string ClassNameOf(const CWnd& w) {
    const CRuntimeClass* rc = w.GetRuntimeClass();
    return rc ? rc->m_lpszClassName : "CWnd";
}

// Called before any window is created, so a missing template throws with nothing to undo.
const DialogTemplate& RequireTemplate(UINT id, const CWnd& who) {
    const DialogTemplate* t = AfxFindDialogTemplate(id);
    if (!t) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s: no dialog template %u is installed (AfxAddResourceTable)",
                      ClassNameOf(who).c_str(), id);
        throw std::logic_error(buf);
    }
    return *t;
}

}  // namespace

// The given parent wins, raised to its top-level window so that a control or page can be passed.
// Next comes the main window, unless it is the very window being opened, and last the running
// modal window.
HWND folkrin_detail::OwnerFor(CWnd* pParent, const CWnd* self) {
    if (pParent && pParent->m_hWnd) return pParent->m_hWnd->TopLevel();
    CWnd* main = AfxGetMainWnd();
    if (main && main != self && main->m_hWnd) return main->m_hWnd;
    return AfxGetModalWindow();
}

// Works the same in both directions of the exchange. Every check comes before Attach, so a throw
// leaves an unbound member unbound.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!pDX || !pDX->m_pDlgWnd || !pDX->m_pDlgWnd->m_hWnd) {
        throw std::logic_error("DDX_Control: the dialog has no window");
    }
    HWND dlg = pDX->m_pDlgWnd->m_hWnd;
    char buf[256];
    if (rControl.m_hWnd) {
        // DoDataExchange runs again at each UpdateData, so meeting the same binding a second time
        // is the normal case and must pass quietly.
        if (rControl.m_hWnd->Parent() == dlg && rControl.m_hWnd->Id() == nIDC) return;
        std::snprintf(buf, sizeof buf, "DDX_Control: a %s member bound to %s is bound again to control %d of %s",
                      ClassNameOf(rControl).c_str(), rControl.m_hWnd->Describe().c_str(), nIDC,
                      dlg->Describe().c_str());
        throw std::logic_error(buf);
    }
    HWND child = dlg->FindChild(nIDC);
    if (!child) {
        std::snprintf(buf, sizeof buf, "DDX_Control: %s has no control with id %d (for a %s member)",
                      dlg->Describe().c_str(), nIDC, ClassNameOf(rControl).c_str());
        throw std::logic_error(buf);
    }
    if (!rControl.CanAttachTo(child->Kind())) {
        std::snprintf(buf, sizeof buf, "DDX_Control: control %d of %s is a %s, which a %s member cannot stand for",
                      nIDC, dlg->Describe().c_str(), WindowKindName(child->Kind()), ClassNameOf(rControl).c_str());
        throw std::logic_error(buf);
    }
    if (CWnd* other = child->Object(); other && other != &rControl) {
        std::snprintf(buf, sizeof buf, "DDX_Control: control %d of %s is already bound to another %s member", nIDC,
                      dlg->Describe().c_str(), ClassNameOf(*other).c_str());
        throw std::logic_error(buf);
    }
    rControl.Attach(child);
    PlatformAccess::S(child).permanent = &rControl;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    if (m_hWnd) throw std::logic_error(ClassNameOf(*this) + ": DoModal while its window exists");
    const DialogTemplate& tmpl = RequireTemplate(m_nIDTemplate, *this);
    HWND owner = folkrin_detail::OwnerFor(m_pParentWnd, this);
    HWND h = folkrin_detail::CreateFromTemplate(this, tmpl, WindowKind::Dialog, nullptr, owner);
    // The serial is kept so that Alive can tell after each handler whether h still stands for this
    // window.
    uint64_t serial = h->Serial();
    int result = IDCANCEL;
    folkrin_detail::PushModal(h);
    try {
        folkrin_detail::NotifyCreated(h);
        ::SendMessage(h, WM_INITDIALOG);
        if (folkrin_detail::Alive(h, serial)) {
            // OnInitDialog may already have called EndDialog; the modal run is then skipped and
            // its result is used directly.
            if (!h->IsModalEnded()) {
                PlatformAccess::S(h).modalRunning = true;
                AfxGetDesktop()->RunModal(h);
            }
        }
    } catch (...) {
        // The modal entry is removed on this path as well, or a failed dialog would stay the
        // current modal window and be picked as the owner of later ones.
        folkrin_detail::PopModal(h);
        if (folkrin_detail::Alive(h, serial)) PlatformAccess::S(h).modalRunning = false;
        PlatformAccess::FinishModal(h);
        // A handler may have destroyed the window already, in which case m_hWnd no longer equals
        // h.
        if (m_hWnd == h) PlatformAccess::DestroyTree(h);
        throw;
    }
    folkrin_detail::PopModal(h);
    if (folkrin_detail::Alive(h, serial)) {
        result = h->ModalResult();
        PlatformAccess::S(h).modalRunning = false;
    } else {
        // With the window gone its own result cannot be read, so the copy that EndDialog left in
        // the member is used.
        result = m_nModalResult;
    }
    PlatformAccess::FinishModal(h);
    // Runs after the result is read, since the window's state is lost here. The call is virtual,
    // so an override sees the end of each normal run that still has its window.
    if (m_hWnd == h) DestroyWindow();
    return result;
}

// Returns FALSE if a window exists already, but throws for a missing template. A nonzero id or
// parent replaces the stored one and stays in force for later calls.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (m_hWnd) return FALSE;
    if (nIDTemplate) m_nIDTemplate = nIDTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    const DialogTemplate& tmpl = RequireTemplate(m_nIDTemplate, *this);
    HWND h = folkrin_detail::CreateFromTemplate(this, tmpl, WindowKind::Dialog, nullptr,
                                                folkrin_detail::OwnerFor(m_pParentWnd, this));
    try {
        folkrin_detail::NotifyCreated(h);
        ::SendMessage(h, WM_INITDIALOG);
    } catch (...) {
        if (m_hWnd == h) PlatformAccess::DestroyTree(h);
        throw;
    }
    return TRUE;
}

void CDialog::EndDialog(int nResult) {
    // Stored before the window test, so the result is kept even when there is no window.
    m_nModalResult = nResult;
    if (!m_hWnd) return;
    folkrin_detail::EndModalRun(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
    // Members bound in DoDataExchange have no control before this call, so an override should call
    // the base before it uses them.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // An exception from the exchange also keeps the dialog open, because EndDialog is then not
    // reached.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so a command it reports as handled does not reach the built-in OK
    // and Cancel.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    UINT nID = LOWORD(static_cast<DWORD>(wParam));
    UINT nCode = HIWORD(static_cast<DWORD>(wParam));
    if (nCode != BN_CLICKED) return FALSE;
    if (nID == static_cast<UINT>(IDOK)) {
        OnOK();
        return TRUE;
    }
    if (nID == static_cast<UINT>(IDCANCEL)) {
        OnCancel();
        return TRUE;
    }
    // Commands nobody in the dialog handles go to the application (ID_HELP).
    if (m_hWnd && m_hWnd->IsTopLevel()) {
        if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(nID, static_cast<int>(nCode));
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_CLOSE:
            // Closing is turned into a Cancel command, so an overridden OnCancel can refuse it. A
            // child dialog ignores WM_CLOSE.
            if (m_hWnd && m_hWnd->IsTopLevel()) {
                ::SendMessage(m_hWnd, WM_COMMAND, MAKELONG(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
            }
            return 0;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

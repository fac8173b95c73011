/*
 * Implements the message routing and window handle classes on top of headless window objects. A
 * message entering WindowProc is matched against the class's chained message maps; commands go by
 * way of OnCommand and OnCmdMsg, and what no handler takes falls to DefWindowProc. The window
 * object holds the shared state: its text, flags, paint record and the list of CWnd objects that
 * refer to it. Attach, Detach and FromHandle keep that list in step with m_hWnd, and most other
 * methods return early while m_hWnd is null. State changes are followed by NotifyChanged.
 */
#include "platform/ui/cwnd.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/window_internal.h"
#include "platform/ui/winapp.h"

using folkrin_detail::NotifyChanged;

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// ---------------------------------------------------------------------------------------------------
// CCmdTarget

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // Root of each map chain. The AfxSig_end entry stops a table scan at once, and the null base
    // function in the map below stops the walk from class to class.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, {nullptr}}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT nID, UINT nCode) const {
    // The most derived class is searched first and the first match wins, so a derived map entry
    // hides a base entry for the same id and code.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // A single id is stored as a range of one. An entry with nID 100 and nLastID 105
            // matches 103 but not 106, provided the notification code is equal too.
            if (e->nMessage == WM_COMMAND && e->nCode == nCode && static_cast<int>(nID) >= e->nID &&
                static_cast<int>(nID) <= e->nLastID) {
                return e;
            }
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    // Command entries all share this message number and differ by id and code, so a search by
    // number alone would return whichever came first. FindCommandEntry handles them.
    if (message == WM_COMMAND) return nullptr;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == message) return e;
        }
    }
    return nullptr;
}

LRESULT CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY& entry, UINT nID, WPARAM wParam, LPARAM lParam) {
    // nSig says which union member was stored, and calling through a different one would use the
    // wrong function type. Handlers without a result report 0 to the sender.
    switch (entry.nSig) {
        case AfxSig_vv: (this->*entry.pfn.vv)(); return 0;
        case AfxSig_vw: (this->*entry.pfn.vw)(nID); return 0;
        case AfxSig_vwl: (this->*entry.pfn.vwl)(static_cast<UINT>(wParam), lParam); return 0;
        case AfxSig_hv: return reinterpret_cast<LRESULT>((this->*entry.pfn.hv)());
        case AfxSig_vD: (this->*entry.pfn.vD)(reinterpret_cast<HDROP>(wParam)); return 0;
        case AfxSig_lwl: return (this->*entry.pfn.lwl)(wParam, lParam);
        default: return 0;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const AFX_MSGMAP_ENTRY* e = FindCommandEntry(nID, static_cast<UINT>(nCode));
    if (!e) return FALSE;
    CallEntry(*e, nID, 0, 0);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------
// CWnd

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // A dialog-like window goes down with the object that represents it. In the other case the
    // window outlives this object, so Detach must remove the pointer from the window's handle list
    // before it dangles.
    if (m_hWnd && IsWindow(m_hWnd)) {
        if (m_hWnd->IsDialogLike() && m_hWnd->Object() == this) {
            PlatformAccess::DestroyTree(m_hWnd);
        } else {
            Detach();
        }
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!IsWindow(hWnd)) return nullptr;
    auto& s = PlatformAccess::S(hWnd);
    // An attached object takes precedence over a temporary one. The temporary is created once and
    // kept, so repeated lookups of the same control return the same pointer until an object is
    // attached.
    if (s.permanent) return s.permanent;
    if (!s.temporary) {
        s.temporary = folkrin_detail::NewTemporaryObject(hWnd->Kind());
        s.temporary->m_hWnd = hWnd;
        s.handles.push_back(s.temporary);
    }
    return s.temporary;
}

BOOL CWnd::Attach(HWND hWnd) {
    // An object stands for one window at a time; call Detach before attaching it to another.
    if (m_hWnd || !IsWindow(hWnd)) return FALSE;
    auto& s = PlatformAccess::S(hWnd);
    m_hWnd = hWnd;
    s.handles.push_back(this);
    // The first attached object becomes the one FromHandle returns. Later ones still join the
    // handle list and work on the same window, but do not replace it.
    if (!s.permanent) s.permanent = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    // The kept text describes the window being left, and must not be matched against the text of a
    // window attached later.
    m_strWholeText.clear();
    m_strWholeShown.clear();
    // The window may already be gone, in which case its state must not be touched. The old handle
    // value is returned either way.
    if (IsWindow(h)) {
        auto& s = PlatformAccess::S(h);
        s.handles.erase(std::remove(s.handles.begin(), s.handles.end(), this), s.handles.end());
        if (s.permanent == this) s.permanent = nullptr;
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassDlgItem(int nID, CWnd* pParent) {
    if (!pParent || !pParent->m_hWnd) return FALSE;
    HWND child = pParent->m_hWnd->FindChild(nID);
    return child ? Attach(child) : FALSE;
}

bool CWnd::CanAttachTo(WindowKind) const { return true; }

void CWnd::SetWindowText(LPCTSTR lpszString) {
    // A newly set text replaces any whole text kept earlier, even if the window then shows the
    // same characters.
    m_strWholeText.clear();
    m_strWholeShown.clear();
    if (!m_hWnd) return;
    ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::SetWindowText(const CString& str) {
    const size_t nul = str.find('\0');
    // Text without a NUL byte needs no kept copy, and without a window there is nothing to pair
    // one with.
    if (nul == CString::npos || !m_hWnd) {
        SetWindowText(str.c_str());
        return;
    }
    // Kept before the text is set, so that a change notification it raises reads the whole text.
    m_strWholeText = str;
    // A provisional value for handlers that read during WM_SETTEXT. For the five bytes ab, NUL,
    // cd, the whole text has length 5 and the shown part is "ab".
    m_strWholeShown = str.substr(0, nul);
    ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(str.c_str()));
    // Reads back what the window really holds, since later reads compare against exactly that. The
    // handle is tested again because a handler run by the message may have detached this object.
    if (m_hWnd) m_strWholeShown = m_hWnd->Text();
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    if (!m_hWnd || !lpszStringBuf || nMaxCount <= 0) return 0;
    const CString& t = m_hWnd->Text();
    // One byte is reserved for the terminator: "abcdef" with nMaxCount 4 copies "abc" and returns
    // 3.
    size_t n = std::min(t.size(), static_cast<size_t>(nMaxCount) - 1);
    std::memcpy(lpszStringBuf, t.data(), n);
    lpszStringBuf[n] = '\0';
    return static_cast<int>(n);
}

void CWnd::GetWindowText(CString& rString) const { rString = GetWindowTextString(); }

CString CWnd::GetWindowTextString() const {
    if (!m_hWnd) return CString();
    const CString& text = m_hWnd->Text();
    // Equality with the shown text is the sole test for an edit. The kept copy lives in this CWnd
    // object, so another object attached to the same window reads just the window's own text.
    if (!m_strWholeText.empty() && text == m_strWholeShown) return m_strWholeText;
    return text;
}

// Counts the window's own text, so it gives 2 where GetWindowTextString returns the five kept
// bytes of the example in SetWindowText.
int CWnd::GetWindowTextLength() const { return m_hWnd ? static_cast<int>(m_hWnd->Text().size()) : 0; }

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
    if (CWnd* w = GetDlgItem(nID)) w->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // Cleared first, so a missing control yields an empty string and length 0 instead of the
    // caller's old content.
    rString.clear();
    if (CWnd* w = GetDlgItem(nID)) w->GetWindowText(rString);
    return static_cast<int>(rString.size());
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!m_hWnd) return FALSE;
    auto& s = PlatformAccess::S(m_hWnd);
    BOOL wasDisabled = s.enabled ? FALSE : TRUE;
    bool now = bEnable != 0;
    // Observers are told of real changes only; enabling an enabled window does nothing and returns
    // FALSE.
    if (s.enabled != now) {
        s.enabled = now;
        NotifyChanged(m_hWnd, WindowChange::Enabled);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->IsEnabled() ? TRUE : FALSE; }

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_hWnd) return FALSE;
    auto& s = PlatformAccess::S(m_hWnd);
    BOOL wasVisible = s.visible ? TRUE : FALSE;
    // Minimizing and restoring a top-level window is left to ShowTopLevel. For a control these two
    // commands fall through and simply count as showing it.
    if (m_hWnd->IsTopLevel() && (nCmdShow == SW_MINIMIZE || nCmdShow == SW_RESTORE)) {
        folkrin_detail::ShowTopLevel(m_hWnd, nCmdShow);
        return wasVisible;
    }
    bool now = nCmdShow != SW_HIDE;
    if (s.visible != now) {
        // The flag is stored before the desktop call and the notification, so code they reach
        // reads the new state.
        s.visible = now;
        if (m_hWnd->IsTopLevel()) AfxGetDesktop()->ShowWindow(m_hWnd, nCmdShow);
        NotifyChanged(m_hWnd, WindowChange::Visible);
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->IsVisible() ? TRUE : FALSE; }

CWnd* CWnd::GetDlgItem(int nID) const { return m_hWnd ? FromHandle(m_hWnd->FindChild(nID)) : nullptr; }

int CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->Id() : 0; }

CWnd* CWnd::GetParent() const {
    if (!m_hWnd) return nullptr;
    // A window without a parent reports its owner instead.
    return FromHandle(m_hWnd->Parent() ? m_hWnd->Parent() : m_hWnd->Owner());
}

DWORD CWnd::GetStyle() const { return m_hWnd ? m_hWnd->Style() : 0; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_hWnd ? ::SendMessage(m_hWnd->FindChild(nID), message, wParam, lParam) : 0;
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{};
    if (!m_hWnd) return;
    if (m_hWnd->IsTopLevel()) {
        AfxGetDesktop()->GetWindowRect(m_hWnd, lpRect);
        return;
    }
    // The template stores a size, while RECT wants edges: x 10, y 20, cx 50, cy 14 becomes 10, 20,
    // 60, 34. A window with only a dialog template is placed at the origin.
    if (const ControlTemplate* t = m_hWnd->Template()) {
        *lpRect = RECT{t->x, t->y, t->x + t->cx, t->y + t->cy};
    } else if (const DialogTemplate* d = m_hWnd->DialogTemplateData()) {
        *lpRect = RECT{0, 0, d->cx, d->cy};
    }
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!lpRect) return;
    *lpRect = RECT{};
    if (!m_hWnd) return;
    if (m_hWnd->IsTopLevel()) {
        if (IsIconic()) {
            *lpRect = RECT{0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
            return;
        }
        RECT rc;
        AfxGetDesktop()->GetWindowRect(m_hWnd, &rc);
        const LONG frame = 3;
        // WS_CAPTION consists of two style bits, so both must be present; a non-zero test would
        // also accept a window with just a border.
        const LONG caption = (m_hWnd->Style() & WS_CAPTION) == WS_CAPTION ? 19 : 0;
        // The menu bar height is subtracted along with frame and caption. A captioned 200 by 100
        // window without a menu has a client area of 194 by 75; sizes too small for the
        // decorations are held at 0.
        const LONG menu = m_hWnd->Menu() ? AfxGetDesktop()->MenuBarHeight(m_hWnd) : 0;
        *lpRect = RECT{0, 0, std::max<LONG>(0, RectWidth(rc) - 2 * frame),
                       std::max<LONG>(0, RectHeight(rc) - 2 * frame - caption - menu)};
        return;
    }
    RECT rc;
    GetWindowRect(&rc);
    *lpRect = RECT{0, 0, RectWidth(rc), RectHeight(rc)};
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    // Controls keep their template rectangle, so a move request for one is ignored.
    if (!m_hWnd || !m_hWnd->IsTopLevel()) return;
    AfxGetDesktop()->MoveWindow(m_hWnd, RECT{x, y, x + nWidth, y + nHeight}, bRepaint);
    NotifyChanged(m_hWnd, WindowChange::Rect);
}

void CWnd::MoveWindow(const RECT* lpRect, BOOL bRepaint) {
    if (lpRect) MoveWindow(lpRect->left, lpRect->top, RectWidth(*lpRect), RectHeight(*lpRect), bRepaint);
}

BOOL CWnd::IsIconic() const {
    if (!m_hWnd || !m_hWnd->IsTopLevel()) return FALSE;
    return AfxGetDesktop()->IsIconic(m_hWnd) ? TRUE : FALSE;
}

void CWnd::Invalidate(BOOL) {}

void CWnd::UpdateWindow() {}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, static_cast<WPARAM>(bBigIcon ? ICON_BIG : ICON_SMALL),
                                               reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return m_hWnd ? m_hWnd->Icon(bBigIcon != 0) : nullptr; }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    if (!m_hWnd || !m_hWnd->IsTopLevel()) return nullptr;
    auto& s = PlatformAccess::S(m_hWnd);
    // Reverting replaces the entries but keeps any menu object already handed out. It returns
    // null, so call again with FALSE to get the menu.
    if (bRevert) {
        s.sysMenu = AfxStandardSystemMenu();
        NotifyChanged(m_hWnd, WindowChange::SystemMenu);
        return nullptr;
    }
    if (!s.sysMenuObject) s.sysMenuObject = new CMenu(m_hWnd);
    return s.sysMenuObject;
}

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

void CWnd::DragAcceptFiles(BOOL bAccept) {
    if (!m_hWnd) return;
    PlatformAccess::S(m_hWnd).acceptFiles = bAccept != 0;
    NotifyChanged(m_hWnd, WindowChange::AcceptFiles);
}

CWnd* CWnd::SetFocus() {
    if (!m_hWnd) return nullptr;
    HWND top = m_hWnd->TopLevel();
    // Must be read before FocusTo changes it, as it is the return value.
    CWnd* previous = FromHandle(top->Focus());
    // Null stands for no focused control, used when the top-level window itself is given the
    // focus.
    folkrin_detail::FocusTo(top, m_hWnd == top ? nullptr : m_hWnd);
    return previous;
}

CWnd* CWnd::GetFocus() {
    HWND modal = AfxGetModalWindow();
    return modal ? FromHandle(modal->Focus()) : nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    PlatformAccess::DestroyTree(m_hWnd);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // A handled command ends here with 0; default processing sees only commands that no map
        // entry took.
        if (OnCommand(wParam, lParam)) return 0;
        return DefWindowProc(message, wParam, lParam);
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message)) return CallEntry(*e, 0, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the id and the high word the notification code: 0x03000065 is id 101 with
    // EN_CHANGE. A high word of 0 equals BN_CLICKED, which is why ON_COMMAND entries are built on
    // that code.
    UINT nID = LOWORD(static_cast<DWORD>(wParam));
    int nCode = HIWORD(static_cast<DWORD>(wParam));
    return OnCmdMsg(nID, nCode);
}

LRESULT CWnd::Default() {
    const AFX_CURRENT_MESSAGE* cur = AfxGetCurrentMessage();
    // Meaningful only while this window is handling a message; elsewhere it returns 0. The
    // arguments come from the current message record, so a handler that alters its own parameters
    // does not affect the default processing.
    if (!cur || !m_hWnd || cur->hwnd != m_hWnd) return 0;
    return DefWindowProc(cur->message, cur->wParam, cur->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    return folkrin_detail::DefaultWindowProc(m_hWnd, message, wParam, lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnClose() { Default(); }

// ---------------------------------------------------------------------------------------------------
// CDC

struct HDC__ {
    HWND hwnd;
};

// The context owns m_hDC, which CPaintDC allocates; deleting null is harmless for a CDC that never
// got one.
CDC::~CDC() { delete m_hDC; }

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon) {
    // The window can be destroyed while a context for it still exists, so it is checked at each
    // draw. Drawing only appends to the window's paint record.
    if (!hDC || !IsWindow(hDC->hwnd) || !hIcon) return FALSE;
    PaintOp op;
    op.kind = PaintOp::DrawIcon;
    op.x = x;
    op.y = y;
    op.icon = hIcon;
    PlatformAccess::S(hDC->hwnd).paintOps.push_back(op);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWndPaint(pWnd ? pWnd->m_hWnd : nullptr) {
    // Starts an empty record, so it ends up holding this paint's operations and not those of
    // earlier ones.
    if (IsWindow(m_hWndPaint)) PlatformAccess::S(m_hWndPaint).paintOps.clear();
    m_hDC = new HDC__{m_hWndPaint};
}

// Runs before the base destructor frees m_hDC, and after the drawing is done, so observers are
// notified of a complete record.
CPaintDC::~CPaintDC() { NotifyChanged(m_hWndPaint, WindowChange::Paint); }

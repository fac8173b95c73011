/*
 * Creates, registers and frees the headless windows and carries messages and change notices
 * between them, their C++ objects and the observers. The set of live windows decides which handles
 * count: NewWindow enters a window, DestroyTree takes it out, and IsWindow guards the message and
 * notification paths. Since a handler or observer may itself destroy windows or move the focus,
 * code that goes on after a notification has to look at the state again. Windows destroyed during
 * their modal run wait in Zombies until FinishModal. Dropped file lists use the same live-set
 * scheme.
 */
#include "platform/ui/window_object.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "platform/ui/controls.h"
#include "platform/base/crt.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/window_internal.h"
#include "platform/ui/winapp.h"
#include "platform/ui/cwnd.h"

using folkrin_detail::WindowState;

namespace {

// Built on first use, as are the lists below, so it works even when called while other global
// objects are still being constructed.
std::unordered_set<const WindowObject*>& LiveWindows() {
    static std::unordered_set<const WindowObject*> live;
    return live;
}

std::vector<CWindowObserver*>& Observers() {
    static std::vector<CWindowObserver*> observers;
    return observers;
}

std::vector<HWND>& ModalStack() {
    static std::vector<HWND> stack;
    return stack;
}

// Windows destroyed while their modal run was going on; freed when the run is over.
std::unordered_set<HWND>& Zombies() {
    static std::unordered_set<HWND> zombies;
    return zombies;
}

// Starts at 1, so the 0 a WindowState begins with never matches a registered window.
uint64_t g_nextSerial = 1;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// WindowObject

bool WindowObject::IsDialogLike() const {
    return m_s.kind == WindowKind::Dialog || m_s.kind == WindowKind::PropertySheet ||
        m_s.kind == WindowKind::PropertyPage;
}

bool WindowObject::IsMultiLine() const { return m_s.kind == WindowKind::Edit && (m_s.style & ES_MULTILINE) != 0; }

bool WindowObject::IsDigitsOnly() const { return m_s.kind == WindowKind::Edit && (m_s.style & ES_NUMBER) != 0; }

// Looks at direct children only; when several share an id, the one created first wins.
HWND WindowObject::FindChild(int id) const {
    for (HWND c : m_s.children) {
        if (c->m_s.id == id) return c;
    }
    return nullptr;
}

HWND WindowObject::TopLevel() const {
    const WindowObject* h = this;
    while (h->m_s.parent) h = h->m_s.parent;
    return const_cast<HWND>(h);
}

// The link is stored only in the spin, so the edit finds it by searching its siblings.
HWND WindowObject::SpinOfBuddy() const {
    if (!m_s.parent) return nullptr;
    for (HWND c : m_s.parent->m_s.children) {
        if (c->m_s.kind == WindowKind::Spin && c->m_s.buddy == this) return c;
    }
    return nullptr;
}

// Only the number goes through the fixed buffer; captions are appended to the string, so their
// length does not matter. A control adds its parent's description by recursion, giving for
// example: edit 1001 of dialog 130 "Options".
std::string WindowObject::Describe() const {
    char buf[64];
    std::string out;
    switch (m_s.kind) {
        case WindowKind::Dialog:
            std::snprintf(buf, sizeof buf, "dialog %u", m_s.dlgTemplate ? m_s.dlgTemplate->id : 0u);
            out = buf;
            out += " \"" + m_s.text + "\"";
            return out;
        case WindowKind::PropertyPage:
            std::snprintf(buf, sizeof buf, "page %u", m_s.dlgTemplate ? m_s.dlgTemplate->id : 0u);
            out = buf;
            out += " \"" + (m_s.dlgTemplate ? m_s.dlgTemplate->caption : m_s.text) + "\"";
            return out;
        case WindowKind::PropertySheet: return "property sheet \"" + m_s.text + "\"";
        default:
            std::snprintf(buf, sizeof buf, "%s %d", WindowKindName(m_s.kind), m_s.id);
            out = buf;
            if (m_s.parent) out += " of " + m_s.parent->Describe();
            return out;
    }
}

// Looks up the pointer's value without following it, so a handle whose memory is already freed can
// be tested. A new window at the same address passes too; Alive tells the two apart.
BOOL IsWindow(HWND hwnd) { return hwnd && LiveWindows().count(hwnd) ? TRUE : FALSE; }

const char* WindowChangeName(WindowChange change) {
    switch (change) {
        case WindowChange::Text: return "text";
        case WindowChange::Enabled: return "enabled";
        case WindowChange::Visible: return "visible";
        case WindowChange::Check: return "check";
        case WindowChange::Range: return "range";
        case WindowChange::Position: return "position";
        case WindowChange::Items: return "items";
        case WindowChange::Selection: return "selection";
        case WindowChange::Limit: return "limit";
        case WindowChange::ReadOnly: return "read-only";
        case WindowChange::Focus: return "focus";
        case WindowChange::Icon: return "icon";
        case WindowChange::SystemMenu: return "system menu";
        case WindowChange::AcceptFiles: return "accept files";
        case WindowChange::Rect: return "rect";
        case WindowChange::Iconic: return "iconic";
        case WindowChange::Paint: return "paint";
        case WindowChange::ActivePage: return "active page";
        case WindowChange::Pages: return "pages";
        case WindowChange::ModalEnded: return "modal ended";
        case WindowChange::Menu: return "menu";
    }
    return "?";
}

void AfxAddWindowObserver(CWindowObserver* observer) {
    auto& obs = Observers();
    // Null and repeated additions are ignored, so an observer is called once per event however
    // often it was added.
    if (observer && std::find(obs.begin(), obs.end(), observer) == obs.end()) obs.push_back(observer);
}

void AfxRemoveWindowObserver(CWindowObserver* observer) {
    auto& obs = Observers();
    obs.erase(std::remove(obs.begin(), obs.end(), observer), obs.end());
}

HWND AfxGetModalWindow() {
    auto& stack = ModalStack();
    return stack.empty() ? nullptr : stack.back();
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON: return 32;
        case SM_CYMENU: return 19;
        default: return 0;
    }
}

// The map owns the handle structures through pointers, so a handle's address stays the same as
// more icons are added. The resource is looked up on each call, and an id that no table has gets
// null without leaving an entry in the map.
HICON LoadIconA(UINT id) {
    static std::map<UINT, std::unique_ptr<HICON__>> icons;
    const IconResource* res = AfxFindIcon(id);
    if (!res) return nullptr;
    auto& slot = icons[id];
    if (!slot) slot = std::make_unique<HICON__>(HICON__{id, res});
    slot->data = res;
    return slot.get();
}

// ---------------------------------------------------------------------------------------------------
// PlatformAccess

HWND PlatformAccess::NewWindow(WindowKind kind, HWND parent) {
    HWND h = new WindowObject();
    h->m_s.kind = kind;
    h->m_s.parent = parent;
    // Serials are not reused, unlike addresses, which the allocator may hand out again.
    h->m_s.serial = g_nextSerial++;
    if (!parent) h->m_s.sysMenu = AfxStandardSystemMenu();
    // Appending keeps children in creation order and makes the new window the last one, which
    // CreateControl relies on to find a spin's buddy.
    if (parent) parent->m_s.children.push_back(h);
    LiveWindows().insert(h);
    return h;
}

namespace {

// Children are visited before the window itself, so a sheet's pages come ahead of the sheet. Plain
// controls are left out of the list.
void CollectDialogLike(HWND h, std::vector<HWND>& out) {
    for (HWND c : PlatformAccess::S(h).children) CollectDialogLike(c, out);
    if (h->IsDialogLike()) out.push_back(h);
}

// Takes a window and everything below it apart, children first. With bFreeMemory false the window
// still loses its children, objects and menu and stops being live, but its memory stays for a
// modal loop that still holds the pointer.
void DetachAndFree(HWND h, bool bFreeMemory) {
    WindowState& s = PlatformAccess::S(h);
    // Children are always freed; only the root of the tree can be kept. They do not unlink
    // themselves, as that would change the list being walked, so it is cleared afterwards.
    for (HWND c : s.children) DetachAndFree(c, true);
    s.children.clear();
    // Every attached CWnd loses its handle here, because program objects such as dialog members
    // can outlive the window.
    for (CWnd* w : s.handles) w->m_hWnd = nullptr;
    s.handles.clear();
    s.permanent = nullptr;
    delete s.temporary;  // its destructor sees m_hWnd null
    s.temporary = nullptr;
    delete s.sysMenuObject;
    s.sysMenuObject = nullptr;
    if (HMENU menu = s.menu) {
        s.menu = nullptr;
        folkrin_detail::FreeWindowMenu(menu);
    }
    LiveWindows().erase(h);
    if (bFreeMemory) PlatformAccess::Free(h);
}

}  // namespace

void PlatformAccess::DestroyTree(HWND h) {
    // The flag stops a second destruction of the same window, for instance from an observer called
    // below.
    if (!IsWindow(h) || h->m_s.destroying) return;
    h->m_s.destroying = true;
    std::vector<HWND> dialogs;
    CollectDialogLike(h, dialogs);
    for (HWND d : dialogs) {
        // Runs before anything is taken apart, so observers can still read the window and its
        // children. The loop walks a copy, so a change to the list during a call cannot invalidate
        // it.
        for (CWindowObserver* o : std::vector<CWindowObserver*>(Observers())) o->OnWindowDestroyed(d);
    }
    // Unlink from the parent.
    if (HWND parent = h->m_s.parent) {
        auto& ch = parent->m_s.children;
        ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
        HWND top = parent->TopLevel();
        // The focus is stored in the top-level window, which lives on when only a page goes. It is
        // cleared if it points at h or at a direct child of h, and this has to happen before those
        // children are freed.
        if (top->m_s.focus && (top->m_s.focus == h || top->m_s.focus->Parent() == h)) {
            top->m_s.focus = nullptr;
        }
    }
    bool keep = h->m_s.modalRunning;
    if (keep) {
        // The modal loop still looks at it: end the run, keep the memory until FinishModal.
        if (!h->m_s.modalEnded) {
            // Set before the desktop is told, so a later EndModalRun sees that the run is over and
            // does not end it again.
            h->m_s.modalEnded = true;
            AfxGetDesktop()->EndModal(h);
        }
        Zombies().insert(h);
    }
    DetachAndFree(h, !keep);
}

// Zombies is searched first because a window destroyed during its run is no longer live and
// IsWindow would reject it. A window that survived its run only has the flag cleared and stays
// until DestroyTree.
void PlatformAccess::FinishModal(HWND h) {
    auto& z = Zombies();
    auto it = z.find(h);
    if (it != z.end()) {
        z.erase(it);
        Free(h);
        return;
    }
    if (IsWindow(h)) h->m_s.modalRunning = false;
}

namespace folkrin_detail {

// IsWindow must come first: Serial reads the window's memory, which may be gone.
bool Alive(HWND h, uint64_t serial) { return IsWindow(h) && h->Serial() == serial; }

void NotifyCreated(HWND h) {
    for (CWindowObserver* o : std::vector<CWindowObserver*>(Observers())) o->OnWindowCreated(h);
}

void NotifyChanged(HWND h, WindowChange change) {
    if (!IsWindow(h)) return;
    for (CWindowObserver* o : std::vector<CWindowObserver*>(Observers())) o->OnWindowChanged(h, change);
}

void EndModalRun(HWND h, int nResult) {
    auto& s = PlatformAccess::S(h);
    s.modalResult = nResult;
    if (s.modalEnded) return;
    s.modalEnded = true;
    NotifyChanged(h, WindowChange::ModalEnded);
    AfxGetDesktop()->EndModal(h);
}

void PushModal(HWND h) { ModalStack().push_back(h); }

// Removes the innermost entry for h, wherever it stands, and ignores a window that is not there. A
// reverse iterator's base is one element further on, hence the step: with A, B on the stack and B
// found, std::next(it).base() points at B.
void PopModal(HWND h) {
    auto& stack = ModalStack();
    auto it = std::find(stack.rbegin(), stack.rend(), h);
    if (it != stack.rend()) stack.erase(std::next(it).base());
}

HWND CreateControl(HWND parent, WindowKind kind, int id, DWORD style, const CString& text,
                   const ControlTemplate* tmpl) {
    HWND h = PlatformAccess::NewWindow(kind, parent);
    WindowState& s = PlatformAccess::S(h);
    s.id = id;
    s.style = style;
    s.exStyle = tmpl ? tmpl->exStyle : 0;
    s.text = text;
    s.ctrlTemplate = tmpl;
    s.enabled = (style & WS_DISABLED) == 0;
    s.visible = (style & WS_VISIBLE) != 0;
    s.readOnly = kind == WindowKind::Edit && (style & ES_READONLY) != 0;
    if (kind == WindowKind::Spin && (style & UDS_AUTOBUDDY) && s.parent) {
        auto& siblings = PlatformAccess::S(parent).children;
        // The spin itself is already the last child, so its buddy is the one just before it: with
        // three children, index 1. The order of controls in the template therefore decides the
        // pairing.
        if (siblings.size() >= 2) s.buddy = siblings[siblings.size() - 2];
    }
    if (kind == WindowKind::ComboBox && tmpl) {
        // The list is filled with the text empty, and the template's text is put in last, so it
        // stands whatever adding the items does to the field.
        s.text.clear();
        for (const std::string& item : tmpl->items) {
            SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        s.text = text;
    }
    if (kind == WindowKind::Icon && tmpl && tmpl->iconId) {
        s.iconBig = LoadIconA(tmpl->iconId);
    }
    return h;
}

HWND CreateFromTemplate(CWnd* pObject, const DialogTemplate& tmpl, WindowKind kind, HWND parent, HWND owner) {
    // Checked before any window exists, so a throw leaves nothing half built or registered.
    AfxCheckDialogTemplate(tmpl);
    HWND h = PlatformAccess::NewWindow(kind, parent);
    WindowState& s = PlatformAccess::S(h);
    s.id = 0;
    s.style = tmpl.style;
    s.exStyle = tmpl.exStyle;
    s.text = tmpl.caption;
    // Only the address is kept, and each control likewise points at its entry in the template, so
    // the template must outlive the window.
    s.dlgTemplate = &tmpl;
    s.owner = owner;
    s.enabled = true;
    s.visible = kind != WindowKind::PropertyPage;
    for (const ControlTemplate& c : tmpl.controls) {
        CreateControl(h, c.kind, c.id, c.style, c.text, &c);
    }
    // Attached after the controls exist. Until then the window has no object, so a message sent to
    // it during creation goes to DefaultWindowProc rather than to program handlers.
    pObject->Attach(h);
    return h;
}

void NotifyParent(HWND control, UINT code) {
    if (!IsWindow(control)) return;
    HWND parent = control->Parent();
    if (!parent) return;
    // The id takes the low word and the code the high word: control 1001 with EN_CHANGE gives
    // 0x030003E9. Ids are cut to 16 bits here.
    WPARAM wp = MAKELONG(static_cast<WORD>(control->Id()), static_cast<WORD>(code));
    SendMessage(parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(control));
}

void FocusTo(HWND top, HWND h) {
    if (!IsWindow(top)) return;
    WindowState& ts = PlatformAccess::S(top);
    HWND old = ts.focus;
    if (old == h) return;
    // The new focus is stored before anyone is told, so observers and handlers that ask for it
    // read the new value.
    ts.focus = h;
    NotifyChanged(top, WindowChange::Focus);
    if (IsWindow(old)) {
        if (old->Kind() == WindowKind::Edit) NotifyParent(old, EN_KILLFOCUS);
        if (old->Kind() == WindowKind::ComboBox) NotifyParent(old, CBN_KILLFOCUS);
    }
    // The handler for the lost focus may have destroyed h or moved the focus on; EN_SETFOCUS is
    // sent only if h still has it.
    if (IsWindow(h) && ts.focus == h) {
        if (h->Kind() == WindowKind::Edit) NotifyParent(h, EN_SETFOCUS);
        if (h->Kind() == WindowKind::ComboBox) NotifyParent(h, CBN_SETFOCUS);
    }
}

void ShowTopLevel(HWND h, int nCmdShow) {
    if (!IsWindow(h)) return;
    AfxGetDesktop()->ShowWindow(h, nCmdShow);
    if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_RESTORE) {
        // Restore is offered while minimised, Minimize while not.
        bool iconic = nCmdShow == SW_MINIMIZE;
        for (MenuItem& m : PlatformAccess::S(h).sysMenu) {
            if (m.flags & MF_SEPARATOR) continue;
            if (m.id == SC_RESTORE) m.flags = iconic ? (m.flags & ~MF_GRAYED) : (m.flags | MF_GRAYED);
            if (m.id == SC_MINIMIZE) m.flags = iconic ? (m.flags | MF_GRAYED) : (m.flags & ~MF_GRAYED);
        }
        NotifyChanged(h, WindowChange::SystemMenu);
    }
    // Sent for every show command, SW_SHOW included, so an observer cannot take it as proof that
    // the window was minimised or restored.
    NotifyChanged(h, WindowChange::Iconic);
}

// The object comes back unattached. Once it is stored as a window's temporary object,
// DetachAndFree deletes it with the window.
CWnd* NewTemporaryObject(WindowKind kind) {
    switch (kind) {
        case WindowKind::Edit: return new CEdit;
        case WindowKind::Spin: return new CSpinButtonCtrl;
        case WindowKind::PushButton:
        case WindowKind::CheckBox:
        case WindowKind::RadioButton:
        case WindowKind::GroupBox: return new CButton;
        case WindowKind::ComboBox: return new CComboBox;
        case WindowKind::Static:
        case WindowKind::Icon: return new CStatic;
        default: return new CWnd;
    }
}

LRESULT DefaultWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState& s = PlatformAccess::S(h);
    switch (message) {
        case WM_SETTEXT:
            SetTextByProgram(h, lParam ? CString(reinterpret_cast<const char*>(lParam)) : CString());
            return TRUE;
        case WM_GETTEXT: return CopyText(s.text, wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.size());
        case WM_SETICON: {
            // Any wParam other than ICON_BIG selects the small icon. The reference lets the old
            // handle be returned after the new one is stored.
            HICON& slot = wParam == static_cast<WPARAM>(ICON_BIG) ? s.iconBig : s.iconSmall;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lParam);
            NotifyChanged(h, WindowChange::Icon);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(wParam == static_cast<WPARAM>(ICON_BIG) ? s.iconBig : s.iconSmall);
        case WM_SYSCOMMAND:
            // The low four bits are not part of the command, so 0x8053 is handled as SC_CLOSE,
            // 0x8050.
            switch (static_cast<UINT>(wParam) & 0xFFF0u) {
                // Sent as a message of its own, so the window's C++ object can handle WM_CLOSE;
                // the default processing here does nothing with it.
                case SC_CLOSE: SendMessage(h, WM_CLOSE); return 0;
                case SC_MINIMIZE: ShowTopLevel(h, SW_MINIMIZE); return 0;
                case SC_RESTORE: ShowTopLevel(h, SW_RESTORE); return 0;
                default: return 0;  // moving, sizing and maximising are the desktop's
            }
        case WM_ICONERASEBKGND: {
            PaintOp op;
            op.kind = PaintOp::EraseIconBackground;
            s.paintOps.push_back(op);
            return TRUE;
        }
        case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(s.iconBig);
        default: return 0;
    }
}

}  // namespace folkrin_detail

// ---------------------------------------------------------------------------------------------------
// SendMessage

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message to a null or destroyed window is dropped with result 0, which callers cannot tell
    // from a real answer of 0.
    if (!IsWindow(hwnd)) return 0;
    if (hwnd->IsDialogLike()) {
        // A dialog-like window without an object, as during its creation, falls through to the
        // default processing.
        if (CWnd* obj = hwnd->Object()) return AfxCallWndProc(obj, hwnd, message, wParam, lParam);
        return folkrin_detail::DefaultWindowProc(hwnd, message, wParam, lParam);
    }
    return folkrin_detail::ControlProc(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------
// Drops

struct HDROP__ {
    std::vector<CPath> files;
};

namespace {
std::unordered_set<HDROP>& LiveDrops() {
    static std::unordered_set<HDROP> drops;
    return drops;
}
}  // namespace

HDROP folkrin_detail::NewDrop(const std::vector<CPath>& files) {
    HDROP h = new HDROP__{files};
    LiveDrops().insert(h);
    return h;
}

bool folkrin_detail::FreeDropIfLive(HDROP h) {
    // Erasing reports whether the handle was still live, so a null handle or a second DragFinish
    // deletes nothing.
    if (!LiveDrops().erase(h)) return false;
    delete h;
    return true;
}

UINT DragQueryFileA(HDROP hDrop, UINT index, LPTSTR buffer, UINT size) {
    if (!hDrop || !LiveDrops().count(hDrop)) return 0;
    // The count request has to be tested before the range check, which would reject this index.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(hDrop->files.size());
    if (index >= hDrop->files.size()) return 0;
    const std::string& name = hDrop->files[index].Native();
    if (!buffer) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    // One byte is held back for the closing zero: "notes.txt" with size 5 gives "note" and returns
    // 4. The test for size 0 above is needed because 0 - 1 would wrap to a huge limit.
    size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP hDrop) { folkrin_detail::FreeDropIfLive(hDrop); }

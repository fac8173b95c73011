/*
 * Keeps a tree of heap-allocated window objects behind HWND handles and answers window messages
 * for them, covering text, check marks, combo box lists, spin positions, icons and dropped-file
 * lists. SendMessage sends messages for dialog-like windows to their attached object or to
 * DefaultWindowProc, and those for other windows to ControlProc. The handlers change the window's
 * WindowState, tell the observers, and for user-visible edits send WM_COMMAND to the parent. Such
 * calls run foreign code at once and may destroy windows, so handles are tested against the set of
 * live windows, and by serial where the same window must still be there. A window destroyed during
 * its modal run leaves that set immediately, but its memory stays until FinishModal.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "platform/controls.h"
#include "platform/crt.h"
#include "platform/desktop.h"
#include "platform/dispatch.h"
#include "platform/window_internal.h"
#include "platform/winapp.h"
#include "platform/wnd.h"

using folkrin_detail::WindowState;

namespace {

// Membership here is what makes a handle valid. The lookup compares pointer values and never reads
// through them, so a handle whose window has been freed can still be tested.
std::unordered_set<const WindowObject*>& LiveWindows() {
    static std::unordered_set<const WindowObject*> live;
    return live;
}

std::vector<CWindowObserver*>& Observers() {
    static std::vector<CWindowObserver*> observers;
    return observers;
}

// The innermost modal window is at the back.
std::vector<HWND>& ModalStack() {
    static std::vector<HWND> stack;
    return stack;
}

// Windows destroyed while their modal run was going on; freed when the run is over.
std::unordered_set<HWND>& Zombies() {
    static std::unordered_set<HWND> zombies;
    return zombies;
}

// Serials only grow, so they tell a new window from a freed one whose address it happens to reuse.
uint64_t g_nextSerial = 1;

bool IsEditLike(const WindowObject* h) {
    return h->Kind() == WindowKind::Edit || h->Kind() == WindowKind::ComboBox;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number (optional minus, digits, thousands separators when allowed) that fits in an int.
bool ParseWholeNumber(const CString& text, bool bThousands, long& value) {
    size_t i = 0;
    bool neg = false;
    if (i < text.size() && text[i] == '-') {
        neg = true;
        ++i;
    }
    // Empty text and a lone minus end here. On every failure value is left untouched, so the
    // caller must look at the result first.
    if (i >= text.size()) return false;
    long v = 0;
    int digits = 0;
    bool sawDigit = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            // Leading zeros add nothing: only the significant digits can overflow.
            if (v != 0 && digits >= 9) return false;  // far outside any 16-bit range
            v = v * 10 + (c - '0');
            // Counting starts at the first non-zero digit, so "0000000042" gives 42 with a count
            // of 2. At most nine digits are accepted, which keeps v at or below 999,999,999 and
            // within a 32-bit long.
            if (v != 0) ++digits;
            sawDigit = true;
        } else if (c == ',' && bThousands && sawDigit) {
            // Separators are skipped wherever they follow a digit, without checking the groups:
            // "1,234" gives 1234, and "12,34" gives 1234 too.
            continue;
        } else {
            return false;
        }
    }
    if (!sawDigit) return false;
    value = neg ? -v : v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// WindowObject

bool WindowObject::IsDialogLike() const {
    return m_s.kind == WindowKind::Dialog || m_s.kind == WindowKind::PropertySheet ||
           m_s.kind == WindowKind::PropertyPage;
}

bool WindowObject::IsMultiLine() const { return m_s.kind == WindowKind::Edit && (m_s.style & ES_MULTILINE) != 0; }

bool WindowObject::IsDigitsOnly() const { return m_s.kind == WindowKind::Edit && (m_s.style & ES_NUMBER) != 0; }

// Looks at direct children only, in creation order, so the earliest one wins when ids repeat.
HWND WindowObject::FindChild(int id) const {
    for (HWND c : m_s.children) {
        if (c->m_s.id == id) return c;
    }
    return nullptr;
}

// Follows parent links, not the owner, so an owned dialog counts as its own top level. A window
// without a parent returns itself.
HWND WindowObject::TopLevel() const {
    const WindowObject* h = this;
    while (h->m_s.parent) h = h->m_s.parent;
    return const_cast<HWND>(h);
}

// The link is stored on the spin alone, so finding it from the buddy means scanning the siblings.
// A spin under a different parent is not found.
HWND WindowObject::SpinOfBuddy() const {
    if (!m_s.parent) return nullptr;
    for (HWND c : m_s.parent->m_s.children) {
        if (c->m_s.kind == WindowKind::Spin && c->m_s.buddy == this) return c;
    }
    return nullptr;
}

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
            // A page is named by its template's caption, so a later text change does not alter its
            // description. The window text serves only when there is no template.
            out += " \"" + (m_s.dlgTemplate ? m_s.dlgTemplate->caption : m_s.text) + "\"";
            return out;
        case WindowKind::PropertySheet:
            return "property sheet \"" + m_s.text + "\"";
        default:
            std::snprintf(buf, sizeof buf, "%s %d", WindowKindName(m_s.kind), m_s.id);
            out = buf;
            // Controls describe themselves through their parents, which gives a chain such as a
            // control's kind and id, then "of dialog 100", then the dialog's quoted text.
            if (m_s.parent) out += " of " + m_s.parent->Describe();
            return out;
    }
}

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

// Null and repeated registrations are ignored, so an observer hears of each event once.
void AfxAddWindowObserver(CWindowObserver* observer) {
    auto& obs = Observers();
    if (observer && std::find(obs.begin(), obs.end(), observer) == obs.end()) obs.push_back(observer);
}

// Notifications loop over a copy of the list, so an observer removed in the middle of a round can
// still be called in that round and must stay alive until it ends.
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
        case SM_CYICON:
            return 32;
        case SM_CYMENU:
            return 19;
        default:
            return 0;
    }
}

// There is one handle per icon id, held in a static map, so repeated loads return the same HICON
// and the caller must not delete it. An unknown id returns null before the map gets an entry.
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
    // Puts the window at the end of the parent's children, and CreateControl relies on that place
    // to find a spin's neighbour. Observers are not told here, because the window has no id, text
    // or style yet.
    HWND h = new WindowObject();
    h->m_s.kind = kind;
    h->m_s.parent = parent;
    h->m_s.serial = g_nextSerial++;
    // Only a window without a parent gets a system menu.
    if (!parent) h->m_s.sysMenu = AfxStandardSystemMenu();
    if (parent) parent->m_s.children.push_back(h);
    LiveWindows().insert(h);
    return h;
}

namespace {

// Children are collected before their parent, so observers hear of a property page's end before
// that of the sheet that holds it.
void CollectDialogLike(HWND h, std::vector<HWND>& out) {
    for (HWND c : PlatformAccess::S(h).children) CollectDialogLike(c, out);
    if (h->IsDialogLike()) out.push_back(h);
}

// Works from the leaves up. Descendants are always freed; bFreeMemory decides only about the
// window the call starts with. The recursion never changes the parent's list, so the loop over
// children stays valid until the clear after it.
void DetachAndFree(HWND h, bool bFreeMemory) {
    WindowState& s = PlatformAccess::S(h);
    for (HWND c : s.children) DetachAndFree(c, true);
    s.children.clear();
    // Every attached object loses its handle before anything is deleted, so none keeps pointing at
    // freed memory.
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
    // The handle turns invalid before the memory goes, so a window kept for its modal loop already
    // fails IsWindow.
    LiveWindows().erase(h);
    if (bFreeMemory) PlatformAccess::Free(h);
}

}  // namespace

// The order matters: observers are told first, then the window is unlinked, then a modal run is
// ended, and the memory goes last. The destroying flag turns a nested call for the same window,
// for instance from an observer, into a no-op.
void PlatformAccess::DestroyTree(HWND h) {
    if (!IsWindow(h) || h->m_s.destroying) return;
    h->m_s.destroying = true;
    std::vector<HWND> dialogs;
    CollectDialogLike(h, dialogs);
    for (HWND d : dialogs) {
        // The tree is still whole at this point, so observers can read texts and children of the
        // windows that are going away. Only dialog-like windows are reported.
        for (CWindowObserver* o : std::vector<CWindowObserver*>(Observers())) o->OnWindowDestroyed(d);
    }
    // Unlink from the parent.
    if (HWND parent = h->m_s.parent) {
        auto& ch = parent->m_s.children;
        ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
        HWND top = parent->TopLevel();
        // Focus is stored in the top-level window, which outlives this one. It is cleared when it
        // names this window or a direct child, since both are about to be freed.
        if (top->m_s.focus && (top->m_s.focus == h || top->m_s.focus->Parent() == h)) {
            top->m_s.focus = nullptr;
        }
    }
    bool keep = h->m_s.modalRunning;
    if (keep) {
        // The modal loop still looks at it: end the run, keep the memory until FinishModal.
        if (!h->m_s.modalEnded) {
            // The flag is checked first so that a run already ended by EndModalRun is not ended a
            // second time.
            h->m_s.modalEnded = true;
            AfxGetDesktop()->EndModal(h);
        }
        Zombies().insert(h);
    }
    // For a kept window the children, menu and object links still go; only the WindowState itself
    // survives for the modal loop to read.
    DetachAndFree(h, !keep);
}

// Call this once the modal loop no longer reads the window, because it frees a window that was
// destroyed during the run. A window that is still live only loses modalRunning, so a later
// DestroyTree frees it at once.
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

// IsWindow must come first, since reading the serial of a freed window would touch released
// memory.
bool Alive(HWND h, uint64_t serial) { return IsWindow(h) && h->Serial() == serial; }

void NotifyCreated(HWND h) {
    // Looping over a copy lets an observer register or unregister others without invalidating the
    // iteration.
    for (CWindowObserver* o : std::vector<CWindowObserver*>(Observers())) o->OnWindowCreated(h);
}

void NotifyChanged(HWND h, WindowChange change) {
    if (!IsWindow(h)) return;
    for (CWindowObserver* o : std::vector<CWindowObserver*>(Observers())) o->OnWindowChanged(h, change);
}

// The last result wins but the run ends once: calls with 1 and then 2 leave modalResult at 2, with
// one ModalEnded notification and one EndModal. The window must be live.
void EndModalRun(HWND h, int nResult) {
    auto& s = PlatformAccess::S(h);
    s.modalResult = nResult;
    if (s.modalEnded) return;
    s.modalEnded = true;
    NotifyChanged(h, WindowChange::ModalEnded);
    AfxGetDesktop()->EndModal(h);
}

void PushModal(HWND h) { ModalStack().push_back(h); }

// Searches from the back, so the most recent entry for the window goes even if it is not on top. A
// window that is not on the stack is ignored.
void PopModal(HWND h) {
    auto& stack = ModalStack();
    auto it = std::find(stack.rbegin(), stack.rend(), h);
    // A reverse iterator's base lies one element past the one it names, hence the step by
    // std::next. With A, B, A on the stack and A to remove, this erases the last A and not the
    // first.
    if (it != stack.rend()) stack.erase(std::next(it).base());
}

// The window keeps the tmpl pointer, so the template must outlive it. A null tmpl is allowed and
// leaves exStyle at 0, with no list items and no icon.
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
    // NewWindow has already appended the spin, so the last entry is the spin itself and the one
    // before it becomes the buddy. With a label, an edit and a spin as children, the size is 3 and
    // index 1 is the edit. A spin created first gets no buddy.
    if (kind == WindowKind::Spin && (style & UDS_AUTOBUDDY) && s.parent) {
        auto& siblings = PlatformAccess::S(parent).children;
        if (siblings.size() >= 2) s.buddy = siblings[siblings.size() - 2];
    }
    if (kind == WindowKind::ComboBox && tmpl) {
        s.text.clear();
        for (const std::string& item : tmpl->items) {
            // Going through CB_ADDSTRING makes CBS_SORT apply to template items as well. The text
            // is put back afterwards without selecting a matching item.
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
    // The template is checked before anything is allocated or linked to a parent.
    AfxCheckDialogTemplate(tmpl);
    HWND h = PlatformAccess::NewWindow(kind, parent);
    WindowState& s = PlatformAccess::S(h);
    s.id = 0;
    s.style = tmpl.style;
    s.exStyle = tmpl.exStyle;
    s.text = tmpl.caption;
    // Only the address is stored, so the template has to live as long as the window.
    s.dlgTemplate = &tmpl;
    s.owner = owner;
    s.enabled = true;
    // Property pages start hidden, whatever their style says.
    s.visible = kind != WindowKind::PropertyPage;
    for (const ControlTemplate& c : tmpl.controls) {
        CreateControl(h, c.kind, c.id, c.style, c.text, &c);
    }
    // The object receives the handle only when all the controls exist. Telling observers through
    // NotifyCreated is left to the caller.
    pObject->Attach(h);
    return h;
}

void NotifyParent(HWND control, UINT code) {
    if (!IsWindow(control)) return;
    HWND parent = control->Parent();
    if (!parent) return;
    // The id goes in the low word and the code in the high word: id 1001 with code 0x0300 gives
    // 0x030003E9. The parent's handler runs before this returns and may destroy the control, so
    // callers test Alive before using it again.
    WPARAM wp = MAKELONG(static_cast<WORD>(control->Id()), static_cast<WORD>(code));
    SendMessage(parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(control));
}

// Applies none of the limit, digit or read-only checks that UserSetText makes, and notifies even
// when the text is the same. Only a single-line edit reports to its parent, with EN_UPDATE before
// EN_CHANGE.
void SetTextByProgram(HWND h, const CString& text) {
    if (!IsWindow(h)) return;
    uint64_t serial = h->Serial();
    PlatformAccess::S(h).text = text;
    NotifyChanged(h, WindowChange::Text);
    if (h->Kind() == WindowKind::Edit && !h->IsMultiLine()) {
        NotifyParent(h, EN_UPDATE);
        if (Alive(h, serial)) NotifyParent(h, EN_CHANGE);
    }
}

// The top-level window holds the focus for its whole tree. Passing null as h clears it, and
// focusing the same window again does nothing.
void FocusTo(HWND top, HWND h) {
    if (!IsWindow(top)) return;
    WindowState& ts = PlatformAccess::S(top);
    HWND old = ts.focus;
    if (old == h) return;
    // Stored before the kill-focus message, so the handler of the control being left already sees
    // the new focus.
    ts.focus = h;
    NotifyChanged(top, WindowChange::Focus);
    if (IsWindow(old)) {
        if (old->Kind() == WindowKind::Edit) NotifyParent(old, EN_KILLFOCUS);
        if (old->Kind() == WindowKind::ComboBox) NotifyParent(old, CBN_KILLFOCUS);
    }
    // The kill-focus handler may have moved the focus or destroyed the target; in that case the
    // set-focus message would be wrong and is skipped.
    if (IsWindow(h) && ts.focus == h) {
        if (h->Kind() == WindowKind::Edit) NotifyParent(h, EN_SETFOCUS);
        if (h->Kind() == WindowKind::ComboBox) NotifyParent(h, CBN_SETFOCUS);
    }
}

// Acts as the user would, so disabled, hidden or read-only controls refuse the text. FALSE means
// it was refused or the control vanished on the way; TRUE also covers text that was already there,
// which sends no change messages.
BOOL UserSetText(HWND h, const CString& textIn, bool bPaste, bool bCutAtLimit) {
    if (!IsWindow(h) || !IsEditLike(h) || !h->IsEnabled() || !h->IsVisible()) return FALSE;
    WindowState& s = PlatformAccess::S(h);
    if (s.readOnly) return FALSE;
    CString text = textIn;
    // Typed text with one non-digit is refused as a whole, while a paste passes this check.
    if (h->IsDigitsOnly() && !bPaste) {
        for (char c : text) {
            if (!IsDigit(c)) return FALSE;
        }
    }
    // A limit of 0 means no limit. With a limit of 5, "1234567" becomes "12345" when cutting is
    // on; otherwise the old text stays and an edit reports EN_MAXTEXT. This runs before the
    // line-break cut, so characters after a break count towards the limit.
    if (s.limit > 0 && static_cast<int>(text.size()) > s.limit) {
        if (!bCutAtLimit) {
            if (h->Kind() == WindowKind::Edit) NotifyParent(h, EN_MAXTEXT);
            return FALSE;
        }
        text.resize(static_cast<size_t>(s.limit));
    }
    if (!h->IsMultiLine() && h->Kind() == WindowKind::Edit) {
        // A single-line edit holds no line breaks: a paste stops at the first one.
        size_t br = text.find_first_of("\r\n");
        if (br != CString::npos) text.resize(br);
    }
    uint64_t serial = h->Serial();
    HWND top = h->TopLevel();
    FocusTo(top, h);
    // Moving the focus ran handlers that may have destroyed the control, and s refers into its
    // memory, so this test must come before s is used again.
    if (!Alive(h, serial)) return FALSE;
    if (s.text == text) return TRUE;
    s.text = text;
    NotifyChanged(h, WindowChange::Text);
    if (h->Kind() == WindowKind::Edit) {
        NotifyParent(h, EN_UPDATE);
        if (Alive(h, serial)) NotifyParent(h, EN_CHANGE);
    } else {
        // The selection follows the typed text: the first item equal to it, ignoring case, becomes
        // current, and with no match the selection is cleared to -1. Observers hear of it only
        // when it changes.
        int match = -1;
        for (size_t i = 0; i < s.items.size(); ++i) {
            if (AfxCompareNoCase(s.items[i], text) == 0) {
                match = static_cast<int>(i);
                break;
            }
        }
        if (match != s.curSel) {
            s.curSel = match;
            NotifyChanged(h, WindowChange::Selection);
        }
        NotifyParent(h, CBN_EDITUPDATE);
        if (Alive(h, serial)) NotifyParent(h, CBN_EDITCHANGE);
    }
    return TRUE;
}

// Writes numbers in the form ParseWholeNumber reads back, such as -1234 as "-1,234" with
// separators on.
CString FormatSpinPos(int pos, bool bThousands) {
    CString digits = std::to_string(pos < 0 ? -static_cast<long>(pos) : static_cast<long>(pos));
    if (bThousands && digits.size() > 3) {
        CString grouped;
        // The first group takes what is left over from groups of three: seven digits give a lead
        // of 1, as in "1,234,567". Six digits leave 0, which becomes 3 and gives "123,456" without
        // a leading comma.
        size_t lead = digits.size() % 3;
        if (lead == 0) lead = 3;
        grouped = digits.substr(0, lead);
        for (size_t i = lead; i < digits.size(); i += 3) grouped += "," + digits.substr(i, 3);
        digits = grouped;
    }
    return pos < 0 ? "-" + digits : digits;
}

namespace {

int ClampToRange(const WindowState& s, int v) {
    // A range may run backwards, with lower above upper. std::clamp needs its bounds in order, so
    // they are sorted first.
    int lo = std::min(s.lower, s.upper);
    int hi = std::max(s.lower, s.upper);
    return std::clamp(v, lo, hi);
}

// The buddy is tested on each use because it can be destroyed before the spin. Writing through
// SetTextByProgram means a single-line edit buddy reports EN_CHANGE to its parent.
void WriteBuddy(HWND spin) {
    WindowState& s = PlatformAccess::S(spin);
    if ((s.style & UDS_SETBUDDYINT) && IsWindow(s.buddy)) {
        SetTextByProgram(s.buddy, FormatSpinPos(s.pos, (s.style & UDS_NOTHOUSANDS) == 0));
    }
}

}  // namespace

int SpinSetPos(HWND spin, LPARAM lParam) {
    WindowState& s = PlatformAccess::S(spin);
    // Only the low word counts and it is signed: 0xFFFF is read as -1, which a range of 0 to 100
    // turns into 0.
    int v = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
    int old = s.pos;
    s.pos = ClampToRange(s, v);
    NotifyChanged(spin, WindowChange::Position);
    WriteBuddy(spin);
    return old;
}

// With UDS_SETBUDDYINT the buddy's text decides, so asking for the position can change it. For a
// range of 0 to 100 and position 5, the text "42" moves the position to 42 and returns 0x0000002A.
// The text "250" leaves 5 and returns 0x00010005, where the high word marks unusable text.
LRESULT SpinGetPos(HWND spin) {
    WindowState& s = PlatformAccess::S(spin);
    WORD err = 0;
    if ((s.style & UDS_SETBUDDYINT) && IsWindow(s.buddy)) {
        long v = 0;
        bool taken = false;
        if (ParseWholeNumber(s.buddy->Text(), (s.style & UDS_NOTHOUSANDS) == 0, v)) {
            long lo = std::min(s.lower, s.upper);
            long hi = std::max(s.lower, s.upper);
            if (v >= lo && v <= hi) {
                taken = true;
                if (s.pos != static_cast<int>(v)) {
                    s.pos = static_cast<int>(v);
                    NotifyChanged(spin, WindowChange::Position);
                }
            }
        }
        if (!taken) err = 1;
    }
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(s.pos)), err));
}

BOOL SpinStep(HWND spin, bool bUp) {
    if (!IsWindow(spin) || spin->Kind() != WindowKind::Spin || !spin->IsEnabled() || !spin->IsVisible()) return FALSE;
    // Called for its side effect: it takes over a number typed into the buddy, so the step starts
    // from what the user sees.
    SpinGetPos(spin);
    WindowState& s = PlatformAccess::S(spin);
    int lo = std::min(s.lower, s.upper);
    int hi = std::max(s.lower, s.upper);
    // Up always moves towards upper. With lower 100 and upper 0, a step up therefore subtracts
    // one.
    int delta = (s.upper >= s.lower) ? 1 : -1;
    if (!bUp) delta = -delta;
    int v = s.pos + delta;
    // At position 10 in a range of 0 to 10, a step up gives 11, which becomes 0 with UDS_WRAP and
    // stays 10 without it. Observers and buddy are updated in either case.
    if (v > hi) v = (s.style & UDS_WRAP) ? lo : hi;
    if (v < lo) v = (s.style & UDS_WRAP) ? hi : lo;
    s.pos = v;
    NotifyChanged(spin, WindowChange::Position);
    WriteBuddy(spin);
    return TRUE;
}

// The search starts after startAfter, wraps round and tries that item last: with three items and
// startAfter 1 the order is 2, 0, 1. A negative or too large value starts at 0. The empty list
// returns early, which also keeps n from being a zero divisor.
int ComboFindExact(HWND combo, int startAfter, const CString& text) {
    const auto& items = PlatformAccess::S(combo).items;
    int n = static_cast<int>(items.size());
    if (n == 0) return CB_ERR;
    int begin = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (begin + k) % n;
        if (AfxCompareNoCase(items[static_cast<size_t>(i)], text) == 0) return i;
    }
    return CB_ERR;
}

// An index out of range, -1 included, clears both selection and text and returns CB_ERR, so that
// result is normal when clearing on purpose. The parent gets no message.
int ComboSetCurSel(HWND combo, int index) {
    WindowState& s = PlatformAccess::S(combo);
    int n = static_cast<int>(s.items.size());
    int result = CB_ERR;
    if (index >= 0 && index < n) {
        s.curSel = index;
        s.text = s.items[static_cast<size_t>(index)];
        result = index;
    } else {
        s.curSel = -1;
        s.text.clear();
    }
    NotifyChanged(combo, WindowChange::Selection);
    NotifyChanged(combo, WindowChange::Text);
    return result;
}

void ButtonSetCheck(HWND button, int state) {
    WindowState& s = PlatformAccess::S(button);
    // Any non-zero state is stored as 1, so there is no third state. Telling the parent is up to
    // the caller, as BM_CLICK does.
    s.check = state ? 1 : 0;
    NotifyChanged(button, WindowChange::Check);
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
        // The menu is reported only for minimise and restore, while Iconic is reported below for
        // every show command.
        NotifyChanged(h, WindowChange::SystemMenu);
    }
    NotifyChanged(h, WindowChange::Iconic);
}

// The class matches the kind of control, so a caller that expects an edit can cast the result to
// CEdit. The caller takes ownership of the new object.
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

// ---------------------------------------------------------------------------------------------------
// The controls' own message processing.

namespace {

// The size includes the terminator and the result does not: "Hello" with size 4 writes "Hel" and
// returns 3. A null buffer or size 0 writes nothing.
LRESULT CopyText(const CString& text, WPARAM size, LPARAM buffer) {
    char* buf = reinterpret_cast<char*>(buffer);
    if (!buf || size == 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

// at: an index, -1 for the end; bSorted: the place in case-insensitive order.
int ComboAdd(HWND h, int at, const CString& item, bool bSorted) {
    WindowState& s = PlatformAccess::S(h);
    int n = static_cast<int>(s.items.size());
    int index = at;
    if (bSorted) {
        // Passing over equal items puts a new one after them, so equals keep the order they were
        // added in. The scan stops at the first greater item and so relies on the list being
        // sorted already.
        index = 0;
        while (index < n && AfxCompareNoCase(s.items[static_cast<size_t>(index)], item) <= 0) ++index;
    } else if (at == -1) {
        index = n;
    } else if (at < 0 || at > n) {
        return CB_ERR;
    }
    s.items.insert(s.items.begin() + index, item);
    // Keeps the same item selected when it moves down: with item 2 selected, an insert at 1 makes
    // the selection 3.
    if (s.curSel >= index) ++s.curSel;
    NotifyChanged(h, WindowChange::Items);
    return index;
}

}  // namespace

// Messages common to all controls are handled first, then those of the control's kind. Anything
// unknown returns 0.
LRESULT ControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState& s = PlatformAccess::S(h);
    switch (message) {
        case WM_SETTEXT:
            SetTextByProgram(h, lParam ? CString(reinterpret_cast<const char*>(lParam)) : CString());
            return TRUE;
        case WM_GETTEXT:
            return CopyText(s.text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(s.text.size());
        case WM_SETICON: {
            // A control has a single icon slot, so wParam is not looked at, unlike in
            // DefaultWindowProc.
            HICON old = s.iconBig;
            s.iconBig = reinterpret_cast<HICON>(lParam);
            NotifyChanged(h, WindowChange::Icon);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(s.iconBig);
        default:
            break;
    }
    switch (h->Kind()) {
        case WindowKind::Edit:
            switch (message) {
                case EM_LIMITTEXT:
                    // Applies to later user input only; text already longer than the limit is not
                    // shortened.
                    s.limit = static_cast<int>(wParam);
                    NotifyChanged(h, WindowChange::Limit);
                    return 0;
                case EM_GETLIMITTEXT:
                    return s.limit > 0 ? s.limit : 0x7FFFFFFE;
                case EM_SETREADONLY:
                    s.readOnly = wParam != 0;
                    NotifyChanged(h, WindowChange::ReadOnly);
                    return TRUE;
                default:
                    return 0;
            }
        case WindowKind::CheckBox:
        case WindowKind::RadioButton:
        case WindowKind::PushButton:
        case WindowKind::GroupBox:
            switch (message) {
                case BM_GETCHECK:
                    return s.check;
                case BM_SETCHECK:
                    if (h->Kind() == WindowKind::CheckBox || h->Kind() == WindowKind::RadioButton) {
                        ButtonSetCheck(h, static_cast<int>(wParam));
                    }
                    return 0;
                case BM_CLICK:
                    if (!h->IsEnabled()) return 0;
                    // The check flips before BN_CLICKED goes out, so the parent's handler reads
                    // the new state. A radio button only reports the click here and its check does
                    // not change.
                    if (h->Kind() == WindowKind::CheckBox && (s.style & BS_AUTOCHECKBOX)) ButtonSetCheck(h, !s.check);
                    NotifyParent(h, BN_CLICKED);
                    return 0;
                default:
                    return 0;
            }
        case WindowKind::ComboBox:
            switch (message) {
                case CB_ADDSTRING:
                    return ComboAdd(h, -1, lParam ? reinterpret_cast<const char*>(lParam) : "", (s.style & CBS_SORT) != 0);
                case CB_INSERTSTRING: {
                    // The index arrives in an unsigned WPARAM; the signed casts bring back -1,
                    // which ComboAdd takes as the end of the list.
                    int at = static_cast<int>(static_cast<intptr_t>(wParam));
                    return ComboAdd(h, at, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
                }
                case CB_DELETESTRING: {
                    int i = static_cast<int>(static_cast<intptr_t>(wParam));
                    if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
                    s.items.erase(s.items.begin() + i);
                    // Deleting the selected item clears the selection but leaves the text.
                    // Deleting an earlier one shifts the index, so selection 3 becomes 2 when item
                    // 1 goes.
                    if (s.curSel == i) s.curSel = -1;
                    else if (s.curSel > i) --s.curSel;
                    NotifyChanged(h, WindowChange::Items);
                    return static_cast<LRESULT>(s.items.size());
                }
                case CB_RESETCONTENT:
                    s.items.clear();
                    s.curSel = -1;
                    NotifyChanged(h, WindowChange::Items);
                    return 0;
                case CB_GETCOUNT:
                    return static_cast<LRESULT>(s.items.size());
                case CB_FINDSTRINGEXACT:
                    return ComboFindExact(h, static_cast<int>(static_cast<intptr_t>(wParam)),
                                          lParam ? reinterpret_cast<const char*>(lParam) : "");
                case CB_FINDSTRING: {
                    CString find = lParam ? reinterpret_cast<const char*>(lParam) : "";
                    int n = static_cast<int>(s.items.size());
                    if (n == 0) return CB_ERR;
                    int start = static_cast<int>(static_cast<intptr_t>(wParam));
                    int begin = (start < 0 || start >= n) ? 0 : start + 1;
                    for (int k = 0; k < n; ++k) {
                        int i = (begin + k) % n;
                        // Compares only as many characters as were asked for, so "ap" finds
                        // "Apple". The order and the wrap are those of ComboFindExact.
                        CString prefix = s.items[static_cast<size_t>(i)].substr(0, find.size());
                        if (AfxCompareNoCase(prefix, find) == 0) return i;
                    }
                    return CB_ERR;
                }
                case CB_SETCURSEL:
                    return ComboSetCurSel(h, static_cast<int>(static_cast<intptr_t>(wParam)));
                case CB_GETCURSEL:
                    return s.curSel;
                case CB_GETLBTEXT: {
                    int i = static_cast<int>(static_cast<intptr_t>(wParam));
                    if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
                    const CString& item = s.items[static_cast<size_t>(i)];
                    if (lParam) {
                        // The message carries no buffer size, so the caller must provide the
                        // length from CB_GETLBTEXTLEN plus one byte for the terminator.
                        std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
                    }
                    return static_cast<LRESULT>(item.size());
                }
                case CB_GETLBTEXTLEN: {
                    int i = static_cast<int>(static_cast<intptr_t>(wParam));
                    if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
                    return static_cast<LRESULT>(s.items[static_cast<size_t>(i)].size());
                }
                case CB_LIMITTEXT:
                    s.limit = static_cast<int>(wParam);
                    NotifyChanged(h, WindowChange::Limit);
                    return TRUE;
                default:
                    return 0;
            }
        case WindowKind::Spin:
            switch (message) {
                case UDM_SETRANGE:
                    // The upper bound is in the low word and the lower bound in the high word,
                    // both signed. The current position is not clamped here; it is brought into
                    // the new range by the next set or step.
                    s.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
                    s.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
                    NotifyChanged(h, WindowChange::Range);
                    return 0;
                case UDM_GETRANGE:
                    return static_cast<LRESULT>(
                        MAKELONG(static_cast<WORD>(static_cast<SHORT>(s.upper)), static_cast<WORD>(static_cast<SHORT>(s.lower))));
                case UDM_SETPOS:
                    return SpinSetPos(h, lParam);
                case UDM_GETPOS:
                    return SpinGetPos(h);
                case UDM_SETBUDDY: {
                    HWND old = s.buddy;
                    // The new buddy's text is not written until the position is next set or
                    // stepped.
                    s.buddy = reinterpret_cast<HWND>(wParam);
                    return reinterpret_cast<LRESULT>(old);
                }
                case UDM_GETBUDDY:
                    return reinterpret_cast<LRESULT>(s.buddy);
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

LRESULT DefaultWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState& s = PlatformAccess::S(h);
    switch (message) {
        case WM_SETTEXT:
            SetTextByProgram(h, lParam ? CString(reinterpret_cast<const char*>(lParam)) : CString());
            return TRUE;
        case WM_GETTEXT:
            return CopyText(s.text, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(s.text.size());
        case WM_SETICON: {
            // Dialog-like windows have two icon slots, and any wParam other than ICON_BIG selects
            // the small one.
            HICON& slot = wParam == static_cast<WPARAM>(ICON_BIG) ? s.iconBig : s.iconSmall;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lParam);
            NotifyChanged(h, WindowChange::Icon);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(wParam == static_cast<WPARAM>(ICON_BIG) ? s.iconBig : s.iconSmall);
        case WM_SYSCOMMAND:
            // Windows keeps the low four bits of the command for its own use, so they are masked
            // off: 0xF063 still compares equal to SC_CLOSE, 0xF060.
            switch (static_cast<UINT>(wParam) & 0xFFF0u) {
                case SC_CLOSE:
                    // Sent as a message so that an attached object can decide about closing.
                    // Without one, WM_CLOSE ends in the default branch below and the window stays.
                    SendMessage(h, WM_CLOSE);
                    return 0;
                case SC_MINIMIZE:
                    ShowTopLevel(h, SW_MINIMIZE);
                    return 0;
                case SC_RESTORE:
                    ShowTopLevel(h, SW_RESTORE);
                    return 0;
                default:
                    return 0;  // moving, sizing and maximising are the desktop's
            }
        case WM_ICONERASEBKGND: {
            // Nothing is drawn; the erase is recorded in paintOps.
            PaintOp op;
            op.kind = PaintOp::EraseIconBackground;
            s.paintOps.push_back(op);
            return TRUE;
        }
        case WM_QUERYDRAGICON:
            return reinterpret_cast<LRESULT>(s.iconBig);
        default:
            return 0;
    }
}

}  // namespace folkrin_detail

// ---------------------------------------------------------------------------------------------------
// SendMessage

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A dead or null handle gives 0, the same value many handlers return, so the result does not
    // show whether the window existed.
    if (!IsWindow(hwnd)) return 0;
    if (hwnd->IsDialogLike()) {
        // Only dialog-like windows pass through their object. A control's messages go straight to
        // ControlProc even when a CWnd is attached to it.
        if (CWnd* obj = hwnd->Object()) return AfxCallWndProc(obj, hwnd, message, wParam, lParam);
        return folkrin_detail::DefaultWindowProc(hwnd, message, wParam, lParam);
    }
    return folkrin_detail::ControlProc(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------
// Drops

struct HDROP__ {
    std::vector<CString> files;
};

namespace {
std::unordered_set<HDROP>& LiveDrops() {
    static std::unordered_set<HDROP> drops;
    return drops;
}
}  // namespace

// Copies the list, so the caller's vector may go away. The drop lives until FreeDropIfLive or
// DragFinish.
HDROP folkrin_detail::NewDrop(const std::vector<CString>& files) {
    HDROP h = new HDROP__{files};
    LiveDrops().insert(h);
    return h;
}

bool folkrin_detail::FreeDropIfLive(HDROP h) {
    // The erase succeeds once per handle, so a second call, or one with an unknown handle, returns
    // false and deletes nothing.
    if (!LiveDrops().erase(h)) return false;
    delete h;
    return true;
}

UINT DragQueryFileA(HDROP hDrop, UINT index, LPTSTR buffer, UINT size) {
    if (!hDrop || !LiveDrops().count(hDrop)) return 0;
    // This index asks for the number of files and must be handled before the bounds check, which
    // would reject it.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(hDrop->files.size());
    if (index >= hDrop->files.size()) return 0;
    const CString& name = hDrop->files[index];
    // Without a buffer the result is the name's length, and the caller adds one for the
    // terminator. With a buffer the name is cut to fit: "a.txt" with size 4 writes "a.t" and
    // returns 3.
    if (!buffer) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

void DragFinish(HDROP hDrop) { folkrin_detail::FreeDropIfLive(hDrop); }

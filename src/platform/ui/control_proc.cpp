// The controls' own message processing: what an edit, spin, combo box, button or static does with the
// messages the program sends it (ControlProc) and with a person's edit of its text (UserSetText), with
// the spin, combo box and check behaviour both share.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/crt.h"
#include "platform/ui/window_internal.h"

using folkrin_detail::WindowState;

namespace {

// The two kinds whose text a person can change; UserSetText refuses the others.
bool IsEditLike(const WindowObject* h) { return h->Kind() == WindowKind::Edit || h->Kind() == WindowKind::ComboBox; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number (optional minus, digits, thousands separators when allowed) that fits in an int.
bool ParseWholeNumber(const CString& text, bool bThousands, long& value) {
    // value is written only on success, so a caller must not read it after false. A lone "-" and
    // an empty text are both refused.
    size_t i = 0;
    bool neg = false;
    if (i < text.size() && text[i] == '-') {
        neg = true;
        ++i;
    }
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
            // Counting starts at the first non-zero digit, so "0007" counts one. Nine counted
            // digits are the most accepted: 999999999 passes and fits an int, while a tenth digit
            // is refused before it is multiplied in.
            if (v != 0) ++digits;
            // A comma is accepted only after a digit, so ",5" is refused. The size of the groups
            // is not checked: "1,234" and "12,34" both read as 1234.
            sawDigit = true;
        } else if (c == ',' && bThousands && sawDigit) {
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

namespace folkrin_detail {

// The program's own way to set text: neither the limit nor the read-only flag applies, and the
// change is announced even if the text is the same as before.
void SetTextByProgram(HWND h, CString text) {
    if (!IsWindow(h)) return;
    // The serial is read before any handler runs, since a parent's handler may destroy the window;
    // Alive needs it to tell whether this same window is still there.
    uint64_t serial = h->Serial();
    // Taken over, not copied: a text of many megabytes is held once.
    PlatformAccess::S(h).text = std::move(text);
    NotifyChanged(h, WindowChange::Text);
    // As in Windows, a multi-line edit sends its parent no EN_UPDATE or EN_CHANGE when the text
    // comes from WM_SETTEXT. A combo box sends no edit notification from here either.
    if (h->Kind() == WindowKind::Edit && !h->IsMultiLine()) {
        NotifyParent(h, EN_UPDATE);
        if (Alive(h, serial)) NotifyParent(h, EN_CHANGE);
    }
}

// A person's edit, replacing the whole text. FALSE means it was refused or the window went away
// when the focus moved; TRUE also covers a text equal to the present one. Checks and cuts come
// first, then the focus, then the text, then the notifications, so handlers see the final text.
BOOL UserSetText(HWND h, const CString& textIn, bool bPaste, bool bCutAtLimit) {
    if (!IsWindow(h) || !IsEditLike(h) || !h->IsEnabled() || !h->IsVisible()) return FALSE;
    WindowState& s = PlatformAccess::S(h);
    if (s.readOnly) return FALSE;
    CString text = textIn;
    // The digits-only style filters typing but not pasting, as ES_NUMBER does in Windows. One
    // wrong character refuses the whole typed text.
    if (h->IsDigitsOnly() && !bPaste) {
        for (char c : text) {
            if (!IsDigit(c)) return FALSE;
        }
    }
    // A limit of 0 means none. With a limit of 3, "12345" becomes "123" when cutting is asked for;
    // otherwise the text stays unchanged, and an edit tells its parent with EN_MAXTEXT.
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
    // Moving the focus can run handlers that destroy this window, so it is checked again before
    // its text is touched.
    uint64_t serial = h->Serial();
    HWND top = h->TopLevel();
    FocusTo(top, h);
    if (!Alive(h, serial)) return FALSE;
    // The focus has moved by now, but an unchanged text raises no change notifications.
    if (s.text == text) return TRUE;
    s.text = text;
    NotifyChanged(h, WindowChange::Text);
    if (h->Kind() == WindowKind::Edit) {
        NotifyParent(h, EN_UPDATE);
        if (Alive(h, serial)) NotifyParent(h, EN_CHANGE);
    } else {
        // The selection follows the typed text: the first item equal to it, ignoring case, or -1
        // for free text. The text stays as typed and does not take on the item's spelling.
        // Selection is announced only when the index really changes.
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

// The sign is set aside while grouping, so it does not count as a digit: -1234 becomes "1,234"
// first and "-1,234" at the end.
CString FormatSpinPos(int pos, bool bThousands) {
    CString digits = std::to_string(pos < 0 ? -static_cast<long>(pos) : static_cast<long>(pos));
    if (bThousands && digits.size() > 3) {
        CString grouped;
        // The first group takes the odd digits: 1234567 has 7, so it is "1", then ",234" and
        // ",567". With 123456 the remainder is 0 and the first group must be a full 3, or the text
        // would start with a comma.
        size_t lead = digits.size() % 3;
        if (lead == 0) lead = 3;
        grouped = digits.substr(0, lead);
        for (size_t i = lead; i < digits.size(); i += 3) grouped += "," + digits.substr(i, 3);
        digits = grouped;
    }
    return pos < 0 ? "-" + digits : digits;
}

namespace {

// The range may run backwards, with lower above upper, but std::clamp needs its bounds in order,
// hence the min and max.
int ClampToRange(const WindowState& s, int v) {
    int lo = std::min(s.lower, s.upper);
    int hi = std::max(s.lower, s.upper);
    return std::clamp(v, lo, hi);
}

// Shows the position in the buddy, but only with UDS_SETBUDDYINT. The buddy is a bare handle whose
// window may be gone, so it is tested at each use. A single-line edit sends its parent EN_CHANGE
// as a result.
void WriteBuddy(HWND spin) {
    WindowState& s = PlatformAccess::S(spin);
    if ((s.style & UDS_SETBUDDYINT) && IsWindow(s.buddy)) {
        SetTextByProgram(s.buddy, FormatSpinPos(s.pos, (s.style & UDS_NOTHOUSANDS) == 0));
    }
}

}  // namespace

// Returns the previous position. The value travels in the low word and is read as signed: 0xFFFB
// is -5. It is clamped, so 20 in a range of 0 to 10 stores 10, and the buddy shows 10.
int SpinSetPos(HWND spin, LPARAM lParam) {
    WindowState& s = PlatformAccess::S(spin);
    int v = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
    int old = s.pos;
    s.pos = ClampToRange(s, v);
    NotifyChanged(spin, WindowChange::Position);
    WriteBuddy(spin);
    return old;
}

// The buddy's text takes precedence: a valid number in range becomes the new position. Otherwise
// the last position is kept and the high word is set to 1. Position 5 gives 5 when the text was
// taken and 65541 when it was not. The buddy's text is not rewritten here.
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
    // Takes in what was typed in the buddy, so that the step starts from there: with 7 typed over
    // a stored 3, up gives 8. Text that is no valid position is passed over and the stored
    // position is used.
    SpinGetPos(spin);
    WindowState& s = PlatformAccess::S(spin);
    int lo = std::min(s.lower, s.upper);
    int hi = std::max(s.lower, s.upper);
    // Up moves towards upper, so with lower 10 and upper 0 it subtracts 1.
    int delta = (s.upper >= s.lower) ? 1 : -1;
    if (!bUp) delta = -delta;
    int v = s.pos + delta;
    // Past the end the position goes round with UDS_WRAP and stays put without it: from 5 in a
    // range of 0 to 5, up gives 0 or 5. The buddy is written in both cases, which also replaces
    // text that was no number.
    if (v > hi) v = (s.style & UDS_WRAP) ? lo : hi;
    if (v < lo) v = (s.style & UDS_WRAP) ? hi : lo;
    s.pos = v;
    NotifyChanged(spin, WindowChange::Position);
    WriteBuddy(spin);
    return TRUE;
}

int ComboFindExact(HWND combo, int startAfter, const CString& text) {
    const auto& items = PlatformAccess::S(combo).items;
    int n = static_cast<int>(items.size());
    if (n == 0) return CB_ERR;
    // The search starts behind startAfter and goes round, looking at that item last: with 3 items
    // and startAfter 1 the order is 2, 0, 1. A value outside the list starts at item 0.
    int begin = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (begin + k) % n;
        if (AfxCompareNoCase(items[static_cast<size_t>(i)], text) == 0) return i;
    }
    return CB_ERR;
}

// Text and selection change together. An index outside the list, such as -1, clears both and
// returns CB_ERR. The parent gets no notification, as a selection made by the program sends none
// in Windows.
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
    // Non-zero values are stored as 1, which lets BM_CLICK toggle with a plain negation.
    s.check = state ? 1 : 0;
    NotifyChanged(button, WindowChange::Check);
}

namespace {

// at: an index, -1 for the end; bSorted: the place in case-insensitive order.
int ComboAdd(HWND h, int at, const CString& item, bool bSorted) {
    WindowState& s = PlatformAccess::S(h);
    int n = static_cast<int>(s.items.size());
    int index = at;
    if (bSorted) {
        index = 0;
        while (index < n && AfxCompareNoCase(s.items[static_cast<size_t>(index)], item) <= 0) ++index;
    } else if (at == -1) {
        index = n;
    } else if (at < 0 || at > n) {
        return CB_ERR;
    }
    s.items.insert(s.items.begin() + index, item);
    // Keeps the same item selected: inserting at 1 while 1 is selected moves the selection to 2.
    // No selection, -1, is below any index and stays.
    if (s.curSel >= index) ++s.curSel;
    s.lastItemChange = {ItemChange::inserted, index};
    NotifyChanged(h, WindowChange::Items);
    return index;
}

}  // namespace

// The size includes the terminating null, the returned length does not: "hello" into 4 bytes
// stores "hel" and returns 3. Size 0 is turned away first, since size - 1 would wrap round to a
// huge number.
LRESULT CopyText(const CString& text, WPARAM size, LPARAM buffer) {
    char* buf = reinterpret_cast<char*>(buffer);
    if (!buf || size == 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

// Text and icon messages are answered first, alike for all kinds; what is left depends on the kind
// of control. Unhandled messages return 0.
LRESULT ControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState& s = PlatformAccess::S(h);
    switch (message) {
        case WM_SETTEXT:
            SetTextByProgram(h, lParam ? CString(reinterpret_cast<const char*>(lParam)) : CString());
            return TRUE;
        case WM_GETTEXT: return CopyText(s.text, wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.size());
        case WM_SETICON: {
            HICON old = s.iconBig;
            s.iconBig = reinterpret_cast<HICON>(lParam);
            NotifyChanged(h, WindowChange::Icon);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(s.iconBig);
        default: break;
    }
    switch (h->Kind()) {
        case WindowKind::Edit:
            switch (message) {
                case EM_LIMITTEXT:
                    s.limit = static_cast<int>(wParam);
                    NotifyChanged(h, WindowChange::Limit);
                    return 0;
                // An edit without a limit reports this large number instead of the stored 0.
                case EM_GETLIMITTEXT: return s.limit > 0 ? s.limit : 0x7FFFFFFE;
                case EM_SETREADONLY:
                    s.readOnly = wParam != 0;
                    NotifyChanged(h, WindowChange::ReadOnly);
                    return TRUE;
                default: return 0;
            }
        case WindowKind::CheckBox:
        case WindowKind::RadioButton:
        case WindowKind::PushButton:
        case WindowKind::GroupBox:
            switch (message) {
                case BM_GETCHECK: return s.check;
                case BM_SETCHECK:
                    if (h->Kind() == WindowKind::CheckBox || h->Kind() == WindowKind::RadioButton) {
                        ButtonSetCheck(h, static_cast<int>(wParam));
                    }
                    return 0;
                case BM_CLICK:
                    if (!h->IsEnabled()) return 0;
                    // The check changes before BN_CLICKED goes out, so the parent's handler reads
                    // the new state. A radio button's check is not changed here.
                    if (h->Kind() == WindowKind::CheckBox && (s.style & BS_AUTOCHECKBOX)) ButtonSetCheck(h, !s.check);
                    NotifyParent(h, BN_CLICKED);
                    return 0;
                default: return 0;
            }
        case WindowKind::ComboBox:
            switch (message) {
                case CB_ADDSTRING:
                    return ComboAdd(h, -1, lParam ? reinterpret_cast<const char*>(lParam) : "",
                                    (s.style & CBS_SORT) != 0);
                case CB_INSERTSTRING: {
                    // The index was widened to pointer size by the sender; going back through
                    // intptr_t keeps -1, the end of the list, negative. This message ignores
                    // CBS_SORT.
                    int at = static_cast<int>(static_cast<intptr_t>(wParam));
                    return ComboAdd(h, at, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
                }
                case CB_DELETESTRING: {
                    int i = static_cast<int>(static_cast<intptr_t>(wParam));
                    if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
                    s.items.erase(s.items.begin() + i);
                    // Deleting the selected item leaves none selected, and deleting one before it
                    // moves the index down: with 3 selected, removing 1 gives 2.
                    if (s.curSel == i)
                        s.curSel = -1;
                    else if (s.curSel > i)
                        --s.curSel;
                    s.lastItemChange = {ItemChange::removed, i};
                    NotifyChanged(h, WindowChange::Items);
                    return static_cast<LRESULT>(s.items.size());
                }
                case CB_RESETCONTENT:
                    s.items.clear();
                    s.curSel = -1;
                    s.lastItemChange = {};
                    NotifyChanged(h, WindowChange::Items);
                    return 0;
                case CB_GETCOUNT: return static_cast<LRESULT>(s.items.size());
                case CB_FINDSTRINGEXACT:
                    return ComboFindExact(h, static_cast<int>(static_cast<intptr_t>(wParam)),
                                          lParam ? reinterpret_cast<const char*>(lParam) : "");
                case CB_FINDSTRING: {
                    // Like ComboFindExact, but each item is cut to the length of the search text
                    // first, so "ap" finds "Apple". An item shorter than the search text cannot
                    // match.
                    CString find = lParam ? reinterpret_cast<const char*>(lParam) : "";
                    int n = static_cast<int>(s.items.size());
                    if (n == 0) return CB_ERR;
                    int start = static_cast<int>(static_cast<intptr_t>(wParam));
                    int begin = (start < 0 || start >= n) ? 0 : start + 1;
                    for (int k = 0; k < n; ++k) {
                        int i = (begin + k) % n;
                        CString prefix = s.items[static_cast<size_t>(i)].substr(0, find.size());
                        if (AfxCompareNoCase(prefix, find) == 0) return i;
                    }
                    return CB_ERR;
                }
                case CB_SETCURSEL: return ComboSetCurSel(h, static_cast<int>(static_cast<intptr_t>(wParam)));
                case CB_GETCURSEL: return s.curSel;
                case CB_GETLBTEXT: {
                    int i = static_cast<int>(static_cast<intptr_t>(wParam));
                    if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
                    const CString& item = s.items[static_cast<size_t>(i)];
                    if (lParam) {
                        // Copies the terminating null as well. The message carries no buffer size,
                        // so the caller must provide CB_GETLBTEXTLEN plus one bytes. A null buffer
                        // just yields the length.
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
                default: return 0;
            }
        case WindowKind::Spin:
            switch (message) {
                case UDM_SETRANGE:
                    // Upper is in the low word and lower in the high word, both signed. The
                    // position is not moved into the new range here; the next SpinSetPos or
                    // SpinStep does that.
                    s.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
                    s.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
                    NotifyChanged(h, WindowChange::Range);
                    return 0;
                case UDM_GETRANGE:
                    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(s.upper)),
                                                         static_cast<WORD>(static_cast<SHORT>(s.lower))));
                case UDM_SETPOS: return SpinSetPos(h, lParam);
                case UDM_GETPOS: return SpinGetPos(h);
                case UDM_SETBUDDY: {
                    HWND old = s.buddy;
                    // Only the handle is stored; the buddy's text stays as it is until the next
                    // position is written.
                    s.buddy = reinterpret_cast<HWND>(wParam);
                    return reinterpret_cast<LRESULT>(old);
                }
                case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
                default: return 0;
            }
        default: return 0;
    }
}

}  // namespace folkrin_detail

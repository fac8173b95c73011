/*
 * Plays a person's actions on windows: typing, clicking, picking, closing, painting and dropping
 * files. Most actions first test that the window can take the input, then move the focus, then
 * change the state, and notify the parent last, so handlers run in the order a real action would
 * cause. Moving the focus or notifying can run program code that destroys or disables the window,
 * which is why many functions keep its serial and test it again before going on. A result of FALSE
 * means that the action was refused or changed nothing.
 */
#include "platform/ui/input.h"

#include "platform/ui/propsheet.h"
#include "platform/ui/window_internal.h"

using folkrin_detail::Alive;
using folkrin_detail::FocusTo;

namespace {

// IsWindow must come first, as the other two tests read through the handle.
bool Usable(HWND h) { return IsWindow(h) && h->IsEnabled() && h->IsVisible(); }

bool EditLike(HWND h) { return h->Kind() == WindowKind::Edit || h->Kind() == WindowKind::ComboBox; }

// Splits typed text into keystrokes: "\r\n" and "\n" are one line break each.
std::vector<CString> Keystrokes(const CString& chars) {
    std::vector<CString> keys;
    for (size_t i = 0; i < chars.size(); ++i) {
        // The pair becomes one key, so that the text limit takes or refuses it whole. A lone '\r'
        // counts as a line break too.
        if (chars[i] == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') {
            keys.push_back("\r\n");
            ++i;
        } else if (chars[i] == '\n' || chars[i] == '\r') {
            keys.push_back("\r\n");
        } else {
            keys.push_back(CString(1, chars[i]));
        }
    }
    return keys;
}

}  // namespace

// Adds at the end of the text, one update per key, so handlers see each intermediate text. Returns
// TRUE if at least one key was taken.
BOOL InputTypeText(HWND hwnd, const CString& chars) {
    if (!Usable(hwnd) || !EditLike(hwnd) || hwnd->IsReadOnly()) return FALSE;
    uint64_t serial = hwnd->Serial();
    FocusTo(hwnd->TopLevel(), hwnd);
    BOOL any = FALSE;
    for (const CString& key : Keystrokes(chars)) {
        // A handler run by the focus change or by the previous key may have closed or disabled the
        // window; the remaining keys are then lost.
        if (!Alive(hwnd, serial) || !Usable(hwnd)) break;
        if (key == "\r\n" && !hwnd->IsMultiLine()) continue;
        // Refused keys are skipped without ending the input, so "1a2" types "12". A line break is
        // refused here as well.
        if (hwnd->IsDigitsOnly() && !(key[0] >= '0' && key[0] <= '9')) continue;
        int limit = hwnd->TextLimit();
        // A line break counts as two characters. With a limit of 5 and "abcd" present, a break
        // would make 6 and is skipped, while a following "e" still fits. A limit of 0 means none.
        if (limit > 0 && static_cast<int>(hwnd->Text().size() + key.size()) > limit) {
            if (hwnd->Kind() == WindowKind::Edit) folkrin_detail::NotifyParent(hwnd, EN_MAXTEXT);
            continue;
        }
        if (folkrin_detail::UserSetText(hwnd, hwnd->Text() + key, true, false)) any = TRUE;
    }
    return any;
}

// Hands over the whole text in one call, so the digit and limit tests made per key in
// InputTypeText do not run here.
BOOL InputReplaceText(HWND hwnd, const CString& text) {
    if (!IsWindow(hwnd) || !EditLike(hwnd)) return FALSE;
    return folkrin_detail::UserSetText(hwnd, text, false, true);
}

BOOL InputPasteText(HWND hwnd, const CString& text) {
    if (!IsWindow(hwnd) || !EditLike(hwnd)) return FALSE;
    return folkrin_detail::UserSetText(hwnd, text, true, true);
}

// Deletes from the end, one update per step, and stops early when the text is empty.
BOOL InputDeleteChars(HWND hwnd, int count) {
    if (!Usable(hwnd) || !EditLike(hwnd) || hwnd->IsReadOnly()) return FALSE;
    uint64_t serial = hwnd->Serial();
    FocusTo(hwnd->TopLevel(), hwnd);
    BOOL any = FALSE;
    for (int i = 0; i < count; ++i) {
        if (!Alive(hwnd, serial) || !Usable(hwnd)) break;
        CString text = hwnd->Text();
        if (text.empty()) break;
        // A line break goes as a whole, or a stray '\r' would be left behind: two steps on
        // "ab\r\n" leave "a".
        size_t cut = (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) ? 2 : 1;
        text.resize(text.size() - cut);
        if (folkrin_detail::UserSetText(hwnd, text, true, true)) any = TRUE;
    }
    return any;
}

BOOL InputClearText(HWND hwnd) {
    if (!Usable(hwnd) || !EditLike(hwnd) || hwnd->IsReadOnly()) return FALSE;
    // An empty field still takes the focus, but nothing changes, so the result is FALSE.
    if (hwnd->Text().empty()) {
        FocusTo(hwnd->TopLevel(), hwnd);
        return FALSE;
    }
    return folkrin_detail::UserSetText(hwnd, CString(), true, true);
}

BOOL InputSetFocus(HWND hwnd) {
    if (!Usable(hwnd) || hwnd->IsTopLevel()) return FALSE;
    FocusTo(hwnd->TopLevel(), hwnd);
    return TRUE;
}

BOOL InputKillFocus(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    HWND top = hwnd->TopLevel();
    // Just the window that holds the focus can lose it; otherwise another control's focus would be
    // taken away.
    if (top->Focus() != hwnd) return FALSE;
    FocusTo(top, nullptr);
    return TRUE;
}

BOOL InputSpinArrow(HWND spin, BOOL bUp) {
    if (!Usable(spin) || spin->Kind() != WindowKind::Spin) return FALSE;
    uint64_t serial = spin->Serial();
    // The focus goes to the buddy before the step, so the handlers for leaving the previous
    // control run on the old value. They may destroy the spin, hence the test that follows.
    if (HWND buddy = spin->Buddy(); IsWindow(buddy) && Usable(buddy)) FocusTo(spin->TopLevel(), buddy);
    if (!Alive(spin, serial)) return FALSE;
    return folkrin_detail::SpinStep(spin, bUp != 0);
}

BOOL InputArrowKey(HWND buddy, BOOL bUp) {
    if (!Usable(buddy)) return FALSE;
    HWND spin = buddy->SpinOfBuddy();
    // Arrow keys reach the spin through its buddy, and only if the spin was created with
    // UDS_ARROWKEYS.
    if (!spin || !(spin->Style() & UDS_ARROWKEYS)) return FALSE;
    uint64_t serial = spin->Serial();
    FocusTo(buddy->TopLevel(), buddy);
    if (!Alive(spin, serial)) return FALSE;
    return folkrin_detail::SpinStep(spin, bUp != 0);
}

BOOL InputClickButton(HWND button) {
    if (!Usable(button)) return FALSE;
    WindowKind k = button->Kind();
    if (k != WindowKind::PushButton && k != WindowKind::CheckBox && k != WindowKind::RadioButton) return FALSE;
    uint64_t serial = button->Serial();
    FocusTo(button->TopLevel(), button);
    // Leaving the previous control may have closed the dialog or disabled this button, and then
    // the click must not count.
    if (!Alive(button, serial) || !Usable(button)) return FALSE;
    if (k == WindowKind::CheckBox && (button->Style() & BS_AUTOCHECKBOX)) {
        folkrin_detail::ButtonSetCheck(button, button->Check() ? 0 : 1);
    }
    if (k == WindowKind::RadioButton && (button->Style() & BS_AUTORADIOBUTTON)) {
        // The group: the radio buttons next to it up to a WS_GROUP boundary.
        const auto& siblings = button->Parent()->Children();
        size_t at = 0;
        while (at < siblings.size() && siblings[at] != button) ++at;
        size_t first = at;
        // Walks back to the start of the group. The button that carries WS_GROUP belongs to the
        // group it opens, so the walk stops on it and not after it.
        while (first > 0 && !(siblings[first]->Style() & WS_GROUP) &&
               siblings[first - 1]->Kind() == WindowKind::RadioButton)
            --first;
        for (size_t i = first; i < siblings.size(); ++i) {
            // The first button may carry WS_GROUP itself, so the boundary test starts with the
            // second. With A and D marked in A, B, C, D, a click on C clears A and B, checks C and
            // stops at D.
            if (i > first && (siblings[i]->Style() & WS_GROUP)) break;
            if (siblings[i]->Kind() != WindowKind::RadioButton) break;
            folkrin_detail::ButtonSetCheck(siblings[i], siblings[i] == button ? 1 : 0);
        }
    }
    // Sent after the check state has changed, so the handler reads the new state.
    folkrin_detail::NotifyParent(button, BN_CLICKED);
    return TRUE;
}

BOOL InputToggleCheck(HWND checkBox) {
    if (!IsWindow(checkBox) || checkBox->Kind() != WindowKind::CheckBox) return FALSE;
    return InputClickButton(checkBox);
}

BOOL InputPickComboItem(HWND combo, int index) {
    if (!Usable(combo) || combo->Kind() != WindowKind::ComboBox) return FALSE;
    if (index < 0 || index >= static_cast<int>(combo->Items().size())) return FALSE;
    uint64_t serial = combo->Serial();
    FocusTo(combo->TopLevel(), combo);
    if (!Alive(combo, serial)) return FALSE;
    // The selection is set before the notification, so the handler finds the new item. Picking the
    // item that is already selected notifies as well.
    folkrin_detail::ComboSetCurSel(combo, index);
    folkrin_detail::NotifyParent(combo, CBN_SELCHANGE);
    return TRUE;
}

BOOL InputEditComboText(HWND combo, const CString& text) {
    if (!IsWindow(combo) || combo->Kind() != WindowKind::ComboBox) return FALSE;
    return folkrin_detail::UserSetText(combo, text, false, true);
}

BOOL InputSelectTab(HWND sheet, int index) {
    if (!Usable(sheet) || sheet->Kind() != WindowKind::PropertySheet) return FALSE;
    auto* ps = dynamic_cast<CPropertySheet*>(sheet->Object());
    if (!ps || index < 0 || index >= ps->GetPageCount()) return FALSE;
    uint64_t serial = sheet->Serial();
    // Leaving the focused control first lets its handlers run while the old page is still active.
    FocusTo(sheet, nullptr);  // the tab strip takes the focus
    if (!Alive(sheet, serial)) return FALSE;
    return ps->SetActivePage(index);
}

BOOL InputSysCommand(HWND hwnd, UINT nID) {
    if (!IsWindow(hwnd) || !hwnd->IsTopLevel()) return FALSE;
    // An entry that is grayed or disabled refuses the command. A command with no entry in the menu
    // is still sent.
    for (const MenuItem& m : hwnd->SystemMenu()) {
        if (!(m.flags & MF_SEPARATOR) && m.id == nID && (m.flags & (MF_GRAYED | MF_DISABLED))) return FALSE;
    }
    SendMessage(hwnd, WM_SYSCOMMAND, nID, 0);
    return TRUE;
}

BOOL InputClose(HWND hwnd) { return InputSysCommand(hwnd, SC_CLOSE); }

BOOL InputEscape(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    HWND top = hwnd->TopLevel();
    // A sheet's Cancel goes through the button, so a disabled or hidden one blocks Escape. Other
    // windows get the command directly, even without such a button.
    if (HWND cancel = top->FindChild(IDCANCEL); cancel && top->Kind() == WindowKind::PropertySheet) {
        return InputClickButton(cancel);
    }
    SendMessage(top, WM_COMMAND, MAKELONG(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
    return TRUE;
}

// Tries in turn a multi-line field that wants line breaks, the focused push button, a default
// button and finally a plain IDOK command.
BOOL InputEnter(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    HWND top = hwnd->TopLevel();
    HWND focus = top->Focus();
    if (focus && focus->IsMultiLine() && (focus->Style() & ES_WANTRETURN)) return InputTypeText(focus, "\r\n");
    if (focus && focus->Kind() == WindowKind::PushButton) return InputClickButton(focus);
    // The default push button: of the active page, then of the window itself.
    std::vector<HWND> scopes;
    // The active page comes before the sheet, so a default button on the page wins over the
    // sheet's own.
    if (auto* ps = dynamic_cast<CPropertySheet*>(top->Object())) {
        if (CPropertyPage* p = ps->GetActivePage(); p && p->m_hWnd) scopes.push_back(p->m_hWnd);
    }
    scopes.push_back(top);
    for (HWND scope : scopes) {
        for (HWND c : scope->Children()) {
            // The first default button found settles it: if it is disabled the result is FALSE and
            // no IDOK is sent.
            if (c->Kind() == WindowKind::PushButton && (c->Style() & BS_DEFPUSHBUTTON)) return InputClickButton(c);
        }
    }
    SendMessage(top, WM_COMMAND, MAKELONG(static_cast<WORD>(IDOK), BN_CLICKED), 0);
    return TRUE;
}

BOOL InputPaint(HWND hwnd) {
    if (!IsWindow(hwnd) || !hwnd->IsDialogLike()) return FALSE;
    SendMessage(hwnd, WM_PAINT);
    return TRUE;
}

BOOL InputDropFiles(HWND hwnd, const std::vector<CPath>& paths) {
    if (!IsWindow(hwnd) || !hwnd->AcceptsFiles()) return FALSE;
    HDROP drop = folkrin_detail::NewDrop(paths);
    try {
        SendMessage(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    } catch (...) {
        // Frees the drop before the failure travels on. The handler may have finished it already,
        // so it is freed only if still live.
        folkrin_detail::FreeDropIfLive(drop);
        throw;
    }
    folkrin_detail::FreeDropIfLive(drop);  // the handler may have forgotten DragFinish
    return TRUE;
}

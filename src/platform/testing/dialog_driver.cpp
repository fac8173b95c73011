/*
 * Lets a test operate one window through the ids of its controls. Queries and control actions look
 * the id up afresh through Item, which throws when the window or the control is not there; queries
 * then ask the control, while actions hand it to an Input function. Actions on the whole window
 * pass the stored handle straight on. That handle is the only state kept, and each action returns
 * the driver so that calls can be chained.
 */
#include "platform/testing/dialog_driver.h"

#include <cstdio>
#include <stdexcept>

#include "platform/ui/propsheet.h"
#include "platform/ui/window_internal.h"

CDialogDriver::CDialogDriver(HWND hwnd) : m_hWnd(hwnd) {
    if (!IsWindow(hwnd)) throw std::logic_error("CDialogDriver: no such window");
}

// A null pWnd is passed on as a null handle, so the check in the other constructor serves both.
CDialogDriver::CDialogDriver(const CWnd* pWnd) : CDialogDriver(pWnd ? pWnd->m_hWnd : nullptr) {}

CWnd* CDialogDriver::Object() const { return IsWindow(m_hWnd) ? m_hWnd->Object() : nullptr; }

HWND CDialogDriver::FindItem(int id) const {
    if (!IsWindow(m_hWnd)) return nullptr;
    if (auto* ps = dynamic_cast<CPropertySheet*>(m_hWnd->Object())) {
        // The page goes first, so an id used on both the page and the sheet means the one on the
        // page. The active page is asked for on every call; after SelectTab the same id may find
        // another control.
        if (CPropertyPage* p = ps->GetActivePage(); p && p->m_hWnd) {
            if (HWND h = p->m_hWnd->FindChild(id)) return h;
        }
    }
    return m_hWnd->FindChild(id);
}

HWND CDialogDriver::Item(int id) const {
    if (!IsWindow(m_hWnd)) throw std::logic_error("CDialogDriver: the window is gone");
    HWND h = FindItem(id);
    if (!h) {
        // Large enough for any int: 11 characters of text, up to 11 for the number, 4 more and the
        // terminator make 27.
        char buf[48];
        std::snprintf(buf, sizeof buf, "no control %d in ", id);
        throw std::logic_error(buf + m_hWnd->Describe());
    }
    return h;
}

CString CDialogDriver::Text(int id) const { return Item(id)->Text(); }
// Unlike Text, this does not throw once the window is gone but gives an empty string.
CString CDialogDriver::Caption() const { return IsWindow(m_hWnd) ? m_hWnd->Text() : CString(); }
BOOL CDialogDriver::IsEnabled(int id) const { return Item(id)->IsEnabled() ? TRUE : FALSE; }
int CDialogDriver::Check(int id) const { return Item(id)->Check(); }
int CDialogDriver::SpinPos(int id) const { return Item(id)->SpinPos(); }
int CDialogDriver::CurSel(int id) const { return Item(id)->CurSel(); }

// Gives -1 both for a window that is gone and for a dialog that is not a sheet.
int CDialogDriver::ActiveTab() const {
    auto* ps = IsWindow(m_hWnd) ? dynamic_cast<CPropertySheet*>(m_hWnd->Object()) : nullptr;
    return ps ? ps->GetActiveIndex() : -1;
}

BOOL CDialogDriver::IsApplyEnabled() const {
    auto* ps = IsWindow(m_hWnd) ? dynamic_cast<CPropertySheet*>(m_hWnd->Object()) : nullptr;
    return ps ? ps->IsApplyEnabled() : FALSE;
}

// Item runs before the input call, here and in the actions below, so a wrong id throws before any
// input is sent.
CDialogDriver& CDialogDriver::Type(int id, const CString& chars) {
    InputTypeText(Item(id), chars);
    return *this;
}
CDialogDriver& CDialogDriver::Replace(int id, const CString& text) {
    InputReplaceText(Item(id), text);
    return *this;
}
CDialogDriver& CDialogDriver::Paste(int id, const CString& text) {
    InputPasteText(Item(id), text);
    return *this;
}
CDialogDriver& CDialogDriver::Delete(int id, int count) {
    InputDeleteChars(Item(id), count);
    return *this;
}
CDialogDriver& CDialogDriver::Clear(int id) {
    InputClearText(Item(id));
    return *this;
}
CDialogDriver& CDialogDriver::Focus(int id) {
    InputSetFocus(Item(id));
    return *this;
}
CDialogDriver& CDialogDriver::Leave(int id) {
    InputKillFocus(Item(id));
    return *this;
}
CDialogDriver& CDialogDriver::SpinUp(int spinId) {
    InputSpinArrow(Item(spinId), TRUE);
    return *this;
}
CDialogDriver& CDialogDriver::SpinDown(int spinId) {
    InputSpinArrow(Item(spinId), FALSE);
    return *this;
}
// Takes the id of the edit control, where SpinUp and SpinDown take that of the spin control
// itself.
CDialogDriver& CDialogDriver::ArrowUp(int editId) {
    InputArrowKey(Item(editId), TRUE);
    return *this;
}
CDialogDriver& CDialogDriver::ArrowDown(int editId) {
    InputArrowKey(Item(editId), FALSE);
    return *this;
}
CDialogDriver& CDialogDriver::Click(int id) {
    InputClickButton(Item(id));
    return *this;
}
CDialogDriver& CDialogDriver::Toggle(int id) {
    InputToggleCheck(Item(id));
    return *this;
}
CDialogDriver& CDialogDriver::Pick(int comboId, int index) {
    InputPickComboItem(Item(comboId), index);
    return *this;
}

// Finds the item's index first, then picks it as the overload above does. An unknown text throws
// with the combo box left as it was.
CDialogDriver& CDialogDriver::Pick(int comboId, const CString& itemText) {
    HWND combo = Item(comboId);
    int index = folkrin_detail::ComboFindExact(combo, -1, itemText);
    if (index < 0) throw std::logic_error("no item \"" + itemText + "\" in " + combo->Describe());
    InputPickComboItem(combo, index);
    return *this;
}

CDialogDriver& CDialogDriver::EditCombo(int comboId, const CString& text) {
    InputEditComboText(Item(comboId), text);
    return *this;
}
CDialogDriver& CDialogDriver::SelectTab(int index) {
    InputSelectTab(m_hWnd, index);
    return *this;
}
CDialogDriver& CDialogDriver::SysCommand(UINT nID) {
    InputSysCommand(m_hWnd, nID);
    return *this;
}
// If this destroys the window, a later Item call throws, while Object gives null and Caption an
// empty string.
CDialogDriver& CDialogDriver::Close() {
    InputClose(m_hWnd);
    return *this;
}
CDialogDriver& CDialogDriver::Escape() {
    InputEscape(m_hWnd);
    return *this;
}
CDialogDriver& CDialogDriver::DropFiles(const std::vector<CPath>& paths) {
    InputDropFiles(m_hWnd, paths);
    return *this;
}

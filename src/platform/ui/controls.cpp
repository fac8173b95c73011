/*
 * Gives window controls their typed methods, most of which only pack their arguments into a
 * message and unpack the answer; the state and the rules are in ControlProc. The packing here must
 * therefore match the unpacking there, above all the 16-bit halves of the spin messages and the
 * signed combo box indexes. CanAttachTo states which kinds of window a class may stand for. A few
 * methods read the window object directly instead of sending a message.
 */
#include "platform/ui/controls.h"

#include <cstring>

#include "platform/ui/window_internal.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)

// CEdit

bool CEdit::CanAttachTo(WindowKind kind) const { return kind == WindowKind::Edit; }

// A negative count becomes 0, which ControlProc takes as no limit.
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars < 0 ? 0 : nChars)); }

UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }

BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly ? 1 : 0)); }

// CSpinButtonCtrl

bool CSpinButtonCtrl::CanAttachTo(WindowKind kind) const { return kind == WindowKind::Spin; }

void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
    // Upper goes in the low word and lower in the high word, the reverse of the parameter order. A
    // range of 0 to 10 is sent as 10.
    SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nUpper), static_cast<WORD>(nLower))));
}

DWORD CSpinButtonCtrl::GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    DWORD r = GetRange();
    // Each half must pass through SHORT to get its sign back: a lower bound of -5 arrives as
    // 0xFFFB and would otherwise read as 65531.
    upper = static_cast<SHORT>(LOWORD(r));
    lower = static_cast<SHORT>(HIWORD(r));
}

int CSpinButtonCtrl::SetPos(int nPos) {
    // Only the low 16 bits of nPos are sent, so it must fit in a short: 70000 would arrive as
    // 4464. The old position comes back as a plain int.
    return static_cast<int>(SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nPos), 0))));
}

// The answer is packed: the position in the low word, and 1 in the high word if the buddy's text
// was not a valid position. A position of -5 comes back as 65531, so callers need the low word
// cast to SHORT.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    // A null pWndBuddy detaches the present buddy. The previous one is returned.
    HWND old = reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr)));
    return FromHandle(old);
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }

// CButton

bool CButton::CanAttachTo(WindowKind kind) const {
    // Push buttons, check boxes, radio buttons and group boxes are all of the one button class in
    // Windows, so they share this wrapper. CStatic accepts a group box as well.
    return kind == WindowKind::PushButton || kind == WindowKind::CheckBox || kind == WindowKind::RadioButton ||
        kind == WindowKind::GroupBox;
}

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }

void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }

// CComboBox

bool CComboBox::CanAttachTo(WindowKind kind) const { return kind == WindowKind::ComboBox; }

int CComboBox::AddString(LPCTSTR lpszString) {
    // A null string is added as an empty item. The returned index need not be the last, since a
    // sorted box picks the place itself.
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : "")));
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    // The cast through intptr_t carries the sign of nIndex, so -1 reaches ControlProc as -1 and
    // means the end of the list.
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nIndex)),
                                        reinterpret_cast<LPARAM>(lpszString ? lpszString : "")));
}

int CComboBox::DeleteString(int nIndex) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(static_cast<intptr_t>(nIndex))));
}

void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    // Without a window the answer is CB_ERR, which callers can tell from 0, the index of the first
    // item.
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<intptr_t>(nIndexStart)),
                                        reinterpret_cast<LPARAM>(lpszFind ? lpszFind : "")));
}

int CComboBox::FindString(int nIndexStart, LPCTSTR lpszFind) const {
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(nIndexStart)),
                                        reinterpret_cast<LPARAM>(lpszFind ? lpszFind : "")));
}

int CComboBox::SetCurSel(int nSelect) {
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(nSelect))));
}

int CComboBox::GetCurSel() const { return m_hWnd ? static_cast<int>(SendMessage(CB_GETCURSEL)) : CB_ERR; }

BOOL CComboBox::LimitText(int nMaxChars) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars < 0 ? 0 : nMaxChars)));
}

int CComboBox::GetLBTextLen(int nIndex) const {
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(static_cast<intptr_t>(nIndex))));
}

// lpszText must have room for GetLBTextLen plus one characters, because the terminating null is
// copied too.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(static_cast<intptr_t>(nIndex)),
                                        reinterpret_cast<LPARAM>(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    rString.clear();
    // The length call serves as the check: CB_ERR covers both a missing window and an index
    // outside the list, and rString is then left empty. Past it, the item can be read straight
    // from the window without a buffer.
    int len = GetLBTextLen(nIndex);
    if (len == CB_ERR) return;
    rString = m_hWnd->Items()[static_cast<size_t>(nIndex)];
}

// CStatic

bool CStatic::CanAttachTo(WindowKind kind) const {
    return kind == WindowKind::Static || kind == WindowKind::Icon || kind == WindowKind::GroupBox;
}

HICON CStatic::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, static_cast<WPARAM>(ICON_BIG), reinterpret_cast<LPARAM>(hIcon)));
}

// Reads the big icon from the window object, the one SetIcon replaces, and gives null when no
// window is attached.
HICON CStatic::GetIcon() const { return m_hWnd ? m_hWnd->Icon(true) : nullptr; }

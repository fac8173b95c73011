// Handle classes of the controls: typed methods standing for the control messages, each with the
// message's 16-bit and range semantics. Bind them to a dialog's controls with DDX_Control, or get a
// temporary one with CWnd::GetDlgItem (its class matches the control's kind, so a cast is safe).
#pragma once

#include "platform/ui/cwnd.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    bool CanAttachTo(WindowKind kind) const override;

    // Limits typed and pasted text to nChars bytes (0: no limit). The program's own SetWindowText is
    // not limited.
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
};

// Up-down control with a buddy edit. Positions and bounds are signed 16-bit values.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    bool CanAttachTo(WindowKind kind) const override;

    // UDM_SETRANGE with MAKELONG(nUpper, nLower). The position is not changed.
    void SetRange(short nLower, short nUpper);
    // UDM_GETRANGE, bounds sign-extended.
    void GetRange(int& lower, int& upper) const;
    DWORD GetRange() const;  // MAKELONG(upper, lower)
    // UDM_SETPOS: the low 16 bits of nPos read as signed, held within the range, become the position,
    // and (UDS_SETBUDDYINT) its decimal digits become the buddy's text. Returns the previous position.
    int SetPos(int nPos);
    // UDM_GETPOS: first takes the buddy's text as the position when it is a whole number within the
    // range; returns MAKELONG(position, 0 when taken or 1 when not). Use the low 16 bits.
    int GetPos() const;
    // The position as a signed 16-bit number (the low word of GetPos).
    short GetPosLow() const { return static_cast<short>(LOWORD(static_cast<DWORD>(GetPos()))); }
    CWnd* SetBuddy(CWnd* pWndBuddy);  // returns the previous buddy
    CWnd* GetBuddy() const;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    bool CanAttachTo(WindowKind kind) const override;

    int GetCheck() const;  // BM_GETCHECK: 0 or 1
    void SetCheck(int nCheck);  // BM_SETCHECK: any non-zero checks; no BN_CLICKED
};

// Combo box; the program's is simple (always-shown list with an edit field) and sorted.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    bool CanAttachTo(WindowKind kind) const override;

    int AddString(LPCTSTR lpszString);  // sorted boxes insert in case-insensitive order; returns index
    int AddString(const CString& str) { return AddString(str.c_str()); }
    int InsertString(int nIndex, LPCTSTR lpszString);  // -1: at the end
    int DeleteString(int nIndex);  // returns the remaining count or CB_ERR
    void ResetContent();
    int GetCount() const;
    // CB_FINDSTRINGEXACT: the first item equal to the text without regard to case, searching from the
    // item after nIndexStart and wrapping round (-1 searches from the top); CB_ERR when none.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // An item's text ends at its first NUL byte, so a text that holds one is no item's.
    int FindStringExact(int nIndexStart, const CString& find) const {
        return find.find('\0') != CString::npos ? CB_ERR : FindStringExact(nIndexStart, find.c_str());
    }
    int FindString(int nIndexStart, LPCTSTR lpszFind) const;  // prefix, same search order
    // CB_SETCURSEL: selects the item and copies its text into the edit field; -1 clears both. An index
    // out of range clears both and returns CB_ERR. No notification.
    int SetCurSel(int nSelect);
    int GetCurSel() const;  // CB_ERR (-1) when nothing is selected
    BOOL LimitText(int nMaxChars);  // typed text at most nMaxChars bytes (0: no limit)
    int GetLBText(int nIndex, LPTSTR lpszText) const;  // buffer of GetLBTextLen + 1 bytes
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    bool CanAttachTo(WindowKind kind) const override;

    HICON SetIcon(HICON hIcon);  // icon controls
    HICON GetIcon() const;
};

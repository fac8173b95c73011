// The program's side of a window: command targets, message maps and the handle class CWnd that a
// dialog or control member wraps around a headless window object (window_object.h), with painting
// (CDC, CPaintDC). Menus (the system menu, menu bars, CMenu) are in menu.h.
#pragma once

#include <memory>

#include "platform/base/object.h"
#include "platform/base/types.h"
#include "platform/ui/menu.h"
#include "platform/ui/window_object.h"

#define afx_msg

class CCmdTarget;
class CMenu;

using LPRECT = RECT*;
using LPCRECT = const RECT*;

// ---------------------------------------------------------------------------------------------------
// Message maps: a static table of entries per class, chained to the base class's table.
enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,  // void ()
    AfxSig_vw,  // void (UINT id)              ON_CONTROL_RANGE, ON_COMMAND_RANGE
    AfxSig_vwl,  // void (UINT nID, LPARAM)     ON_WM_SYSCOMMAND
    AfxSig_hv,  // HCURSOR ()                  ON_WM_QUERYDRAGICON
    AfxSig_vD,  // void (HDROP)                ON_WM_DROPFILES
    AfxSig_lwl,  // LRESULT (WPARAM, LPARAM)    ON_MESSAGE
};

// Handler signatures.
using AfxFn_vv = void();
using AfxFn_vw = void(UINT);
using AfxFn_vwl = void(UINT, LPARAM);
using AfxFn_hv = HCURSOR();
using AfxFn_vD = void(HDROP);
using AfxFn_lwl = LRESULT(WPARAM, LPARAM);
template <class C, class F>
using AfxMemberFn = F C::*;

using AFX_PMSG = AfxMemberFn<CCmdTarget, AfxFn_vv>;

// The handler, as the member of the entry's signature.
union AFX_PMSG_ANY {
    AFX_PMSG vv;
    AfxMemberFn<CCmdTarget, AfxFn_vw> vw;
    AfxMemberFn<CCmdTarget, AfxFn_vwl> vwl;
    AfxMemberFn<CCmdTarget, AfxFn_hv> hv;
    AfxMemberFn<CCmdTarget, AfxFn_vD> vD;
    AfxMemberFn<CCmdTarget, AfxFn_lwl> lwl;
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for control notifications and commands
    UINT nCode;  // notification code (WM_COMMAND only)
    int nID;  // first control or command id (WM_COMMAND only)
    int nLastID;  // last id of a range (== nID otherwise)
    int nSig;  // AfxSig: which member of pfn is set
    AFX_PMSG_ANY pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// In the class body (leaves the access at protected).
#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass [[maybe_unused]] = baseClass;                              \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    {                                                                                             \
        0, 0, 0, 0, AfxSig_end, { nullptr }                                                       \
    }                                                                                             \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

#define FOLKRIN_PMSG(sig, memberFxn)                                                 \
    {                                                                                \
        .sig = static_cast<AfxMemberFn<CCmdTarget, AfxFn_##sig>>(                    \
            static_cast<AfxMemberFn<ThisClass, AfxFn_##sig>>(&ThisClass::memberFxn)) \
    }

// Control notifications: the handler is a member function without arguments.
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), (id), (id), AfxSig_vv, FOLKRIN_PMSG(vv, memberFxn)},
// A range of control ids: the handler takes the id of the control that notified (void f(UINT id)).
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), (idFirst), (idLast), AfxSig_vw, FOLKRIN_PMSG(vw, memberFxn)},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) ON_CONTROL_RANGE(BN_CLICKED, idFirst, idLast, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

// Window messages, each with the handler name and signature shown.
#define ON_WM_SYSCOMMAND() /* void OnSysCommand(UINT nID, LPARAM lParam) */ \
    {WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl, FOLKRIN_PMSG(vwl, OnSysCommand)},
#define ON_WM_PAINT() /* void OnPaint() */ {WM_PAINT, 0, 0, 0, AfxSig_vv, FOLKRIN_PMSG(vv, OnPaint)},
#define ON_WM_QUERYDRAGICON() /* HCURSOR OnQueryDragIcon() */ \
    {WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hv, FOLKRIN_PMSG(hv, OnQueryDragIcon)},
#define ON_WM_DROPFILES() /* void OnDropFiles(HDROP hDropInfo) */ \
    {WM_DROPFILES, 0, 0, 0, AfxSig_vD, FOLKRIN_PMSG(vD, OnDropFiles)},
#define ON_WM_CLOSE() /* void OnClose() */ {WM_CLOSE, 0, 0, 0, AfxSig_vv, FOLKRIN_PMSG(vv, OnClose)},
// Any message: LRESULT f(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) {(message), 0, 0, 0, AfxSig_lwl, FOLKRIN_PMSG(lwl, memberFxn)},

// ---------------------------------------------------------------------------------------------------
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Finds the handler of a command or control notification in this class's map chain and calls it.
    // Returns TRUE when a handler ran.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    // Finds an entry for a window message (not WM_COMMAND); null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
    // Finds the entry for a command or notification; null when none.
    const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT nID, UINT nCode) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Calls one entry's handler with the message arguments.
    LRESULT CallEntry(const AFX_MSGMAP_ENTRY& entry, UINT nID, WPARAM wParam, LPARAM lParam);
};

// ---------------------------------------------------------------------------------------------------
class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    // A dialog or sheet object whose window still exists destroys it; a control handle only detaches.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object attached to the window, or a temporary one of the control's class owned by the window
    // (valid until the window is destroyed). Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // Attaches this object as the window's permanent object (also what DDX_Control does).
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassDlgItem(int nID, CWnd* pParent);
    // Whether an object of this class may stand for a window of that kind (DDX_Control checks it).
    virtual bool CanAttachTo(WindowKind kind) const;

    // Text: a control's text or a dialog's caption. A window's text ends at its first NUL byte. A
    // text given with one (a file's texts may hold them) is kept whole beside the window, and read
    // back whole for as long as the window holds what it was given: a text nobody edited loses no
    // byte. Once the text is changed, the window's own text is read.
    void SetWindowText(LPCTSTR lpszString);
    void SetWindowText(const CString& str);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    CString GetWindowTextString() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    void SetDlgItemText(int nID, const CString& str) { SetDlgItemText(nID, str.c_str()); }
    int GetDlgItemText(int nID, CString& rString) const;

    // Enabled and visible state. EnableWindow returns non-zero when the window was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;

    // Family.
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    DWORD GetStyle() const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Geometry. A top-level window's rectangle is in screen pixels and comes from the desktop; a
    // control's is its template rectangle in dialog units (left, top, right, bottom).
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(const RECT* lpRect, BOOL bRepaint = TRUE);
    BOOL IsIconic() const;
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();

    // Window icons, system menu, dropped files.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);  // returns the previous icon
    HICON GetIcon(BOOL bBigIcon) const;
    // The window's system menu (Restore, Move, Size, Minimize, Maximize, Close); bRevert TRUE puts back
    // the standard entries. The menu object belongs to the window.
    CMenu* GetSystemMenu(BOOL bRevert) const;
    // The window's menu bar (menu.h): SetMenu sets the object's menu on the window (null takes it off);
    // GetMenu gives the object of the window's menu, or null.
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetMenu() const;
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Focus inside the top-level window.
    CWnd* SetFocus();
    static CWnd* GetFocus();  // the focused control of the innermost modal window, or null

    virtual BOOL DestroyWindow();

    // Message processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // The default processing of the message now being handled (by this window).
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Handlers with the default processing; derived classes name their own in their maps.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    CString m_strWholeText;  // a text given with a NUL byte, whole (empty: none)
    CString m_strWholeShown;  // what the window held of it once it was given
};

// ---------------------------------------------------------------------------------------------------
// Painting: a device context records what is drawn into the window (WindowObject::PaintOps).
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

// Begins painting a window (its previous paint record is cleared) and ends it when destroyed.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

private:
    HWND m_hWndPaint;
};

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);

// Inside the platform only: creating, changing and freeing window objects, and the notifications the
// controls send. Not for the program or the front end.
#pragma once

#include <string>

#include "platform/base/path.h"
#include "platform/ui/window_object.h"

class CWnd;

class PlatformAccess {
public:
    static folkrin_detail::WindowState& S(HWND h) { return h->m_s; }
    static const folkrin_detail::WindowState& S(const WindowObject* h) { return h->m_s; }

    // A new window object, registered as alive. Top-level windows get the standard system menu.
    static HWND NewWindow(WindowKind kind, HWND parent);
    // Frees a tree: observers hear of dialog-like windows (deepest first), every CWnd attached is
    // detached, temporary objects are deleted. A window whose modal run is going on is kept in memory
    // (marked dead) until FinishModal.
    static void DestroyTree(HWND h);
    static void FinishModal(HWND h);  // the modal run is over: free it if it was destroyed meanwhile
    static void Free(HWND h) { delete h; }
};

namespace folkrin_detail {

// Whether the handle is alive and still the same window (serial).
bool Alive(HWND h, uint64_t serial);

void NotifyCreated(HWND h);
void NotifyChanged(HWND h, WindowChange change);

// Ends the modal run of a dialog or sheet window with that result (once; later calls keep the first).
void EndModalRun(HWND h, int nResult);

// Builds a dialog or page window with its controls from a template (checked first: throws
// std::logic_error for a faulty template). The object becomes the window's permanent object.
HWND CreateFromTemplate(CWnd* pObject, const DialogTemplate& tmpl, WindowKind kind, HWND parent, HWND owner);
// The window a new top-level window of self runs over: the parent's top-level window, or the main
// window (unless self is it), or the innermost modal window.
HWND OwnerFor(CWnd* pParent, const CWnd* self);
// A control child not made from a template (the sheet's buttons).
HWND CreateControl(HWND parent, WindowKind kind, int id, DWORD style, const CString& text, const ControlTemplate* tmpl);

// WM_COMMAND with that notification from a control to its parent.
void NotifyParent(HWND control, UINT code);

// The control's own message processing (control_proc.cpp).
LRESULT ControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// WM_GETTEXT: copies the text into the buffer of that size, cut to fit; returns the length copied.
LRESULT CopyText(const CString& text, WPARAM size, LPARAM buffer);
// The default processing for dialog-like windows (no C++ handler).
LRESULT DefaultWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);

// Text set by the program (WM_SETTEXT): edits notify (single-line only), others do not.
void SetTextByProgram(HWND h, CString text);

// A person's edit of an edit or combo box text: applies refusal rules, then notifies as typing does.
// bPaste: digits-only is not checked. Returns FALSE when refused.
BOOL UserSetText(HWND h, const CString& text, bool bPaste, bool bCutAtLimit);

// Focus inside the window's top-level window. FocusTo(top, nullptr) takes the focus away.
void FocusTo(HWND top, HWND h);

// Spin behaviour.
int SpinSetPos(HWND spin, LPARAM lParam);
LRESULT SpinGetPos(HWND spin);
BOOL SpinStep(HWND spin, bool bUp);

// Combo box behaviour.
int ComboSetCurSel(HWND combo, int index);
int ComboFindExact(HWND combo, int startAfter, const CString& text);

// Check state (no notification).
void ButtonSetCheck(HWND button, int state);

// Application of the system command defaults.
void ShowTopLevel(HWND h, int nCmdShow);

// The class name used for the temporary object of a window kind.
CWnd* NewTemporaryObject(WindowKind kind);

// A decimal text of the position, with thousands separators unless UDS_NOTHOUSANDS.
CString FormatSpinPos(int pos, bool bThousands);

// Drops: a new drop handle, and freeing it if DragFinish has not.
HDROP NewDrop(const std::vector<CPath>& files);
bool FreeDropIfLive(HDROP h);

// A window's menu bar, freed with the window (menu.cpp).
void FreeWindowMenu(HMENU menu);

// The modal windows, innermost last.
void PushModal(HWND h);
void PopModal(HWND h);

}  // namespace folkrin_detail

// Input calls: what a person does to the controls, shared by the Qt front end and by tests. Each call
// changes the control as the person's action would and sends the notifications that action sends,
// synchronously (their handlers run before the call returns, under the failure dispatch). A call on
// a disabled or hidden control, or one the control refuses (a letter typed into a digits-only edit,
// typing into a read-only edit), changes nothing and returns FALSE.
//
// Focus: typing, pasting, deleting, clearing and arrow keys first give the control the focus; clicking
// a push button, check box, the sheet's buttons or a tab moves the focus there. When the focus leaves an
// edit, it gets EN_KILLFOCUS before anything else happens.
#pragma once

#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"
#include "platform/ui/window_object.h"

class CWnd;

// Edits and the edit field of a combo box. Text is in the code page of the records; "\n" (or "\r\n")
// typed into a multi-line edit is one line break and becomes CR LF; single-line edits refuse breaks.
// Each accepted character is one keystroke: EN_UPDATE then EN_CHANGE (combo: CBN_EDITUPDATE then
// CBN_EDITCHANGE). Typed text beyond the limit is refused (EN_MAXTEXT).
BOOL InputTypeText(HWND hwnd, const CString& chars);
// Selects the whole text and types over it in one step: refused in a digits-only edit if the text has
// a non-digit; cut at the limit. One notification pair, none when the text is unchanged.
BOOL InputReplaceText(HWND hwnd, const CString& text);
// Selects the whole text and pastes: like InputReplaceText, but a digits-only edit takes any text.
BOOL InputPasteText(HWND hwnd, const CString& text);
// Backspace at the end, count times (a CR LF goes as one); one notification pair per character.
BOOL InputDeleteChars(HWND hwnd, int count = 1);
// Selects the whole text and deletes it: one notification pair when there was text.
BOOL InputClearText(HWND hwnd);

// Focus. SetFocus moves the focus of the window's top-level window to it (the previous control gets
// EN_KILLFOCUS first, the new one EN_SETFOCUS). KillFocus takes it away from the control if it has it
// (EN_KILLFOCUS); FALSE when it had no focus.
BOOL InputSetFocus(HWND hwnd);
BOOL InputKillFocus(HWND hwnd);

// A click on the up or down arrow of a spin: the position steps by 1 from what UDM_GETPOS would give,
// within the range (UDS_WRAP wraps), and is written into the buddy.
BOOL InputSpinArrow(HWND spin, BOOL bUp);
// The Up or Down key in an edit that is the buddy of a spin with UDS_ARROWKEYS (otherwise FALSE).
BOOL InputArrowKey(HWND buddy, BOOL bUp);

// A click on a push button (BN_CLICKED), check box (an auto box toggles, then BN_CLICKED), radio button,
// or one of a sheet's buttons (IDOK, IDCANCEL, ID_APPLY_NOW).
BOOL InputClickButton(HWND button);
BOOL InputToggleCheck(HWND checkBox);  // the same as a click on a check box

// Combo box: pick a list item (the edit field takes its text, then CBN_SELCHANGE), or change the text
// in its edit field as typing does (the selection follows an exactly matching item, or none; then
// CBN_EDITUPDATE and CBN_EDITCHANGE). The text is cut at the limit.
BOOL InputPickComboItem(HWND combo, int index);
BOOL InputEditComboText(HWND combo, const CString& text);

// Property sheet: choose a tab (its page is created the first time).
BOOL InputSelectTab(HWND sheet, int index);

// Top-level windows: a system menu command (SC_CLOSE, SC_MINIMIZE, SC_RESTORE, or an added item),
// the close box (SC_CLOSE), Escape (IDCANCEL), Enter (the default push button, if any), painting and
// files dropped on the window.
BOOL InputSysCommand(HWND hwnd, UINT nID);
BOOL InputClose(HWND hwnd);
BOOL InputEscape(HWND hwnd);
BOOL InputEnter(HWND hwnd);
BOOL InputPaint(HWND hwnd);
BOOL InputDropFiles(HWND hwnd, const std::vector<CPath>& paths);

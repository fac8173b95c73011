// Test support: drives one dialog or sheet through the input calls, as a person would.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"
#include "platform/ui/input.h"
#include "platform/ui/window_object.h"

class CWnd;

// A convenience over the input calls for one dialog or sheet: finds controls by id (in a sheet: the
// active page first, then the sheet's own buttons) and throws std::logic_error naming the window when
// an id is missing.
class CDialogDriver {
public:
    explicit CDialogDriver(HWND hwnd);
    explicit CDialogDriver(const CWnd* pWnd);

    HWND Window() const { return m_hWnd; }
    CWnd* Object() const;  // the dialog or sheet object
    HWND Item(int id) const;
    HWND FindItem(int id) const;  // null when missing

    CString Text(int id) const;
    CString Caption() const;
    BOOL IsEnabled(int id) const;
    int Check(int id) const;
    int SpinPos(int id) const;  // the stored position (does not take the buddy's text)
    int CurSel(int id) const;
    int ActiveTab() const;  // sheet
    BOOL IsApplyEnabled() const;

    CDialogDriver& Type(int id, const CString& chars);
    CDialogDriver& Replace(int id, const CString& text);
    CDialogDriver& Paste(int id, const CString& text);
    CDialogDriver& Delete(int id, int count = 1);
    CDialogDriver& Clear(int id);
    CDialogDriver& Focus(int id);
    CDialogDriver& Leave(int id);  // kill focus
    CDialogDriver& SpinUp(int spinId);
    CDialogDriver& SpinDown(int spinId);
    CDialogDriver& ArrowUp(int editId);
    CDialogDriver& ArrowDown(int editId);
    CDialogDriver& Click(int id);
    CDialogDriver& Toggle(int id);
    CDialogDriver& Pick(int comboId, int index);
    CDialogDriver& Pick(int comboId, const CString& itemText);  // throws when no such item
    CDialogDriver& EditCombo(int comboId, const CString& text);
    CDialogDriver& SelectTab(int index);
    CDialogDriver& SysCommand(UINT nID);
    CDialogDriver& Ok() { return Click(IDOK); }
    CDialogDriver& Cancel() { return Click(IDCANCEL); }
    CDialogDriver& Apply() { return Click(ID_APPLY_NOW); }
    CDialogDriver& Close();  // the close box
    CDialogDriver& Escape();
    CDialogDriver& DropFiles(const std::vector<CPath>& paths);

private:
    HWND m_hWnd;
};

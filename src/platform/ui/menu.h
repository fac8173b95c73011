// Menus: a window's system menu, its menu bar and the bar's pop-ups as platform objects, menus loaded
// from menu resources, and the accelerator keys that send their commands.
//
// Picking a command of a window's menu bar sends WM_COMMAND to the window with the command's id and
// notification 0 (the same message a push button with that id sends when clicked), so one message-map
// entry serves a button and a menu entry alike. An accelerator key sends the command of its entry.
//
// A menu bar belongs to its window once set (SetMenu) and is freed with it; a pop-up belongs to the
// menu it is in. Every change to a window's menu bar is reported to observers as WindowChange::Menu.
#pragma once

#include <vector>

#include "platform/ui/resources.h"
#include "platform/base/types.h"
#include "platform/ui/window_object.h"

using HACCEL = const AcceleratorTable*;

// ---------------------------------------------------------------------------------------------------
// Menu handles.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// A menu bar built from the menu resource with that id (each pop-up a menu of its own); null when no
// installed table has it.
HMENU LoadMenuA(UINT id);
inline HMENU LoadMenu(UINT id) { return LoadMenuA(id); }
// Frees the menu and its pop-ups. A window's menu bar is taken off the window first.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// The entries of a menu, in order (empty for a handle that is not a menu).
const std::vector<MenuItem>& AfxMenuItems(HMENU hMenu);
// The window a menu (or the menu bar it is a pop-up of) is set on, or null.
HWND AfxMenuWindow(HMENU hMenu);

// A window's menu bar. Setting one on a window that had none makes the window taller by the height
// of the bar (the desktop's MenuBarHeight), its top-left corner staying where it is, so that the
// client area keeps its size; taking it off makes the window as much shorter. The previous menu is
// not freed. FALSE for a control, or a menu that is a pop-up or set on another window.
BOOL SetMenu(HWND hwnd, HMENU hMenu);
HMENU GetMenu(HWND hwnd);

// Accelerators: the table with that id (null when no installed table has it), and the table whose
// keys a window takes (null: none). The table must outlive its use (resources do).
HACCEL LoadAcceleratorsA(UINT id);
inline HACCEL LoadAccelerators(UINT id) { return LoadAcceleratorsA(id); }
BOOL AfxSetWindowAccelerators(HWND hwnd, HACCEL hAccel);
HACCEL AfxGetWindowAccelerators(HWND hwnd);
// The accelerator that sends this command (null when none).
const AcceleratorEntry* AfxFindAccelerator(HACCEL hAccel, UINT nCmd);

// ---------------------------------------------------------------------------------------------------
// Input calls (front ends and tests).
//
// A person picks a command of the window's menu bar: FALSE (nothing sent) when the window is gone or
// disabled, has no such command, or the command or a pop-up on the way to it is greyed or disabled.
BOOL InputMenuCommand(HWND hwnd, UINT nID);
// A person presses a key with modifiers (FSHIFT, FCONTROL, FALT) in the window: when the window's
// accelerator table binds it, the bound command is sent as if picked from the menu (nothing is sent
// when the menu shows that command greyed) and the call returns TRUE: the key was used. FALSE: the
// table does not bind the key.
BOOL InputAccelerator(HWND hwnd, WORD key, BYTE modifiers);

// ---------------------------------------------------------------------------------------------------
// A menu: a window's system menu (constructed with its window), or a menu handle (loaded, created or
// attached). A handle still held when the object goes is freed with it, unless it belongs to a window
// or to another menu by then.
class CMenu {
public:
    CMenu() = default;
    explicit CMenu(HWND systemMenuOwner) : m_hOwner(systemMenuOwner) {}
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HWND m_hOwner = nullptr;  // system menu: its window
    HMENU m_hMenu = nullptr;  // otherwise: the menu

    BOOL LoadMenu(UINT nIDResource);
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The object of a menu handle (owned by the menu, valid while the menu lives); null for null.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL AppendMenu(UINT nFlags, UINT nIDNewItem, const CString& text) {
        return AppendMenu(nFlags, nIDNewItem, text.c_str());
    }
    // Inserts before the entry at nPosition (MF_BYPOSITION; past the end appends) or before the command
    // nPosition (by command).
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Removes an entry; a pop-up entry's menu is freed with it.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Changes an entry's text (its id, state and pop-up stay).
    BOOL ModifyMenuText(UINT nPosition, UINT nFlags, const CString& text);
    // The text shown while the entry is highlighted (the front end's status tip).
    BOOL SetMenuItemStatusTip(UINT nPosition, UINT nFlags, const CString& text);
    // Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED) or 0xFFFFFFFF when no such item.
    // By command, a menu bar searches its pop-ups too; a pop-up entry can be named by its id.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;  // 0 for a separator, 0xFFFFFFFF out of range or for a pop-up
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // The pop-up at that position (null when the entry opens none).
    CMenu* GetSubMenu(int nPos) const;
    // The pop-up whose entry has that id, searched through the pop-ups (null when none).
    CMenu* FindPopup(UINT nID) const;

private:
    std::vector<MenuItem>* Items() const;
    MenuItem* Find(UINT nID, UINT nFlags) const;
    void Changed() const;
};

// Standard system menu entries.
std::vector<MenuItem> AfxStandardSystemMenu();

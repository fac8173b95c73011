/*
 * Menus are heap nodes whose pointers serve as handles, and a set of live nodes tells valid
 * handles from others before a node is read. Resource templates become trees linked both ways, by
 * an entry's popup and the pop-up's parent. CMenu edits the entries of such a node, or of a
 * window's system menu, through Items and then calls Changed, which leads to a notification for
 * the window concerned. The input calls search the same trees to decide whether a command goes out
 * as WM_COMMAND. Ownership follows the links: a menu with a parent or a window outlives the CMenu
 * that holds it.
 */
#include "platform/ui/menu.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "platform/ui/desktop.h"
#include "platform/ui/window_internal.h"

using folkrin_detail::NotifyChanged;

// A node with neither parent nor window is loose, and whoever holds its handle must free it. The
// two are not set together, since SetMenu refuses a menu that has a parent.
struct HMENU__ {
    std::vector<MenuItem> items;
    HMENU parent = nullptr;  // the menu whose entry opens this one
    HWND window = nullptr;  // a menu bar: the window it is set on
    std::unique_ptr<CMenu> object;  // handed out by CMenu::FromHandle
};

namespace {

// Handles are looked up by pointer value, so a stale one can be tested without reading the memory
// behind it.
std::unordered_set<HMENU>& LiveMenus() {
    static std::unordered_set<HMENU> menus;
    return menus;
}

HMENU NewMenu() {
    HMENU h = new HMENU__;
    LiveMenus().insert(h);
    return h;
}

// Frees depth first, pop-ups before the menu that opens them. The parent's entry and the window
// that refer to h are not touched here; callers must deal with those links themselves.
void FreeTree(HMENU h) {
    for (MenuItem& item : h->items) {
        if (item.popup && LiveMenus().count(item.popup)) FreeTree(item.popup);
        item.popup = nullptr;
    }
    LiveMenus().erase(h);
    if (h->object) h->object->m_hMenu = nullptr;  // the object's destructor must not free it again
    delete h;
}

HMENU Root(HMENU h) {
    while (h && h->parent) h = h->parent;
    return h;
}

// A change inside a pop-up is reported on the window of the bar at the top of the tree. A tree not
// set on a window changes silently.
void MenuChanged(HMENU h) {
    HMENU root = Root(h);
    if (root && root->window && IsWindow(root->window)) NotifyChanged(root->window, WindowChange::Menu);
}

void BuildItems(HMENU menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& t : items) {
        MenuItem item;
        item.text = t.text;
        item.flags = t.grayed ? MF_GRAYED : MF_ENABLED;
        switch (t.kind) {
            case MenuTemplateItem::Separator:
                item.flags = MF_SEPARATOR;
                item.text.clear();
                break;
            case MenuTemplateItem::Popup:
                item.flags |= MF_POPUP;
                item.id = t.id;
                item.popup = NewMenu();
                // The back link lets Root climb from this pop-up to the bar, and it also keeps
                // SetMenu and the CMenu destructor from treating the pop-up as a loose menu.
                item.popup->parent = menu;
                BuildItems(item.popup, t.items);
                break;
            case MenuTemplateItem::Command: item.id = t.id; break;
        }
        menu->items.push_back(std::move(item));
    }
}

// Finds a command (or a pop-up entry with that id) in the menu and its pop-ups; path collects the
// entries passed on the way (the pop-up entries, then the entry itself).
MenuItem* FindByCommand(std::vector<MenuItem>& items, UINT nID, bool bDeep, std::vector<MenuItem*>* path) {
    for (MenuItem& m : items) {
        if (m.flags & MF_SEPARATOR) continue;
        // Id 0 never matches, so entries without an id cannot be found by command. The first match
        // in depth-first order wins, and a pop-up's own id is tested before its contents.
        if (m.id == nID && nID != 0) {
            if (path) path->push_back(&m);
            return &m;
        }
        if (bDeep && m.popup && LiveMenus().count(m.popup)) {
            if (path) path->push_back(&m);
            if (MenuItem* found = FindByCommand(m.popup->items, nID, true, path)) return found;
            // Nothing was found below this pop-up, so it leaves the path again; on success path
            // holds just the chain from the top level to the entry.
            if (path) path->pop_back();
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Handles

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

HMENU LoadMenuA(UINT id) {
    const MenuTemplate* tmpl = AfxFindMenuTemplate(id);
    if (!tmpl) return nullptr;
    HMENU menu = NewMenu();
    BuildItems(menu, tmpl->items);
    return menu;
}

BOOL IsMenu(HMENU hMenu) { return hMenu && LiveMenus().count(hMenu) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU hMenu) {
    if (!IsMenu(hMenu)) return FALSE;
    // Taking the bar off first clears the window's pointer to it and shrinks the window, while the
    // menu is still alive to be used by SetMenu.
    if (hMenu->window) SetMenu(hMenu->window, nullptr);
    if (HMENU parent = hMenu->parent; parent && IsMenu(parent)) {
        // The parent keeps the entry with its text and flags; only its link is cleared, so the
        // later walk through the parent does not meet a freed menu.
        for (MenuItem& item : parent->items)
            if (item.popup == hMenu) item.popup = nullptr;
        MenuChanged(parent);
    }
    FreeTree(hMenu);
    return TRUE;
}

// The result refers to the menu's own vector, so adding or removing entries, or freeing the menu,
// makes references and iterators into it unusable.
const std::vector<MenuItem>& AfxMenuItems(HMENU hMenu) {
    static const std::vector<MenuItem> none;
    return IsMenu(hMenu) ? hMenu->items : none;
}

HWND AfxMenuWindow(HMENU hMenu) {
    HMENU root = IsMenu(hMenu) ? Root(hMenu) : nullptr;
    return root ? root->window : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU hMenu) {
    if (!IsWindow(hwnd) || !hwnd->IsTopLevel()) return FALSE;
    // A bar has one window at most: a menu still set on another window must be taken off there
    // before it can be set here.
    if (hMenu && (!IsMenu(hMenu) || hMenu->parent || (hMenu->window && hMenu->window != hwnd))) return FALSE;
    auto& s = PlatformAccess::S(hwnd);
    if (s.menu == hMenu) return TRUE;
    CDesktop* desktop = AfxGetDesktop();
    // The rectangle and the old bar's height are read before the menu changes, because the new
    // height is compared with them afterwards. With heights of 0 before and 20 after, bottom moves
    // down by 20; replacing a bar of 40 by one of 20 moves it up by 20.
    RECT rc{};
    desktop->GetWindowRect(hwnd, &rc);
    const bool bHadBar = s.menu != nullptr;
    const int before = bHadBar ? desktop->MenuBarHeight(hwnd) : 0;
    // The old bar becomes a loose menu again, which its holder may free or set on another window.
    if (s.menu && IsMenu(s.menu)) s.menu->window = nullptr;
    s.menu = hMenu;
    if (hMenu) hMenu->window = hwnd;
    NotifyChanged(hwnd, WindowChange::Menu);
    // The client area keeps its size: the window grows or shrinks by the bar, its corner stays.
    const int after = hMenu ? desktop->MenuBarHeight(hwnd) : 0;
    // An iconic window is not resized here, though its menu has changed and has been reported.
    if (after != before && !desktop->IsIconic(hwnd)) {
        rc.bottom += after - before;
        desktop->MoveWindow(hwnd, rc, TRUE);
        NotifyChanged(hwnd, WindowChange::Rect);
    }
    return TRUE;
}

HMENU GetMenu(HWND hwnd) { return IsWindow(hwnd) ? hwnd->Menu() : nullptr; }

// Frees a bar without going through SetMenu: the window is neither resized nor notified, and its
// own pointer to the menu is left to the caller.
void folkrin_detail::FreeWindowMenu(HMENU menu) {
    if (!IsMenu(menu)) return;
    menu->window = nullptr;
    FreeTree(menu);
}

// ---------------------------------------------------------------------------------------------------
// Accelerators

HACCEL LoadAcceleratorsA(UINT id) { return AfxFindAccelerators(id); }

BOOL AfxSetWindowAccelerators(HWND hwnd, HACCEL hAccel) {
    if (!IsWindow(hwnd) || !hwnd->IsTopLevel()) return FALSE;
    PlatformAccess::S(hwnd).accelerators = hAccel;
    NotifyChanged(hwnd, WindowChange::Menu);
    return TRUE;
}

HACCEL AfxGetWindowAccelerators(HWND hwnd) { return IsWindow(hwnd) ? hwnd->Accelerators() : nullptr; }

const AcceleratorEntry* AfxFindAccelerator(HACCEL hAccel, UINT nCmd) {
    if (!hAccel) return nullptr;
    for (const AcceleratorEntry& e : hAccel->entries)
        if (e.cmd == nCmd) return &e;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Input

namespace {

// Whether the command can be picked from the window's menu bar. Commands the bar does not show count
// as not in the menu (bInMenu false).
bool CommandUsable(HWND hwnd, UINT nID, bool& bInMenu) {
    std::vector<MenuItem*> path;
    HMENU bar = hwnd->Menu();
    MenuItem* item = IsMenu(bar) ? FindByCommand(bar->items, nID, true, &path) : nullptr;
    // This is also true when the id names a pop-up entry, which then counts as present but not
    // usable.
    bInMenu = item != nullptr;
    if (!item || (item->flags & MF_POPUP)) return false;
    // The path includes the pop-ups on the way, so one greyed pop-up blocks the commands below it
    // even if their own flags are clear.
    return std::none_of(path.begin(), path.end(),
                        [](const MenuItem* m) { return (m->flags & (MF_GRAYED | MF_DISABLED)) != 0; });
}

}  // namespace

BOOL InputMenuCommand(HWND hwnd, UINT nID) {
    if (!IsWindow(hwnd) || !hwnd->IsTopLevel() || !hwnd->IsEnabled()) return FALSE;
    bool bInMenu = false;
    if (!CommandUsable(hwnd, nID, bInMenu)) return FALSE;
    // The high word 0 equals BN_CLICKED, so handlers see the same message as for a button. The id
    // is cut to 16 bits, and TRUE means the message was sent, whatever the handler returned.
    SendMessage(hwnd, WM_COMMAND, MAKELONG(static_cast<WORD>(nID), 0), 0);
    return TRUE;
}

BOOL InputAccelerator(HWND hwnd, WORD key, BYTE modifiers) {
    if (!IsWindow(hwnd) || !hwnd->IsTopLevel() || !hwnd->IsEnabled()) return FALSE;
    const AcceleratorTable* table = hwnd->Accelerators();
    if (!table) return FALSE;
    // Other bits, such as FVIRTKEY in the table entry, are left out of the comparison. The three
    // modifiers must match exactly: Ctrl+Shift+S does not trigger an entry bound to Ctrl+S.
    const BYTE wanted = static_cast<BYTE>(modifiers & (FSHIFT | FCONTROL | FALT));
    for (const AcceleratorEntry& e : table->entries) {
        if (e.key != key || static_cast<BYTE>(e.fVirt & (FSHIFT | FCONTROL | FALT)) != wanted) continue;
        // Three outcomes follow: a usable command is sent, one that the bar does not contain is
        // sent too, and one that is present but unusable is swallowed. The first entry that
        // matches the key ends the search.
        bool bInMenu = false;
        const bool bUsable = CommandUsable(hwnd, e.cmd, bInMenu);
        // A key whose menu entry is greyed is used up without a command.
        if (bUsable || !bInMenu) SendMessage(hwnd, WM_COMMAND, MAKELONG(static_cast<WORD>(e.cmd), 0), 0);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------------
// CMenu

std::vector<MenuItem> AfxStandardSystemMenu() {
    auto entry = [](UINT flags, UINT id, const char* text) {
        MenuItem item;
        item.flags = flags;
        item.id = id;
        item.text = text;
        return item;
    };
    return {
        entry(MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore"),
        entry(MF_STRING, SC_MOVE, "&Move"),
        entry(MF_STRING, SC_SIZE, "&Size"),
        entry(MF_STRING, SC_MINIMIZE, "Mi&nimize"),
        entry(MF_STRING, SC_MAXIMIZE, "Ma&ximize"),
        entry(MF_SEPARATOR, 0, ""),
        entry(MF_STRING, SC_CLOSE, "&Close"),
    };
}

// The last test concerns the object made by FromHandle: its menu owns it, so it must not free that
// menu in turn.
CMenu::~CMenu() {
    // A menu that became a window's bar or another menu's pop-up lives on with its owner.
    if (IsMenu(m_hMenu) && !m_hMenu->window && !m_hMenu->parent && m_hMenu->object.get() != this)
        ::DestroyMenu(m_hMenu);
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(::LoadMenuA(nIDResource)); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu() {
    // The handle is detached into a local first, because destroying the menu also deletes this
    // object when it came from FromHandle. No member may be touched after the call below.
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

BOOL CMenu::Attach(HMENU hMenu) {
    if (!IsMenu(hMenu) || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    // Dropping the owner means that after a later Detach the object is empty and does not fall
    // back to a system menu.
    m_hOwner = nullptr;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

// The object is created on first request and kept in the menu, so repeated calls for one handle
// return the same pointer. Callers must not delete it.
CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!IsMenu(hMenu)) return nullptr;
    if (!hMenu->object) {
        hMenu->object = std::make_unique<CMenu>();
        hMenu->object->m_hMenu = hMenu;
    }
    return hMenu->object.get();
}

// The handle takes precedence over the owner, and a handle that is no longer live gives null. The
// pointer leads to the live vector, so edits take effect directly.
std::vector<MenuItem>* CMenu::Items() const {
    if (m_hMenu) return IsMenu(m_hMenu) ? &m_hMenu->items : nullptr;
    return IsWindow(m_hOwner) ? &PlatformAccess::S(m_hOwner).sysMenu : nullptr;
}

void CMenu::Changed() const {
    if (m_hMenu)
        MenuChanged(m_hMenu);
    else if (IsWindow(m_hOwner))
        NotifyChanged(m_hOwner, WindowChange::SystemMenu);
}

// A position counts within this menu alone, while a command id is also searched in pop-ups when a
// menu handle is held. The returned pointer lasts until entries are inserted or removed.
MenuItem* CMenu::Find(UINT nID, UINT nFlags) const {
    std::vector<MenuItem>* items = Items();
    if (!items) return nullptr;
    if (nFlags & MF_BYPOSITION) return nID < items->size() ? &(*items)[nID] : nullptr;
    // The system menu has no pop-ups; a menu bar's commands are found in its pop-ups too.
    return FindByCommand(*items, nID, m_hMenu != nullptr, nullptr);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, LPCTSTR lpszNewItem) {
    std::vector<MenuItem>* items = Items();
    return items ? InsertMenu(static_cast<UINT>(items->size()), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem)
                 : FALSE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT nIDNewItem, LPCTSTR lpszNewItem) {
    std::vector<MenuItem>* items = Items();
    if (!items || (nFlags & MF_POPUP)) return FALSE;  // pop-ups come from menu resources
    MenuItem item;
    // The position bit only says how to read nPosition and must not end up in the stored state.
    item.flags = nFlags & ~MF_BYPOSITION;
    if (!(nFlags & MF_SEPARATOR)) {
        item.id = nIDNewItem;
        item.text = lpszNewItem ? lpszNewItem : "";
    }
    auto where = items->end();
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < items->size()) where = items->begin() + nPosition;
    } else {
        // Unlike Find, this looks at the menu's own entries and not into pop-ups, since the
        // iterator must belong to the vector that is inserted into. An unknown command inserts
        // nothing.
        auto it = std::find_if(items->begin(), items->end(),
                               [&](const MenuItem& m) { return !(m.flags & MF_SEPARATOR) && m.id == nPosition; });
        if (it == items->end()) return FALSE;
        where = it;
    }
    items->insert(where, std::move(item));
    Changed();
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    std::vector<MenuItem>* items = Items();
    if (!items) return FALSE;
    auto it = items->end();
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < items->size()) it = items->begin() + nPosition;
    } else {
        it = std::find_if(items->begin(), items->end(),
                          [&](const MenuItem& m) { return !(m.flags & MF_SEPARATOR) && m.id == nPosition; });
    }
    if (it == items->end()) return FALSE;
    // The handle is copied out before erase destroys the entry, and the tree is freed once no
    // entry refers to it. A position past the end fails here, whereas InsertMenu appends.
    HMENU popup = it->popup;
    items->erase(it);
    if (IsMenu(popup)) FreeTree(popup);
    Changed();
    return TRUE;
}

BOOL CMenu::ModifyMenuText(UINT nPosition, UINT nFlags, const CString& text) {
    MenuItem* m = Find(nPosition, nFlags);
    if (!m || (m->flags & MF_SEPARATOR)) return FALSE;
    m->text = text;
    Changed();
    return TRUE;
}

BOOL CMenu::SetMenuItemStatusTip(UINT nPosition, UINT nFlags, const CString& text) {
    MenuItem* m = Find(nPosition, nFlags);
    if (!m || (m->flags & MF_SEPARATOR)) return FALSE;
    m->statusTip = text;
    Changed();
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    // nEnable carries both the lookup mode and the new state. For flags MF_POPUP | MF_GRAYED
    // (0x11) and nEnable MF_ENABLED (0), the result is 1 and the stored flags become 0x10. Setting
    // the state it already has sends no notification.
    MenuItem* m = Find(nIDEnableItem, nEnable);
    if (!m) return 0xFFFFFFFFu;
    UINT previous = m->flags & (MF_GRAYED | MF_DISABLED);
    const UINT now = (m->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    if (now != m->flags) {
        m->flags = now;
        Changed();
    }
    return previous;
}

int CMenu::GetMenuItemCount() const {
    std::vector<MenuItem>* items = Items();
    return items ? static_cast<int>(items->size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    std::vector<MenuItem>* items = Items();
    if (!items || nPos < 0 || nPos >= static_cast<int>(items->size())) return 0xFFFFFFFFu;
    const MenuItem& m = (*items)[static_cast<size_t>(nPos)];
    // A pop-up entry may have an id, but it is not reported here; FindPopup reaches it by that id.
    if (m.flags & MF_POPUP) return 0xFFFFFFFFu;
    return (m.flags & MF_SEPARATOR) ? 0 : m.id;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    const MenuItem* m = Find(nID, nFlags);
    return m ? m->flags : 0xFFFFFFFFu;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    const MenuItem* m = Find(nIDItem, nFlags);
    // A missing entry empties rString and returns 0, the same result as an entry with empty text.
    rString = m ? m->text : CString();
    return static_cast<int>(rString.size());
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    std::vector<MenuItem>* items = Items();
    if (!items || nPos < 0 || nPos >= static_cast<int>(items->size())) return nullptr;
    return FromHandle((*items)[static_cast<size_t>(nPos)].popup);
}

// The search stops at the first entry with this id; if that is a plain command, the result is null
// even if a pop-up with the same id follows.
CMenu* CMenu::FindPopup(UINT nID) const {
    MenuItem* m = Find(nID, MF_BYCOMMAND);
    return m && (m->flags & MF_POPUP) ? FromHandle(m->popup) : nullptr;
}

// The headless window objects: one per dialog, sheet, page and control, holding every piece of state a
// front end draws (text, enabled, check, range and position, list items and selection, icon, system
// menu, children) and the messages and notifications the controls exchange with their dialogs.
//
// Only the platform changes a window: the program through CWnd and the control classes (cwnd.h, the
// program's handles on these objects), the person through the input calls (input.h). Observers
// (CWindowObserver) hear of every change. The controls' own message processing is in control_proc.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "platform/base/types.h"

class CWnd;
class CMenu;
class PlatformAccess;

// The handles are pointers to structures named as the system names them (HWND is a pointer to a
// struct HWND__, HICON to a struct HICON__, HCURSOR the same as HICON), so that on Windows, where the
// toolkit's and the system's headers declare the same handle types, these declarations agree with
// theirs. The structures themselves are this layer's own: HWND__ is the window object.
struct HWND__;
using WindowObject = HWND__;
using HWND = HWND__*;
using HMENU = struct HMENU__*;
using HDC = struct HDC__*;
using HDROP = struct HDROP__*;
using HICON = struct HICON__*;
using HCURSOR = HICON;

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// ---------------------------------------------------------------------------------------------------
// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x0003;  // lParam: const char* text
constexpr UINT WM_GETTEXT = 0x0004;  // wParam: buffer size, lParam: char* buffer; returns length
constexpr UINT WM_GETTEXTLENGTH = 0x0005;
constexpr UINT WM_ENABLE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x0009;
constexpr UINT WM_CLOSE = 0x000A;
constexpr UINT WM_SETICON = 0x000B;  // wParam: ICON_BIG or ICON_SMALL, lParam: HICON
constexpr UINT WM_GETICON = 0x000C;
constexpr UINT WM_ICONERASEBKGND = 0x000D;  // wParam: HDC
constexpr UINT WM_QUERYDRAGICON = 0x000E;
constexpr UINT WM_INITDIALOG = 0x000F;
constexpr UINT WM_COMMAND = 0x0010;  // wParam: MAKELONG(control id, notification), lParam: HWND
constexpr UINT WM_SYSCOMMAND = 0x0011;  // wParam: SC_ command
constexpr UINT WM_DROPFILES = 0x0012;  // wParam: HDROP

// Edit messages.
constexpr UINT EM_LIMITTEXT = 0x0101;  // wParam: limit in bytes, 0 for no limit
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLIMITTEXT = 0x0102;
constexpr UINT EM_SETREADONLY = 0x0103;  // wParam: TRUE or FALSE
// Button messages.
constexpr UINT BM_GETCHECK = 0x0111;  // returns 0 or 1
constexpr UINT BM_SETCHECK = 0x0112;  // wParam: state; any non-zero checks; no click notification
constexpr UINT BM_CLICK = 0x0113;  // as if the person clicked
// Combo box messages.
constexpr UINT CB_ADDSTRING = 0x0121;  // lParam: text; returns the index
constexpr UINT CB_INSERTSTRING = 0x0122;  // wParam: index (-1 at the end), lParam: text
constexpr UINT CB_DELETESTRING = 0x0123;
constexpr UINT CB_RESETCONTENT = 0x0124;
constexpr UINT CB_GETCOUNT = 0x0125;
constexpr UINT CB_FINDSTRINGEXACT = 0x0126;  // wParam: index to start after (-1 all), lParam: text
constexpr UINT CB_FINDSTRING = 0x0127;  // prefix search, same arguments
constexpr UINT CB_SETCURSEL = 0x0128;  // wParam: index, -1 clears; returns index or CB_ERR
constexpr UINT CB_GETCURSEL = 0x0129;
constexpr UINT CB_GETLBTEXT = 0x012A;  // wParam: index, lParam: char* buffer (length + 1 bytes)
constexpr UINT CB_GETLBTEXTLEN = 0x012B;
constexpr UINT CB_LIMITTEXT = 0x012C;  // wParam: limit of typed text, 0 for no limit
// Up-down messages.
constexpr UINT UDM_SETRANGE = 0x0141;  // lParam: MAKELONG(upper, lower), both signed 16-bit
constexpr UINT UDM_GETRANGE = 0x0142;  // returns MAKELONG(upper, lower)
constexpr UINT UDM_SETPOS = 0x0143;  // lParam: low 16 bits, read as signed; returns the old position
constexpr UINT UDM_GETPOS = 0x0144;  // returns MAKELONG(position, 0 if the buddy's text was taken else 1)
constexpr UINT UDM_SETBUDDY = 0x0145;  // wParam: HWND; returns the old buddy
constexpr UINT UDM_GETBUDDY = 0x0146;

constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int ICON_SMALL = 0;
constexpr int ICON_BIG = 1;

// Notification codes (the high word of WM_COMMAND's wParam). BN_CLICKED is 0, so a command and a
// button click are the same message.
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;  // after the new text is in place
constexpr UINT EN_UPDATE = 0x0400;  // before EN_CHANGE, same moment
constexpr UINT EN_MAXTEXT = 0x0500;  // typed text refused by the limit
constexpr UINT CBN_SELCHANGE = 0x0601;
constexpr UINT CBN_EDITCHANGE = 0x0602;
constexpr UINT CBN_EDITUPDATE = 0x0603;
constexpr UINT CBN_SETFOCUS = 0x0604;
constexpr UINT CBN_KILLFOCUS = 0x0605;

// System commands (WM_SYSCOMMAND); the low four bits are always zero.
constexpr UINT SC_SIZE = 0x8010;
constexpr UINT SC_MOVE = 0x8020;
constexpr UINT SC_MINIMIZE = 0x8030;
constexpr UINT SC_MAXIMIZE = 0x8040;
constexpr UINT SC_CLOSE = 0x8050;
constexpr UINT SC_RESTORE = 0x8060;

// Menu flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_POPUP = 0x0010;  // the entry opens a pop-up menu

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// System metrics.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYMENU = 15;
int GetSystemMetrics(int index);  // icons are 32 x 32; a menu bar is 19 pixels high

// ---------------------------------------------------------------------------------------------------
// Icons, drops, paint.
struct HICON__ {
    UINT id;  // resource id
    const IconResource* data;  // pixels; null when the id has no installed icon data
};
// The icon with that resource id; null when no installed table has it. Handles stay valid for the
// whole run (the same id gives the same handle).
HICON LoadIconA(UINT id);
inline HICON LoadIcon(UINT id) { return LoadIconA(id); }

// Files dropped on a window (WM_DROPFILES). DragQueryFileA with index 0xFFFFFFFF returns the count;
// with a null buffer, the length of that name; otherwise copies at most size - 1 bytes and a zero and
// returns the bytes copied.
UINT DragQueryFileA(HDROP hDrop, UINT index, LPTSTR buffer, UINT size);
inline UINT DragQueryFile(HDROP hDrop, UINT index, LPTSTR buffer, UINT size) {
    return DragQueryFileA(hDrop, index, buffer, size);
}
void DragFinish(HDROP hDrop);

// What was painted into a window during its last WM_PAINT (headless record of the drawing).
struct PaintOp {
    enum Kind { EraseIconBackground, DrawIcon } kind = DrawIcon;
    int x = 0;
    int y = 0;
    HICON icon = nullptr;
};

// An entry of a system menu or of a menu (menu.h).
struct MenuItem {
    UINT flags = MF_STRING;  // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_POPUP
    UINT id = 0;  // command id; a pop-up entry may have one to be found by
    CString text;
    HMENU popup = nullptr;  // MF_POPUP: the menu it opens
    CString statusTip;  // shown while the entry is highlighted
};

// ---------------------------------------------------------------------------------------------------
// Window changes reported to observers.
// What the last change of a combo box's list did, so that a view can follow it one row at a time.
struct ItemChange {
    enum Kind { whole, inserted, removed } kind = whole;
    int index = 0;  // the row inserted or removed
};

enum class WindowChange {
    Text,  // text of a control, or caption of a dialog or sheet
    Enabled,
    Visible,
    Check,
    Range,  // spin range
    Position,  // spin position
    Items,  // combo box list
    Selection,  // combo box selection
    Limit,  // edit or combo box text limit
    ReadOnly,
    Focus,  // focus moved inside a top-level window (sent for the top-level window)
    Icon,
    SystemMenu,
    AcceptFiles,
    Rect,  // MoveWindow on a top-level window
    Iconic,  // minimised or restored
    Paint,  // a WM_PAINT has drawn (see PaintOps)
    ActivePage,  // property sheet: another tab is active (sent for the sheet)
    Pages,  // property sheet: a page was added
    ModalEnded,  // EndDialog was called for a top-level window
    Menu,  // the window's menu bar was set, taken off, or changed (entries, texts, states)
};

const char* WindowChangeName(WindowChange change);

class CWindowObserver {
public:
    virtual ~CWindowObserver() = default;
    // A dialog, sheet or page window exists with all of its children (controls; for a sheet its OK,
    // Cancel and Apply buttons), before its OnInitDialog runs. Controls get no call of their own:
    // enumerate Children(). A page is created lazily; its parent is the sheet.
    virtual void OnWindowCreated(HWND /*hwnd*/) {}
    // A dialog, sheet or page window and its children are about to be freed. The handles are invalid
    // once this returns.
    virtual void OnWindowDestroyed(HWND /*hwnd*/) {}
    // Any state change of a window (control or top-level). Read the new state from the window.
    virtual void OnWindowChanged(HWND /*hwnd*/, WindowChange /*change*/) {}
};

// Observers are called in the order they were added. An observer must not add or remove observers
// from inside a call.
void AfxAddWindowObserver(CWindowObserver* observer);
void AfxRemoveWindowObserver(CWindowObserver* observer);

// ---------------------------------------------------------------------------------------------------
// The window object. Read it freely; change it only through the platform (CWnd, the control classes,
// input calls).
namespace folkrin_detail {
struct SheetPageInfo;
struct WindowState {
    WindowKind kind = WindowKind::Static;
    int id = IDC_STATIC;
    DWORD style = 0;
    DWORD exStyle = 0;
    CString text;
    bool enabled = true;
    bool visible = true;
    WindowObject* parent = nullptr;
    WindowObject* owner = nullptr;
    std::vector<WindowObject*> children;
    const ControlTemplate* ctrlTemplate = nullptr;
    const DialogTemplate* dlgTemplate = nullptr;
    CWnd* permanent = nullptr;  // the C++ object attached (dialog object, or a DDX_Control member)
    CWnd* temporary = nullptr;  // object handed out by GetDlgItem when none is attached
    std::vector<CWnd*> handles;  // every CWnd whose m_hWnd is this window
    // edit and combo edit field
    int limit = 0;  // 0: no limit
    bool readOnly = false;
    // buttons
    int check = 0;
    // spin
    int lower = 0;
    int upper = 100;
    int pos = 0;
    WindowObject* buddy = nullptr;
    // combo box
    std::vector<CString> items;
    int curSel = -1;
    ItemChange lastItemChange;
    // top-level
    WindowObject* focus = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    std::vector<MenuItem> sysMenu;
    CMenu* sysMenuObject = nullptr;  // handed out by CWnd::GetSystemMenu, freed with the window
    HMENU menu = nullptr;  // the menu bar (menu.h), freed with the window
    const AcceleratorTable* accelerators = nullptr;
    bool acceptFiles = false;
    bool modalRunning = false;
    bool modalEnded = false;
    int modalResult = 0;
    std::vector<PaintOp> paintOps;
    bool destroying = false;
    uint64_t serial = 0;
};
}  // namespace folkrin_detail

struct HWND__ {
public:
    WindowKind Kind() const { return m_s.kind; }
    int Id() const { return m_s.id; }
    DWORD Style() const { return m_s.style; }
    DWORD ExStyle() const { return m_s.exStyle; }
    const CString& Text() const { return m_s.text; }
    bool IsEnabled() const { return m_s.enabled; }
    bool IsVisible() const { return m_s.visible; }
    bool IsTopLevel() const { return m_s.parent == nullptr; }
    bool IsDialogLike() const;  // dialog, sheet or page
    // Child windows: the dialog, page or sheet they are in. Top-level windows: null.
    HWND Parent() const { return m_s.parent; }
    // Top-level windows: the window they run modally over (null for the main window).
    HWND Owner() const { return m_s.owner; }
    // In creation (template, tab) order. A sheet's children are its OK, Cancel and Apply buttons
    // followed by the windows of the pages created so far.
    const std::vector<HWND>& Children() const { return m_s.children; }
    HWND FindChild(int id) const;  // direct child with that id, or null
    HWND TopLevel() const;  // the dialog or sheet this window is in (itself when top-level)

    // Made from a template: the control's entry (controls), the dialog's template (dialogs, pages).
    const ControlTemplate* Template() const { return m_s.ctrlTemplate; }
    const DialogTemplate* DialogTemplateData() const { return m_s.dlgTemplate; }
    CWnd* Object() const { return m_s.permanent; }  // the attached C++ object, or null

    // Edit and combo box: limit of typed text (0 = none); edit: read-only state.
    int TextLimit() const { return m_s.limit; }
    bool IsReadOnly() const { return m_s.readOnly; }
    bool IsMultiLine() const;
    bool IsDigitsOnly() const;
    // Check box and radio button: 0 or 1.
    int Check() const { return m_s.check; }
    // Spin.
    int SpinLower() const { return m_s.lower; }
    int SpinUpper() const { return m_s.upper; }
    int SpinPos() const { return m_s.pos; }
    HWND Buddy() const { return m_s.buddy; }
    HWND SpinOfBuddy() const;  // edit: the spin whose buddy it is, or null
    // Combo box.
    const std::vector<CString>& Items() const { return m_s.items; }
    int CurSel() const { return m_s.curSel; }
    ItemChange LastItemChange() const { return m_s.lastItemChange; }
    // Top-level windows.
    HWND Focus() const { return m_s.focus; }
    HICON Icon(bool big) const { return big ? m_s.iconBig : m_s.iconSmall; }
    const std::vector<MenuItem>& SystemMenu() const { return m_s.sysMenu; }
    HMENU Menu() const { return m_s.menu; }  // the menu bar, or null (entries: AfxMenuItems)
    const AcceleratorTable* Accelerators() const { return m_s.accelerators; }
    bool AcceptsFiles() const { return m_s.acceptFiles; }
    bool IsModalRunning() const { return m_s.modalRunning; }
    bool IsModalEnded() const { return m_s.modalEnded; }
    int ModalResult() const { return m_s.modalResult; }
    const std::vector<PaintOp>& PaintOps() const { return m_s.paintOps; }

    // A number unique to this window for the whole run (handles may be reused after a window is freed).
    uint64_t Serial() const { return m_s.serial; }

    // "edit 1001 of dialog 130" and the like, for messages.
    std::string Describe() const;

    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

private:
    friend class PlatformAccess;
    HWND__() = default;
    ~HWND__() = default;
    folkrin_detail::WindowState m_s;
};

// True while the handle names a window that has not been destroyed.
BOOL IsWindow(HWND hwnd);

// Sends a message to a window at once and returns its result: a control answers it itself, a dialog,
// page or sheet through its C++ object (message map, then the default processing). A notification
// handler that fails with a file, archive or memory failure is reported (dispatch.h).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
inline LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(hwnd, message, wParam, lParam);
}

// Resources as data: dialog templates (a dialog's size, caption, font, styles and its controls), string
// table entries and icons. The program's own tables live in src/res; the program installs them with
// AfxAddResourceTable before it creates its first window. Tests may install tables of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

// ---------------------------------------------------------------------------------------------------
// Window kinds. A control's kind is given by its template; the style flags below refine it.
enum class WindowKind {
    Dialog,  // a top-level dialog window made from a template
    PropertySheet,  // a top-level property sheet (tabs, OK, Cancel, Apply)
    PropertyPage,  // a page of a sheet: a child dialog made from a template
    PushButton,  // BS_DEFPUSHBUTTON marks the default button
    CheckBox,  // BS_AUTOCHECKBOX makes a click toggle the box
    RadioButton,
    GroupBox,
    Static,  // static text
    Icon,  // static icon (ControlTemplate::iconId)
    Edit,
    ComboBox,
    Spin,  // up-down control
};

const char* WindowKindName(WindowKind kind);  // "edit", "spin", ... for messages

// ---------------------------------------------------------------------------------------------------
// Style flags. The high 16 bits are common to every window, the low 16 bits depend on the kind.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x20000000u;
constexpr DWORD WS_DISABLED = 0x10000000u;
constexpr DWORD WS_BORDER = 0x08000000u;
constexpr DWORD WS_DLGFRAME = 0x04000000u;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_VSCROLL = 0x02000000u;
constexpr DWORD WS_HSCROLL = 0x01000000u;
constexpr DWORD WS_SYSMENU = 0x00800000u;
constexpr DWORD WS_THICKFRAME = 0x00400000u;
constexpr DWORD WS_GROUP = 0x00200000u;
constexpr DWORD WS_TABSTOP = 0x00100000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00080000u;
constexpr DWORD WS_MAXIMIZEBOX = 0x00040000u;
constexpr DWORD WS_CLIPSIBLINGS = 0x00020000u;

// Dialogs and pages.
constexpr DWORD DS_MODALFRAME = 0x0001u;
constexpr DWORD DS_3DLOOK = 0x0002u;
constexpr DWORD DS_SETFONT = 0x0004u;
constexpr DWORD DS_CENTER = 0x0008u;
constexpr DWORD DS_CONTROL = 0x0010u;

// Edits.
constexpr DWORD ES_LEFT = 0x0000u;
constexpr DWORD ES_CENTER = 0x0001u;
constexpr DWORD ES_RIGHT = 0x0002u;
constexpr DWORD ES_MULTILINE = 0x0004u;  // SetWindowText sends no notification; CR LF line ends
constexpr DWORD ES_AUTOVSCROLL = 0x0008u;
constexpr DWORD ES_AUTOHSCROLL = 0x0010u;
constexpr DWORD ES_READONLY = 0x0020u;  // refuses typed and pasted text; the program may still set it
constexpr DWORD ES_WANTRETURN = 0x0040u;  // Enter makes a line break in a multi-line edit
constexpr DWORD ES_NUMBER = 0x0080u;  // digits only: typed non-digits are refused (paste is not checked)

// Buttons (the kind says push button, check box, radio button or group box).
constexpr DWORD BS_PUSHBUTTON = 0x0000u;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001u;
constexpr DWORD BS_CHECKBOX = 0x0000u;
constexpr DWORD BS_AUTOCHECKBOX = 0x0002u;
constexpr DWORD BS_RADIOBUTTON = 0x0000u;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0002u;
constexpr DWORD BS_GROUPBOX = 0x0000u;
constexpr DWORD BS_LEFTTEXT = 0x0004u;

// Statics.
constexpr DWORD SS_LEFT = 0x0000u;
constexpr DWORD SS_CENTER = 0x0001u;
constexpr DWORD SS_RIGHT = 0x0002u;
constexpr DWORD SS_ICON = 0x0004u;
constexpr DWORD SS_NOPREFIX = 0x0008u;
constexpr DWORD SS_SUNKEN = 0x0010u;

// Combo boxes.
constexpr DWORD CBS_SIMPLE = 0x0001u;  // list always shown, with an edit field
constexpr DWORD CBS_DROPDOWN = 0x0002u;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003u;
constexpr DWORD CBS_TYPEMASK = 0x0003u;
constexpr DWORD CBS_AUTOHSCROLL = 0x0004u;
constexpr DWORD CBS_SORT = 0x0008u;  // items kept in case-insensitive order
constexpr DWORD CBS_DISABLENOSCROLL = 0x0010u;

// Up-down (spin) controls.
constexpr DWORD UDS_WRAP = 0x0001u;
constexpr DWORD UDS_SETBUDDYINT = 0x0002u;  // the position is written into the buddy as text
constexpr DWORD UDS_ALIGNRIGHT = 0x0004u;
constexpr DWORD UDS_ALIGNLEFT = 0x0008u;
constexpr DWORD UDS_AUTOBUDDY = 0x0010u;  // the buddy is the control just before it in the template
constexpr DWORD UDS_ARROWKEYS = 0x0020u;  // the Up and Down keys in the buddy step the position
constexpr DWORD UDS_HORZ = 0x0040u;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080u;  // no thousands separators in the buddy's text

// Control ids with a meaning of their own.
constexpr int IDC_STATIC = -1;  // a control nobody refers to (several may share it)
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;
constexpr int ID_APPLY_NOW = 0x3021;  // the property sheet's Apply button
constexpr UINT ID_HELP = 0xE146;  // the Help command

// ---------------------------------------------------------------------------------------------------
// Templates. Positions and sizes are in dialog units of the template's font.
struct ControlTemplate {
    int id = IDC_STATIC;
    WindowKind kind = WindowKind::Static;
    std::string text;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;  // WS_VISIBLE and WS_DISABLED give the initial state
    DWORD exStyle = 0;
    std::vector<std::string> items;  // combo box: list items added in this order when it is created
    UINT iconId = 0;  // icon control: the icon resource it shows
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    WORD fontSize = 8;
    std::string fontName = "MS Sans Serif";
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    std::vector<ControlTemplate> controls;  // in template (tab) order
};

struct StringResource {
    UINT id = 0;
    std::string text;
};

struct IconResource {
    UINT id = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // width * height pixels, row by row from the top, 0xAARRGGBB
};

// A menu: a menu bar of pop-ups, each a list of commands, separators and further pop-ups. A command's
// text may show its key after a tab ("&Save\tCtrl+S"); the key itself is bound by an accelerator table.
struct MenuTemplateItem {
    enum Kind { Command, Separator, Popup } kind = Command;
    UINT id = 0;  // command id (commands only)
    std::string text;
    bool grayed = false;  // shown but cannot be picked
    std::vector<MenuTemplateItem> items;  // a pop-up's entries
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuTemplateItem> items;
};

// Keys that send a command: a virtual key ('A'..'Z', '0'..'9' or a VK_ code) with modifiers.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct AcceleratorEntry {
    BYTE fVirt = FVIRTKEY;  // FVIRTKEY with FSHIFT, FCONTROL, FALT
    WORD key = 0;
    UINT cmd = 0;
};

struct AcceleratorTable {
    UINT id = 0;
    std::vector<AcceleratorEntry> entries;
};

struct ResourceTable {
    std::vector<DialogTemplate> dialogs;
    std::vector<StringResource> strings;
    std::vector<IconResource> icons;
    std::vector<MenuTemplate> menus;
    std::vector<AcceleratorTable> accelerators;
};

// Installs a table (kept by pointer: it must outlive its use). Tables installed later are searched
// first. Throws std::logic_error with a clear text when the table repeats a dialog, string or icon id,
// a dialog repeats a control id other than IDC_STATIC, a menu repeats a command id or has an empty
// pop-up, or an accelerator table binds one key twice. Installing the same table twice is harmless.
void AfxAddResourceTable(const ResourceTable* table);
void AfxRemoveResourceTable(const ResourceTable* table);

// Lookups: null when no installed table has the id.
const DialogTemplate* AfxFindDialogTemplate(UINT id);
const StringResource* AfxFindString(UINT id);
const IconResource* AfxFindIcon(UINT id);
const MenuTemplate* AfxFindMenuTemplate(UINT id);
const AcceleratorTable* AfxFindAccelerators(UINT id);

// Checks one template: throws std::logic_error naming the dialog and the control when a control id
// other than IDC_STATIC appears twice, a size is negative or a kind and its styles do not fit.
void AfxCheckDialogTemplate(const DialogTemplate& tmpl);

// Checks one menu (every command has an id of its own, no pop-up is empty) and one accelerator table
// (no key is bound twice); throws std::logic_error naming the resource.
void AfxCheckMenuTemplate(const MenuTemplate& menu);
void AfxCheckAccelerators(const AcceleratorTable& table);

// The string table entry, or FALSE and the empty text (CString is a std::string: use this to load one).
BOOL AfxLoadString(UINT id, CString& out);

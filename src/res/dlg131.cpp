// Dialog 131: the Race page of the Edit sheet.
#include "res/templates.h"

namespace {

constexpr DWORD kPageStyle = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_3DLOOK | DS_SETFONT;
// A spin field's edit: digits only, scrolling sideways.
constexpr DWORD kDigitsEdit = ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A spin that writes its position into the control before it, to the right of it.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kNotesEdit = ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL |
                             WS_BORDER;

ControlTemplate Control(int id, WindowKind kind, const char* text, short x, short y, short cx, short cy,
                        DWORD style) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = WS_CHILD | WS_VISIBLE | style;
    return c;
}

DialogTemplate MakeRace() {
    DialogTemplate d;
    d.id = IDD_NPC_RACE;
    d.caption = "Race";
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;

    ControlTemplate race = Control(1036, WindowKind::ComboBox, "", 15, 15, 90, 70,
                                   CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
    // Added in this order; the sorted list shows them alphabetically.
    race.items = {"Human", "Dwarf", "Elf", "Ork", "Troll"};

    d.controls = {
        Control(IDC_STATIC, WindowKind::GroupBox, "Race:", 10, 5, 100, 85, BS_GROUPBOX),
        race,
        Control(IDC_STATIC, WindowKind::GroupBox, "Race Notes:", 115, 5, 100, 85, BS_GROUPBOX),
        Control(1031, WindowKind::Edit, "", 120, 15, 90, 70, kNotesEdit | ES_READONLY),
        Control(IDC_STATIC, WindowKind::GroupBox, "Other Race Notes:", 220, 5, 100, 85, BS_GROUPBOX),
        Control(1032, WindowKind::Edit, "", 225, 15, 90, 70, kNotesEdit | ES_WANTRETURN | WS_TABSTOP),
        Control(IDC_STATIC, WindowKind::GroupBox, "Miscellaneous:", 10, 90, 310, 30, BS_GROUPBOX),
        Control(IDC_STATIC, WindowKind::Static, "Running Multiplier:", 15, 100, 60, 8, SS_LEFT),
        Control(1033, WindowKind::Edit, "", 75, 100, 25, 12, kDigitsEdit),
        Control(1037, WindowKind::Spin, "", 95, 100, 7, 14, kSpin),
        Control(IDC_STATIC, WindowKind::Static, "Natural Body Armor:", 105, 100, 65, 8, SS_LEFT),
        Control(1034, WindowKind::Edit, "", 170, 100, 25, 12, kDigitsEdit),
        Control(1038, WindowKind::Spin, "", 190, 100, 7, 14, kSpin),
    };
    return d;
}

}  // namespace

const DialogTemplate& RacePageTemplate() {
    static const DialogTemplate d = MakeRace();
    return d;
}

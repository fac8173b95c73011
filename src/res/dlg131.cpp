// Dialog 131: the Race page of the Edit sheet.
#include "res/template_parts.h"
#include "res/race_ids.h"

namespace {

using namespace folkrin_res;
using namespace race_ids;

// What both notes fields have in common. ES_AUTOHSCROLL turns off word wrap in a multi-line edit,
// so long lines need the horizontal bar. The read-only field adds no WS_TABSTOP and Tab passes it
// by; the editable one adds ES_WANTRETURN, so that Enter breaks the line instead of pressing the
// default button.
constexpr DWORD kNotesEdit =
    ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER;

DialogTemplate MakeRace() {
    DialogTemplate d;
    d.id = IDD_NPC_RACE;
    d.caption = "Race";
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;

    // Kept in a variable because Control() has no parameter for list items; they must be set
    // before the control is copied into d.controls. CBS_SIMPLE keeps the list open and lets the
    // user type a text that is not in it. With CBS_SORT an index does not follow the order of
    // adding: "Human" is added first but lands at index 2, after Dwarf and Elf, so look entries up
    // by text.
    ControlTemplate race =
        Control(IDC_RACE, WindowKind::ComboBox, "", 15, 15, 90, 70, CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
    // Added in this order; the sorted list shows them alphabetically.
    race.items = {"Human", "Dwarf", "Elf", "Ork", "Troll"};

    // Each spin follows its edit directly, since it binds to the control before it.
    d.controls = {
        Control(IDC_STATIC, WindowKind::GroupBox, "Race:", 10, 5, 100, 85, BS_GROUPBOX),
        race,
        Control(IDC_STATIC, WindowKind::GroupBox, "Race Notes:", 115, 5, 100, 85, BS_GROUPBOX),
        Control(IDC_RACE_NOTES, WindowKind::Edit, "", 120, 15, 90, 70, kNotesEdit | ES_READONLY),
        Control(IDC_STATIC, WindowKind::GroupBox, "Other Race Notes:", 220, 5, 100, 85, BS_GROUPBOX),
        Control(IDC_OTHER_RACE_NOTES, WindowKind::Edit, "", 225, 15, 90, 70, kNotesEdit | ES_WANTRETURN | WS_TABSTOP),
        Control(IDC_STATIC, WindowKind::GroupBox, "Miscellaneous:", 10, 90, 310, 30, BS_GROUPBOX),
        Control(IDC_STATIC, WindowKind::Static, "Running Multiplier:", 15, 100, 60, 8, SS_LEFT),
        Control(IDC_RUN_MULTIPLIER, WindowKind::Edit, "", 75, 100, 25, 12, kDigitsEdit),
        Control(IDC_RUN_MULTIPLIER_SPIN, WindowKind::Spin, "", 95, 100, 7, 14, kSpin),
        Control(IDC_STATIC, WindowKind::Static, "Natural Body Armor:", 105, 100, 65, 8, SS_LEFT),
        Control(IDC_NATURAL_ARMOR, WindowKind::Edit, "", 170, 100, 25, 12, kDigitsEdit),
        Control(IDC_NATURAL_ARMOR_SPIN, WindowKind::Spin, "", 190, 100, 7, 14, kSpin),
    };
    return d;
}

}  // namespace

const DialogTemplate& RacePageTemplate() {
    static const DialogTemplate d = MakeRace();
    return d;
}

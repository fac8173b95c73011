// Dialogs 133 to 139: the Description page and the six text-list pages of the Edit sheet.
#include "res/template_parts.h"

namespace {

using namespace folkrin_res;

// A multi-line edit without word wrap: long lines scroll sideways, Enter makes a line break.
constexpr DWORD kListEditStyle =
    ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// Sets all that the seven pages built here have in common and leaves the control list empty for
// the caller to fill. A change of size or style here reaches each of them.
DialogTemplate Page(UINT id, const char* caption) {
    DialogTemplate d;
    d.id = id;
    d.caption = caption;
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;
    return d;
}

// Tab runs through real name, street name, the archetype box and the description. The street name
// edit has its own id, IDC_STREETNAME_EDIT, distinct from IDC_STREETNAME, the display field of the
// main window. BS_AUTOCHECKBOX makes the box toggle itself on a click, and BS_LEFTTEXT puts its
// text to the left of the mark.
DialogTemplate MakeDescription() {
    DialogTemplate d = Page(IDD_NPC_DESCRIPTION, "Description");
    d.controls = {
        Control(IDC_STATIC, WindowKind::GroupBox, "Names:", 10, 5, 100, 115, BS_GROUPBOX),
        Control(IDC_STATIC, WindowKind::Static, "Real Name:", 15, 15, 90, 8, SS_LEFT | WS_GROUP),
        Control(IDC_REALNAME, WindowKind::Edit, "", 15, 25, 90, 14, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        Control(IDC_STATIC, WindowKind::Static, "Street Name:", 15, 45, 90, 8, SS_LEFT | WS_GROUP),
        Control(IDC_STREETNAME_EDIT, WindowKind::Edit, "", 15, 55, 90, 14,
                ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        Control(IDC_ARCHETYPE, WindowKind::CheckBox, "Archetype:", 15, 80, 90, 10,
                BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP),
        Control(IDC_STATIC, WindowKind::GroupBox, "Description:", 115, 5, 205, 115, BS_GROUPBOX),
        Control(IDC_DESCRIPTION, WindowKind::Edit, "", 120, 15, 195, 100, kListEditStyle),
    };
    return d;
}

// The text-list pages differ only in these four values. The caption and the group text are passed
// separately because one cannot be derived from the other: "Skills" goes with "Skill List:", but
// "Powers" with "Powers List:". The edit sits 5 units inside the box at the left, right and
// bottom, and 10 below its top edge to clear the title.
DialogTemplate MakeList(UINT id, const char* caption, const char* groupText, int editId) {
    DialogTemplate d = Page(id, caption);
    d.controls = {
        Control(IDC_STATIC, WindowKind::GroupBox, groupText, 10, 5, 310, 115, BS_GROUPBOX),
        Control(editId, WindowKind::Edit, "", 15, 15, 300, 100, kListEditStyle),
    };
    return d;
}

}  // namespace

const DialogTemplate& DescriptionPageTemplate() {
    static const DialogTemplate d = MakeDescription();
    return d;
}

// Each list page needs an accessor with a static of its own. One shared function that took the id
// and kept a single static would build the first page asked for and return it for the others too.
const DialogTemplate& SkillsPageTemplate() {
    static const DialogTemplate d = MakeList(IDD_NPC_SKILLS, "Skills", "Skill List:", IDC_SKILLS);
    return d;
}

const DialogTemplate& CyberwarePageTemplate() {
    static const DialogTemplate d = MakeList(IDD_NPC_CYBERWARE, "Cyberware", "Cyberware List:", IDC_CYBERWARE);
    return d;
}

const DialogTemplate& BiowarePageTemplate() {
    static const DialogTemplate d = MakeList(IDD_NPC_BIOWARE, "Bioware", "Bioware List:", IDC_BIOWARE);
    return d;
}

const DialogTemplate& GearPageTemplate() {
    static const DialogTemplate d = MakeList(IDD_NPC_GEAR, "Gear", "Gear List:", IDC_GEAR);
    return d;
}

const DialogTemplate& SpellsPageTemplate() {
    static const DialogTemplate d = MakeList(IDD_NPC_SPELLS, "Spells", "Spell List:", IDC_SPELLS);
    return d;
}

// The page id and the edit id must belong to the same page: the first selects the template, the
// second finds the text field in it.
const DialogTemplate& PowersPageTemplate() {
    static const DialogTemplate d = MakeList(IDD_NPC_POWERS, "Powers", "Powers List:", IDC_POWERS);
    return d;
}

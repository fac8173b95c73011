// Dialog 130: the Statistics page of the Edit sheet.
#include "res/template_parts.h"
#include "res/stats_ids.h"

namespace {

using namespace folkrin_res;
using namespace stats_ids;

// Labels share IDC_STATIC, so none can be found by its id; text that has to change at run time
// needs an id of its own. SS_NOPREFIX is not set, so an ampersand in the text would become a
// mnemonic mark instead of being shown.
ControlTemplate Label(const char* text, short x, short y, short cx, short cy) {
    return Control(IDC_STATIC, WindowKind::Static, text, x, y, cx, cy, SS_LEFT);
}
// For values that are not typed. ES_READONLY blocks the keyboard, but the program can still set
// the text, and without ES_NUMBER the field is not limited to digits. The default height of 12
// equals that of Digits, so both kinds line up in one row.
ControlTemplate ReadOnly(int id, short x, short y, short cx, short cy = 12) {
    return Control(id, WindowKind::Edit, "", x, y, cx, cy, kReadOnlyEdit);
}

// The order of the list is both creation order and tab order. A Spin must come directly after its
// edit, because UDS_AUTOBUDDY binds it to the control just before it: a Label put between them
// would become the buddy and receive the numbers. Natural Magic and natural Reaction have no Spin,
// and the Label that follows each keeps them unbound.
DialogTemplate MakeStatistics() {
    DialogTemplate d;
    d.id = IDD_NPC_STATS;
    d.caption = "Statistics";
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;

    // Positions are in dialog units. The six attribute rows are 17 apart, from y = 15 to 100; the
    // last edit ends at 112 and its spin at 114, inside the group boxes, which end at 5 + 115 =
    // 120. A seventh row would start at 117 and run past both the box and, at 129, the page height
    // of 127. The group boxes stand last, so they never come between an edit and its spin.
    d.controls = {
        // Body to Willpower: natural value on the left, modified value on the right.
        Label("Body:", 13, 15, 41, 8),
        Digits(IDC_NAT_BODY, 53, 15),
        Spin(IDC_NAT_BODY_SPIN, 73, 15),
        Label("Body:", 94, 15, 41, 8),
        Digits(IDC_MOD_BODY, 134, 15),
        Spin(IDC_MOD_BODY_SPIN, 153, 15),
        Label("Quickness:", 13, 32, 41, 8),
        Digits(IDC_NAT_QUICKNESS, 53, 32),
        Spin(IDC_NAT_QUICKNESS_SPIN, 73, 32),
        Label("Quickness:", 94, 32, 41, 8),
        Digits(IDC_MOD_QUICKNESS, 134, 32),
        Spin(IDC_MOD_QUICKNESS_SPIN, 153, 32),
        Label("Strength:", 13, 49, 41, 8),
        Digits(IDC_NAT_STRENGTH, 53, 49),
        Spin(IDC_NAT_STRENGTH_SPIN, 73, 49),
        Label("Strength:", 94, 49, 41, 8),
        Digits(IDC_MOD_STRENGTH, 134, 49),
        Spin(IDC_MOD_STRENGTH_SPIN, 153, 49),
        Label("Charisma:", 13, 66, 41, 8),
        Digits(IDC_NAT_CHARISMA, 53, 66),
        Spin(IDC_NAT_CHARISMA_SPIN, 73, 66),
        Label("Charisma:", 94, 66, 41, 8),
        Digits(IDC_MOD_CHARISMA, 134, 66),
        Spin(IDC_MOD_CHARISMA_SPIN, 153, 66),
        Label("Intelligence:", 13, 83, 41, 8),
        Digits(IDC_NAT_INTELLIGENCE, 53, 83),
        Spin(IDC_NAT_INTELLIGENCE_SPIN, 73, 83),
        Label("Intelligence:", 94, 83, 41, 8),
        Digits(IDC_MOD_INTELLIGENCE, 134, 83),
        Spin(IDC_MOD_INTELLIGENCE_SPIN, 153, 83),
        Label("Willpower:", 13, 100, 41, 8),
        Digits(IDC_NAT_WILLPOWER, 53, 100),
        Spin(IDC_NAT_WILLPOWER_SPIN, 73, 100),
        Label("Willpower:", 94, 100, 41, 8),
        Digits(IDC_MOD_WILLPOWER, 134, 100),
        Spin(IDC_MOD_WILLPOWER_SPIN, 153, 100),
        // Essence in hundredths, shown with two decimals; changed only by its spins.
        Label("Essence:", 173, 15, 32, 8),
        ReadOnly(IDC_NAT_ESSENCE, 205, 15, 33),
        Spin(IDC_NAT_ESSENCE_SPIN, 230, 13),
        Label("Essence:", 254, 15, 31, 8),
        ReadOnly(IDC_MOD_ESSENCE, 285, 15, 34),
        Spin(IDC_MOD_ESSENCE_SPIN, 315, 13),
        Control(IDC_USES_MAGIC, WindowKind::CheckBox, "Uses Magic:", 173, 30, 65, 10,
                BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP),
        Label("Magic:", 173, 45, 41, 8),
        ReadOnly(IDC_NAT_MAGIC, 213, 45, 25),
        Label("Magic:", 254, 45, 41, 8),
        Digits(IDC_MOD_MAGIC, 294, 45),
        Spin(IDC_MOD_MAGIC_SPIN, 314, 45),
        Label("Reaction:", 173, 60, 41, 8),
        ReadOnly(IDC_NAT_REACTION, 213, 60, 25),
        Label("Reaction:", 254, 60, 41, 8),
        Digits(IDC_MOD_REACTION, 294, 60),
        Spin(IDC_MOD_REACTION_SPIN, 314, 60),
        Label("Dice:", 173, 75, 41, 8),
        Digits(IDC_NAT_DICE, 213, 75),
        Spin(IDC_NAT_DICE_SPIN, 235, 73),
        Label("Dice:", 254, 75, 41, 8),
        Digits(IDC_MOD_DICE, 294, 75),
        Spin(IDC_MOD_DICE_SPIN, 314, 75),
        Label("Threat:", 173, 100, 35, 8),
        Digits(IDC_THREAT, 208, 100),
        Spin(IDC_THREAT_SPIN, 228, 100),
        Label("Professional:", 243, 100, 45, 8),
        Digits(IDC_PROFESSIONAL, 293, 100),
        Spin(IDC_PROFESSIONAL_SPIN, 313, 100),
        Group("Natural Stats:", 8, 5, 75, 115),
        Group("Modified Stats:", 88, 5, 75, 115),
        Group("Natural Stats:", 168, 5, 75, 85),
        Group("Modified Stats:", 248, 5, 75, 85),
        Group("Ratings:", 168, 90, 155, 30),
    };
    return d;
}

}  // namespace

const DialogTemplate& StatisticsPageTemplate() {
    // Built on the first call, so a caller that runs during the start-up of another source file
    // still gets a finished template. Later calls skip MakeStatistics and return the same object.
    static const DialogTemplate d = MakeStatistics();
    return d;
}

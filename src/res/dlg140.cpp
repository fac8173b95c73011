// Dialog 140: the Combat page of the Edit sheet.
#include "res/template_parts.h"
#include "res/combat_ids.h"

namespace {

using namespace folkrin_res;
using namespace combat_ids;

// The size is fixed at 35 by 8: a label at x = 10 ends at 45, just where the edits of the natural
// pools begin. A longer text needs a wider label and its edit moved.
ControlTemplate Label(const char* text, short x, short y) {
    return Control(IDC_STATIC, WindowKind::Static, text, x, y, 35, 8, SS_LEFT);
}

// Find a spin by its own name, not by adding one to the id of its edit. That sum works for the
// other pairs, but IDC_MODIFIED_COMBAT + 1 is 1051, the Magic pool edit, while its spin is 1070.
DialogTemplate MakeCombat() {
    DialogTemplate d;
    d.id = IDD_NPC_COMBAT;
    d.caption = "Combat";
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;

    // Tab follows this order, from the modified Combat pool to Overflow. The natural Combat field
    // has no WS_TABSTOP, so Tab skips it, and a group box follows it, so no spin binds to it. The
    // condition text has an id of its own so that it can be replaced; it starts as "OK", the text
    // ConditionText gives for condOK. Its 60 units, from 160 to 220, are centred in a box that
    // runs from 155 to 225.
    d.controls = {
        Label("Combat:", 85, 15),
        Digits(IDC_MODIFIED_COMBAT, 120, 15),  // modified Combat pool
        Spin(IDC_MODIFIED_COMBAT_SPIN, 140, 15),
        Label("Magic:", 10, 35),
        Digits(IDC_MAGIC_POOL, 45, 35),  // Magic pool
        Spin(IDC_MAGIC_POOL_SPIN, 65, 35),
        Label("Hacking:", 10, 55),
        Digits(IDC_HACKING_POOL, 45, 55),  // Hacking pool
        Spin(IDC_HACKING_POOL_SPIN, 65, 55),
        Label("Rigging:", 10, 75),
        Digits(IDC_RIGGING_POOL, 45, 75),  // Rigging pool
        Spin(IDC_RIGGING_POOL_SPIN, 65, 75),
        Label("Ballistic:", 85, 86),
        Digits(IDC_BALLISTIC, 121, 86),  // Ballistic armor
        Spin(IDC_BALLISTIC_SPIN, 140, 86),
        Label("Impact:", 85, 101),
        Digits(IDC_IMPACT, 121, 101),  // Impact armor
        Spin(IDC_IMPACT_SPIN, 141, 101),
        Label("Stun:", 161, 15),
        Digits(IDC_STUN, 195, 15),  // Stun damage
        Spin(IDC_STUN_SPIN, 215, 15),
        Label("Physical:", 161, 40),
        Digits(IDC_PHYSICAL, 195, 40),  // Physical damage
        Spin(IDC_PHYSICAL_SPIN, 215, 40),
        Label("Overflow:", 160, 65),
        Digits(IDC_OVERFLOW, 195, 65),  // Overflow damage
        Spin(IDC_OVERFLOW_SPIN, 215, 65),
        Label("Combat:", 10, 15),
        // Natural Combat pool: derived, shown only.
        Control(IDC_NATURAL_COMBAT, WindowKind::Edit, "", 45, 15, 25, 12,
                ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER),
        Group("Natural Pools:", 5, 5, 70, 115),
        Group("Armor:", 80, 75, 70, 45),
        Group("Damage Info:", 155, 5, 70, 80),
        Control(IDC_CONDITION, WindowKind::Static, "OK", 160, 100, 60, 8, SS_CENTER),  // the condition
        Group("Condition:", 155, 85, 70, 35),
        Group("Modified Pools:", 80, 5, 70, 70),
    };
    return d;
}

}  // namespace

const DialogTemplate& CombatPageTemplate() {
    // The initialiser runs once, on the first call; the reference stays valid until the program's
    // static objects are destroyed.
    static const DialogTemplate d = MakeCombat();
    return d;
}

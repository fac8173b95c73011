// Dialog 140: the Combat page of the Edit sheet.
#include "res/template_parts.h"

namespace {

using namespace folkrin_res;

ControlTemplate Label(const char* text, short x, short y) {
    return Control(IDC_STATIC, WindowKind::Static, text, x, y, 35, 8, SS_LEFT);
}

DialogTemplate MakeCombat() {
    DialogTemplate d;
    d.id = IDD_NPC_COMBAT;
    d.caption = "Combat";
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;

    d.controls = {
        Label("Combat:", 85, 15),
        Digits(1050, 120, 15),  // modified Combat pool
        Spin(1070, 140, 15),
        Label("Magic:", 10, 35),
        Digits(1051, 45, 35),  // Magic pool
        Spin(1052, 65, 35),
        Label("Hacking:", 10, 55),
        Digits(1055, 45, 55),  // Hacking pool
        Spin(1056, 65, 55),
        Label("Rigging:", 10, 75),
        Digits(1053, 45, 75),  // Rigging pool
        Spin(1054, 65, 75),
        Label("Ballistic:", 85, 86),
        Digits(1057, 121, 86),  // Ballistic armor
        Spin(1058, 140, 86),
        Label("Impact:", 85, 101),
        Digits(1059, 121, 101),  // Impact armor
        Spin(1060, 141, 101),
        Label("Stun:", 161, 15),
        Digits(1062, 195, 15),  // Stun damage
        Spin(1063, 215, 15),
        Label("Physical:", 161, 40),
        Digits(1064, 195, 40),  // Physical damage
        Spin(1065, 215, 40),
        Label("Overflow:", 160, 65),
        Digits(1066, 195, 65),  // Overflow damage
        Spin(1067, 215, 65),
        Label("Combat:", 10, 15),
        // Natural Combat pool: derived, shown only.
        Control(1049, WindowKind::Edit, "", 45, 15, 25, 12, ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER),
        Group("Natural Pools:", 5, 5, 70, 115),
        Group("Armor:", 80, 75, 70, 45),
        Group("Damage Info:", 155, 5, 70, 80),
        Control(1061, WindowKind::Static, "OK", 160, 100, 60, 8, SS_CENTER),  // the condition
        Group("Condition:", 155, 85, 70, 35),
        Group("Modified Pools:", 80, 5, 70, 70),
    };
    return d;
}

}  // namespace

const DialogTemplate& CombatPageTemplate() {
    static const DialogTemplate d = MakeCombat();
    return d;
}

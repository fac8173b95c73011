// Dialog 130: the Statistics page of the Edit sheet.
#include "res/template_parts.h"

namespace {

using namespace folkrin_res;

ControlTemplate Label(const char* text, short x, short y, short cx, short cy) {
    return Control(IDC_STATIC, WindowKind::Static, text, x, y, cx, cy, SS_LEFT);
}
ControlTemplate ReadOnly(int id, short x, short y, short cx, short cy = 12) {
    return Control(id, WindowKind::Edit, "", x, y, cx, cy, kReadOnlyEdit);
}

DialogTemplate MakeStatistics() {
    DialogTemplate d;
    d.id = IDD_NPC_STATS;
    d.caption = "Statistics";
    d.cx = 332;
    d.cy = 127;
    d.style = kPageStyle;

    d.controls = {
        // Body to Willpower: natural value on the left, modified value on the right.
        Label("Body:", 13, 15, 41, 8),
        Digits(1000, 53, 15),
        Spin(1006, 73, 15),
        Label("Body:", 94, 15, 41, 8),
        Digits(1012, 134, 15),
        Spin(1013, 153, 15),
        Label("Quickness:", 13, 32, 41, 8),
        Digits(1001, 53, 32),
        Spin(1007, 73, 32),
        Label("Quickness:", 94, 32, 41, 8),
        Digits(1014, 134, 32),
        Spin(1015, 153, 32),
        Label("Strength:", 13, 49, 41, 8),
        Digits(1002, 53, 49),
        Spin(1008, 73, 49),
        Label("Strength:", 94, 49, 41, 8),
        Digits(1016, 134, 49),
        Spin(1017, 153, 49),
        Label("Charisma:", 13, 66, 41, 8),
        Digits(1003, 53, 66),
        Spin(1009, 73, 66),
        Label("Charisma:", 94, 66, 41, 8),
        Digits(1018, 134, 66),
        Spin(1019, 153, 66),
        Label("Intelligence:", 13, 83, 41, 8),
        Digits(1004, 53, 83),
        Spin(1010, 73, 83),
        Label("Intelligence:", 94, 83, 41, 8),
        Digits(1020, 134, 83),
        Spin(1021, 153, 83),
        Label("Willpower:", 13, 100, 41, 8),
        Digits(1005, 53, 100),
        Spin(1011, 73, 100),
        Label("Willpower:", 94, 100, 41, 8),
        Digits(1022, 134, 100),
        Spin(1023, 153, 100),
        // Essence in hundredths, shown with two decimals; changed only by its spins.
        Label("Essence:", 173, 15, 32, 8),
        ReadOnly(1024, 205, 15, 33),
        Spin(1041, 230, 13),
        Label("Essence:", 254, 15, 31, 8),
        ReadOnly(1025, 285, 15, 34),
        Spin(1042, 315, 13),
        Control(1053, WindowKind::CheckBox, "Uses Magic:", 173, 30, 65, 10,
                BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP),
        Label("Magic:", 173, 45, 41, 8),
        ReadOnly(1028, 213, 45, 25),
        Label("Magic:", 254, 45, 41, 8),
        Digits(1026, 294, 45),
        Spin(1027, 314, 45),
        Label("Reaction:", 173, 60, 41, 8),
        ReadOnly(1029, 213, 60, 25),
        Label("Reaction:", 254, 60, 41, 8),
        Digits(1030, 294, 60),
        Spin(1031, 314, 60),
        Label("Dice:", 173, 75, 41, 8),
        Digits(1032, 213, 75),
        Spin(1043, 235, 73),
        Label("Dice:", 254, 75, 41, 8),
        Digits(1033, 294, 75),
        Spin(1034, 314, 75),
        Label("Threat:", 173, 100, 35, 8),
        Digits(1035, 208, 100),
        Spin(1036, 228, 100),
        Label("Professional:", 243, 100, 45, 8),
        Digits(1037, 293, 100),
        Spin(1038, 313, 100),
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
    static const DialogTemplate d = MakeStatistics();
    return d;
}

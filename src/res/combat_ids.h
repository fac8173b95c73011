// Control ids of dialog 140, the Combat page: its template (dlg140.cpp), its page and its tests name the
// controls by these.
#pragma once

namespace combat_ids {

enum Id : int {
    IDC_NATURAL_COMBAT = 1049,
    IDC_MODIFIED_COMBAT = 1050,
    IDC_MAGIC_POOL = 1051,
    IDC_MAGIC_POOL_SPIN = 1052,
    IDC_RIGGING_POOL = 1053,
    IDC_RIGGING_POOL_SPIN = 1054,
    IDC_HACKING_POOL = 1055,
    IDC_HACKING_POOL_SPIN = 1056,
    IDC_BALLISTIC = 1057,
    IDC_BALLISTIC_SPIN = 1058,
    IDC_IMPACT = 1059,
    IDC_IMPACT_SPIN = 1060,
    IDC_CONDITION = 1061,
    IDC_STUN = 1062,
    IDC_STUN_SPIN = 1063,
    IDC_PHYSICAL = 1064,
    IDC_PHYSICAL_SPIN = 1065,
    IDC_OVERFLOW = 1066,
    IDC_OVERFLOW_SPIN = 1067,
    IDC_MODIFIED_COMBAT_SPIN = 1070,
};

}  // namespace combat_ids

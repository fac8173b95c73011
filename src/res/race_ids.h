// Control ids of dialog 131, the Race page: its template (dlg131.cpp), its page and its tests name the
// controls by these.
#pragma once

namespace race_ids {

enum Id : int {
    IDC_RACE_NOTES = 1031,
    IDC_OTHER_RACE_NOTES = 1032,
    IDC_RUN_MULTIPLIER = 1033,
    IDC_NATURAL_ARMOR = 1034,
    IDC_RACE = 1036,
    IDC_RUN_MULTIPLIER_SPIN = 1037,
    IDC_NATURAL_ARMOR_SPIN = 1038,
};

}  // namespace race_ids

// The record's damage operations. They reach the counters only through GetDamage and SetDamage,
// natural Body only through GetStat, and pass stun spill-over on through the virtual
// AddPhysicalDamage, so a derived record that overrides one of these changes the others too.
#include "model/damage_track.h"
#include "model/npc.h"

SHORT CNPC::GetWoundLevel() const {
    const SHORT nStun = GetDamage(damageStun);
    const SHORT nPhysical = GetDamage(damagePhysical);
    return WoundLevelOf(nStun, nPhysical);
}

void CNPC::AddStunDamage(SHORT nBoxes) {
    const SHORT nStun = GetDamage(damageStun);
    const int nSum = static_cast<int>(nStun) + static_cast<int>(nBoxes);
    if (nSum <= kTrackBoxes) {
        SetDamage(damageStun, static_cast<SHORT>(static_cast<WORD>(nSum)));
        return;
    }
    SetDamage(damageStun, kTrackBoxes);
    AddPhysicalDamage(static_cast<SHORT>(static_cast<WORD>(nSum - kTrackBoxes)));
}

void CNPC::AddPhysicalDamage(SHORT nBoxes) {
    const SHORT nPhysical = GetDamage(damagePhysical);
    const int nSum = static_cast<int>(nPhysical) + static_cast<int>(nBoxes);
    if (nSum <= kTrackBoxes) {
        SetDamage(damagePhysical, static_cast<SHORT>(static_cast<WORD>(nSum)));
        return;
    }
    SetDamage(damagePhysical, kTrackBoxes);
    const SHORT nOverflow = GetDamage(damageOverflow);
    // 16-bit arithmetic: the overflow counter wraps rather than overflowing a signed value.
    const WORD wNew = static_cast<WORD>(static_cast<WORD>(nOverflow) + static_cast<WORD>(nSum - kTrackBoxes));
    SetDamage(damageOverflow, static_cast<SHORT>(wNew));
}

int CNPC::GetCondition() const {
    const SHORT nPhysical = GetDamage(damagePhysical);
    const SHORT nStun = GetDamage(damageStun);
    const SHORT nOverflow = GetDamage(damageOverflow);
    const SHORT nBody = GetStat(statBody, valNatural);
    return ConditionOf(nPhysical, nStun, nOverflow, nBody);
}

// Damage and condition: the record's damage operations (CNPC::GetWoundLevel, AddStunDamage,
// AddPhysicalDamage, GetCondition) and the same rules on plain counter values, for values that are
// on screen and not yet in a record.
#pragma once

#include "model/damage_track.h"
#include "model/npc.h"

// The text shown for a condition code: "OK", "Unconscious", "Dying", "Dead"; "" for any other code.
const char* ConditionText(int nCondition);

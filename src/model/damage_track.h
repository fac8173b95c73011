// The damage track rules on plain counter values: the wound level and the condition. The record's
// GetWoundLevel and GetCondition apply them to its own counters; the Combat page applies them to
// the values on screen.
#pragma once

#include "model/npc.h"

// Boxes on the stun track and on the physical track; a track is full when its counter equals this.
inline constexpr SHORT kTrackBoxes = 10;

// What one counter adds to the wound level: 0 for 0 or less, 1 for 1-2, 2 for 3-5, 3 for 6 or more.
constexpr SHORT WoundContribution(SHORT nCounter) {
    return static_cast<SHORT>((nCounter >= 1 ? 1 : 0) + (nCounter >= 3 ? 1 : 0) + (nCounter >= 6 ? 1 : 0));
}

// The wound level, 0 to 6, of a stun and a physical counter.
constexpr SHORT WoundLevelOf(SHORT nStun, SHORT nPhysical) {
    return static_cast<SHORT>(WoundContribution(nStun) + WoundContribution(nPhysical));
}

// The condition code of the counters and natural Body: a full physical track outranks a full stun
// track, and death needs an overflow strictly above natural Body.
constexpr int ConditionOf(SHORT nPhysical, SHORT nStun, SHORT nOverflow, SHORT nNaturalBody) {
    if (nPhysical == kTrackBoxes) return nNaturalBody < nOverflow ? condDead : condDying;
    if (nStun == kTrackBoxes) return condUnconscious;
    return condOK;
}

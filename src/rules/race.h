// The race table: the five listed races with their running multiplier, natural body armor, notes
// and base attributes, and the rule that writes a race's attributes into a record.
#pragma once

#include <array>

#include "model/npc.h"
#include "platform/base/types.h"

struct RaceInfo {
    const char* pszName;
    const char* pszNotes;  // the full notes: the height-and-weight block, then the race's traits
    SHORT nRunMultiplier;
    SHORT nNaturalArmor;
    SHORT nStats[6];  // natural Body, Quickness, Strength, Charisma, Intelligence, Willpower
    SHORT nModifiedBody;
};

inline constexpr int kRaceCount = 5;

// The rows in the order of the race list: Human, Dwarf, Elf, Ork, Troll.
extern const std::array<RaceInfo, kRaceCount> g_raceTable;

// What a race text that matches no row gets.
inline constexpr SHORT kUnlistedRunMultiplier = 3;
inline constexpr SHORT kUnlistedNaturalArmor = 0;
inline constexpr const char kUnlistedRaceNotes[] = "";

// The row whose name equals the text without regard to letter case, or null.
const RaceInfo* FindRace(const CString& strRace);

// Writes a race's attributes into the record while its race-defaults flag is set: natural stats 0
// to 5, modified Body, modified stats 1 to 5 equal to the natural ones, and natural and modified
// Reaction = CalcNaturalReaction(Quickness, Intelligence). With the flag 0 nothing changes.
// Returns true when the record was written.
bool ApplyRaceAttributes(CNPC& npc, SHORT nBody, SHORT nQuickness, SHORT nStrength, SHORT nCharisma,
                         SHORT nIntelligence, SHORT nWillpower, SHORT nModifiedBody);
bool ApplyRaceAttributes(CNPC& npc, const RaceInfo& race);

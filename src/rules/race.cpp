/*
 * Holds the base values of the listed races, finds a row by name and copies its attributes into a
 * character record. FindRace yields a pointer into the constant table, or null, which the caller
 * must check before handing the row to the second ApplyRaceAttributes. That overload unpacks the
 * row into the first one, which does all the writing.
 */
#include "rules/race.h"

#include "rules/derivation.h"

const std::array<RaceInfo, kRaceCount> g_raceTable{{
    {"Human", "Height - 1.7m (average)\r\nWeight - 70kg (average)\r\n", 3, 0, {3, 3, 3, 3, 3, 3}, 3},
    {"Dwarf",
     "Height - 1.2m (average)\r\nWeight - 54kg (average)\r\nThermographic Vision\r\nResist disease (+2 Body)\r\n",
     2,
     0,
     {4, 2, 5, 3, 3, 4},
     4},
    {"Elf", "Height - 1.9m (average)\r\nWeight - 72kg (average)\r\nLow-Light Vision\r\n", 3, 0, {3, 4, 3, 5, 3, 3}, 3},
    {"Ork", "Height - 1.9m (average)\r\nWeight - 95kg (average)\r\nLow-Light Vision\r\n", 3, 0, {6, 3, 5, 2, 2, 3}, 6},
    {"Troll",
     "Height - 2.8m (average)\r\nWeight - 225kg (average)\r\nThermographic Vision\r\n+1 Reach\r\n",
     2,
     1,
     {8, 2, 7, 1, 1, 2},
     9},
}};

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive equality of two byte strings in a single-byte code page. The race names are
// plain ASCII, and no other byte of the code page folds onto an ASCII letter.
bool EqualNoCase(const CString& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        // Testing for the terminator first keeps the index inside b when a is the longer text.
        if (b[i] == '\0' || FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    // Rejects a text that is just the beginning of a name: "El" runs out while "Elf" still has a
    // letter left.
    return b[i] == '\0';
}

}  // namespace

const RaceInfo* FindRace(const CString& strRace) {
    for (const RaceInfo& row : g_raceTable) {
        if (EqualNoCase(strRace, row.pszName)) return &row;
    }
    return nullptr;
}

bool ApplyRaceAttributes(CNPC& npc, SHORT nBody, SHORT nQuickness, SHORT nStrength, SHORT nCharisma,
                         SHORT nIntelligence, SHORT nWillpower, SHORT nModifiedBody) {
    if (npc.GetRaceDefaults() == 0) return false;
    const SHORT nStats[6] = {nBody, nQuickness, nStrength, nCharisma, nIntelligence, nWillpower};
    // nStats is indexed by the stat constants themselves, so its order must match theirs from
    // statBody to statWillpower.
    for (int i = statBody; i <= statWillpower; ++i) npc.SetStat(i, valNatural, nStats[i]);
    // Body is left out of the loop below because its two values can differ: a Troll has 8 natural
    // and 9 modified.
    npc.SetStat(statBody, valModified, nModifiedBody);
    for (int i = statQuickness; i <= statWillpower; ++i) npc.SetStat(i, valModified, nStats[i]);
    // Computed from the arguments, and the same result goes to both values: a Troll's (2 + 1) / 2
    // gives 1.
    const SHORT nReaction = CalcNaturalReaction(nQuickness, nIntelligence);
    npc.SetStat(statReaction, valNatural, nReaction);
    npc.SetStat(statReaction, valModified, nReaction);
    return true;
}

bool ApplyRaceAttributes(CNPC& npc, const RaceInfo& race) {
    return ApplyRaceAttributes(npc, race.nStats[0], race.nStats[1], race.nStats[2], race.nStats[3], race.nStats[4],
                               race.nStats[5], race.nModifiedBody);
}

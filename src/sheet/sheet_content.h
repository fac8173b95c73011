// What a character's sheet says, for the terminal and for print: every text in UTF-8 and every value
// already derived by the game rules (Essence as "6.00", the Initiative, the natural Combat pool, the
// wound level and the condition). Whatever draws a sheet takes its values from here and works out
// none of its own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/npc.h"

// One attribute: its name, a short name for narrow tables, and its natural and modified values as
// the program shows them.
struct SheetStat {
    std::string name;
    std::string shortName;
    std::string natural;
    std::string modified;
};

struct SheetPool {
    std::string name;
    int value;
};

// A damage track of boxes: the counter is the number of filled boxes, out of `boxes`.
struct SheetTrack {
    std::string name;
    int filled;
    int boxes;
};

// A multi-line record text, one entry per line (the record's CR LF and lone CR are line breaks,
// control characters show as "?"). An empty text has no lines.
struct SheetText {
    std::string title;
    std::vector<std::string> lines;
};

inline constexpr int kSheetListCount = 6;

struct SheetContent {
    std::string streetName;
    std::string realName;
    std::string race;
    bool archetype = false;
    bool raceDefaults = false;

    std::array<SheetStat, kStatCount> stats;  // by stat index: Body .. Dice
    std::string reaction;                     // the modified Reaction
    std::string initiative;                   // modified Reaction + modified Dice "d6", e.g. "5 + 2d6"
    int threatRating = 0;
    int professionalRating = 0;

    std::array<SheetPool, kPoolCount> pools;  // by pool index: Combat, Magic, Hacking, Rigging
    int naturalCombatPool = 0;                // from the modified Quickness, Intelligence and Willpower

    int runMultiplier = 0;
    int naturalArmor = 0;
    int ballisticArmor = 0;
    int impactArmor = 0;

    SheetTrack physical;  // the physical and the stun monitor, ten boxes each
    SheetTrack stun;
    int overflow = 0;     // damage beyond a full physical track
    int woundLevel = 0;
    std::string condition;  // "OK", "Unconscious", "Dying", "Dead"

    SheetText description;
    SheetText raceNotes;
    SheetText otherRaceNotes;
    // Skills, Cyberware, Bioware, Gear, Spells, Powers, in that order.
    std::array<SheetText, kSheetListCount> lists;
};

SheetContent MakeSheetContent(const CNPC& npc);

// A record text as UTF-8 for showing: control characters other than tab and line breaks become "?"
// (a file cannot send commands to a terminal), and CR LF and lone CR become single line breaks.
std::string SheetDisplayText(const CString& str);

#include "cli/npc_sheet.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "sheet/sheet_content.h"

namespace {

// A multi-line text under its heading, indented; "(none)" when empty.
void Block(std::string& out, const SheetText& text) {
    out += text.title;
    out += ":\n";
    if (text.lines.empty()) {
        out += "  (none)\n";
        return;
    }
    for (const std::string& line : text.lines) {
        out += "  ";
        out += line;
        out += '\n';
    }
}

std::string Line(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* pszFormat, ...) {
    char buf[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(buf, sizeof buf, pszFormat, args);
    va_end(args);
    return buf;
}

}  // namespace

std::string FormatNpcSheet(const CNPC& npc) {
    const SheetContent s = MakeSheetContent(npc);
    std::string out;
    out += "Street name: " + s.streetName + "\n";
    out += "Real name:   " + s.realName + "\n";
    out += "Race:        " + s.race + "\n";
    out += std::string("Archetype:   ") + (s.archetype ? "yes" : "no") + "\n";
    out += "\n";
    Block(out, s.description);
    Block(out, s.raceNotes);
    Block(out, s.otherRaceNotes);
    out += "\n";
    out += Line("Running multiplier: %d\n", s.runMultiplier);
    out += Line("Natural armor:      %d\n", s.naturalArmor);
    out += "\n";
    out += Line("%-14s %8s %9s\n", "Stat", "Natural", "Modified");
    for (const SheetStat& stat : s.stats) {
        out += Line("%-14s %8s %9s\n", stat.name.c_str(), stat.natural.c_str(), stat.modified.c_str());
    }
    out += Line("Threat rating:       %d\n", s.threatRating);
    out += Line("Professional rating: %d\n", s.professionalRating);
    out += std::string("Race defaults:       ") + (s.raceDefaults ? "yes" : "no") + "\n";
    out += "\n";
    out += Line("Pools:  %s %d, %s %d, %s %d, %s %d\n", s.pools[poolCombat].name.c_str(), s.pools[poolCombat].value,
                s.pools[poolMagic].name.c_str(), s.pools[poolMagic].value, s.pools[poolHacking].name.c_str(),
                s.pools[poolHacking].value, s.pools[poolRigging].name.c_str(), s.pools[poolRigging].value);
    out += Line("Armor:  Ballistic %d, Impact %d\n", s.ballisticArmor, s.impactArmor);
    out += Line("Damage: Stun %d, Physical %d, Overflow %d (wound level %d)\n", s.stun.filled, s.physical.filled,
                s.overflow, s.woundLevel);
    out += "Condition: " + s.condition + "\n";
    out += "\n";
    for (const SheetText& list : s.lists) Block(out, list);
    return out;
}

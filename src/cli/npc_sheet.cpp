#include "cli/npc_sheet.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/base/codepage.h"
#include "rules/damage.h"
#include "rules/derivation.h"

namespace {

// A record text for the terminal: UTF-8, with CR LF and lone CR shown as line breaks, and every
// other control character shown as "?" so that a file cannot send commands to the terminal.
std::string Display(const CString& str) {
    CString safe = str;
    for (char& c : safe) {
        const auto by = static_cast<unsigned char>(c);
        const bool bControl = (by < 0x20 && by != '\t' && by != '\r' && by != '\n') || by == 0x7F || by == 0x81 ||
                              by == 0x8D || by == 0x8F || by == 0x90 || by == 0x9D;
        if (bControl) c = '?';
    }
    std::string utf8 = Cp1252ToUtf8(safe);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            out += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

// A multi-line text under its heading, indented; "(none)" when empty.
void Block(std::string& out, const char* pszHeading, const CString& str) {
    out += pszHeading;
    out += ":\n";
    std::string text = Display(str);
    if (text.empty()) {
        out += "  (none)\n";
        return;
    }
    if (text.back() == '\n') text.pop_back();
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        out += "  ";
        out += text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        out += '\n';
        if (nl == std::string::npos) break;
        start = nl + 1;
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

const char* const kStatNames[kStatCount] = {"Body",      "Quickness", "Strength", "Charisma", "Intelligence",
                                            "Willpower", "Essence",   "Magic",    "Reaction", "Dice"};

}  // namespace

std::string FormatNpcSheet(const CNPC& npc) {
    std::string out;
    out += "Street name: " + Display(npc.GetStreetName()) + "\n";
    out += "Real name:   " + Display(npc.GetRealName()) + "\n";
    out += "Race:        " + Display(npc.GetRace()) + "\n";
    out += std::string("Archetype:   ") + (npc.GetArchetype() != 0 ? "yes" : "no") + "\n";
    out += "\n";
    Block(out, "Description", npc.GetDescription());
    Block(out, "Race notes", npc.GetRaceNotes());
    Block(out, "Other race notes", npc.GetOtherRaceNotes());
    out += "\n";
    out += Line("Running multiplier: %d\n", npc.GetRunMultiplier());
    out += Line("Natural armor:      %d\n", npc.GetNaturalArmor());
    out += "\n";
    out += Line("%-14s %8s %9s\n", "Stat", "Natural", "Modified");
    for (int i = 0; i < kStatCount; ++i) {
        const SHORT nNatural = npc.GetStat(i, valNatural);
        const SHORT nModified = npc.GetStat(i, valModified);
        if (i == statEssence) {
            out += Line("%-14s %8s %9s\n", kStatNames[i], FormatEssence(nNatural).c_str(),
                        FormatEssence(nModified).c_str());
        } else {
            out += Line("%-14s %8d %9d\n", kStatNames[i], nNatural, nModified);
        }
    }
    out += Line("Threat rating:       %d\n", npc.GetThreatRating());
    out += Line("Professional rating: %d\n", npc.GetProfessionalRating());
    out += std::string("Race defaults:       ") + (npc.GetRaceDefaults() != 0 ? "yes" : "no") + "\n";
    out += "\n";
    out += Line("Pools:  Combat %d, Magic %d, Hacking %d, Rigging %d\n", npc.GetPool(poolCombat),
                npc.GetPool(poolMagic), npc.GetPool(poolHacking), npc.GetPool(poolRigging));
    out += Line("Armor:  Ballistic %d, Impact %d\n", npc.GetBallisticArmor(), npc.GetImpactArmor());
    out += Line("Damage: Stun %d, Physical %d, Overflow %d (wound level %d)\n", npc.GetDamage(damageStun),
                npc.GetDamage(damagePhysical), npc.GetDamage(damageOverflow), npc.GetWoundLevel());
    out += std::string("Condition: ") + ConditionText(npc.GetCondition()) + "\n";
    out += "\n";
    Block(out, "Skills", npc.GetSkills());
    Block(out, "Cyberware", npc.GetCyberware());
    Block(out, "Bioware", npc.GetBioware());
    Block(out, "Gear", npc.GetGear());
    Block(out, "Spells", npc.GetSpells());
    Block(out, "Powers", npc.GetPowers());
    return out;
}

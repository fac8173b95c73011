/*
 * Gathers a character record into one SheetContent for display. MakeSheetContent converts names to
 * UTF-8 and stats to text at once, while the long texts stay in the record and are converted when
 * SheetText::Lines or Stream reads them. The result therefore depends on the record staying alive
 * and unchanged. SheetDisplayText and Stream replace control characters through the same
 * SheetDisplayByte.
 */
#include "sheet/sheet_content.h"

#include "platform/base/codepage.h"
#include "rules/damage.h"
#include "rules/derivation.h"

namespace {

// Indexed by stat number, as are the short names below, so the order must follow the stat
// constants.
const char* const kStatNames[kStatCount] = {"Body",      "Quickness", "Strength", "Charisma", "Intelligence",
                                            "Willpower", "Essence",   "Magic",    "Reaction", "Dice"};
const char* const kStatShortNames[kStatCount] = {"Bod", "Qui", "Str", "Cha", "Int", "Wil", "Ess", "Mag", "Rea", "Dice"};
const char* const kPoolNames[kPoolCount] = {"Combat", "Magic", "Hacking", "Rigging"};

std::string StatText(int nStat, SHORT nValue) {
    if (nStat == statEssence) return FormatEssence(nValue);
    return std::to_string(nValue);
}

// Stores the address of the string, so it must be given one that lives in the record, not a
// temporary.
SheetText TextOf(const char* pszTitle, const CString& str) { return SheetText{pszTitle, &str}; }

}  // namespace

std::vector<std::string> SheetText::Lines() const {
    std::vector<std::string> lines;
    if (Empty()) return lines;
    // Stream reports breaks between lines, not the start of the first, so that line is added here.
    // "a\r\n\r\nb" gives "a", "" and "b"; "a\r\n" gives just "a".
    lines.emplace_back();
    Stream([&](std::string_view piece) { lines.back() += piece; }, [&] { lines.emplace_back(); });
    return lines;
}

std::string SheetDisplayText(const CString& str) {
    CString safe = str;
    // Must run before the conversion, while one byte is one character. Byte 0xC1 becomes C3 81 in
    // UTF-8, and the 81 would then be mistaken for a control character.
    for (char& c : safe) c = SheetDisplayByte(static_cast<unsigned char>(c));
    const std::string utf8 = Cp1252ToUtf8(safe);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so a match here is a real
        // CR. "a\r\nb\rc" becomes "a\nb\nc"; unlike Lines, a break at the very end is kept.
        if (utf8[i] == '\r') {
            out += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

SheetContent MakeSheetContent(const CNPC& npc) {
    SheetContent s;
    s.streetName = SheetDisplayText(npc.GetStreetName());
    s.realName = SheetDisplayText(npc.GetRealName());
    s.race = SheetDisplayText(npc.GetRace());
    s.archetype = npc.GetArchetype() != 0;
    s.raceDefaults = npc.GetRaceDefaults() != 0;

    for (int i = 0; i < kStatCount; ++i) {
        s.stats[i] = {kStatNames[i], kStatShortNames[i], StatText(i, npc.GetStat(i, valNatural)),
                      StatText(i, npc.GetStat(i, valModified))};
    }
    // Copies the text made in the loop above, so it has to come after it.
    s.reaction = s.stats[statReaction].modified;
    s.initiative = FormatInitiative(npc.GetStat(statReaction, valModified), npc.GetStat(statDice, valModified));
    s.threatRating = npc.GetThreatRating();
    s.professionalRating = npc.GetProfessionalRating();

    for (int i = 0; i < kPoolCount; ++i) s.pools[i] = {kPoolNames[i], npc.GetPool(i)};
    // Despite the field's name the inputs are modified values: 5, 4 and 4 sum to 13 and give 6.
    s.naturalCombatPool =
        CalcNaturalCombatPool(npc.GetStat(statQuickness, valModified), npc.GetStat(statIntelligence, valModified),
                              npc.GetStat(statWillpower, valModified));

    s.runMultiplier = npc.GetRunMultiplier();
    s.naturalArmor = npc.GetNaturalArmor();
    s.ballisticArmor = npc.GetBallisticArmor();
    s.impactArmor = npc.GetImpactArmor();

    s.physical = {"Physical", npc.GetDamage(damagePhysical), kTrackBoxes};
    s.stun = {"Stun", npc.GetDamage(damageStun), kTrackBoxes};
    s.overflow = npc.GetDamage(damageOverflow);
    s.woundLevel = npc.GetWoundLevel();
    s.condition = ConditionText(npc.GetCondition());

    s.description = TextOf("Description", npc.GetDescription());
    s.raceNotes = TextOf("Race notes", npc.GetRaceNotes());
    s.otherRaceNotes = TextOf("Other race notes", npc.GetOtherRaceNotes());
    s.lists = {TextOf("Skills", npc.GetSkills()),   TextOf("Cyberware", npc.GetCyberware()),
               TextOf("Bioware", npc.GetBioware()), TextOf("Gear", npc.GetGear()),
               TextOf("Spells", npc.GetSpells()),   TextOf("Powers", npc.GetPowers())};
    return s;
}

/*
 * Hands a value to the record's setter that belongs to a JSON key, with one function for each kind
 * of value. The fast reader chooses the function by the Kind in kKeys and checks type and range
 * beforehand. A name without a branch is ignored with no error, so a key added to kKeys needs a
 * branch here as well.
 */
#include "format/record_keys.h"

namespace format_detail {

// The text must already be in the record's code page; nothing is converted here.
void SetText(CNPC& npc, std::string_view name, const CString& str) {
    if (name == "streetName")
        npc.SetStreetName(str);
    else if (name == "realName")
        npc.SetRealName(str);
    else if (name == "description")
        npc.SetDescription(str);
    else if (name == "race")
        npc.SetRace(str);
    else if (name == "raceNotes")
        npc.SetRaceNotes(str);
    else if (name == "otherRaceNotes")
        npc.SetOtherRaceNotes(str);
    else if (name == "skills")
        npc.SetSkills(str);
    else if (name == "cyberware")
        npc.SetCyberware(str);
    else if (name == "bioware")
        npc.SetBioware(str);
    else if (name == "gear")
        npc.SetGear(str);
    else if (name == "spells")
        npc.SetSpells(str);
    else if (name == "powers")
        npc.SetPowers(str);
}

void SetShort(CNPC& npc, std::string_view name, SHORT n) {
    if (name == "runMultiplier")
        npc.SetRunMultiplier(n);
    else if (name == "naturalArmor")
        npc.SetNaturalArmor(n);
    else if (name == "threatRating")
        npc.SetThreatRating(n);
    else if (name == "professionalRating")
        npc.SetProfessionalRating(n);
    else if (name == "ballisticArmor")
        npc.SetBallisticArmor(n);
    else if (name == "impactArmor")
        npc.SetImpactArmor(n);
}

// Narrows to BOOL unchecked, so the caller must have limited n to 32 bits.
void SetLong(CNPC& npc, std::string_view name, int64_t n) {
    if (name == "raceDefaults")
        npc.SetRaceDefaults(static_cast<BOOL>(n));
    else if (name == "archetype")
        npc.SetArchetype(static_cast<BOOL>(n));
}

// Both stat arrays go through SetStat, told apart by its second argument. idx is passed on
// unchecked.
void SetElement(CNPC& npc, std::string_view name, int idx, SHORT n) {
    if (name == "naturalStats")
        npc.SetStat(idx, valNatural, n);
    else if (name == "modifiedStats")
        npc.SetStat(idx, valModified, n);
    else if (name == "pools")
        npc.SetPool(idx, n);
    else if (name == "damage")
        npc.SetDamage(idx, n);
}

}  // namespace format_detail

// Helpers shared by the fuzz targets: a field-by-field comparison of two records through their get
// operations (written here, independently of the model's own comparison), the .npc bytes of a record
// and a check that stops the run with a message when a property does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/npc.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

// A property that does not hold is a finding: print it and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond, ...)                                       \
    do {                                                            \
        if (!(cond)) {                                              \
            std::fprintf(stderr, "property failed: %s\n  ", #cond); \
            std::fprintf(stderr, __VA_ARGS__);                      \
            std::fprintf(stderr, "\n");                             \
            std::abort();                                           \
        }                                                           \
    } while (0)

// The name of the first field in which the two records differ, or "" when they are equal.
inline std::string FirstDifference(const CNPC& a, const CNPC& b) {
    if (a.GetStreetName() != b.GetStreetName()) return "street name";
    if (a.GetRealName() != b.GetRealName()) return "real name";
    if (a.GetDescription() != b.GetDescription()) return "description";
    if (a.GetRace() != b.GetRace()) return "race";
    if (a.GetRaceNotes() != b.GetRaceNotes()) return "race notes";
    if (a.GetOtherRaceNotes() != b.GetOtherRaceNotes()) return "other race notes";
    if (a.GetRunMultiplier() != b.GetRunMultiplier()) return "running multiplier";
    if (a.GetNaturalArmor() != b.GetNaturalArmor()) return "natural armor";
    for (int i = 0; i < kStatCount; ++i) {
        if (a.GetStat(i, valNatural) != b.GetStat(i, valNatural)) return "natural stat " + std::to_string(i);
        if (a.GetStat(i, valModified) != b.GetStat(i, valModified)) return "modified stat " + std::to_string(i);
    }
    for (int i = 0; i < kPoolCount; ++i) {
        if (a.GetPool(i) != b.GetPool(i)) return "pool " + std::to_string(i);
    }
    if (a.GetRaceDefaults() != b.GetRaceDefaults()) return "race-defaults flag";
    if (a.GetThreatRating() != b.GetThreatRating()) return "threat rating";
    if (a.GetProfessionalRating() != b.GetProfessionalRating()) return "professional rating";
    if (a.GetSkills() != b.GetSkills()) return "skills";
    if (a.GetCyberware() != b.GetCyberware()) return "cyberware";
    if (a.GetBioware() != b.GetBioware()) return "bioware";
    if (a.GetGear() != b.GetGear()) return "gear";
    if (a.GetSpells() != b.GetSpells()) return "spells";
    if (a.GetPowers() != b.GetPowers()) return "powers";
    if (a.GetBallisticArmor() != b.GetBallisticArmor()) return "ballistic armor";
    if (a.GetImpactArmor() != b.GetImpactArmor()) return "impact armor";
    for (int i = 0; i < kDamageTrackCount; ++i) {
        if (a.GetDamage(i) != b.GetDamage(i)) return "damage " + std::to_string(i);
    }
    if (a.GetArchetype() != b.GetArchetype()) return "archetype flag";
    return "";
}

// The .npc bytes of a record, written through the archive as a save does.
inline std::string RecordBytes(CNPC& npc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    ar.Close();
    return file.GetData();
}

// Loads .npc bytes into npc (a fresh record); the archive's exceptions pass through.
inline void LoadRecordBytes(const std::string& bytes, CNPC& npc) {
    CMemFile file(bytes);
    file.SetFilePath(CPath::FromUtf8("fuzz.npc"));
    CArchive ar(&file, CArchive::load);
    npc.Serialize(ar);
    ar.Close();
}

// The keys of a character's JSON and the record's setters by key, shared by the JSON readers of
// this folder (not seen outside it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/npc.h"
#include "rules/damage.h"

namespace format_detail {

// The keys of the record, in its order.
enum class Kind { text, int16, int32, array16 };

struct Key {
    const char* pszName;
    Kind kind;
    size_t nCount;  // for arrays
};

inline constexpr Key kKeys[] = {
    {"streetName", Kind::text, 0},
    {"realName", Kind::text, 0},
    {"description", Kind::text, 0},
    {"race", Kind::text, 0},
    {"raceNotes", Kind::text, 0},
    {"otherRaceNotes", Kind::text, 0},
    {"runMultiplier", Kind::int16, 0},
    {"naturalArmor", Kind::int16, 0},
    {"naturalStats", Kind::array16, kStatCount},
    {"modifiedStats", Kind::array16, kStatCount},
    {"raceDefaults", Kind::int32, 0},
    {"threatRating", Kind::int16, 0},
    {"professionalRating", Kind::int16, 0},
    {"pools", Kind::array16, kPoolCount},
    {"ballisticArmor", Kind::int16, 0},
    {"impactArmor", Kind::int16, 0},
    {"damage", Kind::array16, kDamageTrackCount},
    {"skills", Kind::text, 0},
    {"cyberware", Kind::text, 0},
    {"bioware", Kind::text, 0},
    {"gear", Kind::text, 0},
    {"spells", Kind::text, 0},
    {"powers", Kind::text, 0},
    {"archetype", Kind::int32, 0},
};

void SetText(CNPC& npc, std::string_view name, const CString& str);
void SetShort(CNPC& npc, std::string_view name, SHORT n);
void SetLong(CNPC& npc, std::string_view name, int64_t n);
void SetElement(CNPC& npc, std::string_view name, int idx, SHORT n);

}  // namespace format_detail

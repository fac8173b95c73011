/*
 * Turns a character record into JSON text and back. On export the getters fill an ordered object,
 * which is then written key by key. An import goes through stages, each of which can end it:
 * parsing, the outer type, repeated keys, unknown keys, derived keys, and last the record's own
 * keys, which a table leads through checked readers into the setters of a new record. A reader
 * that returns false has set the error text and left its output value alone. Key names stand in
 * the export, the table and the setter chains, so a new key belongs in all three.
 */
#include "cli/npc_json.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/base/codepage.h"
#include "rules/damage.h"

using Json = nlohmann::ordered_json;

namespace {

// The keys of the record, in its order.
enum class Kind { text, int16, int32, array16 };

// One entry of the import's table: kind picks the reader and the setter chain, and nCount is the
// exact length an array must have; the other kinds leave it at 0, unread.
struct Key {
    const char* pszName;
    Kind kind;
    size_t nCount;  // for arrays
};

// The import walks this table and not the JSON text, so keys may come in any order there, and the
// order here decides which missing or wrong key is reported first. Each kind has to match what
// NpcToJson writes, or an export could not be read back.
constexpr Key kKeys[] = {
    {"streetName", Kind::text, 0},     {"realName", Kind::text, 0},
    {"description", Kind::text, 0},    {"race", Kind::text, 0},
    {"raceNotes", Kind::text, 0},      {"otherRaceNotes", Kind::text, 0},
    {"runMultiplier", Kind::int16, 0}, {"naturalArmor", Kind::int16, 0},
    {"naturalStats", Kind::array16, kStatCount}, {"modifiedStats", Kind::array16, kStatCount},
    {"raceDefaults", Kind::int32, 0},  {"threatRating", Kind::int16, 0},
    {"professionalRating", Kind::int16, 0}, {"pools", Kind::array16, kPoolCount},
    {"ballisticArmor", Kind::int16, 0}, {"impactArmor", Kind::int16, 0},
    {"damage", Kind::array16, kDamageTrackCount}, {"skills", Kind::text, 0},
    {"cyberware", Kind::text, 0},      {"bioware", Kind::text, 0},
    {"gear", Kind::text, 0},           {"spells", Kind::text, 0},
    {"powers", Kind::text, 0},         {"archetype", Kind::int32, 0},
};

// Read-only keys of the export.
constexpr const char* kDerivedKeys[] = {"condition", "woundLevel"};

// dump() throws on a string that is not valid UTF-8, so record texts are converted before they
// enter a Json value.
Json Text(const CString& str) { return Json(Cp1252ToUtf8(str)); }

// The position in the array is the stat's index, which the import hands back to SetStat.
Json Stats(const CNPC& npc, int nWhich) {
    Json a = Json::array();
    for (int i = 0; i < kStatCount; ++i) a.push_back(npc.GetStat(i, nWhich));
    return a;
}

// Begins the messages about a key; for an array element the index is appended, as in key
// "damage"[1].
std::string Quoted(const std::string& key) { return "key \"" + key + "\""; }

std::string DescribeType(const Json& v) {
    // type_name() says "number" for every number, so without this case a refused 2.5 would read
    // "expected a whole number, found number".
    if (v.is_number_float()) return "a number with a fraction";
    return std::string(v.type_name());
}

// A whole number within [lo, hi], or an error text.
bool ReadInteger(const Json& v, int64_t lo, int64_t hi, const char* pszBits, const std::string& where,
                 int64_t* pValue, std::string* pError) {
    // The parser stores a number written with a point or an exponent as floating point, so 1.0 and
    // 1e3 are refused as well.
    if (!v.is_number_integer()) {
        *pError = where + ": expected a whole number, found " + DescribeType(v);
        return false;
    }
    bool bInRange;
    std::string text;
    // Whole numbers without a minus sign are stored unsigned. Read as int64_t,
    // 18446744073709551615 would become -1 and pass a signed range, so the comparison is made
    // unsigned. Only hi is tested here, which relies on lo being zero or less and hi not being
    // negative, as in the calls below.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        bInRange = u <= static_cast<uint64_t>(hi);
        text = std::to_string(u);
        if (bInRange) *pValue = static_cast<int64_t>(u);
    } else {
        const int64_t s = v.get<int64_t>();
        bInRange = s >= lo && s <= hi;
        text = std::to_string(s);
        if (bInRange) *pValue = s;
    }
    if (!bInRange) {
        *pError = where + ": " + text + " is outside the " + pszBits + " range " + std::to_string(lo) + " to " +
                  std::to_string(hi);
        return false;
    }
    return true;
}

// The range is checked before the cast, so narrowing loses nothing: 32767 passes, while 32768 is
// refused and *pValue keeps its old value.
bool ReadShort(const Json& v, const std::string& where, SHORT* pValue, std::string* pError) {
    int64_t n = 0;
    if (!ReadInteger(v, INT16_MIN, INT16_MAX, "signed 16-bit", where, &n, pError)) return false;
    *pValue = static_cast<SHORT>(n);
    return true;
}

bool ReadText(const Json& v, const std::string& where, CString* pValue, std::string* pError) {
    if (!v.is_string()) {
        *pError = where + ": expected a text, found " + DescribeType(v);
        return false;
    }
    const std::string& utf8 = v.get_ref<const std::string&>();
    size_t nBad = 0;
    // On failure nBad is the byte offset of the character that has no place in the code page. The
    // loop below extends it over the continuation bytes, so that a character of three bytes is
    // quoted whole in the message.
    std::optional<std::string> text = Utf8ToCp1252(utf8, &nBad);
    if (!text) {
        // Name the character: the JSON parser has already checked that the text is valid UTF-8.
        size_t nLen = 1;
        while (nBad + nLen < utf8.size() && (static_cast<unsigned char>(utf8[nBad + nLen]) & 0xC0) == 0x80) ++nLen;
        *pError = where + ": the character \"" + utf8.substr(nBad, nLen) +
                  "\" cannot be stored in the Windows-1252 code page of character files";
        return false;
    }
    *pValue = std::move(*text);
    return true;
}

}  // namespace

// ordered_json keeps the order of insertion, so the order of these assignments is the order of the
// output.
std::string NpcToJson(const CNPC& npc) {
    Json j;
    j["streetName"] = Text(npc.GetStreetName());
    j["realName"] = Text(npc.GetRealName());
    j["description"] = Text(npc.GetDescription());
    j["race"] = Text(npc.GetRace());
    j["raceNotes"] = Text(npc.GetRaceNotes());
    j["otherRaceNotes"] = Text(npc.GetOtherRaceNotes());
    j["runMultiplier"] = npc.GetRunMultiplier();
    j["naturalArmor"] = npc.GetNaturalArmor();
    j["naturalStats"] = Stats(npc, valNatural);
    j["modifiedStats"] = Stats(npc, valModified);
    j["raceDefaults"] = npc.GetRaceDefaults();
    j["threatRating"] = npc.GetThreatRating();
    j["professionalRating"] = npc.GetProfessionalRating();
    Json pools = Json::array();
    for (int i = 0; i < kPoolCount; ++i) pools.push_back(npc.GetPool(i));
    j["pools"] = pools;
    j["ballisticArmor"] = npc.GetBallisticArmor();
    j["impactArmor"] = npc.GetImpactArmor();
    Json damage = Json::array();
    for (int i = 0; i < kDamageTrackCount; ++i) damage.push_back(npc.GetDamage(i));
    j["damage"] = damage;
    j["skills"] = Text(npc.GetSkills());
    j["cyberware"] = Text(npc.GetCyberware());
    j["bioware"] = Text(npc.GetBioware());
    j["gear"] = Text(npc.GetGear());
    j["spells"] = Text(npc.GetSpells());
    j["powers"] = Text(npc.GetPowers());
    j["archetype"] = npc.GetArchetype();
    // These two names also stand in kDerivedKeys; without that, an import would refuse an exported
    // record for holding an unknown key.
    j["condition"] = ConditionText(npc.GetCondition());
    j["woundLevel"] = npc.GetWoundLevel();
    // One key per line, each value compact: the arrays stay on one line.
    std::string out = "{\n";
    bool bFirst = true;
    for (const auto& item : j.items()) {
        // The comma goes before every key but the first, since JSON allows none after the last.
        if (!bFirst) out += ",\n";
        bFirst = false;
        // Without an indent dump() writes an array as [3,0,2], and it escapes quotes and line
        // breaks, so a text of many lines still takes one line here.
        out += "  " + Json(item.key()).dump() + ": " + item.value().dump();
    }
    out += "\n}\n";
    return out;
}

// pError must point to a string, as the failing paths write to it unchecked; on success it is not
// touched. The caller never gets a half-filled record: the new one is handed over only at the end
// and freed on an earlier return.
std::unique_ptr<CNPC> NpcFromJson(std::string_view json, std::string* pError) {
    std::set<std::string> seen;
    std::string duplicate;
    // The parsed object holds one value per key, so a repeated key leaves no trace in it and has
    // to be noticed during parsing. Depth 1 means the keys of the outermost object. The first
    // repeat is the one remembered, and returning true keeps each element in the result.
    const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1 && parsed.is_string()) {
            if (!seen.insert(parsed.get<std::string>()).second && duplicate.empty()) duplicate = parsed.get<std::string>();
        }
        return true;
    };
    Json j;
    try {
        j = Json::parse(json.begin(), json.end(), noteKeys);
    } catch (const Json::exception& e) {  // parse errors and numbers beyond a double (1e999)
        std::string what = e.what();
        // The library's messages begin with a tag such as "[json.exception.parse_error.101] "; the
        // cut runs through the "] " and leaves the readable part.
        const size_t close = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
        *pError = "not valid JSON: " + what;
        return nullptr;
    }
    // A text such as [1,2] is valid JSON and gets this far; the key lookups below need an object.
    if (!j.is_object()) {
        *pError = "expected a JSON object with the keys of a character, found " + DescribeType(j);
        return nullptr;
    }
    if (!duplicate.empty()) {
        *pError = Quoted(duplicate) + " appears more than once";
        return nullptr;
    }
    // Comes before the search for missing keys, so a misspelt "streetNme" is reported as unknown
    // and not as a missing "streetName".
    for (const auto& item : j.items()) {
        bool bKnown = false;
        for (const Key& k : kKeys) bKnown = bKnown || item.key() == k.pszName;
        for (const char* d : kDerivedKeys) bKnown = bKnown || item.key() == d;
        if (!bKnown) {
            *pError = "unknown " + Quoted(item.key());
            return nullptr;
        }
    }
    if (j.contains("condition") && !j["condition"].is_string()) {
        *pError = Quoted("condition") + ": expected a text, found " + DescribeType(j["condition"]);
        return nullptr;
    }
    // The key may be absent, but when present it must be a 16-bit whole number; n serves only this
    // check and is then dropped.
    if (j.contains("woundLevel")) {
        int64_t n = 0;
        if (!ReadInteger(j["woundLevel"], INT16_MIN, INT16_MAX, "signed 16-bit", Quoted("woundLevel"), &n, pError))
            return nullptr;
    }

    auto pNew = std::make_unique<CNPC>();
    for (const Key& k : kKeys) {
        const std::string where = Quoted(k.pszName);
        // Tested before j[...] is used, because operator[] on a non-const object would add the
        // missing key with a null value.
        if (!j.contains(k.pszName)) {
            *pError = "missing " + where;
            return nullptr;
        }
        const Json& v = j[k.pszName];
        // As a std::string, so that == in the chains below compares characters and not addresses.
        const std::string name = k.pszName;
        // The chains have no final else: a table key without a branch of its own would be checked
        // and then silently dropped.
        switch (k.kind) {
            case Kind::text: {
                CString str;
                if (!ReadText(v, where, &str, pError)) return nullptr;
                if (name == "streetName") pNew->SetStreetName(str);
                else if (name == "realName") pNew->SetRealName(str);
                else if (name == "description") pNew->SetDescription(str);
                else if (name == "race") pNew->SetRace(str);
                else if (name == "raceNotes") pNew->SetRaceNotes(str);
                else if (name == "otherRaceNotes") pNew->SetOtherRaceNotes(str);
                else if (name == "skills") pNew->SetSkills(str);
                else if (name == "cyberware") pNew->SetCyberware(str);
                else if (name == "bioware") pNew->SetBioware(str);
                else if (name == "gear") pNew->SetGear(str);
                else if (name == "spells") pNew->SetSpells(str);
                else if (name == "powers") pNew->SetPowers(str);
                break;
            }
            case Kind::int16: {
                SHORT n = 0;
                if (!ReadShort(v, where, &n, pError)) return nullptr;
                if (name == "runMultiplier") pNew->SetRunMultiplier(n);
                else if (name == "naturalArmor") pNew->SetNaturalArmor(n);
                else if (name == "threatRating") pNew->SetThreatRating(n);
                else if (name == "professionalRating") pNew->SetProfessionalRating(n);
                else if (name == "ballisticArmor") pNew->SetBallisticArmor(n);
                else if (name == "impactArmor") pNew->SetImpactArmor(n);
                break;
            }
            case Kind::int32: {
                int64_t n = 0;
                // The whole signed 32-bit range is accepted, not just 0 and 1.
                if (!ReadInteger(v, INT32_MIN, INT32_MAX, "signed 32-bit", where, &n, pError)) return nullptr;
                if (name == "raceDefaults") pNew->SetRaceDefaults(static_cast<BOOL>(n));
                else if (name == "archetype") pNew->SetArchetype(static_cast<BOOL>(n));
                break;
            }
            case Kind::array16: {
                // The length must match exactly: a short array is not filled up with zeros, and a
                // long one would lead to indexes beyond the record's count.
                if (!v.is_array() || v.size() != k.nCount) {
                    *pError = where + ": expected an array of " + std::to_string(k.nCount) + " whole numbers, found " +
                              (v.is_array() ? "an array of " + std::to_string(v.size()) : DescribeType(v));
                    return nullptr;
                }
                for (size_t i = 0; i < k.nCount; ++i) {
                    SHORT n = 0;
                    // Elements before a refused one are already set, which does no harm because
                    // pNew is discarded on return.
                    if (!ReadShort(v[i], where + "[" + std::to_string(i) + "]", &n, pError)) return nullptr;
                    const int idx = static_cast<int>(i);
                    if (name == "naturalStats") pNew->SetStat(idx, valNatural, n);
                    else if (name == "modifiedStats") pNew->SetStat(idx, valModified, n);
                    else if (name == "pools") pNew->SetPool(idx, n);
                    else if (name == "damage") pNew->SetDamage(idx, n);
                }
                break;
            }
        }
    }
    return pNew;
}

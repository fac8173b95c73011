#include "format/npc_json.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "rules/damage.h"

using Json = nlohmann::ordered_json;

namespace {

// The keys of the record, in its order.
enum class Kind { text, int16, int32, array16 };

struct Key {
    const char* pszName;
    Kind kind;
    size_t nCount;  // for arrays
};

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

Json Stats(const CNPC& npc, int nWhich) {
    Json a = Json::array();
    for (int i = 0; i < kStatCount; ++i) a.push_back(npc.GetStat(i, nWhich));
    return a;
}

std::string Quoted(const std::string& key) { return "key \"" + key + "\""; }

// What a value of a record key was found to be, for the messages. bHugeWhole: the value is a whole
// number beyond 64 bits, which the parser gives as a floating-point one.
std::string DescribeType(const Json& v, bool bHugeWhole = false) {
    if (v.is_number_float()) return bHugeWhole ? "a whole number beyond 64 bits" : "a number with a fraction";
    return std::string(v.type_name());
}

bool IsRecordKey(const std::string& key) {
    for (const Key& k : kKeys) {
        if (key == k.pszName) return true;
    }
    for (const char* d : kDerivedKeys) {
        if (key == d) return true;
    }
    return false;
}

// A parser message for a person: without the library's error code, and without the whole of a long
// token that the parser quotes (it may be a text of many megabytes).
std::string ParserMessage(std::string what) {
    const size_t close = what.find("] ");
    if (what.rfind("[json.exception", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
    constexpr size_t kLongest = 240;
    if (what.size() > kLongest) {
        size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(what[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        what.resize(cut);
        what += "...";
    }
    return what;
}

// The arrays of a record are short: elements beyond this many are counted, not kept.
constexpr size_t kKeptElements = 64;

// Builds the record's object from the parser's events and refuses at once what no character holds
// (an unknown or repeated key, a value nested below the arrays), so that hostile input costs no more
// memory than the texts it holds, and reading stops at the fault. Another value than an object is
// read on without being kept, to tell JSON that is not a character from text that is not JSON,
// but no deeper than a record goes.
class RecordBuilder {
public:
    Json root;
    std::string error;  // why the events were refused

    // Where a value of a record key was a whole number beyond 64 bits, the number as written
    // (the parser gives such a number as a floating-point one), by the place named in messages.
    std::map<std::string, std::string> hugeWholes;
    // The number of elements of an array that had more than were kept, by key.
    std::map<std::string, size_t> arrayLengths;

    bool IsHugeWhole(const std::string& where, const Json& v) const {
        return v.is_number_float() && hugeWholes.count(where) != 0;
    }

    // After a parse without a refusal: the error when the document is not an object.
    void Finish() {
        if (m_bNotObject && error.empty()) error = NotAnObject("array");
    }

    bool null() { return Value(nullptr); }
    bool boolean(bool b) { return Value(b); }
    bool number_integer(Json::number_integer_t n) { return Value(n); }
    bool number_unsigned(Json::number_unsigned_t n) { return Value(n); }
    bool number_float(Json::number_float_t d, const Json::string_t& literal) {
        const bool bWhole = literal.find_first_of(".eE") == std::string::npos;
        if (bWhole && !m_bNotObject && (m_depth == 1 || (m_depth == 2 && m_pOpen->is_array())))
            hugeWholes[Where()] = literal;
        return Value(d);
    }
    bool string(Json::string_t& s) { return Value(std::move(s)); }
    bool binary(Json::binary_t& /*unused*/) { return Value(nullptr); }  // never in JSON text

    bool start_object(size_t /*unused*/) {
        if (m_depth == 0) {
            root = Json::object();
            m_depth = 1;
            return true;
        }
        return Open(Json::object());
    }
    bool start_array(size_t /*unused*/) {
        if (m_depth == 0) {
            m_bNotObject = true;
            m_depth = 1;
            return true;
        }
        return Open(Json::array());
    }
    bool key(Json::string_t& k) {
        if (m_depth != 1 || m_bNotObject) return true;  // only the keys of the record are kept
        if (!IsRecordKey(k)) return Refuse("unknown " + Quoted(k));
        if (!m_seen.insert(k).second) return Refuse(Quoted(k) + " appears more than once");
        m_key = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(size_t /*unused*/, const std::string& /*unused*/, const nlohmann::detail::exception& e) {
        // Parse errors and numbers beyond a double (1e999).
        if (error.empty()) error = "not valid JSON: " + ParserMessage(e.what());
        return false;
    }

private:
    static std::string NotAnObject(const std::string& found) {
        return "expected a JSON object with the keys of a character, found " + found;
    }

    bool Refuse(std::string message) {
        error = std::move(message);
        return false;
    }

    std::string Where() const {
        return m_depth == 1 ? Quoted(m_key) : Quoted(m_key) + "[" + std::to_string(m_nElements) + "]";
    }

    bool Value(Json v) {
        if (m_depth == 0) return Refuse(NotAnObject(DescribeType(v)));
        if (m_bNotObject) return true;
        if (m_depth == 1) {
            root[m_key] = std::move(v);
        } else if (m_pOpen->is_array()) {
            if (m_nElements < kKeptElements) m_pOpen->push_back(std::move(v));
            ++m_nElements;
            if (m_nElements > kKeptElements) arrayLengths[m_key] = m_nElements;
        }
        // The values inside an object are not kept: an object is never a value of a record.
        return true;
    }

    bool Open(Json container) {
        if (m_depth >= 2) {
            if (m_bNotObject) return Refuse(NotAnObject("array"));
            return Refuse(Quoted(m_key) +
                          ": nested too deeply; the values of a character are texts, whole numbers and arrays of whole "
                          "numbers");
        }
        m_depth = 2;
        if (m_bNotObject) return true;
        root[m_key] = std::move(container);
        m_pOpen = &root[m_key];
        m_nElements = 0;
        return true;
    }

    bool Close() {
        --m_depth;
        m_pOpen = nullptr;
        return true;
    }

    int m_depth = 0;            // 0 outside the document, 1 in its object or array, 2 one level further
    bool m_bNotObject = false;  // the document is an array
    std::string m_key;
    std::set<std::string> m_seen;
    Json* m_pOpen = nullptr;  // the array or object being filled at depth 2
    size_t m_nElements = 0;
};

// The input of an import, read a piece at a time as the parser asks for it, never more than a bound.
class InputPieces {
public:
    InputPieces(const JsonInput& read, uint64_t nMaxBytes) : m_read(read), m_nMax(nMaxBytes), m_buf(size_t{1} << 16) {}

    bool AtEnd() { return m_nPos == m_nLen && !Fill(); }
    const char& Current() {
        // The parser takes a NUL byte for the end of the input, and would accept what came before.
        if (m_buf[m_nPos] == '\0' && m_nNulAt == 0) m_nNulAt = m_nTotal - m_nLen + m_nPos + 1;
        return m_buf[m_nPos];
    }
    void Advance() { ++m_nPos; }
    bool Exceeded() const { return m_bExceeded; }
    // The place (counted from 1) of the first NUL byte the parser read, or 0.
    uint64_t NulAt() const { return m_nNulAt; }

private:
    bool Fill() {
        if (m_bDone) return false;
        const uint64_t room = m_nMax - m_nTotal;
        // One byte more than the room left tells an input that goes on from one that ends there.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(m_buf.size(), room + 1));
        const size_t n = m_read(m_buf.data(), want);
        m_nPos = 0;
        m_nLen = 0;
        if (n == 0 || n > room) {
            m_bExceeded = n > room;
            m_bDone = true;
            return false;
        }
        m_nTotal += n;
        m_nLen = n;
        return true;
    }

    const JsonInput& m_read;
    uint64_t m_nMax;
    std::vector<char> m_buf;
    size_t m_nPos = 0;
    size_t m_nLen = 0;
    uint64_t m_nTotal = 0;
    bool m_bDone = false;
    bool m_bExceeded = false;
    uint64_t m_nNulAt = 0;
};

// An input iterator over the pieces, for the parser; the default one is the end.
class PieceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    PieceIterator() = default;
    explicit PieceIterator(InputPieces* pPieces) : m_pPieces(pPieces) {}

    reference operator*() const { return m_pPieces->Current(); }
    PieceIterator& operator++() {
        m_pPieces->Advance();
        return *this;
    }
    PieceIterator operator++(int) {
        PieceIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const PieceIterator& a, const PieceIterator& b) { return a.AtEnd() == b.AtEnd(); }

private:
    bool AtEnd() const { return m_pPieces == nullptr || m_pPieces->AtEnd(); }

    InputPieces* m_pPieces = nullptr;
};

// A whole number within [lo, hi], or an error text.
bool ReadInteger(const RecordBuilder& b, const Json& v, int64_t lo, int64_t hi, const char* pszBits,
                 const std::string& where, int64_t* pValue, std::string* pError) {
    const bool bHuge = b.IsHugeWhole(where, v);
    if (!v.is_number_integer() && !bHuge) {
        *pError = where + ": expected a whole number, found " + DescribeType(v);
        return false;
    }
    bool bInRange = false;
    std::string text;
    if (bHuge) {
        text = b.hugeWholes.at(where);
    } else if (v.is_number_unsigned()) {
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

bool ReadShort(const RecordBuilder& b, const Json& v, const std::string& where, SHORT* pValue, std::string* pError) {
    int64_t n = 0;
    if (!ReadInteger(b, v, INT16_MIN, INT16_MAX, "signed 16-bit", where, &n, pError)) return false;
    *pValue = static_cast<SHORT>(n);
    return true;
}

bool ReadText(const RecordBuilder& b, const Json& v, const std::string& where, CString* pValue,
              std::string* pError) {
    if (!v.is_string()) {
        *pError = where + ": expected a text, found " + DescribeType(v, b.IsHugeWhole(where, v));
        return false;
    }
    const std::string& utf8 = v.get_ref<const std::string&>();
    size_t nBad = 0;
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

namespace {

// A record text as a JSON string, converted and escaped a piece at a time, so that a long text is
// not held again as UTF-8 and again escaped. The pieces end between characters, and the escape of
// a character does not depend on its neighbours, so the string is the one the serializer makes.
void WriteJsonText(std::ostream& out, const CString& str) {
    constexpr size_t kPiece = size_t{1} << 16;
    out << '"';
    for (size_t at = 0; at < str.size(); at += kPiece) {
        const std::string quoted = Json(Cp1252ToUtf8(std::string_view(str).substr(at, kPiece))).dump();
        out.write(quoted.data() + 1, static_cast<std::streamsize>(quoted.size() - 2));
    }
    out << '"';
}

}  // namespace

void WriteNpcJson(std::ostream& out, const CNPC& npc) {
    // One key per line, each value compact: the arrays stay on one line.
    bool bFirst = true;
    auto key = [&](const char* pszName) {
        out << (bFirst ? "{\n  " : ",\n  ") << Json(pszName) << ": ";
        bFirst = false;
    };
    auto text = [&](const char* pszName, const CString& str) {
        key(pszName);
        WriteJsonText(out, str);
    };
    auto value = [&](const char* pszName, const Json& v) {
        key(pszName);
        out << v;
    };
    out.width(0);
    text("streetName", npc.GetStreetName());
    text("realName", npc.GetRealName());
    text("description", npc.GetDescription());
    text("race", npc.GetRace());
    text("raceNotes", npc.GetRaceNotes());
    text("otherRaceNotes", npc.GetOtherRaceNotes());
    value("runMultiplier", npc.GetRunMultiplier());
    value("naturalArmor", npc.GetNaturalArmor());
    value("naturalStats", Stats(npc, valNatural));
    value("modifiedStats", Stats(npc, valModified));
    value("raceDefaults", npc.GetRaceDefaults());
    value("threatRating", npc.GetThreatRating());
    value("professionalRating", npc.GetProfessionalRating());
    Json pools = Json::array();
    for (int i = 0; i < kPoolCount; ++i) pools.push_back(npc.GetPool(i));
    value("pools", pools);
    value("ballisticArmor", npc.GetBallisticArmor());
    value("impactArmor", npc.GetImpactArmor());
    Json damage = Json::array();
    for (int i = 0; i < kDamageTrackCount; ++i) damage.push_back(npc.GetDamage(i));
    value("damage", damage);
    text("skills", npc.GetSkills());
    text("cyberware", npc.GetCyberware());
    text("bioware", npc.GetBioware());
    text("gear", npc.GetGear());
    text("spells", npc.GetSpells());
    text("powers", npc.GetPowers());
    value("archetype", npc.GetArchetype());
    value("condition", ConditionText(npc.GetCondition()));
    value("woundLevel", npc.GetWoundLevel());
    out << "\n}\n";
}

std::string NpcToJson(const CNPC& npc) {
    std::ostringstream out;
    WriteNpcJson(out, npc);
    return std::move(out).str();
}

namespace {

std::string SizeText(uint64_t n) {
    if (n != 0 && n % (uint64_t{1} << 30) == 0) return std::to_string(n >> 30) + " GiB";
    if (n != 0 && n % (uint64_t{1} << 20) == 0) return std::to_string(n >> 20) + " MiB";
    return std::to_string(n) + " bytes";
}

// The record from the events of a parse that has run (bParsed: it ended without a refusal).
std::unique_ptr<CNPC> RecordFrom(RecordBuilder& b, bool bParsed, std::string* pError) {
    if (!bParsed || !b.error.empty()) {
        *pError = b.error.empty() ? std::string("not valid JSON") : b.error;
        return nullptr;
    }
    Json& j = b.root;
    if (j.contains("condition") && !j["condition"].is_string()) {
        *pError = Quoted("condition") + ": expected a text, found " + DescribeType(j["condition"]);
        return nullptr;
    }
    if (j.contains("woundLevel")) {
        int64_t n = 0;
        if (!ReadInteger(b, j["woundLevel"], INT16_MIN, INT16_MAX, "signed 16-bit", Quoted("woundLevel"), &n, pError))
            return nullptr;
    }

    auto pNew = std::make_unique<CNPC>();
    for (const Key& k : kKeys) {
        const std::string where = Quoted(k.pszName);
        if (!j.contains(k.pszName)) {
            *pError = "missing " + where;
            return nullptr;
        }
        Json& v = j[k.pszName];
        const std::string name = k.pszName;
        switch (k.kind) {
            case Kind::text: {
                CString str;
                if (!ReadText(b, v, where, &str, pError)) return nullptr;
                v = nullptr;  // the converted text replaces the parsed one, which is not needed any more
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
                if (!ReadShort(b, v, where, &n, pError)) return nullptr;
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
                if (!ReadInteger(b, v, INT32_MIN, INT32_MAX, "signed 32-bit", where, &n, pError)) return nullptr;
                if (name == "raceDefaults") pNew->SetRaceDefaults(static_cast<BOOL>(n));
                else if (name == "archetype") pNew->SetArchetype(static_cast<BOOL>(n));
                break;
            }
            case Kind::array16: {
                const auto counted = b.arrayLengths.find(k.pszName);
                const size_t nSize = counted != b.arrayLengths.end() ? counted->second : v.size();
                if (!v.is_array() || nSize != k.nCount) {
                    *pError = where + ": expected an array of " + std::to_string(k.nCount) + " whole numbers, found " +
                              (v.is_array() ? "an array of " + std::to_string(nSize)
                                            : DescribeType(v, b.IsHugeWhole(where, v)));
                    return nullptr;
                }
                for (size_t i = 0; i < k.nCount; ++i) {
                    SHORT n = 0;
                    if (!ReadShort(b, v[i], where + "[" + std::to_string(i) + "]", &n, pError)) return nullptr;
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

}  // namespace

std::unique_ptr<CNPC> NpcFromJson(std::string_view json, std::string* pError) {
    size_t nDone = 0;
    const JsonInput read = [&](char* pBuf, size_t nCount) {
        const size_t n = std::min(nCount, json.size() - nDone);
        std::copy_n(json.data() + nDone, n, pBuf);
        nDone += n;
        return n;
    };
    return NpcFromJsonInput(read, json.size(), pError);
}

std::unique_ptr<CNPC> NpcFromJsonInput(const JsonInput& read, uint64_t nMaxBytes, std::string* pError) {
    InputPieces pieces(read, nMaxBytes);
    RecordBuilder b;
    const bool bParsed = Json::sax_parse(PieceIterator(&pieces), PieceIterator(), &b);
    if (bParsed) b.Finish();
    if (pieces.NulAt() != 0) {
        *pError = "not valid JSON: a NUL byte at byte " + std::to_string(pieces.NulAt()) +
                  "; JSON text cannot hold one (a text writes it as \\u0000)";
        return nullptr;
    }
    if (pieces.Exceeded()) {
        *pError = "the input goes on beyond " + SizeText(nMaxBytes) +
                  ", more than any character needs; it was not read further";
        return nullptr;
    }
    return RecordFrom(b, bParsed, pError);
}

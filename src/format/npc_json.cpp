// The JSON form of a character, both ways: written in one pass by a byte table, read through the
// parser's events with every key and value checked as it comes. One file past the usual size on
// purpose: the writer and the checking reader are the two halves of one format and change together
// (the fast reader of JSON Lines is npc_json_fast.cpp).
#include "format/npc_json.h"

#include <algorithm>
#include <array>
#include <charconv>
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

#include "format/record_keys.h"
#include "platform/base/codepage.h"
#include "rules/damage.h"

using Json = nlohmann::ordered_json;
using namespace format_detail;

namespace {

// Read-only keys of the export.
constexpr const char* kDerivedKeys[] = {"condition", "woundLevel"};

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

    int m_depth = 0;  // 0 outside the document, 1 in its object or array, 2 one level further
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

bool ReadText(const RecordBuilder& b, const Json& v, const std::string& where, CString* pValue, std::string* pError) {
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

// What one byte of a record text becomes inside a JSON string: its UTF-8 form, or its escape as the
// serializer writes it (the short escapes, else \u00xx in lower case; DEL and the C1 controls stay
// characters). Bytes that stand for themselves are marked plain, and are copied in runs.
struct ByteOut {
    char bytes[7];
    unsigned char nLen;
    bool bPlain;
};

constexpr std::array<ByteOut, 256> MakeByteTable() {
    std::array<ByteOut, 256> table{};
    constexpr char kHex[] = "0123456789abcdef";
    for (unsigned n = 0; n < 256; ++n) {
        ByteOut& e = table[n];
        const char32_t ch = n >= 0x80 && n <= 0x9F ? kCp1252High[n - 0x80] : n;
        auto put = [&e](unsigned b) { e.bytes[e.nLen++] = static_cast<char>(b); };
        if (ch == '"' || ch == '\\') {
            put('\\');
            put(ch);
        } else if (ch < 0x20) {
            put('\\');
            switch (ch) {
                case '\b': put('b'); break;
                case '\t': put('t'); break;
                case '\n': put('n'); break;
                case '\f': put('f'); break;
                case '\r': put('r'); break;
                default:
                    put('u');
                    put('0');
                    put('0');
                    put(kHex[ch >> 4]);
                    put(kHex[ch & 0xF]);
            }
        } else if (ch < 0x80) {
            put(ch);
            e.bPlain = true;
        } else if (ch < 0x800) {
            put(0xC0 | (ch >> 6));
            put(0x80 | (ch & 0x3F));
        } else {
            put(0xE0 | (ch >> 12));
            put(0x80 | ((ch >> 6) & 0x3F));
            put(0x80 | (ch & 0x3F));
        }
    }
    return table;
}

constexpr std::array<ByteOut, 256> kByteOut = MakeByteTable();

// JSON text made in one buffer, handed to a stream a piece at a time (or kept whole when there is no
// stream), so that a long text is never held again as UTF-8 and again escaped.
class JsonOut {
public:
    explicit JsonOut(std::ostream* pStream) : m_pStream(pStream) { m_buf.reserve(kPiece + 64); }

    void Raw(std::string_view s) {
        m_buf.append(s);
        Spill();
    }
    void Char(char c) { m_buf += c; }
    void Number(int64_t n) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
        m_buf.append(digits, end);
    }
    // A record text (the code page) as a quoted JSON string.
    void Text(std::string_view cp1252) {
        m_buf += '"';
        const char* p = cp1252.data();
        const char* const end = p + cp1252.size();
        while (p != end) {
            const char* run = p;
            while (p != end && kByteOut[static_cast<unsigned char>(*p)].bPlain) ++p;
            m_buf.append(run, p);
            if (p == end) break;
            const ByteOut& e = kByteOut[static_cast<unsigned char>(*p++)];
            m_buf.append(e.bytes, e.nLen);
            if (m_buf.size() >= kPiece) Spill();
        }
        m_buf += '"';
        Spill();
    }
    // What is left, to the stream.
    void Flush() {
        if (m_pStream != nullptr && !m_buf.empty()) {
            m_pStream->write(m_buf.data(), static_cast<std::streamsize>(m_buf.size()));
            m_buf.clear();
        }
    }
    std::string Take() { return std::move(m_buf); }

private:
    static constexpr size_t kPiece = size_t{1} << 16;

    void Spill() {
        if (m_buf.size() >= kPiece) Flush();
    }

    std::ostream* m_pStream;
    std::string m_buf;
};

// The keys and values of the record, compact or one key a line (the arrays stay on one line).
// pPrefix: JSON members written first (without their braces), as the "file" of a line.
void WriteRecord(JsonOut& out, const CNPC& npc, bool bCompact, std::string_view prefix = {}) {
    bool bFirst = prefix.empty();
    out.Char('{');
    out.Raw(prefix);
    auto key = [&](std::string_view name) {
        if (bCompact) {
            if (!bFirst) out.Char(',');
        } else {
            out.Raw(bFirst ? "\n  " : ",\n  ");
        }
        bFirst = false;
        out.Char('"');
        out.Raw(name);
        out.Raw(bCompact ? "\":" : "\": ");
    };
    auto text = [&](std::string_view name, const CString& str) {
        key(name);
        out.Text(str);
    };
    auto number = [&](std::string_view name, int64_t n) {
        key(name);
        out.Number(n);
    };
    auto array = [&](std::string_view name, int nCount, auto get) {
        key(name);
        out.Char('[');
        for (int i = 0; i < nCount; ++i) {
            if (i > 0) out.Char(',');
            out.Number(get(i));
        }
        out.Char(']');
    };
    text("streetName", npc.GetStreetName());
    text("realName", npc.GetRealName());
    text("description", npc.GetDescription());
    text("race", npc.GetRace());
    text("raceNotes", npc.GetRaceNotes());
    text("otherRaceNotes", npc.GetOtherRaceNotes());
    number("runMultiplier", npc.GetRunMultiplier());
    number("naturalArmor", npc.GetNaturalArmor());
    array("naturalStats", kStatCount, [&](int i) { return npc.GetStat(i, valNatural); });
    array("modifiedStats", kStatCount, [&](int i) { return npc.GetStat(i, valModified); });
    number("raceDefaults", npc.GetRaceDefaults());
    number("threatRating", npc.GetThreatRating());
    number("professionalRating", npc.GetProfessionalRating());
    array("pools", kPoolCount, [&](int i) { return npc.GetPool(i); });
    number("ballisticArmor", npc.GetBallisticArmor());
    number("impactArmor", npc.GetImpactArmor());
    array("damage", kDamageTrackCount, [&](int i) { return npc.GetDamage(i); });
    text("skills", npc.GetSkills());
    text("cyberware", npc.GetCyberware());
    text("bioware", npc.GetBioware());
    text("gear", npc.GetGear());
    text("spells", npc.GetSpells());
    text("powers", npc.GetPowers());
    number("archetype", npc.GetArchetype());
    text("condition", ConditionText(npc.GetCondition()));  // ASCII, the same in the code page
    number("woundLevel", npc.GetWoundLevel());
    out.Raw(bCompact ? "}" : "\n}\n");
}

}  // namespace

void WriteNpcJson(std::ostream& out, const CNPC& npc) {
    JsonOut json(&out);
    WriteRecord(json, npc, false);
    json.Flush();
}

std::string NpcToJson(const CNPC& npc) {
    JsonOut json(nullptr);
    WriteRecord(json, npc, false);
    return json.Take();
}

void WriteNpcJsonObject(std::ostream& out, const CNPC& npc, std::string_view leadingMembers) {
    JsonOut json(&out);
    WriteRecord(json, npc, true, leadingMembers);
    json.Flush();
}

std::string NpcToJsonObject(const CNPC& npc, std::string_view leadingMembers) {
    JsonOut json(nullptr);
    WriteRecord(json, npc, true, leadingMembers);
    return json.Take();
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
                SetText(*pNew, name, str);
                break;
            }
            case Kind::int16: {
                SHORT n = 0;
                if (!ReadShort(b, v, where, &n, pError)) return nullptr;
                SetShort(*pNew, name, n);
                break;
            }
            case Kind::int32: {
                int64_t n = 0;
                if (!ReadInteger(b, v, INT32_MIN, INT32_MAX, "signed 32-bit", where, &n, pError)) return nullptr;
                SetLong(*pNew, name, n);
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
                    SetElement(*pNew, name, static_cast<int>(i), n);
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

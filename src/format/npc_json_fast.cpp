// The fast reader of JSON that is a whole, valid character (NpcFromJsonFast), apart from the rest of
// the format so that only the programs that read JSON Lines link the fast parser.
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "format/npc_json.h"
#include "format/record_keys.h"
#include "platform/base/codepage.h"

#if FOLKRIN_HAVE_SIMDJSON
#include <simdjson.h>

using namespace format_detail;

namespace {

// Sets *pValue only on success. The range is tested at 64 bits, so 40000 for a 16-bit key is
// refused here and can't wrap to a negative number in the caller's cast.
bool WholeInRange(simdjson::dom::element v, int64_t lo, int64_t hi, int64_t* pValue) {
    if (!v.is_int64()) return false;  // a fraction or exponent, or beyond 64 bits: the full reader says which
    const int64_t n = v.get_int64().value_unsafe();
    if (n < lo || n > hi) return false;
    *pValue = n;
    return true;
}

}  // namespace

namespace {

// Every refusal returns null and frees the half-filled record with pNew, so the caller gets a
// complete record or none.
std::unique_ptr<CNPC> RecordFromDocument(simdjson::dom::element root, bool bFileKeys) {
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) return nullptr;
    auto pNew = std::make_unique<CNPC>();
    constexpr size_t kAll = std::size(kKeys);
    std::array<bool, kAll + 4> seen{};  // the record's keys, then condition, woundLevel, file, fileBytes
    for (const simdjson::dom::key_value_pair member : object) {
        const std::string_view name = member.key;
        const simdjson::dom::element v = member.value;
        // The index found also serves as the slot in seen. With the 24 keys of kKeys, "condition"
        // takes slot 24 and "fileBytes" slot 27.
        size_t at = 0;
        while (at < kAll && name != kKeys[at].pszName) ++at;
        if (at == kAll) {
            if (name == "condition")
                at = kAll;
            else if (name == "woundLevel")
                at = kAll + 1;
            else if (bFileKeys && name == "file")
                at = kAll + 2;
            else if (bFileKeys && name == "fileBytes")
                at = kAll + 3;
            else
                return nullptr;
        }
        // The parsed object still lists a repeated key as often as it occurs, so a duplicate has
        // to be caught here, or the last value would win unnoticed.
        if (seen[at]) return nullptr;
        seen[at] = true;
        // The extra members are checked for type and then dropped: "woundLevel" must be a 16-bit
        // whole number, the others texts.
        if (at >= kAll) {
            int64_t n = 0;
            if (at == kAll + 1 ? !WholeInRange(v, INT16_MIN, INT16_MAX, &n) : !v.is_string()) return nullptr;
            continue;
        }
        const Key& k = kKeys[at];
        switch (k.kind) {
            case Kind::text: {
                if (!v.is_string()) return nullptr;
                std::optional<std::string> text = Utf8ToCp1252(v.get_string().value_unsafe());
                // A text that can't be converted to the record's code page refuses the whole
                // record.
                if (!text) return nullptr;
                SetText(*pNew, k.pszName, *text);
                break;
            }
            case Kind::int16:
            case Kind::int32: {
                const bool b16 = k.kind == Kind::int16;
                int64_t n = 0;
                if (!WholeInRange(v, b16 ? INT16_MIN : INT32_MIN, b16 ? INT16_MAX : INT32_MAX, &n)) return nullptr;
                if (b16)
                    SetShort(*pNew, k.pszName, static_cast<SHORT>(n));
                else
                    SetLong(*pNew, k.pszName, n);
                break;
            }
            case Kind::array16: {
                if (!v.is_array()) return nullptr;
                const simdjson::dom::array array = v.get_array().value_unsafe();
                // The length is checked before any element is set, which keeps i below nCount in
                // SetElement.
                if (array.size() != k.nCount) return nullptr;
                int i = 0;
                for (const simdjson::dom::element e : array) {
                    int64_t n = 0;
                    if (!WholeInRange(e, INT16_MIN, INT16_MAX, &n)) return nullptr;
                    SetElement(*pNew, k.pszName, i++, static_cast<SHORT>(n));
                }
                break;
            }
        }
    }
    // Only the record's own keys are required; the four slots after them may stay false.
    for (size_t i = 0; i < kAll; ++i) {
        if (!seen[i]) return nullptr;
    }
    return pNew;
}

}  // namespace

std::unique_ptr<CNPC> NpcFromJsonFast(std::string_view padded, bool bFileKeys, const std::function<void()>& parsed,
                                      std::string* pParsedText) {
    // One parser a thread: it keeps its buffers for the next document.
    thread_local simdjson::dom::parser parser;
    // root points into the parser's buffers, so it holds only until the next parse on this thread.
    // The parsed callback must therefore not call this function.
    simdjson::dom::element root;
    // With false, simdjson parses the caller's bytes without first copying them to a padded
    // buffer, so it may read past their end. That is what kJsonPadding is for.
    if (parser.parse(padded.data(), padded.size(), false).get(root) != simdjson::SUCCESS) return nullptr;
    if (parsed) parsed();  // the document holds its own copy of the texts now
    std::unique_ptr<CNPC> pNew = RecordFromDocument(root, bFileKeys);
    // The caller may have reused padded after the callback, so the text is rebuilt from root.
    // After a failed parse, *pParsedText stays untouched.
    if (!pNew && parsed && pParsedText != nullptr) *pParsedText = simdjson::minify(root);
    return pNew;
}
#endif

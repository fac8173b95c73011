// Fuzz target: arbitrary text as the JSON input of "folkrin-npc import".
//
// Properties: the import either refuses with a message or gives a record; nothing else escapes. The
// fast reader (of JSON Lines) gives no record where the import refuses, and the same one otherwise. An
// accepted record saves to bytes that load to an equal record; its export holds, for every key of the
// record, exactly the value the input gave; and that export imports back to the same bytes.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "format/npc_json.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kRecordKeys[] = {
    "streetName",         "realName",     "description",    "race",          "raceNotes",    "otherRaceNotes",
    "runMultiplier",      "naturalArmor", "naturalStats",   "modifiedStats", "raceDefaults", "threatRating",
    "professionalRating", "pools",        "ballisticArmor", "impactArmor",   "damage",       "skills",
    "cyberware",          "bioware",      "gear",           "spells",        "powers",       "archetype",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<CNPC> npc = NpcFromJson(input, &error);
    // The fast reader of JSON Lines takes only what the full reader takes, and reads the same record.
    const std::string padded = input + std::string(kJsonPadding, ' ');
    const std::unique_ptr<CNPC> fast = NpcFromJsonFast(std::string_view(padded.data(), input.size()), false);
    if (!npc) {
        FUZZ_CHECK(!error.empty(), "refused without a message");
        FUZZ_CHECK(fast == nullptr, "the fast reader takes what the full one refuses: %s", error.c_str());
        return 0;
    }
    if (fast)
        FUZZ_CHECK(FirstDifference(*npc, *fast).empty(), "the fast reader differs in the %s",
                   FirstDifference(*npc, *fast).c_str());

    const std::string bytes = RecordBytes(*npc);
    CNPC loaded;
    try {
        LoadRecordBytes(bytes, loaded);
    } catch (const CException& e) {
        FUZZ_CHECK(false, "the saved import does not load: %s", e.GetErrorMessage().c_str());
    }
    FUZZ_CHECK(FirstDifference(*npc, loaded).empty(), "saved import differs in the %s",
               FirstDifference(*npc, loaded).c_str());

    const std::string exported = NpcToJson(*npc);
    const nlohmann::json in = nlohmann::json::parse(input);
    const nlohmann::json out = nlohmann::json::parse(exported);
    for (const char* key : kRecordKeys) {
        FUZZ_CHECK(in.at(key) == out.at(key), "key %s imported as %s exports as %s", key, in.at(key).dump().c_str(),
                   out.at(key).dump().c_str());
    }

    std::unique_ptr<CNPC> again = NpcFromJson(exported, &error);
    FUZZ_CHECK(again != nullptr, "the export does not import: %s", error.c_str());
    FUZZ_CHECK(RecordBytes(*again) == bytes, "export and import change the bytes");
    return 0;
}

// Fuzz target: arbitrary bytes as a .npc file.
//
// Properties: reading either succeeds or fails with the end-of-file failure (nothing else, no crash,
// no allocation beyond the malloc limit of the run); a record that loads saves to bytes that load to
// an equal record, and saving that record again gives the same bytes; a clone is equal; the rules
// applied to whatever values the file holds stay within their stated results; the JSON export of
// the record imports back to the same record and bytes.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "format/npc_json.h"
#include "sheet/sheet_text.h"
#include "fuzz_support.h"
#include "rules/damage.h"
#include "rules/derivation.h"
#include "rules/race.h"

namespace {

// Works out the expected results anew with plain arithmetic, since the stats come straight from
// the file and can hold any 16-bit value, negative ones included.
void CheckRules(const CNPC& npc) {
    const SHORT level = npc.GetWoundLevel();
    FUZZ_CHECK(level >= 0 && level <= 6, "wound level %d", level);
    const int cond = npc.GetCondition();
    FUZZ_CHECK(cond >= condOK && cond <= condDead, "condition %d", cond);
    FUZZ_CHECK(*ConditionText(cond) != '\0', "no text for condition %d", cond);

    const SHORT q = npc.GetStat(statQuickness, valModified);
    const SHORT i = npc.GetStat(statIntelligence, valModified);
    const SHORT w = npc.GetStat(statWillpower, valModified);
    const SHORT e = npc.GetStat(statEssence, valModified);
    // The sum is taken in int, so two large stats do not wrap before the halving; 30000 and 30000
    // give 30000. Division drops the fraction towards zero, so -3 and 0 give -1.
    FUZZ_CHECK(CalcNaturalReaction(q, i) == static_cast<SHORT>((int{q} + int{i}) / 2), "reaction of %d, %d", q, i);
    // Unlike the reaction, this sum wraps to 16 bits and is read as signed before the halving:
    // 20000, 20000 and 0 add up to 40000, which becomes -25536 and a pool of -12768.
    const auto sum = static_cast<SHORT>(
        static_cast<uint16_t>(static_cast<uint16_t>(q) + static_cast<uint16_t>(i) + static_cast<uint16_t>(w)));
    FUZZ_CHECK(CalcNaturalCombatPool(q, i, w) == static_cast<SHORT>(sum / 2), "combat pool of %d, %d, %d", q, i, w);
    // Essence counts in hundredths and is read as unsigned, so 605 gives magic 6 and the text
    // 6.05, while -1 is taken as 65535 and gives 655 and 655.35.
    const unsigned ue = static_cast<uint16_t>(e);
    FUZZ_CHECK(CalcNaturalMagic(e) == static_cast<SHORT>(ue / 100), "magic of %u", ue);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", ue / 100, ue % 100);
    FUZZ_CHECK(FormatEssence(e) == text, "essence %u shown as %s", ue, FormatEssence(e).c_str());
    FUZZ_CHECK(HasMagic(npc.GetStat(statMagic, valNatural), npc.GetStat(statMagic, valModified)) ==
                   (npc.GetStat(statMagic, valNatural) != 0 || npc.GetStat(statMagic, valModified) != 0),
               "uses magic");

    for (int s = 0; s < kStatCount; ++s) {
        const StatRange r = StatLimits[static_cast<size_t>(s)].modified;
        // The third argument borrows the natural value of the next stat, wrapping to stat 0 after
        // the last, so the shift runs between two arbitrary values from the file. Whatever they
        // are, the result has to stay within the limits of stat s.
        const SHORT m = ShiftModified(npc.GetStat(s, valModified), npc.GetStat(s, valNatural),
                                      npc.GetStat((s + 1) % kStatCount, valNatural), r.nLower, r.nUpper);
        FUZZ_CHECK(m >= r.nLower && m <= r.nUpper, "stat %d shifted to %d outside %d..%d", s, m, r.nLower, r.nUpper);
    }

    // A race name from the file may match no entry, which is allowed; a match may differ from it
    // only in letter case.
    const RaceInfo* race = FindRace(npc.GetRace());
    if (race != nullptr) {
        FUZZ_CHECK(::strcasecmp(race->pszName, npc.GetRace().c_str()) == 0, "race \"%s\" found as %s",
                   npc.GetRace().c_str(), race->pszName);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    CNPC first;
    try {
        LoadRecordBytes(input, first);
    } catch (const CArchiveException& e) {
        // Input that ends too early is the one accepted failure. Exceptions of other types are not
        // caught here, so they leave the target and end the run.
        FUZZ_CHECK(e.m_cause == CArchiveException::endOfFile, "archive failure %d instead of end of file", e.m_cause);
        FUZZ_CHECK(e.GetErrorMessage().find("fuzz.npc") != std::string::npos, "message without the file: %s",
                   e.GetErrorMessage().c_str());
        return 0;
    }

    // These bytes, not the input, are the reference for the reload and the JSON round trip below,
    // so the input itself need not match what saving gives.
    const std::string saved = RecordBytes(first);
    CNPC second;
    try {
        LoadRecordBytes(saved, second);
    } catch (const CException& e) {
        FUZZ_CHECK(false, "the saved bytes of a loaded record do not load: %s", e.GetErrorMessage().c_str());
    }
    const std::string diff = FirstDifference(first, second);
    FUZZ_CHECK(diff.empty(), "reloaded record differs in the %s", diff.c_str());
    FUZZ_CHECK(RecordBytes(second) == saved, "saving the reloaded record gives other bytes");
    // Saving may add at most 48 bytes to the input: 100 bytes read may become 148, not 149.
    FUZZ_CHECK(saved.size() <= size + 4 * 12, "saved %zu bytes from %zu", saved.size(), size);

    std::unique_ptr<CNPC> clone(first.Clone());
    FUZZ_CHECK(FirstDifference(first, *clone).empty(), "clone differs in the %s",
               FirstDifference(first, *clone).c_str());
    FUZZ_CHECK(SameRecord(first, *clone), "SameRecord denies an equal clone");
    // The clone only tests the answer "same"; a default record beside an arbitrary one also tests
    // the answer "different".
    CNPC fresh;
    FUZZ_CHECK(SameRecord(first, fresh) == FirstDifference(first, fresh).empty(), "SameRecord disagrees on the %s",
               FirstDifference(first, fresh).c_str());

    CheckRules(first);
    FUZZ_CHECK(!FormatNpcSheet(first).empty(), "empty sheet");

    const std::string json = NpcToJson(first);
    std::string error;
    std::unique_ptr<CNPC> imported = NpcFromJson(json, &error);
    // A refused import gives null, so this check has to come before the record is dereferenced.
    FUZZ_CHECK(imported != nullptr, "the export does not import: %s", error.c_str());
    FUZZ_CHECK(FirstDifference(first, *imported).empty(), "export and import change the %s",
               FirstDifference(first, *imported).c_str());
    FUZZ_CHECK(RecordBytes(*imported) == saved, "export and import change the bytes");
    return 0;
}

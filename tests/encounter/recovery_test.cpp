// Each program's own recovery of its open encounter: two programs (here two instances of the
// recovery, as two programs hold them) keep files of their own; only the recoveries of programs that
// no longer run are offered at start, and one that a program has taken is not offered to another
// starting at the same time; the one file of earlier versions is offered too.
#include "encounter/encounter_recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "encounter/encounter_file.h"
#include "encounter_fixture.h"
#include "platform/base/path.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace {

std::set<std::string> Names(const CPath& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(test_system::Utf8Path(folder.Native()), ec))
        names.insert(test_system::Utf8Of(e.path().filename()));
    return names;
}

class EncounterRecovery : public ::testing::Test {
protected:
    TempFolder dir;
    CPath folder = CPath::FromUtf8(dir.File("settings"));
    CSeededDice dice{3};
    CEncounter first{dice};
    CEncounter second{dice};
    void SetUp() override {
        first.AddCopies(*MakeRecord("Razor", 5, 1), 2);
        second.AddCopies(*MakeRecord("Ghost", 4, 1), 3);
    }
};

TEST_F(EncounterRecovery, EachProgramKeepsItsOwnAndOnlyThoseOfEndedProgramsAreOffered) {
    auto pFirst = std::make_unique<CEncounterRecovery>(folder);
    CEncounterRecovery other(folder);
    EXPECT_FALSE(pFirst->Exists());
    pFirst->Write(first.State(), CPath::FromUtf8(dir.File("first.encounter")));
    other.Write(second.State(), CPath());
    ASSERT_TRUE(pFirst->Exists() && other.Exists());
    EXPECT_NE(pFirst->Path(), other.Path());
    EXPECT_EQ(pFirst->Path().Folder(), folder);
    // Both run: nothing is offered, and each reads its own back, also after another write.
    EXPECT_TRUE(TakeLeftEncounterRecoveries(folder).empty());
    const CPath firstPath = pFirst->Path();
    first.AddCopies(*MakeRecord("Viper", 6, 1), 1);
    pFirst->Write(first.State(), CPath::FromUtf8(dir.File("first.encounter")));
    EXPECT_EQ(pFirst->Path(), firstPath);
    CPath saved;
    EXPECT_EQ(pFirst->Read(&saved, nullptr).combatants.size(), 3u);
    EXPECT_EQ(saved, CPath::FromUtf8(dir.File("first.encounter")));
    EXPECT_EQ(other.Read(&saved, nullptr).combatants.size(), 3u);
    EXPECT_EQ(saved, CPath());

    // The first program ends with its encounter open, as a crash or a kill leaves it.
    pFirst.reset();
    {
        std::vector<CLeftEncounterRecovery> taken = TakeLeftEncounterRecoveries(folder);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].Path(), firstPath);
        const EncounterState state = taken[0].Read(&saved, nullptr);
        ASSERT_EQ(state.combatants.size(), 3u);
        EXPECT_EQ(state.combatants[2].strName, "Viper 1");
        EXPECT_EQ(saved, CPath::FromUtf8(dir.File("first.encounter")));
        // Another program starting meanwhile is not offered it.
        EXPECT_TRUE(TakeLeftEncounterRecoveries(folder).empty());
    }
    // Let go without a decision (a restore that failed), it is offered again; discarded, it is gone.
    std::vector<CLeftEncounterRecovery> again = TakeLeftEncounterRecoveries(folder);
    ASSERT_EQ(again.size(), 1u);
    again[0].Discard();
    again.clear();
    EXPECT_TRUE(TakeLeftEncounterRecoveries(folder).empty());
    EXPECT_EQ(Names(folder).size(), 2u);  // the other program's file and lock

    // The other program closes its encounter normally: nothing is left.
    other.Remove();
    EXPECT_FALSE(other.Exists());
    EXPECT_EQ(Names(folder), std::set<std::string>{});
    // A write after that takes a file of its own again.
    other.Write(second.State(), CPath());
    EXPECT_TRUE(other.Exists());
    EXPECT_NE(other.Path(), firstPath);
    other.Remove();
}

TEST_F(EncounterRecovery, TheOneFileOfEarlierVersionsIsOfferedNewestFirstWithTheOthers) {
    std::filesystem::create_directories(test_system::Utf8Path(folder.Native()));
    const CPath earlier = folder / CPath::FromUtf8("encounter.recovery");
    WriteEncounterRecoveryFile(earlier, first.State(), CPath());
    std::filesystem::last_write_time(test_system::Utf8Path(earlier.Native()),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    {
        CEncounterRecovery ended(folder);
        ended.Write(second.State(), CPath());
    }
    // Neither is taken for a name that is no recovery's.
    WriteEncounterRecoveryFile(folder / CPath::FromUtf8("encounter-NOT.recovery"), first.State(), CPath());
    WriteEncounterRecoveryFile(folder / CPath::FromUtf8("encounters.recovery"), first.State(), CPath());
    std::vector<CLeftEncounterRecovery> taken = TakeLeftEncounterRecoveries(folder);
    ASSERT_EQ(taken.size(), 2u);
    // The later one first.
    EXPECT_EQ(taken[0].Read(nullptr, nullptr).combatants.size(), 3u);
    EXPECT_EQ(taken[1].Path(), earlier);
    EXPECT_EQ(taken[1].Read(nullptr, nullptr).combatants.size(), 2u);
    for (CLeftEncounterRecovery& left : taken) left.Discard();
    EXPECT_EQ(Names(folder), (std::set<std::string>{"encounter-NOT.recovery", "encounters.recovery"}));
}

}  // namespace

// The .encounter file: a round trip of every kind of combatant, the schema, files that are gone or
// damaged, the recovery file, and writing damage back into .npc files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "encounter/encounter_file.h"
#include "encounter/encounter_recovery.h"
#include "encounter_fixture.h"
#include "model/npc_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/system.h"
#include "support/npc_files.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace {

void WriteFighter(const std::string& path, const std::string& name, int nReaction, int nDice, int nStun = 0) {
    auto npc = MakeRecord(name, nReaction, nDice, 4);
    npc->SetDamage(damageStun, static_cast<SHORT>(nStun));
    // Two lines of gear give the write-back tests something besides damage that must survive in
    // the file.
    npc->SetGear("Knife\r\nRope");
    SaveNpcFile(CPath::FromUtf8(path), *npc);
}

// Two paths to the same place, whichever separators they use.
std::string Normal(const std::string& path) {
    // Works on the text of the path alone, so it also serves for files that have been removed or
    // moved.
    const std::u8string text = test_system::Utf8Path(path).lexically_normal().generic_u8string();
    std::string normal(text.begin(), text.end());
#ifdef _WIN32
    std::replace(normal.begin(), normal.end(), '\\', '/');  // not every library's generic form does it
#endif
    return normal;
}

// What a reader sees of a state, for comparing round trips.
std::string Picture(const EncounterState& s) {
    std::string text = std::to_string(s.nTurn) + "/" + std::to_string(s.nPass) + " marker ";
    // The marker is shown by name and ids are left out, so two states compare equal even if their
    // combatants are numbered differently.
    for (const Combatant& c : s.combatants) {
        if (c.nId == s.nMarker) text += c.strName;
    }
    text += "\n";
    for (const Combatant& c : s.combatants) {
        text += std::to_string(static_cast<int>(c.kind)) + " " + c.strName + " [" + Normal(c.strFile.Native()) + "] " +
            std::to_string(c.nReaction) + "/" + std::to_string(c.nDice) + " " + InitiativeText(c) + " " +
            std::to_string(c.Damage(damageStun)) + "/" + std::to_string(c.Damage(damagePhysical)) + "/" +
            std::to_string(c.Damage(damageOverflow)) + " gear " + c.pRecord->GetGear() +
            (c.bMissing ? " missing" : "") + "\n";
    }
    return text;
}

// A running encounter with a row of each kind, in this order: Boss and Dog from files, three Guard
// copies, then the player Mara. Tests address rows by these positions: 0 is Boss, 1 is Dog, 2 is
// the first Guard and 5 is Mara.
class EncounterFile : public ::testing::Test {
protected:
    TempFolder dir;
    // Declared before e, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the dice outlive the encounter. The fixed seed repeats the same
    // rolls in each test.
    CSeededDice dice{11};
    CEncounter e{dice};
    void SetUp() override {
        std::filesystem::create_directories(test_system::Utf8Path(dir.File("cast")));
        WriteFighter(dir.File("cast/boss.npc"), "Boss", 9, 2);
        WriteFighter(dir.File("cast/dog.npc"), "Dog", 7, 1);
        // AddFiles returns one message for each file it could not bring in, so an empty list means
        // both are there.
        ASSERT_TRUE(e.AddFiles({CPath::FromUtf8(dir.File("cast/boss.npc")), CPath::FromUtf8(dir.File("cast/dog.npc"))})
                        .empty());
        e.AddCopies(*MakeRecord("Guard", 5, 1), 3);
        e.AddPlayer("Mara \xE2\x98\x85", 13, 6, 1);
        e.RollAll();
        // Moves the marker off its starting place, so a round trip has a position to preserve.
        e.Next();
        // 12 stun on an undamaged row fills the track with 10 and spills 2 onto physical. The
        // tests below look for these numbers on Boss. The damage is in the encounter alone;
        // boss.npc on disk still holds 0.
        e.Damage({IdOf(e, "Guard 2"), IdOf(e, "Boss")}, {damageStun, 12});
        e.SetScore(IdOf(e, "Dog"), 17);
    }
};

TEST_F(EncounterFile, SaveAndOpenGiveTheSameEncounter) {
    const std::string path = dir.File("fight.encounter");
    SaveEncounterFile(CPath::FromUtf8(path), e.State());
    std::vector<std::string> warnings;
    std::string error;
    const EncounterState back = LoadEncounterFile(CPath::FromUtf8(path), &warnings, &error);
    EXPECT_TRUE(warnings.empty());
    // Picture covers the turn, pass, marker, initiative, counters and gear. The gear of Boss and
    // Dog is not in the encounter file, so a match also shows that their .npc files were read
    // again.
    EXPECT_EQ(Picture(back), Picture(e.State()));
    // Saved again, the same bytes.
    SaveEncounterFile(CPath::FromUtf8(dir.File("again.encounter")), back);
    // Equal bytes mean that loading loses nothing the writer puts out, including what Picture does
    // not show.
    EXPECT_EQ(ReadBytes(dir.File("again.encounter")), ReadBytes(path));
    // No temporary file is left beside it.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"again.encounter", "cast", "fight.encounter"}));
}

TEST_F(EncounterFile, FilesAreKeptRelativeToTheEncounterAndCopiesInline) {
    const std::string path = dir.File("fight.encounter");
    SaveEncounterFile(CPath::FromUtf8(path), e.State());
    const auto j = nlohmann::json::parse(ReadBytes(path));
    EXPECT_EQ(j["combatants"][0]["kind"], "file");
    // Stored relative to the encounter's folder and with a forward slash, so the file reads the
    // same on each platform.
    EXPECT_EQ(j["combatants"][0]["file"], "cast/boss.npc");
    // A file row holds just the reference, while a copy has no file of its own and must carry its
    // whole record.
    EXPECT_FALSE(j["combatants"][0].contains("record"));
    EXPECT_EQ(j["combatants"][2]["kind"], "copy");
    EXPECT_EQ(j["combatants"][2]["record"]["streetName"], "Guard");
    EXPECT_EQ(j["combatants"][5]["kind"], "player");
    EXPECT_EQ(j["combatants"][5]["name"], "Mara \xE2\x98\x85");
    // The encounter moved with its cast still opens.
    std::filesystem::create_directories(test_system::Utf8Path(dir.File("moved")));
    // The cast folder and the encounter move together, so "cast/boss.npc" still holds from the new
    // folder. An absolute path would now point at nothing.
    std::filesystem::rename(test_system::Utf8Path(dir.File("cast")), test_system::Utf8Path(dir.File("moved/cast")));
    std::filesystem::rename(test_system::Utf8Path(path), test_system::Utf8Path(dir.File("moved/fight.encounter")));
    std::vector<std::string> warnings;
    const EncounterState back =
        LoadEncounterFile(CPath::FromUtf8(dir.File("moved/fight.encounter")), &warnings, nullptr);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Normal(back.combatants[0].strFile.Native()), Normal(dir.File("moved/cast/boss.npc")));
    // 2 is the spill from the 12 stun. It can come from the encounter file alone, as boss.npc was
    // never written with damage.
    EXPECT_EQ(back.combatants[0].Damage(damagePhysical), 2);
}

TEST_F(EncounterFile, AFileThatIsGoneStaysInWithItsCountersAndIsNamed) {
    const std::string path = dir.File("fight.encounter");
    SaveEncounterFile(CPath::FromUtf8(path), e.State());
    std::filesystem::remove(test_system::Utf8Path(dir.File("cast/boss.npc")));
    std::vector<std::string> warnings;
    // A missing sheet is a warning and not an exception: the load goes on and the row is flagged
    // with bMissing.
    const EncounterState back = LoadEncounterFile(CPath::FromUtf8(path), &warnings, nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("boss.npc"), std::string::npos) << warnings[0];
    // The name and counters are stored in the encounter next to the file reference, which is why
    // they outlast the sheet.
    EXPECT_EQ(back.combatants[0].strName, "Boss");
    EXPECT_TRUE(back.combatants[0].bMissing);
    EXPECT_EQ(back.combatants[0].Damage(damageStun), 10);
    // Saved again, it keeps its place, file and counters.
    SaveEncounterFile(CPath::FromUtf8(dir.File("again.encounter")), back);
    const auto j = nlohmann::json::parse(ReadBytes(dir.File("again.encounter")));
    // Saving a missing row must write the reference again; dropping it would cut the row off from
    // its sheet for good, even if the file came back.
    EXPECT_EQ(j["combatants"][0]["file"], "cast/boss.npc");
    EXPECT_EQ(j["combatants"][0]["damage"]["physical"], 2);
}

TEST(EncounterFileFaults, WhatIsNoEncounterIsRefusedWithTheReason) {
    TempFolder dir;
    struct Case {
        const char* text;
        const char* reason;
    };
    // The texts get further step by step: no JSON, JSON of the wrong type, a foreign format, a
    // later version, a marker without its combatant, a copy without a record, and a rolled face of
    // 7. Each fails on its own check, so the reason in the message tells which one refused it.
    for (
        const Case& t :
        {Case{"", "not valid JSON"}, Case{"[]", "not a JSON object"}, Case{R"({"format":"other"})", "no encounter"},
         Case{R"({"format":"folkrin-encounter","version":2})", "later version"},
         Case{R"({"format":"folkrin-encounter","version":1,"turn":0,"pass":0,"marker":3,"combatants":[]})",
              "names no combatant"},
         Case{
             R"({"format":"folkrin-encounter","version":1,"turn":0,"pass":0,"marker":null,"combatants":[{"kind":"copy","name":"A","reaction":1,"dice":1,"initiative":null,"damage":{"stun":0,"physical":0,"overflow":0}}]})",
             "has no \"record\""},
         Case{
             R"({"format":"folkrin-encounter","version":1,"turn":0,"pass":0,"marker":null,"combatants":[{"kind":"copy","name":"A","reaction":1,"dice":1,"initiative":{"score":3,"typed":false,"rolled":[7]},"damage":{"stun":0,"physical":0,"overflow":0},"record":{}}]})",
             "not 1 to 6"}}) {
        WriteBytes(dir.File("x.encounter"), t.text);
        std::string error;
        // The message is delivered through the error argument as well as the throw, and it must be
        // filled in before the exception leaves. A null warnings pointer is accepted.
        EXPECT_THROW(LoadEncounterFile(CPath::FromUtf8(dir.File("x.encounter")), nullptr, &error), CFileException)
            << t.text;
        EXPECT_NE(error.find(t.reason), std::string::npos) << t.text << " -> " << error;
        EXPECT_NE(error.find("x.encounter"), std::string::npos) << error;
    }
}

#ifndef _WIN32
// The saved file, and the recovery file, follow docs/encounter.schema.json (checked by the
// jsonschema module of Python, as installed by scripts/bootstrap).
TEST_F(EncounterFile, FollowsTheSchema) {
    const std::string schema = std::string(FOLKRIN_SOURCE_DIR) + "/docs/encounter.schema.json";
    SaveEncounterFile(CPath::FromUtf8(dir.File("fight.encounter")), e.State());
    // Never rolled and without combatants, so the schema is also tried on the smallest state that
    // can be saved.
    CEncounter fresh(dice);
    SaveEncounterFile(CPath::FromUtf8(dir.File("empty.encounter")), fresh.State());
    WriteEncounterRecoveryFile(CPath::FromUtf8(dir.File("encounter.recovery")), e.State(),
                               CPath::FromUtf8(dir.File("fight.encounter")));
    const std::string script = dir.File("check.py");
    // The script takes the schema first and then the files. A file that does not fit raises an
    // exception and ends Python with a nonzero code. It then changes a kind to 'ghost' in the
    // first file and exits with 3 if that still passes, which guards against a schema that accepts
    // anything.
    WriteBytes(script,
               "import json, sys, jsonschema\n"
               "schema = json.load(open(sys.argv[1]))\n"
               "jsonschema.Draft202012Validator.check_schema(schema)\n"
               "for name in sys.argv[2:]:\n"
               "    jsonschema.validate(json.load(open(name)), schema, cls=jsonschema.Draft202012Validator)\n"
               "bad = json.load(open(sys.argv[2])); bad['combatants'][0]['kind'] = 'ghost'\n"
               "try:\n"
               "    jsonschema.validate(bad, schema, cls=jsonschema.Draft202012Validator); sys.exit(3)\n"
               "except jsonschema.ValidationError:\n"
               "    pass\n");
    const std::string example = std::string(FOLKRIN_SOURCE_DIR) + "/docs/warehouse.encounter";
    // fight.encounter has to stay first after the schema: the script changes combatants[0] of that
    // file, and the empty encounter has no such entry.
    const std::string command = "python3 '" + script + "' '" + schema + "' '" + dir.File("fight.encounter") + "' '" +
        dir.File("empty.encounter") + "' '" + dir.File("encounter.recovery") + "' '" + example + "'";
    // 0 needs the shell to find python3, the jsonschema import to work and the script to run to
    // its end, so a missing module fails the test too.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
#endif

TEST(EncounterFileExample, TheREADMEsExampleOpens) {
    std::vector<std::string> warnings;
    const EncounterState state = LoadEncounterFile(
        CPath::FromUtf8(std::string(FOLKRIN_SOURCE_DIR) + "/docs/warehouse.encounter"), &warnings, nullptr);
    EXPECT_TRUE(warnings.empty());
    // Ties the test to the contents of the example: an edit to docs/warehouse.encounter that
    // changes the number of combatants or the turn has to be followed here.
    EXPECT_EQ(state.combatants.size(), 8u);
    EXPECT_EQ(state.nTurn, 2);
}

TEST_F(EncounterFile, TheRecoveryFileLiesBesideTheSettingsAndBringsTheEncounterBack) {
    // The recovery file is placed in the folder of this path, so pointing it into the temporary
    // folder keeps the test away from the real settings.
    test_system::SetEnv("FOLKRIN_REGISTRY", dir.File("settings/registry.reg").c_str());
    EXPECT_EQ(EncounterRecoveryPath(), CPath());  // none before the first write
    EXPECT_FALSE(HasEncounterRecovery());
    WriteEncounterRecovery(e.State(), CPath::FromUtf8(dir.File("fight.encounter")));
    EXPECT_TRUE(HasEncounterRecovery());
    // This program's own file (encounter_recovery.h), beside the settings.
    const CPath path = EncounterRecoveryPath();
    EXPECT_EQ(Normal(path.Folder().Native()), Normal(dir.File("settings")));
    const std::string name = path.Name().Native();
    EXPECT_TRUE(name.starts_with("encounter-") && name.ends_with(".recovery")) << name;
    CPath saved;
    const EncounterState back = ReadEncounterRecovery(&saved, nullptr);
    // The recovery file records where the encounter was last saved. This test never writes
    // fight.encounter, so the path comes back without the file having to exist.
    EXPECT_EQ(Normal(saved.Native()), Normal(dir.File("fight.encounter")));
    EXPECT_EQ(Picture(back), Picture(e.State()));
    RemoveEncounterRecovery();
    EXPECT_FALSE(HasEncounterRecovery());
    EXPECT_FALSE(sys::AnythingAt(path));
    // The variable belongs to the whole process, so it is cleared for the tests that follow. The
    // checks above are EXPECTs, so a failed one still gets here; an ASSERT would return first.
    test_system::SetEnv("FOLKRIN_REGISTRY", nullptr);
}

TEST_F(EncounterFile, WriteBackPutsTheCountersIntoTheFilesAndNothingElse) {
    // Read before the write, to compare the whole record with afterwards.
    const auto before = ReadNPC(dir.File("cast/boss.npc"));
    const std::vector<WriteBackTarget> targets = WriteBackTargets(e);
    ASSERT_EQ(targets.size(), 2u);  // the copies and the player character are never written
    EXPECT_FALSE(targets[0].bChanged);
    EXPECT_FALSE(targets[1].bChanged);
    EXPECT_TRUE(WriteDamageBack(e, targets).empty());
    const auto after = ReadNPC(dir.File("cast/boss.npc"));
    EXPECT_EQ(after->GetDamage(damageStun), 10);
    EXPECT_EQ(after->GetDamage(damagePhysical), 2);
    // The counters were 0 in the file before. With both set back, SameRecord can differ only if
    // the write touched something else.
    after->SetDamage(damageStun, 0);
    after->SetDamage(damagePhysical, 0);
    EXPECT_TRUE(SameRecord(*before, *after));
    // Entries shows the top folder and not what lies inside cast, so this looks for stray files
    // beside it.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"cast"}));
    // Written, the files count as unchanged again, also after undo.
    e.Undo();
    for (const WriteBackTarget& t : WriteBackTargets(e)) EXPECT_FALSE(t.bChanged) << t.strFile.Native();
}

TEST_F(EncounterFile, AFileChangedOnDiskIsToldAndItsOtherChangesKept) {
    // Someone edits the boss in the main window meanwhile: new gear, a bigger file.
    auto boss = ReadNPC(dir.File("cast/boss.npc"));
    boss->SetGear("Knife\r\nRope\r\nGrenade");
    SaveNpcFile(CPath::FromUtf8(dir.File("cast/boss.npc")), *boss);
    // bChanged compares the sheet on disk with what the encounter last knew of it. Asking for the
    // targets writes nothing.
    std::vector<WriteBackTarget> targets = WriteBackTargets(e);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_TRUE(targets[0].bChanged);
    EXPECT_EQ(Normal(targets[0].strFile.Native()), Normal(dir.File("cast/boss.npc")));
    EXPECT_FALSE(targets[1].bChanged);
    // Only the unchanged one, as a window does when the answer is No.
    targets.erase(targets.begin());
    EXPECT_TRUE(WriteDamageBack(e, targets).empty());
    EXPECT_EQ(ReadNPC(dir.File("cast/boss.npc"))->GetDamage(damageStun), 0);
    // Then both (Yes): the file as it is now gets the counters, its new gear stays.
    EXPECT_TRUE(WriteDamageBack(e, WriteBackTargets(e)).empty());
    const auto after = ReadNPC(dir.File("cast/boss.npc"));
    EXPECT_EQ(after->GetDamage(damageStun), 10);
    // The counters go into the record as it is on disk now. Writing the encounter's own record
    // would have brought back the old gear without the grenade.
    EXPECT_EQ(after->GetGear(), "Knife\r\nRope\r\nGrenade");
    EXPECT_FALSE(WriteBackTargets(e)[0].bChanged);
}

TEST_F(EncounterFile, AFileThatCannotBeWrittenIsNamedAndTheOthersStillAre) {
    // Boss can no longer be read as a record, and putting counters into a sheet needs the rest of
    // it. The write is refused and the bytes stay as they are.
    WriteBytes(dir.File("cast/boss.npc"), "damaged");
    const std::vector<std::string> errors = WriteDamageBack(e, WriteBackTargets(e));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boss.npc"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(dir.File("cast/boss.npc")), "damaged");
    EXPECT_EQ(ReadNPC(dir.File("cast/dog.npc"))->GetDamage(damageStun), 0);
}

TEST_F(EncounterFile, AFileGoneSinceItWasReadIsWrittenWholeOneNeverReadIsNot) {
    const std::string path = dir.File("fight.encounter");
    SaveEncounterFile(CPath::FromUtf8(path), e.State());
    std::filesystem::remove(test_system::Utf8Path(dir.File("cast/boss.npc")));
    std::vector<std::string> warnings;
    CEncounter opened(dice);
    // The order matters: Boss is gone before this load, so the encounter has counters but no sheet
    // for it. Dog is read here and removed afterwards, so its full record is in memory.
    opened.Reset(LoadEncounterFile(CPath::FromUtf8(path), &warnings, nullptr));  // the boss's sheet is never read
    ASSERT_EQ(warnings.size(), 1u);
    std::filesystem::remove(test_system::Utf8Path(dir.File("cast/dog.npc")));  // the dog's goes after
    const std::vector<std::string> errors = WriteDamageBack(opened, WriteBackTargets(opened));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boss.npc"), std::string::npos) << errors[0];
    // No file may appear for Boss, since it would hold a record without the data that was never
    // read.
    EXPECT_FALSE(Exists(dir.File("cast/boss.npc")));
    const auto dog = ReadNPC(dir.File("cast/dog.npc"));
    EXPECT_EQ(dog->GetStreetName(), "Dog");
    // The gear comes from the record kept in memory, which shows that the new file is the complete
    // sheet and not just its counters.
    EXPECT_EQ(dog->GetGear(), "Knife\r\nRope");
}

TEST_F(EncounterFile, TheSameFileAddedTwiceComesInAsACopy) {
    ASSERT_TRUE(e.AddFiles({CPath::FromUtf8(dir.File("cast/dog.npc"))}).empty());
    const Combatant& c = e.Combatants().back();
    EXPECT_EQ(c.kind, CombatantKind::copy);
    EXPECT_EQ(c.strName, "Dog 2");
    // Still Boss and Dog. Had the second Dog come in as a file row, two rows with different
    // counters would write to the same sheet.
    EXPECT_EQ(WriteBackTargets(e).size(), 2u);
}

TEST_F(EncounterFile, AFileThatCannotBeReadIsNamedAndTheOthersComeIn) {
    WriteBytes(dir.File("cast/bad.npc"), "x");
    WriteFighter(dir.File("cast/cat.npc"), "", 3, 1);
    const std::vector<std::string> errors =
        e.AddFiles({CPath::FromUtf8(dir.File("cast/bad.npc")), CPath::FromUtf8(dir.File("cast/cat.npc")),
                    CPath::FromUtf8(dir.File("cast/none.npc"))});
    // The errors follow the order of the request. The good file between the two bad ones shows
    // that the first failure does not stop the rest.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad.npc"), std::string::npos);
    EXPECT_NE(errors[1].find("none.npc"), std::string::npos);
    // cat.npc is the last row because none.npc, though asked for later, added nothing.
    EXPECT_EQ(e.Combatants().back().strName, "cat");  // no street name: the file's name
}

}  // namespace

/*
 * Checks, on real files in temporary folders, how characters are created, duplicated and renamed
 * so that the street name and the file name go together. Each test hands the code a predicate over
 * a set of folded names, which plays the part of the Library's rows, so a name can be refused by
 * the disk or by the set. Nothing adds to that set but the test itself: files written along the
 * way count only through the disk. Renaming takes two steps, a plan that holds either a message or
 * a new path, and then the call that acts on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "library/cast_files.h"
#include "library/library_fixture.h"
#include "platform/base/codepage.h"

namespace {

// The names of the Library's rows, letter case aside, as the window gives them.
struct Names {
    // Entries have to be put in folded already, as "new 3", since only the name asked about is
    // folded before the lookup.
    std::set<std::string> folded;
    NameTaken Taken() const {
        // The lambda keeps a pointer to this struct: it sees names added later, but must not
        // outlive the struct.
        return [this](const CString& name) { return folded.count(FoldText(name)) != 0; };
    }
};

std::vector<std::string> Natives(const std::vector<CPath>& paths) {
    std::vector<std::string> out;
    for (const CPath& path : paths) out.push_back(path.Native());
    return out;
}

std::unique_ptr<CNPC> Read(const std::string& path) {
    auto npc = std::make_unique<CNPC>();
    LoadNpcFile(CPath::FromUtf8(path), *npc);
    return npc;
}

}  // namespace

TEST(CastFiles, NewIsNewThenNew2SkippingTakenFilesAndNames) {
    TempFolder dir;
    Names names;
    const CString first = WriteNewCharacter(CPath::FromUtf8(dir.Path()), names.Taken()).Native();
    EXPECT_EQ(first, dir.File("New.npc"));
    EXPECT_EQ(Read(first)->GetStreetName(), "New");
    // The set is still empty, so it is New.npc on the disk alone that pushes this one to "New 2".
    const CString second = WriteNewCharacter(CPath::FromUtf8(dir.Path()), names.Taken()).Native();
    EXPECT_EQ(second, dir.File("New 2.npc"));
    EXPECT_EQ(Read(second)->GetStreetName(), "New 2");
    // "New 3" is a name in the Library already (in another file): the next is "New 4".
    names.folded.insert("new 3");
    EXPECT_EQ(WriteNewCharacter(CPath::FromUtf8(dir.Path()), names.Taken()).Native(), dir.File("New 4.npc"));
}

TEST(CastFiles, DuplicatesAreNumberedBesideTheOriginalWithoutTheArchetypeFlag) {
    TempFolder dir;
    CNPC guard;
    guard.SetStreetName("Guard");
    guard.SetRealName("Hal");
    guard.SetGear("Baton\r\n");
    // Set on the original so that the copies can be seen to drop it while the real name and the
    // gear carry over.
    guard.SetArchetype(TRUE);
    SaveRecord(dir.File("squad/guard.npc"), guard);
    SaveCharacter(dir.File("squad/Guard 3.npc"), "Someone else");  // a file of that name is there
    Names names;
    names.folded = {"guard", "guard 4"};  // and a character has "Guard 4"
    const std::vector<CString> copies =
        Natives(DuplicateCharacter(CPath::FromUtf8(dir.File("squad/guard.npc")), 3, names.Taken()));
    // Number 2 is free, 3 is refused by the file, 4 by the name, so the three copies get 2, 5 and
    // 6. Their file names come from the street name "Guard", not from guard.npc.
    ASSERT_EQ(copies,
              (std::vector<CString>{dir.File("squad/Guard 2.npc"), dir.File("squad/Guard 5.npc"),
                                    dir.File("squad/Guard 6.npc")}));
    const char* expected[] = {"Guard 2", "Guard 5", "Guard 6"};
    for (size_t i = 0; i < copies.size(); ++i) {
        const auto copy = Read(copies[i]);
        EXPECT_EQ(copy->GetStreetName(), expected[i]);
        EXPECT_EQ(copy->GetRealName(), "Hal");
        EXPECT_EQ(copy->GetGear(), "Baton\r\n");
        EXPECT_FALSE(copy->GetArchetype());
    }
    EXPECT_TRUE(Read(dir.File("squad/guard.npc"))->GetArchetype());  // the original as it was
    EXPECT_EQ(Read(dir.File("squad/Guard 3.npc"))->GetStreetName(), "Someone else");
    // The copies of a numbered name go on from its number.
    const std::vector<CString> more =
        Natives(DuplicateCharacter(CPath::FromUtf8(dir.File("squad/Guard 6.npc")), 1, names.Taken()));
    // A number put after the whole name would give "Guard 6 2" instead.
    EXPECT_EQ(more, std::vector<CString>{dir.File("squad/Guard 7.npc")});
}

TEST(CastFiles, RenameChangesTheStreetNameAndTheFileNameTogether) {
    TempFolder dir;
    SaveCharacter(dir.File("razor.npc"), "Razor", "Elf");
    Names names;
    names.folded = {"razor", "ghost"};
    const RenamePlan plan =
        PlanRename(CPath::FromUtf8(dir.File("razor.npc")), "Razor", "Blade: the/First", names.Taken());
    // An empty message means that the plan can be carried out. The steps below use its path, so
    // the test stops here if there is a message.
    ASSERT_EQ(plan.strMessage, "");
    EXPECT_EQ(plan.strNewPath.Native(), dir.File("Blade_ the_First.npc"));
    RenameCharacter(CPath::FromUtf8(dir.File("razor.npc")), "Blade: the/First", plan);
    EXPECT_FALSE(std::filesystem::exists(dir.File("razor.npc")));
    const auto renamed = Read(plan.strNewPath.Native());
    EXPECT_EQ(renamed->GetStreetName(), "Blade: the/First");
    EXPECT_EQ(renamed->GetRace(), "Elf");
    // Only the letter case: the same character may take it.
    EXPECT_EQ(PlanRename(plan.strNewPath, "Blade: the/First", "BLADE: the/First", names.Taken()).strMessage, "");
}

TEST(CastFiles, RenameRefusesATakenNameATakenFileAndNoName) {
    TempFolder dir;
    SaveCharacter(dir.File("razor.npc"), "Razor");
    SaveCharacter(dir.File("Viper.npc"), "Snake");  // the file, under another street name
    Names names;
    names.folded = {"razor", "ghost", "snake"};
    const RenamePlan taken = PlanRename(CPath::FromUtf8(dir.File("razor.npc")), "Razor", "GHOST", names.Taken());
    EXPECT_NE(taken.strMessage.find("\"GHOST\" is taken already"), std::string::npos) << taken.strMessage;
    // "Viper" is not in the set; only the file on the disk can refuse it.
    const RenamePlan file = PlanRename(CPath::FromUtf8(dir.File("razor.npc")), "Razor", "Viper", names.Taken());
    EXPECT_NE(file.strMessage.find("Viper.npc\" is there already"), std::string::npos) << file.strMessage;
    EXPECT_NE(PlanRename(CPath::FromUtf8(dir.File("razor.npc")), "Razor", "", names.Taken()).strMessage, "");
    // Planning leaves the disk alone: after three refusals both records still read as they were
    // saved.
    EXPECT_EQ(Read(dir.File("Viper.npc"))->GetStreetName(), "Snake");
    EXPECT_EQ(Read(dir.File("razor.npc"))->GetStreetName(), "Razor");
}

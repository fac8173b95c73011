/*
 * Tests how archetypes are gathered from a folder and how a new character is made from one.
 * SaveArchetype puts small records into a temporary folder; FindArchetypes searches that folder
 * directly, ArchetypesOf works from a refreshed CLibraryModel, and both must give the same paths
 * in the same order. NewFromArchetype is checked on a record in memory.
 */
#include <gtest/gtest.h>

#include "library/archetypes.h"
#include "library/library_fixture.h"

namespace {

// A flag of 0 makes a plain character, which the search must leave out.
void SaveArchetype(const std::string& path, const CString& street, const CString& race, BOOL flag = 1) {
    CNPC npc;
    npc.SetStreetName(street);
    npc.SetRealName("Template " + street);
    npc.SetRace(race);
    npc.SetArchetype(flag);
    SaveRecord(path, npc);
}

}  // namespace

TEST(Archetypes, FoundBelowTheFolderByStreetNameAndRace) {
    TempFolder dir;
    SaveArchetype(dir.File("sam.npc"), "Street Samurai", "Ork");
    SaveArchetype(dir.File("templates/decker.npc"), "decker", "Elf", 2);  // any non-zero flag
    SaveArchetype(dir.File("templates/sam2.npc"), "Street Samurai", "Elf");
    SaveArchetype(dir.File("plain.npc"), "Joe", "Human", 0);
    // A one-byte file must neither stop the search nor appear in its result.
    WriteBytes(dir.File("broken.npc"), "\x03");
    const std::vector<ArchetypeEntry> found = FindArchetypes(CPath::FromSystem(dir.Path()));
    // Of five files the plain and the broken one drop out. The order is by street name without
    // regard to case, since "decker" would follow "Street Samurai" by byte value, and then by
    // race, Elf before Ork.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].strStreetName, "decker");
    EXPECT_EQ(found[0].strRace, "Elf");
    EXPECT_EQ(found[0].strPath.Native(), dir.File("templates/decker.npc"));
    EXPECT_EQ(found[1].strRace, "Elf");
    EXPECT_EQ(found[1].strPath.Native(), dir.File("templates/sam2.npc"));
    EXPECT_EQ(found[2].strRace, "Ork");

    // The same from a Library that has read the folder, whatever its filter hides.
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    model.Refresh();
    model.SetFilter("joe");
    const std::vector<ArchetypeEntry> fromModel = ArchetypesOf(model);
    ASSERT_EQ(fromModel.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(fromModel[i].strPath, found[i].strPath);

    // A folder without archetypes gives an empty list, while a missing folder throws.
    TempFolder none;
    SaveArchetype(none.File("plain.npc"), "Joe", "Human", 0);
    EXPECT_TRUE(FindArchetypes(CPath::FromSystem(none.Path())).empty());
    EXPECT_THROW(FindArchetypes(CPath::FromSystem(none.File("missing"))), CFileException);
}

TEST(Archetypes, NewCharacterIsACopyWithTheFlagClearedAndNamedNew) {
    CNPC archetype;
    archetype.SetStreetName("Street Samurai");
    archetype.SetRealName("Template");
    archetype.SetRace("Troll");
    archetype.SetDescription("Big.");
    archetype.SetStat(statBody, valModified, 9);
    archetype.SetPool(poolCombat, 7);
    archetype.SetGear("Katana\r\n");
    archetype.SetDamage(damageStun, 2);
    archetype.SetArchetype(1);
    const std::unique_ptr<CNPC> fresh = NewFromArchetype(archetype);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetArchetype(), 0);
    EXPECT_EQ(fresh->GetStreetName(), "New");
    EXPECT_EQ(fresh->GetRealName(), "New");
    // Everything else is the archetype's.
    fresh->SetArchetype(1);
    // The three fields that differ are put back, so that one comparison of whole records covers
    // the rest. This has to come after the checks for "New".
    fresh->SetStreetName("Street Samurai");
    fresh->SetRealName("Template");
    EXPECT_TRUE(SameRecord(*fresh, archetype));
    // The archetype itself is untouched.
    EXPECT_EQ(archetype.GetArchetype(), 1);
    EXPECT_EQ(archetype.GetStreetName(), "Street Samurai");
}

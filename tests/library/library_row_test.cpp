/*
 * Writes character files into temporary folders, finds them with ListNpcFiles, turns each entry
 * into a row with ReadLibraryRow and compares the row's cells, as LibraryCellText formats them,
 * with fixed strings. A file that cannot be read must still give a row, with its cause in
 * strError, while a folder that cannot be listed throws. The other tests pin what those rows rest
 * on: the column table with its saved text form, the order and contents of the folder walk, and
 * the letter folding of the code page.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "library/columns.h"
#include "library/library_fixture.h"
#include "library/library_row.h"
#include "library/row_search.h"

namespace {

// Takes the entry from a real listing, so a row is read with the fields that the walk filled in. A
// miss is reported with ADD_FAILURE because the fatal assertions of gtest need a function
// returning void; the test then goes on with an empty entry.
NpcFileEntry EntryOf(const TempFolder& dir, const std::string& rel) {
    for (const NpcFileEntry& e : ListNpcFiles(CPath::FromUtf8(dir.Path()))) {
        if (e.strRelPath.Native() == rel) return e;
    }
    ADD_FAILURE() << rel << " not listed";
    return {};
}

// Formats the time in the zone of the machine that runs the test, so the expected cell fits
// anywhere: 1766400000 gives "2025-12-22 10:40" in UTC and another hour elsewhere.
std::string LocalTime(time_t t) {
    // Copied out at once, since localtime returns a pointer to storage that its next call
    // overwrites.
    const struct tm local = *std::localtime(&t);  // the tests run on one thread
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

}  // namespace

TEST(LibraryColumns, KeysTitlesAndKinds) {
    struct Case {
        ColumnId id;
        const char* key;
        const char* title;
        ColumnKind kind;
    };
    const Case cases[] = {
        {ColumnId::streetName, "streetName", "Street Name", ColumnKind::text},
        {ColumnId::realName, "realName", "Real Name", ColumnKind::text},
        {ColumnId::race, "race", "Race", ColumnKind::text},
        {ColumnId::archetype, "archetype", "Archetype", ColumnKind::text},
        {ColumnId::body, "body", "Body", ColumnKind::number},
        {ColumnId::quickness, "quickness", "Quickness", ColumnKind::number},
        {ColumnId::strength, "strength", "Strength", ColumnKind::number},
        {ColumnId::charisma, "charisma", "Charisma", ColumnKind::number},
        {ColumnId::intelligence, "intelligence", "Intelligence", ColumnKind::number},
        {ColumnId::willpower, "willpower", "Willpower", ColumnKind::number},
        {ColumnId::essence, "essence", "Essence", ColumnKind::number},
        {ColumnId::magic, "magic", "Magic", ColumnKind::number},
        {ColumnId::reaction, "reaction", "Reaction", ColumnKind::number},
        {ColumnId::initiative, "initiative", "Initiative", ColumnKind::text},
        {ColumnId::combatPool, "combatPool", "Combat Pool", ColumnKind::number},
        {ColumnId::physical, "physical", "Physical", ColumnKind::number},
        {ColumnId::stun, "stun", "Stun", ColumnKind::number},
        {ColumnId::condition, "condition", "Condition", ColumnKind::text},
        {ColumnId::woundLevel, "woundLevel", "Wound level", ColumnKind::number},
        {ColumnId::file, "file", "File", ColumnKind::text},
        {ColumnId::modified, "modified", "Modified", ColumnKind::text},
        {ColumnId::problem, "problem", "Problem", ColumnKind::text},
    };
    // Fatal, because the loop below uses the same index for both tables. A column added without a
    // case here stops the test before anything is compared.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kColumnCount));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Kept as a reference: the last check of the loop compares addresses, which a copy would
        // fail.
        const ColumnInfo& info = LibraryColumns()[i];
        EXPECT_EQ(info.id, cases[i].id) << i;
        EXPECT_STREQ(info.pszKey, cases[i].key);
        EXPECT_STREQ(info.pszTitle, cases[i].title);
        EXPECT_EQ(info.kind, cases[i].kind) << cases[i].key;
        EXPECT_EQ(FindColumn(cases[i].key), cases[i].id);
        // GetColumnInfo must hand out the table's own entry, not an equal one.
        EXPECT_EQ(&GetColumnInfo(cases[i].id), &info);
    }
    // Only the key finds a column; the title shown to the user does not.
    EXPECT_EQ(FindColumn("Street Name"), std::nullopt);
}

TEST(LibraryColumns, ChoiceRoundTripsAndSkipsWhatItDoesNotKnow) {
    // Deliberately not in table order, so the round trip shows that the user's order is kept.
    const std::vector<ColumnId> choice{ColumnId::race, ColumnId::streetName, ColumnId::essence};
    EXPECT_EQ(ColumnsToText(choice), "race,streetName,essence");
    EXPECT_EQ(ColumnsFromText(ColumnsToText(choice)), choice);
    // The empty part, the unknown key and the second "race" drop out, and the first mention of a
    // column sets its place.
    EXPECT_EQ(ColumnsFromText("race,,bogus,race,essence"), (std::vector<ColumnId>{ColumnId::race, ColumnId::essence}));
    // A text that names no known column means every column, so the table is never left without
    // one. The next line reaches the same result through an unknown key.
    EXPECT_EQ(ColumnsFromText(""), AllColumns());
    EXPECT_EQ(ColumnsFromText("bogus"), AllColumns());
    EXPECT_EQ(AllColumns().size(), static_cast<size_t>(kColumnCount));
}

TEST(LibraryRow, EveryCellOfACharacter) {
    TempFolder dir;
    CNPC npc;
    // A hex escape swallows every hex digit that follows it. It ends here because n is not one; a
    // letter from a to f would need the string split.
    npc.SetStreetName("Gr\xEFnder");  // i with diaeresis in the code page
    npc.SetRealName("M\xE1rta Koval");
    npc.SetRace("Troll");
    npc.SetArchetype(2);
    // Indexed by stat number, so the order matters and there must be kStatCount values. Essence is
    // held in hundredths: 455 is shown as "4.55". The last two, 12 and 2, together make the
    // initiative "12 + 2d6".
    const SHORT stats[] = {9, 2, 7, 1, 1, 2, 455, 0, 12, 2};
    for (int i = 0; i < kStatCount; ++i) npc.SetStat(i, valModified, stats[i]);
    // Set after the loop to a value unlike the modified 9, so the Body cell below also shows which
    // of the two is displayed.
    npc.SetStat(statBody, valNatural, 8);  // the condition counts natural Body
    npc.SetPool(poolCombat, 11);
    npc.SetDamage(damageStun, 4);
    npc.SetDamage(damagePhysical, 10);
    // Ten boxes of physical damage with an overflow of 3, under the natural Body of 8, are what
    // the condition "Dying" below stands on.
    npc.SetDamage(damageOverflow, 3);
    SaveRecord(dir.File("trolls/grinder.npc"), npc);
    // Must come after the save, since writing the file sets its time anew.
    SetModifiedTime(dir.File("trolls/grinder.npc"), 1766400000);

    const LibraryRow row = ReadLibraryRow(CPath::FromUtf8(dir.Path()), EntryOf(dir, "trolls/grinder.npc"));
    ASSERT_FALSE(row.IsDamaged()) << row.strError;
    EXPECT_EQ(JoinPath(CPath::FromUtf8(dir.Path()), row.entry.strRelPath).Native(),
              dir.File("trolls/grinder.npc"));  // the system's separators throughout
    const std::pair<ColumnId, std::string> cells[] = {
        {ColumnId::streetName, "Gr\xC3\xAFnder"},  // UTF-8
        {ColumnId::realName, "M\xC3\xA1rta Koval"},
        {ColumnId::race, "Troll"},
        {ColumnId::archetype, "yes"},
        {ColumnId::body, "9"},
        {ColumnId::quickness, "2"},
        {ColumnId::strength, "7"},
        {ColumnId::charisma, "1"},
        {ColumnId::intelligence, "1"},
        {ColumnId::willpower, "2"},
        {ColumnId::essence, "4.55"},
        {ColumnId::magic, "0"},
        {ColumnId::reaction, "12"},
        {ColumnId::initiative, "12 + 2d6"},
        {ColumnId::combatPool, "11"},
        {ColumnId::physical, "10"},
        {ColumnId::stun, "4"},
        {ColumnId::condition, "Dying"},
        {ColumnId::file, "trolls/grinder.npc"},
        {ColumnId::modified, LocalTime(1766400000)},
    };
    // Not fatal, so one run reports each wrong cell by its column key.
    for (const auto& [id, text] : cells) EXPECT_EQ(LibraryCellText(row, id), text) << GetColumnInfo(id).pszKey;
}

TEST(LibraryRow, DefaultCharacterShowsTheDefaults) {
    TempFolder dir;
    CNPC npc;
    SaveRecord(dir.File("a.npc"), npc);
    const LibraryRow row = ReadLibraryRow(CPath::FromUtf8(dir.Path()), EntryOf(dir, "a.npc"));
    // Two decimals are kept even for a whole number.
    EXPECT_EQ(LibraryCellText(row, ColumnId::essence), "6.00");
    EXPECT_EQ(LibraryCellText(row, ColumnId::initiative), "3 + 1d6");
    // Blank rather than "no"; the character above, with archetype 2, shows "yes".
    EXPECT_EQ(LibraryCellText(row, ColumnId::archetype), "");
    EXPECT_EQ(LibraryCellText(row, ColumnId::condition), "OK");
    EXPECT_EQ(LibraryCellText(row, ColumnId::combatPool), "4");
}

TEST(LibraryRow, DamagedFileShowsFileAndCause) {
    TempFolder dir;
    // The explicit size takes six bytes, the leading 5 and the letters of "Razor", without the
    // literal's closing null.
    WriteBytes(dir.File("broken.npc"), std::string("\x05Razor", 6));  // ends inside the record
    WriteBytes(dir.File("empty.npc"), "");
    struct Case {
        const char* name;
        const char* cause;
    };
    for (const Case& c : {Case{"broken.npc", "Unexpected end of file while reading"},
                          Case{"empty.npc", "Unexpected end of file while reading"}}) {
        const LibraryRow row = ReadLibraryRow(CPath::FromUtf8(dir.Path()), EntryOf(dir, c.name));
        ASSERT_TRUE(row.IsDamaged()) << c.name;
        // The name column shows the file's name; the cause, naming the file, has a column of its own.
        EXPECT_EQ(LibraryCellText(row, ColumnId::streetName), c.name);
        const std::string text = LibraryCellText(row, ColumnId::problem);
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        // The message must quote the full path, not just the name relative to the library folder.
        EXPECT_NE(text.find("\"" + dir.File(c.name) + "\""), std::string::npos) << text;
        EXPECT_EQ(LibraryCellText(row, ColumnId::file), c.name);
        // Blank, not "0": a number here would pass for a real stat of a character that was never
        // read.
        EXPECT_EQ(LibraryCellText(row, ColumnId::body), "");
        EXPECT_EQ(LibraryCellText(row, ColumnId::condition), "");
    }
    // A file that went away between the listing and the reading.
    NpcFileEntry gone = EntryOf(dir, "empty.npc");
    // Only the path changes, so the entry still looks like one from a listing and the failure has
    // to come from the reading itself.
    gone.strRelPath = CPath::FromUtf8("vanished.npc");
    const LibraryRow row = ReadLibraryRow(CPath::FromUtf8(dir.Path()), gone);
    ASSERT_TRUE(row.IsDamaged());
    EXPECT_EQ(row.strError, "\"" + dir.File("vanished.npc") + "\" was not found.");
}

TEST(LibraryScan, ListsEveryCharacterBelowTheFolderInAStableOrder) {
    TempFolder dir;
    // The extension counts in any letter case, and SaveCharacter is given paths in folders that do
    // not exist yet.
    for (const char* rel : {"b.npc", "a/z.NPC", "a.npc", "c/d/e.npc", "Z.Npc"}) SaveCharacter(dir.File(rel), "X");
    // Three near misses that must stay out: another extension, a name that goes on after ".npc",
    // and a bare "npc" without the dot.
    WriteBytes(dir.File("notes.txt"), "x");
    WriteBytes(dir.File("a/old.npc.bak"), "x");
    WriteBytes(dir.File("c/npc"), "x");
    // A folder with a character file's name is not listed as a character, yet ListFolders must
    // still return it.
    std::filesystem::create_directory(dir.File("folder.npc"));
    // In the natural order of names, letter case folded, each folder's contents where its paths fall.
#ifdef _WIN32
    // Symbolic links need a privilege on Windows: there the walk is checked without them.
    const std::vector<std::string> expected{"a.npc", "a/z.NPC", "b.npc", "c/d/e.npc", "Z.Npc"};
    const std::vector<std::string> problems;
#else
    std::filesystem::create_symlink(dir.File("b.npc"), dir.File("link.npc"));
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling.npc"));
    // The walk must not follow this link: no "loop/d/e.npc" is expected among the files, nor
    // "loop" among the folders.
    std::filesystem::create_directory_symlink(dir.File("c"), dir.File("loop"));
    // Sorted by raw bytes, "Z.Npc" would come first, as Z is 0x5A and a is 0x61. "a.npc" precedes
    // "a/z.NPC" because the dot, 0x2E, is below the slash, 0x2F.
    const std::vector<std::string> expected{"a.npc", "a/z.NPC", "b.npc", "c/d/e.npc", "link.npc", "Z.Npc"};
    // A link to nothing is no character, but it is named, never left out without a word.
    const std::vector<std::string> problems{"dangling.npc"};
#endif

    std::vector<std::string> rels;
    std::vector<std::string> named;
    for (const NpcFileEntry& e : ListNpcFiles(CPath::FromUtf8(dir.Path())))
        (e.strProblem.empty() ? rels : named).push_back(e.strRelPath.Native());
    EXPECT_EQ(rels, expected);
    EXPECT_EQ(named, problems);

    std::vector<std::string> folders;
    for (const CPath& folder : ListFolders(CPath::FromUtf8(dir.Path()))) folders.push_back(folder.Native());
    // Full paths, unlike the relative ones of ListNpcFiles, and the library folder itself comes
    // first.
    EXPECT_EQ(
        folders,
        (std::vector<std::string>{dir.Path(), dir.File("a"), dir.File("c"), dir.File("c/d"), dir.File("folder.npc")}));
}

TEST(LibraryScan, AFolderThatCannotBeReadIsAnError) {
    TempFolder dir;
    // An exception rather than an empty list, which would look just like a folder without
    // characters.
    EXPECT_THROW(ListNpcFiles(CPath::FromUtf8(dir.File("missing"))), CFileException);
    WriteBytes(dir.File("plain"), "x");
    EXPECT_THROW(ListNpcFiles(CPath::FromUtf8(dir.File("plain"))), CFileException);
}

TEST(LibraryFold, CodePageLettersFoldToLowerCase) {
    // No single offset does the folding: 0xC0 moves up by 0x20, 0x8A by 0x10 and 0x9F by 0x60, and
    // some bytes in the same range stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"ABCxyz09", "abcxyz09"},
        {"\xCB", "\xEB"},  // E with diaeresis
        {"\xC0\xDE", "\xE0\xFE"},  // A with grave, thorn
        {"\xD7", "\xD7"},  // the multiplication sign has no small form
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
        {"\xDF", "\xDF"},  // sharp s stays
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FoldText(in), out) << in;
    EXPECT_EQ(CompareNoCase("razor", "RAZOR"), 0);
    EXPECT_EQ(CompareNoCase("\xE9", "\xC9"), 0);
    // By raw bytes B, 0x42, would sort before a, 0x61; folding first puts the apple ahead.
    EXPECT_LT(CompareNoCase("apple", "Banana"), 0);
    // The accented E folds to 0xE9, above z at 0x7A, so it sorts after all plain letters and not
    // beside e.
    EXPECT_GT(CompareNoCase("\xC9tienne", "Zed"), 0);
}

#ifndef _WIN32
// An entry that cannot be read as a file is a row naming it and the cause, like a damaged file; a
// FIFO among them is never opened (reading it would wait for a writer).
TEST(LibraryScan, EntriesThatAreNoFilesAreRowsWithTheirCause) {
    TempFolder dir;
    SaveCharacter(dir.File("good.npc"), "Good");
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling.npc"));
    // The link names itself, so resolving it can never reach a file.
    std::filesystem::create_symlink(dir.File("loop.npc"), dir.File("loop.npc"));
    // Nothing ever writes to this FIFO, so code that opened it for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("fifo.npc").c_str(), 0600), 0);
    std::vector<LibraryRow> rows;
    for (const NpcFileEntry& e : ListNpcFiles(CPath::FromUtf8(dir.Path())))
        rows.push_back(ReadLibraryRow(CPath::FromUtf8(dir.Path()), e));
    // Fatal, as the loop below indexes the four expected entries by row number.
    ASSERT_EQ(rows.size(), 4u);
    // In the natural order, each row in its place among the characters.
    const std::pair<const char*, const char*> expected[] = {
        {"dangling.npc", "is a symbolic link to nothing"},
        {"fifo.npc", "is a FIFO (a named pipe), not a character file; it was not opened"},
        {"good.npc", nullptr},
        {"loop.npc", "is a symbolic link in a loop"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const LibraryRow& row = rows[i];
        const auto& [name, cause] = expected[i];
        EXPECT_EQ(LibraryCellText(row, ColumnId::file), name);
        // A null cause marks the one readable file, which must come through untouched among the
        // bad entries.
        if (cause == nullptr) {
            EXPECT_FALSE(row.IsDamaged()) << row.strError;
            EXPECT_EQ(LibraryCellText(row, ColumnId::streetName), "Good");
            continue;
        }
        ASSERT_TRUE(row.IsDamaged()) << name;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: the message must begin with the quoted path and the cause, and whatever follows is
        // left open.
        EXPECT_EQ(row.strError.rfind("\"" + dir.File(name) + "\" " + cause, 0), 0u) << row.strError;
    }
}
#endif

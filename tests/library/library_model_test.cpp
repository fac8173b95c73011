/*
 * Checks the table of character files behind the Library: its sorting, its filter, its choice of
 * columns and how it follows changes in the folder. Rows reach a model either from real files,
 * through Scan or Refresh, or as records built in memory and put in directly. The tests then
 * compare the cell texts or the relative paths of the shown rows in order, so one comparison
 * covers both which rows are shown and where they stand. Where notifications matter, a mirror is
 * attached before the first input and must end up with the same list as the model.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "library/library_fixture.h"
#include "library/library_model.h"
#include "rules/derivation.h"

namespace {

// A model over the folder, every file read.
void Scan(CLibraryModel& model) {
    // The folder comes from the model itself, so the relative paths in the rows are those that the
    // model resolves later.
    std::vector<LibraryRow> rows;
    for (const NpcFileEntry& e : ListNpcFiles(model.GetFolder())) rows.push_back(ReadLibraryRow(model.GetFolder(), e));
    model.PutRows(std::move(rows));
}

// Takes a column by its id, whatever columns the model has been told to show. CellText, by
// contrast, counts within the chosen columns.
std::vector<std::string> Column(const CLibraryModel& model, ColumnId id) {
    std::vector<std::string> texts;
    for (int i = 0; i < model.RowCount(); ++i) texts.push_back(LibraryCellText(model.RowAt(i), id));
    return texts;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(LibraryModel, SortsNumbersAsNumbersBothWays) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Alpha", "Human", 10);
    SaveCharacter(dir.File("b.npc"), "Bravo", "Human", 9);
    SaveCharacter(dir.File("c.npc"), "Charlie", "Human", 2);
    SaveCharacter(dir.File("d.npc"), "Delta", "Human", 21);
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    // No sort has been asked for yet: a new model is ordered by street name.
    EXPECT_EQ(Column(model, ColumnId::streetName), (Strings{"Alpha", "Bravo", "Charlie", "Delta"}));
    model.SortBy(ColumnId::body);
    // As text these would run 10, 2, 21, 9.
    EXPECT_EQ(Column(model, ColumnId::body), (Strings{"2", "9", "10", "21"}));
    model.SortBy(ColumnId::body, false);
    EXPECT_EQ(Column(model, ColumnId::body), (Strings{"21", "10", "9", "2"}));
    EXPECT_EQ(model.GetSortColumn(), ColumnId::body);
    EXPECT_FALSE(model.IsSortAscending());
}

TEST(LibraryModel, NamesSortNumbersByTheirValueAndLetterCaseFolded) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Brick 10", "troll 2");
    SaveCharacter(dir.File("b.npc"), "Brick", "Troll 10");
    SaveCharacter(dir.File("c.npc"), "brick 3", "Troll 1");
    SaveCharacter(dir.File("d.npc"), "Brick 2", "Human");
    SaveCharacter(dir.File("echo 10.npc"), "Echo", "Elf");
    SaveCharacter(dir.File("echo 2.npc"), "Echo", "Elf");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    // The digits count as one number, so 3 comes before 10, and "brick" sorts as "Brick" does.
    EXPECT_EQ(Column(model, ColumnId::streetName),
              (Strings{"Brick", "Brick 2", "brick 3", "Brick 10", "Echo", "Echo"}));
    model.SortBy(ColumnId::race);
    // "troll 2" stands between "Troll 1" and "Troll 10": neither its small letter nor the length
    // of the number moves it.
    EXPECT_EQ(Column(model, ColumnId::race), (Strings{"Elf", "Elf", "Human", "Troll 1", "troll 2", "Troll 10"}));
    model.SortBy(ColumnId::file);
    // Compared letter by letter, "echo 10.npc" would come before "echo 2.npc".
    EXPECT_EQ(Column(model, ColumnId::file),
              (Strings{"a.npc", "b.npc", "c.npc", "d.npc", "echo 2.npc", "echo 10.npc"}));
}

TEST(LibraryModel, TheWoundLevelIsAColumnOfItsOwn) {
    TempFolder dir;
    CNPC hurt;
    hurt.SetStreetName("Hurt");
    hurt.AddPhysicalDamage(6);  // serious physical damage
    SaveRecord(dir.File("hurt.npc"), hurt);
    SaveCharacter(dir.File("well.npc"), "Well");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    model.SortBy(ColumnId::woundLevel, false);
    const Strings levels = Column(model, ColumnId::woundLevel);
    // The checks below index both rows, so a wrong count has to end the test here.
    ASSERT_EQ(levels.size(), 2u);
    // The expected text is taken from the record in memory, so the test does not fix the level
    // itself. The next check makes sure that it is not the zero of an unhurt character.
    EXPECT_EQ(levels[0], std::to_string(hurt.GetWoundLevel()));
    EXPECT_NE(levels[0], "0");
    EXPECT_EQ(levels[1], "0");
    EXPECT_STREQ(GetColumnInfo(ColumnId::woundLevel).pszTitle, "Wound level");
}

TEST(LibraryModel, SortKeepsThePreviousOrderAmongEqualRows) {
    TempFolder dir;
    SaveCharacter(dir.File("1.npc"), "Zed", "Ork");
    SaveCharacter(dir.File("2.npc"), "amy", "Elf");
    SaveCharacter(dir.File("3.npc"), "Bob", "Ork");
    SaveCharacter(dir.File("4.npc"), "Cyd", "elf");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    // Names without regard to case.
    EXPECT_EQ(Column(model, ColumnId::streetName), (Strings{"amy", "Bob", "Cyd", "Zed"}));
    model.SortBy(ColumnId::race);
    // "Elf" and "elf" count as equal, and so do the two Orks. Within each race the rows keep the
    // name order from before: amy, Cyd, then Bob, Zed.
    EXPECT_EQ(Column(model, ColumnId::streetName), (Strings{"amy", "Cyd", "Bob", "Zed"}));
    model.SortBy(ColumnId::streetName, false);
    model.SortBy(ColumnId::race);
    // The names now ran Zed, Cyd, Bob, amy. Sorting by race keeps that within each group, so the
    // elves are Cyd, amy and the Orks Zed, Bob.
    EXPECT_EQ(Column(model, ColumnId::streetName), (Strings{"Cyd", "amy", "Zed", "Bob"}));
    // Rows added later take the place the same order gives them.
    SaveCharacter(dir.File("5.npc"), "Dax", "Ork");
    model.Refresh();
    // Dax is an Ork and falls between Zed and Bob in descending name order. The earlier sort
    // therefore still counts when a row is placed later, not only at the moment of sorting.
    EXPECT_EQ(Column(model, ColumnId::streetName), (Strings{"Cyd", "amy", "Zed", "Dax", "Bob"}));
}

TEST(LibraryModel, SortsEssenceInitiativeConditionAndTimeByTheirValues) {
    TempFolder dir;
    // The essence is in hundredths, so 455 shows as 4.55.
    struct Char {
        const char* file;
        SHORT essence, reaction, dice, physical, stun;
        time_t time;
    };
    // The values are picked so that each column gives an order that its text would not, and the
    // file times give yet another.
    const Char chars[] = {
        {"a.npc", 1000, 9, 1, 0, 0, 3000}, {"b.npc", 455, 10, 1, 10, 0, 1000}, {"c.npc", 600, 9, 3, 0, 10, 2000}};
    for (const Char& c : chars) {
        CNPC npc;
        npc.SetStreetName(c.file);
        npc.SetStat(statEssence, valModified, c.essence);
        npc.SetStat(statReaction, valModified, c.reaction);
        npc.SetStat(statDice, valModified, c.dice);
        npc.SetDamage(damagePhysical, c.physical);
        npc.SetDamage(damageStun, c.stun);
        SaveRecord(dir.File(c.file), npc);
        // This has to follow the save, since writing the file sets its time anew.
        SetModifiedTime(dir.File(c.file), c.time);
    }
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    model.SortBy(ColumnId::essence);
    // As text "10.00" would come first.
    EXPECT_EQ(Column(model, ColumnId::essence), (Strings{"4.55", "6.00", "10.00"}));
    model.SortBy(ColumnId::initiative);
    // The reaction decides first and the number of dice only breaks the tie, so 9 with three dice
    // still comes before 10 with one.
    EXPECT_EQ(Column(model, ColumnId::initiative), (Strings{"9 + 1d6", "9 + 3d6", "10 + 1d6"}));
    model.SortBy(ColumnId::condition);  // by severity, not by the words
    // Physical damage of 10 reads "Dying" and stun damage of 10 "Unconscious". In alphabetical
    // order "Dying" would lead.
    EXPECT_EQ(Column(model, ColumnId::condition), (Strings{"OK", "Unconscious", "Dying"}));
    model.SortBy(ColumnId::modified);
    EXPECT_EQ(Column(model, ColumnId::file), (Strings{"b.npc", "c.npc", "a.npc"}));
}

// Each number a row keeps is the record's 16 bits: a negative number keeps its sign, and the essence
// its unsigned hundredths, past 327.67 too.
TEST(LibraryModel, NumbersKeepTheirSignAndEssenceItsUnsignedHundredths) {
    struct Case {
        const char* file;
        SHORT body;
        SHORT essence;  // the record's bits: -25536 is 40000 hundredths
    };
    // 32767 is the largest value a SHORT can hold. The next step up is stored as a negative
    // number, so -25536 stands for 65536 - 25536 = 40000.
    const Case cases[] = {{"a.npc", 2, -25536}, {"b.npc", -3, 600}, {"c.npc", 0, 32767}, {"d.npc", 32767, 0}};
    CLibraryModel model(CPath::FromUtf8("/lib"));
    for (const Case& c : cases) {
        CNPC npc;
        npc.SetStreetName(c.file);
        npc.SetStat(statBody, valModified, c.body);
        npc.SetStat(statEssence, valModified, c.essence);
        NpcFileEntry e;
        e.strRelPath = CPath::FromUtf8(c.file);
        model.PutRow(MakeLibraryRow(npc, e));
    }
    model.SortBy(ColumnId::body);
    EXPECT_EQ(Column(model, ColumnId::body), (Strings{"-3", "0", "2", "32767"}));
    model.SortBy(ColumnId::essence);
    // With the sign kept, a.npc would come first at -25536; as 40000 it comes last.
    EXPECT_EQ(Column(model, ColumnId::file), (Strings{"d.npc", "b.npc", "c.npc", "a.npc"}));
    EXPECT_EQ(Column(model, ColumnId::essence),
              (Strings{FormatEssence(0), FormatEssence(600), FormatEssence(32767), FormatEssence(-25536)}));
    // Row 3 is a.npc here because the essence sort is still in force.
    EXPECT_EQ(LibrarySortValue(model.RowAt(3), ColumnId::essence), 40000);
}

// A batch may hold a file twice (read, then changed and read again): the later row is the file's.
TEST(LibraryModel, ABatchWithAFileTwiceKeepsItsLaterRow) {
    CLibraryModel model(CPath::FromUtf8("/lib"));
    const auto row = [](const char* file, const char* street) {
        CNPC npc;
        npc.SetStreetName(street);
        NpcFileEntry e;
        e.strRelPath = CPath::FromUtf8(file);
        return MakeLibraryRow(npc, e);
    };
    // Already in the model when the batch arrives, so the batch has to replace this row as well as
    // settle its own repeat.
    model.PutRow(row("m.npc", "Mid"));
    std::vector<LibraryRow> batch;
    // The first pair spells out its type, and that gives the list its element type; the bare
    // braces after it could not do so.
    for (const auto& [file, street] : {std::pair{"x.npc", "One"}, {"a.npc", "Ann"}, {"x.npc", "Two"}, {"m.npc", "Max"}})
        batch.push_back(row(file, street));
    model.PutRows(std::move(batch));
    // Five rows went in for three files: x.npc came twice within the batch, and m.npc once before
    // it and once in it.
    EXPECT_EQ(model.TotalCount(), 3);
    EXPECT_EQ(Column(model, ColumnId::streetName), (Strings{"Ann", "Max", "Two"}));
    std::vector<std::string> paths;
    for (const NpcFileEntry& e : model.Entries()) paths.push_back(e.strRelPath.Native());
    EXPECT_EQ(paths, (Strings{"a.npc", "m.npc", "x.npc"}));
    EXPECT_EQ(model.FindFile(CPath::FromUtf8("x.npc"))->strStreetName, "Two");
}

TEST(LibraryModel, FilterFindsAnyTextOfTheRecordListsIncluded) {
    TempFolder dir;
    CNPC npc;
    npc.SetStreetName("Razor");
    npc.SetGear("Armor jacket\r\nHalden Predator\r\n");
    SaveRecord(dir.File("street/razor.npc"), npc);
    CNPC mage;
    mage.SetStreetName("Hex");
    mage.SetSpells("Manabolt\r\nStunbolt");
    // The records hold code page bytes, where this letter is the single byte C9, while the filters
    // below are typed in UTF-8, where it takes two.
    mage.SetDescription("Smells of \xC9GLANTINE.");  // E with acute
    SaveRecord(dir.File("mages/hex.npc"), mage);
    CNPC fixer;
    fixer.SetStreetName("Juno");
    fixer.SetRealName("J\xFCrgen \xCBlling");  // u and E with diaeresis
    fixer.SetCyberware("Datajack");
    SaveRecord(dir.File("juno.npc"), fixer);
    WriteBytes(dir.File("street/broken.npc"), "\x02");

    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    ASSERT_EQ(model.RowCount(), 4);
    // Each word of the filter has to occur somewhere in the row, but not in the same field. "razor
    // predator" finds a row by its name and its gear; "razor manabolt" finds none, as those words
    // belong to two different characters. Words may also be parts of words, and extra spaces
    // between them do not count.
    const std::pair<std::string, Strings> cases[] = {
        {"predator", {"street/razor.npc"}},
        {"PREDATOR", {"street/razor.npc"}},
        {"  halden   pred ", {"street/razor.npc"}},
        {"stunbolt", {"mages/hex.npc"}},
        {"\xC3\xA9glantine", {"mages/hex.npc"}},  // UTF-8 as typed: e with acute
        {"\xC3\xABlling", {"juno.npc"}},  // e with diaeresis finds E with diaeresis
        {"J\xC3\x9CRGEN", {"juno.npc"}},  // U with diaeresis finds u with diaeresis
        {"datajack", {"juno.npc"}},
        {"mages/", {"mages/hex.npc"}},  // the file's path
        {"street", {"street/broken.npc", "street/razor.npc"}},  // a damaged row sorts by its file's name
        {"end of file", {"street/broken.npc"}},  // the error of a damaged file
        {"razor predator", {"street/razor.npc"}},
        {"razor manabolt", {}},
        {"\xCE\xA9", {}},  // a character no record can hold
        {"", {"street/broken.npc", "mages/hex.npc", "juno.npc", "street/razor.npc"}},
    };
    for (const auto& [filter, expected] : cases) {
        // The cases run one after another on the same model, so rows hidden by one filter have to
        // come back when the next one fits them.
        model.SetFilter(filter);
        EXPECT_EQ(model.GetFilter(), filter);
        EXPECT_EQ(Shown(model), expected) << "filter \"" << filter << "\"";
        // The total counts hidden rows too, so it stays the same under each filter.
        EXPECT_EQ(model.TotalCount(), 4);
    }
}

TEST(LibraryModel, FilterTypedAndTakenBackLetterByLetter) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Razor", "Human", 3, "Halden Predator");
    SaveCharacter(dir.File("b.npc"), "Rat", "Ork", 3, "Knife");
    SaveCharacter(dir.File("c.npc"), "Zap", "Elf", 3, "Predator II");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    const std::string word = "pred raz";
    std::vector<Strings> seen;
    // The loop includes the full length, so seen[n] holds the rows for the first n letters, and
    // seen[0] those for no filter.
    for (size_t n = 0; n <= word.size(); ++n) {
        model.SetFilter(word.substr(0, n));
        seen.push_back(Shown(model));
    }
    EXPECT_EQ(seen.back(), (Strings{"a.npc"}));  // "pred" and "raz": Razor's gear and name
    // The test comes before the decrement, so the body runs from 8 letters down to 0 and the
    // unsigned counter never wraps inside it. Taking a letter back widens the filter, so each step
    // must show again exactly what was seen on the way up.
    for (size_t n = word.size() + 1; n-- > 0;) {
        model.SetFilter(word.substr(0, n));
        EXPECT_EQ(Shown(model), seen[n]) << "back to \"" << word.substr(0, n) << "\"";
    }
    EXPECT_EQ(Shown(model), (Strings{"b.npc", "a.npc", "c.npc"}));
    // A word replaced by one that is not narrower shows rows hidden before.
    model.SetFilter("knife");
    EXPECT_EQ(Shown(model), (Strings{"b.npc"}));
    model.SetFilter("knif zap");
    // "knif" is only in Rat's gear and "zap" only in the name of another row, so no row has both.
    EXPECT_EQ(Shown(model), Strings{});
    model.SetFilter("zap");
    EXPECT_EQ(Shown(model), (Strings{"c.npc"}));
    model.SetFilter("\xCE\xA9");
    EXPECT_EQ(model.RowCount(), 0);
    model.SetFilter("z");
    // The filter before hid every row. This one has to search the hidden rows as well, or it would
    // find nothing.
    EXPECT_EQ(Shown(model), (Strings{"a.npc", "c.npc"}));
}

TEST(LibraryModel, ADamagedFileIsARowAndTheScanGoesOn) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Alpha");
    WriteBytes(dir.File("b.npc"), "not a character at all");
    SaveCharacter(dir.File("c.npc"), "Charlie");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    ASSERT_EQ(model.RowCount(), 3);
    // FindRow gives the place among the shown rows, or a negative number when the file has none
    // there.
    const int at = model.FindRow(CPath::FromUtf8("b.npc"));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(model.RowAt(at).IsDamaged());
    // With the standard columns, cell 0 is the street name; a damaged file has none and shows its
    // file name.
    EXPECT_EQ(model.CellText(at, 0), "b.npc");
    // From here on the second argument of CellText counts within these two columns, so 1 now means
    // the problem.
    model.SetColumns({ColumnId::streetName, ColumnId::problem});
    EXPECT_NE(model.CellText(at, 1).find(dir.File("b.npc")), std::string::npos) << model.CellText(at, 1);
    EXPECT_EQ(model.CellText(model.FindRow(CPath::FromUtf8("a.npc")), 1), "");
    // Among the names it goes by its file's name, not by the text of its error.
    model.SortBy(ColumnId::streetName);
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"a.npc", "b.npc", "c.npc"}));
    EXPECT_FALSE(model.RowAt(model.FindRow(CPath::FromUtf8("a.npc"))).IsDamaged());
    EXPECT_FALSE(model.RowAt(model.FindRow(CPath::FromUtf8("c.npc"))).IsDamaged());
    // The damaged row sorts among the others by number without harm, before every character.
    model.SortBy(ColumnId::body);
    // Both readable characters have a Body of 3, so only the damaged row's place at the front is
    // certain from the numbers.
    EXPECT_EQ(Shown(model).front(), "b.npc");
}

TEST(LibraryModel, FilesChangedRemovedAndRenamedOnDisk) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Alpha");
    SaveCharacter(dir.File("b.npc"), "Bravo");
    SaveCharacter(dir.File("sub/c.npc"), "Charlie");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    MirrorObserver mirror(model);
    // Attached while the model is still empty, so the mirror can learn of the files only by being
    // notified.
    model.SetObserver(&mirror);
    model.Refresh();  // the first refresh reads everything
    EXPECT_EQ(mirror.Paths(), (Strings{"a.npc", "b.npc", "sub/c.npc"}));

    // Nothing changed: nothing happens.
    const int nResets = mirror.m_nResets;
    model.Refresh();
    EXPECT_EQ(mirror.m_nResets, nResets);
    // The counts run from the start, so this also shows that the first refresh came as a reset and
    // not as three inserts.
    EXPECT_EQ(mirror.m_nInserts + mirror.m_nRemoves, 0);
    EXPECT_TRUE(mirror.m_changed.empty());

    // Changed in place (same sort place): one changed row.
    SaveCharacter(dir.File("b.npc"), "Bravo", "Dwarf");
    // The time is set by hand so that it differs from the first save even when both writes fall
    // within one tick of the clock.
    SetModifiedTime(dir.File("b.npc"), 5000);
    model.Refresh();
    EXPECT_EQ(mirror.m_changed, Strings{"b.npc"});
    // Column 2 is the race in the standard set of columns.
    EXPECT_EQ(model.CellText(model.FindRow(CPath::FromUtf8("b.npc")), 2), "Dwarf");

    // Changed so that it moves.
    SaveCharacter(dir.File("a.npc"), "Zulu");
    SetModifiedTime(dir.File("a.npc"), 6000);
    model.Refresh();
    // "Zulu" sorts behind "Charlie", so the row leaves the first place for the last one, and the
    // mirror has to follow it there.
    EXPECT_EQ(mirror.Paths(), (Strings{"b.npc", "sub/c.npc", "a.npc"}));
    EXPECT_EQ(Shown(model), mirror.Paths());

    // Renamed: the row keeps its content under the new name.
    std::filesystem::rename(dir.File("sub/c.npc"), dir.File("sub/charlie.npc"));
    // The comparison of the folder with the model's entries is done on its own here, so that its
    // result can be looked at before Apply puts it into the rows.
    const std::vector<LibraryUpdate> updates = ScanChanges(CPath::FromUtf8(dir.Path()), model.Entries());
    // A rename is one update that carries both paths, not a removal and an addition.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].kind, LibraryUpdate::renamed);
    EXPECT_EQ(updates[0].strOldRelPath.Native(), "sub/c.npc");
    EXPECT_EQ(updates[0].entry.strRelPath.Native(), "sub/charlie.npc");
    model.Apply(updates);
    EXPECT_EQ(mirror.Paths(), (Strings{"b.npc", "sub/charlie.npc", "a.npc"}));
    // The old path has to be forgotten, or a lookup would still lead to a row that now goes by
    // another name.
    EXPECT_EQ(model.FindRow(CPath::FromUtf8("sub/c.npc")), -1);
    EXPECT_EQ(model.PathOf(model.RowAt(model.FindRow(CPath::FromUtf8("sub/charlie.npc")))).Native(),
              dir.File("sub/charlie.npc"));
    model.SetFilter("charlie.npc");  // the new name is searched
    EXPECT_EQ(Shown(model), Strings{"sub/charlie.npc"});
    model.SetFilter("");

    // Removed.
    std::filesystem::remove(dir.File("b.npc"));
    model.Refresh();
    EXPECT_EQ(mirror.Paths(), (Strings{"sub/charlie.npc", "a.npc"}));
    // FindRow answers a missing file with -1, FindFile with a null pointer.
    EXPECT_EQ(model.FindFile(CPath::FromUtf8("b.npc")), nullptr);

    // Added, and damaged after a change.
    SaveCharacter(dir.File("sub/deep/d.npc"), "Delta");
    WriteBytes(dir.File("a.npc"), "xx");
    model.Refresh();
    EXPECT_EQ(Shown(model), mirror.Paths());
    ASSERT_GE(model.FindRow(CPath::FromUtf8("sub/deep/d.npc")), 0);
    EXPECT_TRUE(model.RowAt(model.FindRow(CPath::FromUtf8("a.npc"))).IsDamaged());
    // The renamed file, the new one and the damaged one: a file that can no longer be read still
    // counts.
    EXPECT_EQ(model.TotalCount(), 3);
}

TEST(LibraryModel, ARenameOverAnotherFileAndARenameWithAChange) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Alpha");
    SaveCharacter(dir.File("b.npc"), "Bravo");
    SaveCharacter(dir.File("c.npc"), "Charlie");
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    MirrorObserver mirror(model);
    model.SetObserver(&mirror);
    model.Refresh();
    // The rename replaces b.npc, so one known path is gone and another now holds different
    // content.
    std::filesystem::rename(dir.File("a.npc"), dir.File("b.npc"));
    model.Refresh();
    // Two rows are left, and b.npc shows the content that came with the rename.
    EXPECT_EQ(mirror.Paths(), (Strings{"b.npc", "c.npc"}));
    EXPECT_EQ(model.CellText(model.FindRow(CPath::FromUtf8("b.npc")), 0), "Alpha");
    // Renamed and written again: read anew.
    std::filesystem::rename(dir.File("c.npc"), dir.File("d.npc"));
    SaveCharacter(dir.File("d.npc"), "Dora");
    model.Refresh();
    EXPECT_EQ(mirror.Paths(), (Strings{"b.npc", "d.npc"}));
    // A row merely carried over to the new path would still say "Charlie".
    EXPECT_EQ(model.CellText(model.FindRow(CPath::FromUtf8("d.npc")), 0), "Dora");
}

TEST(LibraryModel, NotificationsFollowEveryInputCall) {
    // Random rows put, replaced, renamed and removed under a filter and a sort: a view that only
    // follows the notifications always shows what the model shows.
    std::mt19937 random(7);
    CLibraryModel model(CPath::FromUtf8("/lib"));
    MirrorObserver mirror(model);
    model.SetObserver(&mirror);
    // Of the names below, only Bob and Rob have a "b", and the file names have none. Replacing a
    // row can therefore bring it into view, take it out, or change it where it stands.
    model.SetFilter("b");
    model.SortBy(ColumnId::body);
    const char* names[] = {"Bob", "Ann", "Otto", "Zed", "Rob", "Kim"};
    for (int step = 0; step < 600; ++step) {
        // With twelve paths for 600 steps, most files come up many times, so rows are replaced and
        // removed and not just added.
        const std::string rel = "f" + std::to_string(random() % 12) + ".npc";
        switch (random() % 6) {
            case 0:
            case 1:
            case 2: {
                CNPC npc;
                npc.SetStreetName(names[random() % 6]);
                npc.SetStat(statBody, valModified, static_cast<SHORT>(random() % 4));
                NpcFileEntry e;
                e.strRelPath = CPath::FromUtf8(rel);
                model.PutRow(MakeLibraryRow(npc, e));
                break;
            }
            case 3: model.RemoveFile(CPath::FromUtf8(rel)); break;
            case 4: {
                NpcFileEntry e;
                // The target is drawn apart from the source: it may be another file in the model
                // or the source itself, and the source may not be in the model at all.
                e.strRelPath = CPath::FromUtf8("f" + std::to_string(random() % 12) + ".npc");
                model.RenameFile(CPath::FromUtf8(rel), e);
                break;
            }
            default: {
                std::vector<LibraryRow> rows;
                // A batch has 0 to 4 rows, so it can be empty, and it can name the same file
                // twice.
                for (int i = static_cast<int>(random() % 5); i > 0; --i) {
                    CNPC npc;
                    npc.SetStreetName(names[random() % 6]);
                    NpcFileEntry e;
                    e.strRelPath = CPath::FromUtf8("f" + std::to_string(random() % 12) + ".npc");
                    rows.push_back(MakeLibraryRow(npc, e));
                }
                model.PutRows(std::move(rows));
            }
        }
        // Checked after each step and fatal, since a mirror that has gone wrong once would make
        // the later steps fail as well.
        ASSERT_EQ(mirror.Paths(), Shown(model)) << "step " << step;
        for (int i = 1; i < model.RowCount(); ++i) {
            // Equal values are allowed: the Body is drawn from 0 to 3 only, so ties are common.
            ASSERT_LE(model.RowAt(i - 1).values[static_cast<size_t>(ColumnId::body)],
                      model.RowAt(i).values[static_cast<size_t>(ColumnId::body)]);
        }
        for (int i = 0; i < model.RowCount(); ++i) {
            ASSERT_NE(model.RowAt(i).strSearch.find('b'), std::string::npos);
            // Looking up the path of a shown row has to lead back to that row, which fails if an
            // insert, removal or move leaves old positions behind.
            ASSERT_EQ(model.FindRow(model.RowAt(i).entry.strRelPath), i);
        }
    }
    // The comparisons above would also hold for a run in which nothing moved. These three make
    // sure that rows were in fact inserted, removed and changed in place.
    EXPECT_GT(mirror.m_nInserts, 0);
    EXPECT_GT(mirror.m_nRemoves, 0);
    EXPECT_FALSE(mirror.m_changed.empty());
}

TEST(LibraryModel, ColumnChoiceDecidesTheCells) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Alpha", "Elf", 4);
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    Scan(model);
    EXPECT_EQ(model.GetColumns(), AllColumns());
    model.SetColumns({ColumnId::body, ColumnId::race});
    // Cell 0 is the Body because it was named first: the order of the choice counts, not that of
    // the full set.
    EXPECT_EQ(model.CellText(0, 0), "4");
    EXPECT_EQ(model.CellText(0, 1), "Elf");
    model.SetColumns({});
    // An empty choice gives the full set back, so the table is never left without columns.
    EXPECT_EQ(model.GetColumns(), AllColumns());
}

// A row of the Library keeps what its columns and its filter need, bounded whatever the texts: long
// lists are searched through the distinct words they hold, or in the file itself.
#include <gtest/gtest.h>

#include <string>

#include "library/library_fixture.h"
#include "library/library_model.h"
#include "library/library_row.h"
#include "library/row_search.h"

namespace {

void ReadAll(CLibraryModel& model) {
    std::vector<LibraryRow> rows;
    for (const NpcFileEntry& e : ListNpcFiles(model.GetFolder())) rows.push_back(ReadLibraryRow(model.GetFolder(), e));
    model.PutRows(std::move(rows));
}

// Text of many lines from a small vocabulary, as pasted notes are.
std::string Notes(size_t nBytes, const std::string& extra = {}) {
    static const char* const words[] = {"Halden", "Predator,", "two", "clips", "armor", "jacket", "knife", "medkit"};
    std::string text;
    for (size_t i = 0; text.size() < nBytes; ++i) text += std::string(words[i % 8]) + (i % 5 == 4 ? "\r\n" : " ");
    return text + extra;
}

}  // namespace

TEST(LibraryRowMemory, LongListsKeepEachWordOnceAndAreStillFound) {
    TempFolder dir;
    CNPC npc;
    npc.SetStreetName("Hoarder");
    npc.SetGear(Notes(size_t{2} << 20, "\r\nAres Alpha-Grenade"));
    npc.SetDescription(Notes(size_t{1} << 20));
    SaveRecord(dir.File("hoarder.npc"), npc);
    SaveCharacter(dir.File("plain.npc"), "Plain", "Elf", 3, "Knife");

    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    ReadAll(model);
    ASSERT_EQ(model.RowCount(), 2);
    const LibraryRow* row = model.FindFile(CPath::FromUtf8("hoarder.npc"));
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->strSearch.size(), 1000u) << "3 MB of texts are not held again";
    EXPECT_FALSE(row->bSearchFile);
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"alpha-gren", {"hoarder.npc"}},  // a word at the end of a long list
        {"PREDATOR, clips", {"hoarder.npc"}},
        {"knife", {"hoarder.npc", "plain.npc"}},
        {"hoarder", {"hoarder.npc"}},
        {"jacket\r\nclips", {"hoarder.npc"}},  // words apart, as typed
        {"jacketknife", {}},  // no word of the text spans a space
        {"ealden", {}},
    };
    for (const auto& [filter, expected] : cases) {
        model.SetFilter(filter);
        EXPECT_EQ(Shown(model), expected) << filter;
    }
}

TEST(LibraryRowMemory, TextsOfManyDistinctWordsAreSearchedInTheFile) {
    TempFolder dir;
    std::string words;
    for (int i = 0; words.size() < (size_t{1} << 20); ++i) words += "w" + std::to_string(i) + " ";
    CNPC npc;
    npc.SetStreetName(std::string(size_t{1} << 20, 'N'));  // a megabyte of street name
    npc.SetRealName("Many Words");
    npc.SetSpells(words);
    SaveRecord(dir.File("many.npc"), npc);
    SaveCharacter(dir.File("other.npc"), "Other");

    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    ReadAll(model);
    const LibraryRow* row = model.FindFile(CPath::FromUtf8("many.npc"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->bSearchFile);
    EXPECT_LE(row->strStreetName.size(), kRowTextBytes);
    EXPECT_LE(row->strSearch.size(), kSearchIndexBytes);
    EXPECT_EQ(LibraryCellText(*row, ColumnId::streetName).substr(0, 10), "NNNNNNNNNN");
    for (const std::string filter : {"w99999", "words w12 nnnn", "many.npc"}) {
        model.SetFilter(filter);
        EXPECT_EQ(Shown(model), std::vector<std::string>{"many.npc"}) << filter;
    }
    model.SetFilter("w999999999");
    EXPECT_EQ(model.RowCount(), 0);
    model.SetFilter("other");
    EXPECT_EQ(Shown(model), std::vector<std::string>{"other.npc"});
}

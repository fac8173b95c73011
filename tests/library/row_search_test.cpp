// The filter's search text of a large character: its index of distinct words finds exactly what a
// search of the whole folded texts finds; and a row too large to keep is searched in its file by
// the file search, the model answering at once and showing the row when the file has said so.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "library/library_model.h"
#include "library/library_row.h"
#include "library/row_search.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Notes enough to pass the size up to which texts are kept whole.
std::string Filler() {
    std::string text;
    for (int i = 0; text.size() < kSearchWholeBytes; ++i) text += "filler" + std::to_string(i % 50) + " ";
    return text;
}

}  // namespace

// Each tricky text goes into the description of a character past the size kept whole. Every piece of
// every word of it (and some words that are not in it) must be found by the row exactly when the
// whole folded text holds it, and the index must hold each distinct word once.
TEST(LibraryRowSearch, TheWordIndexFindsWhatTheWholeTextFinds) {
    std::string manyWords;
    for (int i = 0; i < 3000; ++i) manyWords += "w" + std::to_string(i * 7) + (i % 3 ? " " : "\t");
    std::string sharedHeads;
    for (int i = 0; i < 3000; ++i) sharedHeads += "Abcdefgh" + std::to_string(i * 7) + " ";
    const std::pair<const char*, std::string> cases[] = {
        {"letter case", "Predator PREDATOR predator PrEdAtOr pREDATOR"},
        {"code page letters", "\xC9lan \xE9lan \x8A\x9A \x9F\xFF \xCB\xEB \xD7\xF7 \xDF"},
        {"separators", "\ttab\r\ncr\n\nlf  two  spaces \r\n\t end\t"},
        {"other control bytes stay in words",
         "a\x0b"
         "b c\x0c"
         "d e\x01"
         "f"},
        {"words round eight bytes",
         "a ab abc abcd abcde abcdef abcdefg abcdefgh abcdefghi abcdefghijklmnop abcdefghijklmnopq ABCDEFGH"},
        {"prefixes and repeats",
         "clip clips clipsclips clip clips CLIPS clipsclipsclip abcdefghXYZ abcdefghxyw ABCDEFGHxyz"},
        {"a long word", std::string(300, 'x') + "Y " + std::string(299, 'X')},
        {"many distinct words", manyWords},
        {"many long words alike in their first eight bytes", sharedHeads},
    };
    const std::string filler = Filler();
    for (const auto& [name, text] : cases) {
        CNPC npc;
        npc.SetStreetName("Tricky");
        npc.SetDescription(text);
        npc.SetGear(filler);
        NpcFileEntry entry;
        entry.strRelPath = CPath::FromUtf8("tricky.npc");
        const LibraryRow row = MakeLibraryRow(npc, entry);
        ASSERT_FALSE(row.bSearchFile) << name;
        const std::string whole = FoldText(text);
        ASSERT_LT(row.strSearch.size(), row.nSearchPathSize + whole.size() + filler.size())
            << name << ": the index is used";

        // Each word of the index once.
        const std::vector<std::string> kept = Split(row.strSearch.substr(row.nSearchPathSize));
        EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()).size(), kept.size()) << name;

        std::set<std::string> queries = {"predatorx", "clipsclipsclips", "\xE9lanx", "abcdefghijklmnopqr",
                                         "x" + std::string(300, 'x')};
        for (const std::string& word : Split(whole)) {
            for (size_t at = 0; at < word.size(); ++at)
                for (size_t n = 1; at + n <= word.size() && n <= 12; ++n) queries.insert(word.substr(at, n));
            queries.insert(word);
            queries.insert(word.substr(1));
        }
        for (const std::string& q : queries) {
            EXPECT_EQ(row.strSearch.find(q) != std::string::npos, whole.find(q) != std::string::npos)
                << name << ": " << q;
        }
    }
}

// The index holds distinct words up to its bound exactly: one more byte of words, and the file is
// searched instead.
TEST(LibraryRowSearch, TheIndexKeepsWordsUpToItsBound) {
    // Seven-letter words take eight bytes of the index each and "OK", the condition, three; the last
    // word fills the index to its last byte, or passes it by one.
    const size_t nWords = (kSearchIndexBytes - 3) / 8;
    const size_t nLeft = kSearchIndexBytes - 3 - nWords * 8;
    std::string words;
    for (size_t i = 0; i < nWords; ++i) words += "q" + std::to_string(1000000 + i).substr(1) + " ";
    for (const size_t nLast : {nLeft - 1, nLeft}) {
        CNPC npc;
        for (const auto set : {&CNPC::SetStreetName, &CNPC::SetRealName, &CNPC::SetRace, &CNPC::SetDescription,
                               &CNPC::SetRaceNotes, &CNPC::SetOtherRaceNotes})
            (npc.*set)("");
        npc.SetSpells(words + words + std::string(nLast, 'z'));  // each word twice
        NpcFileEntry entry;
        entry.strRelPath = CPath::FromUtf8("b.npc");
        const LibraryRow row = MakeLibraryRow(npc, entry);
        EXPECT_EQ(row.bSearchFile, nLast == nLeft) << nLast;
        if (!row.bSearchFile) {
            EXPECT_EQ(row.strSearch.size(), row.nSearchPathSize + kSearchIndexBytes);
        }
    }
}

namespace {

// A file search that keeps what it is asked, answered when the test says, by the file itself.
class HeldFileSearch : public ILibraryFileSearch {
public:
    struct Ask {
        uint64_t nTicket;
        CPath strPath;
        std::vector<std::string> words;
    };
    void SearchFile(uint64_t nTicket, const CPath& strPath, std::vector<std::string> words) override {
        asks.push_back({nTicket, strPath, std::move(words)});
    }
    void DropFileSearches() override {
        asks.clear();
        ++nDrops;
    }
    // Answers every ask by reading its file, as the loader does.
    void AnswerAll(CLibraryModel& model) {
        const std::vector<Ask> now = std::move(asks);
        asks.clear();
        for (const Ask& a : now) model.TakeFileMatch(a.nTicket, FileHoldsWords(a.strPath, a.words));
    }
    std::vector<Ask> asks;
    int nDrops = 0;
};

// A character whose distinct words pass the index's bound: its row is searched in its file.
void SaveManyWords(const std::string& path) {
    std::string words;
    for (int i = 0; words.size() < kSearchIndexBytes + 4096; ++i) words += "w" + std::to_string(i) + " ";
    CNPC npc;
    npc.SetStreetName("Many");
    npc.SetRealName("Many Words");
    npc.SetSpells(words);
    SaveRecord(path, npc);
}

void ReadAll(CLibraryModel& model) {
    std::vector<LibraryRow> rows;
    for (const NpcFileEntry& e : ListNpcFiles(model.GetFolder())) rows.push_back(ReadLibraryRow(model.GetFolder(), e));
    model.PutRows(std::move(rows));
}

}  // namespace

// With a file search, the filter answers without reading a file: a row searched in its file is shown
// once its answer comes, and at last the same rows are shown as when the model reads the files itself.
TEST(LibraryRowSearch, ARowSearchedInItsFileIsShownWhenTheAnswerComes) {
    TempFolder dir;
    SaveManyWords(dir.File("many.npc"));
    SaveCharacter(dir.File("other.npc"), "Other", "Elf", 3, "w12 knife");
    CLibraryModel reads(CPath::FromUtf8(dir.Path())), asks(CPath::FromUtf8(dir.Path()));
    ReadAll(reads);
    ReadAll(asks);
    ASSERT_TRUE(asks.FindFile(CPath::FromUtf8("many.npc"))->bSearchFile);
    HeldFileSearch search;
    asks.SetFileSearch(&search);
    MirrorObserver mirror(asks);
    asks.SetObserver(&mirror);

    // The words the row holds are not asked for.
    asks.SetFilter("many w33333");
    ASSERT_EQ(search.asks.size(), 1u);
    EXPECT_EQ(search.asks[0].strPath, asks.PathOf(*asks.FindFile(CPath::FromUtf8("many.npc"))));
    EXPECT_EQ(search.asks[0].words, std::vector<std::string>{"w33333"});
    EXPECT_EQ(Shown(asks), std::vector<std::string>{});
    EXPECT_EQ(asks.SearchingCount(), 1);
    search.AnswerAll(asks);
    EXPECT_EQ(Shown(asks), std::vector<std::string>{"many.npc"});
    EXPECT_EQ(mirror.Paths(), Shown(asks));
    EXPECT_EQ(asks.SearchingCount(), 0);

    const char* const filters[] = {"w39621", "w99999", "words w12 nnnn", "w12",   "many.npc", "w999999999",
                                   "other",  "",       "w1 w2 w3",       "W4000", "knife"};
    for (const char* filter : filters) {
        reads.SetFilter(filter);
        asks.SetFilter(filter);
        search.AnswerAll(asks);
        EXPECT_EQ(Shown(asks), Shown(reads)) << filter;
        EXPECT_EQ(mirror.Paths(), Shown(asks)) << filter;
    }
}

// An answer that comes after the filter, the row or the folder changed is not taken.
TEST(LibraryRowSearch, AnAnswerNoLongerWantedIsDropped) {
    TempFolder dir;
    SaveManyWords(dir.File("many.npc"));
    CLibraryModel model(CPath::FromUtf8(dir.Path()));
    ReadAll(model);
    HeldFileSearch search;
    model.SetFileSearch(&search);
    MirrorObserver mirror(model);
    model.SetObserver(&mirror);
    auto askNow = [&](const char* filter) {
        model.SetFilter(filter);
        EXPECT_EQ(search.asks.size(), 1u) << filter;
        return search.asks.empty() ? uint64_t{0} : search.asks.back().nTicket;
    };

    const uint64_t first = askNow("w100");
    const int nDrops = search.nDrops;
    const uint64_t second = askNow("w200");
    EXPECT_EQ(search.nDrops, nDrops + 1) << "the search of the old filter is dropped";
    model.TakeFileMatch(first, true);
    EXPECT_EQ(model.RowCount(), 0) << "an answer to another filter";

    // The file read again while its answer was on its way.
    model.Apply(ScanChanges(CPath::FromUtf8(dir.Path()), {}));
    EXPECT_EQ(model.SearchingCount(), 1);
    model.TakeFileMatch(second, true);
    EXPECT_EQ(model.RowCount(), 0) << "an answer about the row's old content";
    ASSERT_FALSE(search.asks.empty());
    model.TakeFileMatch(search.asks.back().nTicket, true);
    EXPECT_EQ(Shown(model), std::vector<std::string>{"many.npc"});

    const uint64_t third = askNow("w300");
    ASSERT_TRUE(model.RemoveFile(CPath::FromUtf8("many.npc")));
    model.TakeFileMatch(third, true);
    EXPECT_EQ(model.RowCount(), 0) << "an answer about a row gone";
    EXPECT_EQ(mirror.Paths(), Shown(model));
}

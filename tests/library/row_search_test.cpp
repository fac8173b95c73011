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
        entry.strRelPath = "tricky.npc";
        const LibraryRow row = MakeLibraryRow(npc, "/folder", entry);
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
        entry.strRelPath = "b.npc";
        const LibraryRow row = MakeLibraryRow(npc, "/folder", entry);
        EXPECT_EQ(row.bSearchFile, nLast == nLeft) << nLast;
        if (!row.bSearchFile) {
            EXPECT_EQ(row.strSearch.size(), row.nSearchPathSize + kSearchIndexBytes);
        }
    }
}

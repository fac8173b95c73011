// The Library's row of a text-heavy character, piece by piece, in this process: reading the file's
// bytes (what cat does), reading the record, and making the row (mostly its search text). The files
// are the text-heavy bench's: about 80 KB of notes from a small vocabulary in the description and
// four lists. A second character holds many distinct words, so that its index grows to its bound; a
// third, words made to share one slot of the index's table were its hash's multiplier known.
// Last, the filter changed over a folder with a character of more distinct words than a row keeps:
// read in the filter's thread (as the window did), or asked of a file search that answers later (as
// the window does now, its loader reading the file): the time until the filter has answered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "heavy_notes.h"
#include "library/library_model.h"
#include "library/library_row.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

// Eight-byte words whose hashes by the multiplier 0x9E3779B97F4A7C15 (after the upper bytes are
// folded onto the lower, as the index does) share their top 20 bits, so share a slot at every size of
// a table: what a text made against a fixed multiplier would hold.
std::string AlikeWords(size_t nWords) {
    const uint64_t k = 0x9E3779B97F4A7C15u;
    uint64_t inverse = k;  // Newton's iteration for the inverse modulo 2^64
    for (int i = 0; i < 5; ++i) inverse *= 2 - k * inverse;
    auto kept = [](unsigned char c) {  // a byte of a word that folding leaves as it is
        return c > ' ' && !(c >= 'A' && c <= 'Z') && c != 0x8A && c != 0x8C && c != 0x8E && c != 0x9F &&
            !(c >= 0xC0 && c <= 0xDE && c != 0xD7);
    };
    std::string text;
    uint64_t r = 0x243F6A8885A308D3u;
    for (size_t n = 0; n < nWords;) {
        r = r * 6364136223846793005u + 1442695040888963407u;
        const uint64_t y = (uint64_t{0xABCDE} << 44) | (r >> 20);
        const uint64_t folded = y * inverse;
        const uint64_t x = folded ^ (folded >> 29) ^ (folded >> 58);
        std::string word(8, ' ');
        bool bWord = true;
        for (int i = 0; i < 8 && bWord; ++i) {
            word[static_cast<size_t>(i)] = static_cast<char>((x >> (8 * i)) & 0xFF);
            bWord = kept(static_cast<unsigned char>(word[static_cast<size_t>(i)]));
        }
        if (!bWord) continue;
        text += word + " ";
        ++n;
    }
    return text;
}

struct Files {
    std::string work;
    std::string heavy;  // notes from a small vocabulary
    std::string distinct;  // about 20,000 distinct words
    std::string huge;  // 2 MB of distinct words, searched in its file
    std::string alike;  // words made to share a slot under a known multiplier
    Files() {
        work = process_bench::MakeTempFolder("folkrin-row-search");
        heavy = work + "/heavy.npc";
        distinct = work + "/distinct.npc";
        CNPC npc;
        heavy_notes::MakeHeavyCharacter(7, npc);
        SaveNpcFile(CPath::FromUtf8(heavy), npc);
        std::string words;
        for (int i = 0; words.size() < 200000; ++i) words += "Word" + std::to_string(i * 7919) + (i % 9 ? " " : "\r\n");
        npc.SetGear(words);
        SaveNpcFile(CPath::FromUtf8(distinct), npc);
        std::string many;
        for (int i = 0; many.size() < (size_t{2} << 20); ++i) many += "w" + std::to_string(i) + " ";
        npc.SetGear(many);
        huge = work + "/huge.npc";
        SaveNpcFile(CPath::FromUtf8(huge), npc);
        npc.SetGear(AlikeWords(29000));
        alike = work + "/alike.npc";
        SaveNpcFile(CPath::FromUtf8(alike), npc);
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

const std::string& PathOf(int which) {
    return which == 0 ? TheFiles().heavy : which == 1 ? TheFiles().distinct : TheFiles().alike;
}

void BM_ReadBytes(benchmark::State& state) {
    const std::string& path = PathOf(static_cast<int>(state.range(0)));
    std::string buf(size_t{1} << 16, '\0');
    size_t nBytes = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) nBytes += n;
        std::fclose(f);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(nBytes));
}

void BM_ReadRecord(benchmark::State& state) {
    const CPath path = CPath::FromUtf8(PathOf(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(ReadNpcFile(path));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path.Native())));
}

void BM_MakeRow(benchmark::State& state) {
    const std::string& path = PathOf(static_cast<int>(state.range(0)));
    const auto npc = ReadNpcFile(CPath::FromUtf8(path));
    NpcFileEntry entry;
    entry.strRelPath = CPath::FromUtf8("heavy.npc");
    for (auto _ : state) benchmark::DoNotOptimize(MakeLibraryRow(*npc, entry));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadRow(benchmark::State& state) {
    const std::string& path = PathOf(static_cast<int>(state.range(0)));
    NpcFileEntry entry;
    entry.strRelPath = CPath::FromUtf8(std::filesystem::path(path).filename().string());
    for (auto _ : state) benchmark::DoNotOptimize(ReadLibraryRow(CPath::FromUtf8(TheFiles().work), entry));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// Takes the asks and answers none: the filter's own time.
class LaterFileSearch : public ILibraryFileSearch {
public:
    void SearchFile(uint64_t, const CPath&, std::vector<std::string>) override { ++nAsks; }
    void DropFileSearches() override {}
    int64_t nAsks = 0;
};

void BM_FilterOverAFileRow(benchmark::State& state) {
    const bool bAsk = state.range(0) == 1;
    CLibraryModel model(CPath::FromUtf8(TheFiles().work));
    std::vector<LibraryRow> rows;
    for (const NpcFileEntry& e : ListNpcFiles(model.GetFolder())) rows.push_back(ReadLibraryRow(model.GetFolder(), e));
    model.PutRows(std::move(rows));
    LaterFileSearch later;
    if (bAsk) model.SetFileSearch(&later);
    int i = 0;
    for (auto _ : state) model.SetFilter(++i % 2 != 0 ? "w123456" : "w654321");
    state.counters["file_searches"] = static_cast<double>(later.nAsks);
}

// 0: the small vocabulary, 1: many distinct words, 2: words made to share a slot.
BENCHMARK(BM_ReadBytes)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ReadRecord)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_MakeRow)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ReadRow)->Arg(0)->Arg(1)->Arg(2);
// 0: the file read by the filter, 1: asked of a file search.
BENCHMARK(BM_FilterOverAFileRow)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

// The Library's row of a text-heavy character, piece by piece, in this process: reading the file's
// bytes (what cat does), reading the record, and making the row (mostly its search text). The files
// are the text-heavy bench's: about 80 KB of notes from a small vocabulary in the description and
// four lists. A second character holds many distinct words, so that its index grows to its bound.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "heavy_notes.h"
#include "library/library_row.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

struct Files {
    std::string work;
    std::string heavy;  // notes from a small vocabulary
    std::string distinct;  // about 20,000 distinct words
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

const std::string& PathOf(int which) { return which == 0 ? TheFiles().heavy : TheFiles().distinct; }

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
    entry.strRelPath = "heavy.npc";
    for (auto _ : state) benchmark::DoNotOptimize(MakeLibraryRow(*npc, TheFiles().work, entry));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadRow(benchmark::State& state) {
    const std::string& path = PathOf(static_cast<int>(state.range(0)));
    NpcFileEntry entry;
    entry.strRelPath = std::filesystem::path(path).filename().string();
    for (auto _ : state) benchmark::DoNotOptimize(ReadLibraryRow(TheFiles().work, entry));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// 0: the small vocabulary, 1: many distinct words.
BENCHMARK(BM_ReadBytes)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadRecord)->Arg(0)->Arg(1);
BENCHMARK(BM_MakeRow)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadRow)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

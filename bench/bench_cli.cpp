// folkrin-npc over many character files, one process per file as a script runs it, beside cat of the
// same files in the same run (repetitions interleaved at random):
//   export  folkrin-npc export F.npc > /dev/null    beside  cat F.npc > /dev/null      (load)
//   import  folkrin-npc import F.json G.npc         beside  cat F.npc > G.npc          (save)
//   show    folkrin-npc show F.npc > /dev/null      (for reference)
// and a single cat of all the files at once, beside which stand
//   folkrin-npc export F1.npc ... Fn.npc > /dev/null   (JSON Lines, one process; goal within 2 times)
//   the headless Library listing the same files in this process: folder listed, every file read
//   into its row, the rows put into the model and sorted (goal within 3 times);
// and one keystroke in the Library's filter over all the rows beside a 60 Hz frame (goal within it).
// The import saves as the program does: a temporary file flushed to disk, then renamed over the
// target; cat only writes.
//
// FOLKRIN_MEASURE_FILES sets the number of files (default 10000); FOLKRIN_NPC_EXE another tool.
// The figures end with the ratios; the goals: export of all the files, one process per file, within
// 1.5 times cat, and the two above.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "model/npc_file.h"
#include "format/npc_json.h"
#include "model/npc.h"
#include "library/library_model.h"
#include "process_bench.h"
#include "rules/race.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string folder;
    std::vector<std::string> npcs;
    std::vector<std::string> jsons;
    std::string tool;
    std::string cat;
    std::vector<std::string> env;
};

void WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Characters as a game master keeps them: each race, names, a few lines in the lists.
Setup MakeSetup() {
    Setup s;
    s.folder = process_bench::MakeTempFolder("folkrin-cli");
    std::filesystem::create_directory(s.folder + "/out");
    const int count = std::max(1, std::atoi(process_bench::EnvOr("FOLKRIN_MEASURE_FILES", "10000").c_str()));
    for (int i = 0; i < count; ++i) {
        const RaceInfo& race = g_raceTable[static_cast<size_t>(i) % g_raceTable.size()];
        CNPC npc;
        npc.SetRace(race.pszName);
        npc.SetRaceNotes(race.pszNotes);
        ApplyRaceAttributes(npc, race);
        npc.SetStreetName("Runner " + std::to_string(i));
        npc.SetRealName("Real Name Number " + std::to_string(i));
        npc.SetDescription("Seen at the docks.\r\nWears a grey coat.");
        npc.SetSkills("Firearms " + std::to_string(i % 7) + "\r\nStealth 4\r\nNegotiation 3\r\n");
        npc.SetGear("Halden Predator\r\nArmor jacket\r\n");
        const std::string stem = s.folder + "/npc" + std::to_string(i);
        SaveNpcFile(CPath::FromUtf8(stem + ".npc"), npc);
        WriteText(stem + ".json", NpcToJson(npc));
        s.npcs.push_back(stem + ".npc");
        s.jsons.push_back(stem + ".json");
        // The same files again as a Library folder of their own, in a hundred subfolders.
        const std::string sub = s.folder + "/cast/" + std::to_string(i % 100);
        if (i < 100) std::filesystem::create_directories(sub);
        std::filesystem::create_hard_link(stem + ".npc", sub + "/npc" + std::to_string(i) + ".npc");
    }
    s.tool = process_bench::NpcToolProgram();
    s.cat = process_bench::CatProgram();
    s.env = process_bench::Environment({});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

enum Command { toolExport, catRead, toolImport, catWrite, toolShow };

void BM_Files(benchmark::State& state, Command command) {
    const Setup& s = TheSetup();
    const size_t n = s.npcs.size();
    for (auto _ : state) {
        double seconds = 0;
        for (size_t i = 0; i < n; ++i) {
            const std::string out = s.folder + "/out/npc" + std::to_string(i) + ".npc";
            Outcome o;
            switch (command) {
                case toolExport: o = process_bench::Run({s.tool, "export", s.npcs[i]}, s.env); break;
                case catRead: o = process_bench::Run({s.cat, s.npcs[i]}, s.env); break;
                case toolImport: o = process_bench::Run({s.tool, "import", s.jsons[i], out}, s.env); break;
                case catWrite: o = process_bench::Run({s.cat, s.npcs[i]}, s.env, out.c_str()); break;
                case toolShow: o = process_bench::Run({s.tool, "show", s.npcs[i]}, s.env); break;
            }
            if (!o.ok) {
                state.SkipWithError("a command failed");
                return;
            }
            seconds += o.seconds;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["files"] = static_cast<double>(n);
}

void BM_CatAllAtOnce(benchmark::State& state) {
    const Setup& s = TheSetup();
    std::vector<std::string> argv{s.cat};
    argv.insert(argv.end(), s.npcs.begin(), s.npcs.end());
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("cat failed");
            return;
        }
        state.SetIterationTime(o.seconds);
    }
}

// folkrin-npc export of every file in one process (JSON Lines), beside one cat of them.
void BM_ExportAllAtOnce(benchmark::State& state) {
    const Setup& s = TheSetup();
    std::vector<std::string> argv{s.tool, "export"};
    argv.insert(argv.end(), s.npcs.begin(), s.npcs.end());
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("folkrin-npc export failed");
            return;
        }
        state.SetIterationTime(o.seconds);
    }
}

// The headless Library on the same files, in this process: the folder listed, every file read into
// its row, the rows put into the model and sorted by a number column, as the window shows them.
void BM_LibraryListing(benchmark::State& state) {
    const Setup& s = TheSetup();
    const std::string folder = s.folder + "/cast";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CLibraryModel model(CPath::FromUtf8(folder));
        std::vector<LibraryRow> rows;
        for (const NpcFileEntry& e : ListNpcFiles(model.GetFolder()))
            rows.push_back(ReadLibraryRow(model.GetFolder(), e));
        model.PutRows(std::move(rows));
        model.SortBy(ColumnId::body);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (model.RowCount() != static_cast<int>(s.npcs.size()) || model.RowAt(0).IsDamaged()) {
            state.SkipWithError("the Library did not list every file");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Typing into the Library's filter over all the rows, a letter at a time, then taking the letters
// back: the mean time of one keystroke (the model's part; the view redraws only the rows shown).
void BM_LibraryFilterKeystroke(benchmark::State& state) {
    const Setup& s = TheSetup();
    const std::string folder = s.folder + "/cast";
    CLibraryModel model(CPath::FromUtf8(folder));
    std::vector<LibraryRow> rows;
    for (const NpcFileEntry& e : ListNpcFiles(model.GetFolder())) rows.push_back(ReadLibraryRow(model.GetFolder(), e));
    model.PutRows(std::move(rows));
    const std::string typed = "runner 99";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t n = 1; n <= typed.size(); ++n) model.SetFilter(typed.substr(0, n));
        for (size_t n = typed.size(); n-- > 0;) model.SetFilter(typed.substr(0, n));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (model.RowCount() != static_cast<int>(s.npcs.size())) {
            state.SkipWithError("the filter did not come back to every row");
            return;
        }
        state.SetIterationTime(seconds / static_cast<double>(2 * typed.size()));
    }
}

#define FILES_BENCH(name, command)             \
    BENCHMARK_CAPTURE(BM_Files, name, command) \
        ->UseManualTime()                      \
        ->Unit(benchmark::kMillisecond)        \
        ->Iterations(1)                        \
        ->Repetitions(3)                       \
        ->ReportAggregatesOnly(true)

FILES_BENCH(export, toolExport);
FILES_BENCH(cat_read, catRead);
FILES_BENCH(import, toolImport);
FILES_BENCH(cat_write, catWrite);
FILES_BENCH(show, toolShow);
BENCHMARK(BM_ExportAllAtOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LibraryListing)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LibraryFilterKeystroke)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CatAllAtOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    if (::access(TheSetup().tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_cli: %s is not built\n", TheSetup().tool.c_str());
        return 1;
    }
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto time = [&](const char* name) {
        const auto* f = reporter.Find(name);
        return f != nullptr ? f->realTime : 0.0;
    };
    std::printf("\nRatios for %zu files, one process per file (medians of the repetitions):\n", TheSetup().npcs.size());
    process_bench::PrintRatio("export (load), folkrin-npc / cat", time("BM_Files/export"), time("BM_Files/cat_read"),
                              "ms", 1.5);
    process_bench::PrintRatio("import (save), folkrin-npc / cat > file", time("BM_Files/import"),
                              time("BM_Files/cat_write"), "ms", 0);
    process_bench::PrintRatio("show, folkrin-npc / cat", time("BM_Files/show"), time("BM_Files/cat_read"), "ms", 0);
    process_bench::PrintRatio("export / one cat of all the files", time("BM_Files/export"), time("BM_CatAllAtOnce"),
                              "ms", 0);
    std::printf("All %zu files at once:\n", TheSetup().npcs.size());
    process_bench::PrintRatio("export in one process / one cat", time("BM_ExportAllAtOnce"), time("BM_CatAllAtOnce"),
                              "ms", 2.0);
    process_bench::PrintRatio("Library listing (headless) / one cat", time("BM_LibraryListing"),
                              time("BM_CatAllAtOnce"), "ms", 3.0);
    process_bench::PrintRatio("Library filter keystroke / a 60 Hz frame", time("BM_LibraryFilterKeystroke"),
                              1000.0 / 60.0, "ms", 1.0);

    std::error_code ec;
    std::filesystem::remove_all(TheSetup().folder, ec);
    benchmark::Shutdown();
    return 0;
}

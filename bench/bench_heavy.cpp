// folkrin-npc and the Library on text-heavy characters: FOLKRIN_MEASURE_HEAVY_FILES (default 5000)
// files of about 80 KB each, notes pasted into the description and the lists, made here. Each figure
// stands beside one cat of the same bytes, measured in the same run (repetitions interleaved):
//   export  folkrin-npc export FOLDER > /dev/null            beside  cat of every file
//   table   folkrin-npc table FOLDER > /dev/null (aligned)   beside  cat of every file, and its peak
//           memory beside 60 MB plus three times the largest file
//   import  folkrin-npc import --lines LINES FOLDER --force   beside  cat LINES, and beside a plain
//           parse of the same lines by the fast JSON parser with no record built (in this process)
//   Library the Library window listing the folder (folkrin --library FOLDER, offscreen), its time
//           beside cat and its peak memory beside a bare Qt dialog plus three times the files
// LINES is the export of the first FOLKRIN_MEASURE_HEAVY_LINES (default 2000) files.
//
// FOLKRIN_NPC_EXE, FOLKRIN_EXE and BARE_QT_DIALOG_EXE name other programs.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#if FOLKRIN_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include "heavy_notes.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string work;
    std::string folder;
    std::vector<std::string> files;
    uint64_t bytes = 0;
    uint64_t largest = 0;
    std::string lines;  // JSON Lines of the first files
    uint64_t lineBytes = 0;
    std::string importTo;
    std::string tool;
    std::string folkrin;
    std::string bare;
    std::vector<std::string> env;
    std::vector<std::string> libraryEnv;
    std::vector<std::string> bareEnv;
};

// Runs fn in a child process (for work whose memory must not count in the programs started later);
// 0 when it returned true.
int InChild(const std::function<bool()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        bool bOk = false;
        try {
            bOk = fn();
        } catch (...) {
        }
        ::_exit(bOk ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

Setup MakeSetup() {
    Setup s;
    s.work = process_bench::MakeTempFolder("folkrin-heavy");
    s.folder = s.work + "/cast";
    s.importTo = s.work + "/imported";
    std::filesystem::create_directories(s.importTo);
    const int count = std::max(1, std::atoi(process_bench::EnvOr("FOLKRIN_MEASURE_HEAVY_FILES", "5000").c_str()));
    auto pathOf = [&](int i) {
        return s.folder + "/group" + std::to_string(i % 8) + "/npc" + std::to_string(i) + ".npc";
    };
    // The files are made in a child process: a started program's peak memory counts the memory of its
    // parent at the start, which must stay small.
    const int status = InChild([&] {
        for (int i = 0; i < count; ++i) {
            std::filesystem::create_directories(s.folder + "/group" + std::to_string(i % 8));
            CNPC npc;
            heavy_notes::MakeHeavyCharacter(i, npc);
            SaveNpcFile(CPath::FromUtf8(pathOf(i)), npc);
        }
        return true;
    });
    if (status != 0) throw std::runtime_error("cannot write the characters");
    for (int i = 0; i < count; ++i) {
        s.files.push_back(pathOf(i));
        const uint64_t size = std::filesystem::file_size(s.files.back());
        s.bytes += size;
        s.largest = std::max(s.largest, size);
    }
    std::sort(s.files.begin(), s.files.end());
    const std::string own = process_bench::OwnFolder();
    s.tool = process_bench::NpcToolProgram();
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", own + "/../src/qt/folkrin");
    s.bare = process_bench::EnvOr("BARE_QT_DIALOG_EXE", own + "/bare_qt_dialog");
    s.env = process_bench::Environment({});
    s.libraryEnv =
        process_bench::Environment({{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")},
                                    {"FOLKRIN_LIBRARY_QUIT_WHEN_READ", "1"},
                                    {"FOLKRIN_REGISTRY", s.work + "/registry.reg"}});
    s.bareEnv = process_bench::Environment(
        {{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")}, {"FOLKRIN_QUIT_AFTER_MS", "0"}});
    // The lines to import: the export of the first files, by the tool itself.
    const size_t nLines =
        std::min(s.files.size(),
                 static_cast<size_t>(
                     std::max(1, std::atoi(process_bench::EnvOr("FOLKRIN_MEASURE_HEAVY_LINES", "2000").c_str()))));
    std::vector<std::string> argv = {s.tool, "export"};
    argv.insert(argv.end(), s.files.begin(), s.files.begin() + static_cast<ptrdiff_t>(nLines));
    s.lines = s.work + "/cast.jsonl";
    if (!process_bench::Run(argv, s.env, s.lines.c_str()).ok)
        throw std::runtime_error("the export of the lines failed");
    s.lineBytes = std::filesystem::file_size(s.lines);
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

enum Work { exportFolder, tableFolder, importLines, catFiles, catLines };

void BM_Heavy(benchmark::State& state, Work work) {
    const Setup& s = TheSetup();
    std::vector<std::string> argv;
    switch (work) {
        case exportFolder: argv = {s.tool, "export", s.folder}; break;
        case tableFolder: argv = {s.tool, "table", s.folder}; break;
        case importLines: argv = {s.tool, "import", "--lines", s.lines, s.importTo, "--force"}; break;
        case catFiles:
            argv = {process_bench::CatProgram()};
            argv.insert(argv.end(), s.files.begin(), s.files.end());
            break;
        case catLines: argv = {process_bench::CatProgram(), s.lines}; break;
    }
    (void)process_bench::Run(argv, s.env);  // into the page cache
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("a command failed");
            return;
        }
        state.SetIterationTime(o.seconds);
        peak = std::max(peak, o.peakRssKb);
        cpu = o.cpuSeconds;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["cpu_ms"] = cpu * 1000;
}

// The lines parsed by the fast parser, each into its document, nothing built from it; in a child
// process, timed from its start to its end, so that its memory stays out of the programs started
// later.
void BM_PlainParse(benchmark::State& state) {
#if FOLKRIN_HAVE_SIMDJSON
    const Setup& s = TheSetup();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = InChild([&] {
            simdjson::dom::parser parser;
            simdjson::padded_string text;
            if (simdjson::padded_string::load(s.lines).get(text) != simdjson::SUCCESS) return false;
            simdjson::dom::document_stream docs;
            if (parser.parse_many(text, simdjson::dom::DEFAULT_BATCH_SIZE).get(docs) != simdjson::SUCCESS) return false;
            size_t nDocs = 0;
            for (auto doc : docs) {
                simdjson::dom::element e;
                if (doc.get(e) != simdjson::SUCCESS) return false;
                ++nDocs;
            }
            benchmark::DoNotOptimize(nDocs);
            return true;
        });
        if (status != 0) {
            state.SkipWithError("the plain parse failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
#else
    state.SkipWithError("built without the fast JSON parser");
#endif
}

void BM_Library(benchmark::State& state) {
    const Setup& s = TheSetup();
    if (::access(s.folkrin.c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + s.folkrin).c_str());
        return;
    }
    const std::vector<std::string> argv = {s.folkrin, "--library", s.folder};
    const std::string out = s.work + "/library.txt";
    (void)process_bench::Run(argv, s.libraryEnv, out.c_str());
    long peak = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.libraryEnv, out.c_str());
        const double seconds = process_bench::LibraryReportedSeconds(out, s.files.size());
        if (!o.ok || seconds <= 0) {
            state.SkipWithError("the Library did not report every row");
            return;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, o.peakRssKb);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_BareDialog(benchmark::State& state) {
    const Setup& s = TheSetup();
    if (::access(s.bare.c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + s.bare).c_str());
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run({s.bare}, s.bareEnv);
        if (!o.ok) {
            state.SkipWithError("the bare dialog failed");
            return;
        }
        state.SetIterationTime(o.seconds);
        peak = std::max(peak, o.peakRssKb);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

#define HEAVY(name, work)                   \
    BENCHMARK_CAPTURE(BM_Heavy, name, work) \
        ->UseManualTime()                   \
        ->Unit(benchmark::kMillisecond)     \
        ->Iterations(1)                     \
        ->Repetitions(3)                    \
        ->ReportAggregatesOnly(true)

HEAVY(export, exportFolder);
HEAVY(table, tableFolder);
HEAVY(import, importLines);
HEAVY(cat_files, catFiles);
HEAVY(cat_lines, catLines);
BENCHMARK(BM_PlainParse)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Library)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDialog)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const Setup& s = TheSetup();
    auto time = [&](const char* name) {
        const auto* f = reporter.Find(name);
        return f != nullptr ? f->realTime : 0.0;
    };
    auto peak = [&](const char* name) {
        const auto* f = reporter.Find(name);
        if (f == nullptr) return 0.0;
        const auto it = f->counters.find("peak_MiB");
        return it != f->counters.end() ? it->second : 0.0;
    };
    const double mib = 1024.0 * 1024.0;
    std::printf(
        "\nRatios for %zu text-heavy files, %.0f MiB (largest %.0f KiB); %.0f MiB of JSON Lines to import "
        "(medians of the repetitions):\n",
        s.files.size(), static_cast<double>(s.bytes) / mib, static_cast<double>(s.largest) / 1024.0,
        static_cast<double>(s.lineBytes) / mib);
    const double catFiles = time("BM_Heavy/cat_files");
    process_bench::PrintRatio("heavy export FOLDER / one cat", time("BM_Heavy/export"), catFiles, "ms", 3.0);
    process_bench::PrintRatio("heavy table FOLDER / one cat", time("BM_Heavy/table"), catFiles, "ms", 3.0);
    process_bench::PrintRatio("heavy table, peak / (60 MB + 3 x largest)", peak("BM_Heavy/table"),
                              60.0 + 3 * static_cast<double>(s.largest) / mib, "MiB", 1.0);
    std::printf("%-44s %10.3f MiB\n", "heavy export, peak memory", peak("BM_Heavy/export"));
    process_bench::PrintRatio("heavy import --lines / one cat of the lines", time("BM_Heavy/import"),
                              time("BM_Heavy/cat_lines"), "ms", 0);
    process_bench::PrintRatio("heavy import --lines / plain fast parse", time("BM_Heavy/import"), time("BM_PlainParse"),
                              "ms", 0);
    // Each file an import writes is flushed to disk before it replaces its target: the time beyond
    // the processor's is that wait.
    if (const auto* f = reporter.Find("BM_Heavy/import")) {
        process_bench::PrintRatio("heavy import --lines, processor / plain parse", f->counters.at("cpu_ms"),
                                  time("BM_PlainParse"), "ms", 0);
    }
    const double libraryGoal = peak("BM_BareDialog") + 3 * static_cast<double>(s.bytes) / mib;
    process_bench::PrintRatio("heavy Library listing / one cat", time("BM_Library"), catFiles, "ms", 3.0);
    process_bench::PrintRatio("heavy Library peak / (bare dialog + 3 x files)", peak("BM_Library"), libraryGoal, "MiB",
                              1.0);
    process_bench::PrintRatio("heavy Library peak / bare dialog", peak("BM_Library"), peak("BM_BareDialog"), "MiB", 0);

    std::error_code ec;
    std::filesystem::remove_all(s.work, ec);
    benchmark::Shutdown();
    return 0;
}

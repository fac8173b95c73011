// Start-up of the folkrin program to its first shown main window, and its peak memory, beside a bare
// Qt dialog program (bare_qt_dialog) measured in the same run, repetitions interleaved at random.
// Every program runs under the offscreen platform with a settings hive of its own that holds a
// stored position and folder, and ends at the first turn of its event loop once its window is shown
// (FOLKRIN_QUIT_AFTER_MS=0), so that the time runs from the start of the process to the shown window.
//
// FOLKRIN_EXE and BARE_QT_DIALOG_EXE name other programs; QT_QPA_PLATFORM another platform.
// The figures end with the ratios; goals: start-up and peak memory within 1.3 times the bare dialog.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/regsettings.h"
#include "model/npc_file.h"
#include "model/npc.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string folder;
    std::string npc;
    std::string folkrin;
    std::string bare;
    std::vector<std::string> env;
};

Setup MakeSetup() {
    Setup s;
    s.folder = process_bench::MakeTempFolder("folkrin-startup");
    const std::string hive = s.folder + "/registry.reg";
    ::setenv("FOLKRIN_REGISTRY", hive.c_str(), 1);
    {
        CRegSettings settings("Software\\Ostrevan\\Duskwire\\Folkrin", HKEY_CURRENT_USER);
        settings.WritePoint("Main", POINT{200, 150});
        settings.WriteString("NPC Save Dir", s.folder + "/");
    }
    CNPC npc;
    npc.SetStreetName("Skar");
    npc.SetRealName("Tomas Brenn");
    npc.SetSkills("Firearms 6\r\nStealth 4\r\nEtiquette (Street) 3\r\n");
    s.npc = s.folder + "/Skar.npc";
    SaveNpcFile(s.npc, npc);

    const std::string own = process_bench::OwnFolder();
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", own + "/../src/qt/folkrin");
    s.bare = process_bench::EnvOr("BARE_QT_DIALOG_EXE", own + "/bare_qt_dialog");
    s.env = process_bench::Environment({{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")},
                                        {"FOLKRIN_QUIT_AFTER_MS", "0"},
                                        {"FOLKRIN_REGISTRY", hive}});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

enum Program { folkrinProgram, folkrinWithFile, bareDialog };

void BM_StartUp(benchmark::State& state, Program which) {
    const Setup& s = TheSetup();
    std::vector<std::string> argv;
    switch (which) {
        case folkrinProgram: argv = {s.folkrin}; break;
        case folkrinWithFile: argv = {s.folkrin, s.npc}; break;
        case bareDialog: argv = {s.bare}; break;
    }
    if (::access(argv[0].c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + argv[0]).c_str());
        return;
    }
    (void)process_bench::Run(argv, s.env);  // libraries into the page cache
    long peak = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError(("the program failed: " + argv[0]).c_str());
            break;
        }
        state.SetIterationTime(o.seconds);
        peak = std::max(peak, o.peakRssKb);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

BENCHMARK_CAPTURE(BM_StartUp, folkrin, folkrinProgram)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartUp, folkrin_with_file, folkrinWithFile)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartUp, bare_qt_dialog, bareDialog)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto* f = reporter.Find("BM_StartUp/folkrin");
    const auto* ff = reporter.Find("BM_StartUp/folkrin_with_file");
    const auto* b = reporter.Find("BM_StartUp/bare_qt_dialog");
    std::printf("\nRatios (medians of the repetitions):\n");
    auto time = [](const auto* x) { return x != nullptr ? x->realTime : 0.0; };
    auto peak = [](const auto* x) { return x != nullptr ? x->counters.at("peak_MiB") : 0.0; };
    process_bench::PrintRatio("start-up, folkrin / bare Qt dialog", time(f), time(b), "ms", 1.3);
    process_bench::PrintRatio("start-up with a file / bare Qt dialog", time(ff), time(b), "ms", 0);
    process_bench::PrintRatio("peak memory, folkrin / bare Qt dialog", peak(f), peak(b), "MiB", 1.3);
    process_bench::PrintRatio("peak memory with a file / bare Qt dialog", peak(ff), peak(b), "MiB", 0);

    std::error_code ec;
    std::filesystem::remove_all(TheSetup().folder, ec);
    benchmark::Shutdown();
    return 0;
}

// The Encounter window's peak memory
// with 200 combatants (folkrin --encounter FILE, 40 from files and 160 copies, shown offscreen for
// 1.5 s), beside the Library window's baseline: the same program showing the Library on an empty
// folder for the same time. Repetitions interleaved at random, a settings hive of their own.
//
// FOLKRIN_EXE names another program. Goal: within 1.5 times the Library's baseline. (A program of its
// own: a child's peak memory counts what its parent held when it was started.)
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "encounter/encounter_file.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

// Builds a temporary folder holding a saved encounter and an empty folder, starts the program on
// each as a child process and compares the peak memory of the two. The folder and the child's
// environment are made once, on the first use of the shared setup, so both benchmarks work on the
// same files. Each benchmark stores its peak in a counter, which the main function reads back by
// name for the ratio before it removes the folder. The fighters' stats cycle with their number, so
// the combatants differ from one another.
std::unique_ptr<CNPC> Fighter(int i) {
    auto npc = std::make_unique<CNPC>();
    npc->SetStreetName("Guard " + std::to_string(i));
    npc->SetStat(statReaction, valModified, static_cast<SHORT>(3 + i % 7));
    npc->SetStat(statDice, valModified, static_cast<SHORT>(1 + i % 4));
    npc->SetStat(statBody, valNatural, static_cast<SHORT>(2 + i % 5));
    npc->SetGear("Armor jacket\r\nPistol\r\n");
    return npc;
}

// The other paths made here lie under work, the settings hive included, so removing that one
// folder clears up after the run; folkrin is the program to start.
struct Setup {
    std::string work;
    std::string encounter;
    std::string emptyFolder;
    std::string folkrin;
    std::vector<std::string> env;
};

Setup MakeSetup() {
    Setup s;
    s.work = process_bench::MakeTempFolder("folkrin-encounter");
    s.emptyFolder = s.work + "/empty";
    std::filesystem::create_directories(s.emptyFolder);
    std::filesystem::create_directories(s.work + "/cast");
    std::vector<CPath> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(CPath::FromSystem(s.work + "/cast/fighter" + std::to_string(i) + ".npc"));
        // Each file has to be on disk before AddFiles is given the list below.
        SaveNpcFile(files.back(), *Fighter(i));
    }
    CSeededDice dice(7);
    CEncounter encounter(dice);
    encounter.AddFiles(files);
    // Forty fighters, four copies of each, make 160, and with the 40 from files 200. Numbers from
    // 100 on keep their street names apart from Guard 0 to Guard 39.
    for (int i = 0; i < 40; ++i) encounter.AddCopies(*Fighter(100 + i), 4);
    // Rolled before the state is saved, so that the file holds an encounter already under way.
    encounter.RollAll();
    s.encounter = s.work + "/fight.encounter";
    SaveEncounterFile(CPath::FromSystem(s.encounter), encounter.State());
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", process_bench::OwnFolder() + "/../src/qt/folkrin");
    // A platform set by the caller wins over offscreen. The child ends itself after 1,500 ms,
    // which lets a run finish with nobody there to close the window.
    s.env = process_bench::Environment({{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")},
                                        {"FOLKRIN_QUIT_AFTER_MS", "1500"},
                                        {"FOLKRIN_REGISTRY", s.work + "/registry.reg"}});
    return s;
}

Setup& TheSetup() {
    // Built on the first call and kept until the process ends; later calls return the same object.
    static Setup s = MakeSetup();
    return s;
}

void PeakOf(benchmark::State& state, const std::vector<std::string>& argv) {
    const Setup& s = TheSetup();
    if (::access(s.folkrin.c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + s.folkrin).c_str());
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("the program failed");
            break;
        }
        // Both benchmarks use manual time, so each iteration must report its own. It includes the
        // 1.5 s the window stays open and plays no part in the ratio.
        state.SetIterationTime(o.seconds);
        peak = std::max(peak, o.peakRssKb);
    }
    // From KiB to MiB: 153,600 becomes 150. The main function looks the counter up under this very
    // name.
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_EncounterWindow200(benchmark::State& state) {
    PeakOf(state, {TheSetup().folkrin, "--encounter", TheSetup().encounter});
}

void BM_LibraryWindowEmpty(benchmark::State& state) {
    PeakOf(state, {TheSetup().folkrin, "--library", TheSetup().emptyFolder});
}

// One iteration per repetition makes each start of the program a sample of its own, and the median
// is taken over five of them.
BENCHMARK(BM_EncounterWindow200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LibraryWindowEmpty)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto* window = reporter.Find("BM_EncounterWindow200");
    const auto* library = reporter.Find("BM_LibraryWindowEmpty");
    std::printf("\nRatios (medians of the repetitions):\n");
    // A benchmark without a result, as when a filter left it out, counts as 0 here instead of
    // being dereferenced.
    process_bench::PrintRatio("Encounter window, 200 combatants, peak / Library window's",
                              window ? window->counters.at("peak_MiB") : 0,
                              library ? library->counters.at("peak_MiB") : 0, "MiB", 1.5);

    std::error_code ec;
    // With the error code passed in, a folder that cannot be removed raises no exception and
    // leaves the exit status at 0.
    std::filesystem::remove_all(TheSetup().work, ec);
    benchmark::Shutdown();
    return 0;
}

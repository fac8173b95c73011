// The Library window on a folder of many characters (FOLKRIN_MEASURE_FILES, default 10000, in a few
// subfolders, each character different): the time from the start of its reading to every row in the
// table, as the program itself reports it (folkrin --library FOLDER with
// FOLKRIN_LIBRARY_QUIT_WHEN_READ=1), beside one cat of the same files; and the program's peak memory
// beside a bare Qt dialog program plus three times the files' bytes. Repetitions interleaved at
// random, offscreen platform, a settings hive of its own.
//
// FOLKRIN_EXE and BARE_QT_DIALOG_EXE name other programs. Goals: listing within 3 times the cat,
// peak memory within the bare dialog plus three times the files.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string folder;  // the cast
    std::string work;  // hive and outputs
    std::vector<std::string> files;
    uint64_t bytes = 0;
    std::string folkrin;
    std::string bare;
    std::vector<std::string> env;  // the Library's: it ends itself once its rows are in
    std::vector<std::string> bareEnv;  // the bare dialog's: it ends at its first turn
};

// A character unlike its neighbours: names, race, numbers and lists vary with the index.
std::unique_ptr<CNPC> MakeCharacter(int i) {
    static const char* const streets[] = {"Razor", "Ghost",  "Viper", "Tank",   "Spark",
                                          "Nix",   "Hammer", "Juno",  "Cipher", "Wraith"};
    static const char* const races[] = {"Human", "Elf", "Dwarf", "Ork", "Troll"};
    static const char* const gear[] = {"Halden Predator\r\nArmor jacket\r\n", "Cyberdeck\r\nStreet clothes\r\n",
                                       "Katana\r\nLined coat\r\n", "Shotgun\r\nChains\r\n",
                                       "Medkit\r\nStim patches\r\n"};
    auto pNpc = std::make_unique<CNPC>();
    CNPC& npc = *pNpc;
    npc.SetStreetName(std::string(streets[i % 10]) + " " + std::to_string(i));
    npc.SetRealName("Runner Number " + std::to_string(i * 7919 % 100000));
    npc.SetRace(races[i % 5]);
    npc.SetDescription("Works the sprawl; met at the Rusty Anchor, job " + std::to_string(i) + ".");
    npc.SetGear(gear[i % 5]);
    npc.SetSkills("Firearms " + std::to_string(2 + i % 5) + "\r\nStealth " + std::to_string(1 + i % 4) + "\r\n");
    if (i % 3 == 0) npc.SetCyberware("Wired reflexes " + std::to_string(1 + i % 3) + "\r\nSmartlink\r\n");
    if (i % 7 == 0) npc.SetSpells("Manabolt 4\r\nArmor 3\r\n");
    for (int stat = 0; stat < 6; ++stat) npc.SetStat(stat, 1, static_cast<SHORT>(1 + (i * (stat + 3)) % 8));
    npc.SetDamage(0, static_cast<SHORT>(i % 11));
    npc.SetArchetype(i % 50 == 0 ? TRUE : FALSE);
    return pNpc;
}

Setup MakeSetup() {
    Setup s;
    s.work = process_bench::MakeTempFolder("folkrin-library");
    s.folder = s.work + "/cast";
    const int count = std::max(1, std::atoi(process_bench::EnvOr("FOLKRIN_MEASURE_FILES", "10000").c_str()));
    for (int i = 0; i < count; ++i) {
        const std::string sub = s.folder + "/group" + std::to_string(i % 8);
        std::filesystem::create_directories(sub);
        const std::string path = sub + "/npc" + std::to_string(i) + ".npc";
        SaveNpcFile(CPath::FromUtf8(path), *MakeCharacter(i));
        s.files.push_back(path);
        s.bytes += std::filesystem::file_size(path);
    }
    std::sort(s.files.begin(), s.files.end());
    const std::string own = process_bench::OwnFolder();
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", own + "/../src/qt/folkrin");
    s.bare = process_bench::EnvOr("BARE_QT_DIALOG_EXE", own + "/bare_qt_dialog");
    s.env = process_bench::Environment({{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")},
                                        {"FOLKRIN_LIBRARY_QUIT_WHEN_READ", "1"},
                                        {"FOLKRIN_REGISTRY", s.work + "/registry.reg"}});
    s.bareEnv = process_bench::Environment(
        {{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")}, {"FOLKRIN_QUIT_AFTER_MS", "0"}});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

void BM_LibraryListing(benchmark::State& state) {
    const Setup& s = TheSetup();
    if (::access(s.folkrin.c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + s.folkrin).c_str());
        return;
    }
    const std::vector<std::string> argv = {s.folkrin, "--library", s.folder};
    const std::string out = s.work + "/library.txt";
    (void)process_bench::Run(argv, s.env, out.c_str());  // files and libraries into the page cache
    long peak = 0;
    double wall = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env, out.c_str());
        const double seconds = process_bench::LibraryReportedSeconds(out, s.files.size());
        if (!o.ok || seconds <= 0) {
            state.SkipWithError("the Library did not report every row");
            break;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, o.peakRssKb);
        wall = o.seconds;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["process_s"] = wall;
}

void BM_CatOfTheFiles(benchmark::State& state) {
    const Setup& s = TheSetup();
    std::vector<std::string> argv = {process_bench::CatProgram()};
    argv.insert(argv.end(), s.files.begin(), s.files.end());
    (void)process_bench::Run(argv, s.env);
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("cat failed");
            break;
        }
        state.SetIterationTime(o.seconds);
    }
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
            break;
        }
        state.SetIterationTime(o.seconds);
        peak = std::max(peak, o.peakRssKb);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

BENCHMARK(BM_LibraryListing)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CatOfTheFiles)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDialog)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const Setup& s = TheSetup();
    const auto* library = reporter.Find("BM_LibraryListing");
    const auto* cat = reporter.Find("BM_CatOfTheFiles");
    const auto* bare = reporter.Find("BM_BareDialog");
    const double filesMiB = static_cast<double>(s.bytes) / (1024.0 * 1024.0);
    std::printf("\nRatios (medians of the repetitions; %zu files, %.2f MiB):\n", s.files.size(), filesMiB);
    process_bench::PrintRatio("Library listing (all rows shown) / one cat", library ? library->realTime : 0,
                              cat ? cat->realTime : 0, "ms", 3.0);
    const double bareMiB = bare ? bare->counters.at("peak_MiB") : 0;
    process_bench::PrintRatio("Library peak memory / (bare dialog + 3 x files)",
                              library ? library->counters.at("peak_MiB") : 0, bareMiB > 0 ? bareMiB + 3 * filesMiB : 0,
                              "MiB", 1.0);

    std::error_code ec;
    std::filesystem::remove_all(s.work, ec);
    benchmark::Shutdown();
    return 0;
}

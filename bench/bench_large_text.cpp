// Peak memory of the desktop program with a character whose street name is very long (100 MB unless
// FOLKRIN_MEASURE_TEXT_MB says otherwise): the program starts on the file, shows it, saves it and is
// closed, worked by the test robot (tests/qt/robot) preloaded into it. Beside it the same run on a
// small character, the program's baseline. The goal: at most three times the file's size plus that
// baseline.
//
// FOLKRIN_EXE names another program, FOLKRIN_ROBOT_LIBRARY another robot; QT_QPA_PLATFORM another
// platform (offscreen by default).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string folder;
    std::string small;
    std::string large;
    double largeMiB = 0;
    std::string folkrin;
    std::vector<std::string> env;
};

std::string MakeFolder() {
    const std::string base = process_bench::EnvOr("TMPDIR", "/tmp") + "/folkrin-large-XXXXXX";
    std::vector<char> tmpl(base.begin(), base.end());
    tmpl.push_back('\0');
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return tmpl.data();
}

Setup MakeSetup() {
    Setup s;
    s.folder = MakeFolder();
    CNPC npc;
    npc.SetStreetName("Skar");
    npc.SetRealName("Tomas Brenn");
    s.small = s.folder + "/Skar.npc";
    SaveNpcFile(CPath::FromUtf8(s.small), npc);
    const long mb = std::atol(process_bench::EnvOr("FOLKRIN_MEASURE_TEXT_MB", "100").c_str());
    s.large = s.folder + "/Long.npc";
    // Written by a child process: a program started later would count this one's peak as its own
    // (the peak memory of a process started by spawning includes the spawner's).
    const pid_t pid = ::fork();
    if (pid == 0) {
        npc.SetStreetName(CString(static_cast<size_t>(mb > 0 ? mb : 100) * 1000 * 1000, 'S'));
        try {
            SaveNpcFile(CPath::FromUtf8(s.large), npc);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot write " + s.large);
    s.largeMiB = static_cast<double>(std::filesystem::file_size(s.large)) / (1024.0 * 1024.0);

    const std::string own = process_bench::OwnFolder();
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", own + "/../src/qt/folkrin");
    const std::string robot =
        process_bench::EnvOr("FOLKRIN_ROBOT_LIBRARY", own + "/../tests/qt/libfolkrin_test_robot.so");
    if (::access(robot.c_str(), R_OK) != 0) throw std::runtime_error("the test robot is not built: " + robot);
    s.env = process_bench::Environment({{"QT_QPA_PLATFORM", process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen")},
                                        {"FOLKRIN_REGISTRY", s.folder + "/registry.reg"},
                                        {"LD_PRELOAD", robot},
                                        {"FOLKRIN_ROBOT", "main:click:1030; main:close"},
                                        {"FOLKRIN_ROBOT_REPORT", s.folder + "/robot.txt"}});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

void BM_OpenSaveClose(benchmark::State& state, bool bLarge) {
    const Setup& s = TheSetup();
    if (::access(s.folkrin.c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + s.folkrin).c_str());
        return;
    }
    const std::vector<std::string> argv = {s.folkrin, bLarge ? s.large : s.small};
    long peak = 0;
    for (auto _ : state) {
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(o.seconds);
        peak = std::max(peak, o.peakRssKb);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

BENCHMARK_CAPTURE(BM_OpenSaveClose, small, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_OpenSaveClose, large_street_name, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    try {
        TheSetup();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_large_text: %s\n", e.what());
        return 1;
    }
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto* small = reporter.Find("BM_OpenSaveClose/small");
    const auto* large = reporter.Find("BM_OpenSaveClose/large_street_name");
    auto peak = [](const auto* x) { return x != nullptr ? x->counters.at("peak_MiB") : 0.0; };
    const double budget = peak(small) > 0 ? 3 * TheSetup().largeMiB + peak(small) : 0;
    std::printf("\nRatios (medians of the repetitions; the file is %.1f MiB):\n", TheSetup().largeMiB);
    process_bench::PrintRatio("peak memory, long street name / 3 x file + baseline", peak(large), budget, "MiB", 1.0);

    std::error_code ec;
    std::filesystem::remove_all(TheSetup().folder, ec);
    benchmark::Shutdown();
    return 0;
}

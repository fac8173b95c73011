// Start-up of the folkrin program to its first shown main window, and its peak memory, beside a bare
// Qt dialog program (bare_qt_dialog) measured in the same run, repetitions interleaved at random.
// Every program runs under the offscreen platform with a settings hive of its own that holds a
// stored position and folder, and ends at the first turn of its event loop once its window is shown
// (FOLKRIN_QUIT_AFTER_MS=0), so that the time runs from the start of the process to the shown window.
//
// Start-up is measured again with a settings hive of 10 MB (the program's values among many keys of
// other programs) beside an empty hive file (where the program creates its key at start).
//
// FOLKRIN_EXE and BARE_QT_DIALOG_EXE name other programs; QT_QPA_PLATFORM another platform.
// The figures end with the ratios; goals: start-up and peak memory within 1.05 times the bare dialog.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "settings/regsettings.h"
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
    std::string emptyHive;
    std::vector<std::string> emptyHiveEnv;
    std::vector<std::string> bigHiveEnv;
};

// A hive of about 10 MB: the program's key with a stored position and folder, then many keys of
// other programs, each with a text and a binary value continued over two lines.
std::string BigHive(const std::string& folder) {
    std::string text =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ostrevan\\Duskwire\\Folkrin]\r\n"
        "\"Main:X\"=dword:000000c8\r\n\"Main:Y\"=dword:00000096\r\n\"NPC Save Dir\"=\"" +
        folder + "/\"\r\n";
    for (int i = 0; text.size() < 10u * 1000 * 1000; ++i) {
        const std::string n = std::to_string(i);
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Other\\Key " + n + "]\r\n\"Text " + n +
            "\"=\"a value of some length for the other program\"\r\n\"Bytes\"=hex:00,01,02,03,04,05,06,07,\\\r\n"
            "  08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f\r\n";
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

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
    SaveNpcFile(CPath::FromUtf8(s.npc), npc);

    const std::string own = process_bench::OwnFolder();
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", own + "/../src/qt/folkrin");
    s.bare = process_bench::EnvOr("BARE_QT_DIALOG_EXE", own + "/bare_qt_dialog");
    const std::string platform = process_bench::EnvOr("QT_QPA_PLATFORM", "offscreen");
    s.env = process_bench::Environment(
        {{"QT_QPA_PLATFORM", platform}, {"FOLKRIN_QUIT_AFTER_MS", "0"}, {"FOLKRIN_REGISTRY", hive}});
    const std::string big = s.folder + "/big.reg";
    WriteFile(big, BigHive(s.folder));
    s.bigHiveEnv = process_bench::Environment(
        {{"QT_QPA_PLATFORM", platform}, {"FOLKRIN_QUIT_AFTER_MS", "0"}, {"FOLKRIN_REGISTRY", big}});
    s.emptyHive = s.folder + "/empty.reg";
    s.emptyHiveEnv = process_bench::Environment(
        {{"QT_QPA_PLATFORM", platform}, {"FOLKRIN_QUIT_AFTER_MS", "0"}, {"FOLKRIN_REGISTRY", s.emptyHive}});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

enum Program { folkrinProgram, folkrinWithFile, folkrinBigHive, folkrinEmptyHive, bareDialog };

void BM_StartUp(benchmark::State& state, Program which) {
    const Setup& s = TheSetup();
    std::vector<std::string> argv;
    const std::vector<std::string>* env = &s.env;
    switch (which) {
        case folkrinProgram: argv = {s.folkrin}; break;
        case folkrinWithFile: argv = {s.folkrin, s.npc}; break;
        case folkrinBigHive:
            argv = {s.folkrin};
            env = &s.bigHiveEnv;
            break;
        case folkrinEmptyHive:
            argv = {s.folkrin};
            env = &s.emptyHiveEnv;
            break;
        case bareDialog: argv = {s.bare}; break;
    }
    // Every run finds the empty hive empty (the program writes its key into it at start).
    auto prepare = [&] {
        if (which == folkrinEmptyHive) WriteFile(s.emptyHive, "");
    };
    if (::access(argv[0].c_str(), X_OK) != 0) {
        state.SkipWithError(("not built: " + argv[0]).c_str());
        return;
    }
    prepare();
    (void)process_bench::Run(argv, *env);  // libraries and the hive into the page cache
    long peak = 0;
    for (auto _ : state) {
        prepare();
        const Outcome o = process_bench::Run(argv, *env);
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
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartUp, folkrin_with_file, folkrinWithFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartUp, folkrin_10MB_settings, folkrinBigHive)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartUp, folkrin_empty_settings, folkrinEmptyHive)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartUp, bare_qt_dialog, bareDialog)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto* f = reporter.Find("BM_StartUp/folkrin");
    const auto* ff = reporter.Find("BM_StartUp/folkrin_with_file");
    const auto* b = reporter.Find("BM_StartUp/bare_qt_dialog");
    const auto* big = reporter.Find("BM_StartUp/folkrin_10MB_settings");
    const auto* empty = reporter.Find("BM_StartUp/folkrin_empty_settings");
    std::printf("\nRatios (medians of the repetitions):\n");
    auto time = [](const auto* x) { return x != nullptr ? x->realTime : 0.0; };
    auto peak = [](const auto* x) { return x != nullptr ? x->counters.at("peak_MiB") : 0.0; };
    process_bench::PrintRatio("start-up, folkrin / bare Qt dialog", time(f), time(b), "ms", 1.05);
    process_bench::PrintRatio("start-up with a file / bare Qt dialog", time(ff), time(b), "ms", 0);
    process_bench::PrintRatio("peak memory, folkrin / bare Qt dialog", peak(f), peak(b), "MiB", 1.05);
    process_bench::PrintRatio("peak memory with a file / bare Qt dialog", peak(ff), peak(b), "MiB", 0);
    process_bench::PrintRatio("start-up, 10 MB settings / empty settings", time(big), time(empty), "ms", 0);
    process_bench::PrintRatio("peak memory, 10 MB settings / empty", peak(big), peak(empty), "MiB", 0);

    std::error_code ec;
    std::filesystem::remove_all(TheSetup().folder, ec);
    benchmark::Shutdown();
    return 0;
}

// Peak memory of folkrin-npc for a character with one very long text, one process per command:
//   show    folkrin-npc show BIG.npc > /dev/null
//   export  folkrin-npc export BIG.npc > /dev/null
//   import  folkrin-npc import BIG.json OUT.npc
//   lines   folkrin-npc import --lines BIG.jsonl FOLDER --force (the character as one JSON line,
//           also timed: the figure for reading one long line)
// each beside the program's baseline (export of a default character, measured in the same run) plus
// three times the size of the file it reads, its goal; cat of the big file is measured for reference.
//
// FOLKRIN_MEASURE_TEXT_MB sets the length of the text in MB (default 100); FOLKRIN_NPC_EXE another
// tool.
#include <filesystem>

#include "format/npc_json.h"
#include "format/npc_lines.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string folder;
    std::string bigNpc;
    std::string bigJson;
    std::string bigLine;
    std::string linesOut;
    std::string smallNpc;
    uint64_t nNpcBytes = 0;
    uint64_t nJsonBytes = 0;
    uint64_t nLineBytes = 0;
    std::string tool;
    std::string cat;
    std::vector<std::string> env;
};

uint64_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

Setup MakeSetup() {
    Setup s;
    s.folder = process_bench::MakeTempFolder("folkrin-cli-memory");
    const size_t nBytes =
        static_cast<size_t>(std::max(1, std::atoi(process_bench::EnvOr("FOLKRIN_MEASURE_TEXT_MB", "100").c_str()))) *
        1000000;
    s.bigNpc = s.folder + "/big.npc";
    s.bigJson = s.folder + "/big.json";
    s.bigLine = s.folder + "/big.jsonl";
    s.linesOut = s.folder + "/lines";
    std::filesystem::create_directory(s.linesOut);
    // The files are made in a child process: a started program's peak memory counts the memory of its
    // parent at the start, which must stay small.
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        try {
            // Lines of gear, as a pasted inventory would be.
            const std::string line = "Halden Predator, two clips, a holster \xE9 la mode\r\n";
            std::string text;
            text.reserve(nBytes + line.size());
            while (text.size() < nBytes) text += line;
            text.resize(nBytes);
            CNPC npc;
            npc.SetStreetName("Hoarder");
            npc.SetGear(text);
            SaveNpcFile(CPath::FromUtf8(s.bigNpc), npc);
            FILE* f = std::fopen(s.bigJson.c_str(), "wb");
            const std::string json = NpcToJson(npc);
            if (f == nullptr || std::fwrite(json.data(), 1, json.size(), f) != json.size() || std::fclose(f) != 0)
                ::_exit(1);
            FILE* l = std::fopen(s.bigLine.c_str(), "wb");
            const std::string jsonLine = NpcToJsonLine(npc, "big.npc");
            if (l == nullptr || std::fwrite(jsonLine.data(), 1, jsonLine.size(), l) != jsonLine.size() ||
                std::fclose(l) != 0)
                ::_exit(1);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot write the big character");
    CNPC small;
    s.smallNpc = s.folder + "/small.npc";
    SaveNpcFile(CPath::FromUtf8(s.smallNpc), small);
    s.nNpcBytes = SizeOf(s.bigNpc);
    s.nJsonBytes = SizeOf(s.bigJson);
    s.nLineBytes = SizeOf(s.bigLine);
    s.tool = process_bench::NpcToolProgram();
    s.cat = process_bench::CatProgram();
    s.env = process_bench::Environment({});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

enum Command { toolShow, toolExport, toolImport, toolLines, toolBaseline, catBig };

void BM_Peak(benchmark::State& state, Command command) {
    const Setup& s = TheSetup();
    long peakKb = 0;
    for (auto _ : state) {
        Outcome o;
        switch (command) {
            case toolShow: o = process_bench::Run({s.tool, "show", s.bigNpc}, s.env); break;
            case toolExport: o = process_bench::Run({s.tool, "export", s.bigNpc}, s.env); break;
            case toolImport: o = process_bench::Run({s.tool, "import", s.bigJson, s.folder + "/out.npc"}, s.env); break;
            case toolLines:
                o = process_bench::Run({s.tool, "import", "--lines", s.bigLine, s.linesOut, "--force"}, s.env);
                break;
            case toolBaseline: o = process_bench::Run({s.tool, "export", s.smallNpc}, s.env); break;
            case catBig: o = process_bench::Run({s.cat, s.bigNpc}, s.env); break;
        }
        if (!o.ok) {
            state.SkipWithError("a command failed");
            return;
        }
        state.SetIterationTime(o.seconds);
        peakKb = o.peakRssKb;
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

#define PEAK_BENCH(name, command)             \
    BENCHMARK_CAPTURE(BM_Peak, name, command) \
        ->UseManualTime()                     \
        ->Unit(benchmark::kMillisecond)       \
        ->Iterations(1)                       \
        ->Repetitions(3)                      \
        ->ReportAggregatesOnly(true)

PEAK_BENCH(show, toolShow);
PEAK_BENCH(export, toolExport);
PEAK_BENCH(import, toolImport);
PEAK_BENCH(lines, toolLines);
PEAK_BENCH(baseline, toolBaseline);
PEAK_BENCH(cat, catBig);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    const Setup& s = TheSetup();
    if (::access(s.tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_cli_memory: %s is not built\n", s.tool.c_str());
        return 1;
    }
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto peak = [&](const char* name) {
        const auto* f = reporter.Find(name);
        if (f == nullptr) return 0.0;
        const auto it = f->counters.find("peak_MB");
        return it != f->counters.end() ? it->second : 0.0;
    };
    const double baseline = peak("BM_Peak/baseline");
    const double npcMb = static_cast<double>(s.nNpcBytes) / (1024.0 * 1024.0);
    const double jsonMb = static_cast<double>(s.nJsonBytes) / (1024.0 * 1024.0);
    auto goal = [&](double fileMb) { return baseline > 0 ? baseline + 3 * fileMb : 0.0; };
    std::printf(
        "\nRatios for a character with one text of %.0f MiB (peak resident memory, medians of the repetitions;\n"
        "the yardstick is the tool's baseline, %.1f MiB, plus three times the file read):\n",
        npcMb, baseline);
    process_bench::PrintRatio("show, peak / (baseline + 3 x file)", peak("BM_Peak/show"), goal(npcMb), "MiB", 1.0);
    process_bench::PrintRatio("export, peak / (baseline + 3 x file)", peak("BM_Peak/export"), goal(npcMb), "MiB", 1.0);
    process_bench::PrintRatio("import, peak / (baseline + 3 x file)", peak("BM_Peak/import"), goal(jsonMb), "MiB", 1.0);
    const double lineMb = static_cast<double>(s.nLineBytes) / (1024.0 * 1024.0);
    process_bench::PrintRatio("import --lines, peak / (baseline + 3 x line)", peak("BM_Peak/lines"), goal(lineMb),
                              "MiB", 1.0);
    if (const auto* f = reporter.Find("BM_Peak/lines"); f != nullptr && f->realTime > 0) {
        std::printf("%-44s %10.1f ms for %.0f MiB: %.0f MiB/s\n", "import --lines of one line", f->realTime, lineMb,
                    lineMb / (f->realTime / 1000));
    }
    process_bench::PrintRatio("show, peak / cat of the file", peak("BM_Peak/show"), peak("BM_Peak/cat"), "MiB", 0);

    std::error_code ec;
    std::filesystem::remove_all(s.folder, ec);
    benchmark::Shutdown();
    return 0;
}

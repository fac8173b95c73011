// Time and peak memory of `folkrin print`, one process per run, on the inputs that strain the layouts:
//   baseline      the sheet of a default character
//   word_text     the sheet of a character whose description is one 1 MB word with no space
//   word_street   the sheet of a character whose street name is one 1 MB word
//   text          the sheet of a character with a 10 MB description of ordinary words
//   roster        the roster of a folder of text-heavy characters (5,000 files of about 80 KB)
// The goal of the text: at most the baseline plus three times the file plus 60 MB, within 30 s; of the
// roster: a peak that does not grow with the count (at most the baseline plus 60 MB plus three times
// the largest file).
//
// FOLKRIN_MEASURE_PRINT_TEXT_MB sets the text's length in MB (default 10), FOLKRIN_MEASURE_PRINT_CAST
// the roster's count (default 5000); FOLKRIN_EXE names another folkrin.
#include <filesystem>

#include "model/npc.h"
#include "model/npc_file.h"
#include "process_bench.h"

namespace {

using process_bench::Outcome;

struct Setup {
    std::string folder;
    std::string small, wordText, wordStreet, text, cast;
    uint64_t nTextBytes = 0;
    uint64_t nLargestCastFile = 0;
    int castCount = 0;
    std::string folkrin;
    std::vector<std::string> env;
};

size_t EnvCount(const char* name, size_t fallback) {
    const long v = std::atol(process_bench::EnvOr(name, std::to_string(fallback)).c_str());
    return v > 0 ? static_cast<size_t>(v) : fallback;
}

// Ordinary words in lines of a pasted text, about n bytes.
std::string Words(size_t n, unsigned seed) {
    static const char* words[] = {"the",     "runner", "walked", "into",  "a",     "bar",   "owned", "by",       "an",
                                  "ork",     "fixer",  "with",   "seven", "debts", "and",   "no",    "patience", "for",
                                  "deckers", "who",    "talk",   "too",   "much",  "about", "ice"};
    std::string text;
    text.reserve(n + 16);
    unsigned x = seed * 2654435761u + 1;
    int inLine = 0;
    while (text.size() < n) {
        x = x * 1664525u + 1013904223u;
        text += words[(x >> 16) % (sizeof words / sizeof *words)];
        text += ++inLine % 40 == 0 ? "\r\n" : " ";
    }
    return text;
}

// n bytes of lines "label k, some words" as a pasted inventory would be.
std::string Items(const char* label, size_t n, unsigned seed) {
    std::string text;
    text.reserve(n + 64);
    for (unsigned k = 1; text.size() < n; ++k) {
        text += std::string(label) + " " + std::to_string(k) + ", " + Words(30 + (k * seed) % 50, k) + "\r\n";
    }
    return text;
}

void WriteCast(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        CNPC npc;
        npc.SetStreetName("Heavy " + std::to_string(i));
        npc.SetRealName("Someone Number " + std::to_string(i));
        npc.SetDescription(Words(20000, static_cast<unsigned>(i)));
        npc.SetSkills(Items("Skill", 8000, 3));
        npc.SetCyberware(Items("Implant", 8000, 5));
        npc.SetGear(Items("Item", 30000, 7));
        npc.SetSpells(Items("Spell", 10000, 11));
        npc.SetPowers(Items("Power", 4000, 13));
        SaveNpcFile(CPath::FromUtf8(folder + "/heavy " + std::to_string(i) + ".npc"), npc);
    }
}

Setup MakeSetup() {
    Setup s;
    s.folder = process_bench::MakeTempFolder("folkrin-print-memory");
    s.small = s.folder + "/small.npc";
    s.wordText = s.folder + "/word-text.npc";
    s.wordStreet = s.folder + "/word-street.npc";
    s.text = s.folder + "/text.npc";
    s.cast = s.folder + "/cast";
    s.castCount = static_cast<int>(EnvCount("FOLKRIN_MEASURE_PRINT_CAST", 5000));
    const size_t nText = EnvCount("FOLKRIN_MEASURE_PRINT_TEXT_MB", 10) * 1000000;
    // The files are made in a child process: a started program's peak memory counts the memory of its
    // parent at the start, which must stay small.
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        try {
            CNPC small;
            SaveNpcFile(CPath::FromUtf8(s.small), small);
            CNPC word;
            word.SetStreetName("Wordy");
            word.SetDescription(std::string(1000000, 'w'));
            SaveNpcFile(CPath::FromUtf8(s.wordText), word);
            CNPC street;
            street.SetStreetName(std::string(1000000, 's'));
            SaveNpcFile(CPath::FromUtf8(s.wordStreet), street);
            CNPC text;
            text.SetStreetName("Talker");
            text.SetDescription(Words(nText, 1));
            SaveNpcFile(CPath::FromUtf8(s.text), text);
            WriteCast(s.cast, s.castCount);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cannot write the characters");
    s.nTextBytes = std::filesystem::file_size(s.text);
    for (const auto& entry : std::filesystem::directory_iterator(s.cast))
        s.nLargestCastFile = std::max<uint64_t>(s.nLargestCastFile, entry.file_size());
    s.folkrin = process_bench::EnvOr("FOLKRIN_EXE", process_bench::OwnFolder() + "/../src/qt/folkrin");
    s.env = process_bench::Environment({{"QT_QPA_PLATFORM", "offscreen"}});
    return s;
}

Setup& TheSetup() {
    static Setup s = MakeSetup();
    return s;
}

enum Input { inBaseline, inWordText, inWordStreet, inText, inRoster };

void BM_Print(benchmark::State& state, Input input) {
    const Setup& s = TheSetup();
    const std::string out = s.folder + "/out.pdf";
    long peakKb = 0;
    for (auto _ : state) {
        std::vector<std::string> argv = {s.folkrin, "print", "--layout", input == inRoster ? "roster" : "sheet",
                                         "--paper", "a4",    "-o",       out};
        switch (input) {
            case inBaseline: argv.push_back(s.small); break;
            case inWordText: argv.push_back(s.wordText); break;
            case inWordStreet: argv.push_back(s.wordStreet); break;
            case inText: argv.push_back(s.text); break;
            case inRoster: argv.push_back(s.cast); break;
        }
        const Outcome o = process_bench::Run(argv, s.env);
        if (!o.ok) {
            state.SkipWithError("folkrin print failed");
            return;
        }
        state.SetIterationTime(o.seconds);
        peakKb = o.peakRssKb;
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

#define PRINT_BENCH(name, input)             \
    BENCHMARK_CAPTURE(BM_Print, name, input) \
        ->UseManualTime()                    \
        ->Unit(benchmark::kMillisecond)      \
        ->Iterations(1)                      \
        ->Repetitions(3)                     \
        ->ReportAggregatesOnly(true)

PRINT_BENCH(baseline, inBaseline);
PRINT_BENCH(word_text, inWordText);
PRINT_BENCH(word_street, inWordStreet);
PRINT_BENCH(text, inText);
BENCHMARK_CAPTURE(BM_Print, roster, inRoster)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    const Setup& s = TheSetup();
    if (::access(s.folkrin.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_print_memory: %s is not built\n", s.folkrin.c_str());
        return 1;
    }
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto figure = [&](const char* name, double* seconds) {
        const auto* f = reporter.Find(name);
        if (f == nullptr) return 0.0;
        if (seconds) *seconds = f->realTime / 1000.0;
        const auto it = f->counters.find("peak_MB");
        return it != f->counters.end() ? it->second : 0.0;
    };
    double tText = 0, tRoster = 0, tWord = 0, tStreet = 0;
    const double baseline = figure("BM_Print/baseline", nullptr);
    const double word = figure("BM_Print/word_text", &tWord);
    const double street = figure("BM_Print/word_street", &tStreet);
    const double text = figure("BM_Print/text", &tText);
    const double roster = figure("BM_Print/roster", &tRoster);
    const double textMb = static_cast<double>(s.nTextBytes) / (1024.0 * 1024.0);
    const double largestMb = static_cast<double>(s.nLargestCastFile) / (1024.0 * 1024.0);
    std::printf("%-44s %10.1f MB\n", "print sheet baseline peak", baseline);
    std::printf("%-44s %10.1f MB in %6.2f s\n", "print sheet of a 1 MB word, peak", word, tWord);
    std::printf("%-44s %10.1f MB in %6.2f s\n", "print sheet of a 1 MB street name, peak", street, tStreet);
    const double goal = baseline + 3 * textMb + 60;
    std::printf("%-44s %10.1f MB / %10.1f MB goal in %6.2f s (goal 30 s: %s)\n", "print sheet of a long text, peak",
                text, goal, tText, text > 0 && text <= goal && tText <= 30 ? "met" : "NOT met");
    const double rosterGoal = baseline + 60 + 3 * largestMb;
    std::printf("%-44s %10.1f MB / %10.1f MB goal in %6.2f s (%d files: %s)\n", "print roster of a heavy cast, peak",
                roster, rosterGoal, tRoster, s.castCount, roster > 0 && roster <= rosterGoal ? "met" : "NOT met");
    std::error_code ec;
    std::filesystem::remove_all(s.folder, ec);
    return 0;
}

// Reading and writing a character record in memory and through a file, beside the bare system
// calls on the same bytes. After the runs the ratios of the format's file operations to the bare
// ones are printed; the goal for reading is at most 1.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/npc_file.h"
#include "model/npc.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

// A filled-in character of a typical size.
void Fill(CNPC& npc) {
    npc.SetStreetName("Grinder");
    // The \xE1 escape ends at the r, which is no hex digit, so it puts one non-ASCII byte into the
    // record.
    npc.SetRealName("M\xE1rta Koval");
    npc.SetDescription("Bouncer at the Rusty Anchor.\r\nOwes money to everyone.");
    npc.SetRace("Troll");
    npc.SetRaceNotes("Height - 2.8m (average)\r\nWeight - 225kg (average)\r\nThermographic Vision\r\n+1 Reach\r\n");
    npc.SetStat(statBody, valNatural, 8);
    npc.SetStat(statBody, valModified, 9);
    npc.SetSkills("Unarmed Combat 6\r\nIntimidation 4\r\nFirearms 3\r\nEtiquette (Street) 2\r\n");
    npc.SetCyberware("Dermal plating 1\r\nBone lacing (aluminium)\r\nCybereyes (low-light)\r\n");
    npc.SetGear("Armor jacket\r\nStun baton\r\nPocket secretary\r\n");
    npc.SetDamage(damagePhysical, 4);
}

// Takes a non-const character because the same Serialize both stores and loads, depending on the
// archive's mode. The archive is closed before the bytes are taken, so the copy is made from a
// finished record.
std::string Bytes(CNPC& npc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    ar.Close();
    return file.GetData();
}

// One temporary folder holding the saved record, with the serialized record also kept in memory.
// The benchmarks that write put their files here too, so removing the folder clears those as well.
struct Fixture {
    std::string dir;
    std::string path;
    std::string bytes;
    Fixture() {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X's in place, so
        // it needs this writable string, which afterwards holds the real folder name.
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/folkrin-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        path = dir + "/grinder.npc";
        CNPC npc;
        Fill(npc);
        bytes = Bytes(npc);
        SaveNpcFile(CPath::FromUtf8(path), npc);
    }
    ~Fixture() {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built on the first call and destroyed at program exit. main makes that first call before the
// benchmarks run, so the setup stays out of their times.
Fixture& Files() {
    static Fixture f;
    return f;
}

void BM_StoreInMemory(benchmark::State& state) {
    CNPC npc;
    Fill(npc);
    for (auto _ : state) {
        // A new file and archive each time, so their construction is part of the measured cost;
        // the character is filled just once, outside the loop.
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        npc.Serialize(ar);
        ar.Close();
        benchmark::DoNotOptimize(file.GetData().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Files().bytes.size()));
}

void BM_LoadFromMemory(benchmark::State& state) {
    const std::string& bytes = Files().bytes;
    for (auto _ : state) {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // A new character per iteration, so no load starts from the fields left by the one before.
        CNPC npc;
        npc.Serialize(ar);
        benchmark::DoNotOptimize(npc.GetDamage(damagePhysical));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_LoadFile(benchmark::State& state) {
    const std::string& path = Files().path;
    for (auto _ : state) {
        CNPC npc;
        LoadNpcFile(CPath::FromUtf8(path), npc);
        benchmark::DoNotOptimize(npc.GetDamage(damagePhysical));
    }
}

// The same bytes with nothing but open, read and close.
void BM_BareRead(benchmark::State& state) {
    const std::string& path = Files().path;
    char buf[4096];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // SkipWithError only marks the run as failed; the break is what leaves the loop.
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        // Reads until a call returns no more bytes, so a record of up to 4096 bytes normally takes
        // two reads: one for the data, one that returns 0.
        ssize_t n;
        size_t total = 0;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) total += static_cast<size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

void BM_SaveFile(benchmark::State& state) {
    CNPC npc;
    Fill(npc);
    // A name of its own, so the file the reading benchmarks use stays untouched.
    const std::string path = Files().dir + "/saved.npc";
    for (auto _ : state) SaveNpcFile(CPath::FromUtf8(path), npc);
}

// The same bytes with nothing but write to a temporary file, flush to disk and rename.
void BM_BareWriteRename(benchmark::State& state) {
    const std::string& bytes = Files().bytes;
    const std::string path = Files().dir + "/bare.npc";
    // In the same folder as the target, because rename cannot move a file across file systems.
    const std::string temp = Files().dir + "/.bare.npc.tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // The order matters: the data is flushed before the rename, so the final name is not given
        // to contents still waiting to reach the disk. A short write counts as a failure.
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
            state.SkipWithError("bare write failed");
            break;
        }
    }
}

// main looks these names up as strings. If one is renamed here alone, Median returns 0 for it and
// its ratio line silently disappears.
BENCHMARK(BM_StoreInMemory);
BENCHMARK(BM_LoadFromMemory);
BENCHMARK(BM_LoadFile);
BENCHMARK(BM_BareRead);
BENCHMARK(BM_SaveFile);
BENCHMARK(BM_BareWriteRename);

// Keeps the real time per iteration of each run of each benchmark while printing as usual.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit CRatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    std::map<std::string, std::vector<double>> m_runs;
    // Medians the library worked out itself; when it reports aggregates only, m_runs stays empty
    // and these are all there is.
    std::map<std::string, double> m_medians;
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& r : reports) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration) {
                // The time is in the benchmark's own unit, so two results can be divided only
                // while both use the same one, as they do here.
                m_runs[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            } else if (r.aggregate_name == "median") {
                m_medians[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }
    // The median over the repetitions, or 0.
    double Median(const std::string& name) const {
        // The library's own median wins over one worked out from single runs.
        const auto m = m_medians.find(name);
        if (m != m_medians.end()) return m->second;
        const auto it = m_runs.find(name);
        if (it == m_runs.end() || it->second.empty()) return 0;
        // Sorts a copy, as the method is const. An even count averages the middle two: 2, 4, 6, 10
        // gives (4 + 6) / 2 = 5.
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 != 0 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("record: %zu bytes\n", Files().bytes.size());
    // Colour is used only on a terminal, which keeps colour codes out of redirected output.
    CRatioReporter reporter(::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Defaults
                                                         : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A goal of 0 prints the ratio without a verdict. Times of 30 and 20 give 1.50, which still
    // meets a goal of 1.5. A missed goal changes just the printed word, not the exit code.
    auto ratio = [&](const char* a, const char* b, const char* label, double goal) {
        const double ta = reporter.Median(a);
        const double tb = reporter.Median(b);
        // A benchmark that was filtered out or failed has median 0; its line is left out, which
        // also avoids dividing by zero.
        if (ta <= 0 || tb <= 0) return;
        const double r = ta / tb;
        if (goal > 0) {
            std::printf("%-40s %6.2f  (goal at most %.2f: %s)\n", label, r, goal, r <= goal ? "met" : "NOT met");
        } else {
            std::printf("%-40s %6.2f\n", label, r);
        }
    };
    std::printf("\nratios (median real time per operation):\n");
    ratio("BM_LoadFile", "BM_BareRead", "read .npc file / bare open+read+close", 1.5);
    ratio("BM_SaveFile", "BM_BareWriteRename", "save .npc file / bare write+flush+rename", 0);
    ratio("BM_LoadFromMemory", "BM_LoadFile", "load from memory / read .npc file", 0);
    benchmark::Shutdown();
    return 0;
}

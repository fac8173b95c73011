// Helpers of the process-level benchmarks (bench_startup, bench_cli): running a program as a child
// process the way a shell does, with its wall time and peak memory, and a console reporter that
// keeps the median of each benchmark so that a program can print its figures as ratios at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace process_bench {

struct Outcome {
    bool ok = false;  // started and exited with status 0
    double seconds = 0;  // wall time from the start to the end of the child
    long peakRssKb = 0;  // the child's peak resident memory
    double cpuSeconds = 0;  // the child's processor time, user and system
};

// Runs argv[0] with the arguments; stdin is /dev/null, stdout goes to outPath (created or truncated),
// stderr to /dev/null. env: the environment of the child ("NAME=value").
inline Outcome Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const char* outPath = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return outcome;
    int status = 0;
    struct rusage ru {};
    if (::wait4(pid, &status, 0, &ru) != pid) return outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakRssKb = ru.ru_maxrss;
    outcome.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
        static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

// This process's environment with some variables set (replacing earlier values).
inline std::vector<std::string> Environment(const std::map<std::string, std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (set.count(name) == 0) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

// The folder of this program, for finding the programs it measures in the same build.
inline std::string OwnFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// A fresh folder under TMPDIR (or /tmp) whose name starts with the prefix.
inline std::string MakeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The plain program the command-line figures are set beside.
inline std::string CatProgram() { return ::access("/usr/bin/cat", X_OK) == 0 ? "/usr/bin/cat" : "/bin/cat"; }

// An environment variable, or a fallback.
inline std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

// The folkrin-npc of this build, or the one FOLKRIN_NPC_EXE names.
inline std::string NpcToolProgram() { return EnvOr("FOLKRIN_NPC_EXE", OwnFolder() + "/../src/cli/folkrin-npc"); }

// Prints the console report and keeps the median real time (in the benchmark's unit) and the
// median counters of every benchmark, by name without the "_median" suffix.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double realTime = 0;
        std::map<std::string, double> counters;
    };

    // Colours only on a terminal.
    MedianReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Figures f;
            f.realTime = r.GetAdjustedRealTime();
            for (const auto& [name, counter] : r.counters) f.counters[name] = counter.value;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            m_figures[name] = f;
        }
    }

    const Figures* Find(const std::string& name) const {
        auto it = m_figures.find(name);
        return it == m_figures.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Figures> m_figures;
};

// Starts Google Benchmark with the command line, running the benchmarks in random interleaving unless
// the command line says how. False (after saying so) when it has an argument Benchmark does not know.
// The time the Library window reports for its reading (its "library: N rows shown of M read in T ms"
// line in outPath), in seconds; 0 when it did not report all nFiles rows.
inline double LibraryReportedSeconds(const std::string& outPath, size_t nFiles) {
    std::ifstream in(outPath);
    std::string line;
    while (std::getline(in, line)) {
        int shown = 0;
        int read = 0;
        long long ms = 0;
        if (std::sscanf(line.c_str(), "library: %d rows shown of %d read in %lld ms", &shown, &read, &ms) == 3)
            return shown == static_cast<int>(nFiles) && read == shown ? static_cast<double>(ms) / 1000.0 : 0;
    }
    return 0;
}

inline bool InitializeInterleaved(int argc, char** argv) {
    static std::vector<char*> args;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + argc);
    bool bGiven = false;
    for (char* a : args) bGiven = bGiven || std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
    if (!bGiven) args.push_back(interleave);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    return !benchmark::ReportUnrecognizedArguments(n, args.data());
}

// Prints "label: a / b = ratio (goal: at most g)" and returns the ratio (0 when a figure is missing).
inline double PrintRatio(const char* label, double a, double b, const char* unit, double goal) {
    if (a <= 0 || b <= 0) {
        std::printf("%-44s missing (a benchmark failed)\n", label);
        return 0;
    }
    const double ratio = a / b;
    std::printf("%-44s %10.3f %s / %10.3f %s = %5.2fx", label, a, unit, b, unit, ratio);
    if (goal > 0) std::printf("  (goal at most %gx: %s)", goal, ratio <= goal ? "met" : "NOT met");
    std::printf("\n");
    return ratio;
}

}  // namespace process_bench

// The folder walker on large folders: the time per entry stays the same from a thousand entries to
// a hundred thousand (one folder, and the same spread over subfolders). One entry in ten is a .npc
// file, the rest are other files the walk only names to itself and lets go.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "model/npc_file.h"
#include "platform/base/folder_walk.h"

namespace {

// A folder of n entries (in folders of nPerFolder), made once per size and removed at the end.
const std::string& FolderOf(int64_t n, int64_t nPerFolder) {
    static std::map<std::pair<int64_t, int64_t>, std::string> made;
    std::string& path = made[{n, nPerFolder}];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("folkrin-walk-" + std::to_string(::getpid()) + "-" + std::to_string(n) + "-" + std::to_string(nPerFolder)))
               .string();
    for (int64_t i = 0; i < n; ++i) {
        const std::string sub = path + "/f" + std::to_string(i / nPerFolder);
        if (i % nPerFolder == 0) std::filesystem::create_directories(sub);
        const std::string name = sub + "/Guard " + std::to_string(i) + (i % 10 == 0 ? ".npc" : ".txt");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) ::close(fd);
    }
    static struct Cleanup {
        ~Cleanup() {
            for (auto& [key, p] : made) {
                std::error_code ec;
                std::filesystem::remove_all(p, ec);
            }
        }
    } cleanup;
    return path;
}

void Walk(benchmark::State& state, int64_t nPerFolder) {
    const int64_t n = state.range(0);
    const std::string& folder = FolderOf(n, nPerFolder);
    size_t nFiles = 0;
    for (auto _ : state) {
        nFiles = 0;
        WalkFolder(
            CPath::FromUtf8(folder), [](std::string_view name) { return HasNpcExtension(name); },
            [&](const WalkEntry& e) { nFiles += e.kind == WalkEntry::Kind::file; });
        benchmark::DoNotOptimize(nFiles);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["npc"] = static_cast<double>(nFiles);
}

void BM_WalkOneFolder(benchmark::State& state) { Walk(state, state.range(0)); }
void BM_WalkFoldersOf1000(benchmark::State& state) { Walk(state, 1000); }

}  // namespace

BENCHMARK(BM_WalkOneFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkFoldersOf1000)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

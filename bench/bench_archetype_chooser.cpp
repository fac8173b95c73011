// New from Archetype's chooser on the real Qt front end (offscreen) with 1,000, 2,500 and 5,000
// archetypes:
// - ChooserOpens (also 10,000 and 20,000): from the dialog's creation, its list filled one archetype
//   at a time, to the window shown. The time should grow with the count, not with its square.
// - ChooserReadsAside: the archetypes read from that many files by the front end's host on its
//   worker thread while the chooser is open (no Library window, the files in the system's cache).
//   Counters: shown_ms, from the command to the chooser answering; read_ms, until every archetype
//   is listed in the offered order; stall_ms, the longest time the window's event loop did not
//   answer meanwhile.
// - ChooserAfterReadingHere: the same folders read on the windows' thread before the chooser opens
//   (as without such a host); shown_ms is the time the window did not answer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/archetype_dlg.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "platform/ui/winapp.h"
#include "qt/library/library_host.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/top_windows.h"
#include "res/templates.h"

namespace {

const char* const kStreets[] = {"Razor", "Ghost", "Viper", "Tank", "Spark", "Nix", "Hammer", "Juno"};
const char* const kRaces[] = {"Human", "Elf", "Dwarf", "Ork", "Troll"};

std::vector<ArchetypeEntry> Entries(int n) {
    std::vector<ArchetypeEntry> entries;
    for (int i = 0; i < n; ++i) {
        ArchetypeEntry e;
        e.strPath = CPath::FromUtf8("/cast/a" + std::to_string(i) + ".npc");
        e.strStreetName = std::string(kStreets[i % 8]) + " " + std::to_string(i);
        e.strRace = kRaces[i % 5];
        entries.push_back(e);
    }
    return entries;
}

void BM_ArchetypeChooserOpens(benchmark::State& state) {
    folkrin_qt::QtDesktop desktop;
    desktop.SetScriptedOnly(true);
    desktop.Install();
    const std::vector<ArchetypeEntry> entries = Entries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        desktop.QueueModalStep([](folkrin_qt::TopWindow* window) { window->close(); });
        CArchetypeDlg dlg(entries, CPath::FromUtf8("/cast"));
        benchmark::DoNotOptimize(dlg.DoModal());
    }
    desktop.Uninstall();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchetypeChooserOpens)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A folder of n archetype files, written once per count.
QString Folder(int n) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[n];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < n; ++i) {
            CNPC npc;
            npc.SetStreetName((std::string(kStreets[i % 8]) + " " + std::to_string(i)).c_str());
            npc.SetRace(kRaces[i % 5]);
            npc.SetArchetype(TRUE);
            SaveNpcFile(CPath::FromUtf8(dir->filePath(QStringLiteral("a%1.npc").arg(i)).toStdString()), npc);
        }
    }
    return dir->path();
}

void BM_ArchetypeChooserReadsAside(benchmark::State& state) {
    const CPath folder = CPath::FromUtf8(Folder(static_cast<int>(state.range(0))).toStdString());
    folkrin_qt::QtDesktop desktop;
    desktop.SetScriptedOnly(true);
    desktop.Install();
    folkrin_qt::QtLibraryHost host;
    double shownMs = 0;
    double readMs = 0;
    double stallMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CArchetypeDlg dlg({}, folder);
        if (!dlg.ReadAside(host)) {
            state.SkipWithError("the host reads no archetypes aside");
            break;
        }
        desktop.QueueModalStep([&](folkrin_qt::TopWindow* window) {
            shownMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
            qint64 nLast = clock.nsecsElapsed();
            qint64 nStall = 0;
            while (dlg.IsReading()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                const qint64 nNow = clock.nsecsElapsed();
                nStall = std::max(nStall, nNow - nLast);
                nLast = nNow;
            }
            readMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
            stallMs = std::max(stallMs, static_cast<double>(nStall) / 1e6);
            window->close();
        });
        benchmark::DoNotOptimize(dlg.DoModal());
        if (dlg.Entries().size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("not every archetype was listed");
    }
    desktop.Uninstall();
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["shown_ms"] = shownMs / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["stall_ms"] = stallMs;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchetypeChooserReadsAside)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// For comparison, the folder read on the windows' thread first, as without a host that reads aside:
// shown_ms is then the time the window did not answer.
void BM_ArchetypeChooserAfterReadingHere(benchmark::State& state) {
    const CPath folder = CPath::FromUtf8(Folder(static_cast<int>(state.range(0))).toStdString());
    folkrin_qt::QtDesktop desktop;
    desktop.SetScriptedOnly(true);
    desktop.Install();
    double shownMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CArchetypeDlg dlg(FindArchetypes(folder), folder);
        desktop.QueueModalStep([&](folkrin_qt::TopWindow* window) {
            shownMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
            window->close();
        });
        benchmark::DoNotOptimize(dlg.DoModal());
    }
    desktop.Uninstall();
    state.counters["shown_ms"] =
        shownMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchetypeChooserAfterReadingHere)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFolkrinResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

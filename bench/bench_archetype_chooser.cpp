// New from Archetype's chooser on the real Qt front end (offscreen) with 1,000, 2,500 and 5,000
// archetypes: from the dialog's creation, its list filled one archetype at a time, to the window
// shown. The time should grow with the count, not with its square.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/archetype_dlg.h"
#include "platform/ui/winapp.h"
#include "qt/platform/qt_desktop.h"
#include "qt/platform/top_windows.h"
#include "res/templates.h"

namespace {

std::vector<ArchetypeEntry> Entries(int n) {
    static const char* const streets[] = {"Razor", "Ghost", "Viper", "Tank", "Spark", "Nix", "Hammer", "Juno"};
    static const char* const races[] = {"Human", "Elf", "Dwarf", "Ork", "Troll"};
    std::vector<ArchetypeEntry> entries;
    for (int i = 0; i < n; ++i) {
        ArchetypeEntry e;
        e.strPath = CPath::FromUtf8("/cast/a" + std::to_string(i) + ".npc");
        e.strStreetName = std::string(streets[i % 8]) + " " + std::to_string(i);
        e.strRace = races[i % 5];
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
BENCHMARK(BM_ArchetypeChooserOpens)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

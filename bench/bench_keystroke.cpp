// One keystroke on the Statistics page: natural Quickness typed over (3 and 5 by turns), with the
// whole cascade it sets off in the headless layer: the check of the typed text, modified Quickness,
// natural and modified Reaction, and the Combat page's natural and modified pools. The goal is under
// 20 microseconds per keystroke.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "editor/combat_page.h"
#include "editor/npc_sheet.h"
#include "editor/stats_page.h"
#include "model/npc.h"
#include "platform/ui/afxwin.h"
#include "platform/testing/scripted_desktop.h"
#include "res/templates.h"

namespace {

constexpr int kStatsTab = 2;
constexpr int kCombatTab = 9;

void Keystroke(benchmark::State& state, bool bCombatOpened) {
    InstallFolkrinResources();
    CScriptedDesktop desktop;
    CDesktopScope scope(&desktop);
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, nullptr, nullptr, 0);
    if (!sheet.Create()) throw std::runtime_error("the Edit sheet could not be created");
    if (bCombatOpened) InputSelectTab(sheet.GetSafeHwnd(), kCombatTab);
    InputSelectTab(sheet.GetSafeHwnd(), kStatsTab);
    auto* pStats = static_cast<CNPCCreate2PP*>(sheet.GetNPCPage(kStatsTab));
    auto* pCombat = static_cast<CNPCCreate9PP*>(sheet.GetNPCPage(kCombatTab));
    const HWND hQuickness = pStats->m_editNatQuickness.GetSafeHwnd();
    const HWND hReaction = pStats->m_editModReaction.GetSafeHwnd();

    bool bHigh = false;
    for (auto _ : state) {
        bHigh = !bHigh;
        InputReplaceText(hQuickness, bHigh ? "5" : "3");
        benchmark::DoNotOptimize(pCombat->m_nModifiedCombat);
    }
    // The cascade really ran: the last keystroke left its consequences on both pages.
    const SHORT nExpectedPool = bHigh ? 5 : 4;
    if (pCombat->m_nModifiedCombat != nExpectedPool || hReaction->Text() != (bHigh ? "4" : "3")) {
        state.SkipWithError("the cascade did not reach the Combat page");
    }
    state.SetItemsProcessed(state.iterations());
    sheet.DestroyWindow();
}

void BM_KeystrokeNaturalQuickness(benchmark::State& state) { Keystroke(state, true); }
void BM_KeystrokeNaturalQuicknessCombatTabNeverOpened(benchmark::State& state) { Keystroke(state, false); }

}  // namespace

BENCHMARK(BM_KeystrokeNaturalQuickness)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeNaturalQuicknessCombatTabNeverOpened)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The encounter: rolling and ordering 1,000 combatants (CEncounter::RollAll, which also keeps the step
// for undo, then the acting order), beside one frame at 60 Hz. Goal: within one frame.
#include <algorithm>
#include <memory>
#include <string>

#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "model/npc.h"
#include "process_bench.h"

namespace {

// Fills one encounter with 1,000 generated combatants outside the timed loop, then times each pass
// of rolling for them all and fetching their order. The main function runs the repetitions, finds
// the figure by the benchmark's name and sets it against this frame length, about 16.67, which is
// in milliseconds because the benchmark reports in that unit.
constexpr double kFrameMs = 1000.0 / 60.0;

// The divisors 7, 4 and 5 share no factor, so a mix of stats comes back only after 140 fighters;
// number 9 gets reaction 5, dice 2 and body 6.
std::unique_ptr<CNPC> Fighter(int i) {
    auto npc = std::make_unique<CNPC>();
    npc->SetStreetName("Guard " + std::to_string(i));
    npc->SetStat(statReaction, valModified, static_cast<SHORT>(3 + i % 7));
    npc->SetStat(statDice, valModified, static_cast<SHORT>(1 + i % 4));
    npc->SetStat(statBody, valNatural, static_cast<SHORT>(2 + i % 5));
    npc->SetGear("Armor jacket\r\nPistol\r\n");
    return npc;
}

void BM_RollAndOrder1000(benchmark::State& state) {
    CSeededDice dice(2026);
    CEncounter encounter(dice);
    for (int i = 0; i < 1000; ++i) encounter.AddCopies(*Fighter(i), 1);
    for (auto _ : state) {
        encounter.RollAll();
        std::vector<size_t> order = encounter.Order();
        // Keeps the compiler from dropping the order, which nothing else reads.
        benchmark::DoNotOptimize(order.data());
    }
}

BENCHMARK(BM_RollAndOrder1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!process_bench::InitializeInterleaved(argc, argv)) return 1;
    process_bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto* roll = reporter.Find("BM_RollAndOrder1000");
    std::printf("\nRatios (medians of the repetitions):\n");
    process_bench::PrintRatio("Roll and order 1,000 combatants / 60 Hz frame", roll ? roll->realTime : 0, kFrameMs,
                              "ms", 1.0);
    benchmark::Shutdown();
    return 0;
}

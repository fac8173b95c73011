// Loading the Statistics page hands the Combat page the natural Combat pool of the loaded values
// once: its modified pool moves by exactly the difference to the pool it had, and the pools worked out
// from half-loaded values in between leave no trace, even where they would have crossed the bounds
// of the Combat page's spin.
#include "pages_fixture.h"

namespace {

using C = CNPCCreate9PP;
using S = CNPCCreate2PP;

struct LoadCase {
    const char* pszName;
    SHORT nNatural;  // natural Quickness, Intelligence and Willpower
    SHORT nModified;  // modified Quickness, Intelligence and Willpower
    SHORT nPool;  // stored modified Combat pool
};

class LoadingTest : public PagesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingTest, CombatPoolsEndAsTheLoadedValuesGive) {
    const LoadCase& c = GetParam();
    for (int stat : {statQuickness, statIntelligence, statWillpower}) {
        m_npc.SetStat(stat, valNatural, c.nNatural);
        m_npc.SetStat(stat, valModified, c.nModified);
    }
    m_npc.SetPool(poolCombat, c.nPool);
    const SHORT nNaturalPool = static_cast<SHORT>(3 * c.nModified / 2);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        EXPECT_EQ(d.Text(C::IDC_NATURAL_COMBAT), std::to_string(nNaturalPool));
        EXPECT_EQ(d.Text(C::IDC_MODIFIED_COMBAT), std::to_string(c.nPool));
        d.SelectTab(kStatsTab);
        EXPECT_EQ(Combat().GetNaturalCombatPool(), nNaturalPool);
        EXPECT_EQ(Combat().m_nModifiedCombat, c.nPool);
        EXPECT_EQ(On(Combat()).Text(C::IDC_NATURAL_COMBAT), std::to_string(nNaturalPool));
        EXPECT_EQ(On(Combat()).Text(C::IDC_MODIFIED_COMBAT), std::to_string(c.nPool));
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetPool(poolCombat), c.nPool);
}

INSTANTIATE_TEST_SUITE_P(Stored, LoadingTest,
                         ::testing::Values(LoadCase{"Default", 3, 3, 4}, LoadCase{"HighAttributesLowPool", 50, 50, 10},
                                           LoadCase{"HighNaturalLowModified", 50, 1, 95},
                                           LoadCase{"PoolAtTheTop", 40, 40, 99},
                                           LoadCase{"PoolAtTheBottom", 20, 20, 0}),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A stored attribute outside its range is loaded at the bound: the natural pool changes by the
// difference, and the modified pool moves by exactly that much.
class LoadingDifferenceTest : public PagesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadingDifferenceTest, ModifiedPoolMovesByTheDifference) {
    const bool bCombatOpened = GetParam();
    m_npc.SetStat(statQuickness, valNatural, 60);
    m_npc.SetStat(statQuickness, valModified, 60);
    m_npc.SetPool(poolCombat, 40);
    RunSheet([&](CDialogDriver& d) {
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 33);  // (60 + 3 + 3) / 2 from the record
        if (bCombatOpened) d.SelectTab(kCombatTab);
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_MOD_QUICKNESS), "50");
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 28);  // (50 + 3 + 3) / 2
        EXPECT_EQ(Combat().m_nModifiedCombat, 35);
        if (bCombatOpened) {
            EXPECT_EQ(On(Combat()).Text(C::IDC_MODIFIED_COMBAT), "35");
        }
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetPool(poolCombat), 35);
}

INSTANTIATE_TEST_SUITE_P(CombatTab, LoadingDifferenceTest, ::testing::Values(false, true), CombatTabRunName);

TEST_F(PagesTest, RacePickedBeforeTheStatisticsTabMovesThePoolWhenItOpens) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        d.SelectTab(kRaceTab);
        d.Pick(CNPCCreate1PP::IDC_RACE, "Troll");  // the Statistics page has no window yet
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 4);
        d.SelectTab(kStatsTab);
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 2);  // (2 + 1 + 2) / 2
        EXPECT_EQ(On(Combat()).Text(C::IDC_MODIFIED_COMBAT), "2");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetPool(poolCombat), 2);
}

}  // namespace

// The Combat page: the pools it shows and moves, the condition from the damage on screen and the
// natural Body, the overflow rule, and what OK writes.
#include "model/damage_track.h"
#include "pages_fixture.h"

namespace {

using C = CNPCCreate9PP;
using S = CNPCCreate2PP;

// Despite its name this sets the natural and the modified value of the three statistics alike. The
// combat pool is half their sum, rounded down.
void SetModifiedQIW(CNPC& npc, SHORT q, SHORT i, SHORT w) {
    // The first entry spells out std::pair so that the type of the list can be deduced; the others
    // take it over.
    for (auto [stat, value] : {std::pair{statQuickness, q}, {statIntelligence, i}, {statWillpower, w}}) {
        npc.SetStat(stat, valNatural, value);
        npc.SetStat(stat, valModified, value);
    }
}

TEST_F(PagesTest, CombatPageShowsTheStoredValues) {
    SetModifiedQIW(m_npc, 5, 4, 4);
    m_npc.SetPool(poolCombat, 8);
    m_npc.SetPool(poolHacking, 2);
    m_npc.SetPool(poolRigging, 3);
    m_npc.SetBallisticArmor(45);  // above the range: shown at 30
    m_npc.SetImpactArmor(1);
    m_npc.SetDamage(damageStun, 4);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        // Derived from the statistics, (5 + 4 + 4) / 2 = 6 rounded down, while the modified pool
        // below is the stored 8.
        EXPECT_EQ(d.Text(C::IDC_NATURAL_COMBAT), "6");
        EXPECT_EQ(d.Text(C::IDC_MODIFIED_COMBAT), "8");
        EXPECT_EQ(d.Text(C::IDC_HACKING_POOL), "2");
        EXPECT_EQ(d.Text(C::IDC_RIGGING_POOL), "3");
        EXPECT_EQ(d.Text(C::IDC_BALLISTIC), "30");
        EXPECT_EQ(d.Text(C::IDC_IMPACT), "1");
        EXPECT_EQ(d.Text(C::IDC_STUN), "4");
        EXPECT_EQ(d.Text(C::IDC_PHYSICAL), "0");
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "0");
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "OK");
        // Nothing has been typed yet, but the page already counts as changed after being shown,
        // and OK stores the armor as 30 in place of 45.
        EXPECT_TRUE(Combat().IsModified());
        d.Replace(C::IDC_HACKING_POOL, "12");
        d.Replace(C::IDC_IMPACT, "7");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetBallisticArmor(), 30);
    EXPECT_EQ(m_npc.GetImpactArmor(), 7);
    EXPECT_EQ(m_npc.GetPool(poolHacking), 12);
    EXPECT_EQ(m_npc.GetPool(poolRigging), 3);
    EXPECT_EQ(m_npc.GetPool(poolCombat), 8);
    EXPECT_EQ(m_npc.GetDamage(damageStun), 4);
}

// The Statistics page raising the natural pool from 6 to 8 moves the modified pool from 8 to 10,
// whether or not the Combat tab has been opened.
class CombatPoolFollowsTest : public PagesTest, public ::testing::WithParamInterface<bool> {};

// The distance of 2 between the natural 6 and the modified 8 has to survive the change, so a
// natural pool of 8 gives 10. With the tab opened, the test then types 12, which replaces the
// value that followed along.
TEST_P(CombatPoolFollowsTest, ModifiedPoolKeepsItsDistance) {
    const bool bCombatOpened = GetParam();
    SetModifiedQIW(m_npc, 5, 4, 4);
    m_npc.SetPool(poolCombat, 8);
    RunSheet([&](CDialogDriver& d) {
        if (bCombatOpened) d.SelectTab(kCombatTab);
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_MOD_WILLPOWER, "8");  // (5 + 4 + 8) / 2
        // Read from the page object and not from its fields, because without the Combat tab having
        // been opened there is no field to read.
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 8);
        EXPECT_EQ(Combat().m_nModifiedCombat, 10);
        if (bCombatOpened) {
            d.SelectTab(kCombatTab);
            EXPECT_EQ(d.Text(C::IDC_NATURAL_COMBAT), "8");
            EXPECT_EQ(d.Text(C::IDC_MODIFIED_COMBAT), "10");
            d.Replace(C::IDC_MODIFIED_COMBAT, "12");  // typed on the Combat tab
            EXPECT_EQ(Combat().m_nModifiedCombat, 12);
        }
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetPool(poolCombat), bCombatOpened ? 12 : 10);
}

INSTANTIATE_TEST_SUITE_P(CombatTab, CombatPoolFollowsTest, ::testing::Values(false, true), CombatTabRunName);

TEST_F(PagesTest, ModifiedPoolPushedOutOfRangeIsHeldOnlyWhileTheCombatTabIsOpen) {
    // Both passes share one record, and OK writes to it, so the pool and the statistics are set
    // again at the start of each pass.
    for (bool bCombatOpened : {false, true}) {
        m_npc.SetPool(poolCombat, 0);  // natural 4, modified 0
        for (int stat : {statQuickness, statIntelligence, statWillpower}) {
            m_npc.SetStat(stat, valNatural, 3);
            m_npc.SetStat(stat, valModified, 3);
        }
        RunSheet([&](CDialogDriver& d) {
            if (bCombatOpened) d.SelectTab(kCombatTab);
            d.SelectTab(kStatsTab);
            // The natural pool falls one step per edit: (1 + 3 + 3) / 2 = 3, then 2, then 1. The
            // modified pool starts at 0 and follows to -3, unless an open Combat tab holds it at
            // 0.
            d.Replace(S::IDC_MOD_QUICKNESS, "1");
            d.Replace(S::IDC_MOD_INTELLIGENCE, "1");
            d.Replace(S::IDC_MOD_WILLPOWER, "1");  // natural pool 1: three below 4
            EXPECT_EQ(Combat().GetNaturalCombatPool(), 1);
            d.Ok();
        });
        // Without a window the page keeps the unbounded value and the Statistics page stores it.
        EXPECT_EQ(m_npc.GetPool(poolCombat), bCombatOpened ? 0 : -3) << (bCombatOpened ? "opened" : "never opened");
    }
}

// The first three members are typed into the fields as text. The natural Body is the limit that
// overflow damage is measured against.
struct ConditionCase {
    const char* pszStun;
    const char* pszPhysical;
    const char* pszOverflow;
    SHORT nNaturalBody;
    const char* pszCondition;
};

class ConditionTest : public PagesTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, ConditionFollowsTheDamageOnScreen) {
    const ConditionCase& c = GetParam();
    m_npc.SetStat(statBody, valNatural, c.nNaturalBody);
    m_npc.SetStat(statBody, valModified, 6);  // the modified Body does not count
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        d.Replace(C::IDC_STUN, c.pszStun);
        d.Replace(C::IDC_PHYSICAL, c.pszPhysical);
        d.Replace(C::IDC_OVERFLOW, c.pszOverflow);
        EXPECT_EQ(d.Text(C::IDC_CONDITION), c.pszCondition);
        d.Ok();
    });
    // The record must reach the same result from the stored damage as the page did on screen.
    // ConditionOf takes the physical damage before the stun damage.
    EXPECT_EQ(m_npc.GetCondition(),
              ConditionOf(m_npc.GetDamage(damagePhysical), m_npc.GetDamage(damageStun), m_npc.GetDamage(damageOverflow),
                          c.nNaturalBody));
}

// Overflow equal to the natural Body, 4 and 4, is still Dying; 5 against 4 is Dead. A full stun
// track of 10 means Unconscious, but a full physical track beside it takes precedence. Overflow is
// above 0 only where the physical track is full, so the rule that clears it does not affect these
// rows.
INSTANTIATE_TEST_SUITE_P(Damage, ConditionTest,
                         ::testing::Values(ConditionCase{"0", "10", "4", 4, "Dying"},
                                           ConditionCase{"0", "10", "5", 4, "Dead"},
                                           ConditionCase{"10", "9", "0", 4, "Unconscious"},
                                           ConditionCase{"10", "10", "0", 3, "Dying"},
                                           ConditionCase{"9", "9", "0", 1, "OK"}));

TEST_F(PagesTest, LeavingPhysicalClearsOverflowBesideATrackThatIsNotFull) {
    // The full stun track decides what remains once physical drops to 9: Unconscious, where it
    // would otherwise be OK.
    m_npc.SetDamage(damageStun, 10);
    m_npc.SetDamage(damagePhysical, 10);
    m_npc.SetDamage(damageOverflow, 3);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "Dying");
        d.Replace(C::IDC_PHYSICAL, "9");
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "3");  // not while typing
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "Unconscious");
        // Clearing waits until the field is left, because on the way from one number to another
        // the field can briefly hold a smaller one, and the overflow would be lost.
        d.Leave(C::IDC_PHYSICAL);
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "0");
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "Unconscious");

        // Overflow typed beside a physical track of 5 goes back to 0 when left.
        d.Replace(C::IDC_PHYSICAL, "5");
        d.Replace(C::IDC_OVERFLOW, "3");
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "3");
        d.Leave(C::IDC_OVERFLOW);
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "0");

        // Beside a full track it survives leaving either field.
        d.Replace(C::IDC_PHYSICAL, "10");
        d.Replace(C::IDC_OVERFLOW, "12");
        d.Leave(C::IDC_OVERFLOW);
        // Physical gets the focus first so that leaving it is a real change of focus; the rule
        // runs for both fields.
        d.Focus(C::IDC_PHYSICAL).Leave(C::IDC_PHYSICAL);
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "12");
        // The natural Body is not set in this test. Dying with overflow 3 and Dead with 12 hold
        // for a value from 3 to 11, so the record the test starts from must stay within that.
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "Dead");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetDamage(damagePhysical), 10);
    EXPECT_EQ(m_npc.GetDamage(damageOverflow), 12);
}

TEST_F(PagesTest, EmptiedDamageFieldIsRestoredBeforeTheOverflowRule) {
    m_npc.SetDamage(damagePhysical, 10);
    m_npc.SetDamage(damageOverflow, 4);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        // If the overflow rule ran on the empty field, physical would not count as full and the
        // overflow of 4 would be cleared.
        d.Clear(C::IDC_PHYSICAL);
        d.Leave(C::IDC_PHYSICAL);  // 10 comes back first, so the overflow stays
        EXPECT_EQ(d.Text(C::IDC_PHYSICAL), "10");
        EXPECT_EQ(d.Text(C::IDC_OVERFLOW), "4");
        d.Cancel();
    });
}

TEST_F(PagesTest, NaturalBodyOnTheStatisticsPageChangesTheConditionAtOnce) {
    m_npc.SetStat(statBody, valNatural, 4);
    m_npc.SetStat(statBody, valModified, 4);
    m_npc.SetDamage(damagePhysical, 10);
    m_npc.SetDamage(damageOverflow, 4);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "Dying");
        d.SelectTab(kStatsTab);
        // The overflow of 4 equals the old Body of 4 and exceeds the new one of 3, which turns
        // Dying into Dead without the Combat tab being selected again.
        d.Replace(S::IDC_NAT_BODY, "3");
        // The Statistics tab is in front here, so the Combat page is addressed through On()
        // instead of the driver of the visible tab.
        EXPECT_EQ(On(Combat()).Text(C::IDC_CONDITION), "Dead");
        d.Replace(S::IDC_MOD_BODY, "9");  // only the natural Body counts
        EXPECT_EQ(On(Combat()).Text(C::IDC_CONDITION), "Dead");
        d.Clear(S::IDC_NAT_BODY);  // an empty field keeps its last valid value
        EXPECT_EQ(On(Combat()).Text(C::IDC_CONDITION), "Dead");
        d.Cancel();
    });
    EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 4);  // nothing was applied
}

TEST_F(PagesTest, MagicPoolFieldFollowsTheMagicOfTheRecordUntilTheStatisticsTabOpens) {
    struct Case {
        SHORT nNatural, nModified;
        bool bEnabledFirst;
        const char* pszPoolFirst;
        bool bEnabledAfter;
        const char* pszPoolAfter;
    };
    // With a modified Magic of 0 the field starts disabled and shows 0 although the record holds a
    // pool of 4. Opening the Statistics tab enables it when the natural Magic is 3, but the 4 does
    // not come back. With both values at 0 it stays disabled.
    for (const Case& c :
         {Case{3, 3, true, "4", true, "4"}, Case{3, 0, false, "0", true, "0"}, Case{0, 0, false, "0", false, "0"}}) {
        m_npc.SetStat(statMagic, valNatural, c.nNatural);
        m_npc.SetStat(statMagic, valModified, c.nModified);
        m_npc.SetPool(poolMagic, 4);
        RunSheet([&](CDialogDriver& d) {
            d.SelectTab(kCombatTab);
            EXPECT_EQ(d.IsEnabled(C::IDC_MAGIC_POOL), c.bEnabledFirst) << c.nNatural << "/" << c.nModified;
            EXPECT_EQ(d.Text(C::IDC_MAGIC_POOL), c.pszPoolFirst) << c.nNatural << "/" << c.nModified;
            d.SelectTab(kStatsTab);
            EXPECT_EQ(On(Combat()).IsEnabled(C::IDC_MAGIC_POOL), c.bEnabledAfter) << c.nNatural << "/" << c.nModified;
            EXPECT_EQ(On(Combat()).Text(C::IDC_MAGIC_POOL), c.pszPoolAfter) << c.nNatural << "/" << c.nModified;
            d.Cancel();
        });
    }
}

TEST_F(PagesTest, CombatPageWithoutARecordShowsTheTemplate) {
    CNPCCreatePS sheet("Duskwire NPC", nullptr, nullptr, nullptr, 0);
    m_pSheet = &sheet;
    // The steps are queued before DoModal, which returns only after the sheet has been closed.
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        EXPECT_FALSE(Combat().IsInitialized());
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "OK");
        // With a record a full physical track would read Dying. Without one the field takes the
        // number, but the condition is not worked out again.
        d.Type(C::IDC_PHYSICAL, "10");
        EXPECT_EQ(d.Text(C::IDC_CONDITION), "OK");
        d.Ok();
    });
    sheet.DoModal();
    // The sheet is a local object, so the pointer in the fixture is cleared before it goes out of
    // scope.
    m_pSheet = nullptr;
    m_desktop.ExpectDone();
}

}  // namespace

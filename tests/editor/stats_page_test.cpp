// The Statistics page: what it shows for a record, the cascades that one edit sets off, and what OK
// writes back.
#include "pages_fixture.h"

namespace {

using S = CNPCCreate2PP;

// Nothing is edited here, so the texts show how the page fills itself from the fixture's record.
// Essence is held in hundredths and shown with two decimals, so 600 reads 6.00. Reaction is half
// the sum of Quickness and Intelligence, (3 + 3) / 2 = 3, which is why its two fields can share
// the loop with the attributes.
TEST_F(PagesTest, DefaultRecordShowsItsStatsWithMagicOff) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        for (int id :
             {S::IDC_NAT_BODY, S::IDC_NAT_QUICKNESS, S::IDC_NAT_STRENGTH, S::IDC_NAT_CHARISMA, S::IDC_NAT_INTELLIGENCE,
              S::IDC_NAT_WILLPOWER, S::IDC_MOD_BODY, S::IDC_MOD_QUICKNESS, S::IDC_MOD_STRENGTH, S::IDC_MOD_CHARISMA,
              S::IDC_MOD_INTELLIGENCE, S::IDC_MOD_WILLPOWER, S::IDC_NAT_REACTION, S::IDC_MOD_REACTION}) {
            EXPECT_EQ(d.Text(id), "3") << "control " << id;
        }
        EXPECT_EQ(d.Text(S::IDC_NAT_ESSENCE), "6.00");
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "6.00");
        EXPECT_EQ(d.Check(S::IDC_USES_MAGIC), 0);
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "0");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "0");
        EXPECT_FALSE(d.IsEnabled(S::IDC_NAT_MAGIC));
        EXPECT_FALSE(d.IsEnabled(S::IDC_MOD_MAGIC));
        EXPECT_FALSE(d.IsEnabled(S::IDC_MOD_MAGIC_SPIN));
        EXPECT_EQ(d.Text(S::IDC_NAT_DICE), "1");
        EXPECT_EQ(d.Text(S::IDC_MOD_DICE), "1");
        EXPECT_EQ(d.Text(S::IDC_THREAT), "0");
        EXPECT_EQ(d.Text(S::IDC_PROFESSIONAL), "0");
        EXPECT_TRUE(Stats().IsModified());  // opening the page marks it modified
        EXPECT_TRUE(d.IsApplyEnabled());
        // The anchor is the natural value from which the next edit measures how far to move the
        // modified one. It has to start equal to the stored natural value, or the first edit would
        // shift the modified value by a wrong amount.
        for (int stat = 0; stat < kStatCount; ++stat) {
            EXPECT_EQ(Stats().GetAnchor(stat), m_npc.GetStat(stat, valNatural)) << "anchor of stat " << stat;
        }
        d.Cancel();
    });
    // Opening the page already enabled Apply, yet Cancel must still end the sheet with nothing
    // applied.
    EXPECT_FALSE(m_bApplied);
}

// Natural Quickness 3 typed as 5, with the Combat tab opened before or never.
class QuicknessCascadeTest : public PagesTest, public ::testing::WithParamInterface<bool> {};

// The natural pool works out as half the sum of modified Quickness, Intelligence and Willpower,
// fraction dropped: (3 + 3 + 3) / 2 = 4 before the edit, (5 + 3 + 3) / 2 = 5 after it. Reaction
// goes from 3 to (5 + 3) / 2 = 4. The modified pool keeps its distance of 4 and ends at 9. Both
// runs must agree, because the cascade may not depend on the Combat page having controls.
TEST_P(QuicknessCascadeTest, NaturalQuicknessMovesReactionAndTheCombatPools) {
    const bool bCombatOpened = GetParam();
    m_npc.SetPool(poolCombat, 8);  // four above the natural pool of 4
    RunSheet([&](CDialogDriver& d) {
        if (bCombatOpened) {
            d.SelectTab(kCombatTab);
            EXPECT_EQ(d.Text(CNPCCreate9PP::IDC_NATURAL_COMBAT), "4");
            EXPECT_EQ(d.Text(CNPCCreate9PP::IDC_MODIFIED_COMBAT), "8");
        }
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_QUICKNESS, "5");
        EXPECT_EQ(d.Text(S::IDC_MOD_QUICKNESS), "5");
        EXPECT_EQ(d.Text(S::IDC_NAT_REACTION), "4");
        EXPECT_EQ(d.Text(S::IDC_MOD_REACTION), "4");
        // These two ask the page object rather than its controls, so they hold in both runs; the
        // texts below can be read only once the tab has been opened.
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 5);
        EXPECT_EQ(Combat().m_nModifiedCombat, 9);
        if (bCombatOpened) {
            EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_NATURAL_COMBAT), "5");
            EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_MODIFIED_COMBAT), "9");
        }
        d.Ok();
    });
    EXPECT_TRUE(m_bApplied);
    EXPECT_EQ(m_npc.GetStat(statQuickness, valNatural), 5);
    EXPECT_EQ(m_npc.GetStat(statQuickness, valModified), 5);
    EXPECT_EQ(m_npc.GetStat(statReaction, valNatural), 4);
    EXPECT_EQ(m_npc.GetStat(statReaction, valModified), 4);
    // The moved pool reaches the record even in the run that never opened the Combat tab.
    EXPECT_EQ(m_npc.GetPool(poolCombat), 9);
}

INSTANTIATE_TEST_SUITE_P(CombatTab, QuicknessCascadeTest, ::testing::Values(false, true), CombatTabRunName);

// Natural Reaction and the natural pool are derived from modified attributes, so typing in a
// modified field alone must move them. The pool goes to (3 + 6 + 3) / 2 = 6 and then to (3 + 6 +
// 9) / 2 = 9.
TEST_F(PagesTest, ModifiedIntelligenceAndWillpowerMoveTheNaturalCombatPool) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_MOD_INTELLIGENCE, "6");  // natural Reaction (3 + 6) / 2
        EXPECT_EQ(d.Text(S::IDC_NAT_REACTION), "4");
        EXPECT_EQ(d.Text(S::IDC_MOD_REACTION), "4");
        EXPECT_EQ(d.Text(S::IDC_NAT_INTELLIGENCE), "3");  // the natural value does not follow
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 6);
        d.Replace(S::IDC_MOD_WILLPOWER, "9");
        // Willpower takes no part in Reaction, which stays at 4 while the pool rises by 3.
        EXPECT_EQ(d.Text(S::IDC_NAT_REACTION), "4");
        EXPECT_EQ(Combat().GetNaturalCombatPool(), 9);
        EXPECT_EQ(Combat().m_nModifiedCombat, 9);
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetPool(poolCombat), 9);
    EXPECT_EQ(m_npc.GetStat(statIntelligence, valNatural), 3);
    EXPECT_EQ(m_npc.GetStat(statIntelligence, valModified), 6);
}

// An edit moves the modified value by the change in the natural one, then holds it in range, and
// the held result is what the next edit starts from. Body 5/2 drops by 4 to -2, is held at 1, and
// rises by 4 to 5 on the way back.
TEST_F(PagesTest, ModifiedValueHeldAtABoundLosesItsDistance) {
    m_npc.SetStat(statBody, valNatural, 5);
    m_npc.SetStat(statBody, valModified, 2);
    m_npc.SetStat(statStrength, valNatural, 50);
    m_npc.SetStat(statStrength, valModified, 99);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_BODY, "1");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "1");  // -2 held at 1
        d.Replace(S::IDC_NAT_BODY, "5");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "5");  // not 2: the old distance is gone
        // 99 + 10 gives 109, held at Strength's upper bound of 100. Going back to 50 then yields
        // 100 - 10 = 90, and the stored 99 is not recovered.
        d.Replace(S::IDC_NAT_STRENGTH, "60");
        EXPECT_EQ(d.Text(S::IDC_MOD_STRENGTH), "100");
        d.Replace(S::IDC_NAT_STRENGTH, "50");
        EXPECT_EQ(d.Text(S::IDC_MOD_STRENGTH), "90");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statBody, valModified), 5);
    EXPECT_EQ(m_npc.GetStat(statStrength, valNatural), 50);
    EXPECT_EQ(m_npc.GetStat(statStrength, valModified), 90);
}

// The link between the two values runs one way. Once the modified value is typed as 7, the natural
// step from 3 to 4 adds 1 to that 7; counting from the stored 3 would give 4 instead of 8.
TEST_F(PagesTest, ModifiedValueAloneNeverMovesTheNaturalValue) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_MOD_BODY, "7");
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "3");
        d.Replace(S::IDC_NAT_BODY, "4");  // the distance of 4 is kept
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "8");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 4);
    EXPECT_EQ(m_npc.GetStat(statBody, valModified), 8);
}

// Opening the page is enough to bring stored values into range, and OK then writes them back with
// no field edited. Only the modified Dice value is out of range, so it has to be held by its own
// bound and not by way of the natural one.
TEST_F(PagesTest, OutOfRangeStoredValuesAreShownAndWrittenBackAtTheBound) {
    m_npc.SetStat(statStrength, valNatural, 150);
    m_npc.SetStat(statStrength, valModified, 150);
    m_npc.SetStat(statDice, valModified, 0);
    m_npc.SetThreatRating(-4);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_STRENGTH), "100");
        EXPECT_EQ(d.Text(S::IDC_MOD_STRENGTH), "100");
        EXPECT_EQ(d.Text(S::IDC_MOD_DICE), "1");
        EXPECT_EQ(d.Text(S::IDC_THREAT), "0");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statStrength, valNatural), 100);
    EXPECT_EQ(m_npc.GetStat(statStrength, valModified), 100);
    EXPECT_EQ(m_npc.GetStat(statDice, valModified), 1);
    EXPECT_EQ(m_npc.GetThreatRating(), 0);
}

// With the box ticked, natural Magic is the whole part of modified Essence: 599 / 100 = 5, so a
// single step below 6.00 costs a full point and the step back restores it. Modified Magic moves by
// the same amount. The Combat tab is opened first so that its Magic pool controls exist when the
// toggle enables them.
TEST_F(PagesTest, UsesMagicOnEssenceStepsOfOneHundredthMoveMagic) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        EXPECT_FALSE(d.IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL));
        d.SelectTab(kStatsTab);
        d.Toggle(S::IDC_USES_MAGIC);
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "6");
        EXPECT_TRUE(d.IsEnabled(S::IDC_NAT_MAGIC));
        EXPECT_TRUE(d.IsEnabled(S::IDC_MOD_MAGIC));
        EXPECT_TRUE(d.IsEnabled(S::IDC_MOD_MAGIC_SPIN));
        EXPECT_TRUE(On(Combat()).IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL));
        EXPECT_TRUE(On(Combat()).IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL_SPIN));

        d.SpinDown(S::IDC_MOD_ESSENCE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "5.99");
        // Natural Essence stays at 6.00 while Magic drops, which shows that Magic is taken from
        // the modified value.
        EXPECT_EQ(d.Text(S::IDC_NAT_ESSENCE), "6.00");
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "5");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "5");
        d.SpinUp(S::IDC_MOD_ESSENCE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "6.00");
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "6");

        // Every step down to 4.99 shows two decimals and the whole part as natural Magic.
        for (int hundredths = 599; hundredths >= 499; --hundredths) {
            // The first pass steps from 6.00 to 5.99 and the last from 5.00 to 4.99, so natural
            // Magic reads 5 throughout and turns to 4 only on the final step.
            d.SpinDown(S::IDC_MOD_ESSENCE_SPIN);
            char expected[16];
            // The zero padding matters for remainders below 10: 505 must read 5.05, not 5.5.
            std::snprintf(expected, sizeof expected, "%d.%02d", hundredths / 100, hundredths % 100);
            // ASSERT leaves the lambda at the first wrong step, since each later step builds on
            // the one before.
            ASSERT_EQ(d.Text(S::IDC_MOD_ESSENCE), expected);
            ASSERT_EQ(d.Text(S::IDC_NAT_MAGIC), std::to_string(hundredths / 100));
        }
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "4");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statEssence, valNatural), 600);
    EXPECT_EQ(m_npc.GetStat(statEssence, valModified), 499);
    EXPECT_EQ(m_npc.GetStat(statMagic, valNatural), 4);
    EXPECT_EQ(m_npc.GetStat(statMagic, valModified), 4);
}

// With the box off, Essence 5.99 must leave Magic at 0 rather than raise it to 5. Essence does not
// count as an attribute edit either, so the race defaults copy stays set.
TEST_F(PagesTest, UsesMagicOffEssenceStepsChangeOnlyEssence) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.SpinDown(S::IDC_MOD_ESSENCE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "5.99");
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "0");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "0");
        EXPECT_TRUE(Stats().GetRaceDefaultsCopy());  // no attribute was edited
        // The natural Essence carries its modified value along, keeping the distance.
        d.SpinUp(S::IDC_NAT_ESSENCE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_NAT_ESSENCE), "6.01");
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "6.00");
        d.ArrowUp(S::IDC_MOD_MAGIC);  // disabled: refused
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "0");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statEssence, valNatural), 601);
    EXPECT_EQ(m_npc.GetStat(statEssence, valModified), 600);
    EXPECT_EQ(m_npc.GetStat(statMagic, valNatural), 0);
}

// The spin's own position is 601, and UDS_SETBUDDYINT alone would put that plain number into the
// edit. The page has to supply the decimal form, both for the field clicked and for the modified
// one carried along.
TEST_F(PagesTest, NaturalEssenceClickUpShowsBothFieldsInHundredths) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.SpinUp(S::IDC_NAT_ESSENCE_SPIN);
        EXPECT_EQ(d.Text(S::IDC_NAT_ESSENCE), "6.01");
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "6.01");
        d.Cancel();
    });
}

// Stored Magic 6 already matches Essence 6.00, so opening the page moves nothing and the modified
// 8 survives. The Combat tab is visited first to have its pool controls at hand for the later
// checks.
TEST_F(PagesTest, UntickingUsesMagicZeroesMagicAndTheMagicPool) {
    m_npc.SetStat(statMagic, valNatural, 6);
    m_npc.SetStat(statMagic, valModified, 8);
    m_npc.SetPool(poolMagic, 5);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kCombatTab);
        EXPECT_EQ(d.Text(CNPCCreate9PP::IDC_MAGIC_POOL), "5");
        EXPECT_TRUE(d.IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL));
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Check(S::IDC_USES_MAGIC), 1);
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "8");
        EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_MAGIC_POOL), "5");  // left as it was

        d.Toggle(S::IDC_USES_MAGIC);
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "0");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "0");
        EXPECT_FALSE(d.IsEnabled(S::IDC_NAT_MAGIC));
        EXPECT_FALSE(d.IsEnabled(S::IDC_MOD_MAGIC));
        EXPECT_FALSE(d.IsEnabled(S::IDC_MOD_MAGIC_SPIN));
        EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_MAGIC_POOL), "0");
        EXPECT_FALSE(On(Combat()).IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL));
        EXPECT_FALSE(On(Combat()).IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL_SPIN));

        // Ticked again: Magic follows Essence from 0; the zeroed pool is not given back.
        d.Toggle(S::IDC_USES_MAGIC);
        // Both values rise by 6 from 0, so modified Magic returns as 6 and not as the stored 8:
        // zeroing dropped the distance of 2.
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "6");
        EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_MAGIC_POOL), "0");
        EXPECT_TRUE(On(Combat()).IsEnabled(CNPCCreate9PP::IDC_MAGIC_POOL));
        // The box is off again at OK, so zeros are what the record has to receive.
        d.Toggle(S::IDC_USES_MAGIC);
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statMagic, valNatural), 0);
    EXPECT_EQ(m_npc.GetStat(statMagic, valModified), 0);
    EXPECT_EQ(m_npc.GetPool(poolMagic), 0);
}

// Either stored Magic value is enough to keep the pool of 5; it goes to 0 only when both are 0.
// Each pass sets all three values anew because the OK of the pass before has written to the same
// record.
TEST_F(PagesTest, MagicPoolIsClearedOnlyForACharacterWithoutMagic) {
    struct Case {
        SHORT nNatural, nModified, nExpectedPool;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0, 3, 5}, Case{2, 0, 5}}) {
        m_npc.SetStat(statMagic, valNatural, c.nNatural);
        m_npc.SetStat(statMagic, valModified, c.nModified);
        m_npc.SetPool(poolMagic, 5);
        RunSheet([&](CDialogDriver& d) { d.SelectTab(kStatsTab).Ok(); });  // the Combat tab never opened
        EXPECT_EQ(m_npc.GetPool(poolMagic), c.nExpectedPool) << "Magic " << c.nNatural << "/" << c.nModified;
    }
}

// What the page shows for the stored Magic and Essence: the box and both Magic values.
struct MagicStartCase {
    // nEssence is the modified Essence in hundredths, so 250 means 2.50.
    SHORT nNatural, nModified, nEssence;
    // 0 or 1 as the driver's Check returns it; it also decides whether the modified Magic field
    // must be enabled.
    int nChecked;
    const char* pszNatural;
    const char* pszModified;
};

class MagicStartTest : public PagesTest, public ::testing::WithParamInterface<MagicStartCase> {};

TEST_P(MagicStartTest, BoxAndMagicFollowTheStoredValues) {
    const MagicStartCase& c = GetParam();
    m_npc.SetStat(statMagic, valNatural, c.nNatural);
    m_npc.SetStat(statMagic, valModified, c.nModified);
    m_npc.SetStat(statEssence, valModified, c.nEssence);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Check(S::IDC_USES_MAGIC), c.nChecked);
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), c.pszNatural);
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), c.pszModified);
        EXPECT_EQ(d.IsEnabled(S::IDC_MOD_MAGIC), c.nChecked != 0);
        d.Cancel();
    });
}

// Natural Magic moves to the whole part of Essence and the modified value moves along by the same
// amount. 0/3 at 6.00 becomes 6 and 3 + 6 = 9, 3/0 becomes 6 and 3, and 4/4 at 2.50 becomes 2 and
// 2. A modified 60 ends at the upper bound of 50. A modified -5 does not count as having Magic, so
// the box stays off and both fields show 0.
INSTANTIATE_TEST_SUITE_P(
    Stored, MagicStartTest,
    ::testing::Values(MagicStartCase{0, 3, 600, 1, "6", "9"}, MagicStartCase{5, 5, 600, 1, "6", "6"},
                      MagicStartCase{3, 0, 600, 1, "6", "3"}, MagicStartCase{0, 0, 600, 0, "0", "0"},
                      MagicStartCase{0, 60, 600, 1, "6", "50"}, MagicStartCase{4, 4, 250, 1, "2", "2"},
                      MagicStartCase{0, -5, 600, 0, "0", "0"}));

// The Charisma edit has to come last: once the copy is cleared, it could no longer show whether a
// Dice or rating edit clears it too.
TEST_F(PagesTest, NaturalDiceLeavesTheRaceDefaultsCopyAlone) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        // The copy must start out set, or the later check that it is still set would prove
        // nothing.
        ASSERT_TRUE(Stats().GetRaceDefaultsCopy());
        d.Replace(S::IDC_NAT_DICE, "3");
        EXPECT_EQ(d.Text(S::IDC_MOD_DICE), "3");
        d.Replace(S::IDC_THREAT, "5");
        d.Replace(S::IDC_PROFESSIONAL, "7");
        d.Replace(S::IDC_MOD_DICE, "4");
        EXPECT_TRUE(Stats().GetRaceDefaultsCopy());
        d.Replace(S::IDC_NAT_CHARISMA, "4");  // an attribute edit clears it
        EXPECT_FALSE(Stats().GetRaceDefaultsCopy());
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetStat(statDice, valNatural), 3);
    EXPECT_EQ(m_npc.GetStat(statDice, valModified), 4);
    EXPECT_EQ(m_npc.GetThreatRating(), 5);
    EXPECT_EQ(m_npc.GetProfessionalRating(), 7);
    // OK carries the cleared copy into the record.
    EXPECT_EQ(m_npc.GetRaceDefaults(), 0);
}

// Apply writes to the record while the sheet is still open, so the record is checked inside the
// lambda. The pool is (3 + 3 + 5) / 2 = 5, stored although the Combat tab was never opened.
TEST_F(PagesTest, ApplyKeepsTheControlsAndALaterApplyWritesAgain) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.Replace(S::IDC_NAT_WILLPOWER, "5");
        d.Apply();
        EXPECT_EQ(m_npc.GetStat(statWillpower, valModified), 5);
        EXPECT_EQ(m_npc.GetPool(poolCombat), 5);
        EXPECT_FALSE(d.IsApplyEnabled());
        // 5 + (7 - 5) = 7. Had the anchor stayed at the opening value 3, the modified value would
        // move by 4 and show 9.
        d.Replace(S::IDC_NAT_WILLPOWER, "7");  // from the current anchor 5
        EXPECT_EQ(d.Text(S::IDC_MOD_WILLPOWER), "7");
        EXPECT_TRUE(d.IsApplyEnabled());
        d.Cancel();
    });
    // Set by the earlier Apply; Cancel does not take that back.
    EXPECT_TRUE(m_bApplied);
    EXPECT_EQ(m_npc.GetStat(statWillpower, valNatural), 5);  // Cancel wrote nothing further
}

// A page that was never opened must not hold, derive or clear anything: Strength keeps 150 where
// opening the page would make it 100, and the Magic pool keeps 3 although the character has no
// Magic.
TEST_F(PagesTest, OkWithoutTheStatisticsTabLeavesTheStatsAlone) {
    m_npc.SetStat(statStrength, valNatural, 150);
    m_npc.SetPool(poolCombat, 17);
    m_npc.SetPool(poolMagic, 3);
    RunSheet([&](CDialogDriver& d) { d.Ok(); });
    EXPECT_TRUE(m_bApplied);
    EXPECT_EQ(m_npc.GetStat(statStrength, valNatural), 150);
    EXPECT_EQ(m_npc.GetPool(poolCombat), 17);
    EXPECT_EQ(m_npc.GetPool(poolMagic), 3);
    EXPECT_EQ(m_npc.GetRaceDefaults(), 1);
}

}  // namespace

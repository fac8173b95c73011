// The Race page: showing the record's race, picking and typing races, the attributes a pick writes
// into the record at once, and what OK and Cancel leave in the record.
#include "pages_fixture.h"
#include "rules/race.h"

namespace {

using R = CNPCCreate1PP;
using S = CNPCCreate2PP;

// The result of the lookup is dereferenced unchecked, so the name must be one the race table
// lists.
const RaceInfo& Row(const char* pszName) { return *FindRace(pszName); }

// Compares the record with a race row from Body to Willpower, which relies on those stat constants
// being consecutive, and then Reaction. Essence and Magic are left out because they don't come
// from the race.
void ExpectAttributes(const CNPC& npc, const RaceInfo& race) {
    for (int stat = statBody; stat <= statWillpower; ++stat) {
        EXPECT_EQ(npc.GetStat(stat, valNatural), race.nStats[stat]) << race.pszName << " natural stat " << stat;
        // Body is the one attribute with a modified value of its own in the row: a Troll has 8
        // natural and 9 modified. For the others both values are the same.
        const SHORT nModified = stat == statBody ? race.nModifiedBody : race.nStats[stat];
        EXPECT_EQ(npc.GetStat(stat, valModified), nModified) << race.pszName << " modified stat " << stat;
    }
    // Reaction isn't read from the row but derived with integer division, so halves are dropped: a
    // Troll with Quickness 2 and Intelligence 1 gets 3 / 2 = 1.
    const SHORT nReaction = static_cast<SHORT>((race.nStats[statQuickness] + race.nStats[statIntelligence]) / 2);
    EXPECT_EQ(npc.GetStat(statReaction, valNatural), nReaction) << race.pszName;
    EXPECT_EQ(npc.GetStat(statReaction, valModified), nReaction) << race.pszName;
}

TEST_F(PagesTest, NewRecordShowsHumanAndMarksThePageModified) {
    m_npc.SetStat(statBody, valNatural, 7);  // rewritten by the Human row at once
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 3);
        EXPECT_EQ(d.Text(R::IDC_RACE), "Human");
        EXPECT_EQ(d.CurSel(R::IDC_RACE), 2);  // Dwarf, Elf, Human, Ork, Troll
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "3");
        EXPECT_EQ(d.Text(R::IDC_NATURAL_ARMOR), "0");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), Row("Human").pszNotes);
        EXPECT_EQ(d.Text(R::IDC_OTHER_RACE_NOTES), "");
        // Nobody has edited anything yet; showing the page is enough to mark it.
        EXPECT_TRUE(Race().IsModified());
        EXPECT_FALSE(Race().AreRaceValuesShown());
        d.Cancel();
    });
    EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 3);  // Cancel does not undo it
}

// Picking Troll with the record's race-defaults flag set or cleared.
class TrollPickTest : public PagesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrollPickTest, PickingTrollWritesItsAttributesOnlyWithTheFlag) {
    const bool bFlag = GetParam();
    // The flag decides only whether a pick rewrites the attributes. The name, run multiplier,
    // armor and notes follow the pick in both runs.
    m_npc.SetRaceDefaults(bFlag ? 1 : 0);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        d.Pick(R::IDC_RACE, "Troll");
        EXPECT_EQ(d.Text(R::IDC_RACE), "Troll");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "2");
        EXPECT_EQ(d.Text(R::IDC_NATURAL_ARMOR), "1");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), Row("Troll").pszNotes);
        // Written into the record at once, before anything is applied.
        if (bFlag) {
            ExpectAttributes(m_npc, Row("Troll"));
        } else {
            ExpectAttributes(m_npc, Row("Human"));
        }
        // The Statistics page gets its window only now, after the pick, so its fields show what
        // the pick left in the record: 8 and 9 for a Troll's Body, or the Human 3 and 3.
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), bFlag ? "8" : "3");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), bFlag ? "9" : "3");
        d.Ok();
    });
    // The race fields, unlike the attributes, reach the record through OK, and they do so with the
    // flag set or cleared.
    EXPECT_EQ(m_npc.GetRace(), "Troll");
    EXPECT_EQ(m_npc.GetRaceNotes(), Row("Troll").pszNotes);
    EXPECT_EQ(m_npc.GetRunMultiplier(), 2);
    EXPECT_EQ(m_npc.GetNaturalArmor(), 1);
    ExpectAttributes(m_npc, Row(bFlag ? "Troll" : "Human"));
    EXPECT_EQ(m_npc.GetRaceDefaults(), bFlag ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(RaceDefaults, TrollPickTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FlagSet" : "FlagCleared"; });

TEST_F(PagesTest, RacePickedAfterTheStatisticsTabReachesItsFields) {
    RunSheet([&](CDialogDriver& d) {
        // Both tabs are opened before the pick so that their pages have windows. The pick then has
        // to refresh controls that already exist, the opposite of a page that loads at its first
        // opening.
        d.SelectTab(kCombatTab);
        d.SelectTab(kStatsTab);
        EXPECT_TRUE(Stats().GetRaceDefaultsCopy());
        d.SelectTab(kRaceTab);
        d.Pick(R::IDC_RACE, "Troll");
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "8");
        EXPECT_EQ(d.Text(S::IDC_MOD_BODY), "9");
        EXPECT_EQ(d.Text(S::IDC_NAT_STRENGTH), "7");
        EXPECT_EQ(d.Text(S::IDC_NAT_REACTION), "1");
        EXPECT_EQ(d.Text(S::IDC_MOD_REACTION), "1");
        // Quickness 2, Intelligence 1, Willpower 2: the Combat page follows the reload.
        EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_NATURAL_COMBAT), "2");
        // The modified pool moves by the same amount as the natural one. Human values give (3 + 3
        // + 3) / 2 = 4 and Troll values (2 + 1 + 2) / 2 = 2, so the modified pool goes from 4 to
        // 2.
        EXPECT_EQ(On(Combat()).Text(CNPCCreate9PP::IDC_MODIFIED_COMBAT), "2");
        d.Replace(S::IDC_NAT_STRENGTH, "9");  // the attributes no longer follow the race
        d.SelectTab(kRaceTab);
        // The edit above switched off only the page's copy of the flag. The Dwarf values still go
        // into the record, but the Statistics page no longer reloads from it, so Body stays at the
        // Troll's 8.
        d.Pick(R::IDC_RACE, "Dwarf");
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "8");
        d.Ok();
    });
    // The Statistics page writes its own values over the Dwarf's that reached the record.
    ExpectAttributes(m_npc, [] {
        // A copy of the row, so that changing Strength doesn't touch the shared table.
        // ExpectAttributes reads this one number for both Strength values, which means the edit of
        // the natural field must have carried over to the modified one.
        RaceInfo r = *FindRace("Troll");
        r.nStats[statStrength] = 9;
        return r;
    }());
    // OK stores the cleared copy, so later picks no longer rewrite this character's attributes.
    EXPECT_EQ(m_npc.GetRaceDefaults(), 0);
    EXPECT_EQ(m_npc.GetRace(), "Dwarf");
    EXPECT_EQ(m_npc.GetPool(poolCombat), 2);
}

TEST_F(PagesTest, ReloadAfterARacePickKeepsMagicDerivedFromEssence) {
    // A 5 contradicts the untouched Essence of 6.00 on purpose: the 6 seen below can only have
    // been worked out, not read back. Having Magic stored is also what makes the page open with
    // "Uses Magic" checked.
    m_npc.SetStat(statMagic, valNatural, 5);
    m_npc.SetStat(statMagic, valModified, 5);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "6");  // from the modified Essence of 6.00
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "6");
        d.SelectTab(kRaceTab);  // shows Human, which rewrites the attributes and reloads the page
        d.Pick(R::IDC_RACE, "Elf");
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_QUICKNESS), "4");
        EXPECT_EQ(d.Text(S::IDC_NAT_CHARISMA), "5");
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "6");
        EXPECT_EQ(d.Text(S::IDC_MOD_MAGIC), "6");
        EXPECT_EQ(d.Check(S::IDC_USES_MAGIC), 1);
        d.Ok();
    });
    ExpectAttributes(m_npc, Row("Elf"));
    // The Elf row has no Magic to write, so the derived 6 has to come through the reload and be
    // stored in place of the 5.
    EXPECT_EQ(m_npc.GetStat(statMagic, valNatural), 6);
    EXPECT_EQ(m_npc.GetStat(statMagic, valModified), 6);
}

TEST_F(PagesTest, ReloadAfterARacePickKeepsTheModifiedEssenceOnScreen) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        d.SpinDown(S::IDC_MOD_ESSENCE_SPIN);  // "Uses Magic" off: the attributes still follow the race
        d.SpinDown(S::IDC_MOD_ESSENCE_SPIN);
        // A precondition of the test: if the spin steps had ended the link to the race, the pick
        // below would not reload the page and an unchanged Essence would prove nothing.
        ASSERT_TRUE(Stats().GetRaceDefaultsCopy());
        d.SelectTab(kRaceTab);  // shows Human, which rewrites the attributes and reloads the page
        d.Pick(R::IDC_RACE, "Ork");
        d.SelectTab(kStatsTab);
        EXPECT_EQ(d.Text(S::IDC_NAT_BODY), "6");
        EXPECT_EQ(d.Text(S::IDC_NAT_ESSENCE), "6.00");
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "5.98");  // the race has no Essence to put back
        EXPECT_EQ(d.Text(S::IDC_NAT_MAGIC), "0");
        // Had the reload restored only the text and not the value behind it, this step would start
        // from 6.00 and not reach 5.99.
        d.SpinUp(S::IDC_MOD_ESSENCE_SPIN);  // the spin steps from the kept value
        EXPECT_EQ(d.Text(S::IDC_MOD_ESSENCE), "5.99");
        d.Ok();
    });
    ExpectAttributes(m_npc, Row("Ork"));
    // Essence is stored in hundredths, so 6.00 on screen is 600 in the record, and each step of
    // the spin is worth 1.
    EXPECT_EQ(m_npc.GetStat(statEssence, valNatural), 600);
    EXPECT_EQ(m_npc.GetStat(statEssence, valModified), 599);
    EXPECT_EQ(m_npc.GetRaceDefaults(), 1);
}

TEST_F(PagesTest, CancelAfterPickingOrkKeepsTheOrkAttributesOnly) {
    // Neither the Human nor the Ork value, which is 3 for both, so the test can tell the record's
    // own number from one taken from the table.
    m_npc.SetRunMultiplier(5);
    m_npc.SetOtherRaceNotes("Scar over one eye");
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "5");  // the record's value wins over the table's
        d.Pick(R::IDC_RACE, "Ork");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "3");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), Row("Ork").pszNotes);
        d.Cancel();
    });
    // The flag reports OK or Apply only. It stays FALSE here although the record has already
    // changed, because the pick wrote the Ork attributes straight into it.
    EXPECT_FALSE(m_bApplied);
    ExpectAttributes(m_npc, Row("Ork"));
    // The rest of the page lived in its controls and is dropped by Cancel, so the record ends up
    // with Ork attributes under the name Human.
    EXPECT_EQ(m_npc.GetRace(), "Human");
    EXPECT_EQ(m_npc.GetRaceNotes(), Row("Human").pszNotes);
    EXPECT_EQ(m_npc.GetRunMultiplier(), 5);
    EXPECT_EQ(m_npc.GetNaturalArmor(), 0);
    EXPECT_EQ(m_npc.GetOtherRaceNotes(), "Scar over one eye");
}

TEST_F(PagesTest, EditingTheRaceTextAfterAPickResetsTheRaceValues) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        d.Pick(R::IDC_RACE, "Elf");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), Row("Elf").pszNotes);
        // No listed race matches this text, so the Elf's values no longer apply and the fields go
        // back to the neutral 3, 0 and no notes.
        d.EditCombo(R::IDC_RACE, "Elfx");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "3");
        EXPECT_EQ(d.Text(R::IDC_NATURAL_ARMOR), "0");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), "");
        // A value set by the user lasts until the race text is edited again.
        d.Replace(R::IDC_RUN_MULTIPLIER, "7");
        d.EditCombo(R::IDC_RACE, "Elfxy");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "3");
        // Entered after the last change of the race text, so nothing resets it and the 8 is what
        // OK stores.
        d.Replace(R::IDC_RUN_MULTIPLIER, "8");
        d.Type(R::IDC_OTHER_RACE_NOTES, "Tall\nQuiet");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetRace(), "Elfxy");
    EXPECT_EQ(m_npc.GetRaceNotes(), "");
    EXPECT_EQ(m_npc.GetRunMultiplier(), 8);
    EXPECT_EQ(m_npc.GetOtherRaceNotes(), "Tall\r\nQuiet");
}

TEST_F(PagesTest, TypingTheRaceTextOfTheStoredListedRaceKeepsTheStoredValues) {
    m_npc.SetRace("Elf");
    // Differs from the reset value of 3, so a reset caused by typing would be visible.
    m_npc.SetRunMultiplier(5);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "5");
        // No pick came before this edit: the race was only shown from the record. In that state
        // typing leaves the multiplier and notes alone, whereas after a pick the same edit resets
        // them.
        d.EditCombo(R::IDC_RACE, "Elven");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "5");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), Row("Human").pszNotes);  // the record's own notes
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetRace(), "Elven");
    EXPECT_EQ(m_npc.GetRunMultiplier(), 5);
}

TEST_F(PagesTest, UnlistedStoredRaceIsShownAsFreeText) {
    m_npc.SetRace("Centaur");
    m_npc.SetRaceNotes("Four legs\r\n");
    m_npc.SetRunMultiplier(6);
    m_npc.SetStat(statBody, valNatural, 7);
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        EXPECT_EQ(d.Text(R::IDC_RACE), "Centaur");
        // With no matching entry the list has no selection, and the text, notes and multiplier
        // come from the record instead of the table.
        EXPECT_EQ(d.CurSel(R::IDC_RACE), -1);
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), "Four legs\r\n");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "6");
        EXPECT_EQ(m_npc.GetStat(statBody, valNatural), 7);  // an unlisted race writes no attributes
        // An unlisted race loses its values at the first edit although nothing was picked, unlike
        // a listed race loaded from the record.
        d.EditCombo(R::IDC_RACE, "Centaurs");
        EXPECT_EQ(d.Text(R::IDC_RACE_NOTES), "");
        EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), "3");
        EXPECT_EQ(d.Text(R::IDC_NATURAL_ARMOR), "0");
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetRace(), "Centaurs");
    EXPECT_EQ(m_npc.GetRaceNotes(), "");
}

TEST_F(PagesTest, RaceTextDifferingOnlyInCaseIsTheListedRace) {
    m_npc.SetRace("tROLL");
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kRaceTab);
        // The match ignores case and selects the list entry, so the list's spelling replaces the
        // stored one and OK writes "Troll" back.
        EXPECT_EQ(d.CurSel(R::IDC_RACE), 4);
        EXPECT_EQ(d.Text(R::IDC_RACE), "Troll");
        ExpectAttributes(m_npc, Row("Troll"));
        d.Ok();
    });
    EXPECT_EQ(m_npc.GetRace(), "Troll");
}

TEST_F(PagesTest, StoredRunMultiplierAndArmorAreHeldWithinTheSpins) {
    struct Case {
        SHORT nRun, nArmor;
        const char* pszRun;
        const char* pszArmor;
    };
    // The cases are exactly at the top, above it, and below the bottom: 15 and 25 are pulled down
    // to 10 and 20, and 0 and -2 up to 1 and 0.
    for (const Case& c : {Case{10, 20, "10", "20"}, Case{15, 25, "10", "20"}, Case{0, -2, "1", "0"}}) {
        m_npc.SetRunMultiplier(c.nRun);
        m_npc.SetNaturalArmor(c.nArmor);
        RunSheet([&](CDialogDriver& d) {
            d.SelectTab(kRaceTab);
            EXPECT_EQ(d.Text(R::IDC_RUN_MULTIPLIER), c.pszRun);
            EXPECT_EQ(d.Text(R::IDC_NATURAL_ARMOR), c.pszArmor);
            // One step up and one down tell whether the spin stops at its bound. At 10 the first
            // step does nothing and the second gives 9; at 1 the two cancel out.
            d.SpinUp(R::IDC_RUN_MULTIPLIER_SPIN);
            d.SpinDown(R::IDC_RUN_MULTIPLIER_SPIN);
            d.Ok();
        });
        const int nRun = std::atoi(c.pszRun);
        EXPECT_EQ(m_npc.GetRunMultiplier(), nRun == 10 ? 9 : nRun) << c.nRun;
        // Nobody touched the armor field, so opening the page and pressing OK is enough to store
        // the bounded value.
        EXPECT_EQ(m_npc.GetNaturalArmor(), std::atoi(c.pszArmor)) << c.nArmor;
    }
}

TEST_F(PagesTest, OkWithoutTheRaceTabLeavesTheRaceFieldsAlone) {
    m_npc.SetRace("Elf");
    m_npc.SetRaceNotes("Own notes");
    // The 15 and the -1 lie outside the spins and the 9 differs from the Elf's Quickness of 4.
    // Loading the page would have changed all three, so their survival shows that the Race page
    // did nothing.
    m_npc.SetRunMultiplier(15);
    m_npc.SetNaturalArmor(-1);
    m_npc.SetStat(statQuickness, valNatural, 9);
    RunSheet([&](CDialogDriver& d) { d.Ok(); });
    EXPECT_TRUE(m_bApplied);
    EXPECT_EQ(m_npc.GetRace(), "Elf");
    EXPECT_EQ(m_npc.GetRaceNotes(), "Own notes");
    EXPECT_EQ(m_npc.GetRunMultiplier(), 15);
    EXPECT_EQ(m_npc.GetNaturalArmor(), -1);
    EXPECT_EQ(m_npc.GetStat(statQuickness, valNatural), 9);
}

}  // namespace

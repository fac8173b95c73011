/*
 * Checks how races are looked up by name and how a race's attributes are copied into a record.
 * FindRace yields a row of g_raceTable or a null pointer, and ApplyRaceAttributes writes that
 * row's attributes and the resulting Reaction into a CNPC, but only while the record's race
 * defaults flag is non-zero. The tests also hold the limits of that step: the rest of the record,
 * such as race name, notes, armor and pools, must stay as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/npc.h"
#include "rules/race.h"

TEST(Race, FindRaceIgnoresCaseOnly) {
    const RaceInfo* troll = FindRace("Troll");
    ASSERT_NE(troll, nullptr);
    EXPECT_STREQ(troll->pszName, "Troll");
    // Pointers are compared, not names: each spelling must lead to the same table row.
    EXPECT_EQ(FindRace("troll"), troll);
    EXPECT_EQ(FindRace("TROLL"), troll);
    EXPECT_EQ(FindRace("tRoLl"), troll);
    for (const char* miss : {"Trolls", " Troll", "Troll ", "", "Trol", "Gnome"}) {
        EXPECT_EQ(FindRace(miss), nullptr) << '"' << miss << '"';
    }
    // The text is 7 characters long with a zero in the middle. A comparison that stopped at the
    // zero would see only Troll and match.
    EXPECT_EQ(FindRace(CString("Troll\0x", 7)), nullptr);
    EXPECT_EQ(FindRace("Troll\xE9"), nullptr);
}

// The expected row. modBody is separate because it can differ from natural Body, as for Troll with
// 8 and 9. reaction is derived, not stored in the table: Elf has (4 + 3) / 2 = 3.
struct RaceRow {
    const char* pszName;
    SHORT run, armor, body, quick, str, cha, intel, will, modBody, reaction;
    const char* pszNotes;
};

TEST(Race, TableRowsInListOrder) {
    const RaceRow rows[] = {
        {"Human", 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, "Height - 1.7m (average)\r\nWeight - 70kg (average)\r\n"},
        {"Dwarf", 2, 0, 4, 2, 5, 3, 3, 4, 4, 2,
         "Height - 1.2m (average)\r\nWeight - 54kg (average)\r\nThermographic Vision\r\nResist disease (+2 Body)\r\n"},
        {"Elf", 3, 0, 3, 4, 3, 5, 3, 3, 3, 3,
         "Height - 1.9m (average)\r\nWeight - 72kg (average)\r\nLow-Light Vision\r\n"},
        {"Ork", 3, 0, 6, 3, 5, 2, 2, 3, 6, 2,
         "Height - 1.9m (average)\r\nWeight - 95kg (average)\r\nLow-Light Vision\r\n"},
        {"Troll", 2, 1, 8, 2, 7, 1, 1, 2, 9, 1,
         "Height - 2.8m (average)\r\nWeight - 225kg (average)\r\nThermographic Vision\r\n+1 Reach\r\n"},
    };
    // Must stop the test on a mismatch, since the loop indexes g_raceTable by the length of rows.
    ASSERT_EQ(g_raceTable.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const RaceRow& r = rows[i];
        const RaceInfo& t = g_raceTable[i];
        SCOPED_TRACE(r.pszName);
        EXPECT_STREQ(t.pszName, r.pszName);
        EXPECT_STREQ(t.pszNotes, r.pszNotes);
        EXPECT_EQ(t.nRunMultiplier, r.run);
        EXPECT_EQ(t.nNaturalArmor, r.armor);
        // The order matters: the index is used both for nStats and as the stat number in the
        // record, so Body to Willpower must be 0 to 5.
        const SHORT stats[6] = {r.body, r.quick, r.str, r.cha, r.intel, r.will};
        for (int s = 0; s < 6; ++s) EXPECT_EQ(t.nStats[s], stats[s]) << s;
        EXPECT_EQ(t.nModifiedBody, r.modBody);

        // Applying the row to a fresh record.
        CNPC npc;
        // These three are set to values of their own first, so that an overwrite by the race step
        // would be seen.
        npc.SetStat(statEssence, valModified, 455);
        npc.SetStat(statMagic, valNatural, 4);
        npc.SetStat(statDice, valModified, 3);
        EXPECT_TRUE(ApplyRaceAttributes(npc, t));
        for (int s = 0; s < 6; ++s) EXPECT_EQ(npc.GetStat(s, valNatural), stats[s]) << s;
        EXPECT_EQ(npc.GetStat(statBody, valModified), r.modBody);
        // Starts at 1 because modified Body has its own column, checked just above.
        for (int s = 1; s < 6; ++s) EXPECT_EQ(npc.GetStat(s, valModified), stats[s]) << s;
        EXPECT_EQ(npc.GetStat(statReaction, valNatural), r.reaction);
        EXPECT_EQ(npc.GetStat(statReaction, valModified), r.reaction);
        // Nothing else changes.
        EXPECT_EQ(npc.GetStat(statEssence, valModified), 455);
        EXPECT_EQ(npc.GetStat(statEssence, valNatural), 600);
        EXPECT_EQ(npc.GetStat(statMagic, valNatural), 4);
        EXPECT_EQ(npc.GetStat(statDice, valModified), 3);
        EXPECT_EQ(npc.GetRunMultiplier(), 3);
        EXPECT_EQ(npc.GetNaturalArmor(), 0);
        EXPECT_EQ(npc.GetRaceNotes(), kDefaultRaceNotes);
        EXPECT_EQ(npc.GetRace(), "Human");
        EXPECT_EQ(npc.GetRaceDefaults(), 1);
        // The pool is not recomputed: the Troll row would give (2 + 1 + 2) / 2 = 2, yet 4 stays.
        EXPECT_EQ(npc.GetPool(poolCombat), 4);
    }
}

TEST(Race, NothingChangesWhileTheRaceDefaultsFlagIsClear) {
    CNPC npc;
    npc.SetRaceDefaults(0);
    npc.SetStat(statBody, valNatural, 5);
    // Clone hands over a new record, which the unique_ptr deletes. The copy is taken after the
    // setup, so any difference comes from the call under test.
    std::unique_ptr<CNPC> before(npc.Clone());
    EXPECT_FALSE(ApplyRaceAttributes(npc, *FindRace("Troll")));
    EXPECT_TRUE(SameRecord(npc, *before));
}

TEST(Race, AnyNonZeroFlagApplies) {
    CNPC npc;
    npc.SetRaceDefaults(-2);
    // This overload takes the numbers directly; they are the Dwarf row's six attributes followed
    // by its modified Body. Reaction becomes (2 + 3) / 2 = 2.
    EXPECT_TRUE(ApplyRaceAttributes(npc, 4, 2, 5, 3, 3, 4, 4));
    EXPECT_EQ(npc.GetStat(statQuickness, valModified), 2);
    EXPECT_EQ(npc.GetStat(statReaction, valNatural), 2);
    // Applying leaves the flag as it is and does not turn -2 into 1.
    EXPECT_EQ(npc.GetRaceDefaults(), -2);
}

TEST(Race, UnlistedRaceValues) {
    EXPECT_EQ(kUnlistedRunMultiplier, 3);
    EXPECT_EQ(kUnlistedNaturalArmor, 0);
    EXPECT_STREQ(kUnlistedRaceNotes, "");
    // The record's defaults are the Human row's.
    const RaceInfo* human = FindRace("Human");
    ASSERT_NE(human, nullptr);
    EXPECT_STREQ(human->pszNotes, kDefaultRaceNotes);
}

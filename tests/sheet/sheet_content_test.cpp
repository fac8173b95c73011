/*
 * Checks the step that turns a CNPC into SheetContent, the plain data a character sheet is made
 * from. Each test fills a record through its setters, calls MakeSheetContent once for it and
 * compares names, numbers and texts. Stored values are passed on as they are, while wound level,
 * condition, initiative and the natural Combat Pool are worked out from them. Texts go in as
 * single-byte Windows-1252 and come out as UTF-8, split into lines where needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/npc.h"
#include "sheet/sheet_content.h"

namespace {

using Lines = std::vector<std::string>;

}  // namespace

TEST(SheetContent, NamesAndTextsAreUtf8) {
    CNPC npc;
    // The literal is split because a hex escape takes in as many hex digits as follow: without the
    // break, the b and a of bra would become part of the escape.
    npc.SetStreetName(
        "Z\xEB"
        "bra");  // ë
    npc.SetRealName(
        "Gro\xDF"
        "mann \x80");  // ß and the euro sign
    npc.SetRace("Elf");
    npc.SetArchetype(2);
    const SheetContent s = MakeSheetContent(npc);
    EXPECT_EQ(s.streetName,
              "Z\xC3\xAB"
              "bra");
    EXPECT_EQ(s.realName,
              "Gro\xC3\x9F"
              "mann \xE2\x82\xAC");
    EXPECT_EQ(s.race, "Elf");
    // The record holds a number, the sheet only a yes or no; 2 counts as yes.
    EXPECT_TRUE(s.archetype);
}

TEST(SheetContent, AttributesAreShownAsTheProgramShowsThem) {
    CNPC npc;
    // Natural Reaction is 6 here although the formula would give (7 + 8) / 2 = 7 from the modified
    // values below. The sheet must show the stored 6 and not recompute it.
    const SHORT natural[kStatCount] = {4, 5, 6, 2, 7, 3, 600, 6, 6, 1};
    const SHORT modified[kStatCount] = {5, 7, 8, 2, 8, 4, 455, 4, 9, 3};
    for (int i = 0; i < kStatCount; ++i) {
        npc.SetStat(i, valNatural, natural[i]);
        npc.SetStat(i, valModified, modified[i]);
    }
    const SheetContent s = MakeSheetContent(npc);
    // Listed in the order of the stat constants, since the loop uses the same index for the
    // record, the sheet and these names.
    const Lines names = {"Body",      "Quickness", "Strength", "Charisma", "Intelligence",
                         "Willpower", "Essence",   "Magic",    "Reaction", "Dice"};
    const Lines shortNames = {"Bod", "Qui", "Str", "Cha", "Int", "Wil", "Ess", "Mag", "Rea", "Dice"};
    for (int i = 0; i < kStatCount; ++i) {
        EXPECT_EQ(s.stats[i].name, names[i]);
        EXPECT_EQ(s.stats[i].shortName, shortNames[i]);
        // Essence is held in hundredths and printed with two decimals, so it is checked separately
        // below.
        if (i == statEssence) continue;
        EXPECT_EQ(s.stats[i].natural, std::to_string(natural[i])) << names[i];
        EXPECT_EQ(s.stats[i].modified, std::to_string(modified[i])) << names[i];
    }
    EXPECT_EQ(s.stats[statEssence].natural, "6.00");
    EXPECT_EQ(s.stats[statEssence].modified, "4.55");
    EXPECT_EQ(s.reaction, "9");
    // Built from the modified Reaction 9 and the modified Dice 3, not from the natural 6 and 1.
    EXPECT_EQ(s.initiative, "9 + 3d6");
    // (modified Quickness 7 + Intelligence 8 + Willpower 4) / 2
    EXPECT_EQ(s.naturalCombatPool, 9);
}

TEST(SheetContent, PoolsRatingsAndArmor) {
    CNPC npc;
    // The pools get 11, 12, 13 and 14, and the ratings and armor below also differ from one
    // another, so two mixed-up fields cannot pass unnoticed.
    for (int i = 0; i < kPoolCount; ++i) npc.SetPool(i, static_cast<SHORT>(11 + i));
    npc.SetThreatRating(7);
    npc.SetProfessionalRating(3);
    npc.SetRunMultiplier(4);
    npc.SetNaturalArmor(2);
    npc.SetBallisticArmor(5);
    npc.SetImpactArmor(6);
    npc.SetRaceDefaults(0);
    const SheetContent s = MakeSheetContent(npc);
    const Lines names = {"Combat", "Magic", "Hacking", "Rigging"};
    for (int i = 0; i < kPoolCount; ++i) {
        EXPECT_EQ(s.pools[i].name, names[i]);
        EXPECT_EQ(s.pools[i].value, 11 + i);
    }
    EXPECT_EQ(s.threatRating, 7);
    EXPECT_EQ(s.professionalRating, 3);
    EXPECT_EQ(s.runMultiplier, 4);
    EXPECT_EQ(s.naturalArmor, 2);
    EXPECT_EQ(s.ballisticArmor, 5);
    EXPECT_EQ(s.impactArmor, 6);
    EXPECT_FALSE(s.raceDefaults);
}

TEST(SheetContent, DamageTracksGiveWoundLevelAndCondition) {
    // body is the natural Body, which is the limit that overflow is compared with.
    struct Case {
        SHORT stun, physical, overflow, body;
        int woundLevel;
        const char* condition;
    };
    // Stun 7 gives level 3 and physical 4 gives 2, so the second row has 5. With physical full at
    // 10, overflow 4 is above Body 3 and means dead, while overflow 3 only equals it and means
    // dying.
    const Case cases[] = {
        {0, 0, 0, 3, 0, "OK"},     {7, 4, 0, 3, 5, "OK"},    {10, 2, 0, 3, 4, "Unconscious"},
        {4, 10, 3, 8, 5, "Dying"}, {0, 10, 4, 3, 3, "Dead"}, {0, 10, 3, 3, 3, "Dying"},
    };
    for (const Case& c : cases) {
        CNPC npc;
        npc.SetStat(statBody, valNatural, c.body);
        npc.SetDamage(damageStun, c.stun);
        npc.SetDamage(damagePhysical, c.physical);
        npc.SetDamage(damageOverflow, c.overflow);
        const SheetContent s = MakeSheetContent(npc);
        SCOPED_TRACE(std::to_string(c.stun) + " stun, " + std::to_string(c.physical) + " physical");
        EXPECT_EQ(s.stun.name, "Stun");
        EXPECT_EQ(s.stun.filled, c.stun);
        // The track length stays 10 however many boxes are filled.
        EXPECT_EQ(s.stun.boxes, 10);
        EXPECT_EQ(s.physical.name, "Physical");
        EXPECT_EQ(s.physical.filled, c.physical);
        EXPECT_EQ(s.physical.boxes, 10);
        EXPECT_EQ(s.overflow, c.overflow);
        EXPECT_EQ(s.woundLevel, c.woundLevel);
        EXPECT_EQ(s.condition, c.condition);
    }
}

TEST(SheetContent, MultiLineTextsBecomeLines) {
    struct Case {
        const char* record;
        Lines lines;
    };
    // CR LF, a lone CR and a lone LF each end one line, and a final break adds no empty line after
    // it, though an empty line in the middle is kept. Tabs pass through. Other control characters,
    // and the byte 81, which Windows-1252 leaves undefined, each become a question mark, so an
    // escape sequence in a record cannot reach a terminal intact.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"lone\rcr\nlf", {"lone", "cr", "lf"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"tab\there", {"tab\there"}},
        {"esc\x1B]0;x\x07 del\x7F \x81", {"esc?]0;x? del? ?"}},
        {"caf\xE9 50\x80", {"caf\xC3\xA9 50\xE2\x82\xAC"}},
    };
    for (const Case& c : cases) {
        CNPC npc;
        npc.SetSkills(c.record);
        // Skills is the first list, and its text stands in for the other multi-line fields.
        EXPECT_EQ(MakeSheetContent(npc).lists[0].Lines(), c.lines) << c.record;
    }
}

TEST(SheetContent, NotesAndListsKeepTheirTitlesAndOrder) {
    CNPC npc;
    npc.SetDescription("desc");
    npc.SetRaceNotes("race");
    npc.SetOtherRaceNotes("other");
    npc.SetSkills("s");
    npc.SetCyberware("c");
    npc.SetBioware("b");
    npc.SetGear("g");
    npc.SetSpells("sp");
    npc.SetPowers("p");
    const SheetContent s = MakeSheetContent(npc);
    EXPECT_EQ(s.description.title, "Description");
    EXPECT_EQ(s.description.Lines(), Lines{"desc"});
    EXPECT_EQ(s.raceNotes.title, "Race notes");
    EXPECT_EQ(s.raceNotes.Lines(), Lines{"race"});
    EXPECT_EQ(s.otherRaceNotes.title, "Other race notes");
    EXPECT_EQ(s.otherRaceNotes.Lines(), Lines{"other"});
    // This is the order of the lists on the sheet; values below must keep the same order, as both
    // are read with one index.
    const Lines titles = {"Skills", "Cyberware", "Bioware", "Gear", "Spells", "Powers"};
    const Lines values = {"s", "c", "b", "g", "sp", "p"};
    for (int i = 0; i < kSheetListCount; ++i) {
        EXPECT_EQ(s.lists[i].title, titles[i]);
        // Each list has a different text, so one that was filled from the wrong field would fail
        // here.
        EXPECT_EQ(s.lists[i].Lines(), Lines{values[i]});
    }
}

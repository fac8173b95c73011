/*
 * Tests the CNPC record in memory, without any file: its defaults, its setters and getters,
 * cloning, comparison and runtime class registration. SameRecord is the yardstick for the clone
 * and for the object created by name, so a separate test changes one field at a time to show that
 * SameRecord notices. FillNonDefault supplies a record in which no field keeps its default, so a
 * field that Clone forgets makes the copy differ.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/npc.h"
#include "platform/base/object.h"

namespace {

// Sets every field of the record to a value different from its default.
void FillNonDefault(CNPC& npc) {
    // A new field in the record needs a line here too; left at its default it would look the same
    // in a clone that failed to copy it.
    npc.SetStreetName("Razor");
    npc.SetRealName("Jonas \xC9lan");
    npc.SetDescription("Tall.\r\nQuiet.");
    npc.SetRace("Troll");
    npc.SetRaceNotes("notes");
    npc.SetOtherRaceNotes("other");
    npc.SetRunMultiplier(2);
    npc.SetNaturalArmor(1);
    for (int i = 0; i < kStatCount; ++i) {
        // Natural values run from 10 to 19 and modified ones from -20 to -29, so no two entries
        // are equal and a mix-up between stats or between the two kinds shows.
        npc.SetStat(i, valNatural, static_cast<SHORT>(10 + i));
        npc.SetStat(i, valModified, static_cast<SHORT>(-20 - i));
    }
    for (int i = 0; i < kPoolCount; ++i) npc.SetPool(i, static_cast<SHORT>(30 + i));
    // The default is 1, so 0 is the value that differs here.
    npc.SetRaceDefaults(0);
    npc.SetThreatRating(7);
    npc.SetProfessionalRating(5);
    npc.SetBallisticArmor(4);
    npc.SetImpactArmor(3);
    for (int i = 0; i < kDamageTrackCount; ++i) npc.SetDamage(i, static_cast<SHORT>(40 + i));
    npc.SetSkills("Firearms 6");
    npc.SetCyberware("Wired reflexes");
    npc.SetBioware("Muscle");
    npc.SetGear("Jacket");
    npc.SetSpells("Stunbolt");
    npc.SetPowers("Regeneration");
    npc.SetArchetype(-7);
}

}  // namespace

TEST(Record, DefaultsOfANewRecord) {
    CNPC npc;
    EXPECT_EQ(npc.GetStreetName(), "New");
    EXPECT_EQ(npc.GetRealName(), "New");
    EXPECT_EQ(npc.GetDescription(), "None");
    EXPECT_EQ(npc.GetRace(), "Human");
    // Spelled out in full, not through kDefaultRaceNotes, so that an accidental change to that
    // constant fails here.
    EXPECT_EQ(npc.GetRaceNotes(), "Height - 1.7m (average)\r\nWeight - 70kg (average)\r\n");
    EXPECT_EQ(npc.GetOtherRaceNotes(), "");
    EXPECT_EQ(npc.GetRunMultiplier(), 3);
    EXPECT_EQ(npc.GetNaturalArmor(), 0);
    // One list serves both kinds of value, because natural and modified start out equal for each
    // stat.
    const SHORT expected[kStatCount] = {3, 3, 3, 3, 3, 3, 600, 0, 3, 1};
    for (int i = 0; i < kStatCount; ++i) {
        EXPECT_EQ(npc.GetStat(i, valNatural), expected[i]) << "stat " << i;
        EXPECT_EQ(npc.GetStat(i, valModified), expected[i]) << "stat " << i;
    }
    EXPECT_EQ(npc.GetRaceDefaults(), 1);
    EXPECT_EQ(npc.GetThreatRating(), 0);
    EXPECT_EQ(npc.GetProfessionalRating(), 0);
    const SHORT pools[kPoolCount] = {4, 0, 0, 0};
    for (int i = 0; i < kPoolCount; ++i) EXPECT_EQ(npc.GetPool(i), pools[i]);
    EXPECT_EQ(npc.GetBallisticArmor(), 0);
    EXPECT_EQ(npc.GetImpactArmor(), 0);
    for (int i = 0; i < kDamageTrackCount; ++i) EXPECT_EQ(npc.GetDamage(i), 0);
    // The getters return references into npc, so these pointers stay valid for as long as npc
    // lives and its texts are not replaced.
    for (const CString* s : {&npc.GetSkills(), &npc.GetCyberware(), &npc.GetBioware(), &npc.GetGear(), &npc.GetSpells(),
                             &npc.GetPowers()}) {
        EXPECT_EQ(*s, "");
    }
    EXPECT_EQ(npc.GetArchetype(), 0);
}

TEST(Record, StatSelectorTreatsEveryNonZeroAsModified) {
    CNPC npc;
    // The selector is not an index: 2, 5 and -1 all reach the modified value, and only 0 reaches
    // the natural one. Code that used it directly as an array index would run outside the pair.
    npc.SetStat(statIntelligence, 2, 7);
    EXPECT_EQ(npc.GetStat(statIntelligence, valModified), 7);
    EXPECT_EQ(npc.GetStat(statIntelligence, 5), 7);
    EXPECT_EQ(npc.GetStat(statIntelligence, valNatural), 3);
    npc.SetStat(statIntelligence, -1, 9);
    EXPECT_EQ(npc.GetStat(statIntelligence, 1), 9);

    // Setting the natural value does not carry over to the modified one, which keeps its default
    // of 600.
    npc.SetStat(statEssence, valNatural, 550);
    EXPECT_EQ(npc.GetStat(statEssence, valNatural), 550);
    EXPECT_EQ(npc.GetStat(statEssence, valModified), 600);
}

TEST(Record, ValuesAreStoredUnchecked) {
    CNPC npc;
    // Setters neither clamp nor reject: a flag that defaults to 1 accepts 2, and a damage track
    // accepts -1. Callers that need a range have to enforce it themselves.
    npc.SetRaceDefaults(2);
    EXPECT_EQ(npc.GetRaceDefaults(), 2);
    npc.SetArchetype(INT32_MIN);
    EXPECT_EQ(npc.GetArchetype(), INT32_MIN);
    npc.SetDamage(damageOverflow, -1);
    EXPECT_EQ(npc.GetDamage(damageOverflow), -1);
    npc.SetStat(statStrength, valNatural, 30000);
    EXPECT_EQ(npc.GetStat(statStrength, valNatural), 30000);
    npc.SetPool(poolRigging, -32768);
    EXPECT_EQ(npc.GetPool(poolRigging), -32768);
    // The length of 5 is given because the first byte is a nul, which would otherwise end the text
    // at once.
    const CString bytes("\x00\xFF\x81\r\n", 5);
    npc.SetGear(bytes);
    EXPECT_EQ(npc.GetGear(), bytes);
}

TEST(Record, CloneCopiesEveryFieldAndSharesNothing) {
    CNPC npc;
    FillNonDefault(npc);
    // Clone returns an object that the caller owns, hence the unique_ptr.
    std::unique_ptr<CNPC> pCopy(npc.Clone());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_TRUE(SameRecord(npc, *pCopy));
    // Shows that the comparison above was not true merely because both records were still at their
    // defaults.
    EXPECT_FALSE(SameRecord(CNPC(), *pCopy));
    // Changing the copy must leave the source alone; the source still has -20, the modified value
    // that FillNonDefault gave to stat 0.
    pCopy->SetStreetName("Other");
    pCopy->SetStat(statBody, valModified, 1);
    EXPECT_EQ(npc.GetStreetName(), "Razor");
    EXPECT_EQ(npc.GetStat(statBody, valModified), -20);
}

TEST(Record, SameRecordSeesEachField) {
    // Each change of one field, on an otherwise equal pair, makes the records differ.
    using Change = void (*)(CNPC&);
    // The lambdas capture nothing, so they convert to plain function pointers. Each array of the
    // record is represented by one element, and the stats by one natural and one modified value. A
    // field added to the record needs an entry here.
    const Change changes[] = {
        [](CNPC& n) { n.SetStreetName("x"); },
        [](CNPC& n) { n.SetRealName("x"); },
        [](CNPC& n) { n.SetDescription("x"); },
        [](CNPC& n) { n.SetRace("x"); },
        [](CNPC& n) { n.SetRaceNotes("x"); },
        [](CNPC& n) { n.SetOtherRaceNotes("x"); },
        [](CNPC& n) { n.SetRunMultiplier(9); },
        [](CNPC& n) { n.SetNaturalArmor(9); },
        [](CNPC& n) { n.SetStat(statDice, 0, 9); },
        [](CNPC& n) { n.SetStat(statDice, 1, 9); },
        [](CNPC& n) { n.SetRaceDefaults(0); },
        [](CNPC& n) { n.SetThreatRating(9); },
        [](CNPC& n) { n.SetProfessionalRating(9); },
        [](CNPC& n) { n.SetPool(poolRigging, 9); },
        [](CNPC& n) { n.SetBallisticArmor(9); },
        [](CNPC& n) { n.SetImpactArmor(9); },
        [](CNPC& n) { n.SetDamage(damageOverflow, 9); },
        [](CNPC& n) { n.SetSkills("x"); },
        [](CNPC& n) { n.SetCyberware("x"); },
        [](CNPC& n) { n.SetBioware("x"); },
        [](CNPC& n) { n.SetGear("x"); },
        [](CNPC& n) { n.SetSpells("x"); },
        [](CNPC& n) { n.SetPowers("x"); },
        [](CNPC& n) { n.SetArchetype(1); },
    };
    // A fresh pair for each change keeps an earlier difference from hiding a field that SameRecord
    // ignores. The number in a failure message is the position in the list, counted from 0.
    for (size_t i = 0; i < std::size(changes); ++i) {
        CNPC a;
        CNPC b;
        changes[i](b);
        EXPECT_FALSE(SameRecord(a, b)) << "change " << i;
    }
}

TEST(Record, RegisteredAsSerialisableClassCNPC) {
    const CRuntimeClass* rc = CRuntimeClass::FromName("CNPC");
    ASSERT_NE(rc, nullptr);
    // Compares addresses: the lookup by name must give the very descriptor the macro refers to,
    // not an equal one.
    EXPECT_EQ(rc, RUNTIME_CLASS(CNPC));
    EXPECT_EQ(rc->m_wSchema, 1u);
    EXPECT_EQ(rc->m_pBaseClass, RUNTIME_CLASS(CObject));
    std::unique_ptr<CObject> p(CRuntimeClass::CreateObject("CNPC"));
    ASSERT_NE(p, nullptr);
    // Has to stop the test on failure, because the static_cast below does not check the type.
    ASSERT_TRUE(p->IsKindOf(RUNTIME_CLASS(CNPC)));
    EXPECT_TRUE(p->IsSerializable());
    EXPECT_TRUE(SameRecord(*static_cast<CNPC*>(p.get()), CNPC()));
    EXPECT_STREQ(CNPC().GetRuntimeClass()->m_lpszClassName, "CNPC");
}

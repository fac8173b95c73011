/*
 * Checks the damage rules twice over: through a CNPC record and, for wound level and condition,
 * also through the free functions that take plain numbers. The parameterised tests load the three
 * counters with SetCounters, run one operation and compare the result with a table row. Adding
 * damage fills stun first, then physical, then overflow, and the two readings, wound level and
 * condition, are derived from the stored counters. The last test replaces parts of the record with
 * overrides to show that the rules call back into the record rather than reading its fields
 * directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/npc.h"
#include "rules/damage.h"

namespace {

struct Counters {
    SHORT stun, physical, overflow;
};

// Stores the counters as given, with no spilling between tracks, so a test can start from states
// that adding damage would not leave behind, such as 12 stun or 11 physical.
void SetCounters(CNPC& npc, const Counters& c) {
    npc.SetDamage(damageStun, c.stun);
    npc.SetDamage(damagePhysical, c.physical);
    npc.SetDamage(damageOverflow, c.overflow);
}

}  // namespace

// One addition of boxes. The counters list stun, physical and overflow in that order, and pszName
// becomes part of the test name, so it must be unique in the table and hold only letters, digits
// or underscores.
struct AddCase {
    const char* pszName;
    bool bStun;  // AddStunDamage, else AddPhysicalDamage
    Counters before;
    SHORT nBoxes;
    Counters after;
};

class DamageAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(DamageAdd, SpillsOver) {
    const AddCase& c = GetParam();
    CNPC npc;
    SetCounters(npc, c.before);
    if (c.bStun) {
        npc.AddStunDamage(c.nBoxes);
    } else {
        npc.AddPhysicalDamage(c.nBoxes);
    }
    // All three counters are compared, so a case also fails when a track that should be left alone
    // changes.
    EXPECT_EQ(npc.GetDamage(damageStun), c.after.stun);
    EXPECT_EQ(npc.GetDamage(damagePhysical), c.after.physical);
    EXPECT_EQ(npc.GetDamage(damageOverflow), c.after.overflow);
}

// Spill is decided on the full sum and only the stored value is cut to 16 bits. With 10 stun and
// 32767 added, the excess is 32767; physical keeps 10 of it and overflow gets 32757. With -32768
// stun and -1 added, the sum -32769 is not above 10, so nothing spills and the stored counter
// reads 32767. Adding 0 to 12 stun still moves 2 boxes to physical, and negative amounts take a
// track below zero without touching the next one.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageAdd,
    ::testing::Values(AddCase{"StunFillsExactly", true, {8, 0, 0}, 2, {10, 0, 0}},
                      AddCase{"StunSpillsToPhysical", true, {8, 0, 0}, 5, {10, 3, 0}},
                      AddCase{"StunSpillsThroughToOverflow", true, {10, 9, 0}, 4, {10, 10, 3}},
                      AddCase{"PhysicalAddsToOverflow", false, {0, 10, 2}, 3, {0, 10, 5}},
                      AddCase{"PhysicalFillsExactly", false, {0, 7, 4}, 3, {0, 10, 4}},
                      AddCase{"PhysicalSpills", false, {5, 9, 0}, 6, {5, 10, 5}},
                      AddCase{"NegativeStunGoesBelowZero", true, {1, 0, 0}, -4, {-3, 0, 0}},
                      AddCase{"NegativePhysicalGoesBelowZero", false, {0, 2, 6}, -5, {0, -3, 6}},
                      AddCase{"HugeStunDoesNotOverflowTheTest", true, {10, 0, 0}, 32767, {10, 10, 32757}},
                      AddCase{"StunSumBelowMinimumWrapsIn16Bits", true, {-32768, 0, 0}, -1, {32767, 0, 0}},
                      AddCase{"OverflowWrapsIn16Bits", false, {0, 10, 32767}, 11, {0, 10, -32758}},
                      AddCase{"StunAboveTrackFromFileSpillsAll", true, {12, 0, 0}, 0, {10, 2, 0}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.pszName; });

struct WoundCase {
    SHORT stun, physical, level;
};

class DamageWound : public ::testing::TestWithParam<WoundCase> {};

TEST_P(DamageWound, LevelFromStunAndPhysical) {
    const WoundCase& c = GetParam();
    CNPC npc;
    // Overflow is fixed at 0 because the wound level depends on stun and physical alone.
    SetCounters(npc, {c.stun, c.physical, 0});
    EXPECT_EQ(npc.GetWoundLevel(), c.level);
    // The free function must agree with the record's method for the same numbers.
    EXPECT_EQ(WoundLevelOf(c.stun, c.physical), c.level);
}

// Each track gives its own level and the two are added: 0 or less gives 0, 1 to 2 gives 1, 3 to 5
// gives 2, and 6 or more gives 3. So 2 stun and 3 physical make 1 + 2 = 3, and -4 stun with 6
// physical makes 0 + 3 = 3. Values past the track, such as 11, add no more than 3.
INSTANTIATE_TEST_SUITE_P(Table, DamageWound,
                         ::testing::Values(WoundCase{0, 0, 0}, WoundCase{2, 3, 3}, WoundCase{6, 10, 6},
                                           WoundCase{1, 0, 1}, WoundCase{0, 2, 1}, WoundCase{3, 0, 2},
                                           WoundCase{5, 5, 4}, WoundCase{6, 0, 3}, WoundCase{-4, 6, 3},
                                           WoundCase{-32768, 32767, 3}, WoundCase{11, 11, 6}));

struct ConditionCase {
    const char* pszName;
    Counters counters;
    SHORT nNaturalBody;
    int nCondition;
};

class DamageCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(DamageCondition, FromCountersAndNaturalBody) {
    const ConditionCase& c = GetParam();
    CNPC npc;
    SetCounters(npc, c.counters);
    // Natural and modified Body are given different values in every row, so reading the wrong one
    // shows up in the rows where Body decides.
    npc.SetStat(statBody, valNatural, c.nNaturalBody);
    npc.SetStat(statBody, valModified, 6);  // the modified Body never counts
    EXPECT_EQ(npc.GetCondition(), c.nCondition);
    // ConditionOf takes physical before stun, the reverse of the order in Counters; swapping the
    // two would still compile.
    EXPECT_EQ(ConditionOf(c.counters.physical, c.counters.stun, c.counters.overflow, c.nNaturalBody), c.nCondition);
}

// Physical is looked at first and counts as full only at exactly 10. Then overflow above natural
// Body means dead, otherwise dying: overflow 4 against Body 4 is dying, 5 is dead, and 0 against
// Body -1 is already dead. When physical is not full, 11 included, overflow is ignored and 10 stun
// decides between unconscious and OK.
INSTANTIATE_TEST_SUITE_P(Table, DamageCondition,
                         ::testing::Values(ConditionCase{"OverflowEqualToBodyIsDying", {0, 10, 4}, 4, condDying},
                                           ConditionCase{"OverflowAboveBodyIsDead", {0, 10, 5}, 4, condDead},
                                           ConditionCase{"StunFullIsUnconscious", {10, 9, 0}, 3, condUnconscious},
                                           ConditionCase{"PhysicalOutranksStun", {10, 10, 0}, 3, condDying},
                                           ConditionCase{"OverflowAloneIsOK", {0, 0, 7}, 4, condOK},
                                           ConditionCase{"PhysicalAboveTrackIsNotFull", {0, 11, 9}, 4, condOK},
                                           ConditionCase{
                                               "PhysicalAboveTrackStunDecides", {10, 11, 9}, 4, condUnconscious},
                                           ConditionCase{"NegativeBodyDiesAtZeroOverflow", {0, 10, 0}, -1, condDead},
                                           ConditionCase{"Fresh", {0, 0, 0}, 3, condOK}),
                         [](const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.pszName; });

TEST(Damage, ConditionTexts) {
    EXPECT_STREQ(ConditionText(condOK), "OK");
    EXPECT_STREQ(ConditionText(condUnconscious), "Unconscious");
    EXPECT_STREQ(ConditionText(condDying), "Dying");
    EXPECT_STREQ(ConditionText(condDead), "Dead");
    // A number that belongs to none of the four conditions gives an empty text, not a null
    // pointer.
    EXPECT_STREQ(ConditionText(4), "");
}

namespace {

// A record whose operations are watched: the rules must go through the record's own virtuals.
class CWatchedNPC : public CNPC {
public:
    std::vector<SHORT> m_physicalCalls;
    SHORT m_nStunSeen = 0;
    void AddPhysicalDamage(SHORT nBoxes) override {
        m_physicalCalls.push_back(nBoxes);
        CNPC::AddPhysicalDamage(nBoxes);
    }
    // The override must stay const and keep the same signature, or the rules would go on calling
    // the base method.
    SHORT GetDamage(int nTrack) const override {
        // Stun seen as 10 whatever is stored.
        return nTrack == damageStun ? SHORT{10} : CNPC::GetDamage(nTrack);
    }
    // Only natural Body is replaced, so the final check can tell a read through GetStat from a
    // read of the stored value.
    SHORT GetStat(int nStat, int nWhich) const override {
        return nStat == statBody && nWhich == valNatural ? SHORT{1} : CNPC::GetStat(nStat, nWhich);
    }
};

}  // namespace

TEST(Damage, OperationsGoThroughTheRecordsVirtuals) {
    CWatchedNPC npc;
    npc.AddStunDamage(3);  // stun reads as 10: all 3 spill over through the override
    ASSERT_EQ(npc.m_physicalCalls.size(), 1u);
    EXPECT_EQ(npc.m_physicalCalls[0], 3);
    // The qualified call skips the override and reads what was really stored.
    EXPECT_EQ(npc.CNPC::GetDamage(damagePhysical), 3);
    // Stun seen as 10 gives 3, and 3 physical boxes give 2.
    EXPECT_EQ(npc.GetWoundLevel(), 3 + 2);
    EXPECT_EQ(npc.GetCondition(), condUnconscious);
    npc.SetDamage(damagePhysical, 10);
    npc.SetDamage(damageOverflow, 2);
    EXPECT_EQ(npc.GetCondition(), condDead);  // natural Body read through GetStat: 1 < 2
}

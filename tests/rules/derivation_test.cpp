/*
 * Checks the arithmetic that derives one character value from others, mostly as pure functions on
 * 16-bit numbers. Tables of inputs cover shifting a modified value along with its natural one, the
 * natural Reaction, Combat Pool and Magic formulas, and the printing of Essence, which is held in
 * hundredths. The extreme rows pin down where a sum wraps at 16 bits and where it does not, since
 * the formulas differ in this. The closing tests fix the table of allowed ranges and check that a
 * new CNPC obeys both those ranges and the formulas.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/npc.h"
#include "rules/derivation.h"

// The anchor is the natural value that the modified one was last measured against; the shift is
// newNatural minus anchor.
struct ShiftCase {
    const char* pszName;
    SHORT modified, anchor, newNatural, lower, upper, expected;
};

class DerivationShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(DerivationShift, KeepsTheDistanceWithinBounds) {
    const ShiftCase& c = GetParam();
    EXPECT_EQ(ShiftModified(c.modified, c.anchor, c.newNatural, c.lower, c.upper), c.expected);
}

// The result is modified + (newNatural - anchor), held between lower and upper. Body 4 with anchor
// 3 and new natural 5 gives 4 + 2 = 6; Strength 99 + 10 = 109 is held at 100. The difference wraps
// at 16 bits too: 32767 - (-32768) = 65535 reads as -1, so 0 becomes -1, and in the last row
// -65535 reads as 1, so -32768 becomes -32767.
INSTANTIATE_TEST_SUITE_P(Table, DerivationShift,
                         ::testing::Values(ShiftCase{"BodyUp", 4, 3, 5, 1, 50, 6},
                                           ShiftCase{"BodyDownHeldAtLower", 2, 5, 1, 1, 50, 1},
                                           ShiftCase{"DistanceLostAfterBound", 1, 1, 5, 1, 50, 5},
                                           ShiftCase{"StrengthHeldAtUpper", 99, 50, 60, 1, 100, 100},
                                           ShiftCase{"EssenceDown", 550, 600, 580, 1, 2000, 530},
                                           ShiftCase{"MagicFromZero", 0, 0, 6, 0, 50, 6},
                                           ShiftCase{"MagicToZero", 8, 6, 0, 0, 50, 2},
                                           ShiftCase{"NoChange", 7, 3, 3, 1, 50, 7},
                                           // 16-bit wrap: 32767 + 1 reads as -32768, then held at the lower bound.
                                           ShiftCase{"WrapsThenHeld", 32767, 0, 1, 1, 50, 1},
                                           ShiftCase{"DeltaWraps", 0, -32768, 32767, -32768, 32767, -1},
                                           ShiftCase{"FullRange", -32768, 32767, -32768, -32768, 32767, -32767}),
                         [](const ::testing::TestParamInfo<ShiftCase>& info) { return info.param.pszName; });

TEST(Derivation, ShiftSequenceForgetsTheDistanceAtABound) {
    // Natural Body 5 with modified 2; natural goes to 1, then back to 5.
    SHORT nModified = 2;
    // The caller keeps the anchor and must move it to the new natural value after each shift, as
    // done below; with a stale anchor the next shift would be measured from the wrong place.
    SHORT nAnchor = 5;
    nModified = ShiftModified(nModified, nAnchor, 1, 1, 50);
    nAnchor = 1;
    // 2 + (1 - 5) = -2, held at the lower bound 1, so the distance of -3 is lost here.
    EXPECT_EQ(nModified, 1);
    nModified = ShiftModified(nModified, nAnchor, 5, 1, 50);
    // 1 + (5 - 1) = 5: the way back starts from the held value and does not return to the original
    // 2.
    EXPECT_EQ(nModified, 5);
}

// Shared by the Reaction and Combat Pool tables. Reaction has two inputs, so its rows leave c at
// 0.
struct Calc3 {
    SHORT a, b, c, expected;
};

class DerivationReaction : public ::testing::TestWithParam<Calc3> {};
TEST_P(DerivationReaction, HalfTheSumTruncated) {
    EXPECT_EQ(CalcNaturalReaction(GetParam().a, GetParam().b), GetParam().expected);
}
// Halving cuts toward zero, so -3 gives -1 and not -2. The sum must be formed wider than 16 bits:
// 32767 + 32767 = 65534 halves to 32767, where a wrapped sum of -2 would give -1.
INSTANTIATE_TEST_SUITE_P(Table, DerivationReaction,
                         ::testing::Values(Calc3{5, 5, 0, 5}, Calc3{1, 2, 0, 1}, Calc3{50, 50, 0, 50},
                                           Calc3{3, 4, 0, 3}, Calc3{2, 3, 0, 2}, Calc3{-3, 0, 0, -1},
                                           Calc3{32767, 32767, 0, 32767}, Calc3{-32768, -32768, 0, -32768},
                                           Calc3{-32768, 32767, 0, 0}));

class DerivationCombatPool : public ::testing::TestWithParam<Calc3> {};
TEST_P(DerivationCombatPool, HalfThe16BitSum) {
    EXPECT_EQ(CalcNaturalCombatPool(GetParam().a, GetParam().b, GetParam().c), GetParam().expected);
}
// Unlike Reaction, the sum of the three is cut to 16 bits before it is halved. Halving truncates
// here as well: 3 + 3 + 3 = 9 gives 4, and -3 gives -1.
INSTANTIATE_TEST_SUITE_P(Table, DerivationCombatPool,
                         ::testing::Values(Calc3{3, 3, 3, 4}, Calc3{5, 4, 6, 7}, Calc3{50, 50, 50, 75},
                                           Calc3{1, 1, 1, 1}, Calc3{-1, -1, -1, -1},
                                           // 16-bit sum: 30000 * 3 = 90000 reads as 24464.
                                           Calc3{30000, 30000, 30000, 12232},
                                           // 32767 + 1 + 0 reads as -32768.
                                           Calc3{32767, 1, 0, -16384}));

struct MagicCase {
    SHORT essence, magic;
};
class DerivationMagic : public ::testing::TestWithParam<MagicCase> {};
TEST_P(DerivationMagic, WholePartOfTheUnsignedEssence) {
    EXPECT_EQ(CalcNaturalMagic(GetParam().essence), GetParam().magic);
}
// Essence is in hundredths, so 599 is 5.99 and gives Magic 5. Negative inputs are read as their
// unsigned 16-bit value, which is why -1 gives a large result and not 0.
INSTANTIATE_TEST_SUITE_P(Table, DerivationMagic,
                         ::testing::Values(MagicCase{600, 6}, MagicCase{599, 5}, MagicCase{99, 0}, MagicCase{2000, 20},
                                           MagicCase{100, 1}, MagicCase{1, 0}, MagicCase{550, 5}, MagicCase{499, 4},
                                           MagicCase{0, 0}, MagicCase{-1, 655},  // 65535 / 100
                                           MagicCase{-32768, 327}));  // 32768 / 100

TEST(Derivation, HasMagicWhenEitherIsNonZero) {
    EXPECT_FALSE(HasMagic(0, 0));
    EXPECT_TRUE(HasMagic(0, 2));
    EXPECT_TRUE(HasMagic(3, 0));
    // The test is for non-zero, not for above zero, so a negative value counts as having Magic.
    EXPECT_TRUE(HasMagic(-1, 0));
}

TEST(Derivation, FormatEssenceExamples) {
    EXPECT_EQ(FormatEssence(1), "0.01");
    EXPECT_EQ(FormatEssence(600), "6.00");
    EXPECT_EQ(FormatEssence(5), "0.05");
    EXPECT_EQ(FormatEssence(2000), "20.00");
    EXPECT_EQ(FormatEssence(0), "0.00");
    EXPECT_EQ(FormatEssence(-1), "655.35");  // taken as unsigned
}

TEST(Derivation, FormatEssencePrintsExactHundredthsForEvery16BitValue) {
    // The counter is an int because a 16-bit one could never reach 65536 and the loop would not
    // end.
    for (int v = 0; v < 65536; ++v) {
        // Builds the text digit by digit with integers, so no rounding can creep in: 1234 gives
        // 12, then 34 / 10 = 3, then 4, that is 12.34.
        const std::string expected =
            std::to_string(v / 100) + "." + static_cast<char>('0' + v % 100 / 10) + static_cast<char>('0' + v % 10);
        // ASSERT stops at the first mismatch; a broken formatter could otherwise report tens of
        // thousands of failures.
        ASSERT_EQ(FormatEssence(static_cast<SHORT>(static_cast<WORD>(v))), expected) << v;
    }
}

// One row of the expected limits, with inclusive lower and upper ends for the natural and the
// modified value.
struct LimitCase {
    int nStat;
    bool bNaturalTyped;
    SHORT natLo, natHi, modLo, modHi;
};

// Magic and Reaction are the rows whose natural value is not typed in. Their natural range is the
// whole 16-bit range, so it restricts nothing, while their modified values still have real bounds.
TEST(Derivation, StatLimitsTable) {
    const LimitCase table[] = {
        {statBody, true, 1, 50, 1, 50},
        {statQuickness, true, 1, 50, 1, 50},
        {statStrength, true, 1, 100, 1, 100},
        {statCharisma, true, 1, 50, 1, 50},
        {statIntelligence, true, 1, 50, 1, 50},
        {statWillpower, true, 1, 50, 1, 50},
        {statEssence, true, 1, 2000, 1, 2000},
        {statMagic, false, -32768, 32767, 0, 50},
        {statReaction, false, -32768, 32767, 1, 50},
        {statDice, true, 1, 20, 1, 20},
    };
    for (const LimitCase& c : table) {
        // The stat constant is the index into StatLimits, so the order of that table must follow
        // the constants.
        const StatLimit& l = StatLimits[static_cast<size_t>(c.nStat)];
        EXPECT_EQ(l.bNaturalTyped, c.bNaturalTyped) << c.nStat;
        EXPECT_EQ(l.natural.nLower, c.natLo) << c.nStat;
        EXPECT_EQ(l.natural.nUpper, c.natHi) << c.nStat;
        EXPECT_EQ(l.modified.nLower, c.modLo) << c.nStat;
        EXPECT_EQ(l.modified.nUpper, c.modHi) << c.nStat;
    }
    EXPECT_EQ(kThreatRatingLimits.nLower, 0);
    EXPECT_EQ(kThreatRatingLimits.nUpper, 20);
    EXPECT_EQ(kProfessionalRatingLimits.nLower, 0);
    EXPECT_EQ(kProfessionalRatingLimits.nUpper, 10);
}

TEST(Derivation, DefaultRecordIsWithinItsLimitsAndConsistent) {
    CNPC npc;
    for (int i = 0; i < kStatCount; ++i) {
        const StatLimit& l = StatLimits[static_cast<size_t>(i)];
        // Only modified values are checked against the limits here; the natural ones are not.
        EXPECT_GE(npc.GetStat(i, valModified), l.modified.nLower) << i;
        EXPECT_LE(npc.GetStat(i, valModified), l.modified.nUpper) << i;
    }
    // Natural Reaction and the Combat Pool are computed from the modified attributes, not from the
    // natural ones.
    EXPECT_EQ(npc.GetStat(statReaction, valNatural),
              CalcNaturalReaction(npc.GetStat(statQuickness, valModified), npc.GetStat(statIntelligence, valModified)));
    EXPECT_EQ(npc.GetPool(poolCombat),
              CalcNaturalCombatPool(npc.GetStat(statQuickness, valModified), npc.GetStat(statIntelligence, valModified),
                                    npc.GetStat(statWillpower, valModified)));
}

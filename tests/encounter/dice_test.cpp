/*
 * Checks the dice behind the encounter by rolling them in bulk through RollD6. Seeded dice must
 * stay within 1 to 6, repeat exactly for the same seed and spread evenly over the faces; play
 * dice, which take no seed, must differ between two instances. Sequences are compared as strings
 * of 64 digits. The fixed seeds make the seeded tests give the same result on each run.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "encounter/dice.h"

TEST(Dice, SeededDiceStayWithinOneToSixAndShowEveryFace) {
    CSeededDice dice(12345);
    std::set<int> faces;
    for (int i = 0; i < 10000; ++i) {
        const int n = dice.RollD6();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        faces.insert(n);
    }
    EXPECT_EQ(faces.size(), 6u);
}

TEST(Dice, TheSameSeedGivesTheSameDiceAndAnotherSeedOthers) {
    CSeededDice a(7), b(7), c(8);
    std::string sa, sb, sc;
    for (int i = 0; i < 64; ++i) {
        sa += static_cast<char>('0' + a.RollD6());
        sb += static_cast<char>('0' + b.RollD6());
        sc += static_cast<char>('0' + c.RollD6());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
}

// Six faces, five degrees of freedom: above 20.52 a fair die shows up with a chance of 1 in 1000.
TEST(Dice, ManySeededRollsPassAChiSquareTestOfFairness) {
    for (const uint64_t seed : {1ull, 42ull, 20261225ull}) {
        CSeededDice dice(seed);
        constexpr int kRolls = 60000;
        std::array<int, 6> counts{};
        for (int i = 0; i < kRolls; ++i) ++counts[static_cast<size_t>(dice.RollD6() - 1)];
        double chi = 0;
        for (const int n : counts) {
            const double expected = kRolls / 6.0;
            // With 10000 rolls expected per face, a count of 10100 adds 100 * 100 / 10000 = 1 to
            // the sum.
            chi += (n - expected) * (n - expected) / expected;
        }
        EXPECT_LT(chi, 20.52) << "seed " << seed;
    }
}

TEST(Dice, PlayDiceAreFreshEachTime) {
    auto a = MakePlayDice();
    auto b = MakePlayDice();
    std::string sa, sb;
    for (int i = 0; i < 64; ++i) {
        const int x = a->RollD6();
        const int y = b->RollD6();
        ASSERT_TRUE(x >= 1 && x <= 6 && y >= 1 && y <= 6);
        sa += static_cast<char>('0' + x);
        sb += static_cast<char>('0' + y);
    }
    EXPECT_NE(sa, sb);  // 6^64 equal sequences are not going to happen
}

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/natural_order.h"

namespace {

struct Ordered {
    const char* pszFirst;
    const char* pszSecond;
    TextForm form;
};

class NaturalOrderPair : public ::testing::TestWithParam<Ordered> {};

TEST_P(NaturalOrderPair, FirstComesBeforeSecond) {
    const Ordered& o = GetParam();
    EXPECT_LT(NaturalCompare(o.pszFirst, o.pszSecond, o.form), 0) << o.pszFirst << " | " << o.pszSecond;
    EXPECT_GT(NaturalCompare(o.pszSecond, o.pszFirst, o.form), 0) << o.pszSecond << " | " << o.pszFirst;
}

constexpr TextForm u = TextForm::utf8;
constexpr TextForm w = TextForm::cp1252;

INSTANTIATE_TEST_SUITE_P(
    Table, NaturalOrderPair,
    ::testing::Values(Ordered{"Brick", "Brick 2", u},  // a text before its continuations
                      Ordered{"Brick 2", "Brick 10", u},  // numbers by value
                      Ordered{"Echo 9.npc", "Echo 10.npc", u},
                      Ordered{"a9b", "a10a", u},  // the number decides before what follows it
                      Ordered{"x2y3", "x2y10", u},  // every number in the text
                      Ordered{"Brick 2", "Brick 02", u},  // the same value: fewer leading zeros first
                      Ordered{"Brick 02", "Brick 3", u},  // leading zeros never outweigh the value
                      Ordered{"007", "8", u}, Ordered{"Brick 0", "Brick 00", u},
                      Ordered{"Brick 02 a", "Brick 2 b", u},  // letters after the number outweigh its zeros
                      Ordered{"99999999999999999999998", "99999999999999999999999", u},  // beyond any integer
                      Ordered{"9999999999999999999999", "10000000000000000000000", w},
                      Ordered{"apple", "Banana", u},  // case folded
                      Ordered{"Apple", "apple", u},  // the same letters: the bytes decide
                      Ordered{"Echo", "echo 2", u}, Ordered{"a_b", "ab", u},  // punctuation before letters
                      Ordered{"a 1", "a1", u},  // a space is below the digits
                      Ordered{"a1", "a:", u},  // ":" is above them
                      Ordered{"\xC3\xA9"
                              "clair",
                              "\xC3\x89"
                              "tude",
                              u},  // é and É fold together in UTF-8
                      Ordered{"\xE9"
                              "clair",
                              "\xC9"
                              "tude",
                              w},  // and in the code page
                      Ordered{"\x9A"
                              "a",
                              "\x8A"
                              "b",
                              w},  // š and Š
                      Ordered{"\xFF"
                              "a",
                              "\x9F"
                              "b",
                              w},  // ÿ and Ÿ
                      Ordered{"z", "\xC3\xA9", u},  // accented letters after ASCII ones
                      Ordered{"", "a", u}));

TEST(NaturalOrder, EqualOnlyForTheSameBytes) {
    EXPECT_EQ(NaturalCompare("Brick 10", "Brick 10"), 0);
    EXPECT_EQ(NaturalCompare("", ""), 0);
    EXPECT_NE(NaturalCompare("Brick", "brick"), 0);
    EXPECT_NE(NaturalCompare("1", "01"), 0);
    EXPECT_NE(NaturalCompare("\xC9", "\xE9", TextForm::cp1252), 0);
}

TEST(NaturalOrder, SortsACastAsPeopleCount) {
    std::vector<std::string> names = {"Echo 10", "brick", "Echo 2", "Brick 10", "Brick 2", "echo 1", "Brick"};
    std::sort(names.begin(), names.end(), NaturalLess{});
    EXPECT_EQ(names,
              (std::vector<std::string>{"Brick", "brick", "Brick 2", "Brick 10", "echo 1", "Echo 2", "Echo 10"}));
}

// A sort needs a consistent order: for every pair one answer, and for every three no cycle.
TEST(NaturalOrder, IsATotalOrder) {
    const std::vector<std::string> texts = {"",  "0",  "00",       "1",        "01",  "2",   "10",  "a",
                                            "A", "a1", "a01",      "a 1",      "a:",  "A2",  "a10", "_",
                                            "b", "B0", "\xC3\xA9", "\xC3\x89", "z9z", "Z09z"};
    for (const TextForm form : {TextForm::utf8, TextForm::cp1252}) {
        for (const std::string& a : texts) {
            EXPECT_EQ(NaturalCompare(a, a, form), 0);
            for (const std::string& b : texts) {
                if (a == b) continue;
                const int ab = NaturalCompare(a, b, form);
                EXPECT_NE(ab, 0) << a << " | " << b;
                EXPECT_EQ(ab, -NaturalCompare(b, a, form)) << a << " | " << b;
                for (const std::string& c : texts) {
                    if (ab < 0 && NaturalCompare(b, c, form) < 0) {
                        EXPECT_LT(NaturalCompare(a, c, form), 0) << a << " | " << b << " | " << c;
                    }
                }
            }
        }
    }
}

}  // namespace

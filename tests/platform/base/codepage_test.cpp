/*
 * Tests the conversions between Windows-1252 bytes and UTF-8, in both directions and for single
 * code points. Bytes to UTF-8 works for any input, while the way back can fail and then reports
 * where. SystemNameToCp1252 is the lenient variant for display, which puts a question mark where
 * the strict one gives up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/codepage.h"

TEST(CodePage, EveryByteStringRoundTrips) {
    std::string all;
    // Includes the bytes that the code page leaves undefined; they too must survive the round
    // trip.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string utf8 = Cp1252ToUtf8(all);
    const std::optional<std::string> back = Utf8ToCp1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

// One code page byte and its UTF-8 form.
struct Mapping {
    unsigned char by;
    const char* pszUtf8;
};

class CodePageMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(CodePageMapping, BothWays) {
    const Mapping& m = GetParam();
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(m.by))), m.pszUtf8);
    // The result is an optional, so an empty one compares unequal and fails here without being
    // dereferenced.
    EXPECT_EQ(Utf8ToCp1252(m.pszUtf8), std::string(1, static_cast<char>(m.by)));
}

// Byte 0x80 is U+20AC and takes three UTF-8 bytes, while undefined bytes map to the control code
// of the same number, such as 0x81 to C2 81.
INSTANTIATE_TEST_SUITE_P(Table, CodePageMapping,
                         ::testing::Values(Mapping{'A', "A"}, Mapping{0x80, "\xE2\x82\xAC"},  // euro sign
                                           Mapping{0x81, "\xC2\x81"},  // undefined: U+0081
                                           Mapping{0x8D, "\xC2\x8D"}, Mapping{0x8F, "\xC2\x8F"},
                                           Mapping{0x90, "\xC2\x90"}, Mapping{0x9D, "\xC2\x9D"},
                                           Mapping{0x8A, "\xC5\xA0"},  // S with caron
                                           Mapping{0x99, "\xE2\x84\xA2"},  // trade mark
                                           Mapping{0x9F, "\xC5\xB8"},  // Y with diaeresis
                                           Mapping{0xA0, "\xC2\xA0"}, Mapping{0xE9, "\xC3\xA9"},
                                           Mapping{0xFF, "\xC3\xBF"}));

struct Rejected {
    const char* pszName;
    std::string utf8;
    // Counted in bytes, and it points to the start of the offending sequence: for "ok" followed by
    // two of three euro bytes it is 2.
    size_t nBadOffset;
};

class CodePageRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(CodePageRejects, GivesNothingAndTheOffset) {
    // A start value that no case expects, so the cases with offset 0 prove that the function
    // really wrote it.
    size_t nBad = 12345;
    EXPECT_FALSE(Utf8ToCp1252(GetParam().utf8, &nBad).has_value());
    EXPECT_EQ(nBad, GetParam().nBadOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodePageRejects,
    ::testing::Values(Rejected{"LatinExtended", "ab\xC4\x80", 2},  // U+0100
                      Rejected{"Cjk", "\xE4\xB8\xAD", 0},  // U+4E2D
                      Rejected{"Emoji", "x\xF0\x9F\x98\x80", 1},  // U+1F600
                      Rejected{"C1NotInPage", "\xC2\x80", 0},  // U+0080 (0x80 is the euro sign)
                      Rejected{"EuroTwiceThenC1", "\xE2\x82\xAC\xC2\x9E", 3}, Rejected{"LoneContinuation", "a\x80", 1},
                      Rejected{"Overlong", "\xC0\x80", 0}, Rejected{"Surrogate", "\xED\xA0\x80", 0},
                      Rejected{"CutShort", "ok\xE2\x82", 2}, Rejected{"BeyondUnicode", "\xF4\x90\x80\x80", 0}),
    [](const ::testing::TestParamInfo<Rejected>& info) { return info.param.pszName; });

TEST(CodePage, CodePointLookups) {
    EXPECT_EQ(Cp1252ToCodePoint(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToCodePoint(0x41), U'A');
    EXPECT_EQ(CodePointToCp1252(U'\u20AC'), 0x80);
    EXPECT_EQ(CodePointToCp1252(U'\u0081'), 0x81);
    // U+0081 is accepted because byte 0x81 is undefined, but byte 0x82 stands for another
    // character, so U+0082 has no place in the page.
    EXPECT_FALSE(CodePointToCp1252(U'\u0082').has_value());
    EXPECT_FALSE(CodePointToCp1252(U'\u0100').has_value());
}

TEST(CodePage, SystemNamesShowInTheCodePage) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Bob.npc", "Bob.npc"},
        {"Zo\xC3\xAB \xE2\x82\xAC.npc", "Zo\xEB \x80.npc"},  // ë and the euro sign exist in the code page
        {"\xCE\xA9mega.npc", "?mega.npc"},  // Greek Omega does not
        {"bad\xFFname", "bad?name"},  // not UTF-8 at all
        {"cut\xC3", "cut?"},  // a sequence cut short
        {"", ""},
    };
    // One question mark replaces a whole character: the two bytes of Omega give a single mark, as
    // does one stray byte.
    for (const Case& c : cases) EXPECT_EQ(SystemNameToCp1252(c.name), c.shown) << c.name;
}

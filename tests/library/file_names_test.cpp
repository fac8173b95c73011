/*
 * Checks how a street name in code page bytes becomes a UTF-8 file name that fits the length
 * limit, and how a number keeps repeated names apart. Cleaning and cutting come first; the number
 * then goes between the stem and the extension, which may shorten the stem once more. The reverse
 * step, splitting a trailing number off a name, has a table of its own. Which names are taken is
 * answered by a lambda over a set, so no file is needed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/file_names.h"

namespace {

struct Naming {
    std::string street;  // code page
    std::string file;  // UTF-8
};

// The instances of this suite are named "Table/SafeFileNames", which is why the plain TEST further
// down can use the same name.
class SafeFileNames : public ::testing::TestWithParam<Naming> {};

TEST_P(SafeFileNames, FromAStreetName) { EXPECT_EQ(SafeFileName(GetParam().street), GetParam().file); }

// Each forbidden character or control byte turns into one underscore, so "//" gives "__", while
// dots and spaces at the ends are dropped; a name with nothing left becomes "Unnamed". Windows
// device names are matched in any letter case on the part before the first dot, and the underscore
// goes right after the word: "aux .x" gives "aux_ .x". The name with a NUL passes its length of 8,
// because a plain literal would end at "nul".
INSTANTIATE_TEST_SUITE_P(
    Table, SafeFileNames,
    ::testing::Values(Naming{"Razor", "Razor.npc"}, Naming{"AC/DC", "AC_DC.npc"},
                      Naming{"back\\slash", "back_slash.npc"}, Naming{"a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h.npc"},
                      Naming{std::string("nul\0byte", 8), "nul_byte.npc"},
                      Naming{"tab\there\nline\x7f", "tab_here_line_.npc"},
                      Naming{"x\x81y\x9Dz", "x_y_z.npc"},  // the code page's undefined bytes
                      Naming{"..hidden", "hidden.npc"}, Naming{" . spaced . ", "spaced.npc"},
                      Naming{"Mr. Johnson", "Mr. Johnson.npc"},  // dots inside stay
                      Naming{"...", "Unnamed.npc"}, Naming{"", "Unnamed.npc"}, Naming{"//", "__.npc"},
                      Naming{"CON", "CON_.npc"}, Naming{"con", "con_.npc"}, Naming{"Nul.txt", "Nul_.txt.npc"},
                      Naming{"aux .x", "aux_ .x.npc"}, Naming{"COM1", "COM1_.npc"}, Naming{"lpt9", "lpt9_.npc"},
                      Naming{"COM\xB9", "COM\xC2\xB9_.npc"},  // superscript one
                      Naming{"COM0", "COM0.npc"}, Naming{"CONSOLE", "CONSOLE.npc"}, Naming{"Console", "Console.npc"},
                      Naming{"Ren\xE9"
                             " \x80",
                             "Ren\xC3\xA9 \xE2\x82\xAC.npc"}));  // UTF-8 of the code page

TEST(SafeFileNames, AreCutAtACharacterBoundaryWithinTheLimit) {
    // 300 euro signs: three bytes each in UTF-8, so the cut falls inside one unless it is careful.
    const std::string name = SafeFileName(std::string(300, '\x80'));
    EXPECT_LE(name.size(), kMaxFileNameBytes);
    // 251 bytes remain beside ".npc". As 251 % 3 is 2, 83 euro signs fill 249 of them and the
    // whole name has 253.
    EXPECT_EQ(name.size(), 251u - 251u % 3 + 4);  // whole characters, and ".npc"
    EXPECT_EQ(name.substr(name.size() - 4), ".npc");
    for (size_t i = 0; i + 4 < name.size(); i += 3) EXPECT_EQ(name.substr(i, 3), "\xE2\x82\xAC");

    // A cut that ends on a space or dot takes it off too.
    const std::string spaced = SafeFileName(std::string(250, 'a') + "  . b");
    // Byte 251 is the first space, so the cut leaves 250 letters and that space, which then goes
    // as well.
    EXPECT_EQ(spaced, std::string(250, 'a') + ".npc");

    // A megabyte of name is cut as well.
    EXPECT_EQ(SafeFileName(std::string(1 << 20, 'x')), std::string(251, 'x') + ".npc");
}

TEST(FirstFreeName, NumbersRepeatsFromTwo) {
    std::set<std::string> taken;
    const auto isTaken = [&](const std::string& s) { return taken.count(s) != 0; };
    EXPECT_EQ(FirstFreeName("Guard", isTaken), "Guard");
    taken = {"Guard"};
    EXPECT_EQ(FirstFreeName("Guard", isTaken), "Guard 2");
    taken = {"Guard", "Guard 2", "Guard 4"};
    EXPECT_EQ(FirstFreeName("Guard", isTaken), "Guard 3");
    // Starting from 4 passes over the free "Guard 3"; "Guard 4" is taken, which leaves "Guard 5".
    EXPECT_EQ(FirstFreeName("Guard", isTaken, 4), "Guard 5");
    taken = {"Guard 2"};
    // The bare name is preferred even when a numbered one exists.
    EXPECT_EQ(FirstFreeName("Guard", isTaken), "Guard");
}

TEST(FirstFreeFileName, NumbersBeforeTheExtensionAndStaysWithinTheLimit) {
    std::set<std::string> taken = {"Guard.npc", "Guard 2.npc"};
    const auto isTaken = [&](const std::string& s) { return taken.count(s) != 0; };
    EXPECT_EQ(FirstFreeFileName("Guard", ".npc", isTaken), "Guard 3.npc");

    const std::string stem = SafeFileStem(std::string(400, '\xE9'));  // é: two bytes each
    // 251 is odd, so 125 letters of two bytes fill only 250.
    EXPECT_EQ(stem.size(), 250u);
    taken = {stem + ".npc"};
    const std::string second = FirstFreeFileName(stem, ".npc", isTaken);
    EXPECT_LE(second.size(), kMaxFileNameBytes);
    EXPECT_EQ(second, stem.substr(0, 248) + " 2.npc");  // 249 bytes would cut an é in two
    // Each call sees the names added before it, so the ten rounds take the numbers 2 to 11.
    for (int n = 2; n < 12; ++n) taken.insert(FirstFreeFileName(stem, ".npc", isTaken));
    const std::string twelfth = FirstFreeFileName(stem, ".npc", isTaken);
    // " 12.npc" is seven bytes and 248 + 7 is exactly the limit, so the longer number costs no
    // further letter.
    EXPECT_EQ(twelfth.size(), kMaxFileNameBytes);
    EXPECT_EQ(twelfth, stem.substr(0, 248) + " 12.npc");
}

// A number of 1 stands for a name from which nothing was split off.
struct Numbered {
    const char* pszName;
    const char* pszBase;
    unsigned long long nNumber;
};

class WithoutNumbers : public ::testing::TestWithParam<Numbered> {};

TEST_P(WithoutNumbers, SplitsATrailingNumber) {
    // Starts at 0, a value that no row expects, so a call that left it unset would fail.
    unsigned long long n = 0;
    EXPECT_EQ(WithoutNumber(GetParam().pszName, &n), GetParam().pszBase);
    EXPECT_EQ(n, GetParam().nNumber);
}

// Only the last number goes: "Unit 7 2" gives "Unit 7" and 2. The name stays whole when the number
// has a leading zero, has no space before it or has nothing in front of that space. So does the
// one with nineteen digits, though its value would fit the type.
INSTANTIATE_TEST_SUITE_P(Table, WithoutNumbers,
                         ::testing::Values(Numbered{"Guard", "Guard", 1}, Numbered{"Guard 3", "Guard", 3},
                                           Numbered{"Guard 12", "Guard", 12}, Numbered{"Guard 03", "Guard 03", 1},
                                           Numbered{"Guard3", "Guard3", 1}, Numbered{" 3", " 3", 1},
                                           Numbered{"3", "3", 1}, Numbered{"Unit 7 2", "Unit 7", 2},
                                           Numbered{"Big 1234567890123456789", "Big 1234567890123456789", 1}));

}  // namespace

/*
 * Pins down how a file name is kept apart from ordinary text, and how it converts, splits, joins
 * and compares. The static_asserts do their part at compile time: a call that wrongly accepts a
 * string stops the build before a test runs. The tests then follow a name from its raw bytes to
 * UTF-8 and to the code page and back, and check the path arithmetic. Byte escapes are used
 * throughout, so the results don't depend on the encoding of the source.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <unordered_set>

#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/base/replace.h"
#include "platform/base/system.h"
#include "platform/base/types.h"

// A record's text is no file name: nothing turns one into a CPath without saying how.
static_assert(!std::is_convertible_v<CString, CPath>);
static_assert(!std::is_convertible_v<const char*, CPath>);
// Convertibility covers implicit conversion alone; asking for constructibility rules out an
// explicit CPath(text) as well, which leaves the named From functions as the way in from a
// CString.
static_assert(!std::is_constructible_v<CPath, CString>);
static_assert(!std::is_convertible_v<CPath, CString>);

// Every call that names a file takes a CPath, and refuses a record's text or any other string.
static_assert(std::is_invocable_v<decltype(&sys::AnythingAt), CPath>);
// decltype(&...) needs a single function of that name: adding an overload makes the address
// ambiguous and breaks the build here.
static_assert(!std::is_invocable_v<decltype(&sys::AnythingAt), CString>);
static_assert(!std::is_invocable_v<decltype(&sys::AnythingAt), const char*>);
static_assert(std::is_invocable_v<decltype(&sys::KindOf), CPath, sys::PathKind*>);
static_assert(!std::is_invocable_v<decltype(&sys::KindOf), CString, sys::PathKind*>);
static_assert(!std::is_invocable_v<decltype(&sys::FactsOf), CString, sys::FileFacts*>);
static_assert(!std::is_invocable_v<decltype(&sys::OpenForReading), CString, sys::FileHandle*>);
static_assert(!std::is_invocable_v<decltype(&sys::MakeFolder), CString>);
static_assert(std::is_invocable_v<decltype(&sys::Rename), CPath, CPath>);
static_assert(!std::is_invocable_v<decltype(&sys::Rename), CPath, CString>);
static_assert(!std::is_invocable_v<decltype(&sys::SetWorkingFolder), CString>);
static_assert(std::is_same_v<decltype(sys::WorkingFolder()), CPath>);
static_assert(std::is_constructible_v<CFile, CPath, UINT>);
static_assert(!std::is_constructible_v<CFile, CString, UINT>);
static_assert(!std::is_constructible_v<CFileLock, CString, std::chrono::milliseconds>);
static_assert(!std::is_constructible_v<CFileException, CFileException::Cause, CString>);
static_assert(!std::is_constructible_v<CArchiveException, CArchiveException::Cause, CString>);

TEST(Path, KeepsTheSystemsBytesAsTheyAre) {
    // E9 would start a three-byte UTF-8 sequence but a hyphen follows, and FF occurs nowhere in
    // UTF-8, so a conversion on the way in would alter these bytes.
    const std::string bytes = "caf\xE9-\xFF\x01.npc";  // not UTF-8
    const CPath path = CPath::FromSystem(bytes);
    EXPECT_EQ(path.Native(), bytes);
    EXPECT_STREQ(path.c_str(), bytes.c_str());
    EXPECT_EQ(path, CPath::FromSystem(bytes));
    EXPECT_NE(path, CPath::FromSystem("cafe.npc"));
}

// One row: the system's bytes, then the two texts expected from them.
struct Shown {
    const char* pszBytes;
    const char* pszUtf8;
    const char* pszRecordText;
};

class PathShown : public ::testing::TestWithParam<Shown> {};

// Shown as UTF-8 (for the screen and JSON) and among the record's texts (the code page).
TEST_P(PathShown, AsUtf8AndAsRecordText) {
    const CPath path = CPath::FromSystem(GetParam().pszBytes);
    EXPECT_EQ(path.ToUtf8(), GetParam().pszUtf8);
    EXPECT_EQ(path.ToRecordText(), GetParam().pszRecordText);
}

// Two different losses appear here. Omega is sound UTF-8, so it survives in the second column and
// turns into one question mark in the third, two bytes giving one character. A stray FF or a lone
// C3 is already replaced in the UTF-8 column, by EF BF BD, the replacement character. The literal
// with FF is split in two because b is a hex digit and would otherwise be read as part of the
// escape.
INSTANTIATE_TEST_SUITE_P(Table, PathShown,
                         ::testing::Values(Shown{"plain.npc", "plain.npc", "plain.npc"},
                                           Shown{"caf\xC3\xA9.npc", "caf\xC3\xA9.npc", "caf\xE9.npc"},
                                           Shown{"\xE2\x82\xAC", "\xE2\x82\xAC", "\x80"},  // euro sign
                                           Shown{"\xCE\xA9mega", "\xCE\xA9mega", "?mega"},  // not in the code page
                                           Shown{"a\xFF"
                                                 "b",
                                                 "a\xEF\xBF\xBD"
                                                 "b",
                                                 "a?b"},  // not UTF-8
                                           Shown{"\xC3", "\xEF\xBF\xBD", "?"}));  // cut short

TEST(Path, ARecordTextBecomesTheSameCharactersInTheSystemsForm) {
    // Byte E9 becomes C3 A9, and 80, the euro sign in the code page, becomes E2 82 AC; the space
    // and the ASCII letters stay as they are.
    EXPECT_EQ(CPath::FromRecordText("Caf\xE9 \x80").Native(), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(CPath::FromRecordText("Troll").Native(), "Troll");
    EXPECT_EQ(CPath::FromUtf8("Caf\xC3\xA9").Native(), "Caf\xC3\xA9");
}

TEST(Path, FolderNameAndJoin) {
    const CPath file = CPath::FromUtf8("/home/cast/Troll.npc");
    EXPECT_EQ(file.Folder(), CPath::FromUtf8("/home/cast"));
    EXPECT_EQ(file.Name(), CPath::FromUtf8("Troll.npc"));
    // A bare name lies in the current folder, so Folder() gives a dot and not an empty path. The
    // next check keeps the slash for a file in the root, where cutting it off would leave nothing.
    EXPECT_EQ(CPath::FromUtf8("Troll.npc").Folder(), CPath::FromUtf8("."));
    EXPECT_EQ(CPath::FromUtf8("/Troll.npc").Folder(), CPath::FromUtf8("/"));

    EXPECT_EQ(CPath::FromUtf8("/home/cast") / CPath::FromUtf8("a/Troll.npc"),
              CPath::FromUtf8("/home/cast/a/Troll.npc"));
    // A slash already at the end isn't doubled, and below, an empty path on either side adds no
    // slash: an empty left side must not turn a relative name into one at the root.
    EXPECT_EQ(CPath::FromUtf8("/home/cast/") / CPath::FromUtf8("Troll.npc"), CPath::FromUtf8("/home/cast/Troll.npc"));
    EXPECT_EQ(CPath() / CPath::FromUtf8("Troll.npc"), CPath::FromUtf8("Troll.npc"));
    EXPECT_EQ(CPath::FromUtf8("/home/cast") / CPath(), CPath::FromUtf8("/home/cast"));
    // Plus appends to the name itself with no separator, unlike the slash operator.
    EXPECT_EQ(CPath::FromUtf8("Troll.npc") + ".tmp", CPath::FromUtf8("Troll.npc.tmp"));
}

TEST(Path, OrdersAndHashesByItsBytes) {
    // Capital A is 0x41 and small a is 0x61, so byte order puts the capital first and letter case
    // counts.
    EXPECT_LT(CPath::FromUtf8("A.npc"), CPath::FromUtf8("a.npc"));
    // Equal paths must hash alike for the second "a" to be dropped, which leaves two entries.
    std::unordered_set<CPath> seen{CPath::FromUtf8("a"), CPath::FromUtf8("a"), CPath::FromUtf8("b")};
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(CPath().empty());
}

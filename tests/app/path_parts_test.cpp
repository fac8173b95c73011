/*
 * Checks how a path is cut into folder and file name, and how a relative path is completed from
 * the working folder. A table of cases feeds one parameterized test of the cut, and a further test
 * replaces a whole path. The last test changes the working folder of the process and has to put it
 * back.
 */
#include <gtest/gtest.h>

#include "app/path_parts.h"
#include "platform/base/system.h"
#include "support/temp_folder.h"

namespace {

struct PathCase {
    const char* name;
    const char* path;
    const char* directory;
    const char* fileName;
};

class PathPartsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathPartsTest, SplitsFolderAndName) {
    CPathParts parts(CPath::FromUtf8(GetParam().path));
    EXPECT_EQ(parts.GetDirectory().Native(), GetParam().directory);
    EXPECT_EQ(parts.GetFileName().Native(), GetParam().fileName);
}

// In each case folder and name joined give the path again. A backslash takes precedence:
// "C:\\Chars/Bob.npc" is cut after "C:\\", and a slash counts only where there is no backslash.
const PathCase kCases[] = {
    {"Backslash", "C:\\Chars\\Razor.npc", "C:\\Chars\\", "Razor.npc"},
    {"ForwardSlash", "/home/me/chars/Razor.npc", "/home/me/chars/", "Razor.npc"},
    {"NoSeparator", "Razor.npc", "", "Razor.npc"},
    {"EndsInSeparator", "C:\\Chars\\", "C:\\Chars\\", ""},
    {"SlashAfterLastBackslashIsName", "C:\\Chars/Bob.npc", "C:\\", "Chars/Bob.npc"},
    {"Empty", "", "", ""},
    {"RootOnly", "/", "/", ""},
};

// The names become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Paths, PathPartsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(PathPartsSetPath, ReplacesBothParts) {
    CPathParts parts(CPath::FromUtf8("C:\\Chars\\Bob.npc"));
    parts.SetPath(CPath::FromUtf8("Ann.npc"));
    EXPECT_EQ(parts.GetDirectory().Native(), "");
    EXPECT_EQ(parts.GetFileName().Native(), "Ann.npc");
}

}  // namespace

// Completing a relative path keeps every character of the working folder's name: on Windows one the
// system's ANSI code page lacks (Cyrillic where it is Western), on POSIX bytes that are no UTF-8.
TEST(CompletePath, KeepsEveryCharacterOfTheWorkingFolder) {
    TempFolder dir;
#ifdef _WIN32
    const std::string strName = "\xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0 \xC4\x81";  // "Жанна ā"
#else
    const std::string strName = "Zo\xEB \xFF";  // Windows-1252 bytes, not UTF-8
#endif
    const CPath folder = CPath::FromUtf8(dir.Path()) / CPath::FromSystem(strName);
    ASSERT_EQ(sys::MakeFolder(folder), 0);
    const CPath before = sys::WorkingFolder();
    ASSERT_EQ(sys::SetWorkingFolder(folder), 0);
    const CPath completed = CompletePath(CPath::FromUtf8("Razor.npc"));
    const CPath here = sys::WorkingFolder();
    // Put back before the checks, since the working folder is shared by the whole process.
    ASSERT_EQ(sys::SetWorkingFolder(before), 0);
    const std::string sep(1, TempFolder::Separator());
    EXPECT_EQ(completed.Native(), here.Native() + sep + "Razor.npc");
    const std::string& full = completed.Native();
    EXPECT_NE(full.find(sep + strName + sep + "Razor.npc"), std::string::npos) << full;
}

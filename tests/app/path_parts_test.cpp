#include <gtest/gtest.h>

#include "app/path_parts.h"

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

const PathCase kCases[] = {
    {"Backslash", "C:\\Chars\\Razor.npc", "C:\\Chars\\", "Razor.npc"},
    {"ForwardSlash", "/home/me/chars/Razor.npc", "/home/me/chars/", "Razor.npc"},
    {"NoSeparator", "Razor.npc", "", "Razor.npc"},
    {"EndsInSeparator", "C:\\Chars\\", "C:\\Chars\\", ""},
    {"SlashAfterLastBackslashIsName", "C:\\Chars/Bob.npc", "C:\\", "Chars/Bob.npc"},
    {"Empty", "", "", ""},
    {"RootOnly", "/", "/", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathPartsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(PathPartsSetPath, ReplacesBothParts) {
    CPathParts parts(CPath::FromUtf8("C:\\Chars\\Bob.npc"));
    parts.SetPath(CPath::FromUtf8("Ann.npc"));
    EXPECT_EQ(parts.GetDirectory().Native(), "");
    EXPECT_EQ(parts.GetFileName().Native(), "Ann.npc");
}

}  // namespace

/*
 * Feeds raw command lines to StartPathFromCommandLine and compares the path that comes back with
 * the expected text. The rows of kCases drive the one parameterised test, and each row's name
 * becomes part of its test's name. An empty expected path means that no start file was found.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

struct CmdLineCase {
    const char* name;
    const char* cmdLine;
    const char* startPath;
};

class StartPathTest : public ::testing::TestWithParam<CmdLineCase> {};

TEST_P(StartPathTest, CleansTheCommandLine) {
    EXPECT_EQ(StartPathFromCommandLine(GetParam().cmdLine).Native(), GetParam().startPath);
}

// The path ends after the first lowercase .npc, so "a.npc b.npc" gives "a.npc" and text without
// one gives nothing.
const CmdLineCase kCases[] = {
    {"Empty", "", ""},
    {"Quoted", "\"C:\\Chars\\Bob.npc\"", "C:\\Chars\\Bob.npc"},
    {"FurtherArgumentDropped", "C:\\Chars\\Bob.npc /x", "C:\\Chars\\Bob.npc"},
    {"UnquotedSpaceStaysWhole", "C:\\My Chars\\Bob.npc", "C:\\My Chars\\Bob.npc"},
    {"OnlyFirstFileCounts", "a.npc b.npc", "a.npc"},
    {"UppercaseExtensionIgnored", "C:\\Chars\\BOB.NPC", ""},
    {"CutAfterFirstExtension", "C:\\old.npc.d\\Bob.npc", "C:\\old.npc"},
    {"OnlyQuotes", "\"\"\"\"", ""},
    {"ThreeQuotesEachSide", "\"\"\"Bob.npc\"\"\"", "Bob.npc"},
    {"QuotedWithArgumentAfter", "\"C:\\My Chars\\Bob.npc\" -v", "C:\\My Chars\\Bob.npc"},
    {"NoExtensionAtAll", "readme.txt", ""},
    {"UnixPath", "/home/me/Bob.npc", "/home/me/Bob.npc"},
    {"QuoteInsideKept", "say\"Bob.npc", "say\"Bob.npc"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, StartPathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CmdLineCase>& info) { return info.param.name; });

}  // namespace

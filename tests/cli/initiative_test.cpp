// folkrin-npc initiative: the order as a table or CSV, the same for the same seed, later passes, and
// the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/npc_files.h"
#include "support/temp_folder.h"
#include "tool_run.h"

namespace {

// The numbers become the modified Reaction and the modified count of dice, so the score is
// nReaction plus nDice six-sided dice. The folder must exist already.
void WriteFighter(const std::string& path, const std::string& name, int nReaction, int nDice) {
    CNPC npc;
    npc.SetStreetName(name);
    npc.SetStat(statReaction, valModified, static_cast<SHORT>(nReaction));
    npc.SetStat(statDice, valModified, static_cast<SHORT>(nDice));
    npc.SetStat(statBody, valNatural, 4);
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

// The framework builds a new fixture for each test, so each starts with a folder of its own
// holding just these three fighters, and a file added by one test is not seen by the next.
class Initiative : public ::testing::Test {
protected:
    TempFolder dir;
    void SetUp() override {
        // The scores can be 15 to 30 for Fast, 3 to 8 for Slow and 9 to 19 for Mid. Slow is
        // therefore last whatever the dice say, while Fast and Mid can change places.
        WriteFighter(dir.File("fast.npc"), "Fast", 12, 3);
        WriteFighter(dir.File("slow.npc"), "Slow", 2, 1);
        WriteFighter(dir.File("mid.npc"), "Mid", 7, 2);
    }
};

TEST_F(Initiative, PrintsTheOrderWithTheDiceAndTheSameSeedGivesTheSameTable) {
    const ToolRun a = Tool({"initiative", "--seed", "42", dir.Path()});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.err, "");
    const ToolRun b = Tool({"initiative", "--seed", "42", dir.Path()});
    EXPECT_EQ(a.out, b.out);
    // Fast (12 + 3d6, at least 15) always beats Slow (2 + 1d6, at most 8).
    const std::string& t = a.out;
    ASSERT_TRUE(t.rfind("Name  ", 0) == 0) << t;
    EXPECT_TRUE(Contains(t, "Reaction  Dice  Rolled")) << t;
    EXPECT_LT(t.find("Fast"), t.find("Slow")) << t;
    // The file in full in the CSV (the table cuts a long cell).
    const ToolRun csv = Tool({"initiative", "--seed", "42", "--csv", dir.Path()});
    EXPECT_TRUE(Contains(csv.out, dir.File("fast.npc"))) << csv.out;
    // Four line ends: the header and one row for each of the three fighters.
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 4) << t;
}

TEST_F(Initiative, ScoresAreReactionPlusTheDiceShown) {
    const ToolRun r = Tool({"initiative", "--seed", "7", "--csv", dir.File("fast.npc")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Name,File,Reaction,Dice,Rolled,Score,Pass
    const std::string line = r.out.substr(r.out.find("\r\n") + 2);
    std::vector<std::string> f;
    size_t at = 0;
    // Cuts at commas and ends at the '\r' of the record end. This takes no account of quoted
    // fields, so the name and the path must not need quotes.
    for (size_t comma; (comma = line.find_first_of(",\r", at)) != std::string::npos; at = comma + 1) {
        f.push_back(line.substr(at, comma - at));
        if (line[comma] == '\r') break;
    }
    ASSERT_EQ(f.size(), 7u) << r.out;
    EXPECT_EQ(f[0], "Fast");
    EXPECT_EQ(f[2], "12");
    EXPECT_EQ(f[3], "3");
    int nSum = 12;
    int nDice = 0;
    // Each character that is not a space must be one die. For dice of 4, 2 and 6 the sum is 12 + 4
    // + 2 + 6 = 24, and that must be the printed score.
    for (const char c : f[4]) {
        if (c == ' ') continue;
        ASSERT_TRUE(c >= '1' && c <= '6') << f[4];
        nSum += c - '0';
        ++nDice;
    }
    EXPECT_EQ(nDice, 3);
    EXPECT_EQ(f[5], std::to_string(nSum));
    EXPECT_EQ(f[6], "1");
}

TEST_F(Initiative, WithPassesTheLaterPassesFollowTenLower) {
    // A single fighter, so the rows of both passes are his. The pass is the last field, which is
    // why the checks include the record end.
    const ToolRun r = Tool({"initiative", "--seed", "1", "--passes", "--csv", dir.File("fast.npc")});
    ASSERT_EQ(r.status, 0) << r.err;
    // 15 to 30: pass 2 always (5 to 20), pass 3 when above 20.
    EXPECT_TRUE(Contains(r.out, ",1\r\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, ",2\r\n")) << r.out;
}

TEST_F(Initiative, WithoutASeedEachRunRollsAfresh) {
    std::set<std::string> outs;
    // The CSV shows each die, so one different die makes a different text. A run rolls 3 + 1 + 2 =
    // 6 dice, and seven runs would have to repeat the first: 7 * 6 = 42 equal dice.
    for (int i = 0; i < 8; ++i) outs.insert(Tool({"initiative", "--csv", dir.Path()}).out);
    EXPECT_GT(outs.size(), 1u);  // 8 equal rolls of 6 dice: 1 in 6^42
}

TEST_F(Initiative, AFileThatCannotBeReadIsNamedAndTheOthersStillRoll) {
    WriteBytes(dir.File("broken.npc"), "no character");
    // The whole folder is given: the damaged file turns the status to 1 and is named on the error
    // stream, and the order of the others is still printed.
    const ToolRun r = Tool({"initiative", "--seed", "3", dir.Path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "broken.npc")) << r.err;
    EXPECT_TRUE(Contains(r.out, "Fast")) << r.out;
}

TEST_F(Initiative, UsageErrorsGiveStatusTwo) {
    // The first list spells out its type because the type of the elements is deduced from it; the
    // bare braces after it could not supply one. A seed must be a number without a sign, and the
    // test makes no a.npc, so status 2 rather than 1 shows that the arguments are judged first.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"initiative"},
                                                 {"initiative", "--seed"},
                                                 {"initiative", "--seed", "x", "a.npc"},
                                                 {"initiative", "--seed", "-1", "a.npc"},
                                                 {"initiative", "--fast", "a.npc"},
                                                 {"initiative", ""}}) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Initiative, ThoseWhoAreDownAreListedLastWithTheirCondition) {
    CNPC npc;
    npc.SetStreetName("Out");
    // A Reaction of 30 already equals the best score Fast can reach, so a place after Slow can
    // only come from the condition.
    npc.SetStat(statReaction, valModified, 30);
    npc.SetDamage(damageStun, 10);
    SaveNpcFile(CPath::FromUtf8(dir.File("out.npc")), npc);
    const ToolRun r = Tool({"initiative", "--seed", "3", "--csv", dir.Path()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The condition stands in the last field, where the fighters who can act have their pass.
    EXPECT_TRUE(Contains(r.out, ",Unconscious\r\n")) << r.out;
    EXPECT_GT(r.out.find("Out,"), r.out.find("Slow,")) << r.out;
}

TEST_F(Initiative, NamesReachNeitherATerminalAsControlsNorASpreadsheetAsFormulas) {
    WriteFighter(dir.File("odd.npc"), "=HYPERLINK(1)\x1b[2J\x81", 1, 1);
    const ToolRun csv = Tool({"initiative", "--seed", "3", "--csv", dir.File("odd.npc")});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The apostrophe in front makes a spreadsheet take the cell as text instead of a formula. The
    // name is the first field, so it follows the header's record end directly.
    EXPECT_TRUE(Contains(csv.out, "\r\n'=HYPERLINK(1)")) << csv.out;
    const ToolRun table = Tool({"initiative", "--seed", "3", dir.File("odd.npc")});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_FALSE(Contains(table.out, "\x1b")) << table.out;
    EXPECT_FALSE(Contains(table.out, "\xC2\x81")) << table.out;  // the code page's 0x81, a C1 control in UTF-8
    // Each of the two control characters becomes one question mark and the printable rest stays.
    // The table needs no apostrophe, so the name begins with its own '='.
    EXPECT_TRUE(Contains(table.out, "=HYPERLINK(1)?[2J?")) << table.out;
}

}  // namespace

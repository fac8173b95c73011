/*
 * Exercises the character tool's commands inside the test process. A test usually sets up files in
 * a TempFolder, passes an argument list to Tool(), and then compares the returned status, output
 * text and error text with what is on disk. The reference files under kData belong together: the
 * troll exists as a record, as JSON and as a printed sheet, so a change of format must keep the
 * three in step. Towards the end some tests call NpcFromJson and NpcFromJsonInput directly,
 * because exact messages and the amount read are easier to observe there than through a command.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "model/npc_file.h"
#include "format/npc_json.h"
#include "cli/npc_tool.h"
#include "cli/tool_run.h"
#include "model/npc.h"

using Json = nlohmann::ordered_json;

TEST(NpcTool, NewWritesTheDefaultCharacter) {
    TempFolder dir;
    const std::string path = dir.File("fresh.npc");
    const ToolRun r = Tool({"new", path});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(path), ReadBytes(kData + "/default.npc"));
    // The fixed size catches a change that alters the code and the reference file together, which
    // the comparison above would let through.
    EXPECT_EQ(ReadBytes(path).size(), 151u);
}

TEST(NpcTool, NewDoesNotReplaceAnExistingFile) {
    TempFolder dir;
    const std::string path = dir.File("exists.npc");
    // The old content is read back at the end, so opening the file for writing before the check
    // for its existence would show up as lost text.
    WriteBytes(path, "precious");
    const ToolRun r = Tool({"new", path});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(r.err, path)) << r.err;
    EXPECT_TRUE(Contains(r.err, "already exists")) << r.err;
    EXPECT_EQ(ReadBytes(path), "precious");
}

TEST(NpcTool, ShowPrintsAReadableSheet) {
    const ToolRun r = Tool({"show", kData + "/troll.npc"});
    // An ASSERT ends the test here; after a failed command the checks below would only repeat the
    // same failure for every line.
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // Each entry is searched for by itself, so the order of the entries is not checked here.
    // Entries with several line breaks, such as the one from Skills to Cyberware, do pin down
    // which lines follow each other directly.
    for (const char* line : {
             "Street name: Grinder\n",
             "Real name:   M\xC3\xA1rta \"Gr\xC3\xAFnder\" Koval\n",  // converted to UTF-8
             "Race:        Troll\n",
             "Archetype:   yes\n",
             "  Owes money to everyone; costs 50\xE2\x82\xAC a night.\n",
             "  +1 Reach\n",
             "Body                  8         9\n",
             "Essence            6.00      4.55\n",
             "Reaction              1         2\n",
             "Threat rating:       4\n",
             "Pools:  Combat 2, Magic 0, Hacking 0, Rigging 0\n",
             "Armor:  Ballistic 5, Impact 3\n",
             "Damage: Stun 4, Physical 10, Overflow 3 (wound level 5)\n",
             "Condition: Dying\n",
             "Skills:\n  Unarmed Combat 6\n  Intimidation 4\nCyberware:\n",
             "Bioware:\n  (none)\n",
         }) {
        EXPECT_TRUE(Contains(r.out, line)) << "missing: " << line << "\nin:\n" << r.out;
    }
    EXPECT_FALSE(Contains(r.out, "\r")) << "line ends are shown as plain line breaks";
}

TEST(NpcTool, ShowPrintsControlCharactersAsQuestionMarks) {
    TempFolder dir;
    CNPC npc;
    // ESC, "]0;", a text and BEL form the terminal sequence that sets a window title, so printing
    // the name raw would let a record act on the terminal. Of the last two bytes, 0x81 is expected
    // as a question mark, while 0x80 is a real character and comes out as the euro sign in UTF-8.
    npc.SetStreetName("Bad\x1B]0;title\x07Name\x81\x80");
    // Holds a tab, a carriage return alone and a CR LF pair. The tab is kept, and both kinds of
    // line end give one line break, with each resulting line indented by two spaces.
    npc.SetGear("tab\there\rlone\r\nend");
    SaveNpcFile(CPath::FromUtf8(dir.File("c.npc")), npc);
    const ToolRun r = Tool({"show", dir.File("c.npc")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_TRUE(Contains(r.out, "Street name: Bad?]0;title?Name?\xE2\x82\xAC\n")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Gear:\n  tab\there\n  lone\n  end\n")) << r.out;
}

// The whole sheet of a full character, line for line: the layout scripts read stays as it is.
TEST(NpcTool, ShowGivesTheWholeSheetAsBefore) {
    // Compares every byte, including spacing and section order, which the search for single lines
    // in ShowPrintsAReadableSheet cannot see.
    const ToolRun r = Tool({"show", kData + "/troll.npc"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, ReadBytes(kData + "/troll-show.txt"));
}

// A folder shows every character below it, one after another in the natural order, each headed
// by its file; a damaged file is named and the others still show.
TEST(NpcTool, ShowOfAFolderShowsEveryCharacter) {
    TempFolder dir;
    // The names are chosen for the sort order: byte by byte "Echo 10" comes before "Echo 2", but
    // in natural order 2 comes before 10. The third lies one folder deeper, to show that the
    // search goes below the top folder.
    for (const char* name : {"Echo 10", "Echo 2", "sub/Inner"}) {
        // The parent is "cast" for the first two names and "cast/sub" for the third.
        // create_directories accepts a folder that is already there, so the second pass does not
        // fail.
        std::filesystem::create_directories(std::filesystem::path(dir.File(std::string("cast/") + name)).parent_path());
        CNPC npc;
        npc.SetStreetName(std::string("Street ") + name);
        SaveNpcFile(CPath::FromUtf8(dir.File(std::string("cast/") + name + ".npc")), npc);
    }
    // The expected text is put together from the sheets of the single files, so this test depends
    // only on the headings and the order, not on the layout of a sheet.
    const std::string sheet2 = Tool({"show", dir.File("cast/Echo 2.npc")}).out;
    const std::string sheet10 = Tool({"show", dir.File("cast/Echo 10.npc")}).out;
    const std::string sheetInner = Tool({"show", dir.File("cast/sub/Inner.npc")}).out;
    ToolRun r = Tool({"show", dir.File("cast")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // The first heading starts the output directly; the later ones begin with an extra line break
    // that sets them apart from the sheet before.
    EXPECT_EQ(r.out,
              "File:        " + dir.File("cast/Echo 2.npc") + "\n" + sheet2 +
                  "\nFile:        " + dir.File("cast/Echo 10.npc") + "\n" + sheet10 +
                  "\nFile:        " + dir.File("cast/sub/Inner.npc") + "\n" + sheetInner);

    // Two bytes are too few for a record. The run then ends with the file status although the
    // other sheets are printed, so a caller has to look at the status and not just at the output.
    WriteBytes(dir.File("cast/broken.npc"), "xx");
    r = Tool({"show", dir.File("cast")});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(r.err, "broken.npc")) << r.err;
    EXPECT_TRUE(Contains(r.out, "Street Echo 2") && Contains(r.out, "Street sub/Inner")) << r.out;

    // A folder without characters counts as a failure, so a mistyped folder name does not pass as
    // an empty success.
    std::filesystem::create_directory(dir.File("empty"));
    r = Tool({"show", dir.File("empty")});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(r.err, "\"" + dir.File("empty") + "\" holds no .npc file.")) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(NpcTool, ExportGivesTheKeysInRecordOrder) {
    const ToolRun r = Tool({"export", kData + "/troll.npc"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, ReadBytes(kData + "/troll.json"));
    // Json is ordered_json, which keeps the keys as they stand in the text. The default json type
    // would sort them by name, and the comparison below would say nothing about the exported
    // order.
    const Json j = Json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& item : j.items()) keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "streetName",         "realName",     "description",    "race",          "raceNotes",    "otherRaceNotes",
        "runMultiplier",      "naturalArmor", "naturalStats",   "modifiedStats", "raceDefaults", "threatRating",
        "professionalRating", "pools",        "ballisticArmor", "impactArmor",   "damage",       "skills",
        "cyberware",          "bioware",      "gear",           "spells",        "powers",       "archetype",
        "condition",          "woundLevel"};
    EXPECT_EQ(keys, expected);
    // These two follow from the damage and are written for the reader's benefit; import also works
    // without them, as ImportAcceptsTheDerivedKeysMissing shows.
    EXPECT_EQ(j["condition"], "Dying");
    EXPECT_EQ(j["woundLevel"], 5);
}

TEST(NpcTool, ImportOfTheExportGivesBackTheSameBytes) {
    TempFolder dir;
    // A record with every kind of awkward content.
    CNPC npc;
    std::string allBytes;
    // Covers every byte value, beginning with NUL. The std::string carries its length, so the NUL
    // does not end the name, and bytes without a printable character must survive the way through
    // JSON too.
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    npc.SetStreetName(allBytes);
    npc.SetDescription("line one\r\nline two\r\n");
    // 70000 characters are more than a 16-bit count can hold, and the 255 below is the largest
    // count that fits in one byte.
    npc.SetGear(std::string(70000, 'g'));
    npc.SetSpells(std::string(255, 's'));
    // These are the two ends of the signed 16-bit range, which import must still accept; the
    // values one step further are refused in the BadJson table.
    npc.SetStat(statBody, valNatural, -32768);
    npc.SetStat(statDice, valModified, 32767);
    // The two 32-bit fields get their extreme values. The archetype is printed as a yes or no on
    // the sheet, but its number has to come back unchanged.
    npc.SetRaceDefaults(INT32_MIN);
    npc.SetArchetype(INT32_MAX);
    npc.SetDamage(damageOverflow, -7);
    const std::string original = dir.File("original.npc");
    SaveNpcFile(CPath::FromUtf8(original), npc);

    const ToolRun exported = Tool({"export", original});
    ASSERT_EQ(exported.status, kExitOk) << exported.err;
    const std::string json = dir.File("c.json");
    WriteBytes(json, exported.out);
    const std::string copy = dir.File("copy.npc");
    const ToolRun imported = Tool({"import", json, copy});
    ASSERT_EQ(imported.status, kExitOk) << imported.err;
    // Equal bytes show that neither direction drops, rounds or normalizes anything, not even the
    // mixed line ends and the NUL.
    EXPECT_EQ(ReadBytes(copy), ReadBytes(original));

    // Together with the export test this checks the troll in both directions against stored files,
    // so an error that export and import share cannot cancel itself out.
    const ToolRun fixture = Tool({"import", kData + "/troll.json", dir.File("troll.npc")});
    ASSERT_EQ(fixture.status, kExitOk) << fixture.err;
    EXPECT_EQ(ReadBytes(dir.File("troll.npc")), ReadBytes(kData + "/troll.npc"));
}

TEST(NpcTool, ImportReplacesAnExistingFile) {
    TempFolder dir;
    const std::string path = dir.File("old.npc");
    WriteBytes(path, ReadBytes(kData + "/default.npc"));
    const ToolRun r = Tool({"import", kData + "/troll.json", path});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(ReadBytes(path), ReadBytes(kData + "/troll.npc"));
    // The listing must hold just the one name, so an import that goes through a temporary file has
    // to leave none behind.
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"old.npc"});
}

// An import over its own input would destroy it: refused whatever the spelling, nothing written.
TEST(NpcTool, ImportOverItsOwnInputIsRefused) {
    TempFolder dir;
    const std::string json = ReadBytes(kData + "/troll.json");
    WriteBytes(dir.File("troll.json"), json);
    // The second spelling names the same file with a "/./" in the path, so comparing the two
    // arguments as text would not notice that input and output are one file.
    for (const std::string& output : {dir.File("troll.json"), dir.Path() + "/./troll.json"}) {
        const ToolRun r = Tool({"import", dir.File("troll.json"), output});
        // This counts as a wrong call and not as a file failure, and the message quotes the output
        // as it was typed.
        EXPECT_EQ(r.status, kExitUsage) << r.err;
        EXPECT_TRUE(Contains(r.err, "\"" + output + "\" is the input")) << r.err;
        EXPECT_EQ(ReadBytes(dir.File("troll.json")), json);
    }
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"troll.json"});
}

// One way to spoil a valid record. The mutate member is a plain function pointer, so the lambdas
// in the table must not capture anything.
struct BadJson {
    const char* pszName;
    void (*mutate)(Json&);
    const char* pszKey;  // must be named in the message
    const char* pszWhat;  // and this part of the reason
};

class NpcToolImportRejects : public ::testing::TestWithParam<BadJson> {};

// Runs the same spoiled input twice, once towards a new file and once over an existing one: the
// first must not be created and the second must keep its content. The message has to name the
// input file, the key in quotes and the reason.
TEST_P(NpcToolImportRejects, NamesTheKeyAndWritesNothing) {
    const BadJson& c = GetParam();
    TempFolder dir;
    // Starting from the complete troll leaves the mutation as the one defect, so the message can
    // only be about the key under test.
    Json j = Json::parse(ReadBytes(kData + "/troll.json"));
    c.mutate(j);
    const std::string json = dir.File("bad.json");
    WriteBytes(json, j.dump());
    const std::string target = dir.File("out.npc");
    const std::string existing = dir.File("existing.npc");
    WriteBytes(existing, "keep me");

    const ToolRun r = Tool({"import", json, target});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Contains(r.err, json)) << r.err;
    EXPECT_TRUE(Contains(r.err, std::string("\"") + c.pszKey + "\"")) << r.err;
    EXPECT_TRUE(Contains(r.err, c.pszWhat)) << r.err;
    EXPECT_FALSE(Exists(target));

    const ToolRun r2 = Tool({"import", json, existing});
    EXPECT_EQ(r2.status, kExitFile);
    EXPECT_EQ(ReadBytes(existing), "keep me");
    // Besides the input and the untouched target nothing may remain, including partly written
    // files.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"bad.json", "existing.npc"}));
}

// The range rows sit one step past the limits: 32768 and -32769 for 16 bits, 2147483648 and
// -2147483649 for 32 bits. 18446744073709551615 is the largest unsigned 64-bit value; converted to
// signed it would become -1 and slip through a range check. The first member becomes part of the
// test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, NpcToolImportRejects,
    ::testing::Values(
        BadJson{"MissingKey", [](Json& j) { j.erase("gear"); }, "gear", "missing"},
        BadJson{"TextAsNumber", [](Json& j) { j["race"] = 5; }, "race", "expected a text"},
        BadJson{"NumberAsText", [](Json& j) { j["runMultiplier"] = "3"; }, "runMultiplier", "whole number"},
        BadJson{"Fraction", [](Json& j) { j["impactArmor"] = 3.5; }, "impactArmor", "whole number"},
        BadJson{"FlagAsBoolean", [](Json& j) { j["archetype"] = true; }, "archetype", "whole number"},
        BadJson{"Above16Bits", [](Json& j) { j["threatRating"] = 32768; }, "threatRating", "32768 is outside"},
        BadJson{"Below16Bits", [](Json& j) { j["naturalArmor"] = -32769; }, "naturalArmor", "-32769 is outside"},
        BadJson{"Above32Bits", [](Json& j) { j["raceDefaults"] = 2147483648LL; }, "raceDefaults", "outside"},
        BadJson{"Below32Bits", [](Json& j) { j["archetype"] = -2147483649LL; }, "archetype", "outside"},
        BadJson{"HugeNumber", [](Json& j) { j["ballisticArmor"] = 18446744073709551615ULL; }, "ballisticArmor",
                "outside"},
        BadJson{"ShortArray", [](Json& j) { j["naturalStats"].erase(9); }, "naturalStats", "array of 10"},
        BadJson{"ArrayAsNumber", [](Json& j) { j["pools"] = 4; }, "pools", "array of 4"},
        BadJson{"ArrayElementType", [](Json& j) { j["damage"][1] = "x"; }, "damage", "[1]"},
        BadJson{"ArrayElementRange", [](Json& j) { j["modifiedStats"][3] = 40000; }, "modifiedStats", "[3]"},
        BadJson{"UnknownKey", [](Json& j) { j["hitPoints"] = 12; }, "hitPoints", "unknown"},
        BadJson{"NotInCodePage", [](Json& j) { j["skills"] = "Gr\xC4\x81nder"; }, "skills", "cannot be stored"},
        BadJson{"EmojiNotInCodePage", [](Json& j) { j["streetName"] = "\xF0\x9F\x98\x80"; }, "streetName",
                "cannot be stored"},
        BadJson{"ConditionType", [](Json& j) { j["condition"] = 3; }, "condition", "expected a text"},
        BadJson{"WoundLevelType", [](Json& j) { j["woundLevel"] = "5"; }, "woundLevel", "whole number"}),
    [](const ::testing::TestParamInfo<BadJson>& info) { return info.param.pszName; });

TEST(NpcTool, ImportRejectsMalformedJson) {
    TempFolder dir;
    const std::string target = dir.File("out.npc");
    struct Case {
        std::string text;
        const char* pszWhat;
    };
    std::string troll = ReadBytes(kData + "/troll.json");
    // Drops the first two characters of the troll, its opening brace and line break, and puts a
    // new beginning with its own "gear" in front. The text stays valid JSON with the key in it
    // twice, which must be refused and not settled by letting one value win. This relies on
    // troll.json starting with exactly those two characters.
    const std::string dup = "{\n  \"gear\": \"a\",\n" + troll.substr(2);
    // The last row is well-formed but nested 100000 levels deep, so reading it with one call per
    // level could exhaust the stack. In the broken UTF-8 row, 0xC3 announces a second byte, and
    // the closing quote cannot be one.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2]", "expected a JSON object"},
        {"{\"streetName\": \"\xC3\"}", "not valid JSON"},  // broken UTF-8
        {dup, "\"gear\" appears more than once"},
        {troll + "x", "not valid JSON"},
        {"{\"runMultiplier\": 1e999}", "not valid JSON"},  // beyond a double
        {std::string(100000, '[') + std::string(100000, ']'), "expected a JSON object"},
    };
    for (const Case& c : cases) {
        const std::string json = dir.File("bad.json");
        WriteBytes(json, c.text);
        const ToolRun r = Tool({"import", json, target});
        // The text is cut to 40 characters because the nested row would otherwise put 200000
        // brackets into the log.
        EXPECT_EQ(r.status, kExitFile) << c.text.substr(0, 40);
        EXPECT_TRUE(Contains(r.err, c.pszWhat)) << r.err;
        EXPECT_FALSE(Exists(target));
    }
}

// Without the two derived keys the resulting record has the same bytes, so they add nothing to it.
// When present they are still checked for their type, as the last two rows of the BadJson table
// show.
TEST(NpcTool, ImportAcceptsTheDerivedKeysMissing) {
    TempFolder dir;
    Json j = Json::parse(ReadBytes(kData + "/troll.json"));
    j.erase("condition");
    j.erase("woundLevel");
    WriteBytes(dir.File("t.json"), j.dump());
    const ToolRun r = Tool({"import", dir.File("t.json"), dir.File("t.npc")});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(ReadBytes(dir.File("t.npc")), ReadBytes(kData + "/troll.npc"));
}

struct UsageCase {
    std::vector<std::string> args;
    const char* pszWhat;
};

// None of the files named here exists, yet the status is the one for usage: the arguments are
// checked before a file is touched. The first row passes no arguments at all.
TEST(NpcTool, UsageErrorsExitWith2) {
    const UsageCase cases[] = {
        {{}, "a command is missing"},
        {{"frobnicate", "a.npc"}, "unknown command"},
        {{"show"}, "one file name"},
        {{"show", "a.npc", "b.npc"}, "one file name"},
        {{"new"}, "one file name"},
        {{"export"}, "one file name"},
        {{"import", "a.json"}, "two file names"},
        {{"import", "a.json", "b.npc", "c"}, "two file names"},
        {{"show", ""}, "empty"},
        {{"--help", "x"}, "no arguments"},
        {{"--version", "x"}, "no arguments"},
    };
    for (const UsageCase& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, kExitUsage) << c.pszWhat;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Contains(r.err, c.pszWhat)) << r.err;
        EXPECT_TRUE(Contains(r.err, "usage:")) << r.err;
    }
    // Help that was asked for goes to the normal output with a success status, while the same
    // usage text after a mistake goes to the error output.
    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_TRUE(Contains(help.out, "usage:"));
}

// The version printed is the project's, as CMake knows it.
TEST(NpcTool, VersionPrintsTheProjectVersion) {
    const ToolRun r = Tool({"--version"});
    EXPECT_EQ(r.status, kExitOk);
    // FOLKRIN_PROJECT_VERSION comes in as a macro from the build, so raising the project version
    // needs no change here.
    EXPECT_EQ(r.out, std::string("folkrin-npc ") + FOLKRIN_PROJECT_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Contains(NpcToolUsage(), "--version"));
}

TEST(NpcTool, FileFailuresExitWith1NamingFileAndCause) {
    TempFolder dir;
    const std::string truncated = dir.File("cut.npc");
    // Keeps the first 200 bytes of the troll, which ends inside the record, so reading fails
    // halfway and not at the start.
    WriteBytes(truncated, ReadBytes(kData + "/troll.npc").substr(0, 200));
    const std::string readOnly = dir.File("ro.npc");
    WriteBytes(readOnly, "ro");
    // The folder itself stays writable, so replacing the file by renaming another over it would be
    // possible. The import must refuse all the same.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    struct Case {
        std::vector<std::string> args;
        std::string file;
        const char* pszCause;
    };
    // The folder "no" is never created, which makes its rows fail on the path and not on the file.
    // In the import rows either side can be at fault, and the file column says which of the two
    // the message has to name.
    const Case cases[] = {
        {{"show", dir.File("none.npc")}, dir.File("none.npc"), "not found"},
        {{"export", dir.File("none.npc")}, dir.File("none.npc"), "not found"},
        {{"show", truncated}, truncated, "end of file"},
        {{"export", truncated}, truncated, "end of file"},
        // A folder shows its characters; here every one is damaged, and each is named.
        {{"show", dir.Path()}, truncated, "end of file"},
        {{"new", dir.File("no/folder.npc")}, dir.File("no/folder.npc"), "not a valid path"},
        {{"import", dir.File("none.json"), dir.File("x.npc")}, dir.File("none.json"), "not found"},
        {{"import", kData + "/troll.json", readOnly}, readOnly, "denied"},
        {{"import", kData + "/troll.json", dir.File("no/x.npc")}, dir.File("no/x.npc"), "not a valid path"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, kExitFile) << c.args[0] << " " << c.file;
        EXPECT_EQ(r.out, "") << "no partial output";
        EXPECT_TRUE(Contains(r.err, c.file)) << r.err;
        EXPECT_TRUE(Contains(r.err, c.pszCause)) << r.err;
    }
    EXPECT_EQ(ReadBytes(readOnly), "ro");
    // The listing is taken after all rows, so it also proves that the failed new and import calls
    // left no file behind.
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"cut.npc", "ro.npc"}));
}

namespace {

// The troll's JSON with the value of one key replaced by raw JSON text.
std::string TrollWith(const std::string& key, const std::string& rawValue) {
    Json j = Json::parse(ReadBytes(kData + "/troll.json"));
    // The placeholder is needed because a Json value cannot hold what the callers want to insert,
    // such as an integer beyond 64 bits or a broken text.
    j[key] = "@@";
    std::string text = j.dump();
    // Replaces the four characters of the placeholder, quotes included, so rawValue lands in the
    // text exactly as given. Only the first match is replaced, so the troll itself must not
    // contain this text.
    text.replace(text.find("\"@@\""), 4, rawValue);
    return text;
}

}  // namespace

TEST(NpcTool, ImportRefusalsNameTheRealCause) {
    struct Case {
        const char* pszName;
        std::string text;
        std::string what;
    };
    const std::string longText(1 << 20, 'a');
    // The parser turns an integer beyond 64 bits into a floating-point number, yet the messages
    // must show the digits as written. In the last row the length 5 is passed because the
    // constructor would otherwise stop at the NUL; two spaces come before it, so it is byte 3,
    // counted from 1.
    const Case cases[] = {
        {"WholeNumberBeyond64Bits", TrollWith("runMultiplier", "123456789012345678901234567890"),
         "key \"runMultiplier\": 123456789012345678901234567890 is outside the signed 16-bit range"},
        {"NegativeBeyond64BitsInAnArray", TrollWith("pools", "[0, -99999999999999999999999, 0, 0]"),
         "key \"pools\"[1]: -99999999999999999999999 is outside the signed 16-bit range"},
        {"WholeNumberBeyond64BitsForAText", TrollWith("gear", "123456789012345678901234567890"),
         "key \"gear\": expected a text, found a whole number beyond 64 bits"},
        {"NestedBelowTheArrays", TrollWith("damage", std::string(100000, '[') + std::string(100000, ']')),
         "key \"damage\": nested too deeply"},
        {"NestedInAnObject", TrollWith("gear", "{\"a\": {\"b\": 1}}"), "key \"gear\": nested too deeply"},
        {"NulAfterTheObject", ReadBytes(kData + "/troll.json") + std::string(1, '\0') + "rest", "a NUL byte at byte"},
        {"NulBeforeTheObject", std::string("  \0{}", 5), "a NUL byte at byte 3;"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NpcFromJson(c.text, &error), nullptr) << c.pszName;
        EXPECT_TRUE(Contains(error, c.what)) << c.pszName << ": " << error;
    }
}

// The stray 0xC3 stands at the very end of the text, so the parser has taken in the whole megabyte
// as one token before it stops.
TEST(NpcTool, ImportQuotesNoMoreThanABitOfABadText) {
    // The parser quotes the token it stopped in; a text of a megabyte is not printed whole.
    const std::string text = TrollWith("gear", "\"" + std::string(1 << 20, 'a') + "\xC3\"");
    std::string error;
    EXPECT_EQ(NpcFromJson(text, &error), nullptr);
    EXPECT_TRUE(Contains(error, "not valid JSON")) << error.substr(0, 200);
    EXPECT_LT(error.size(), 400u);
}

// Builds "[1" followed by 99999 times ",1", which makes 100000 elements. The message must give the
// full count, so counting cannot end at the first element too many.
TEST(NpcTool, ImportCountsTheElementsOfALongArray) {
    std::string many = "[1";
    for (int i = 1; i < 100000; ++i) many += ",1";
    many += "]";
    std::string error;
    EXPECT_EQ(NpcFromJson(TrollWith("pools", many), &error), nullptr);
    EXPECT_TRUE(Contains(error, "key \"pools\": expected an array of 4 whole numbers, found an array of 100000"))
        << error;
}

TEST(NpcTool, ImportReadsNoMoreThanItsBound) {
    const std::string troll = ReadBytes(kData + "/troll.json");
    // An input that ends within the bound is read whole; one byte more is refused.
    for (const uint64_t nMax : {uint64_t{troll.size()}, uint64_t{troll.size() - 1}}) {
        size_t nDone = 0;
        std::string error;
        // The input is a function that fills a buffer and returns how many bytes it wrote. Once
        // the whole troll has been handed out, the minimum below becomes 0, and that marks the
        // end.
        const auto pNpc = NpcFromJsonInput(
            [&](char* pBuf, size_t nCount) {
                const size_t n = std::min(nCount, troll.size() - nDone);
                std::copy_n(troll.data() + nDone, n, pBuf);
                nDone += n;
                return n;
            },
            nMax, &error);
        EXPECT_EQ(pNpc != nullptr, nMax == troll.size()) << nMax << ": " << error;
        if (nMax < troll.size()) {
            EXPECT_TRUE(Contains(error, "goes on beyond")) << error;
        }
    }
    // An input that goes on for ever (white space, which the parser skips) ends at the bound.
    const uint64_t nMax = uint64_t{1} << 20;
    uint64_t nRead = 0;
    std::string error;
    const auto pNpc = NpcFromJsonInput(
        [&](char* pBuf, size_t nCount) {
            // The buffer is always filled completely, so this input never reports an end, and the
            // bound is the one thing that can stop the reading.
            std::fill_n(pBuf, nCount, ' ');
            nRead += nCount;
            return nCount;
        },
        nMax, &error);
    EXPECT_EQ(pNpc, nullptr);
    EXPECT_TRUE(Contains(error, "the input goes on beyond 1 MiB")) << error;
    // Allows 65536 bytes beyond the bound, since reading goes by whole buffers and the excess is
    // noticed only after one has been filled.
    EXPECT_LE(nRead, nMax + (1 << 16)) << "reading stops at the bound";
}

TEST(NpcTool, PathFailuresSayWhatIsWrongWithThePath) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, and its name limits differ";
#else
    TempFolder dir;
    // The two links point at each other, so following either never reaches a file. The targets are
    // relative and resolve inside the temporary folder.
    ASSERT_EQ(::symlink("b.npc", dir.File("a.npc").c_str()), 0);
    ASSERT_EQ(::symlink("a.npc", dir.File("b.npc").c_str()), 0);
    // The name has 304 characters with its ending, more than the 255 that common file systems
    // allow for one name.
    const std::string longName = dir.File(std::string(300, 'n') + ".npc");
    struct Case {
        std::vector<std::string> args;
        const char* pszCause;
    };
    const Case cases[] = {
        {{"new", longName}, "is too long"},
        {{"show", longName}, "is too long"},
        {{"import", kData + "/troll.json", longName}, "is too long"},
        {{"show", dir.File("a.npc")}, "loop of symbolic links"},
        {{"import", kData + "/troll.json", dir.File("a.npc")}, "loop of symbolic links"},
        {{"import", longName, dir.File("x.npc")}, "is too long"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, kExitFile) << c.args[0];
        EXPECT_TRUE(Contains(r.err, c.pszCause)) << r.err;
        // The folder exists in all these rows, so a message blaming it would send the user looking
        // in the wrong place.
        EXPECT_FALSE(Contains(r.err, "missing or is not a folder")) << r.err;
    }
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"a.npc", "b.npc"}));
#endif
}

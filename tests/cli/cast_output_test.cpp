// What folkrin-npc writes for a cast: the JSON of every byte a text may hold, file names kept
// exactly in JSON Lines and in the table's File column.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "format/npc_json.h"
#include "format/npc_lines.h"
#include "cli/npc_table.h"
#include "cli/tool_run.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "platform/base/codepage.h"
#include "rules/damage.h"
#include "support/temp_folder.h"

using Json = nlohmann::ordered_json;

namespace {

// Checks the command-line tool's output byte by byte, from JSON and CSV to the table on a terminal
// and the error messages. The first test compares the program's JSON writers with a reference
// built by a general serializer. Most others save characters into a temporary folder, run Tool on
// it and examine the status, output and errors it returns; CSV is read back through a small parser
// so that quoting is undone before comparing. Two tests also call the cell functions directly,
// where single cases are easier to state.
std::string EveryByte() {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    return all;
}

// The export as the general JSON serializer writes it, key by key: one key a line, each value compact.
std::string SerializerExport(const CNPC& npc) {
    std::string out;
    auto key = [&](const char* name, const Json& v) {
        // The first key opens the object because out is still empty; later keys put a comma before
        // themselves. The closing brace is added on return, so the layout relies on at least one
        // key.
        out += out.empty() ? "{\n  " : ",\n  ";
        out += Json(name).dump() + ": " + v.dump();
    };
    // The texts hold one byte per character in code page 1252, while the serializer throws on a
    // string that is not UTF-8.
    auto text = [&](const char* name, const CString& s) { key(name, Json(Cp1252ToUtf8(s))); };
    auto array = [&](const char* name, int n, auto get) {
        // Made an array from the start; a default Json would stay null if nothing were pushed.
        Json a = Json::array();
        for (int i = 0; i < n; ++i) a.push_back(get(i));
        key(name, a);
    };
    // The result is compared as a whole string, so the order of these calls is the key order the
    // export must have.
    text("streetName", npc.GetStreetName());
    text("realName", npc.GetRealName());
    text("description", npc.GetDescription());
    text("race", npc.GetRace());
    text("raceNotes", npc.GetRaceNotes());
    text("otherRaceNotes", npc.GetOtherRaceNotes());
    key("runMultiplier", npc.GetRunMultiplier());
    key("naturalArmor", npc.GetNaturalArmor());
    array("naturalStats", kStatCount, [&](int i) { return npc.GetStat(i, valNatural); });
    array("modifiedStats", kStatCount, [&](int i) { return npc.GetStat(i, valModified); });
    key("raceDefaults", npc.GetRaceDefaults());
    key("threatRating", npc.GetThreatRating());
    key("professionalRating", npc.GetProfessionalRating());
    array("pools", kPoolCount, [&](int i) { return npc.GetPool(i); });
    key("ballisticArmor", npc.GetBallisticArmor());
    key("impactArmor", npc.GetImpactArmor());
    array("damage", kDamageTrackCount, [&](int i) { return npc.GetDamage(i); });
    text("skills", npc.GetSkills());
    text("cyberware", npc.GetCyberware());
    text("bioware", npc.GetBioware());
    text("gear", npc.GetGear());
    text("spells", npc.GetSpells());
    text("powers", npc.GetPowers());
    key("archetype", npc.GetArchetype());
    key("condition", ConditionText(npc.GetCondition()));
    key("woundLevel", npc.GetWoundLevel());
    return out + "\n}\n";
}

// Fills a character with what is hard to write: each byte value including 0, a quote and a
// backslash, and numbers at both ends of the signed 16-bit range. In the gear text the bytes that
// need escaping come after 70,000 plain ones.
void FillEveryByte(CNPC& npc) {
    const std::string all = EveryByte();
    npc.SetStreetName(all);
    npc.SetDescription(all + all);
    npc.SetGear(std::string(70000, 'x') + all);  // longer than a piece of the output
    npc.SetPowers("\"\\");
    npc.SetStat(statBody, valModified, -32768);
    npc.SetPool(1, 32767);
    npc.SetDamage(0, 7);
}

}  // namespace

TEST(CastOutput, EveryByteOfATextIsWrittenAsTheSerializerWritesIt) {
    CNPC npc;
    FillEveryByte(npc);
    const std::string expected = SerializerExport(npc);
    EXPECT_EQ(NpcToJson(npc), expected);
    std::ostringstream streamed;
    WriteNpcJson(streamed, npc);
    EXPECT_EQ(streamed.str(), expected);

    // A line is the same JSON without the space between tokens, after its file.
    Json line = Json::parse(NpcToJsonLine(npc, "a.npc"));
    // ordered_json keeps the keys as they were read, so begin() is the first key of the line.
    EXPECT_EQ(line.begin().key(), "file");
    line.erase("file");
    // Parsing and dumping both sides removes the difference in spacing, while key order and values
    // still count.
    EXPECT_EQ(line.dump(), Json::parse(expected).dump());
}

TEST(CastOutput, AFileNameThatIsNotUtf8IsKeptExactly) {
#ifdef _WIN32
    GTEST_SKIP() << "file names on Windows are UTF-16: a name cannot hold bytes that are not UTF-8";
#else
    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    // The first two names hold a lone byte that is not UTF-8, the third the same letter as the
    // first in valid UTF-8. Any repair of the bad bytes would make names fall together.
    for (const char* name : {"caf\xE9.npc", "caf\xE8.npc", "caf\xC3\xA9.npc"}) {
        CNPC npc;
        npc.SetStreetName(std::string("Street ") + name);
        SaveNpcFile(CPath::FromUtf8(dir.File("cast/") + name), npc);
    }
    const ToolRun r = Tool({"export", dir.File("cast")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::vector<std::string> files;
    std::istringstream lines(r.out);
    for (std::string text; std::getline(lines, text);) {
        const Json line = Json::parse(text);
        std::string name;
        if (line.contains("fileBytes")) {
            // Second key, directly after the file name.
            EXPECT_EQ(std::next(line.begin()).key(), "fileBytes");
            // Every character of "fileBytes" is one byte of the name.
            const std::string utf8 = line["fileBytes"].get<std::string>();
            // Undoes the mapping of bytes to characters: a byte from 0x80 up was written as the
            // character of that number, two bytes in UTF-8. For 0xE9 these are C3 A9, and (0x03 <<
            // 6) | 0x29 gives 0xE9 again. The inner ++i consumes the second byte.
            for (size_t i = 0; i < utf8.size(); ++i) {
                const auto b = static_cast<unsigned char>(utf8[i]);
                if (b < 0x80) {
                    name += utf8[i];
                } else {
                    name += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
                }
            }
        } else {
            // Without "fileBytes" the name was valid UTF-8 and "file" holds it exactly.
            name = line["file"].get<std::string>();
        }
        files.push_back(name);
    }
    // A folder is listed in no fixed order. std::string compares bytes as unsigned, so C3 comes
    // before E8 and E9.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{dir.File("cast/caf\xC3\xA9.npc"), dir.File("cast/caf\xE8.npc"),
                                        dir.File("cast/caf\xE9.npc")}));

    // The import of these lines leaves "fileBytes" out, as it does "file".
    WriteBytes(dir.File("cast.jsonl"), r.out);
    std::filesystem::create_directory(dir.File("out"));
    const ToolRun imported = Tool({"import", "--lines", dir.File("cast.jsonl"), dir.File("out")});
    EXPECT_EQ(imported.status, kExitOk) << imported.err;
    // Three lines must give three files, none written over another.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 3);
    // Also where "fileBytes" is not where the export puts it.
    Json moved = Json::parse(r.out.substr(0, r.out.find('\n')));
    // The first line may belong to the file with the valid name and then has no "fileBytes"; any
    // string will do for this check.
    const Json bytes = moved.contains("fileBytes") ? moved["fileBytes"] : Json("x");
    // Erased and set again, because assigning to an existing key would keep its place, while a new
    // key goes to the end.
    moved.erase("fileBytes");
    moved["streetName"] = "Moved";
    moved["fileBytes"] = bytes;
    WriteBytes(dir.File("moved.jsonl"), moved.dump() + "\n");
    const ToolRun movedImport = Tool({"import", "--lines", dir.File("moved.jsonl"), dir.File("out")});
    EXPECT_EQ(movedImport.status, kExitOk) << movedImport.err;

    // The File column of the CSV and of the table keeps them apart too.
    const ToolRun csv = Tool({"table", "--csv", dir.File("cast")});
    ASSERT_EQ(csv.status, kExitOk) << csv.err;
    for (const char* cell : {"caf%E9.npc", "caf%E8.npc", "caf\xC3\xA9.npc"}) {
        EXPECT_TRUE(Contains(csv.out, dir.File("cast/") + cell)) << csv.out;
    }
    const ToolRun table = Tool({"table", dir.File("cast")});
    EXPECT_TRUE(Contains(table.out, "caf%E9.npc")) << table.out;
    EXPECT_TRUE(Contains(table.out, "caf%E8.npc")) << table.out;
#endif
}

// Bytes that are not part of valid UTF-8 are coded one by one as "%" and two hex digits. The "%"
// itself has to be coded too: otherwise a file really named "caf%E9.npc" would show the same cell
// as one holding the byte E9.
TEST(CastOutput, TheFileColumnEncodesOnlyWhatWouldBeLost) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain/a b.npc", "plain/a b.npc"},
        {"50%.npc", "50%25.npc"},  // a "%" of the name is never read as a code
        {"caf\xC3\xA9 \xE2\x82\xAC.npc", "caf\xC3\xA9 \xE2\x82\xAC.npc"},  // UTF-8 stays
        {"caf\xE9.npc", "caf%E9.npc"},
        {"\xC3.npc", "%C3.npc"},  // cut short
        {"\xED\xA0\x80", "%ED%A0%80"},  // a surrogate is no UTF-8
    };
    for (const auto& [name, cell] : cases) EXPECT_EQ(FileNameCell(name), cell) << name;
}

namespace {

// The fields of one CSV record (quotes resolved); the record ends at CR LF outside quotes.
std::vector<std::string> CsvRecord(const std::string& csv, size_t nRecord) {
    // One field from the start, since a record without a comma still has one.
    std::vector<std::string> fields(1);
    // Number of the record being read. The scan starts at the beginning of the text for any
    // record, because a CR LF inside quotes ends none and so cannot be used to skip ahead.
    size_t n = 0;
    bool bQuoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (bQuoted) {
            // Two quotes inside a quoted field stand for one, so "a""b" reads as a"b. The second
            // is skipped, or it would close the field.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                if (n == nRecord) fields.back() += '"';
                ++i;
            } else if (c == '"') {
                bQuoted = false;
            } else if (n == nRecord) {
                fields.back() += c;
            }
        } else if (c == '"') {
            bQuoted = true;
        } else if (c == ',') {
            if (n == nRecord) fields.emplace_back();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            if (n == nRecord) return fields;
            ++n;
            ++i;
        } else if (n == nRecord) {
            fields.back() += c;
        }
    }
    // Reached when the text ends without CR LF, and also for a record number past the last, which
    // gives one empty field and no error.
    return fields;
}

}  // namespace

TEST(CastOutput, TheTableCutsALongCellAndCsvKeepsItWhole) {
    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    CNPC npc;
    npc.SetStreetName(std::string(1 << 20, 'S'));  // a megabyte of street name
    npc.SetRealName("Short");
    SaveNpcFile(CPath::FromUtf8(dir.File("cast/long.npc")), npc);
    const ToolRun table = Tool({"table", dir.File("cast")});
    ASSERT_EQ(table.status, kExitOk) << table.err;
    // The bound is far below the megabyte in the cell, so it fails if the name is written whole.
    EXPECT_LT(table.out.size(), 2000u);
    // The line break ties the match to the start of a row. 39 letters and the ellipsis fill 40
    // columns, then two spaces lead to the next cell.
    EXPECT_TRUE(Contains(table.out, "\n" + std::string(39, 'S') + "\xE2\x80\xA6  Short")) << table.out.substr(0, 300);
    const ToolRun csv = Tool({"table", "--csv", dir.File("cast")});
    ASSERT_EQ(csv.status, kExitOk) << csv.err;
    // Record 0 is the header, so the character is record 1.
    EXPECT_EQ(CsvRecord(csv.out, 1).at(0), std::string(1 << 20, 'S'));
}

TEST(CastOutput, TheTableSendsNoControlCharacterToATerminal) {
    using namespace std::literals;
    // The sv suffix keeps the zero byte, where a plain literal would end. Each control character
    // becomes one "?", and the rest of the escape sequence stays as visible text: ESC [31m turns
    // into "?[31m".
    EXPECT_EQ(TerminalCell("a\x07"
                           "b\x1B[31mc\x7F"
                           "d\x08\x00"
                           "e"sv,
                           40),
              "a?b?[31mc?d??e");
    // Tab, CR and LF become a space each, hence two before "end".
    EXPECT_EQ(TerminalCell("tab\tline\r\nend", 40), "tab line  end");
    EXPECT_EQ(TerminalCell("c1 \xC2\x9B"
                           "1m \xC2\xA0 \xC3\xA9",
                           40),
              "c1 ?1m \xC2\xA0 \xC3\xA9");  // CSI as one byte
    // The width counts characters, not bytes: the euro sign takes three bytes but one column.
    // Seven characters do not fit in four, so three stay and the ellipsis is the fourth.
    EXPECT_EQ(TerminalCell("\xE2\x82\xAC"
                           "abcdef",
                           4),
              "\xE2\x82\xAC"
              "ab\xE2\x80\xA6");
    EXPECT_EQ(TerminalCell("abcd", 4), "abcd");  // fits: not cut

    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    CNPC npc;
    npc.SetStreetName("Bell\x07\x1B]0;title\x07");
    // The length is given because of the zero byte: 3 + 1 + 3 + 2 is 9.
    npc.SetRealName(std::string("Nul\0Del\x7F\x81", 9));
    npc.SetRace("Elf\x9D");
    SaveNpcFile(CPath::FromUtf8(dir.File("cast/c.npc")), npc);
    const ToolRun table = Tool({"table", dir.File("cast")});
    ASSERT_EQ(table.status, kExitOk) << table.err;
    for (const char c : table.out) {
        const auto by = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass here, as they belong to UTF-8 sequences. A control character
        // such as U+0081 is written with such bytes, so it needs the separate search below.
        EXPECT_TRUE(by == '\n' || (by >= 0x20 && by != 0x7F)) << static_cast<int>(by);
    }
    EXPECT_EQ(table.out.find("\xC2\x81"), std::string::npos);
    EXPECT_TRUE(Contains(table.out, "Bell??]0;title?  Nul?Del??")) << table.out;
}

TEST(CastOutput, CsvCellsThatASpreadsheetWouldRunAreText) {
    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    // The street name as stored, then the cell expected from plain --csv. An apostrophe goes in
    // front when the first character is one of = + - @, a tab or a CR; an "=" further in changes
    // nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rCr", "'\rCr"},
        {"Plain = fine", "Plain = fine"},
    };
    int n = 0;
    for (const auto& [street, shown] : cases) {
        CNPC npc;
        npc.SetStreetName(street);
        npc.SetStat(statBody, valModified, -3);  // a negative number stays a number
        // Named 0.npc to 6.npc, because the checks below take record i + 1 as case i.
        SaveNpcFile(CPath::FromUtf8(dir.File("cast/") + std::to_string(n++) + ".npc"), npc);
    }
    const ToolRun csv = Tool({"table", "--csv", dir.File("cast")});
    ASSERT_EQ(csv.status, kExitOk) << csv.err;
    const ToolRun raw = Tool({"table", "--csv", "--raw", dir.File("cast")});
    ASSERT_EQ(raw.status, kExitOk) << raw.err;
    std::vector<std::string> header = CsvRecord(csv.out, 0);
    // Found by its title, so other columns may move. If the title were missing, body would equal
    // the header's size and at() would throw.
    const size_t body = static_cast<size_t>(std::find(header.begin(), header.end(), "Body") - header.begin());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::vector<std::string> guarded = CsvRecord(csv.out, i + 1);
        const std::vector<std::string> exact = CsvRecord(raw.out, i + 1);
        EXPECT_EQ(guarded.at(0), cases[i].second);
        // With --raw the street name comes back exactly as stored, without the apostrophe.
        EXPECT_EQ(exact.at(0), cases[i].first);
        EXPECT_EQ(guarded.at(body), "-3");
    }
    const ToolRun misuse = Tool({"table", "--raw", dir.File("cast")});
    EXPECT_EQ(misuse.status, kExitUsage);
    EXPECT_TRUE(Contains(misuse.err, "--raw goes with --csv")) << misuse.err;
}

TEST(CastOutput, MessagesSendNoControlCharacterToATerminal) {
    TempFolder dir;
    const std::string name = dir.File(
        "evil\x1B]0;owned\x07\xC2\x9B"
        "31m.npc");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show", name}, {"export", name, name}, {"table", name}, {"import", "--lines", name, dir.Path()}}) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, kExitFile) << args[0];
        EXPECT_TRUE(Contains(r.err, "evil?]0;owned??31m.npc")) << r.err;
        for (const char c : r.err) {
            const auto by = static_cast<unsigned char>(c);
            EXPECT_TRUE(by == '\n' || (by >= 0x20 && by != 0x7F)) << static_cast<int>(by);
        }
    }
    // Text beyond ASCII stays as it is.
    const ToolRun r = Tool({"show", dir.File("caf\xC3\xA9 \xC2\xA0.npc")});
    // U+00A0 comes right after the last control character of that range, U+009F, and must not be
    // replaced.
    EXPECT_TRUE(Contains(r.err, "caf\xC3\xA9 \xC2\xA0.npc")) << r.err;
}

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

std::string EveryByte() {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    return all;
}

// The export as the general JSON serializer writes it, key by key: one key a line, each value compact.
std::string SerializerExport(const CNPC& npc) {
    std::string out;
    auto key = [&](const char* name, const Json& v) {
        out += out.empty() ? "{\n  " : ",\n  ";
        out += Json(name).dump() + ": " + v.dump();
    };
    auto text = [&](const char* name, const CString& s) { key(name, Json(Cp1252ToUtf8(s))); };
    auto array = [&](const char* name, int n, auto get) {
        Json a = Json::array();
        for (int i = 0; i < n; ++i) a.push_back(get(i));
        key(name, a);
    };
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
    EXPECT_EQ(line.begin().key(), "file");
    line.erase("file");
    EXPECT_EQ(line.dump(), Json::parse(expected).dump());
}

TEST(CastOutput, AFileNameThatIsNotUtf8IsKeptExactly) {
#ifdef _WIN32
    GTEST_SKIP() << "file names on Windows are UTF-16: a name cannot hold bytes that are not UTF-8";
#else
    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    for (const char* name : {"caf\xE9.npc", "caf\xE8.npc", "caf\xC3\xA9.npc"}) {
        CNPC npc;
        npc.SetStreetName(std::string("Street ") + name);
        SaveNpcFile(dir.File("cast/") + name, npc);
    }
    const ToolRun r = Tool({"export", dir.File("cast")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::vector<std::string> files;
    std::istringstream lines(r.out);
    for (std::string text; std::getline(lines, text);) {
        const Json line = Json::parse(text);
        std::string name;
        if (line.contains("fileBytes")) {
            EXPECT_EQ(std::next(line.begin()).key(), "fileBytes");
            // Every character of "fileBytes" is one byte of the name.
            const std::string utf8 = line["fileBytes"].get<std::string>();
            for (size_t i = 0; i < utf8.size(); ++i) {
                const auto b = static_cast<unsigned char>(utf8[i]);
                if (b < 0x80) {
                    name += utf8[i];
                } else {
                    name += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
                }
            }
        } else {
            name = line["file"].get<std::string>();
        }
        files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{dir.File("cast/caf\xC3\xA9.npc"), dir.File("cast/caf\xE8.npc"),
                                               dir.File("cast/caf\xE9.npc")}));

    // The import of these lines leaves "fileBytes" out, as it does "file".
    WriteBytes(dir.File("cast.jsonl"), r.out);
    std::filesystem::create_directory(dir.File("out"));
    const ToolRun imported = Tool({"import", "--lines", dir.File("cast.jsonl"), dir.File("out")});
    EXPECT_EQ(imported.status, kExitOk) << imported.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 3);
    // Also where "fileBytes" is not where the export puts it.
    Json moved = Json::parse(r.out.substr(0, r.out.find('\n')));
    const Json bytes = moved.contains("fileBytes") ? moved["fileBytes"] : Json("x");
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

TEST(CastOutput, TheFileColumnEncodesOnlyWhatWouldBeLost) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain/a b.npc", "plain/a b.npc"},
        {"50%.npc", "50%25.npc"},                            // a "%" of the name is never read as a code
        {"caf\xC3\xA9 \xE2\x82\xAC.npc", "caf\xC3\xA9 \xE2\x82\xAC.npc"},  // UTF-8 stays
        {"caf\xE9.npc", "caf%E9.npc"},
        {"\xC3.npc", "%C3.npc"},                              // cut short
        {"\xED\xA0\x80", "%ED%A0%80"},                        // a surrogate is no UTF-8
    };
    for (const auto& [name, cell] : cases) EXPECT_EQ(FileNameCell(name), cell) << name;
}

// folkrin-npc over a cast: export of several files as JSON Lines, import of JSON Lines into a folder,
// and the table of the Library's columns.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "cli/npc_cast.h"
#include "format/npc_lines.h"
#include "cli/npc_table.h"
#include "cli/npc_tool.h"
#include "cli/tool_run.h"
#include "library/library_row.h"
#include "model/npc.h"
#include "model/npc_file.h"

using Json = nlohmann::ordered_json;

namespace {

// Cuts the text at each line end and drops the line ends, so "a\nb\n" gives {"a", "b"} and an
// empty text gives no lines. A text that stops without a line end fails the running test, and its
// last piece is not in the result. Callers that index the result check its size first or rely on a
// first line being there.
std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> lines;
    size_t start = 0;
    // The step adds the length of the line end, not 1, because the CSV test splits at "\r\n",
    // which is two bytes.
    for (size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
        lines.push_back(text.substr(start, at - start));
    }
    EXPECT_EQ(start, text.size()) << "the text does not end with a line end";
    return lines;
}

// Makes the parent folders first, so a test can name a nested file such as "cast/a/z.npc" without
// preparing anything. The names are bytes of the code page, not UTF-8, while the path is UTF-8.
void SaveCharacter(const std::string& path, const CString& street, const CString& real = "Someone") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CNPC npc;
    npc.SetStreetName(street);
    npc.SetRealName(real);
    SaveNpcFile(CPath::FromUtf8(path), npc);
}

CString ReadNpcName(const std::string& path) {
    CNPC npc;
    LoadNpcFile(CPath::FromUtf8(path), npc);
    return npc.GetStreetName();
}

// The number of characters (not bytes) of the UTF-8 text before the offset.
size_t CharsBefore(const std::string& text, size_t offset) {
    size_t n = 0;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
    // counted. "Gr\xC3\xAFnder" is 8 bytes and counts as 7.
    for (size_t i = 0; i < offset && i < text.size(); ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

// The byte offset of the character at position nChar of the UTF-8 text.
size_t OffsetOfChar(const std::string& text, size_t nChar) {
    size_t i = 0;
    for (size_t n = 0; i < text.size(); ++i) {
        // Continuation bytes are passed over before the count moves, so the result is the first
        // byte of a character. In "Gr\xC3\xAFnder" position 3 (the n) is found at byte 4.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (n++ == nChar) return i;
    }
    // A position past the last character gives the size of the text, which substr still accepts; a
    // larger offset would make it throw.
    return i;
}

// The export of one file, as an object.
Json Exported(const std::string& path) {
    // One file name alone gives a single JSON document without the "file" key, so the whole output
    // is parsed at once rather than line by line.
    const ToolRun r = Tool({"export", path});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    return Json::parse(r.out);
}

}  // namespace

TEST(NpcCast, ExportOfSeveralFilesPrintsOneObjectALine) {
    TempFolder dir;
    SaveCharacter(dir.File("a.npc"), "Alpha");
    // The damaged file stands between two good ones in the arguments, which shows that the export
    // goes on after a failure and still ends with the status for a file error.
    WriteBytes(dir.File("broken.npc"), "\x07");
    const std::string troll = kData + "/troll.npc";
    const ToolRun r = Tool({"export", troll, dir.File("broken.npc"), dir.File("a.npc")});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_EQ(r.err,
              "folkrin-npc: Unexpected end of file while reading \"" + dir.File("broken.npc") +
                  "\": the file is incomplete or is not a character file.\n");
    const std::vector<std::string> lines = Lines(r.out);
    // An ASSERT, because the loop below indexes both lines.
    ASSERT_EQ(lines.size(), 2u);
    const std::string files[] = {troll, dir.File("a.npc")};
    for (size_t i = 0; i < 2; ++i) {
        const Json line = Json::parse(lines[i]);
        ASSERT_TRUE(line.is_object());
        // ordered_json keeps keys in the order of the text, so begin() is the key written first.
        // With the plain json type the keys would be sorted and this check would mean nothing.
        EXPECT_EQ(line.begin().key(), "file");
        EXPECT_EQ(line["file"], files[i]);
        // Without "file" the line must equal the export of that file on its own. Two ordered_json
        // objects are equal only if their keys also come in the same order.
        Json rest = line;
        rest.erase("file");
        EXPECT_EQ(rest, Exported(files[i]));  // the keys of the export, in their order
    }
    // The texts keep their line breaks as escapes, so one object stays on one line.
    EXPECT_TRUE(Contains(lines[0], "\"Bouncer at the Rusty Anchor.\\r\\nOwes money")) << lines[0];
}

TEST(NpcCast, AFileNameThatIsNotUtf8StillGivesValidJson) {
#ifdef _WIN32
    GTEST_SKIP() << "file names on Windows are UTF-16: a name cannot hold bytes that are not UTF-8";
#else
    TempFolder dir;
    SaveCharacter(dir.File("latin\xE9.npc"), "Alpha");  // a name written in another encoding
    const ToolRun r = Tool({"export", dir.Path()});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    // The parser rejects text that is not valid UTF-8, so parsing the line is itself part of the
    // check. The single byte E9 comes back as the three bytes of U+FFFD.
    EXPECT_EQ(Json::parse(lines[0])["file"], dir.File("latin\xEF\xBF\xBD.npc"));  // U+FFFD
#endif
}

TEST(NpcCast, AFolderIsEveryCharacterBelowItInAStableOrder) {
    TempFolder dir;
    // Saved in another order than the one expected below, so the result cannot simply follow the
    // order of creation.
    SaveCharacter(dir.File("cast/b.npc"), "Bravo");
    SaveCharacter(dir.File("cast/a/z.npc"), "Zulu");
    SaveCharacter(dir.File("cast/a.npc"), "Alpha");
    // A file that is no .npc file is passed over in a folder: it gives neither a line nor an
    // error, and the status stays kExitOk.
    WriteBytes(dir.File("cast/notes.txt"), "not a character");
    const ToolRun r = Tool({"export", dir.File("cast")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::vector<std::string> files;
    for (const std::string& line : Lines(r.out)) files.push_back(Json::parse(line)["file"]);
    // Folders are not put after files: a/z.npc comes between a.npc and b.npc. That is the order of
    // the whole paths compared byte by byte, where '.' (2E) is less than '/' (2F).
    EXPECT_EQ(files,
              (std::vector<std::string>{dir.File("cast/a.npc"), dir.File("cast/a/z.npc"), dir.File("cast/b.npc")}));
    EXPECT_EQ(Tool({"export", dir.File("cast")}).out, r.out);

    // A folder without characters is no error: the export succeeds and prints nothing.
    std::filesystem::create_directory(dir.File("empty"));
    const ToolRun none = Tool({"export", dir.File("empty")});
    EXPECT_EQ(none.status, kExitOk);
    EXPECT_EQ(none.out, "");
}

TEST(NpcCast, ImportOfTheLinesGivesBackTheSameFiles) {
    TempFolder dir;
    SaveCharacter(dir.File("cast/1.npc"), "Razor");
    SaveCharacter(dir.File("cast/2.npc"), "Gr\xEFnder", "M\xE1rta");  // i with diaeresis, code page
    // copy_file makes no folders; "cast" is there because SaveCharacter made it above.
    std::filesystem::copy_file(kData + "/troll.npc", dir.File("cast/3.npc"));
    const ToolRun exported = Tool({"export", dir.File("cast")});
    ASSERT_EQ(exported.status, kExitOk) << exported.err;
    WriteBytes(dir.File("cast.jsonl"), exported.out);
    std::filesystem::create_directory(dir.File("out"));
    // The target folder must exist before the import. The source files are named 1, 2 and 3, so a
    // file under another name in "out" can only have got it from the character.
    const ToolRun imported = Tool({"import", "--lines", dir.File("cast.jsonl"), dir.File("out")});
    EXPECT_EQ(imported.status, kExitOk) << imported.err;
    EXPECT_EQ(imported.out, "");
    // Named as Save As proposes: the street name as a file name (UTF-8), then ".npc".
    EXPECT_EQ(ReadBytes(dir.File("out/Razor.npc")), ReadBytes(dir.File("cast/1.npc")));
    // The same letter is two bytes (C3 AF) in the file name and one byte (EF) inside the file.
    // Comparing the bytes shows that the way through UTF-8 JSON and back to the code page loses
    // nothing.
    EXPECT_EQ(ReadBytes(dir.File("out/Gr\xC3\xAFnder.npc")), ReadBytes(dir.File("cast/2.npc")));
    // troll.npc holds "Grinder".
    EXPECT_EQ(ReadBytes(dir.File("out/Grinder.npc")), ReadBytes(kData + "/troll.npc"));
    // Exactly three entries, so the import leaves no helper files beside the characters.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 3);
}

TEST(NpcCast, ImportRefusesALineNamingItsNumberAndKeyAndWritesTheOthers) {
    TempFolder dir;
    SaveCharacter(dir.File("src/a.npc"), "Alpha");
    // The file is named twice because two files make the export print one object a line, each with
    // its "file" key; a single file would give the other form. The first of the two equal lines
    // serves as the template.
    const std::string alpha = Lines(Tool({"export", dir.File("src/a.npc"), dir.File("src/a.npc")}).out)[0];
    // Gives the template with another street name. dump() without an indent writes no line breaks,
    // so each result fits on one line of the input.
    auto withStreet = [&](const std::string& street) {
        Json j = Json::parse(alpha);
        j["streetName"] = street;
        return j.dump();
    };
    Json badRace = Json::parse(withStreet("Racer"));
    badRace["race"] = 7;
    // An ordered object appends a new key at its end, so erasing "file" and setting it again moves
    // it from first to last. The character must still land in Later.npc, not in elsewhere.npc.
    Json fileLast = Json::parse(withStreet("Later"));
    fileLast.erase("file");
    fileLast["file"] = "elsewhere.npc";
    std::string twice = withStreet("Twice");
    // Done on the text because a Json object cannot hold a key twice. The + 1 steps over the
    // comma, so the extra "realName" goes in just before "streetName".
    twice.insert(twice.find(",\"streetName\"") + 1, "\"realName\":\"One\",");
    const std::string lines[] = {
        withStreet("Existing"),  // 1: the folder holds it already
        withStreet("Fresh"),  // 2
        "",  // 3: blank lines carry nothing
        "{not json",  // 4
        badRace.dump(),  // 5
        withStreet("../escape"),  // 6: a name may not leave the folder: "_escape.npc"
        withStreet("back\\slash"),  // 7: "back_slash.npc"
        withStreet(""),  // 8: "Unnamed.npc"
        withStreet("Fresh"),  // 9: written from line 2 already: "Fresh 2.npc"
        R"({"file":"x.npc"})",  // 10
        withStreet("Crlf") + "\r",  // 11: a CR LF line end is fine
        std::string(100000, '[') + std::string(100000, ']'),  // 12: refused before it is built
        R"({"gear": ["\"[[[", "[[[\\"]})",  // 13: brackets in texts are no nesting
        fileLast.dump(),  // 14: "file" anywhere is left out
        twice,  // 15: a key twice is refused
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    WriteBytes(dir.File("in.jsonl"), text);
    std::filesystem::create_directory(dir.File("out"));
    // These bytes are no character file, so any write to it would show in the comparison below.
    WriteBytes(dir.File("out/Existing.npc"), "precious");

    const ToolRun r = Tool({"import", "--lines", dir.File("in.jsonl"), dir.File("out")});
    EXPECT_EQ(r.status, kExitFile);
    const std::string in = "folkrin-npc: \"" + dir.File("in.jsonl") + "\" line ";
    // The beginnings of the messages, in the order of the input lines. The lines not listed here
    // must give no message at all.
    const std::vector<std::string> expected = {
        in + "1: key \"streetName\": \"" + dir.File("out/Existing.npc") + "\" already exists; only --force replaces it",
        in + "4: not valid JSON",
        in + "5: key \"race\"",
        in + "10: missing key \"streetName\"",
        in + "12: nested deeper than the keys of a character",
        in + "13: missing key \"streetName\"",
        in + "15: key \"realName\"",  // appears twice
    };
    const std::vector<std::string> errors = Lines(r.err);
    ASSERT_EQ(errors.size(), expected.size()) << r.err;
    // rfind with position 0 looks only at the start of the text, so this asks whether the message
    // begins with the expected words; what follows them is left open.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(errors[i].rfind(expected[i], 0), 0u) << errors[i];
    EXPECT_EQ(ReadBytes(dir.File("out/Existing.npc")), "precious");
    EXPECT_EQ(ReadNpcName(dir.File("out/Fresh.npc")), "Fresh");
    EXPECT_EQ(ReadNpcName(dir.File("out/Crlf.npc")), "Crlf");
    EXPECT_EQ(ReadNpcName(dir.File("out/Later.npc")), "Later");
    // With the name used as it stands, "out/../escape.npc" would be this file, one folder above
    // the target.
    EXPECT_FALSE(Exists(dir.File("escape.npc")));
    // Only the file name is changed to suit the file system; the street name inside the file stays
    // as it was given.
    EXPECT_EQ(ReadNpcName(dir.File("out/_escape.npc")), "../escape");
    EXPECT_EQ(ReadNpcName(dir.File("out/back_slash.npc")), "back\\slash");
    EXPECT_EQ(ReadNpcName(dir.File("out/Unnamed.npc")), "");
    EXPECT_EQ(ReadNpcName(dir.File("out/Fresh 2.npc")), "Fresh");
    EXPECT_FALSE(Exists(dir.File("out/Racer.npc")));
    // Of the 15 lines one is blank and seven are refused, which leaves seven files written, plus
    // Existing.npc from before: 8.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 8);

    // --force replaces the existing files, the numbered ones too; a name twice in one input is
    // numbered again, not refused.
    const ToolRun forced = Tool({"import", "--lines", "--force", dir.File("in.jsonl"), dir.File("out")});
    // The lines refused for their content are still refused, so the status stays kExitFile;
    // --force only lifts the refusal of existing files.
    EXPECT_EQ(forced.status, kExitFile);
    EXPECT_FALSE(Contains(forced.err, "line 1:")) << forced.err;
    EXPECT_FALSE(Contains(forced.err, "line 9:")) << forced.err;
    EXPECT_EQ(ReadNpcName(dir.File("out/Existing.npc")), "Existing");
    // Still 8: the second "Fresh" went into the Fresh 2.npc of the first run and did not become a
    // Fresh 3.npc.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 8);
}

// A cast of numbered guards, and names no file could have, are written, each to a name of its own.
TEST(NpcCast, ImportNamesEveryCharacterAndNumbersRepeats) {
    TempFolder dir;
    SaveCharacter(dir.File("src/a.npc"), "Alpha");
    const std::string alpha = Lines(Tool({"export", dir.File("src/a.npc"), dir.File("src/a.npc")}).out)[0];
    std::string text;
    for (const char* street : {"Guard", "Guard", "AC/DC", "Guard", "CON", "guard", " .Dots. "}) {
        Json j = Json::parse(alpha);
        j["streetName"] = street;
        text += j.dump() + "\n";
    }
    WriteBytes(dir.File("in.jsonl"), text);
    std::filesystem::create_directory(dir.File("out"));
    const ToolRun r = Tool({"import", "--lines", dir.File("in.jsonl"), dir.File("out")});
    EXPECT_EQ(r.status, kExitOk) << r.err;
    // File name and street name in the order of the input. The numbers ignore case, so "guard"
    // follows three of "Guard" as number 4 and cannot meet Guard.npc where file names ignore case.
    // CON is a device name on Windows and gets an underscore; spaces and dots at the ends are
    // dropped from the file name only.
    const std::pair<const char*, const char*> written[] = {
        {"Guard.npc", "Guard"}, {"Guard 2.npc", "Guard"}, {"AC_DC.npc", "AC/DC"},   {"Guard 3.npc", "Guard"},
        {"CON_.npc", "CON"},    {"guard 4.npc", "guard"}, {"Dots.npc", " .Dots. "},
    };
    for (const auto& [file, street] : written) EXPECT_EQ(ReadNpcName(dir.File("out/") + file), street) << file;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}), 7);

    // A second run numbers only what it writes itself: the files there are refused as before.
    const ToolRun again = Tool({"import", "--lines", dir.File("in.jsonl"), dir.File("out")});
    EXPECT_EQ(again.status, kExitFile);
    EXPECT_TRUE(Contains(
        again.err,
        "line 2: key \"streetName\": \"" + dir.File("out/Guard.npc") + "\" already exists; only --force replaces it"))
        << again.err;
    // The numbering starts again in each run, so with --force the lines meet the same seven names
    // and replace those files one for one.
    const ToolRun forced = Tool({"import", "--lines", "--force", dir.File("in.jsonl"), dir.File("out")});
    EXPECT_EQ(forced.status, kExitOk) << forced.err;
    for (const auto& [file, street] : written) EXPECT_EQ(ReadNpcName(dir.File("out/") + file), street) << file;
}

// A file of lines named like a character in the folder it imports into is never replaced, not
// even with --force: it is still being read.
TEST(NpcCast, ImportOfLinesNeverReplacesItsOwnInput) {
    TempFolder dir;
    SaveCharacter(dir.File("src/a.npc"), "Alpha");
    const std::string alpha = Lines(Tool({"export", dir.File("src/a.npc"), dir.File("src/a.npc")}).out)[0];
    Json j = Json::parse(alpha);
    j["streetName"] = "Alpha";
    Json k = j;
    k["streetName"] = "Bravo";
    const std::string lines = j.dump() + "\n" + k.dump() + "\n";
    std::filesystem::create_directory(dir.File("out"));
    // The input itself lies in the target folder, under the name its first character would get.
    WriteBytes(dir.File("out/Alpha.npc"), lines);
    const ToolRun r = Tool({"import", "--lines", "--force", dir.File("out/Alpha.npc"), dir.File("out")});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(
        r.err, "line 1: key \"streetName\": \"" + dir.File("out/Alpha.npc") + "\" is the file of lines being read"))
        << r.err;
    EXPECT_EQ(ReadBytes(dir.File("out/Alpha.npc")), lines);
    EXPECT_EQ(ReadNpcName(dir.File("out/Bravo.npc")), "Bravo");
}

TEST(NpcCast, ImportNeedsAFolderAndAReadableInput) {
    TempFolder dir;
    WriteBytes(dir.File("in.jsonl"), "");
    WriteBytes(dir.File("plain"), "");
    // The input is readable here, so only the target can be at fault: it exists, but as a plain
    // file.
    ToolRun r = Tool({"import", "--lines", dir.File("in.jsonl"), dir.File("plain")});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(r.err, "\"" + dir.File("plain") + "\" is not a folder")) << r.err;
    r = Tool({"import", "--lines", dir.File("missing.jsonl"), dir.Path()});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(r.err, "\"" + dir.File("missing.jsonl") + "\" was not found.")) << r.err;
    // An input without lines is no error, just as the export of an empty folder is none.
    r = Tool({"import", "--lines", dir.File("in.jsonl"), dir.Path()});
    EXPECT_EQ(r.status, kExitOk) << r.err;
}

TEST(NpcCast, TableAlignsTheColumnsNumbersToTheRight) {
    TempFolder dir;
    SaveCharacter(dir.File("cast/a.npc"), "Razor");
    CNPC npc;
    npc.SetStreetName("Gr\xEFnder");
    // Razor sets no stats, so its row below shows the values of a new character (3 and 6.00).
    // Essence is held in hundredths: 455 is printed as 4.55.
    npc.SetStat(statBody, valModified, 12);
    npc.SetStat(statEssence, valModified, 455);
    std::filesystem::create_directories(dir.File("cast/b"));
    SaveNpcFile(CPath::FromUtf8(dir.File("cast/b/troll.npc")), npc);
    WriteBytes(dir.File("cast/c.npc"), "\x01");
    std::vector<LibraryRow> rows;
    // The list comes in folder order (a.npc, b/troll.npc, c.npc), which makes rows[2] the damaged
    // file. The File column holds the path below the folder given here.
    for (const NpcFileEntry& e : ListNpcFiles(CPath::FromUtf8(dir.File("cast"))))
        rows.push_back(ReadLibraryRow(CPath::FromUtf8(dir.File("cast")), e));
    const std::string table =
        FormatLibraryTable(rows, {ColumnId::streetName, ColumnId::body, ColumnId::essence, ColumnId::file});
    // Columns are as wide as their widest cell or title, with two spaces between them, counted in
    // characters: the name with the two-byte letter is padded by 4 to reach the 11 of "Street
    // Name", not by 3. A file that could not be read fills its row with the error text alone.
    EXPECT_EQ(table,
              "Street Name  Body  Essence  File\n"
              "Razor           3     6.00  a.npc\n"
              "Gr\xC3\xAFnder        12     4.55  b/troll.npc\n" +
                  rows[2].strError + "\n");
}

TEST(NpcCast, TableOfFilesAndFoldersWithEveryColumn) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("cast/trolls"));
    std::filesystem::copy_file(kData + "/troll.npc", dir.File("cast/trolls/grinder.npc"));
    SaveCharacter(dir.File("cast/razor.npc"), "Razor", "Ray Zor");
    WriteBytes(dir.File("cast/bad.npc"), "");
    const ToolRun r = Tool({"table", dir.File("cast"), dir.File("missing.npc")});
    EXPECT_EQ(r.status, kExitFile);
    EXPECT_TRUE(Contains(r.err, "\"" + dir.File("cast/bad.npc") + "\"")) << r.err;
    EXPECT_TRUE(Contains(r.err, "\"" + dir.File("missing.npc") + "\" was not found.")) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    // The header holds every title in order; each title starts where its column does.
    EXPECT_EQ(lines[0].rfind("Street Name  Real Name", 0), 0u) << lines[0];
    // The spaces around the title belong to the search, and + 2 steps over the gap to the title
    // itself. The place is kept in characters because the real name in lines[3] has two letters of
    // two bytes each, which moves the later columns 2 bytes to the right of the header's.
    const size_t fileColumn = CharsBefore(lines[0], lines[0].find("  File  ") + 2);
    const size_t conditionColumn = CharsBefore(lines[0], lines[0].find("Condition"));
    // In folder order: bad.npc (damaged), razor.npc, trolls/grinder.npc; then the missing file.
    EXPECT_EQ(lines[1].rfind("Unexpected end of file while reading", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].substr(OffsetOfChar(lines[2], fileColumn)).rfind(dir.File("cast/razor.npc"), 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].substr(OffsetOfChar(lines[3], fileColumn)).rfind(dir.File("cast/trolls/grinder.npc"), 0), 0u)
        << lines[3];
    EXPECT_EQ(lines[3].substr(OffsetOfChar(lines[3], conditionColumn), 6), "Dying ");
    EXPECT_TRUE(Contains(lines[3], "M\xC3\xA1rta \"Gr\xC3\xAFnder\" Koval")) << lines[3];
    EXPECT_TRUE(Contains(lines[3], "  4.55  ")) << lines[3];
    EXPECT_TRUE(Contains(lines[3], "  2 + 2d6  ")) << lines[3];
    // A name that cannot be found gets a row of its own as well as the message on the error
    // stream, so the table accounts for both arguments.
    EXPECT_EQ(lines[4], "\"" + dir.File("missing.npc") + "\" was not found.");
}

TEST(NpcCast, CsvQuotesAsTheStandardSays) {
    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    std::filesystem::copy_file(kData + "/troll.npc", dir.File("cast/g.npc"));
    SaveCharacter(dir.File("cast/s.npc"), "Smith, J.", "two\r\nlines");
    const ToolRun r = Tool({"table", "--csv", dir.File("cast")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const std::vector<std::string> lines = Lines(r.out, "\r\n");
    // Header, first character, and the second one cut in two at the line break in its real name:
    // four pieces from three records.
    ASSERT_EQ(lines.size(), 4u) << r.out;  // the line break inside a quoted field is no record end
    EXPECT_EQ(lines[0],
              "Street Name,Real Name,Race,Archetype,Body,Quickness,Strength,Charisma,Intelligence,Willpower,Essence,"
              "Magic,Reaction,Initiative,Combat Pool,Physical,Stun,Condition,File,Modified");
    // Quotes inside a field are doubled and the field is put in quotes; plain fields stay bare.
    // The comparison ends after the file name, so the value under Modified is left open.
    EXPECT_EQ(lines[1].rfind("Grinder,\"M\xC3\xA1rta \"\"Gr\xC3\xAFnder\"\" Koval\",Troll,yes,9,3,9,1,1,2,4.55,0,2,"
                             "2 + 2d6,2,10,4,Dying," +
                                 dir.File("cast/g.npc") + ",",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("\"Smith, J.\",\"two", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("lines\",Human,,3,", 0), 0u) << lines[3];
}

TEST(NpcCast, UsageErrors) {
    // The options belong to their command: --csv is known to table but not to import --lines. An
    // option is also recognised after a file name, as in the export case.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"table"}, "table takes one file name or more"},
        {{"table", "--csv"}, "table takes one file name or more"},
        {{"table", "--wide", "a.npc"}, "unknown option \"--wide\""},
        {{"import", "--lines", "a.jsonl"}, "a file of lines and a folder"},
        {{"import", "--lines", "a.jsonl", "b", "c"}, "a file of lines and a folder"},
        {{"import", "--lines", "--csv", "a.jsonl", "b"}, "unknown option \"--csv\""},
        {{"export", "a.npc", "--force", "b.npc"}, "unknown option \"--force\""},
        {{"table", ""}, "empty"},
    };
    for (const auto& [args, what] : cases) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, kExitUsage) << what;
        // A usage error leaves the output stream empty; the reason and the usage text both go to
        // the error stream.
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Contains(r.err, what)) << r.err;
        EXPECT_TRUE(Contains(r.err, "usage:")) << r.err;
    }
    for (const char* line :
         {"export FILE-OR-FOLDER...", "import --lines JSONL FOLDER [--force]", "table [--csv] FILE-OR-FOLDER..."}) {
        EXPECT_TRUE(Contains(NpcToolUsage(), line)) << line;
    }
}

TEST(NpcCast, CompactJsonKeepsTheTexts) {
    // Spaces and line breaks go only outside the texts: the two spaces between x and y stay, and
    // the escaped quote does not end the text, so the space after it stays too.
    EXPECT_EQ(CompactJson("{\n  \"a b\": \"x  y\\n\\\" z\",\n  \"c\": [1, 2]\n}\n"),
              "{\"a b\":\"x  y\\n\\\" z\",\"c\":[1,2]}");
    EXPECT_EQ(CompactJson("\"\\\\\" , 1"), "\"\\\\\",1");  // an escaped backslash ends no text early
}

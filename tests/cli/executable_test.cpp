// The folkrin-npc executable itself: exit statuses, streams and a save that fails part-way.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

const std::string kExe = FOLKRIN_NPC_EXE;
const std::string kData = FOLKRIN_TEST_DATA;

#ifdef _WIN32
// The command interpreter takes a name in double quotes (no test name holds one).
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Runs a command line; returns its exit status. The line goes to the system as UTF-16, so that names
// beyond ASCII arrive whole; the interpreter drops its outer quotes.
int Shell(const std::string& cmd) {
    const std::string line = "\"" + cmd + "\"";
    return ::_wsystem(std::filesystem::path(std::u8string(line.begin(), line.end())).wstring().c_str());
}
#else
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line; returns the exit status of the last command.
int Shell(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
#endif

}  // namespace

TEST(NpcExecutable, ExitStatusesAndStreams) {
    TempFolder dir;
    const std::string out = dir.File("out.txt");
    const std::string err = dir.File("err.txt");
    const std::string redirect = " >" + Quote(out) + " 2>" + Quote(err);

    EXPECT_EQ(Shell(Quote(kExe) + " export " + Quote(kData + "/troll.npc") + redirect), 0);
    EXPECT_EQ(ReadBytes(out), ReadBytes(kData + "/troll.json"));
    EXPECT_EQ(ReadBytes(err), "");

    EXPECT_EQ(Shell(Quote(kExe) + " show " + Quote(dir.File("missing.npc")) + redirect), 1);
    EXPECT_EQ(ReadBytes(out), "");
    EXPECT_NE(ReadBytes(err).find("missing.npc\" was not found"), std::string::npos) << ReadBytes(err);

    EXPECT_EQ(Shell(Quote(kExe) + " bogus" + redirect), 2);
    EXPECT_EQ(ReadBytes(out), "");
    EXPECT_NE(ReadBytes(err).find("usage:"), std::string::npos);

    EXPECT_EQ(Shell(Quote(kExe) + " new " + Quote(dir.File("n.npc")) + redirect), 0);
    EXPECT_EQ(ReadBytes(dir.File("n.npc")), ReadBytes(kData + "/default.npc"));
}

// A file name beyond ASCII reaches the file system as it was given, and a message names it so.
TEST(NpcExecutable, AFileNameBeyondAsciiIsUsedAsGiven) {
    TempFolder dir;
    const std::string name = "Zo\xC3\xAB \xCE\xA9.npc";  // UTF-8, with a letter no code page of Windows-1252 has
    const std::u8string utf8Name(name.begin(), name.end());
    const std::string err = dir.File("err.txt");
    EXPECT_EQ(Shell(Quote(kExe) + " new " + Quote(dir.File(name))), 0);
    const std::filesystem::path made = std::filesystem::path(dir.Path()) / utf8Name;
    ASSERT_TRUE(std::filesystem::exists(made));
    std::ifstream in(made, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              ReadBytes(kData + "/default.npc"));
    EXPECT_EQ(Shell(Quote(kExe) + " show " + Quote(dir.File(name)) + " >" + Quote(err)), 0);  // read back
    EXPECT_EQ(Shell(Quote(kExe) + " new " + Quote(dir.File(name)) + " 2>" + Quote(err)), 1);
    EXPECT_NE(ReadBytes(err).find(name + "\" already exists"), std::string::npos) << ReadBytes(err);
}

TEST(NpcExecutable, OutputThatCannotBeWrittenIsAFailure) {
    if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempFolder dir;
    EXPECT_EQ(
        Shell(Quote(kExe) + " export " + Quote(kData + "/troll.npc") + " >/dev/full 2>" + Quote(dir.File("err.txt"))),
        1);
    EXPECT_NE(ReadBytes(dir.File("err.txt")).find("could not be written"), std::string::npos);
}

TEST(NpcExecutable, SaveBeyondTheFileSizeLimitKeepsTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit for a process (ulimit -f)";
#endif
    TempFolder dir;
    // A character whose file is far larger than the limit below.
    const std::string json = dir.File("big.json");
    std::string text = ReadBytes(kData + "/troll.json");
    const std::string key = "\"gear\": \"";
    text.insert(text.find(key) + key.size(), std::string(200000, 'g'));
    WriteBytes(json, text);
    const std::string target = dir.File("old.npc");
    const std::string old = ReadBytes(kData + "/default.npc");
    WriteBytes(target, old);

    // ulimit -f counts blocks of 1024 bytes in this shell, 512 in others: either way far below.
    const int status = Shell("ulimit -f 64 && " + Quote(kExe) + " import " + Quote(json) + " " + Quote(target) + " 2>" +
                             Quote(dir.File("err.txt")));
    EXPECT_EQ(status, 1);
    EXPECT_NE(ReadBytes(dir.File("err.txt")).find("old.npc"), std::string::npos) << ReadBytes(dir.File("err.txt"));
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"big.json", "err.txt", "old.npc"}));
}

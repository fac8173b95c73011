// Ctrl+C, SIGTERM and SIGHUP during a write of the command-line programs, sent for real to the real
// programs in a child process, while a save is held half done (shim/pause_in_fsync.cpp): the
// temporary file of that write is removed, the program ends by the signal, and the files written
// before stay whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "faults/fault_support.h"
#include "support/npc_files.h"
#include "support/temp_folder.h"

namespace {

// Starts the program with the shim preloaded, holding the nth fsync; stdout and stderr go nowhere.
pid_t StartHeld(const std::vector<std::string>& argv, int nFsync, const std::string& mark) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setenv("LD_PRELOAD", FOLKRIN_PAUSE_LIBRARY, 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        ::setenv("FOLKRIN_PAUSE_AT_FSYNC", std::to_string(nFsync).c_str(), 1);
        ::setenv("FOLKRIN_PAUSE_MARK", mark.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Whether the mark appears while the program runs (within 30 s).
bool WaitForMark(pid_t pid, const std::string& path) {
    for (int i = 0; i < 3000; ++i) {
        if (std::filesystem::exists(path)) return true;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

// The names in the folder that hold ".tmp".
std::vector<std::string> Temporaries(const TempFolder& dir) {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp") != std::string::npos) left.push_back(name);
    }
    return left;
}

// Sends the signal once the program holds its write, and waits for its end: the signal that ended
// it, or -1 when it ended otherwise.
int SignalWhenHeld(pid_t pid, const std::string& mark, int sig, const TempFolder& dir) {
    if (!WaitForMark(pid, mark)) {
        ADD_FAILURE() << "the program never reached the held write";
        return -1;
    }
    EXPECT_FALSE(Temporaries(dir).empty());  // the write is under way
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Characters with these street names as JSON Lines (one line each), as the export writes them.
std::string JsonLines(const TempFolder& dir, const std::vector<std::string>& streets) {
    std::filesystem::create_directory(dir.File("source"));
    for (const std::string& street : streets) WriteNPC(dir.File("source/" + street + ".npc"), street);
    const std::string lines = RunProgram({FOLKRIN_NPC_EXE, "export", dir.File("source")}).out;
    std::filesystem::remove_all(dir.File("source"));
    return lines;
}

// One character as the JSON of its export.
std::string Json(const TempFolder& dir, const std::string& street) {
    WriteNPC(dir.File("source.npc"), street);
    const std::string json = RunProgram({FOLKRIN_NPC_EXE, "export", dir.File("source.npc")}).out;
    std::filesystem::remove(dir.File("source.npc"));
    return json;
}

class SignalDuringAWrite : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringAWrite, ImportOfLinesKeepsTheFilesWrittenAndLeavesNoTemporaryFile) {
    TempFolder dir;
    std::filesystem::create_directory(dir.File("cast"));
    WriteBytes(dir.File("cast.jsonl"), JsonLines(dir, {"Alpha", "Bravo", "Charlie"}));
    const std::string mark = dir.File("held");
    // Each save flushes its file, then its folder: the third flush is Bravo's file.
    const pid_t pid =
        StartHeld({FOLKRIN_NPC_EXE, "import", "--lines", dir.File("cast.jsonl"), dir.File("cast")}, 3, mark);
    EXPECT_EQ(SignalWhenHeld(pid, mark, GetParam(), dir), GetParam());
    EXPECT_TRUE(Temporaries(dir).empty());
    EXPECT_EQ(ReadNPC(dir.File("cast/Alpha.npc"))->GetStreetName(), "Alpha");
    EXPECT_FALSE(std::filesystem::exists(dir.File("cast/Bravo.npc")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("cast/Charlie.npc")));
}

TEST_P(SignalDuringAWrite, ImportOfOneCharacterKeepsTheOldFile) {
    TempFolder dir;
    WriteNPC(dir.File("razor.npc"), "Old Razor");
    const std::string before = ReadBytes(dir.File("razor.npc"));
    WriteBytes(dir.File("razor.json"), Json(dir, "New Razor"));
    const std::string mark = dir.File("held");
    const pid_t pid = StartHeld({FOLKRIN_NPC_EXE, "import", dir.File("razor.json"), dir.File("razor.npc")}, 1, mark);
    EXPECT_EQ(SignalWhenHeld(pid, mark, GetParam(), dir), GetParam());
    EXPECT_TRUE(Temporaries(dir).empty());
    EXPECT_EQ(ReadBytes(dir.File("razor.npc")), before);
}

#ifdef FOLKRIN_EXE
TEST_P(SignalDuringAWrite, PrintKeepsTheOldPdf) {
    TempFolder dir;
    WriteNPC(dir.File("a.npc"), "Alpha");
    WriteBytes(dir.File("out.pdf"), "an older PDF");
    const std::string mark = dir.File("held");
    const pid_t pid =
        StartHeld({FOLKRIN_EXE, "print", "--layout", "sheet", "-o", dir.File("out.pdf"), dir.File("a.npc")}, 1, mark);
    EXPECT_EQ(SignalWhenHeld(pid, mark, GetParam(), dir), GetParam());
    EXPECT_TRUE(Temporaries(dir).empty());
    EXPECT_EQ(ReadBytes(dir.File("out.pdf")), "an older PDF");
}
#endif

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAWrite, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace

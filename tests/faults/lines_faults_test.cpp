// Inputs of folkrin-npc import --lines that once never ended or took memory without bound: an
// endless line of NUL bytes, a line that never ends, one line of many megabytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "faults/fault_support.h"
#include "format/npc_lines.h"
#include "model/npc.h"
#include "model/npc_file.h"
#include "support/temp_folder.h"

namespace {

// Runs "folkrin-npc import --lines INPUT FOLDER" in a child whose memory is limited to 512 MiB. With
// a writer, INPUT is /dev/stdin and stdin is a pipe the writer fills (it gets the pipe's end; it may
// write for ever, until the reader is gone).
ProgramResult LinesUnderMemoryLimit(const TempFolder& dir, const std::string& input,
                                    const std::function<void(int)>& writer = {}) {
    const std::string errFile = dir.File("stderr.txt");
    std::filesystem::create_directories(dir.File("out"));
    ProgramResult r;
    r.status = RunInChild(
        [&]() -> int {
#if defined(__SANITIZE_ADDRESS__)
            const char* old = std::getenv("ASAN_OPTIONS");
            // Its quarantine keeps freed memory (a growing buffer's old pieces) resident: kept small.
            const std::string options =
                std::string(old != nullptr ? old : "") + ":hard_rss_limit_mb=512:quarantine_size_mb=16";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
            const rlim_t nLimit = rlim_t{512} << 20;
            const struct rlimit limit { nLimit, nLimit };
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return 5;
#endif
            if (writer) {
                int fds[2];
                if (::pipe(fds) != 0) return 6;
                const pid_t pid = ::fork();
                if (pid < 0) return 6;
                if (pid == 0) {
                    ::close(fds[0]);
                    writer(fds[1]);
                    ::_exit(0);
                }
                ::dup2(fds[0], 0);
                ::close(fds[0]);
                ::close(fds[1]);
            }
            if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) return 7;
            const std::string source = writer ? "/dev/stdin" : input;
            const std::string out = dir.File("out");
            ::execl(FOLKRIN_NPC_EXE, FOLKRIN_NPC_EXE, "import", "--lines", source.c_str(), out.c_str(), nullptr);
            return 127;
        },
        120);
    if (Exists(errFile)) r.err = ReadBytes(errFile);
    return r;
}

// Writes all of bytes to the pipe; false once the reader is gone.
bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string LineOf(const std::string& street, const std::string& gear = "gear") {
    CNPC npc;
    npc.SetStreetName(street);
    npc.SetGear(gear);
    return NpcToJsonLine(npc, street + ".npc");
}

size_t CountFiles(const TempFolder& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.File("out")), {}));
}

TEST(LinesOfEndlessInput, ANulByteRefusesTheLineAtOnce) {
    if (!Exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    TempFolder dir;
    const ProgramResult r = LinesUnderMemoryLimit(dir, "/dev/zero");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("\"/dev/zero\" line 1: a NUL byte at byte 1 of the line"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the rest of the input is not read"), std::string::npos) << r.err;
    EXPECT_EQ(CountFiles(dir), 0u);
}

TEST(LinesOfEndlessInput, ALineThatNeverEndsIsRefusedAtItsLimit) {
    TempFolder dir;
    const ProgramResult r = LinesUnderMemoryLimit(dir, "", [](int fd) {
        const std::string chunk(size_t{1} << 16, 'a');
        while (WriteAll(fd, chunk)) {
        }
    });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("\"/dev/stdin\" line 1: longer than 256 MiB"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the rest of the input is not read"), std::string::npos) << r.err;
}

TEST(LinesOfEndlessInput, AfterAnOverlongLineTheNextLinesAreRead) {
    TempFolder dir;
    const ProgramResult r = LinesUnderMemoryLimit(dir, "", [](int fd) {
        const std::string chunk(size_t{1} << 20, ' ');
        if (!WriteAll(fd, LineOf("First"))) return;
        for (int i = 0; i < 300; ++i) {  // 300 MiB of one line, beyond the limit
            if (!WriteAll(fd, chunk)) return;
        }
        WriteAll(fd, "\n" + LineOf("After"));
    });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("\"/dev/stdin\" line 2: longer than 256 MiB"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_TRUE(Exists(dir.File("out/First.npc")));
    EXPECT_TRUE(Exists(dir.File("out/After.npc")));
}

TEST(LinesOfManyBytes, NulBytesAndLongLinesAreNamedAndTheOthersWritten) {
    TempFolder dir;
    const std::string big(size_t{3} << 20, 'g');  // long enough that the line's bytes are let go early
    nlohmann::ordered_json badRace = nlohmann::ordered_json::parse(LineOf("Racer", big));
    badRace["race"] = 7;
    std::string nul = "{\"streetName\": \"x?y\"}\n";  // 2: the "?" becomes a raw NUL byte
    nul[nul.find('?')] = '\0';
    const std::string lines = LineOf("One") +  // 1
        nul +  // 2
        LineOf("Two", big) +  // 3
        badRace.dump() + "\n" +  // 4
        "{\"gear\": \"" + big + "\"" + "\n" +  // 5: not valid JSON
        LineOf("Three");  // 6
    WriteBytes(dir.File("in.jsonl"), lines);
    const ProgramResult r = LinesUnderMemoryLimit(dir, dir.File("in.jsonl"));
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string in = "folkrin-npc: \"" + dir.File("in.jsonl") + "\" line ";
    EXPECT_NE(r.err.find(in + "2: a NUL byte at byte 18 of the line"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(in + "4: key \"race\": expected a text, found number"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(in + "5: not valid JSON"), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 2000u) << "a long line is not quoted whole";
    for (const char* name : {"One", "Two", "Three"}) EXPECT_TRUE(Exists(dir.File("out/") + name + ".npc")) << name;
    CNPC two;
    LoadNpcFile(CPath::FromUtf8(dir.File("out/Two.npc")), two);
    EXPECT_EQ(two.GetGear(), big);
    EXPECT_EQ(CountFiles(dir), 3u);
}

}  // namespace

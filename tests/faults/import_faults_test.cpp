// Inputs of folkrin-npc import that once ended the program instead of being refused.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/temp_folder.h"
#include "format/npc_json.h"
#include "cli/npc_tool.h"
#include "faults/fault_support.h"

namespace {

// Found by fuzzing: a number beyond the range of a double escaped the JSON reader as an exception
// that nobody caught.
TEST(ImportRefuses, NumbersBeyondADouble) {
    for (const char* json : {"{\"streetName\": 1e999}", "[-1e400]", "{\"runMultiplier\": 7777777777777777e777777}"}) {
        std::string error;
        EXPECT_EQ(NpcFromJson(json, &error), nullptr) << json;
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    }
}

TEST(ImportRefuses, NumbersBeyondADoubleThroughTheTool) {
    TempFolder dir;
    WriteBytes(dir.File("huge.json"), "{\"streetName\": 1e999}");
    std::ostringstream out, err;
    EXPECT_EQ(RunNpcTool({"import", dir.File("huge.json"), dir.File("x.npc")}, out, err), kExitFile);
    EXPECT_NE(err.str().find("huge.json"), std::string::npos) << err.str();
    EXPECT_FALSE(Exists(dir.File("x.npc")));

    const ProgramResult r = RunProgram({FOLKRIN_NPC_EXE, "import", dir.File("huge.json"), dir.File("x.npc")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(Exists(dir.File("x.npc")));
}

// Runs "folkrin-npc import INPUT OUT" in a child whose memory is limited, so that an import that
// would grow without end fails there instead of taking the machine's memory. With a pattern, INPUT
// is /dev/stdin and stdin is a pipe that a writer fills with the pattern for ever (until the reader
// is gone). Returns the exit status (-1 when the deadline passed, -2 for a signal) and stderr.
constexpr rlim_t kMemoryLimit = rlim_t{512} << 20;

ProgramResult ImportUnderMemoryLimit(const TempFolder& dir, const std::string& input, const std::string& pattern = {}) {
    const std::string errFile = dir.File("stderr.txt");
    const std::string out = dir.File("x.npc");
    ProgramResult r;
    r.status = RunInChild(
        [&]() -> int {
#if defined(__SANITIZE_ADDRESS__)
            // The sanitizer reserves far more address space than any limit would allow: it watches the
            // resident memory instead.
            const char* old = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(old != nullptr ? old : "") + ":hard_rss_limit_mb=512";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
            const struct rlimit limit { kMemoryLimit, kMemoryLimit };
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return 5;
#endif
            if (!pattern.empty()) {
                int fds[2];
                if (::pipe(fds) != 0) return 6;
                const pid_t writer = ::fork();
                if (writer < 0) return 6;
                if (writer == 0) {
                    ::close(fds[0]);
                    std::string chunk;
                    while (chunk.size() < 65536) chunk += pattern;
                    for (;;) {  // ends by SIGPIPE or EPIPE once the reader is gone
                        if (::write(fds[1], chunk.data(), chunk.size()) < 0) ::_exit(0);
                    }
                }
                ::dup2(fds[0], 0);
                ::close(fds[0]);
                ::close(fds[1]);
            }
            if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) return 7;
            const std::string source = pattern.empty() ? input : "/dev/stdin";
            ::execl(FOLKRIN_NPC_EXE, FOLKRIN_NPC_EXE, "import", source.c_str(), out.c_str(), nullptr);
            return 127;
        },
        60);
    if (Exists(errFile)) r.err = ReadBytes(errFile);
    return r;
}

// An import reads its input as it parses it, and stops at the first byte that cannot belong to a
// character: an endless input ends the reading there, at no cost in memory.
TEST(ImportOfEndlessInput, StopsAtTheFirstByteThatCannotBelong) {
    struct Case {
        const char* pszInput;  // a file, or null for the endless pipe
        const char* pszPattern;  // what the pipe repeats
        const char* pszCause;
    };
    const Case cases[] = {
        {"/dev/zero", "", "a NUL byte at byte 1"},
        {nullptr, "y\n", "line 1, column 1"},
        {nullptr, "{\n", "line 2, column 1"},
        {nullptr, "[[", "expected a JSON object"},
        {nullptr, "{\"gear\": [[", "\"gear\": nested too deeply"},
    };
    for (const Case& c : cases) {
        if (c.pszInput != nullptr && !Exists(c.pszInput)) continue;
        TempFolder dir;
        const ProgramResult r = ImportUnderMemoryLimit(dir, c.pszInput != nullptr ? c.pszInput : "", c.pszPattern);
        const std::string source = c.pszInput != nullptr ? c.pszInput : "/dev/stdin";
        EXPECT_EQ(r.status, 1) << source << " " << c.pszPattern << ": " << r.err;
        EXPECT_NE(r.err.find("\"" + source + "\": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.pszCause), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(dir.File("x.npc")));
    }
}

// Every level of nesting once cost memory (about 77 bytes a level); a character is two levels deep.
TEST(ImportOfDeepNesting, IsRefusedWithoutTheMemoryOfEveryLevel) {
    TempFolder dir;
    const std::string json = dir.File("deep.json");
    WriteBytes(json, "{\"skills\": " + std::string(size_t{20} << 20, '['));
    const ProgramResult r = ImportUnderMemoryLimit(dir, json);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("\"skills\": nested too deeply"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir.File("x.npc")));
}

}  // namespace

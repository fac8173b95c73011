// The registry calls over a real hive file in a fresh temporary folder.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/system.h"
#include "platform/base/registry.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the carriage returns, which the header check below relies on. A file that
// can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces what the file held. The stream closes at the end of the function, so the text is on its
// way to the file before the registry opens it.
void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Sets an environment variable for the scope and puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : m_name(name) {
        // The old value is copied before SetEnv runs, since a change to the environment may
        // invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) m_old = old;
        test_system::SetEnv(name, value);
    }
    // A null pointer stands for a variable that wasn't set before, so it isn't put back as an
    // empty one.
    ~EnvScope() { test_system::SetEnv(m_name.c_str(), m_old ? m_old->c_str() : nullptr); }

private:
    std::string m_name;
    // Empty when the variable was not set, which differs from set to an empty string.
    std::optional<std::string> m_old;
};

// Gives each test its own hive path through the environment, so the user's real registry file
// isn't touched and tests don't see each other's values.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test_system::MakeTempFolder("folkrin-reg-");
        // The folder "sub" isn't made here: the registry must create it on the first write, and a
        // test that writes the hive by hand has to create it first.
        hive = dir / "sub" / "registry.reg";
        env.emplace("FOLKRIN_REGISTRY", hive.string().c_str());
    }
    void TearDown() override {
        // Puts the environment back before the folder goes, so the variable doesn't outlive the
        // path it names.
        env.reset();
        fs::remove_all(dir);
    }
    // A failure is recorded but doesn't stop the test, and h then stays null unless the call
    // filled it in. The caller closes the handle.
    HKEY Create(const char* path = "Software\\Ostrevan\\Duskwire\\Folkrin") {
        HKEY h = nullptr;
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path, &h), ERROR_SUCCESS);
        return h;
    }
    LONG SetDWord(HKEY h, const char* name, DWORD v) {
        // The 4 is the size of a DWORD in bytes. The address of the parameter is good for the
        // length of the call.
        return RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }
    // Lists the copies kept of an unreadable hive, as full paths. The folder must exist, or the
    // iterator throws.
    std::vector<std::string> AsideFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(hive.parent_path())) {
            std::string n = e.path().filename().string();
            if (n.find(".corrupt-") != std::string::npos) out.push_back(e.path().string());
        }
        return out;
    }
    fs::path dir;
    fs::path hive;
    // Optional so that SetUp can start the scope once the path is known and TearDown can end it
    // early.
    std::optional<EnvScope> env;
};

TEST_F(RegistryTest, CreatingAKeyCreatesItsParentsInAREGEDIT4File) {
    HKEY h = Create();
    ASSERT_NE(h, nullptr);
    // The handle is still open here, so the file must already hold the keys when RegCreateKeyA
    // returns, not after RegCloseKey.
    std::string text = ReadAll(hive);
    // Searching backwards from position 0 can match just at the start, so this reads as "begins
    // with".
    EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u) << text;
    for (const char* key : {"[HKEY_CURRENT_USER\\Software]", "[HKEY_CURRENT_USER\\Software\\Ostrevan]",
                            "[HKEY_CURRENT_USER\\Software\\Ostrevan\\Duskwire]",
                            "[HKEY_CURRENT_USER\\Software\\Ostrevan\\Duskwire\\Folkrin]"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    HKEY again = nullptr;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\OSTREVAN", &again), ERROR_SUCCESS);  // no case
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Nobody", &again), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    // A closed handle must be refused the second time instead of being accepted as still valid.
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
    // Nothing but the hive and its lock stays in the folder.
    for (const auto& e : fs::directory_iterator(hive.parent_path())) {
        // A leftover temporary file from a write would show up here under a third name.
        std::string n = e.path().filename().string();
        EXPECT_TRUE(n == "registry.reg" || n == "registry.reg.lock") << n;
    }
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes) {
    HKEY h = Create();
    struct Case {
        const char* name;
        DWORD type;
        // A std::string with an explicit length, since the bytes may hold zeros and may or may not
        // end in one.
        std::string data;
    };
    // The lengths count the closing zero where there is one: the save folder has 15 characters and
    // a zero, 16 in all. The first row is -8 as a little-endian DWORD, F8 FF FF FF. Several rows
    // don't fit the plain text form of their type, such as a string without its zero, one with a
    // zero or line break inside, or a DWORD of two bytes. They must still come back byte for byte.
    const Case cases[] = {
        {"Main:X", REG_DWORD, std::string("\xf8\xff\xff\xff", 4)},
        {"NPC Save Dir", REG_SZ, std::string("C:\\Chars \"new\"\\\0", 16)},
        {"Empty", REG_SZ, std::string("\0", 1)},
        {"No zero", REG_SZ, "abcd"},
        {"Odd bytes", REG_SZ, std::string("a\0b\r\nc\0", 7)},
        {"Blob", REG_BINARY, std::string("\x00\x01\xfe", 3)},
        {"Short dword", REG_DWORD, "\x01\x02"},
        {"Nothing", REG_BINARY, ""},
        {"Other type", 7, std::string("x\0\0", 3)},
        {"", REG_SZ, std::string("default\0", 8)},
        {"\xe9t\xe9", REG_SZ, std::string("\xc0 la carte\0", 11)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueExA(h, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    }
    std::string text = ReadAll(hive);
    // The file shows the number with its highest digit first, although its bytes are stored lowest
    // first.
    EXPECT_NE(text.find("\"Main:X\"=dword:fffffff8"), std::string::npos) << text;
    // Quotes and backslashes are each escaped with a backslash, so the final backslash of the
    // folder appears twice before the closing quote.
    EXPECT_NE(text.find("\"NPC Save Dir\"=\"C:\\\\Chars \\\"new\\\"\\\\\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Empty\"=\"\""), std::string::npos) << text;
    // Reading starts after the last write, so a value that overwrote or damaged another one would
    // be noticed.
    for (const Case& c : cases) {
        BYTE buf[64] = {};
        DWORD size = sizeof buf;
        // None of the cases uses type 99, so a query that leaves the type unset can't pass by
        // chance.
        DWORD type = 99;
        ASSERT_EQ(RegQueryValueExA(h, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), c.data) << c.name;
    }
    RegCloseKey(h);
}

TEST_F(RegistryTest, QueriesReportSizesAndMissingValues) {
    HKEY h = Create();
    const char text[] = "0123456789";
    // Ten digits and the closing zero make 11 bytes.
    ASSERT_EQ(RegSetValueExA(h, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 11), ERROR_SUCCESS);
    DWORD size = 0;
    DWORD type = 0;
    // With no buffer the call succeeds and reports the size needed; with one that is too small,
    // below, it reports the same 11 but fails.
    EXPECT_EQ(RegQueryValueExA(h, "text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);  // names: no case
    EXPECT_EQ(size, 11u);
    BYTE small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(h, "Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
    // The size is both input and output. The last call left 11 in it, which would wrongly promise
    // 11 bytes of room in a buffer of 4.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(h, "Missing", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExA(h, "Text", &reserved, &type, small, &size), ERROR_INVALID_PARAMETER);
    // A made-up handle value, which must be recognised as unknown and not be followed as a
    // pointer.
    EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(0x1234), "Text", nullptr, &type, small, &size),
              ERROR_INVALID_HANDLE);
    // The hive is a text file with line-based entries, so a line break in a name is refused.
    EXPECT_EQ(RegSetValueExA(h, "bad\nname", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2),
              ERROR_INVALID_PARAMETER);
    // Replacing keeps one value.
    ASSERT_EQ(SetDWord(h, "Text", 5), ERROR_SUCCESS);
    size = sizeof small;
    // The number was stored over the string under the same name, so both its type and its four
    // bytes must be the new ones.
    EXPECT_EQ(RegQueryValueExA(h, "TEXT", nullptr, &type, small, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    // The query alone could hide a leftover line; the file must have lost the string form too.
    EXPECT_EQ(ReadAll(hive).find("\"Text\"=\""), std::string::npos);
    EXPECT_EQ(RegDeleteValueA(h, "text"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(h, "text"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);
}

TEST_F(RegistryTest, AHandWrittenHiveIsRead) {
    fs::create_directories(hive.parent_path());
    // Differs from what the registry writes itself: bare line feeds, a comment, a hex value
    // continued on an indented line, the default value as @, and capital hex digits.
    WriteAll(hive,
             "REGEDIT4\n\n; written by hand\n[HKEY_CURRENT_USER\\Software\\Test]\n"
             "\"Long\"=hex:01,02,\\\n  03,04\n@=\"default\"\n\"Word\"=dword:0000002A\n");
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Test", &h), ERROR_SUCCESS);
    BYTE buf[16];
    DWORD size = sizeof buf;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(h, "Long", nullptr, &type, buf, &size), ERROR_SUCCESS);
    // The comparison includes the size, so both halves of the continued value must be there, four
    // bytes in all.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), std::string("\x01\x02\x03\x04"));
    size = sizeof buf;
    // A null name asks for the default value, the one written as @.
    ASSERT_EQ(RegQueryValueExA(h, nullptr, nullptr, &type, buf, &size), ERROR_SUCCESS);
    // This string ends at the first zero, so the check also needs the closing zero that the file
    // doesn't spell out.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "default");
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(h, "Word", nullptr, &type, buf, &size), ERROR_SUCCESS);
    // 0000002A is 42, and its lowest byte comes first in memory.
    EXPECT_EQ(buf[0], 42);
    RegCloseKey(h);
}

TEST_F(RegistryTest, ACorruptHiveReadsAsEmptyAndIsKeptAsideOnTheNextWrite) {
    fs::create_directories(hive.parent_path());
    // The REGEDIT4 line is missing. The key line by itself looks well formed, but it must not be
    // picked out of a file that fails as a whole.
    const std::string garbage = "this is not a hive\n[HKEY_CURRENT_USER\\X]\n\"a\"=nonsense\n";
    WriteAll(hive, garbage);
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "X", &h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadAll(hive), garbage);  // reading changes nothing
    // Two writes follow the damage, creating the key and setting the value. The first has to put
    // the old file aside; the second finds a good hive and must not make another copy, hence
    // exactly one below.
    h = Create("Software\\Folkrin");
    ASSERT_EQ(SetDWord(h, "Main:X", 3), ERROR_SUCCESS);
    std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), garbage);
    DWORD v = 0;
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(h, "Main:X", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 3u);
    RegCloseKey(h);
}

TEST_F(RegistryTest, CorruptShapesAllReadAsEmpty) {
    fs::create_directories(hive.parent_path());
    // In order: a wrong header, a value before the first key, an unclosed key, nine digits in a
    // dword, a letter that is no hex digit, a comma with nothing after it, a name without its
    // closing quote, a continuation with no next line, and bytes that are no text.
    const char* shapes[] = {
        "REGEDIT5\n[HKEY_CURRENT_USER\\A]\n",
        "REGEDIT4\n\"before\"=\"any key\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:0g\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v=\"x\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\\\n",
        "\xff\xfeR\x01E\x02",
    };
    for (const char* s : shapes) {
        WriteAll(hive, s);
        HKEY h = nullptr;
        // Several shapes hold a well-formed line for key A, so skipping just the bad line would
        // find it. Not found shows that one bad line rejects the whole hive.
        EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "A", &h), ERROR_FILE_NOT_FOUND) << s;
    }
}

TEST_F(RegistryTest, AHiveThatCannotBeReadIsNeverReplaced) {
    // A folder makes reading fail even for the superuser, whom file permissions would not stop.
    fs::create_directories(hive);  // a folder where the file should be
    fs::path inside = hive / "keep.txt";
    WriteAll(inside, "precious");
    HKEY h = nullptr;
    // A hive that can't be read differs from a corrupt one: it isn't taken as empty, so the write
    // must fail instead of starting a new file.
    EXPECT_NE(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Folkrin", &h), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_directory(hive));
    EXPECT_EQ(ReadAll(inside), "precious");
}

TEST_F(RegistryTest, WritesGoThroughASymbolicLinkAndKeepIt) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    fs::create_directories(hive.parent_path());
    fs::path real = dir / "real.reg";
    WriteAll(real, "REGEDIT4\n");
    // The lock and the new contents have to follow the link: renaming a fresh file onto the link's
    // own name would replace the link and leave real.reg unchanged.
    fs::create_symlink(real, hive);
    HKEY h = Create("Software\\Folkrin");
    ASSERT_EQ(SetDWord(h, "V", 1), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_symlink(hive));
    EXPECT_NE(ReadAll(real).find("\"V\"=dword:00000001"), std::string::npos);
    RegCloseKey(h);
#endif
}

TEST_F(RegistryTest, WritesThroughALinkToAFileNotYetThereCreateThatFileAndKeepTheLink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
    fs::create_directories(hive.parent_path());
    fs::create_directories(dir / "chars");
    // Two links, each relative to its own folder, ending at a file that does not exist.
    fs::create_symlink("../chars/hop.reg", hive);
    // From sub/registry.reg the chain leads to chars/hop.reg and on to chars/settings.reg.
    // Resolving the second link against "sub" would put the file in the wrong folder.
    fs::create_symlink("settings.reg", dir / "chars" / "hop.reg");
    HKEY h = Create("Software\\Folkrin");
    ASSERT_EQ(SetDWord(h, "V", 7), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_symlink(hive)) << "the link was replaced by a file";
    EXPECT_TRUE(fs::is_symlink(dir / "chars" / "hop.reg"));
    // Read by its final name, to show where the data landed; the query below then shows that
    // reading follows the same chain.
    EXPECT_NE(ReadAll(dir / "chars" / "settings.reg").find("\"V\"=dword:00000007"), std::string::npos);
    DWORD v = 0;
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueExA(h, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 7u);
    RegCloseKey(h);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "chars")) names.insert(e.path().filename().string());
    // The exact set also rules out a lock file left beside the final target.
    EXPECT_EQ(names, (std::set<std::string>{"hop.reg", "settings.reg"}));  // no temporary file left
#endif
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "fork is POSIX (the lock itself: Replace.ALockHeldThroughAnotherOpeningIsNotTakenUntilItIsGiven)";
#else
    // The key exists before the fork, and the handle is closed so that each child opens its own.
    HKEY h = Create();
    RegCloseKey(h);
    constexpr int kEach = 40;
    // A starting gate. The children block in read until the last write end is closed, then get end
    // of file, which is 0 and not an error, so both go on together. No byte is sent.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = ::fork();
        ASSERT_GE(kids[k], 0);
        // The child leaves through _exit on each path. Returning would run the fixture's TearDown,
        // which deletes the folder the other processes still use.
        if (kids[k] == 0) {
            char c;
            ::close(go[1]);
            if (::read(go[0], &c, 1) < 0) ::_exit(3);  // wait until both run
            HKEY mine = nullptr;
            if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Ostrevan\\Duskwire\\Folkrin", &mine) != ERROR_SUCCESS)
                ::_exit(2);
            for (int i = 0; i < kEach; ++i) {
                std::string name = std::string(k == 0 ? "A" : "B") + std::to_string(i);
                // The value names its writer and its step: A7 holds 70 and B7 holds 71, so a
                // mixed-up write shows as well as a lost one.
                DWORD v = static_cast<DWORD>(i * 10 + k);
                if (RegSetValueExA(mine, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) !=
                    ERROR_SUCCESS) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
    }
    ::close(go[0]);
    ::close(go[1]);  // both children start now
    for (pid_t kid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(kid, &status, 0), kid);
        // The exit code has a meaning just for a child that ended normally, so this is checked
        // first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // All 80 values must be there. If a writer saved a hive it had read before the other's last
    // write, that write would be missing here.
    h = Create();
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < kEach; ++i) {
            std::string name = std::string(k == 0 ? "A" : "B") + std::to_string(i);
            DWORD v = 0;
            DWORD size = 4;
            ASSERT_EQ(RegQueryValueExA(h, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(v, static_cast<DWORD>(i * 10 + k));
        }
    }
    RegCloseKey(h);
#endif
}

// Two writers on one processor: one that writes without a pause and one that needs the lock now and
// then. The busy one takes the lock back the moment it gives it up, so a waiter that only looked from
// time to time would find it taken for longer than it waits, and its settings would be lost.
TEST_F(RegistryTest, AWriterWaitingForTheLockGetsItFromOneThatWritesWithoutAPause) {
#ifndef __linux__
    GTEST_SKIP() << "pins both writers to one processor, which needs sched_setaffinity";
#else
    HKEY h = Create();
    // A large value makes each write long beside the moment between one write's lock and the next.
    std::vector<BYTE> ballast(1024 * 1024, 0x5a);
    // One MiB that has to be carried along by the small writes that follow.
    ASSERT_EQ(RegSetValueExA(h, "Ballast", 0, REG_BINARY, ballast.data(), static_cast<DWORD>(ballast.size())),
              ERROR_SUCCESS);
    RegCloseKey(h);
    cpu_set_t allowed;
    // The processor is taken from those this process may use, since number 0 may be closed to it,
    // as in a restricted container.
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed)) ++cpu;
    // Called in the two children and not in the parent, whose own affinity stays as it was.
    auto pinToOne = [cpu] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return ::sched_setaffinity(0, sizeof one, &one) == 0;
    };
    // Two signals in opposite directions: "started" carries one byte from the busy writer to the
    // parent, and "done" carries none, its closing being the message.
    int started[2];
    int done[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t busy = ::fork();
    ASSERT_GE(busy, 0);
    // The child must give up its copy of done[1]; while it held a write end itself, the pipe would
    // not report that the parent had closed the other.
    if (busy == 0) {
        ::close(started[0]);
        ::close(done[1]);
        if (!pinToOne()) ::_exit(4);
        HKEY mine = nullptr;
        if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Ostrevan\\Duskwire\\Folkrin", &mine) != ERROR_SUCCESS)
            ::_exit(2);
        for (DWORD i = 0;; ++i) {
            if (RegSetValueExA(mine, "Busy", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != ERROR_SUCCESS)
                ::_exit(1);
            // Sent after the first write has succeeded, so the parent doesn't start the patient
            // writer too early.
            if (i == 0 && ::write(started[1], "s", 1) != 1) ::_exit(3);
            pollfd stop{done[0], POLLIN, 0};
            // A zero timeout keeps the loop from pausing. The closed pipe is reported as a
            // hang-up, which makes the result nonzero without data to read.
            if (::poll(&stop, 1, 0) != 0) ::_exit(0);  // the patient writer has finished
        }
    }
    ::close(started[1]);
    ::close(done[0]);
    char c;
    // The parent has closed its own write end, so a busy child that dies early gives end of file
    // here and a failed check instead of an endless wait.
    ASSERT_EQ(::read(started[0], &c, 1), 1);  // the busy writer is writing
    constexpr int kPatient = 10;
    // This child inherits done[1] too, but it has exited before the parent closes its copy, so
    // that close is the last one.
    const pid_t patient = ::fork();
    ASSERT_GE(patient, 0);
    if (patient == 0) {
        if (!pinToOne()) ::_exit(4);
        HKEY mine = nullptr;
        if (RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Ostrevan\\Duskwire\\Folkrin", &mine) != ERROR_SUCCESS)
            ::_exit(2);
        for (DWORD i = 0; i < kPatient; ++i) {
            std::string name = "Patient" + std::to_string(i);
            if (RegSetValueExA(mine, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != ERROR_SUCCESS)
                ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    // The patient writer is awaited first, while the busy one still competes for the lock. Waiting
    // for the busy one first would not end, since it runs until "done" is closed.
    ASSERT_EQ(::waitpid(patient, &status, 0), patient);
    ::close(done[1]);  // tells the busy writer to stop
    ::close(started[0]);
    int busyStatus = 0;
    ASSERT_EQ(::waitpid(busy, &busyStatus, 0), busy);
    // The results are judged after both children are collected, so a failure here doesn't leave
    // the busy writer running.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the patient writer lost a write";
    ASSERT_TRUE(WIFEXITED(busyStatus));
    EXPECT_EQ(WEXITSTATUS(busyStatus), 0) << "the busy writer lost a write";
    h = Create();
    for (DWORD i = 0; i < kPatient; ++i) {
        std::string name = "Patient" + std::to_string(i);
        DWORD v = 0;
        DWORD size = 4;
        ASSERT_EQ(RegQueryValueExA(h, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                  ERROR_SUCCESS)
            << name;
        EXPECT_EQ(v, i);
    }
    DWORD size = 0;
    // The large value was rewritten by none of the children, so its size shows that their writes
    // kept what they did not change.
    EXPECT_EQ(RegQueryValueExA(h, "Ballast", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, ballast.size());
    RegCloseKey(h);
#endif
}

// A hive of n entries in one of several shapes, with a value "Last" = dword n in the key "Software\Last"
// at its end, so that reading it shows that the whole hive was parsed.
std::string HiveOfShape(const std::string& shape, int n) {
    // An unknown shape adds no entries and gives just this header and the closing key.
    std::string text = "REGEDIT4\r\n";
    if (shape == "keys") {
        for (int i = 0; i < n; ++i)
            text += "\r\n[HKEY_CURRENT_USER\\Software\\K" + std::to_string(i) + "]\r\n\"v\"=dword:00000001\r\n";
    } else if (shape == "values") {
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Many]\r\n";
        for (int i = 0; i < n; ++i) text += "\"Value " + std::to_string(i) + "\"=\"some text\"\r\n";
    } else if (shape == "repeated keys") {
        // The same few keys again and again, in changing letter case.
        for (int i = 0; i < n; ++i) {
            // Ignoring case there are three keys, with five value names in each. Step 4, for
            // instance, gives key "same1" and value "v4", so from step 15 on the entries replace
            // earlier ones.
            text += "\r\n[HKEY_CURRENT_USER\\Software\\" + std::string(i % 2 ? "SAME" : "same") +
                std::to_string(i % 3) + "]\r\n\"v" + std::to_string(i % 5) + "\"=dword:00000002\r\n";
        }
    } else if (shape == "continued hex") {
        text += "\r\n[HKEY_CURRENT_USER\\Software\\Blob]\r\n\"b\"=hex:00";
        // Each step adds eight bytes, seven before the line break and one after it. With the
        // leading 00, 2000 steps make a value of 16001 bytes spread over 2001 lines.
        for (int i = 0; i < n; ++i) text += ",01,02,03,04,05,06,07,\\\r\n  08";
        text += "\r\n";
    }
    // Eight hex digits and the closing zero fit in 16. For 2000 the text is 000007d0.
    char last[16];
    std::snprintf(last, sizeof last, "%08x", static_cast<unsigned>(n));
    return text + "\r\n[HKEY_CURRENT_USER\\Software\\Last]\r\n\"Last\"=dword:" + last + "\r\n";
}

// The parse of a hive eight times as large costs about eight times the steps, not sixty-four.
TEST_F(RegistryTest, ParsingWorkGrowsWithTheHiveNotWithItsSquare) {
    fs::create_directories(hive.parent_path());
    for (const char* shape : {"keys", "values", "repeated keys", "continued hex"}) {
        size_t steps[2] = {};
        const int sizes[2] = {2000, 16000};
        for (int i = 0; i < 2; ++i) {
            WriteAll(hive, HiveOfShape(shape, sizes[i]));
            // The counters run on through the whole process, so just the difference between two
            // readings belongs to this open.
            const AfxRegistryCounters before = AfxGetRegistryCounters();
            HKEY h = nullptr;
            ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Last", &h), ERROR_SUCCESS) << shape;
            const AfxRegistryCounters after = AfxGetRegistryCounters();
            EXPECT_EQ(after.parses - before.parses, 1u) << shape;
            steps[i] = after.parseSteps - before.parseSteps;
            // Starts after the second reading of the counters, so a parse made for the query below
            // isn't added to the steps.
            CRegistrySession session;
            DWORD v = 0;
            DWORD size = 4;
            ASSERT_EQ(RegQueryValueExA(h, "Last", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS)
                << shape;
            EXPECT_EQ(v, static_cast<DWORD>(sizes[i])) << shape;
            RegCloseKey(h);
        }
        // Steps are counted instead of time, so a slow machine doesn't matter. Growth in line with
        // the size gives a factor near 8 and growth with the square one near 64; 16 leaves room
        // for fixed costs and still tells them apart. The lower limit of 1 keeps the bound above
        // zero.
        EXPECT_LT(steps[1], 16 * std::max<size_t>(steps[0], 1)) << shape << ": " << steps[0] << " then " << steps[1];
    }
}

// Within a session the hive is parsed once, however many values are read and written.
TEST_F(RegistryTest, ASessionParsesTheHiveOnceForAllItsCalls) {
    HKEY h = Create();
    ASSERT_EQ(SetDWord(h, "A", 1), ERROR_SUCCESS);
    // Taken after the setup, whose own parses must not count.
    const AfxRegistryCounters before = AfxGetRegistryCounters();
    {
        CRegistrySession session;
        // B doesn't exist yet, so its query fails. The results are ignored, because just the
        // number of parses matters here, and a missing value must not cause another one.
        for (const char* name : {"A", "B", "A"}) {
            DWORD v = 0;
            DWORD size = 4;
            (void)RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
        }
        ASSERT_EQ(SetDWord(h, "B", 2), ERROR_SUCCESS);  // re-reads once, under the lock
        ASSERT_EQ(SetDWord(h, "C", 3), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValueA(h, "A"), ERROR_SUCCESS);
        // Reads back a value written inside the same session, so the session's copy must follow
        // its own writes.
        DWORD v = 0;
        DWORD size = 4;
        ASSERT_EQ(RegQueryValueExA(h, "C", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
        EXPECT_EQ(v, 3u);
    }
    // One parse for the first read and one when the first write takes the lock. The later writes,
    // the delete and the last query add none.
    EXPECT_EQ(AfxGetRegistryCounters().parses - before.parses, 2u);
    // What the session wrote is in the file.
    const std::string text = ReadAll(hive);
    // Checked once the session's scope has ended, against the file itself and not its copy in
    // memory.
    EXPECT_EQ(text.find("\"A\"="), std::string::npos) << text;
    EXPECT_NE(text.find("\"B\"=dword:00000002"), std::string::npos) << text;
    EXPECT_NE(text.find("\"C\"=dword:00000003"), std::string::npos) << text;
    RegCloseKey(h);
}

TEST(RegistryPath, EnvironmentChoosesTheHive) {
    // Cleared first because this variable outranks the others, as the end of the test shows. The
    // inner scopes then set the fallbacks one at a time.
    EnvScope a("FOLKRIN_REGISTRY", nullptr);
#ifdef _WIN32
    {
        EnvScope b("APPDATA", "C:\\Users\\gm\\AppData\\Roaming");
        EXPECT_EQ(AfxGetRegistryPath().Native(), "C:\\Users\\gm\\AppData\\Roaming\\folkrin\\registry.reg");
    }
    {
        // A folder name beyond ASCII comes through whole (UTF-16 at the system, UTF-8 here).
        EnvScope b("APPDATA", "C:\\Users\\J\xC3\xB6rg\\AppData");
        EXPECT_EQ(AfxGetRegistryPath().Native(), "C:\\Users\\J\xC3\xB6rg\\AppData\\folkrin\\registry.reg");
    }
    {
        EnvScope b("APPDATA", nullptr);
        // With no folder to go by the path is empty, and creating a key must fail instead of
        // writing to some default place.
        EXPECT_EQ(AfxGetRegistryPath().Native(), "");
        HKEY h = nullptr;
        EXPECT_NE(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\X", &h), ERROR_SUCCESS);
    }
    EnvScope d("FOLKRIN_REGISTRY", "C:\\elsewhere.reg");
    EXPECT_EQ(AfxGetRegistryPath().Native(), "C:\\elsewhere.reg");
#else
    {
        EnvScope b("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(AfxGetRegistryPath().Native(), "/cfg/folkrin/registry.reg");
    }
    {
        // A relative folder is passed over, so the hive doesn't move with the working folder; HOME
        // takes its place, with .config added.
        EnvScope b("XDG_CONFIG_HOME", "relative/ignored");
        EnvScope c("HOME", "/home/gm");
        EXPECT_EQ(AfxGetRegistryPath().Native(), "/home/gm/.config/folkrin/registry.reg");
    }
    {
        // Both are unset, so there is no fallback left: the path is empty and a write has to fail.
        EnvScope b("XDG_CONFIG_HOME", nullptr);
        EnvScope c("HOME", nullptr);
        EXPECT_EQ(AfxGetRegistryPath().Native(), "");
        HKEY h = nullptr;
        EXPECT_NE(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\X", &h), ERROR_SUCCESS);
    }
    // The value is used whole, with no folder or file name added. At the end d undoes its change
    // before a does, so the variable finally gets back the value it had before the test.
    EnvScope d("FOLKRIN_REGISTRY", "/tmp/elsewhere.reg");
    EXPECT_EQ(AfxGetRegistryPath().Native(), "/tmp/elsewhere.reg");
#endif
}

}  // namespace

// Folders with entries that cannot be read as character files: a link to nothing, a link loop, a
// FIFO, an unreadable subfolder. export, table and print name each one with its cause on stderr, go
// on with everything readable, and end with status 1; print still writes the PDF of what it read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/fault_support.h"
#include "support/npc_files.h"
#include "support/temp_folder.h"

namespace {

// The program run as a user without root's right to read every folder.
std::vector<std::string> AsUser(std::vector<std::string> argv) {
    if (::geteuid() != 0) return argv;
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    return argv;
}

class FolderWithUnreadableEntries : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.File("cast/sub"));
        std::filesystem::create_directories(m_dir.File("cast/locked"));
        WriteNPC(m_dir.File("cast/Echo 2.npc"), "Second");
        WriteNPC(m_dir.File("cast/Echo 10.npc"), "Tenth");
        WriteNPC(m_dir.File("cast/sub/inner.npc"), "Inner");
        WriteNPC(m_dir.File("cast/locked/hidden.npc"), "Hidden");
        ASSERT_EQ(::symlink("nowhere", m_dir.File("cast/dangling.npc").c_str()), 0);
        ASSERT_EQ(::symlink("loop.npc", m_dir.File("cast/loop.npc").c_str()), 0);
        ASSERT_EQ(::mkfifo(m_dir.File("cast/fifo.npc").c_str(), 0600), 0);
        // Everything may be read by the user the programs run as, but the locked folder.
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
            if (!e.is_symlink()) ::chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
        }
        ::chmod(m_dir.Path().c_str(), 0777);
        ::chmod(m_dir.File("cast/locked").c_str(), 0);
    }

    // Every unreadable entry is named on stderr with its cause.
    void ExpectEachNamed(const std::string& err, const std::string& program) const {
        const std::pair<const char*, const char*> named[] = {
            {"cast/dangling.npc", "\" is a symbolic link to nothing"},
            {"cast/loop.npc", "\" is a symbolic link in a loop"},
            {"cast/fifo.npc", "\" is a FIFO (a named pipe), not a character file; it was not opened."},
        };
        for (const auto& [rel, cause] : named) {
            EXPECT_NE(err.find(program + ": \"" + m_dir.File(rel) + cause), std::string::npos) << rel << "\n" << err;
        }
        EXPECT_NE(err.find(program + ": The folder \"" + m_dir.File("cast/locked") +
                           "\" could not be read: permission denied."),
                  std::string::npos)
            << err;
    }

    TempFolder m_dir;
};

TEST_F(FolderWithUnreadableEntries, ExportNamesEachAndExportsTheOthers) {
    const ProgramResult r = RunProgram(AsUser({FOLKRIN_NPC_EXE, "export", m_dir.File("cast")}));
    EXPECT_EQ(r.status, 1) << r.err;
    ExpectEachNamed(r.err, "folkrin-npc");
    // The readable ones, in the natural order: "Echo 2" before "Echo 10".
    const size_t second = r.out.find("\"Second\"");
    const size_t tenth = r.out.find("\"Tenth\"");
    const size_t inner = r.out.find("\"Inner\"");
    ASSERT_NE(second, std::string::npos) << r.out;
    ASSERT_NE(tenth, std::string::npos) << r.out;
    ASSERT_NE(inner, std::string::npos) << r.out;
    EXPECT_LT(second, tenth);
    EXPECT_LT(tenth, inner);
    EXPECT_EQ(r.out.find("Hidden"), std::string::npos);
}

TEST_F(FolderWithUnreadableEntries, TableNamesEachAndListsTheOthers) {
    for (const char* csv : {"", "--csv"}) {
        std::vector<std::string> argv{FOLKRIN_NPC_EXE, "table"};
        if (*csv != '\0') argv.push_back(csv);
        argv.push_back(m_dir.File("cast"));
        const ProgramResult r = RunProgram(AsUser(argv));
        EXPECT_EQ(r.status, 1) << r.err;
        ExpectEachNamed(r.err, "folkrin-npc");
        const size_t second = r.out.find("Second");
        const size_t tenth = r.out.find("Tenth");
        ASSERT_NE(second, std::string::npos) << r.out;
        ASSERT_NE(tenth, std::string::npos) << r.out;
        EXPECT_LT(second, tenth);
        EXPECT_NE(r.out.find("Inner"), std::string::npos) << r.out;
    }
}

#ifdef FOLKRIN_EXE
std::string TextOfPdf(const std::string& pdf) {
    std::string text;
    if (FILE* p = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        ::pclose(p);
    }
    return text;
}

TEST_F(FolderWithUnreadableEntries, PrintNamesEachAndStillWritesThePdfOfTheOthers) {
    const std::string pdf = m_dir.File("cast.pdf");
    const ProgramResult r =
        RunProgram(AsUser({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen",
                           FOLKRIN_EXE, "print", "--layout", "roster", "-o", pdf, m_dir.File("cast")}),
                   {}, 0, 60);
    EXPECT_EQ(r.status, 1) << r.err;
    ExpectEachNamed(r.err, "folkrin");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << r.err;
    const std::string text = TextOfPdf(pdf);
    const size_t second = text.find("Second");
    const size_t tenth = text.find("Tenth");
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(tenth, std::string::npos) << text;
    EXPECT_LT(second, tenth);
    EXPECT_NE(text.find("Inner"), std::string::npos) << text;
}
#endif

}  // namespace

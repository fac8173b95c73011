// The recent characters of the main window: the files loaded or saved, newest first, without
// duplicates, at most ten, in the File menu with numbered mnemonics and the full path as status tip,
// kept in the settings under the Recent subkey, opened through the Load path, and a file that is gone
// leaving the list.
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "library/recent_files.h"
#include "platform/base/registry.h"

namespace {

using RecentFilesTest = AppTest;

std::vector<CString> StoredList() {
    CRegSettings store(kRecentKey, HKEY_CURRENT_USER);
    std::vector<CString> files;
    for (const CString& name : CRecentFiles::ValueNames()) {
        CString value;
        if (store.ReadString(name.c_str(), value) && !value.empty()) files.push_back(value);
    }
    return files;
}

// The list's paths as their bytes.
std::vector<CString> Natives(const std::vector<CPath>& paths) {
    std::vector<CString> out;
    for (const CPath& p : paths) out.push_back(p.Native());
    return out;
}

std::vector<CString> Texts(const std::vector<MenuItem>& items) {
    std::vector<CString> texts;
    for (const MenuItem& item : items) texts.push_back(item.text);
    return texts;
}

TEST_F(RecentFilesTest, TheListIsEmptyAndGreyedAtFirst) {
    OpenFrame w;
    EXPECT_TRUE(w.Greyed(ID_FILE_RECENT_MENU));
    const std::vector<MenuItem> entries = w.RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "(none)");
    EXPECT_TRUE(entries[0].flags & MF_GRAYED);
}

TEST_F(RecentFilesTest, LoadedAndSavedFilesComeFirstOnceEachAndTheTenthIsTheLast) {
    for (int i = 1; i <= 12; ++i) WriteNPC(Path("c" + std::to_string(i) + ".npc"), "C" + std::to_string(i));
    OpenFrame w;
    for (int i = 1; i <= 11; ++i) w.LoadThroughDialog(m_desktop, Path("c" + std::to_string(i) + ".npc"));
    w.LoadThroughDialog(m_desktop, Path("c5.npc"));  // again: moves to the front
    m_desktop.QueueSaveFile(Path("saved.npc"));
    ASSERT_TRUE(w.Pick(ID_FILE_SAVE_AS));  // a save counts too
    m_desktop.ExpectDone();

    const std::vector<CString> expected = {Path("saved.npc"), Path("c5.npc"), Path("c11.npc"), Path("c10.npc"),
                                           Path("c9.npc"),    Path("c8.npc"), Path("c7.npc"),  Path("c6.npc"),
                                           Path("c4.npc"),    Path("c3.npc")};
    EXPECT_EQ(Natives(w.Dlg().GetRecentFiles()), expected);
    EXPECT_EQ(StoredList(), expected);
    EXPECT_FALSE(w.Greyed(ID_FILE_RECENT_MENU));
    const std::vector<MenuItem> entries = w.RecentEntries();
    EXPECT_EQ(Texts(entries),
              (std::vector<CString>{"&1 saved.npc", "&2 c5.npc", "&3 c11.npc", "&4 c10.npc", "&5 c9.npc", "&6 c8.npc",
                                    "&7 c7.npc", "&8 c6.npc", "&9 c4.npc", "1&0 c3.npc"}));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, ID_FILE_RECENT_FIRST + i);
        EXPECT_EQ(entries[i].statusTip, expected[i]);
    }
}

TEST_F(RecentFilesTest, PickingAnEntryAsksToSaveThenLoadsIt) {
    WriteNPC(Path("Bob.npc"), "Bobby");
    WriteNPC(Path("Cy.npc"), "Cyrus");
    OpenFrame w;
    w.LoadThroughDialog(m_desktop, Path("Bob.npc"));
    w.LoadThroughDialog(m_desktop, Path("Cy.npc"));
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Ok(); });
    w.Driver().Click(IDC_EDIT);
    ASSERT_EQ(w.Title(), "Duskwire NPC - Cy.npc *");

    // Bob.npc is the second entry. Cancel at the prompt loads nothing.
    m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save Cyrus");
    ASSERT_TRUE(w.Pick(ID_FILE_RECENT_FIRST + 1));
    EXPECT_EQ(w.Title(), "Duskwire NPC - Cy.npc *");
    m_desktop.QueueMessageBox(IDNO, "Do you want to save Cyrus");
    ASSERT_TRUE(w.Pick(ID_FILE_RECENT_FIRST + 1));
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc");
    EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "Bobby");
    EXPECT_EQ(Natives(w.Dlg().GetRecentFiles()), (std::vector<CString>{Path("Bob.npc"), Path("Cy.npc")}));
    // No file dialog beyond the two loads: the entry names the file.
    EXPECT_EQ(m_desktop.FileDialogs().size(), 2u);
}

TEST_F(RecentFilesTest, AFileThatIsGoneOrDamagedIsReportedAndLeavesTheList) {
    struct Case {
        const char* name;
        void (*spoil)(const CString& path);
        const char* cause;
    };
    const Case cases[] = {
        {"gone", [](const CString& p) { std::filesystem::remove(p); }, "Gone.npc"},
        {"cut short", [](const CString& p) { std::filesystem::resize_file(p, 10); }, "Gone.npc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteNPC(Path("Keep.npc"), "Keeper");
        WriteNPC(Path("Gone.npc"), "Goner");
        OpenFrame w;
        w.LoadThroughDialog(m_desktop, Path("Gone.npc"));
        w.LoadThroughDialog(m_desktop, Path("Keep.npc"));
        c.spoil(Path("Gone.npc"));
        const size_t boxes = m_desktop.MessageBoxes().size();
        m_desktop.QueueMessageBox(IDOK, c.cause);
        ASSERT_TRUE(w.Pick(ID_FILE_RECENT_FIRST + 1));
        m_desktop.ExpectDone();
        ASSERT_EQ(m_desktop.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(m_desktop.MessageBoxes().back().type & MB_ICONMASK, MB_ICONSTOP);
        // The character shown before stays, and the entry is gone from the menu and the settings.
        EXPECT_EQ(w.Title(), "Duskwire NPC - Keep.npc");
        EXPECT_EQ(Natives(w.Dlg().GetRecentFiles()), std::vector<CString>{Path("Keep.npc")});
        EXPECT_EQ(StoredList(), std::vector<CString>{Path("Keep.npc")});
        EXPECT_EQ(Texts(w.RecentEntries()), std::vector<CString>{"&1 Keep.npc"});
        w.Dlg().DestroyWindow();
        CRegSettings(kRecentKey, HKEY_CURRENT_USER).WriteString("File1", "");
    }
}

// FIFOs and a second process by fork: POSIX only.
#ifndef _WIN32
TEST_F(RecentFilesTest, AFifoInTheListIsNotOpenedButSaidToBeNoRegularFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs in its folders";
#else
    WriteNPC(Path("Keep.npc"), "Keeper");
    WriteNPC(Path("Pipe.npc"), "Piper");
    OpenFrame w;
    w.LoadThroughDialog(m_desktop, Path("Pipe.npc"));
    w.LoadThroughDialog(m_desktop, Path("Keep.npc"));
    std::filesystem::remove(Path("Pipe.npc"));
    ASSERT_EQ(::mkfifo(Path("Pipe.npc").c_str(), 0600), 0);
    m_desktop.QueueMessageBox(IDOK, "Pipe.npc");
    ASSERT_TRUE(w.Pick(ID_FILE_RECENT_FIRST + 1));
    m_desktop.ExpectDone();
    const MessageBoxCall& box = m_desktop.MessageBoxes().back();
    EXPECT_NE(box.text.find("is not a regular file"), CString::npos) << box.text;
    EXPECT_EQ(box.text.find("Unexpected end of file"), CString::npos) << box.text;
    EXPECT_EQ(w.Title(), "Duskwire NPC - Keep.npc");
    EXPECT_EQ(Natives(w.Dlg().GetRecentFiles()), std::vector<CString>{Path("Keep.npc")});
#endif
}

TEST_F(RecentFilesTest, TwoProgramsChangingTheListAtOnceLoseNoEntry) {
#ifdef _WIN32
    GTEST_SKIP() << "fork is POSIX (the lock itself: Replace.ALockHeldThroughAnotherOpeningIsNotTakenUntilItIsGiven)";
#else
    // Another Folkrin (a child process) adds its file while this one holds the settings' lock and
    // adds its own under it: the other's change must wait for the lock and read the list after it.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        ::close(go[1]);
        if (::read(go[0], &byte, 1) != 1) ::_exit(3);
        const CRecentFiles written =
            ChangeStoredRecentFiles([&](CRecentFiles& recent) { recent.Add(CPath::FromUtf8(Path("theirs.npc"))); });
        ::_exit(written.GetFiles().empty() ? 4 : 0);
    }
    ::close(go[0]);
    {
        CRegistrySession session;
        CRegSettings(kRecentKey, HKEY_CURRENT_USER).WriteString("Marker", "1");  // the lock is this program's now
        ASSERT_EQ(::write(go[1], "g", 1), 1);
        ::usleep(400 * 1000);  // the other program has started its change meanwhile
        ChangeStoredRecentFiles([&](CRecentFiles& recent) { recent.Add(CPath::FromUtf8(Path("mine.npc"))); });
    }
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(StoredList(), (std::vector<CString>{Path("theirs.npc"), Path("mine.npc")}));
#endif
}

#endif  // _WIN32

TEST_F(RecentFilesTest, TheListSurvivesARestartAndSeesWhatAnotherWindowAdded) {
    for (const char* name : {"a.npc", "b.npc", "c.npc"}) WriteNPC(Path(name), name);
    {
        OpenFrame first;
        first.LoadThroughDialog(m_desktop, Path("a.npc"));
        OpenFrame second;  // another instance, started meanwhile
        second.LoadThroughDialog(m_desktop, Path("b.npc"));
        first.LoadThroughDialog(m_desktop, Path("c.npc"));
        EXPECT_EQ(Natives(first.Dlg().GetRecentFiles()),
                  (std::vector<CString>{Path("c.npc"), Path("b.npc"), Path("a.npc")}));
    }
    OpenFrame again;
    EXPECT_EQ(Natives(again.Dlg().GetRecentFiles()),
              (std::vector<CString>{Path("c.npc"), Path("b.npc"), Path("a.npc")}));
    EXPECT_EQ(Texts(again.RecentEntries()), (std::vector<CString>{"&1 c.npc", "&2 b.npc", "&3 a.npc"}));
    m_desktop.ExpectDone();
}

TEST_F(RecentFilesTest, AStartFileNamedWithoutItsFolderIsKeptWithIt) {
    WriteNPC(Path("Start.npc"), "Starter");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    {
        OpenFrame w("Start.npc");
        EXPECT_EQ(w.Title(), "Duskwire NPC - Start.npc");
        EXPECT_EQ(Natives(w.Dlg().GetRecentFiles()), std::vector<CString>{Path("Start.npc")});
    }
    std::filesystem::current_path(before);
}

}  // namespace

// The application object: the command line decides which file the main window opens at start.
#include "app/npc_app.h"
#include "app_fixture.h"

namespace {

// Plays a whole start of the application: the window script is queued first, because InitInstance
// runs the main window to its end before it returns.
class AppStartTest : public AppTest {
protected:
    // Runs InitInstance with that command line; the main window's run checks its title and closes.
    void Start(const CString& cmdLine, const CString& expectedTitle, const CString& expectedStreetName) {
        CNPCApp app;
        app.SetCommandLine(cmdLine);
        m_desktop.QueueModal(IDD_NPC_MAIN, [&](CDialogDriver& d) {
            EXPECT_EQ(AfxGetMainWnd(), d.Object());
            EXPECT_EQ(d.Caption(), expectedTitle);
            EXPECT_EQ(d.Text(IDC_STREETNAME), expectedStreetName);
            d.Close();
        });
        // FALSE is the expected result even for a good start: in MFC it ends the application
        // without entering the message loop, and the dialog has already closed.
        EXPECT_FALSE(app.InitInstance());
        m_desktop.ExpectDone();
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }
};

TEST_F(AppStartTest, NoArgumentsOpensAnEmptyWindow) { Start("", "Duskwire NPC", ""); }

// The quotes keep the space inside the path, and the argument after them is ignored.
TEST_F(AppStartTest, QuotedPathWithFurtherArgumentsOpensTheFile) {
    WriteNPC(Path("My Bob.npc"), "Bob");
    Start("\"" + Path("My Bob.npc") + "\" --verbose", "Duskwire NPC - My Bob.npc", "Bob");
}

// The file exists, so the empty window shows that the extension is matched by case; no message
// appears either.
TEST_F(AppStartTest, UppercaseExtensionIsIgnored) {
    WriteNPC(Path("BOB.NPC"), "Bob");
    Start(Path("BOB.NPC"), "Duskwire NPC", "");
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

TEST_F(AppStartTest, PathCutAfterTheFirstExtensionNamesAMissingFile) {
    std::filesystem::create_directory(m_dir / "old.npc.d");
    // A real file at the full path proves the cut: opening it would show Bob, whereas the path
    // ends at "old.npc".
    WriteNPC(Path("old.npc.d/Bob.npc"), "Bob");
    m_desktop.QueueMessageBox(IDOK, Path("old.npc"));
    Start(Path("old.npc.d/Bob.npc"), "Duskwire Folkrin", "");
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    // The mask drops the button bits and compares the icon alone.
    EXPECT_EQ(m_desktop.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
}

}  // namespace

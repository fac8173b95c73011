// The main window's menu bar through the scripted desktop: every entry and key does what its button
// or the window's close box does, the save prompt included; the bar's greyed entries follow the
// buttons; the window is taller by the bar and its stored position is still its top-left corner.
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

using MainFrameTest = AppTest;

// The entries of a menu as "text" lines, pop-ups with their entries indented, separators as "-".
void Describe(HMENU menu, const std::string& indent, std::vector<std::string>& out) {
    for (const MenuItem& item : AfxMenuItems(menu)) {
        if (item.flags & MF_SEPARATOR) {
            out.push_back(indent + "-");
            continue;
        }
        out.push_back(indent + item.text + ((item.flags & MF_GRAYED) ? " (greyed)" : ""));
        if (item.flags & MF_POPUP) Describe(item.popup, indent + "  ", out);
    }
}

TEST_F(MainFrameTest, TheBarHasTheFileAndHelpMenusWithSaveGreyedUntilThereIsACharacter) {
    OpenFrame w;
    std::vector<std::string> lines;
    Describe(GetMenu(w.Hwnd()), "", lines);
    const std::vector<std::string> expected = {
        "&File",
        "  &New\tCtrl+N",
        "  New from Arc&hetype...",
        "  &Load...\tCtrl+O",
        "  Recent &Characters (greyed)",
        "    (none) (greyed)",
        "  -",
        "  &Save\tCtrl+S (greyed)",
        "  Save &As...\tCtrl+Shift+S (greyed)",
        "  -",
        "  &Print...\tCtrl+P (greyed)",
        "  Print Pre&view... (greyed)",
        "  &Export PDF... (greyed)",
        "  -",
        "  Li&brary...\tCtrl+L (greyed)",
        "  New Encounte&r (greyed)",
        "  &Open Encounter... (greyed)",
        "  Recent Enco&unters (greyed)",
        "    (none) (greyed)",
        "  -",
        "  &Quit\tCtrl+Q",
        "&Help",
        "  &About Folkrin...",
    };
    EXPECT_EQ(lines, expected);

    // Every key the menu shows is bound to its command, and every bound command shows its key.
    HACCEL keys = w.Hwnd()->Accelerators();
    ASSERT_NE(keys, nullptr);
    for (UINT id :
         {ID_FILE_NEW, ID_FILE_LOAD, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_FILE_LIBRARY, ID_FILE_QUIT})
        EXPECT_NE(AfxFindAccelerator(keys, id), nullptr) << id;
    EXPECT_EQ(keys->entries.size(), 7u);

    WriteNPC(Path("Bob.npc"), "Bobby");
    m_desktop.QueueOpenFile(Path("Bob.npc"));
    ASSERT_TRUE(w.Pick(ID_FILE_LOAD));
    EXPECT_FALSE(w.Greyed(ID_FILE_SAVE));
    EXPECT_FALSE(w.Greyed(ID_FILE_SAVE_AS));
    // The context menu keeps its About entry.
    EXPECT_EQ(w.Hwnd()->SystemMenu().back().id, IDM_ABOUTBOX);
    m_desktop.ExpectDone();
}

TEST_F(MainFrameTest, TheWindowIsTallerByTheBarAndItsStoredPositionIsItsTopLeftCorner) {
    {
        auto settings = Settings();
        settings->WritePoint("Main", POINT{250, 180});
    }
    OpenMainWindow plain;
    RECT rcPlain;
    plain.Dlg().GetWindowRect(&rcPlain);
    plain.Dlg().DestroyWindow();

    OpenFrame w;
    RECT rc;
    w.Dlg().GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 250);
    EXPECT_EQ(rc.top, 180);
    EXPECT_EQ(RectWidth(rc), RectWidth(rcPlain));
    EXPECT_EQ(RectHeight(rc), RectHeight(rcPlain) + GetSystemMetrics(SM_CYMENU));

    OffsetRect(&rc, 320 - rc.left, 240 - rc.top);
    m_desktop.SetWindowRect(w.Hwnd(), rc);
    ASSERT_TRUE(w.Pick(ID_FILE_QUIT));
    ASSERT_TRUE(w.Ended());
    POINT pt;
    ASSERT_TRUE(Settings()->ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, 320);
    EXPECT_EQ(pt.y, 240);
}

// A command of the menu and the button it stands for give the same dialogs with the same requests
// and leave the window in the same state.
TEST_F(MainFrameTest, NewLoadSaveAndSaveAsFromTheMenuAreTheButtons) {
    struct Run {
        std::vector<CString> titles;
        std::string saved;
    };
    auto script = [this](auto&& doCommand) {
        Run run;
        WriteNPC(Path("Bob.npc"), "Bobby");
        std::filesystem::remove(Path("Razor.npc"));
        OpenFrame w;
        CDialogDriver d = w.Driver();
        m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_STREETNAME_EDIT, "Razor").Ok(); });
        doCommand(w, IDC_NEW, ID_FILE_NEW);
        run.titles.push_back(w.Title() + (w.Dlg().IsModified() ? " (modified)" : ""));
        m_desktop.QueueSaveFile(Path("Razor.npc"));
        doCommand(w, IDC_SAVEAS, ID_FILE_SAVE_AS);
        run.titles.push_back(w.Title());
        run.saved = Bytes(Path("Razor.npc"));
        m_desktop.QueueOpenFile(Path("Bob.npc"));
        doCommand(w, IDC_LOAD, ID_FILE_LOAD);
        run.titles.push_back(w.Title() + " " + d.Text(IDC_STREETNAME));
        doCommand(w, IDC_SAVE, ID_FILE_SAVE);  // saves to the current file without a dialog
        run.titles.push_back(w.Title());
        m_desktop.ExpectDone();
        return run;
    };
    const Run buttons = script([](OpenFrame& w, int button, UINT) { w.Driver().Click(button); });
    const Run menu = script([](OpenFrame& w, int, UINT command) { ASSERT_TRUE(w.Pick(command)); });
    ASSERT_EQ(m_desktop.FileDialogs().size(), 4u);  // two of the buttons' run, then two of the menu's
    EXPECT_EQ(menu.titles, buttons.titles);
    EXPECT_EQ(menu.titles,
              (std::vector<CString>{"Duskwire NPC (modified)", "Duskwire NPC - Razor.npc",
                                    "Duskwire NPC - Bob.npc Bobby", "Duskwire NPC - Bob.npc"}));
    EXPECT_EQ(menu.saved, buttons.saved);
    const auto& m = m_desktop.FileDialogs();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m[i + 2].request.bOpen, m[i].request.bOpen);
        EXPECT_EQ(m[i + 2].request.flags, m[i].request.flags);
        EXPECT_EQ(m[i + 2].request.filterText, m[i].request.filterText);
        EXPECT_EQ(m[i + 2].request.initialName.Native(), m[i].request.initialName.Native());
    }
}

// The commands that could lose unsaved changes ask first, from the menu as from the buttons, and
// Cancel stops them.
TEST_F(MainFrameTest, MenuCommandsAskToSaveAndCancelStopsThem) {
    struct Case {
        const char* name;
        UINT command;
        bool byKey;
        WORD key;
    };
    for (const Case& c : {Case{"New", ID_FILE_NEW, false, 0}, Case{"Load", ID_FILE_LOAD, false, 0},
                          Case{"Quit", ID_FILE_QUIT, false, 0}, Case{"Ctrl+N", ID_FILE_NEW, true, 'N'},
                          Case{"Ctrl+O", ID_FILE_LOAD, true, 'O'}, Case{"Ctrl+Q", ID_FILE_QUIT, true, 'Q'}}) {
        SCOPED_TRACE(c.name);
        OpenFrame w;
        m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_STREETNAME_EDIT, "Razor").Ok(); });
        ASSERT_TRUE(w.Pick(ID_FILE_NEW));
        const size_t boxes = m_desktop.MessageBoxes().size();
        m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save Razor");
        ASSERT_TRUE(c.byKey ? w.Key(c.key) : w.Pick(c.command));
        m_desktop.ExpectDone();  // no sheet, no file dialog after Cancel
        ASSERT_EQ(m_desktop.MessageBoxes().size(), boxes + 1);
        EXPECT_FALSE(w.Ended());
        EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "Razor");
        EXPECT_TRUE(w.Dlg().IsModified());
    }
}

TEST_F(MainFrameTest, QuitAnsweredNoEndsTheWindowAndStoresTheSettingsAsTheCloseBoxDoes) {
    OpenFrame w;
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Ok(); });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW));
    m_desktop.QueueMessageBox(IDNO, "Do you want to save New");
    ASSERT_TRUE(w.Pick(ID_FILE_QUIT));
    m_desktop.ExpectDone();
    EXPECT_TRUE(w.Ended());
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    POINT pt;
    EXPECT_TRUE(Settings()->ReadPoint("Main", pt));
}

TEST_F(MainFrameTest, KeysRunTheirCommandsAndAGreyedSaveKeyDoesNothing) {
    OpenFrame w;
    // No character yet: Ctrl+S and Ctrl+Shift+S are taken but run nothing (no dialog appears).
    EXPECT_TRUE(w.Key('S'));
    EXPECT_TRUE(w.Key('S', FCONTROL | FSHIFT));
    EXPECT_FALSE(w.Key('S', 0));  // a plain S is no command
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_STREETNAME_EDIT, "Razor").Ok(); });
    ASSERT_TRUE(w.Key('N'));
    ASSERT_EQ(m_desktop.ModalRuns().size(), 1u);
    EXPECT_EQ(m_desktop.ModalRuns()[0].kind, WindowKind::PropertySheet);
    m_desktop.QueueSaveFile(Path("Razor.npc"));
    ASSERT_TRUE(w.Key('S'));  // no file yet: Save asks for a name
    EXPECT_EQ(w.Title(), "Duskwire NPC - Razor.npc");
    m_desktop.QueueSaveFile(Path("Other.npc"));
    ASSERT_TRUE(w.Key('S', FCONTROL | FSHIFT));
    EXPECT_EQ(w.Title(), "Duskwire NPC - Other.npc");
    ASSERT_EQ(m_desktop.FileDialogs().size(), 2u);
    EXPECT_EQ(m_desktop.FileDialogs()[1].request.initialName.Native(), Path("Razor.npc"));
    m_desktop.QueueFileDialogCancel();
    ASSERT_TRUE(w.Key('O'));
    EXPECT_TRUE(m_desktop.FileDialogs().back().request.bOpen);
    m_desktop.ExpectDone();
}

TEST_F(MainFrameTest, AboutFromTheHelpMenuOpensTheAboutBox) {
    OpenFrame w;
    m_desktop.QueueModal(IDD_ABOUTBOX, [](CDialogDriver& d) { d.Ok(); });
    ASSERT_TRUE(w.Pick(ID_HELP_ABOUT));
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.ModalRuns().size(), 1u);
    EXPECT_EQ(m_desktop.ModalRuns()[0].caption, "About Duskwire Folkrin");
}

}  // namespace

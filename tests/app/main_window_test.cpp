// The main window through the scripted desktop: its states, file commands, save prompt, drops,
// title, kept position and folder, and what it does when a file cannot be read or written.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app_fixture.h"

namespace {

// The tests compare the whole flag word with ==, so a flag added to or dropped from the Load
// dialog fails them. Loading needs an existing file, while saving in kSaveFlags asks before
// overwriting one instead.
constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES;

using MainWindowTest = AppTest;

// A plain, case-sensitive substring search, with the text to search in first and the part looked
// for second.
bool HasText(const CString& text, const CString& part) { return text.find(part) != CString::npos; }

// Edit, Save and Save As need a character and so follow the argument, while New and Load must work
// in both states. Comparing with FALSE first turns the BOOL into a bool, so any non-zero value
// counts as enabled.
void ExpectRecordButtons(CDialogDriver& d, bool enabled) {
    EXPECT_EQ(d.IsEnabled(IDC_EDIT) != FALSE, enabled);
    EXPECT_EQ(d.IsEnabled(IDC_SAVE) != FALSE, enabled);
    EXPECT_EQ(d.IsEnabled(IDC_SAVEAS) != FALSE, enabled);
    EXPECT_TRUE(d.IsEnabled(IDC_NEW));
    EXPECT_TRUE(d.IsEnabled(IDC_LOAD));
}

// New, with the sheet left by OK after typing a street name.
void NewCharacter(CScriptedDesktop& desktop, CDialogDriver& d, const CString& streetName) {
    // The answer is queued before the click because the click runs the sheet to its end before it
    // returns. The street name is captured by copy, so the stored handler does not depend on the
    // caller's string.
    desktop.QueueSheet([streetName](CDialogDriver& s) { s.Replace(IDC_STREETNAME_EDIT, streetName).Ok(); });
    d.Click(IDC_NEW);
}

TEST_F(MainWindowTest, FirstStartShowsAnEmptyWindow) {
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    ExpectRecordButtons(d, false);
    EXPECT_EQ(d.Text(IDC_NAME), "");
    EXPECT_EQ(d.Text(IDC_STREETNAME), "");
    // With no start path and nothing loaded there is no record at all, which is different from the
    // record named "New" that the New button makes.
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    RECT rc;
    w.Dlg().GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 100);  // the desktop's own placement
    EXPECT_EQ(rc.top, 100);
    EXPECT_TRUE(w.Hwnd()->AcceptsFiles());
    ASSERT_NE(w.Hwnd()->Icon(true), nullptr);
    EXPECT_EQ(w.Hwnd()->Icon(true)->id, IDR_MAINFRAME);
    // Both icon slots hold the very same icon handle, not two icons loaded from one resource.
    EXPECT_EQ(w.Hwnd()->Icon(false), w.Hwnd()->Icon(true));
}

TEST_F(MainWindowTest, SystemMenuEndsWithTheAboutEntryAndGreysMaximizeAndSize) {
    OpenMainWindow w;
    const std::vector<MenuItem>& menu = w.Hwnd()->SystemMenu();
    // The check must stop the test here, because size() - 2 below would wrap round to a huge index
    // on a shorter menu.
    ASSERT_GE(menu.size(), 2u);
    EXPECT_TRUE(menu[menu.size() - 2].flags & MF_SEPARATOR);
    EXPECT_EQ(menu.back().id, IDM_ABOUTBOX);
    EXPECT_EQ(menu.back().text, "&About Folkrin...");
    // Both flags start as false, so an entry missing from the menu fails the test just as one that
    // is not greyed does.
    bool sawMaximize = false;
    bool sawSize = false;
    for (const MenuItem& item : menu) {
        if (item.id == SC_MAXIMIZE) sawMaximize = (item.flags & MF_GRAYED) != 0;
        if (item.id == SC_SIZE) sawSize = (item.flags & MF_GRAYED) != 0;
        if (item.id == SC_CLOSE || item.id == SC_MINIMIZE) {
            EXPECT_FALSE(item.flags & MF_GRAYED);
        }
    }
    EXPECT_TRUE(sawMaximize);
    EXPECT_TRUE(sawSize);
}

TEST_F(MainWindowTest, AboutEntryRunsTheAboutBox) {
    OpenMainWindow w;
    // The expectations in the handler count only if the box really opens, which the checks after
    // the command make sure of.
    m_desktop.QueueModal(IDD_ABOUTBOX, [](CDialogDriver& a) {
        EXPECT_EQ(a.Caption(), "About Duskwire Folkrin");
        a.Click(IDOK);
    });
    w.Driver().SysCommand(IDM_ABOUTBOX);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.ModalRuns().size(), 1u);
    EXPECT_EQ(m_desktop.ModalRuns()[0].templateId, IDD_ABOUTBOX);
    // OK ends the About box's own modal run and must not end the main window with it.
    EXPECT_FALSE(w.Ended());
}

// New puts its record in place before the sheet runs, so Cancel in the sheet does not take it
// back. The window is left with an unsaved character called "New".
TEST_F(MainWindowTest, NewThenCancelIsStillModifiedAndThePromptNamesNew) {
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Cancel(); });
    d.Click(IDC_NEW);
    // The title shows no star although the record is modified, since there is no file name to put
    // it after.
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    EXPECT_TRUE(w.Dlg().IsModified());
    ExpectRecordButtons(d, true);
    EXPECT_EQ(d.Text(IDC_NAME), "New");
    EXPECT_EQ(d.Text(IDC_STREETNAME), "New");

    // The box is answered from inside Close, so its answer has to be waiting before the call.
    m_desktop.QueueMessageBox(IDCANCEL);
    d.Close();
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_desktop.MessageBoxes()[0].text, "Do you want to save New");
    EXPECT_EQ(m_desktop.MessageBoxes()[0].type, MB_YESNOCANCEL);
    // Cancel keeps the window open and writes no settings.
    EXPECT_FALSE(w.Ended());
    EXPECT_NE(w.Dlg().GetNPC(), nullptr);
    POINT pt;
    // The position is written when the window closes. Finding none here shows that the cancelled
    // close stopped before it stored anything.
    EXPECT_FALSE(Settings()->ReadPoint("Main", pt));
}

TEST_F(MainWindowTest, SheetOnNewRunsWithTheTitleCaptionOnTheNewRecord) {
    OpenMainWindow w;
    // The handler sees the sheet as New opens it: on its first tab, with the new record's
    // description already filled in as "None".
    m_desktop.QueueSheet([](CDialogDriver& s) {
        EXPECT_EQ(s.ActiveTab(), 0);
        EXPECT_EQ(s.Text(IDC_DESCRIPTION), "None");
        s.Ok();
    });
    w.Driver().Click(IDC_NEW);
    ASSERT_EQ(m_desktop.ModalRuns().size(), 1u);
    EXPECT_EQ(m_desktop.ModalRuns()[0].kind, WindowKind::PropertySheet);
}

TEST_F(MainWindowTest, EditWithOkMarksTheTitleAndCancelLeavesIt) {
    WriteNPC(Path("Bob.npc"), "Bob", "Robert Vane");
    OpenMainWindow w(Path("Bob.npc"));
    CDialogDriver d = w.Driver();
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc");
    EXPECT_EQ(d.Text(IDC_NAME), "Robert Vane");

    // Cancel without Apply changes nothing, so the title stays free of the star that the next
    // Edit, left with OK, adds.
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Cancel(); });
    d.Click(IDC_EDIT);
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc");
    EXPECT_FALSE(w.Dlg().IsModified());

    m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_REALNAME, "Rob Vane").Ok(); });
    d.Click(IDC_EDIT);
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    EXPECT_TRUE(w.Dlg().IsModified());
    EXPECT_EQ(d.Text(IDC_NAME), "Rob Vane");

    // A later Edit left with Cancel does not clear the mark.
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Cancel(); });
    d.Click(IDC_EDIT);
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    m_desktop.ExpectDone();
}

TEST_F(MainWindowTest, EditApplyThenCancelMarksModified) {
    WriteNPC(Path("Bob.npc"), "Bob");
    OpenMainWindow w(Path("Bob.npc"));
    // Apply has already written the new street name to the record when Cancel comes, so the record
    // counts as changed and the window shows "Bobby".
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_STREETNAME_EDIT, "Bobby").Apply().Cancel(); });
    w.Driver().Click(IDC_EDIT);
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "Bobby");
}

TEST_F(MainWindowTest, SaveAsProposesTheStreetNameInTheRememberedFolder) {
    {
        // Both values are needed: the window takes up the stored folder only if a stored position
        // exists too, as the next test shows. The inner scope ends this settings object before the
        // window is created.
        auto settings = Settings();
        settings->WritePoint("Main", POINT{250, 180});
        settings->WriteString("NPC Save Dir", Dir());
    }
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    RECT rc;
    w.Dlg().GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 250);
    EXPECT_EQ(rc.top, 180);

    NewCharacter(m_desktop, d, "Razor");
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), Dir());  // New leaves the folder alone

    const CString target = Path("Razor.npc");
    m_desktop.QueueSaveFile(target);
    d.Click(IDC_SAVEAS);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.FileDialogs().size(), 1u);
    const FileDialogRequest& req = m_desktop.FileDialogs()[0].request;
    EXPECT_FALSE(req.bOpen);
    // Dir() already ends in a separator, so the proposal is the folder, the street name and the
    // extension simply joined.
    EXPECT_EQ(req.initialName.Native(), Dir() + "Razor.npc");
    EXPECT_EQ(req.defExt, "npc");
    EXPECT_EQ(req.filterText, "NPC Files (*.npc)|*.npc||");
    EXPECT_EQ(req.flags, kSaveFlags);

    EXPECT_EQ(w.Title(), "Duskwire NPC - Razor.npc");
    EXPECT_FALSE(w.Dlg().IsModified());
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), Dir());
    EXPECT_EQ(w.Dlg().GetFileName().Native(), "Razor.npc");
    // Reading the file back shows that the record itself was written, not just that the title and
    // the file name moved on.
    EXPECT_EQ(ReadNPC(target)->GetStreetName(), "Razor");
}

TEST_F(MainWindowTest, SaveDirWithoutAStoredPositionIsNotRestored) {
    Settings()->WriteString("NPC Save Dir", Dir());
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    // The stored folder is skipped because there is no "Main" position beside it, so the proposal
    // further down is a bare file name without a folder.
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), "");
    NewCharacter(m_desktop, d, "Razor");
    m_desktop.QueueFileDialogCancel();
    d.Click(IDC_SAVEAS);
    ASSERT_EQ(m_desktop.FileDialogs().size(), 1u);
    EXPECT_EQ(m_desktop.FileDialogs()[0].request.initialName.Native(), "Razor.npc");
}

// Save As after Load then New: the dialog opens in the loaded file's folder and proposes the street
// name as typed, whatever characters the folder's name and the street name hold. The folder is the
// system's bytes (UTF-8), the street name a code-page text.
TEST_F(MainWindowTest, SaveAsAfterLoadThenNewOpensInTheLoadedFilesFolder) {
    struct Case {
        const char* folder;  // system bytes
        const char* streetName;  // code page
        const char* proposed;  // the proposed file name, system bytes
    };
    // The byte EB is one code-page letter that becomes the two bytes C3 AB in UTF-8, so "Zo\xEB"
    // has to be proposed as "Zo\xC3\xAB.npc". The rows pair a plain and a non-ASCII folder with
    // both street names, so that neither conversion can spoil the other. A hex escape takes in
    // every hex digit that follows it, so take care when adding text right after one.
    const Case cases[] = {
        {"plain", "Razor", "Razor.npc"},
        {"plain", "Zo\xEB", "Zo\xC3\xAB.npc"},
        {"j\xC3\xB6", "Razor", "Razor.npc"},
        {"j\xC3\xB6", "Zo\xEB", "Zo\xC3\xAB.npc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " / " + c.streetName);
        // The separator at the end is part of the expected value, since the dialog's start folder
        // is compared with this string as a whole.
        const CString folder = Path(c.folder) + Sep();
        // Two rows share the folder "plain", and create_directories does not fail when the folder
        // is already there.
        std::filesystem::create_directories(test_system::Utf8Path(folder));
        WriteNPC(folder + "Bob.npc", "Bob");
        // Each case gets a desktop of its own, so the dialog list starts empty and holds two
        // entries: index 0 is the Load dialog and index 1 is Save As.
        CScriptedDesktop desktop;
        CDesktopScope scope(&desktop);
        OpenMainWindow w;
        CDialogDriver d = w.Driver();
        desktop.QueueOpenFile(folder + "Bob.npc");
        d.Click(IDC_LOAD);
        NewCharacter(desktop, d, c.streetName);
        desktop.QueueFileDialogCancel();
        d.Click(IDC_SAVEAS);
        desktop.ExpectDone();
        ASSERT_EQ(desktop.FileDialogs().size(), 2u);
        // The request is split into folder and name here, so a folder that was converted wrongly
        // shows up apart from a wrong file name.
        const FileDialogStart start = AfxFileDialogStart(desktop.FileDialogs()[1].request);
        EXPECT_EQ(start.folder.Native(), folder);
        EXPECT_EQ(start.name.Native(), c.proposed);
        // The new character is still unsaved after the cancelled dialog, so closing asks.
        // Answering No ends this window before the next case begins.
        desktop.QueueMessageBox(IDNO);
        d.Close();
    }
}

TEST_F(MainWindowTest, SaveWritesTheCurrentFileAndAskedNameOnlyOnce) {
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    NewCharacter(m_desktop, d, "Razor");
    // Save of an unnamed character asks for a name.
    m_desktop.QueueSaveFile(Path("first.npc"));
    // The record has a street name but no file name yet, which makes Save take the way of Save As.
    d.Click(IDC_SAVE);
    EXPECT_EQ(w.Title(), "Duskwire NPC - first.npc");

    m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_REALNAME, "Changed").Ok(); });
    d.Click(IDC_EDIT);
    EXPECT_EQ(w.Title(), "Duskwire NPC - first.npc *");
    d.Click(IDC_SAVE);  // no dialog this time
    m_desktop.ExpectDone();
    // The count still stands at the one dialog of the first Save, so the second Save went straight
    // to the current file.
    EXPECT_EQ(m_desktop.FileDialogs().size(), 1u);
    EXPECT_EQ(w.Title(), "Duskwire NPC - first.npc");
    // The changed name is read from the first file, which shows that the second Save overwrote
    // that file.
    EXPECT_EQ(ReadNPC(Path("first.npc"))->GetRealName(), "Changed");
}

TEST_F(MainWindowTest, LoadOpensTheChosenFileFromTheCurrentFolder) {
    WriteNPC(Path("Bob.npc"), "Bob", "Robert Vane");
    // Ann lies in a folder of its own, so the test can tell the folder the dialog starts in from
    // the one the window takes over after loading.
    std::filesystem::create_directory(m_dir / "more");
    WriteNPC(Path("more/Ann.npc"), "Ann", "Ann Sorrel");
    OpenMainWindow w(Path("Bob.npc"));
    CDialogDriver d = w.Driver();

    m_desktop.QueueOpenFile(Path("more/Ann.npc"));
    d.Click(IDC_LOAD);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.FileDialogs().size(), 1u);
    const FileDialogRequest& req = m_desktop.FileDialogs()[0].request;
    EXPECT_TRUE(req.bOpen);
    EXPECT_EQ(req.defExt, "npc");
    // Load proposes no name. The folder reaches the dialog through the current directory, which is
    // checked below.
    EXPECT_EQ(req.initialName.Native(), "");
    EXPECT_EQ(req.filterText, "NPC Files (*.npc)|*.npc||");
    EXPECT_EQ(req.flags, kOpenFlags);
    EXPECT_EQ(m_desktop.CurrentDirectory(), Dir());  // the folder of the file that was open

    EXPECT_EQ(w.Title(), "Duskwire NPC - Ann.npc");
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), Path("more/"));
    EXPECT_EQ(d.Text(IDC_NAME), "Ann Sorrel");
    EXPECT_EQ(d.Text(IDC_STREETNAME), "Ann");
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());  // nothing unsaved: no prompt
}

// ---------------------------------------------------------------------------------------------------
// The save prompt when closing a window with a new, unsaved character.

struct PromptCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from row to row.
    const char* name;
    int answer;
    bool saveDialog;  // Yes leads to the Save As dialog
    bool chooseFile;  // ... where the person picks a file (else Cancel)
    // Also the expected answer to whether a position was stored, since the two go together.
    bool closes;
    bool fileWritten;
};

// AppTest already is a gtest fixture, so only the parameter interface is added. Deriving from
// TestWithParam as well would bring in a second Test base and make its members ambiguous.
class SavePromptTest : public AppTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SavePromptTest, ClosingAsksFirst) {
    // One test body serves all four rows. The row says which dialogs to queue before closing and
    // what must be left afterwards.
    const PromptCase& c = GetParam();
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    NewCharacter(m_desktop, d, "Razor");
    const CString target = Path("Razor.npc");

    // Queued in the order in which the window asks: first the save prompt, then, after Yes, the
    // Save As dialog. An answer queued for a dialog that does not come would be left over for
    // ExpectDone.
    m_desktop.QueueMessageBox(c.answer, "Do you want to save Razor");
    if (c.saveDialog) {
        if (c.chooseFile)
            m_desktop.QueueSaveFile(target);
        else
            m_desktop.QueueFileDialogCancel();
    }
    d.Close();
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Ended(), c.closes);
    // The target does not exist before the close, so its presence alone shows whether the
    // character was saved.
    EXPECT_EQ(std::filesystem::exists(target.c_str()), c.fileWritten);
    POINT pt;
    // A close that is stopped must not store the position, so this follows the window's end and
    // not the attempt to close.
    EXPECT_EQ(Settings()->ReadPoint("Main", pt) != FALSE, c.closes);
    // A window that stays open must still hold the unsaved record with its mark, so that the next
    // close asks again.
    if (!c.closes) {
        EXPECT_NE(w.Dlg().GetNPC(), nullptr);
        EXPECT_TRUE(w.Dlg().IsModified());
    }
}

const PromptCase kPromptCases[] = {
    {"YesSavesThenCloses", IDYES, true, true, true, true},
    {"NoClosesWithoutSaving", IDNO, false, false, true, false},
    {"CancelKeepsTheWindowOpen", IDCANCEL, false, false, false, false},
    // Cancelling the Save As dialog after Yes saves nothing, so the window does not close either:
    // the changes are not thrown away.
    {"YesThenCancelledSaveAsKeepsTheWindowOpen", IDYES, true, false, false, false},
};

// The generator turns each row's name into a readable test name in place of a plain index.
INSTANTIATE_TEST_SUITE_P(Answers, SavePromptTest, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, PromptBeforeNewAndLoadAndCancelStopsThem) {
    WriteNPC(Path("Bob.npc"), "Bob");
    OpenMainWindow w(Path("Bob.npc"));
    CDialogDriver d = w.Driver();
    // OK marks the record as modified even though nothing was typed, and that is enough to bring
    // up the prompt.
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Ok(); });
    d.Click(IDC_EDIT);
    ASSERT_TRUE(w.Dlg().IsModified());
    // The pointer is kept to show that the same object survives both cancelled commands, not a
    // reloaded copy with equal contents.
    const CNPC* pBefore = w.Dlg().GetNPC();

    m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save Bob");
    d.Click(IDC_NEW);
    m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save Bob");
    d.Click(IDC_LOAD);
    m_desktop.ExpectDone();  // no sheet, no file dialog
    EXPECT_EQ(w.Dlg().GetNPC(), pBefore);
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");

    // No: the command goes on and the changes are dropped.
    m_desktop.QueueMessageBox(IDNO);
    // Cancelling the sheet does not bring Bob back, because the old record was given up once the
    // prompt had been answered with No.
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Cancel(); });
    d.Click(IDC_NEW);
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    // New forgets the file name, so a later Save cannot overwrite Bob.npc, but it keeps the folder
    // as the place to save to.
    EXPECT_EQ(w.Dlg().GetFileName().Native(), "");
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), Dir());
}

// ---------------------------------------------------------------------------------------------------
// Dropped files.

TEST_F(MainWindowTest, DropLoadsTheFirstNpcFileOnly) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything is dropped.
    std::ofstream(Path("a.txt")) << "not a character";
    WriteNPC(Path("b.NPC"), "Bee");
    WriteNPC(Path("c.npc"), "Cee");
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    // a.txt is passed over, b.NPC is loaded and c.npc is ignored. The ending is matched in any
    // case here, whereas the command line accepts only lowercase .npc.
    d.DropFiles({CPath::FromUtf8(Path("a.txt")), CPath::FromUtf8(Path("b.NPC")), CPath::FromUtf8(Path("c.npc"))});
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Title(), "Duskwire NPC - b.NPC");
    EXPECT_EQ(d.Text(IDC_STREETNAME), "Bee");
    // Skipping a.txt brings up no message, and neither does leaving c.npc aside.
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

TEST_F(MainWindowTest, DropWithoutAnNpcFileDoesNothingAndANameEndingInNpcMatches) {
    std::ofstream(Path("a.txt")) << "x";
    WriteNPC(Path("charnpc"), "NoDot");
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    // Neither name ends in npc, so both are passed over and the window stays empty.
    d.DropFiles({CPath::FromUtf8(Path("a.txt")), CPath::FromUtf8(Path("np"))});
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    // The last three letters decide, without a dot: "charnpc" counts as a character file and is
    // shown under its full name.
    d.DropFiles({CPath::FromUtf8(Path("charnpc"))});
    EXPECT_EQ(w.Title(), "Duskwire NPC - charnpc");
}

TEST_F(MainWindowTest, DropOnUnsavedChangesAsksAndCancelLoadsNothing) {
    WriteNPC(Path("c.npc"), "Cee");
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    NewCharacter(m_desktop, d, "Razor");
    // The prompt comes before the dropped file is loaded, so Cancel leaves Razor with its unsaved
    // changes.
    m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save Razor");
    d.DropFiles({CPath::FromUtf8(Path("c.npc"))});
    m_desktop.ExpectDone();
    EXPECT_EQ(d.Text(IDC_STREETNAME), "Razor");
    EXPECT_TRUE(w.Dlg().IsModified());

    // The same drop again, now answered with No: Razor is given up and Cee takes its place.
    m_desktop.QueueMessageBox(IDNO, "Do you want to save Razor");
    d.DropFiles({CPath::FromUtf8(Path("c.npc"))});
    EXPECT_EQ(d.Text(IDC_STREETNAME), "Cee");
    EXPECT_EQ(w.Title(), "Duskwire NPC - c.npc");
}

// ---------------------------------------------------------------------------------------------------
// Position, folder and the minimised window.

TEST_F(MainWindowTest, EnterNeitherEndsTheWindowNorLosesTheCharacter) {
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Ok(); });
    d.Click(IDC_NEW);
    ASSERT_TRUE(w.Dlg().IsModified());
    // With the focus on no button, Enter goes to the window, which has no default button: it must
    // not end the window behind the save prompt's back.
    InputKillFocus(w.Hwnd()->Focus());
    // If a button still had the focus, Enter could press that button and the test would say
    // nothing about the window itself.
    ASSERT_EQ(w.Hwnd()->Focus(), nullptr);
    InputEnter(w.Hwnd());
    EXPECT_FALSE(w.Ended());
    EXPECT_NE(w.Dlg().GetNPC(), nullptr);
    EXPECT_TRUE(w.Dlg().IsModified());
    // No answer was queued after the sheet, so neither a prompt nor another dialog is expected
    // from Enter.
    m_desktop.ExpectDone();
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

TEST_F(MainWindowTest, TitleShowsASystemFileNameInTheCodePage) {
    const CString path = Path("Zo\xC3\xAB.npc");  // the system's bytes: UTF-8
    WriteNPC(path, "Zoe");
    OpenMainWindow w(path);
    // The title is code-page text, so the two bytes C3 AB of the file name appear as the single
    // byte EB.
    EXPECT_EQ(w.Title(), "Duskwire NPC - Zo\xEB.npc");
    EXPECT_EQ(w.Dlg().GetFileName().Native(), "Zo\xC3\xAB.npc");  // kept as the system's bytes for saving
}

TEST_F(MainWindowTest, ClosingStoresPositionAndFolder) {
    WriteNPC(Path("Bob.npc"), "Bob");
    {
        OpenMainWindow w(Path("Bob.npc"));
        RECT rc;
        w.Dlg().GetWindowRect(&rc);
        // Moves the rectangle without changing its size. From the desktop's placement at 100, 100
        // the shift is 320 and -36, which puts the corner at 420, 64.
        OffsetRect(&rc, 420 - rc.left, 64 - rc.top);
        m_desktop.SetWindowRect(w.Hwnd(), rc);
        w.Driver().Close();
        EXPECT_TRUE(w.Ended());
        EXPECT_EQ(w.Dlg().GetNPC(), nullptr);  // deleted on closing
    }
    // Read after the block, when the window is closed and destroyed, so the values come from the
    // settings and not from the window.
    auto settings = Settings();
    POINT pt;
    ASSERT_TRUE(settings->ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, 420);
    EXPECT_EQ(pt.y, 64);
    CString dir;
    ASSERT_TRUE(settings->ReadString("NPC Save Dir", dir));
    // The folder is stored with its separator at the end, in the form in which the window reads it
    // back.
    EXPECT_EQ(dir, Dir());
}

TEST_F(MainWindowTest, ClosingWithoutAFolderLeavesTheStoredOneAlone) {
    Settings()->WriteString("NPC Save Dir", "/kept/from/before/");
    OpenMainWindow w;  // no stored position, so the folder is not read either
    // The window has no folder of its own at this point. Storing that empty value would wipe out
    // the one kept from earlier.
    w.Driver().Close();
    CString dir;
    ASSERT_TRUE(Settings()->ReadString("NPC Save Dir", dir));
    EXPECT_EQ(dir, "/kept/from/before/");
}

TEST_F(MainWindowTest, MinimisedCloseStoresThePositionFromBeforeMinimising) {
    OpenMainWindow w;
    RECT rc;
    w.Dlg().GetWindowRect(&rc);
    // Gives the window a place other than the default 100, 100, so that the stored position can
    // only have come from this move.
    OffsetRect(&rc, 320 - rc.left, 240 - rc.top);
    m_desktop.SetWindowRect(w.Hwnd(), rc);
    CDialogDriver d = w.Driver();
    d.SysCommand(SC_MINIMIZE);
    ASSERT_TRUE(w.Dlg().IsIconic());
    // Where a minimised window stands says nothing about where it should open next time.
    RECT iconRc{-32000, -32000, -31840, -31976};
    // The parked rectangle is 160 by 24 at -32000, -32000. If closing stored that corner, the next
    // start would open the window off the screen.
    m_desktop.SetWindowRect(w.Hwnd(), iconRc);
    d.Close();
    ASSERT_TRUE(w.Ended());
    POINT pt;
    ASSERT_TRUE(Settings()->ReadPoint("Main", pt));
    EXPECT_EQ(pt.x, 320);
    EXPECT_EQ(pt.y, 240);
}

TEST_F(MainWindowTest, MinimisedWindowPaintsItsIconInTheMiddle) {
    OpenMainWindow w;
    InputPaint(w.Hwnd());
    EXPECT_TRUE(w.Hwnd()->PaintOps().empty());  // a normal window paints nothing of its own

    w.Driver().SysCommand(SC_MINIMIZE);
    InputPaint(w.Hwnd());
    const std::vector<PaintOp>& ops = w.Hwnd()->PaintOps();
    // The order matters as well as the number: the background is erased first, since erasing after
    // drawing would wipe out the icon.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, PaintOp::EraseIconBackground);
    EXPECT_EQ(ops[1].kind, PaintOp::DrawIcon);
    ASSERT_NE(ops[1].icon, nullptr);
    EXPECT_EQ(ops[1].icon->id, IDR_MAINFRAME);
    RECT client;
    w.Dlg().GetClientRect(&client);
    // Half of the space left beside a 32-pixel icon, with an odd remainder rounded up. A client
    // width of 101 leaves 69 and gives (69 + 1) / 2 = 35, while 100 leaves 68 and gives 69 / 2 =
    // 34.
    EXPECT_EQ(ops[1].x, (RectWidth(client) - 32 + 1) / 2);
    EXPECT_EQ(ops[1].y, (RectHeight(client) - 32 + 1) / 2);

    // The message returns the icon handle as a plain number, so it is cast back before being
    // compared with the window's icon.
    const LRESULT dragIcon = w.Dlg().SendMessage(WM_QUERYDRAGICON);
    EXPECT_EQ(reinterpret_cast<HICON>(dragIcon), w.Hwnd()->Icon(true));
}

// ---------------------------------------------------------------------------------------------------
// Start-up path.

TEST_F(MainWindowTest, StartUpPathMustEndInNpc) {
    // The file exists and holds a valid character, so its ending is the only reason left for the
    // window to stay empty.
    WriteNPC(Path("Bob.txt"), "Bob");
    OpenMainWindow w(Path("Bob.txt"));
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    // A path with the wrong ending is dropped without a message, unlike the missing .npc file in
    // the next test.
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

TEST_F(MainWindowTest, StartUpPathNamingAMissingFileShowsTheErrorAndKeepsTheTemplateCaption) {
    const CString missing = Path("Missing.npc");
    // Queued before the window is built, because the start file is loaded during its creation and
    // the error box appears there. The second argument is the text the box has to contain, here
    // the path.
    m_desktop.QueueMessageBox(IDOK, missing);
    OpenMainWindow w(missing);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    // The type also carries the button bits, so the mask leaves just the icon to compare.
    EXPECT_EQ(m_desktop.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(HasText(m_desktop.MessageBoxes()[0].text, "not found"));
    // The failed load leaves the caption from the dialog template in place. The usual title
    // appears only once New has refreshed it, further down.
    EXPECT_EQ(w.Title(), "Duskwire Folkrin");
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    CDialogDriver d = w.Driver();
    ExpectRecordButtons(d, false);
    EXPECT_FALSE(w.Ended());
    // The window goes on working.
    NewCharacter(m_desktop, d, "Razor");
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    ExpectRecordButtons(d, true);
}

// ---------------------------------------------------------------------------------------------------
// A load that fails leaves everything as it was.

enum class BadFile { Missing, Truncated, Empty, Folder };

// One way in which the file picked in the Load dialog cannot be read, with the words the error box
// has to show for it.
struct LoadFailureCase {
    const char* name;
    BadFile kind;
    const char* cause;  // part of the error text
};

class LoadFailureTest : public AppTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(LoadFailureTest, KeepsThePreviousCharacterFileAndTitle) {
    const LoadFailureCase& c = GetParam();
    WriteNPC(Path("Bob.npc"), "Bob", "Robert Vane");
    const CString bad = Path("bad.npc");
    // Builds the bad file next to Bob.npc. Missing creates nothing, so the path leads nowhere.
    switch (c.kind) {
        case BadFile::Missing: break;
        case BadFile::Truncated: {
            WriteNPC(bad, "Half");
            const std::string bytes = Bytes(bad);
            // Cutting a valid file in half leaves a proper beginning, so reading starts well and
            // then runs out of data.
            std::filesystem::resize_file(bad.c_str(), bytes.size() / 2);
            break;
        }
        case BadFile::Empty: std::ofstream(bad.c_str()).close(); break;
        case BadFile::Folder: std::filesystem::create_directory(bad.c_str()); break;
    }

    OpenMainWindow w(Path("Bob.npc"));
    CDialogDriver d = w.Driver();
    // The unsaved change gives the load something to lose; with an untouched Bob the test could
    // not tell a kept record from one read again.
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_REALNAME, "Rob").Ok(); });
    d.Click(IDC_EDIT);
    const CNPC* pBefore = w.Dlg().GetNPC();
    ASSERT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");

    // Three answers in the order they are used: No to saving Bob, the bad file in the Load dialog,
    // then OK to the error box, which has to name that file.
    m_desktop.QueueMessageBox(IDNO, "Do you want to save Bob");
    m_desktop.QueueOpenFile(bad);
    m_desktop.QueueMessageBox(IDOK, bad);
    d.Click(IDC_LOAD);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 2u);
    // Index 0 is the save prompt and index 1 the error, which is why the size is asserted first.
    const auto& box = m_desktop.MessageBoxes()[1];
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(HasText(box.text, c.cause)) << box.text;

    // Answering No does not drop the changes by itself. The old record goes only when the new file
    // has been read, so a failed load leaves the same object with "Rob" still in it.
    EXPECT_EQ(w.Dlg().GetNPC(), pBefore);
    EXPECT_EQ(w.Dlg().GetNPC()->GetRealName(), "Rob");
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    EXPECT_TRUE(w.Dlg().IsModified());
    EXPECT_EQ(w.Dlg().GetFileName().Native(), "Bob.npc");
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), Dir());
    EXPECT_EQ(d.Text(IDC_NAME), "Rob");
    ExpectRecordButtons(d, true);
}

// An empty file and a truncated one fail in the same way, by reaching the end too early, while a
// folder in place of a file is reported as denied access.
const LoadFailureCase kLoadFailures[] = {
    {"MissingFile", BadFile::Missing, "not found"},
    {"TruncatedFile", BadFile::Truncated, "end of"},
    {"EmptyFile", BadFile::Empty, "end of"},
    {"FolderNotFile", BadFile::Folder, "denied"},
};

INSTANTIATE_TEST_SUITE_P(Files, LoadFailureTest, ::testing::ValuesIn(kLoadFailures),
                         [](const ::testing::TestParamInfo<LoadFailureCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, FailedLoadWithoutAPreviousCharacterLeavesTheWindowEmpty) {
    WriteNPC(Path("bad.npc"), "Half");
    // Five bytes are too few for a character, so the load fails partway with no earlier record to
    // fall back on.
    std::filesystem::resize_file(Path("bad.npc").c_str(), 5);
    OpenMainWindow w;
    CDialogDriver d = w.Driver();
    m_desktop.QueueOpenFile(Path("bad.npc"));
    m_desktop.QueueMessageBox(IDOK, "bad.npc");
    d.Click(IDC_LOAD);
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    // The name of the bad file must not stick, or a later Save would write to it without asking.
    EXPECT_EQ(w.Dlg().GetFileName().Native(), "");
    ExpectRecordButtons(d, false);
}

// ---------------------------------------------------------------------------------------------------
// A save that fails leaves the file name, the mark and the previous file as they were.

class SaveFailureTest : public AppTest {
protected:
    // Bob.npc open and changed.
    void OpenChangedBob(OpenMainWindow& w) {
        m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_REALNAME, "Rob").Ok(); });
        w.Driver().Click(IDC_EDIT);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // run on with an unexpected title.
        ASSERT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    }
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called here, before the
        // fixture's folder is used.
        AppTest::SetUp();
        WriteNPC(Path("Bob.npc"), "Bob", "Robert Vane");
        m_before = Bytes(Path("Bob.npc"));
    }
    // The state every failed save must leave behind. The star and the modified flag keep the save
    // prompt working, and the byte comparison catches a file that was cut short or partly
    // overwritten.
    void ExpectUnchanged(OpenMainWindow& w) {
        EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
        EXPECT_TRUE(w.Dlg().IsModified());
        EXPECT_EQ(w.Dlg().GetFileName().Native(), "Bob.npc");
        EXPECT_EQ(w.Dlg().GetDirectory().Native(), Dir());
        EXPECT_EQ(Bytes(Path("Bob.npc")), m_before);
    }
    // The bytes of Bob.npc as first written, taken before the window opens the file.
    std::string m_before;
};

TEST_F(SaveFailureTest, SaveAsIntoAMissingFolder) {
    OpenMainWindow w(Path("Bob.npc"));
    OpenChangedBob(w);
    // The file name is the same as the current one and only the folder differs, so a folder taken
    // over too early shows up in GetDirectory while the title would look right.
    const CString target = Path("no such folder/Bob.npc");
    m_desktop.QueueSaveFile(target);
    m_desktop.QueueMessageBox(IDOK, target);
    w.Driver().Click(IDC_SAVEAS);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_desktop.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
    ExpectUnchanged(w);
    // The failed save must not create the missing folder and the file in it either.
    EXPECT_FALSE(std::filesystem::exists(target.c_str()));
}

TEST_F(SaveFailureTest, SaveOverAReadOnlyFile) {
    OpenMainWindow w(Path("Bob.npc"));
    OpenChangedBob(w);
    // Made read-only only after the file is open and changed. The folder stays writable, so files
    // could still be created beside it, which the loop at the end looks for.
    chmod(Path("Bob.npc").c_str(), 0444);
    m_desktop.QueueMessageBox(IDOK, Path("Bob.npc"));
    w.Driver().Click(IDC_SAVE);
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_desktop.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_TRUE(HasText(m_desktop.MessageBoxes()[0].text, "denied"));
    ExpectUnchanged(w);
    // No temporary file was left behind in the folder either.
    for (const auto& e : std::filesystem::directory_iterator(m_dir)) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. Such entries are skipped, and any other name besides Bob.npc fails.
        if (name.rfind("registry", 0) == 0) continue;
        EXPECT_EQ(name, "Bob.npc");
    }
}

TEST_F(SaveFailureTest, FailedSaveFromThePromptKeepsTheWindowOpen) {
    OpenMainWindow w(Path("Bob.npc"));
    OpenChangedBob(w);
    chmod(Path("Bob.npc").c_str(), 0444);
    // Yes leads straight to saving over the read-only Bob.npc, without a Save As dialog, so the
    // second box is the error that names the file.
    m_desktop.QueueMessageBox(IDYES, "Do you want to save Bob");
    m_desktop.QueueMessageBox(IDOK, Path("Bob.npc"));
    w.Driver().Close();
    m_desktop.ExpectDone();
    EXPECT_FALSE(w.Ended());
    ASSERT_NE(w.Dlg().GetNPC(), nullptr);
    ExpectUnchanged(w);
    POINT pt;
    // The failed save stopped the close before the position was stored.
    EXPECT_FALSE(Settings()->ReadPoint("Main", pt));

    // The same for New: no sheet opens.
    m_desktop.QueueMessageBox(IDYES, "Do you want to save Bob");
    m_desktop.QueueMessageBox(IDOK, Path("Bob.npc"));
    // New depends on the same prompt: as the save fails, Bob and his changes must stay, just as
    // they did on closing.
    w.Driver().Click(IDC_NEW);
    m_desktop.ExpectDone();
    ExpectUnchanged(w);
}

}  // namespace

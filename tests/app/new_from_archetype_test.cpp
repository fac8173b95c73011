// New from Archetype through the scripted desktop: the archetypes of the Library folder (or the
// remembered save folder) by street name and race, the copy with the flag cleared and both names
// "New", the Edit sheet opened as New opens it, Cancel, the save prompt, and the message when there
// is no archetype.
#include <string>
#include <vector>

#include "app/library_host.h"
#include "frame_fixture.h"

namespace {

using NewFromArchetypeTest = AppTest;

// Stores the character through CNPC's own Serialize, so the tests need no sample files. The real
// name is built from the street name ("Mage" gives "Mage the Real"), so a copy that kept either
// name would fail the checks for "New". A file already at the path is overwritten.
void WriteCharacter(const CString& path, const CString& streetName, const CString& race, bool bArchetype,
                    const CString& gear = "Halden Predator") {
    CNPC npc;
    npc.SetStreetName(streetName);
    npc.SetRealName(streetName + " the Real");
    npc.SetRace(race);
    npc.SetGear(gear);
    npc.SetStat(0, 0, 6);
    npc.SetArchetype(bArchetype ? TRUE : FALSE);
    CFile file(CPath::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    npc.Serialize(ar);
    // The archive buffers what Serialize wrote and hands the rest to the file on Close, so it must
    // be closed before the file under it.
    ar.Close();
    file.Close();
}

// A library host that only says which folder it shows (and, when given, the archetypes it has read).
class FolderHost : public CLibraryHost {
public:
    CString folder;
    // Empty stands for a host that has no rows to offer: ReadArchetypes then returns false and
    // leaves the caller's list as it was.
    std::vector<ArchetypeEntry> read;
    bool ReadArchetypes(std::vector<ArchetypeEntry>& entries) const override {
        if (read.empty()) return false;
        entries = read;
        return true;
    }
    void ShowLibrary(CNPCMainFrame*, const CPath&) override {}
    // With folder left empty the host shows no Library, and the window falls back to the folders
    // it remembers.
    CPath LibraryFolder() const override { return CPath::FromUtf8(folder); }
    void CharacterSaved(const CPath&) override {}
    void MainWindowClosing(CNPCMainFrame*) override {}
};

// A host that reads aside as the test tells it: the test hands the chooser what the reading found,
// from inside the chooser's run (or, with bAtOnce, all before the host returns).
class AsideHost : public FolderHost {
public:
    // Whoever asked for the reading owns this object, and destroying it is what ends the reading.
    // The destructor writes into the host, so the host must outlive it and pEnded must be set
    // before it is let go.
    struct Reading : CArchetypeReading {
        bool* pEnded = nullptr;
        ~Reading() override { *pEnded = true; }
    };
    // Null until a reading is asked for. It belongs to the caller, so the tests use it only from
    // inside the chooser's run.
    CArchetypeListener* listener = nullptr;
    CPath asked;
    // Cleared when a reading is asked for and set by the destructor of Reading, not by
    // ArchetypesDone.
    bool bEnded = false;
    bool bAtOnce = false;
    std::vector<ArchetypeEntry> atOnce;
    // Only notes the request and returns the owning object; the test drives the rest through
    // listener. With bAtOnce, both calls reach the listener before the caller holds the returned
    // object, so the caller must cope with a reading that is over before it owns it.
    std::unique_ptr<CArchetypeReading> ReadArchetypesAside(const CPath& where, CArchetypeListener& l) override {
        asked = where;
        listener = &l;
        bEnded = false;
        if (bAtOnce) {
            // The two numbers are files read so far and files in total. An atOnce left empty
            // reports 0 of 0.
            l.ArchetypesFound(atOnce, atOnce.size(), atOnce.size());
            l.ArchetypesDone(CString());
        }
        auto reading = std::make_unique<Reading>();
        reading->pEnded = &bEnded;
        return reading;
    }
};

// Makes a row as a reading would report it. The file has to exist only if the row is going to be
// picked and opened: the "Mage Hunter" row below names a file that is never written.
ArchetypeEntry Entry(const CString& path, const CString& street, const CString& race) {
    ArchetypeEntry e;
    e.strPath = CPath::FromUtf8(path);
    e.strStreetName = street;
    e.strRace = race;
    return e;
}

// Gives the rows listed at this moment, which are fewer than those found while typed words narrow
// the list.
std::vector<CString> Items(CDialogDriver& d) { return d.Window()->FindChild(IDC_ARCHETYPE_LIST)->Items(); }

// Sets up a cast of three: an archetype in the folder itself, one in its gangs subfolder, and
// Razor, whose flag is off and who must not be listed. An unfiltered reading of the folder
// therefore gives two rows.
class ArchetypeFolderTest : public NewFromArchetypeTest {
protected:
    void SetUp() override {
        NewFromArchetypeTest::SetUp();
        std::filesystem::create_directories(m_dir / "cast" / "gangs");
        // Gear of two lines gives the copy a line break to carry through, which the test of the
        // saved file looks for.
        WriteCharacter(Cast("samurai.npc"), "Street Samurai", "Human", true, "Halden Predator\r\nKatana");
        WriteCharacter(Cast("gangs/ganger.npc"), "Ganger", "Ork", true);
        WriteCharacter(Cast("razor.npc"), "Razor", "Elf", false);
        // The remembered save folder is the cast's (read with the window's position).
        auto settings = Settings();
        settings->WritePoint("Main", POINT{100, 100});
        // Written before the test opens its window, because the window reads these settings as it
        // opens.
        settings->WriteString("NPC Save Dir", Cast(""));
    }
    // An empty name gives the folder itself with its closing slash, the form in which the labels
    // and messages are expected to show it.
    CString Cast(const CString& name) const { return Path("cast/" + name); }
};

TEST_F(ArchetypeFolderTest, TheChoiceListsTheArchetypesByStreetNameAndRace) {
    OpenFrame w;
    std::vector<CString> items;
    CString label;
    // Dialog steps are queued before the menu command, since Pick runs the dialog to its end
    // before it returns. The variables captured by reference are filled in by then.
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        label = d.Text(IDC_ARCHETYPE_FOLDER);
        items = d.Window()->FindChild(IDC_ARCHETYPE_LIST)->Items();
        EXPECT_FALSE(d.IsEnabled(IDOK));  // nothing chosen yet
        d.Cancel();
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    m_desktop.ExpectDone();
    // The samurai was written first, yet the ganger leads: rows are ordered by street name, not by
    // when or where the files were stored. Finding the ganger at all shows that subfolders are
    // searched.
    EXPECT_EQ(items, (std::vector<CString>{"Ganger (Ork)", "Street Samurai (Human)"}));
    EXPECT_EQ(label, "Archetypes in " + Cast("") + ":");
    // Cancel changes nothing and asks nothing.
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

TEST_F(ArchetypeFolderTest, APickedArchetypeGivesANewCopyWithTheFlagClearedAndTheSheetOpenAsNewOpensIt) {
    OpenFrame w;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE,
                         [](CDialogDriver& d) { d.Pick(IDC_ARCHETYPE_LIST, "Street Samurai (Human)").Ok(); });
    // The numbers start at -1 because 0 is a real answer for both, the first tab and an unticked
    // box. A sheet that never ran thus cannot pass for a correct one.
    struct Seen {
        CString caption, realName, streetName;
        int archetype = -1;
        int activeTab = -1;
    } seen;
    m_desktop.QueueSheet([&](CDialogDriver& s) {
        seen.caption = s.Caption();
        seen.activeTab = s.ActiveTab();
        seen.realName = s.Text(IDC_REALNAME);
        seen.streetName = s.Text(IDC_STREETNAME_EDIT);
        seen.archetype = s.Check(IDC_ARCHETYPE);
        s.Ok();
    });
    // This one command runs the chooser and then the sheet, so both scripts have to be queued by
    // now.
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    m_desktop.ExpectDone();
    EXPECT_EQ(seen.caption, "New");
    EXPECT_EQ(seen.activeTab, 0);
    EXPECT_EQ(seen.realName, "New");
    EXPECT_EQ(seen.streetName, "New");
    EXPECT_EQ(seen.archetype, BST_UNCHECKED);

    // As after New: no file name, so the title has no mark, but the character counts as changed.
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    EXPECT_TRUE(w.Dlg().IsModified());
    EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "New");
    EXPECT_TRUE(w.Driver().IsEnabled(IDC_SAVE));
    EXPECT_FALSE(w.Greyed(ID_FILE_SAVE));

    // Saved, it is the archetype with the flag cleared and the names "New", every other field kept.
    m_desktop.QueueSaveFile(Path("new-samurai.npc"));
    // The character has no file name yet, so Save asks for one and takes the path queued above.
    ASSERT_TRUE(w.Pick(ID_FILE_SAVE));
    std::unique_ptr<CNPC> saved = ReadNPC(Path("new-samurai.npc"));
    // The expected file is made from the archetype itself: read it, change the three fields that
    // may differ, and write it out again. Comparing bytes then covers every field that Serialize
    // stores, including those this test does not name.
    std::unique_ptr<CNPC> expected = ReadNPC(Cast("samurai.npc"));
    expected->SetArchetype(FALSE);
    expected->SetStreetName("New");
    expected->SetRealName("New");
    {
        CFile file(CPath::FromUtf8(Path("expected.npc")), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        expected->Serialize(ar);
        ar.Close();
        file.Close();
    }
    EXPECT_EQ(Bytes(Path("new-samurai.npc")), Bytes(Path("expected.npc")));
    // These are compared with literal values as well, because the two files would still match if
    // reading an archetype lost the same field for both.
    EXPECT_EQ(saved->GetGear(), "Halden Predator\r\nKatana");
    EXPECT_EQ(saved->GetRace(), "Human");
    EXPECT_FALSE(saved->GetArchetype());
    // The archetype's own file is untouched.
    EXPECT_TRUE(ReadNPC(Cast("samurai.npc"))->GetArchetype());
}

TEST_F(ArchetypeFolderTest, TheSheetLeftWithCancelStillLeavesAnUnsavedNewCharacter) {
    OpenFrame w;
    // Row 0 is the ganger, first by street name.
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [](CDialogDriver& d) { d.Pick(IDC_ARCHETYPE_LIST, 0).Ok(); });
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Cancel(); });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    // Cancel drops only what was done in the sheet. The copy already took the place of the current
    // character before the sheet opened.
    EXPECT_TRUE(w.Dlg().IsModified());
    EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "New");
    // Quitting asks because the character counts as changed, and names it by its new street name.
    // Cancel here calls off the quit, so the window must still be open.
    m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save New");
    ASSERT_TRUE(w.Pick(ID_FILE_QUIT));
    m_desktop.ExpectDone();
    EXPECT_FALSE(w.Ended());
}

TEST_F(ArchetypeFolderTest, UnsavedChangesAreAskedAboutAfterTheChoiceAndCancelKeepsThem) {
    WriteCharacter(Path("Bob.npc"), "Bobby", "Dwarf", false);
    OpenFrame w;
    w.LoadThroughDialog(m_desktop, Path("Bob.npc"));
    // OK with nothing edited is enough to mark the character as changed, which the save question
    // needs.
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Ok(); });
    w.Driver().Click(IDC_EDIT);
    ASSERT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");

    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [](CDialogDriver& d) { d.Pick(IDC_ARCHETYPE_LIST, 0).Ok(); });
    m_desktop.QueueMessageBox(IDCANCEL, "Do you want to save Bobby");
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    m_desktop.ExpectDone();  // no sheet after Cancel
    EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "Bobby");

    // Yes saves first, then the new character comes.
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [](CDialogDriver& d) { d.Pick(IDC_ARCHETYPE_LIST, 0).Ok(); });
    // Bob.npc already has a file name, so Yes saves straight to it and no file dialog is queued.
    m_desktop.QueueMessageBox(IDYES, "Do you want to save Bobby");
    m_desktop.QueueSheet([](CDialogDriver& s) { s.Ok(); });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Driver().Text(IDC_STREETNAME), "New");
    EXPECT_EQ(w.Title(), "Duskwire NPC");
    EXPECT_EQ(w.Dlg().GetDirectory().Native(), Dir());  // New leaves the folder alone, so Save As proposes it
}

TEST_F(NewFromArchetypeTest, TheRememberedSaveFolderIsLookedInEvenWithoutAWindowPosition) {
    std::filesystem::create_directories(m_dir / "saves");
    WriteCharacter(Path("saves/mage.npc"), "Mage", "Elf", true);
    Settings()->WriteString("NPC Save Dir", Path("saves/"));  // and no "Main" position
    OpenFrame w;
    // The folder comes back exactly as stored, closing slash included.
    EXPECT_EQ(w.Dlg().ArchetypeFolder().Native(), Path("saves/"));
    std::vector<CString> items;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        items = d.Window()->FindChild(IDC_ARCHETYPE_LIST)->Items();
        d.Cancel();
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    m_desktop.ExpectDone();
    EXPECT_EQ(items, std::vector<CString>{"Mage (Elf)"});
}

TEST_F(ArchetypeFolderTest, TheLibrarysFolderComesBeforeTheRememberedOnes) {
    std::filesystem::create_directories(m_dir / "other");
    WriteCharacter(Path("other/mage.npc"), "Mage", "Elf", true);
    OpenFrame w;
    // Goes up the order of precedence one source at a time: remembered save folder, stored Library
    // folder, folder of the open Library. Earlier sources stay set, so each check shows that the
    // newer one wins.
    EXPECT_EQ(w.Dlg().ArchetypeFolder().Native(), Cast(""));
    // Written while the window is already open, so ArchetypeFolder has to look the setting up on
    // each call and not keep an earlier answer.
    CRegSettings(kLibraryKey, HKEY_CURRENT_USER).WriteString(kLibraryFolderName, Path("other"));
    EXPECT_EQ(w.Dlg().ArchetypeFolder().Native(), Path("other"));
    FolderHost host;
    host.folder = Path("cast/gangs");
    AfxSetLibraryHost(&host);
    EXPECT_EQ(w.Dlg().ArchetypeFolder().Native(), Path("cast/gangs"));
    std::vector<CString> items;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        items = d.Window()->FindChild(IDC_ARCHETYPE_LIST)->Items();
        d.Cancel();
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    // The host is a local object, so the global pointer to it is cleared before the test ends.
    AfxSetLibraryHost(nullptr);
    m_desktop.ExpectDone();
    // This host has no rows of its own, so the folder is read from disk. It lies below the
    // samurai's, which leaves only the ganger.
    EXPECT_EQ(items, std::vector<CString>{"Ganger (Ork)"});
}

TEST_F(ArchetypeFolderTest, TheLibrarysRowsAreTakenWithoutReadingTheFilesAgain) {
    FolderHost host;
    host.folder = Cast("");
    ArchetypeEntry seen;
    seen.strPath = CPath::FromUtf8(Cast("samurai.npc"));
    seen.strStreetName = "Street Samurai";
    seen.strRace = "Human";
    host.read = {seen};  // as the Library has read it; the ganger is not among its rows yet
    AfxSetLibraryHost(&host);
    OpenFrame w;
    std::vector<CString> items;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        items = d.Window()->FindChild(IDC_ARCHETYPE_LIST)->Items();
        d.Cancel();
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    AfxSetLibraryHost(nullptr);
    m_desktop.ExpectDone();
    // Had the files been read, the ganger would stand first.
    EXPECT_EQ(items, std::vector<CString>{"Street Samurai (Human)"});
}

TEST_F(NewFromArchetypeTest, WithoutAnArchetypeAMessageSaysWhereItLookedAndHowToMarkOne) {
    struct Case {
        const char* name;
        bool bFolder;
        CString expectedStart;
    };
    std::filesystem::create_directories(m_dir / "plain");
    WriteCharacter(Path("plain/razor.npc"), "Razor", "Elf", false);
    for (const Case& c :
         {Case{"no folder", false, "No archetype was found: there is no Library folder"},
          Case{"none in the folder", true, "No archetype was found in " + Path("plain") + " or its subfolders."}}) {
        SCOPED_TRACE(c.name);
        // Stored before the window opens and rewritten for each case, so the first case's setting
        // does not carry over.
        CRegSettings(kLibraryKey, HKEY_CURRENT_USER)
            .WriteString(kLibraryFolderName, c.bFolder ? Path("plain") : CString());
        OpenFrame w;
        // The desktop outlives the loop's turns and keeps its message boxes, so each case counts
        // from where the last one stopped.
        const size_t boxes = m_desktop.MessageBoxes().size();
        m_desktop.QueueMessageBox(IDOK, c.expectedStart);
        ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
        m_desktop.ExpectDone();  // no chooser, no sheet
        ASSERT_EQ(m_desktop.MessageBoxes().size(), boxes + 1);
        const MessageBoxCall& box = m_desktop.MessageBoxes().back();
        // Searching backwards from position 0 can match only at the very start, so 0 means that
        // the text begins with the expected words.
        EXPECT_EQ(box.text.rfind(c.expectedStart, 0), 0u) << box.text;
        EXPECT_NE(box.text.find("tick \"Archetype:\" on the Description page"), CString::npos) << box.text;
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONINFORMATION);
        EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    }
}

}  // namespace

namespace {

TEST_F(ArchetypeFolderTest, WhileTheHostReadsTheChooserListsEachArchetypeAsItComesAndOrdersThemAtTheEnd) {
    WriteCharacter(Cast("mage.npc"), "Mage", "Elf", true, "Staff");
    AsideHost host;  // shows no Library: the remembered save folder is read
    AfxSetLibraryHost(&host);
    OpenFrame w;
    std::vector<CString> labels;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        // The reading must have been asked for before the chooser's script runs. A failed ASSERT
        // leaves only this lambda, not the whole test.
        ASSERT_NE(host.listener, nullptr);
        labels.push_back(d.Text(IDC_ARCHETYPE_FOLDER));
        EXPECT_TRUE(Items(d).empty());
        host.listener->ArchetypesFound(
            {Entry(Cast("samurai.npc"), "Street Samurai", "Human"), Entry(Cast("mage.npc"), "Mage", "Elf")}, 2, 5);
        labels.push_back(d.Text(IDC_ARCHETYPE_FOLDER));
        EXPECT_EQ(Items(d), (std::vector<CString>{"Street Samurai (Human)", "Mage (Elf)"}));  // as read
        // Typed words that match nothing yet: the first match to come is chosen.
        d.EditCombo(IDC_ARCHETYPE_LIST, "hunt");
        EXPECT_TRUE(Items(d).empty());
        EXPECT_FALSE(d.IsEnabled(IDOK));
        // A call without rows is valid and moves the label from 2 to 3 of 5 files.
        host.listener->ArchetypesFound({}, 3, 5);  // only the count moves on
        labels.push_back(d.Text(IDC_ARCHETYPE_FOLDER));
        // Both rows are kept but only one is shown: "hunt" matches inside "Mage Hunter" whatever
        // the case, and the ganger stays hidden until the words are cleared.
        host.listener->ArchetypesFound(
            {Entry(Cast("hunter.npc"), "Mage Hunter", "Troll"), Entry(Cast("gangs/ganger.npc"), "Ganger", "Ork")}, 5,
            5);
        EXPECT_EQ(Items(d), std::vector<CString>{"Mage Hunter (Troll)"});
        // The index counts the rows shown, not all those found. Choosing the match leaves the
        // typed word in the field, as checked below.
        EXPECT_EQ(d.CurSel(IDC_ARCHETYPE_LIST), 0);
        EXPECT_TRUE(d.IsEnabled(IDOK));
        EXPECT_EQ(d.Text(IDC_ARCHETYPE_LIST), "hunt");
        // Every one listed again; the mage chosen before the reading is over stays chosen.
        d.EditCombo(IDC_ARCHETYPE_LIST, "");
        d.Pick(IDC_ARCHETYPE_LIST, "Mage (Elf)");
        // An empty error text means the reading went well. This call sorts the rows, and the
        // choice has to follow its archetype to the mage's sorted place, row 1.
        host.listener->ArchetypesDone(CString());
        labels.push_back(d.Text(IDC_ARCHETYPE_FOLDER));
        EXPECT_EQ(
            Items(d),
            (std::vector<CString>{"Ganger (Ork)", "Mage (Elf)", "Mage Hunter (Troll)", "Street Samurai (Human)"}));
        EXPECT_EQ(d.CurSel(IDC_ARCHETYPE_LIST), 1);
        EXPECT_TRUE(d.IsEnabled(IDOK));
        // Being done is not the same as ended: the chooser holds the Reading object until its run
        // is over.
        EXPECT_FALSE(host.bEnded);
        d.Ok();
    });
    CString streetName;
    m_desktop.QueueSheet([&](CDialogDriver& s) {
        streetName = s.Text(IDC_STREETNAME_EDIT);
        s.Ok();
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    AfxSetLibraryHost(nullptr);
    m_desktop.ExpectDone();
    EXPECT_EQ(host.asked.Native(), Cast(""));
    EXPECT_TRUE(host.bEnded);  // the reading ends with the chooser
    const CString folder = "Archetypes in " + Cast("");
    // One label for each stage noted above: no count yet, 2 of 5, 3 of 5, and the plain folder
    // once the reading is done.
    EXPECT_EQ(labels,
              (std::vector<CString>{folder + " (reading...):", folder + " (reading: 2 of 5 files):",
                                    folder + " (reading: 3 of 5 files):", folder + ":"}));
    EXPECT_EQ(streetName, "New");
    ASSERT_NE(w.Dlg().GetNPC(), nullptr);
    // Rows carry no gear, so "Staff" can only come from opening the file of the chosen row.
    EXPECT_EQ(w.Dlg().GetNPC()->GetGear(), "Staff");  // the mage's
    EXPECT_EQ(w.Dlg().GetNPC()->GetRace(), "Elf");
}

TEST_F(ArchetypeFolderTest, CancelWhileTheHostReadsEndsTheReadingAndChangesNothing) {
    AsideHost host;
    AfxSetLibraryHost(&host);
    OpenFrame w;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        host.listener->ArchetypesFound({Entry(Cast("samurai.npc"), "Street Samurai", "Human")}, 1, 9);
        // A row is chosen on purpose, so that Cancel is seen to discard a choice that OK would
        // have accepted.
        d.Pick(IDC_ARCHETYPE_LIST, 0);
        d.Cancel();
        EXPECT_FALSE(host.bEnded);  // not before the run is over
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    AfxSetLibraryHost(nullptr);
    m_desktop.ExpectDone();
    EXPECT_TRUE(host.bEnded);
    EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    EXPECT_TRUE(m_desktop.MessageBoxes().empty());
}

TEST_F(ArchetypeFolderTest, AReadingThatFindsNoArchetypeEndsTheChooserWithTheMessage) {
    struct Case {
        const char* name;
        bool bAtOnce;  // the host knew at once: no chooser opens
        CString error;
    };
    for (const Case& c : {Case{"none found", false, CString()},
                          Case{"the folder cannot be read", false, "Access to " + Cast("") + " was denied."},
                          Case{"none found at once", true, CString()}}) {
        SCOPED_TRACE(c.name);
        AsideHost host;
        host.bAtOnce = c.bAtOnce;
        AfxSetLibraryHost(&host);
        OpenFrame w;
        // When the host knows at once no chooser may open, so none is queued for that case.
        if (!c.bAtOnce) {
            m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver&) {
                // All 4 files are read and none is an archetype. The script then calls neither Ok
                // nor Cancel, leaving ArchetypesDone to close the chooser.
                host.listener->ArchetypesFound({}, 4, 4);
                host.listener->ArchetypesDone(c.error);  // the chooser ends by itself
            });
        }
        const CString expected = "No archetype was found in " + Cast("") + " or its subfolders.";
        m_desktop.QueueMessageBox(IDOK, expected);
        const size_t boxes = m_desktop.MessageBoxes().size();
        ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
        AfxSetLibraryHost(nullptr);
        m_desktop.ExpectDone();
        ASSERT_EQ(m_desktop.MessageBoxes().size(), boxes + 1);
        const CString text = m_desktop.MessageBoxes().back().text;
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        // With an error, the message must contain its text. Without one, the word "denied" must be
        // absent, so both sides of the comparison are false.
        EXPECT_EQ(text.find(c.error.empty() ? "denied" : c.error.c_str()) != CString::npos, !c.error.empty()) << text;
        EXPECT_NE(text.find("tick \"Archetype:\""), CString::npos) << text;
        // Holds for the case at once too, where ArchetypesDone came before the Reading object was
        // even returned.
        EXPECT_TRUE(host.bEnded);
        EXPECT_EQ(w.Dlg().GetNPC(), nullptr);
    }
}

}  // namespace

namespace {

TEST_F(ArchetypeFolderTest, ArchetypesReadInTheOfferedOrderKeepTheListAndTheChoiceAsTheyAre) {
    AsideHost host;
    AfxSetLibraryHost(&host);
    OpenFrame w;
    std::vector<CString> items;
    int nChosen = -1;
    CString typed;
    m_desktop.QueueModal(IDD_NEW_FROM_ARCHETYPE, [&](CDialogDriver& d) {
        // Ganger before Street Samurai is already the sorted order, so the end of the reading has
        // nothing to move.
        host.listener->ArchetypesFound(
            {Entry(Cast("gangs/ganger.npc"), "Ganger", "Ork"), Entry(Cast("samurai.npc"), "Street Samurai", "Human")},
            2, 3);
        d.Pick(IDC_ARCHETYPE_LIST, "Street Samurai (Human)");
        host.listener->ArchetypesFound({}, 3, 3);
        host.listener->ArchetypesDone(CString());
        items = Items(d);
        nChosen = d.CurSel(IDC_ARCHETYPE_LIST);
        // Picking a row puts its label into the field, and the end of the reading must not clear
        // or replace it.
        typed = d.Text(IDC_ARCHETYPE_LIST);
        EXPECT_EQ(d.Text(IDC_ARCHETYPE_FOLDER), "Archetypes in " + Cast("") + ":");
        EXPECT_TRUE(d.IsEnabled(IDOK));
        d.Cancel();
    });
    ASSERT_TRUE(w.Pick(ID_FILE_NEW_FROM_ARCHETYPE));
    AfxSetLibraryHost(nullptr);
    m_desktop.ExpectDone();
    EXPECT_EQ(items, (std::vector<CString>{"Ganger (Ork)", "Street Samurai (Human)"}));
    EXPECT_EQ(nChosen, 1);
    EXPECT_EQ(typed, "Street Samurai (Human)");
}

}  // namespace

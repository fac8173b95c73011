// The main window meeting faults a user can meet: a disk that fills up during a save, and a file
// that is deleted or replaced between the open dialog and the load. Nothing is lost: the record
// stays in memory, still marked as modified, and can be saved elsewhere.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "app/app_fixture.h"
#include "support/temp_folder.h"
#include "model/npc_file.h"
#include "faults/fault_support.h"

namespace {

// The scripted desktop, with a step that runs right after a file dialog has been answered: what
// another program does to the chosen file before the main window opens it.
class HookedDesktop : public CScriptedDesktop {
public:
    std::function<void(const CString&)> afterFileDialog;

    int FileDialog(const FileDialogRequest& request, CPath& pathOut) override {
        const int result = CScriptedDesktop::FileDialog(request, pathOut);
        if (result == IDOK && afterFileDialog) {
            auto step = std::move(afterFileDialog);
            afterFileDialog = nullptr;
            step(pathOut.Native());
        }
        return result;
    }
};

class MainWindowFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("FOLKRIN_REGISTRY", m_dir.File("registry.reg").c_str(), 1);
        InstallFolkrinResources();
        WriteNpc(m_dir.File("Bob.npc"), "Bob", "Robert Vane");
        m_bobBytes = ReadBytes(m_dir.File("Bob.npc"));
    }
    void TearDown() override { ::unsetenv("FOLKRIN_REGISTRY"); }

    static void WriteNpc(const std::string& path, const CString& streetName, const CString& realName) {
        CNPC npc;
        npc.SetStreetName(streetName);
        npc.SetRealName(realName);
        SaveNpcFile(CPath::FromUtf8(path), npc);
    }

    // Bob.npc open, its real name changed to Rob in the Edit sheet.
    void OpenChangedBob(OpenMainWindow& w) {
        m_desktop.QueueSheet([](CDialogDriver& s) { s.Replace(IDC_REALNAME, "Rob").Ok(); });
        w.Driver().Click(IDC_EDIT);
        ASSERT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
    }

    // The changed Bob is still there, marked modified, and Bob.npc is as it was.
    void ExpectChangedBobKept(OpenMainWindow& w) {
        ASSERT_NE(w.Dlg().GetNPC(), nullptr);
        EXPECT_EQ(w.Dlg().GetNPC()->GetRealName(), "Rob");
        EXPECT_TRUE(w.Dlg().IsModified());
        EXPECT_EQ(w.Title(), "Duskwire NPC - Bob.npc *");
        EXPECT_EQ(ReadBytes(m_dir.File("Bob.npc")), m_bobBytes);
    }

    const CScriptedDesktop::MessageBoxCall& LastBox() const { return m_desktop.MessageBoxes().back(); }

    TempFolder m_dir;
    HookedDesktop m_desktop;
    CDesktopScope m_scope{&m_desktop};
    std::string m_bobBytes;
};

TEST_F(MainWindowFaults, DiskFullDuringSaveShowsTheErrorAndTheCharacterCanBeSavedElsewhere) {
    OpenMainWindow w(m_dir.File("Bob.npc"));
    OpenChangedBob(w);
    const std::set<std::string> before = m_dir.Entries();

    m_desktop.QueueMessageBox(IDOK, "Bob.npc");
    {
        FileSizeLimit limit(100);  // the record needs 151 bytes or more
        w.Driver().Click(IDC_SAVE);
    }
    m_desktop.ExpectDone();
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(LastBox().text.find("disk is full"), std::string::npos) << LastBox().text;
    ExpectChangedBobKept(w);
    EXPECT_EQ(m_dir.Entries(), before) << "a temporary file was left behind";
    EXPECT_FALSE(w.Ended());

    // Saved elsewhere, the character is complete.
    TempFolder other;
    m_desktop.QueueSaveFile(other.File("Rob.npc"));
    w.Driver().Click(IDC_SAVEAS);
    m_desktop.ExpectDone();
    EXPECT_EQ(w.Title(), "Duskwire NPC - Rob.npc");
    EXPECT_FALSE(w.Dlg().IsModified());
    CNPC saved;
    LoadNpcFile(CPath::FromUtf8(other.File("Rob.npc")), saved);
    EXPECT_TRUE(SameRecord(saved, *w.Dlg().GetNPC()));
    EXPECT_EQ(saved.GetRealName(), "Rob");
}

TEST_F(MainWindowFaults, DiskFullWhenSavingOnCloseKeepsTheWindowOpen) {
    OpenMainWindow w(m_dir.File("Bob.npc"));
    OpenChangedBob(w);
    m_desktop.QueueMessageBox(IDYES, "Do you want to save Bob");
    m_desktop.QueueMessageBox(IDOK, "Bob.npc");
    {
        FileSizeLimit limit(100);
        w.Driver().Close();
    }
    m_desktop.ExpectDone();
    EXPECT_FALSE(w.Ended()) << "the window closed although the character was not saved";
    ExpectChangedBobKept(w);

    // With room on the disk again the same close saves and ends.
    m_desktop.QueueMessageBox(IDYES, "Do you want to save Bob");
    w.Driver().Close();
    m_desktop.ExpectDone();
    EXPECT_TRUE(w.Ended());
    CNPC saved;
    LoadNpcFile(CPath::FromUtf8(m_dir.File("Bob.npc")), saved);
    EXPECT_EQ(saved.GetRealName(), "Rob");
}

enum class Change { Deleted, ReplacedWhole, ReplacedByAHalfWrittenFile, ReplacedByAFolder };

struct ChangeCase {
    const char* label;
    Change change;
    const char* cause;  // part of the error text; null when the load succeeds
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class ChangedBeforeLoad : public MainWindowFaults, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedBeforeLoad, LoadsWhatIsThereOrKeepsTheCurrentCharacter) {
    const ChangeCase& c = GetParam();
    const std::string ann = m_dir.File("Ann.npc");
    WriteNpc(ann, "Ann", "Ann Lee");
    OpenMainWindow w(m_dir.File("Bob.npc"));
    OpenChangedBob(w);
    const CNPC* pBefore = w.Dlg().GetNPC();

    m_desktop.QueueMessageBox(IDNO, "Do you want to save Bob");
    m_desktop.QueueOpenFile(ann);
    m_desktop.afterFileDialog = [&](const CString& chosen) {
        ASSERT_EQ(chosen, ann);
        switch (c.change) {
            case Change::Deleted: ASSERT_EQ(::unlink(ann.c_str()), 0); break;
            case Change::ReplacedWhole:  // another program saved over it
                WriteNpc(m_dir.File("cat.tmp"), "Cat", "Cat Moss");
                ASSERT_EQ(::rename(m_dir.File("cat.tmp").c_str(), ann.c_str()), 0);
                break;
            case Change::ReplacedByAHalfWrittenFile: {  // another program writing it in place
                const std::string bytes = ReadBytes(ann);
                WriteBytes(ann, bytes.substr(0, bytes.size() / 2));
                break;
            }
            case Change::ReplacedByAFolder:
                ASSERT_EQ(::unlink(ann.c_str()), 0);
                ASSERT_EQ(::mkdir(ann.c_str(), 0755), 0);
                break;
        }
    };
    if (c.cause != nullptr) m_desktop.QueueMessageBox(IDOK, "Ann.npc");
    w.Driver().Click(IDC_LOAD);
    m_desktop.ExpectDone();

    if (c.cause == nullptr) {
        ASSERT_NE(w.Dlg().GetNPC(), nullptr);
        EXPECT_EQ(w.Dlg().GetNPC()->GetStreetName(), "Cat");
        EXPECT_EQ(w.Dlg().GetNPC()->GetRealName(), "Cat Moss");
        EXPECT_EQ(w.Title(), "Duskwire NPC - Ann.npc");
        EXPECT_FALSE(w.Dlg().IsModified());
        return;
    }
    ASSERT_EQ(m_desktop.MessageBoxes().size(), 2u);
    EXPECT_EQ(LastBox().type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(LastBox().text.find(c.cause), std::string::npos) << LastBox().text;
    EXPECT_EQ(w.Dlg().GetNPC(), pBefore);
    ExpectChangedBobKept(w);
    EXPECT_EQ(w.Dlg().GetFileName().Native(), "Bob.npc");

    // Nothing was lost: Save still writes the changed character to its own file.
    w.Driver().Click(IDC_SAVE);
    m_desktop.ExpectDone();
    CNPC saved;
    LoadNpcFile(CPath::FromUtf8(m_dir.File("Bob.npc")), saved);
    EXPECT_EQ(saved.GetRealName(), "Rob");
}

INSTANTIATE_TEST_SUITE_P(Faults, ChangedBeforeLoad,
                         ::testing::Values(ChangeCase{"Deleted", Change::Deleted, "not found"},
                                           ChangeCase{"ReplacedWhole", Change::ReplacedWhole, nullptr},
                                           ChangeCase{"ReplacedByAHalfWrittenFile", Change::ReplacedByAHalfWrittenFile,
                                                      "end of file"},
                                           ChangeCase{"ReplacedByAFolder", Change::ReplacedByAFolder, "Ann.npc"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

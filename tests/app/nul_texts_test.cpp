// Texts that hold a NUL byte (a file may hold them: the format counts a text's bytes): the window's
// controls show a text up to that byte, and a text nobody edited goes back into the file whole.
#include <string>

#include "app_fixture.h"

namespace {

using NulTextTest = AppTest;
using namespace std::string_literals;

constexpr int kPageCount = 10;

// Edit, look at every tab, OK, Save.
void EditEveryTabThenSave(CScriptedDesktop& desktop, CDialogDriver& d) {
    desktop.QueueSheet([](CDialogDriver& s) {
        for (int i = 0; i < kPageCount; ++i) s.SelectTab(i);
        s.Ok();
    });
    d.Click(IDC_EDIT);
    d.Click(IDC_SAVE);
}

TEST_F(NulTextTest, TextsNobodyEditedAreSavedWhole) {
    struct Case {
        const char* what;
        void (*fill)(CNPC&);
    };
    const Case cases[] = {
        {"every text",
         [](CNPC& npc) {
             npc.SetStreetName("Zo\0e"s);
             npc.SetRealName("Jack\0Ryder"s);
             npc.SetDescription("Bouncer\0\r\nat night"s);
             npc.SetRace("Tr\0oll"s);
             npc.SetRaceNotes("no\0tes"s);
             npc.SetOtherRaceNotes("\0other"s);
             npc.SetSkills("Firearms 6\0\r\n"s);
             npc.SetCyberware("c\0y"s);
             npc.SetBioware("b\0i"s);
             npc.SetGear("g\0h"s);
             npc.SetSpells("sp\0\0ells"s);
             npc.SetPowers("powers\0"s);
         }},
        // A race that starts as a listed one but goes on after the NUL byte is not that race.
        {"a listed race, then more",
         [](CNPC& npc) {
             npc.SetRace("Troll\0x"s);
             npc.SetRaceNotes("Height\0 2.8m"s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNPC npc;
        c.fill(npc);
        const CString path = Path("nul-texts.npc");
        SaveNpcFile(CPath::FromUtf8(path), npc);
        const std::string before = Bytes(path);
        {
            OpenMainWindow w(path);
            CDialogDriver d = w.Driver();
            EditEveryTabThenSave(m_desktop, d);
            m_desktop.ExpectDone();
            EXPECT_FALSE(w.Dlg().IsModified());
        }
        EXPECT_EQ(Bytes(path), before);
    }
}

TEST_F(NulTextTest, AnEditedTextIsSavedAsTyped) {
    CNPC npc;
    npc.SetStreetName("Zo\0e"s);
    npc.SetGear("g\0h"s);
    npc.SetSkills("s\0k"s);
    const CString path = Path("nul-texts.npc");
    SaveNpcFile(CPath::FromUtf8(path), npc);
    OpenMainWindow w(path);
    CDialogDriver d = w.Driver();
    EXPECT_EQ(d.Text(IDC_STREETNAME), "Zo");  // a control shows a text up to its NUL byte
    m_desktop.QueueSheet([](CDialogDriver& s) {
        s.Type(IDC_STREETNAME_EDIT, "ey");
        s.SelectTab(6).Replace(IDC_GEAR, "Stun baton");
        s.Ok();
    });
    d.Click(IDC_EDIT);
    d.Click(IDC_SAVE);
    m_desktop.ExpectDone();
    const std::unique_ptr<CNPC> saved = ReadNPC(path);
    EXPECT_EQ(saved->GetStreetName(), "Zoey");
    EXPECT_EQ(saved->GetGear(), "Stun baton");
    EXPECT_EQ(saved->GetSkills(), "s\0k"s);  // its page was never opened, nor its text edited
}

}  // namespace

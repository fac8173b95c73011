// The Description page and the six text-list pages of the Edit sheet.
#include <memory>
#include <string>

#include "editor/desc_page.h"
#include "editor/list_pages.h"
#include "editor/npc_sheet.h"
#include "editor_fixture.h"

namespace {

using DescriptionPageTest = EditorTest;

// Both names start as "New" in a fresh record, so the caption checked here comes from the street
// name and not from the "Duskwire NPC" title given to the constructor.
TEST_F(DescriptionPageTest, NewCharacterIsShownAndTitlesTheSheet) {
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    // The script is only queued here and plays inside DoModal, because the controls it reads exist
    // only during the modal run. It has to finish with OK, Cancel or the like so that the run
    // ends.
    m_desktop.QueueSheet([](CDialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_REALNAME), "New");
        EXPECT_EQ(d.Text(IDC_STREETNAME_EDIT), "New");
        EXPECT_EQ(d.Text(IDC_DESCRIPTION), "None");
        EXPECT_EQ(d.Check(IDC_ARCHETYPE), 0);
        EXPECT_EQ(d.Caption(), "New");
        // Filling the two name fields marks the page: Apply is on from the start.
        EXPECT_TRUE(d.IsApplyEnabled());
        d.Cancel();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
}

TEST_F(DescriptionPageTest, SheetCaptionFollowsEveryKeystrokeOfTheStreetName) {
    CNPC npc;
    npc.SetStreetName("Ghost");
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "Ghost");
        // An empty street name gives an empty caption; the sheet does not fall back to its
        // constructor title while a record is being edited.
        d.Clear(IDC_STREETNAME_EDIT);
        EXPECT_EQ(d.Caption(), "");
        const std::string typed = "Razor";
        for (size_t i = 0; i < typed.size(); ++i) {
            // One character goes in per step, so a caption refreshed only when the field loses
            // focus would fail at the first letter: after i = 2 it must already read "Raz".
            d.Type(IDC_STREETNAME_EDIT, typed.substr(i, 1));
            EXPECT_EQ(d.Caption(), typed.substr(0, i + 1));
        }
        d.Delete(IDC_STREETNAME_EDIT, 2);
        EXPECT_EQ(d.Caption(), "Raz");
        // Other fields leave the caption alone.
        d.Type(IDC_REALNAME, "x").Type(IDC_DESCRIPTION, "y");
        EXPECT_EQ(d.Caption(), "Raz");
        d.Cancel();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    // The caption followed the edit control, not the record, so cancelling leaves the old name
    // stored although "Raz" was on screen.
    EXPECT_EQ(npc.GetStreetName(), "Ghost");
}

TEST_F(DescriptionPageTest, OkStoresTheFourValuesExactly) {
    CNPC npc;
    npc.SetDescription("Tall  \r\n\r\n  scar over the left eye \r\n");
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_DESCRIPTION), "Tall  \r\n\r\n  scar over the left eye \r\n");
        // The edit turns the typed "\n" into "\r\n". The stored text already ends in a line end,
        // so the result holds two in a row and the new words follow a blank line.
        d.Type(IDC_DESCRIPTION, "\nworks the docks  ");
        d.Replace(IDC_REALNAME, "  Jack Hale ");
        // Emptying the name is a legal edit: OK must store the empty string and not put "New" or
        // the previous name back.
        d.Clear(IDC_STREETNAME_EDIT);
        d.Toggle(IDC_ARCHETYPE);
        d.Ok();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    EXPECT_EQ(npc.GetDescription(), "Tall  \r\n\r\n  scar over the left eye \r\n\r\nworks the docks  ");
    EXPECT_EQ(npc.GetRealName(), "  Jack Hale ");
    EXPECT_EQ(npc.GetStreetName(), "");
    EXPECT_EQ(npc.GetArchetype(), 1);
    EXPECT_TRUE(sheet.m_bApplied);
}

TEST_F(DescriptionPageTest, NonZeroArchetypeShowsCheckedAndIsStoredAsOne) {
    CNPC npc;
    // A 2 can't survive the check box, which hands back only 0 or 1. OK writes the shown page even
    // when nobody touched it, so merely opening the sheet and confirming turns the 2 into 1.
    npc.SetArchetype(2);
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) {
        EXPECT_EQ(d.Check(IDC_ARCHETYPE), 1);
        d.Ok();
    });
    sheet.DoModal();
    EXPECT_EQ(npc.GetArchetype(), 1);
}

TEST_F(DescriptionPageTest, ArchetypeBoxAloneDoesNotEnableApplyButOkStoresIt) {
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) {
        // Filling the name fields has already marked the page, so Apply must be used up first.
        // Without this the button would be enabled before the toggle and the check after it would
        // prove nothing.
        d.Apply();
        ASSERT_FALSE(d.IsApplyEnabled());
        d.Toggle(IDC_ARCHETYPE);
        EXPECT_EQ(d.Check(IDC_ARCHETYPE), 1);
        EXPECT_FALSE(d.IsApplyEnabled());
        // The write at OK doesn't depend on the modified mark: the page is unmarked here and its
        // box is stored all the same.
        d.Ok();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    EXPECT_EQ(npc.GetArchetype(), 1);
}

// ---------------------------------------------------------------------------------------------------
// The six text-list pages.

struct ListCase {
    // Doubles as the test name suffix, so it must be unique and made of letters, digits or
    // underscores, and as the start of the sample text in ListText.
    const char* name;
    // Also the number inside the page's class name: tab 3 belongs to CNPCCreate3PP.
    int tab;
    UINT templateId;
    const char* caption;
    const char* groupText;
    int editId;
    // Member pointers let one test body serve all the lists; getter and setter of a row must
    // belong to the same field.
    const CString& (CNPC::*get)() const;
    void (CNPC::*set)(const CString&);
};

// One row per list page, in tab order from 3 to 8. Each ListPageTest body runs once for every row,
// so a further list page is covered by adding its row.
const ListCase kListCases[] = {
    {"Skills", 3, IDD_NPC_SKILLS, "Skills", "Skill List:", IDC_SKILLS, &CNPC::GetSkills, &CNPC::SetSkills},
    {"Cyberware", 4, IDD_NPC_CYBERWARE, "Cyberware", "Cyberware List:", IDC_CYBERWARE, &CNPC::GetCyberware,
     &CNPC::SetCyberware},
    {"Bioware", 5, IDD_NPC_BIOWARE, "Bioware", "Bioware List:", IDC_BIOWARE, &CNPC::GetBioware, &CNPC::SetBioware},
    {"Gear", 6, IDD_NPC_GEAR, "Gear", "Gear List:", IDC_GEAR, &CNPC::GetGear, &CNPC::SetGear},
    {"Spells", 7, IDD_NPC_SPELLS, "Spells", "Spell List:", IDC_SPELLS, &CNPC::GetSpells, &CNPC::SetSpells},
    {"Powers", 8, IDD_NPC_POWERS, "Powers", "Powers List:", IDC_POWERS, &CNPC::GetPowers, &CNPC::SetPowers},
};

// A text for every list, different per list, with blank lines, trailing spaces, a very long line and
// no line end at the end.
CString ListText(const ListCase& c) {
    return CString(c.name) + " one  \r\n\r\n\r\n   indented\t tab \r\n" + CString(1500, 'x') + "\r\nlast ";
}

void FillAllLists(CNPC& npc) {
    // Because each list holds a text that starts with its own name, a page that reads or writes a
    // neighbour's field shows up as a mismatch.
    for (const ListCase& c : kListCases) (npc.*c.set)(ListText(c));
}

class ListPageTest : public EditorTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListPageTest, TemplateHasTheGroupBoxAndTheListEdit) {
    const ListCase& c = GetParam();
    const DialogTemplate* pTemplate = AfxFindDialogTemplate(c.templateId);
    ASSERT_NE(pTemplate, nullptr);
    EXPECT_EQ(pTemplate->caption, c.caption);
    // ASSERT rather than EXPECT, since the lines below index both controls and must not run on a
    // shorter list.
    ASSERT_EQ(pTemplate->controls.size(), 2u);
    EXPECT_EQ(pTemplate->controls[0].kind, WindowKind::GroupBox);
    EXPECT_EQ(pTemplate->controls[0].text, c.groupText);
    EXPECT_EQ(pTemplate->controls[1].id, c.editId);
    EXPECT_EQ(pTemplate->controls[1].kind, WindowKind::Edit);
    // Enter has to insert a line instead of pressing the sheet's default button, and long lines
    // have to scroll instead of wrapping. Only these bits are compared, so a template may carry
    // further styles.
    const DWORD needed =
        ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    EXPECT_EQ(pTemplate->controls[1].style & needed, needed);
}

TEST_P(ListPageTest, TextSurvivesUnchangedAndOnlyItsOwnListIsWritten) {
    const ListCase& c = GetParam();
    CNPC npc;
    FillAllLists(npc);
    // Cloned once the lists are filled, so the copy differs from the final record only by the one
    // change applied to it after the run.
    std::unique_ptr<CNPC> expected(npc.Clone());
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        d.Apply();  // clears the Description page's mark
        d.SelectTab(c.tab);
        EXPECT_EQ(d.Text(c.editId), ListText(c));
        EXPECT_FALSE(d.IsApplyEnabled()) << "opening the tab must not mark the page";
        d.Type(c.editId, "\nadded  ");
        EXPECT_TRUE(d.IsApplyEnabled());
        d.Ok();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    (expected.get()->*c.set)(ListText(c) + "\r\nadded  ");
    EXPECT_EQ((npc.*c.get)(), ListText(c) + "\r\nadded  ");
    // The comparison of the whole record catches a write to any other field; the line before it
    // makes a failure in the page's own list easy to read.
    EXPECT_TRUE(SameRecord(*expected, npc));
}

TEST_P(ListPageTest, OpenedButUnchangedPageStillWritesOnOk) {
    const ListCase& c = GetParam();
    CNPC npc;
    FillAllLists(npc);
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        // Opening the tab loads the text into the edit. The setter call after it changes the
        // record alone, which leaves OK something to overwrite.
        d.SelectTab(c.tab);
        (npc.*c.set)("changed behind the sheet");
        d.Ok();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    // The text loaded at opening wins over the later change, which shows that a page once shown is
    // written even if unmodified.
    EXPECT_EQ((npc.*c.get)(), ListText(c));
    EXPECT_TRUE(sheet.m_bApplied);
}

TEST_P(ListPageTest, NeverOpenedPageWritesNothing) {
    const ListCase& c = GetParam();
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        (npc.*c.set)("set while the sheet is open");
        d.Ok();
    });
    sheet.DoModal();
    // This page's tab was never shown, so it has no edit whose text could be stored, and the value
    // set meanwhile stays.
    EXPECT_EQ((npc.*c.get)(), "set while the sheet is open");
}

TEST_P(ListPageTest, NewCharacterShowsAnEmptyList) {
    const ListCase& c = GetParam();
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        d.SelectTab(c.tab);
        EXPECT_EQ(d.Text(c.editId), "");
        d.Cancel();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
}

TEST_P(ListPageTest, IsCreatableByNameWithoutARecord) {
    const ListCase& c = GetParam();
    const std::string className = "CNPCCreate" + std::to_string(c.tab) + "PP";
    // Creation by name goes through the runtime class and passes no arguments, so the page must be
    // constructible without a record.
    std::unique_ptr<CObject> pObject(CRuntimeClass::CreateObject(className.c_str()));
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
    EXPECT_EQ(static_cast<CDialog*>(static_cast<CPropertyPage*>(pObject.get()))->GetTemplateId(), c.templateId);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListPageTest, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

}  // namespace

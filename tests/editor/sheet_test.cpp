// The Edit sheet: its tabs, what OK, Apply and Cancel write into the record, and its kept position.
#include <functional>
#include <memory>
#include <string>

#include "editor/desc_page.h"
#include "editor/npc_sheet.h"
#include "editor_fixture.h"

namespace {

// Indexed by tab: a caption's position here must match the page's index in the sheet, which is
// also the number in its class name.
const char* const kTabs[] = {"Description", "Race", "Statistics", "Skills", "Cyberware",
                             "Bioware",     "Gear", "Spells",     "Powers", "Combat"};

using SheetTest = EditorTest;

TEST_F(SheetTest, TabsAreInOrderAndTheSheetOpensOnDescription) {
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    // ASSERT, because the script below walks the pages up to this count.
    ASSERT_EQ(sheet.GetPageCount(), CNPCCreatePS::kPageCount);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        EXPECT_EQ(d.ActiveTab(), 0);
        for (int i = 0; i < CNPCCreatePS::kPageCount; ++i) {
            // Adds the tab index to the message of a failure inside the loop, which otherwise
            // wouldn't tell which page it came from.
            SCOPED_TRACE(i);
            CPropertyPage* pPage = sheet.GetPage(i);
            ASSERT_NE(pPage, nullptr);
            // GetPage is the property sheet's own list and GetNPCPage the accessor used to reach a
            // page by tab; both must lead to the same object.
            EXPECT_EQ(pPage, sheet.GetNPCPage(i));
            EXPECT_EQ(pPage->GetTabCaption(), kTabs[i]);
            EXPECT_EQ(std::string(pPage->GetRuntimeClass()->m_lpszClassName), "CNPCCreate" + std::to_string(i) + "PP");
            // Only the start page has a window before its tab is shown.
            EXPECT_EQ(pPage->GetSafeHwnd() != nullptr, i == 0);
        }
        d.Cancel();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CNPCCreatePS");
    EXPECT_TRUE(sheet.IsKindOf(RUNTIME_CLASS(CPropertySheet)));
}

TEST_F(SheetTest, CancelAtOnceWritesNothing) {
    CNPC npc;
    npc.SetStreetName("Razor");
    npc.SetSkills("Pistols 4\r\n");
    // An independent copy is needed because the sheet works on npc itself through a pointer.
    std::unique_ptr<CNPC> before(npc.Clone());
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) { d.Cancel(); });
    sheet.DoModal();
    m_desktop.ExpectDone();
    EXPECT_FALSE(sheet.m_bApplied);
    EXPECT_TRUE(SameRecord(*before, npc));
}

TEST_F(SheetTest, OkWithoutChangesStillCountsAsApplied) {
    CNPC npc;
    std::unique_ptr<CNPC> before(npc.Clone());
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) { d.Ok(); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The flag says that OK went through with a record, not that a value differs: the Description
    // page has just written back what it loaded.
    EXPECT_TRUE(sheet.m_bApplied);
    EXPECT_TRUE(SameRecord(*before, npc));
}

TEST_F(SheetTest, OkWritesOnlyThePagesThatWereShown) {
    CNPC npc;
    npc.SetSkills("Pistols 4");
    // Stays empty until the script fills it, because the record to compare with exists only after
    // the changes made during the run.
    std::unique_ptr<CNPC> expected;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        d.SelectTab(3).Type(IDC_SKILLS, "\nStealth 3");
        // Change the record behind the sheet: the two shown pages put their controls' values back,
        // every other page leaves the record as it is now.
        npc.SetRealName("changed behind");
        npc.SetGear("changed behind");
        npc.SetRace("Troll");
        npc.SetStat(statBody, valNatural, 9);
        npc.SetStat(statQuickness, valModified, 8);
        npc.SetPool(poolCombat, 7);
        npc.SetDamage(damageStun, 4);
        npc.SetBallisticArmor(5);
        // The snapshot has to fall between the changes and OK: earlier it would miss them, later
        // it would already contain what the pages wrote.
        expected.reset(npc.Clone());
        d.Ok();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    // Guards the dereferences below in case the script never got as far as the snapshot.
    ASSERT_TRUE(expected);
    // Only two pages had windows, Description as the start page and Skills through its tab. Their
    // values replace those in the snapshot, while Gear, Race, Statistics and Combat keep what was
    // set behind the sheet.
    expected->SetRealName("New");
    expected->SetSkills("Pistols 4\r\nStealth 3");
    EXPECT_TRUE(SameRecord(*expected, npc));
    EXPECT_EQ(npc.GetSkills(), "Pistols 4\r\nStealth 3");
    EXPECT_EQ(npc.GetGear(), "changed behind");
    EXPECT_EQ(npc.GetStat(statBody, valNatural), 9);
    EXPECT_TRUE(sheet.m_bApplied);
}

TEST_F(SheetTest, ApplyThenCancelKeepsTheAppliedValues) {
    CNPC npc;
    CNPCCreatePS sheet("Duskwire NPC", &npc, m_pSettings.get(), nullptr, 0);
    m_desktop.QueueSheet([&](CDialogDriver& d) {
        d.Replace(IDC_REALNAME, "Jack Hale");
        EXPECT_TRUE(d.IsApplyEnabled());
        d.Apply();
        EXPECT_FALSE(d.IsApplyEnabled());
        EXPECT_EQ(npc.GetRealName(), "Jack Hale");  // written at Apply, not at OK
        EXPECT_TRUE(sheet.m_bApplied);
        // Made after Apply, so this edit exists only in the control and Cancel discards it, while
        // the applied real name stays.
        d.Replace(IDC_STREETNAME_EDIT, "Razor");
        EXPECT_TRUE(d.IsApplyEnabled());
        d.Cancel();
    });
    // The return value is that of the closing button even though data was written, so whoever
    // needs to know whether the record changed must look at m_bApplied.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    m_desktop.ExpectDone();
    EXPECT_EQ(npc.GetRealName(), "Jack Hale");
    EXPECT_EQ(npc.GetStreetName(), "New");
    EXPECT_TRUE(sheet.m_bApplied);
}

TEST_F(SheetTest, WithoutARecordNothingIsWrittenOrApplied) {
    CNPCCreatePS sheet("Duskwire NPC", nullptr, nullptr, nullptr, 0);
    m_desktop.QueueSheet([](CDialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_REALNAME), "");
        EXPECT_EQ(d.Text(IDC_STREETNAME_EDIT), "");
        // With no record there is no street name to show, so the constructor's title stays.
        EXPECT_EQ(d.Caption(), "Duskwire NPC");
        // Text can be typed as usual; with a null record OK has nowhere to store it and must
        // neither fail nor claim that it applied something.
        d.SelectTab(8).Type(IDC_POWERS, "Flight");
        d.Ok();
    });
    sheet.DoModal();
    m_desktop.ExpectDone();
    EXPECT_FALSE(sheet.m_bApplied);
}

// ---------------------------------------------------------------------------------------------------
// Position under "Edit NPC".

RECT SheetRectDuring(CScriptedDesktop& desktop, CNPC& npc, CRegSettings* pSettings,
                     const std::function<void(CDialogDriver&)>& before = {}) {
    RECT rc{};
    CNPCCreatePS sheet("Duskwire NPC", &npc, pSettings, nullptr, 0);
    desktop.QueueSheet([&](CDialogDriver& d) {
        // Taken before the callback runs, so the returned rectangle is the place where the sheet
        // opened, even when the callback moves it afterwards.
        sheet.GetWindowRect(&rc);
        if (before) before(d);
        // Cancel is enough for the position tests: the place is kept whichever button closes the
        // sheet.
        d.Cancel();
    });
    sheet.DoModal();
    desktop.ExpectDone();
    return rc;
}

TEST_F(SheetTest, PositionIsKeptFromOneSheetToTheNext) {
    CNPC npc;
    POINT pt;
    EXPECT_FALSE(m_pSettings->ReadPoint("Edit NPC", pt));
    const RECT first = SheetRectDuring(m_desktop, npc, m_pSettings.get(), [&](CDialogDriver& d) {
        // The person drags the sheet elsewhere.
        RECT rc;
        d.Object()->GetWindowRect(&rc);
        // Shifts by the distance still missing, so the corner lands on 333, 222 and the size stays
        // the same. From the default 100, 100 that is a move of 233 and 122.
        OffsetRect(&rc, 333 - rc.left, 222 - rc.top);
        m_desktop.SetWindowRect(d.Window(), rc);
    });
    EXPECT_EQ(first.left, 100);  // where the desktop places it while nothing is stored
    EXPECT_EQ(first.top, 100);
    ASSERT_TRUE(m_pSettings->ReadPoint("Edit NPC", pt));
    EXPECT_EQ(pt.x, 333);
    EXPECT_EQ(pt.y, 222);

    // A new sheet object on the same record: the settings store is what carries the position over
    // from the first one.
    const RECT second = SheetRectDuring(m_desktop, npc, m_pSettings.get());
    EXPECT_EQ(second.left, 333);
    EXPECT_EQ(second.top, 222);
    // Only a point is stored, so the size must come out of the template again and not change with
    // the position.
    EXPECT_EQ(RectWidth(second), RectWidth(first));
    EXPECT_EQ(RectHeight(second), RectHeight(first));
}

TEST_F(SheetTest, StoredPointFarOffTheScreenIsUsedUnchanged) {
    // Neither coordinate is pulled back onto the desktop, so a position saved on a monitor that is
    // now gone would also be used as it is.
    ASSERT_TRUE(m_pSettings->WritePoint("Edit NPC", POINT{-5000, 90000}));
    CNPC npc;
    const RECT rc = SheetRectDuring(m_desktop, npc, m_pSettings.get());
    EXPECT_EQ(rc.left, -5000);
    EXPECT_EQ(rc.top, 90000);
}

TEST_F(SheetTest, OnlyOneCoordinateStoredKeepsTheDefaultPlace) {
    // A point is kept as separate values per coordinate. With only X present it counts as not
    // stored, so the sheet opens at 100, 100 and not at 700 with a default Y.
    ASSERT_TRUE(m_pSettings->WriteDWord("Edit NPC:X", 700));
    CNPC npc;
    const RECT rc = SheetRectDuring(m_desktop, npc, m_pSettings.get());
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 100);
}

TEST_F(SheetTest, MinimisedSheetDoesNotStoreItsPosition) {
    ASSERT_TRUE(m_pSettings->WritePoint("Edit NPC", POINT{40, 50}));
    CNPC npc;
    SheetRectDuring(m_desktop, npc, m_pSettings.get(), [&](CDialogDriver& d) {
        RECT rc;
        d.Object()->GetWindowRect(&rc);
        // The sheet opened at 40, 50, so it now stands at 640, 650. A position saved in spite of
        // the minimising would therefore differ from the stored point.
        OffsetRect(&rc, 600, 600);
        m_desktop.SetWindowRect(d.Window(), rc);
        m_desktop.ShowWindow(d.Window(), SW_MINIMIZE);
        ASSERT_TRUE(d.Object()->IsIconic());
    });
    POINT pt;
    ASSERT_TRUE(m_pSettings->ReadPoint("Edit NPC", pt));
    EXPECT_EQ(pt.x, 40);
    EXPECT_EQ(pt.y, 50);
}

TEST_F(SheetTest, WithoutASettingsStoreNothingIsStored) {
    CNPC npc;
    const RECT rc = SheetRectDuring(m_desktop, npc, nullptr);
    EXPECT_EQ(rc.left, 100);
    POINT pt;
    // The fixture has a store of its own that was not handed to the sheet; finding it still empty
    // shows that the sheet doesn't reach for one by itself.
    EXPECT_FALSE(m_pSettings->ReadPoint("Edit NPC", pt));
}

}  // namespace

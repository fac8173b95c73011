// The main window's and the About box's templates, and the program's resource table.
#include <algorithm>

#include "app_fixture.h"

namespace {

// Checks the program's built-in resources as plain data: the table of dialogs, strings and icons,
// then the main and About templates. The first test checks each dialog and registers the table
// before it looks up a string and an icon by id. The other two walk a template's control list,
// whose order is the tab order, while the coordinates give the place on the screen.
TEST(ResourceTable, EveryDialogOfTheProgramIsThereAndWellFormed) {
    const ResourceTable& table = FolkrinResources();
    std::vector<UINT> ids;
    for (const DialogTemplate& d : table.dialogs) {
        EXPECT_NO_THROW(AfxCheckDialogTemplate(d)) << d.id;
        ids.push_back(d.id);
    }
    // The order in the table does not matter, but a missing, extra or repeated id does, since
    // duplicates are kept.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<UINT>{100, 102, 130, 131, 133, 134, 135, 136, 137, 138, 139, 140, 150}));
    EXPECT_NO_THROW(AfxAddResourceTable(&table));
    CString about;
    EXPECT_TRUE(AfxLoadString(IDS_ABOUTBOX, about));
    EXPECT_EQ(about, "&About Folkrin...");
    const IconResource* icon = AfxFindIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->argb.size(), 32u * 32u);
    // Drawn, not blank: opaque pixels of more than one colour.
    std::vector<uint32_t> opaque;
    // The top byte of a pixel is its alpha; partly transparent pixels are not counted as colours.
    for (uint32_t px : icon->argb)
        if ((px >> 24) == 0xFF) opaque.push_back(px);
    std::sort(opaque.begin(), opaque.end());
    // unique drops only neighbouring equals, hence the sort before it. At least five different
    // colours must remain.
    opaque.erase(std::unique(opaque.begin(), opaque.end()), opaque.end());
    EXPECT_GT(opaque.size(), 4u);
    ASSERT_NE(FindDialogTemplate(102), nullptr);
    EXPECT_EQ(FindDialogTemplate(102)->caption, "Duskwire Folkrin");
    // An id that is not in the table gives null, not some other dialog.
    EXPECT_EQ(FindDialogTemplate(101), nullptr);
}

TEST(MainTemplate, ButtonsStandInScreenOrderButTabInTheirOwn) {
    const DialogTemplate& d = MainDialogTemplate();
    EXPECT_EQ(d.caption, "Duskwire Folkrin");
    EXPECT_EQ(d.cx, 227);
    EXPECT_EQ(d.cy, 87);
    EXPECT_TRUE(d.style & WS_MINIMIZEBOX);
    EXPECT_FALSE(d.style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(d.style & WS_THICKFRAME);
    std::vector<int> tabOrder;
    // The x position comes first in the pair, so sorting puts the ids from left to right. The
    // buttons share one row (y is 55), so x alone decides.
    std::vector<std::pair<short, int>> screen;
    for (const ControlTemplate& c : d.controls) {
        if (c.kind != WindowKind::PushButton) continue;
        tabOrder.push_back(c.id);
        screen.emplace_back(c.x, c.id);
        EXPECT_EQ(c.y, 55);
        EXPECT_EQ(c.cx, 35);
        EXPECT_EQ(c.cy, 15);
        EXPECT_FALSE(c.style & BS_DEFPUSHBUTTON) << c.id;
    }
    EXPECT_EQ(tabOrder, (std::vector<int>{IDC_NEW, IDC_LOAD, IDC_SAVE, IDC_EDIT, IDC_SAVEAS}));
    std::sort(screen.begin(), screen.end());
    std::vector<int> leftToRight;
    for (const auto& s : screen) leftToRight.push_back(s.second);
    // Edit is second on the screen but fourth by Tab.
    EXPECT_EQ(leftToRight, (std::vector<int>{IDC_NEW, IDC_EDIT, IDC_LOAD, IDC_SAVE, IDC_SAVEAS}));
}

TEST(AboutTemplate, StartsWithTheProgramTitleAndHasTheIconAndOk) {
    const DialogTemplate& d = AboutDialogTemplate();
    EXPECT_EQ(d.caption, "About Duskwire Folkrin");
    bool sawIcon = false;
    bool sawOk = false;
    bool sawTitle = false;
    for (const ControlTemplate& c : d.controls) {
        if (c.kind == WindowKind::Icon) sawIcon = c.iconId == IDR_MAINFRAME;
        if (c.id == IDOK) sawOk = (c.style & BS_DEFPUSHBUTTON) != 0 && c.text == "&OK";
        // The title is recognised by its position, as no id is checked. rfind from 0 matches only
        // at the start, so more text may follow the title.
        if (c.kind == WindowKind::Static && c.x == 40 && c.y == 10) sawTitle = c.text.rfind("Duskwire Folkrin", 0) == 0;
    }
    EXPECT_TRUE(sawIcon);
    EXPECT_TRUE(sawOk);
    EXPECT_TRUE(sawTitle);
}

}  // namespace

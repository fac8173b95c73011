// Menus as platform objects: a menu bar loaded from a resource, the commands it sends to the window's
// message map, greyed entries and pop-ups, accelerator keys, the window's height, and the menu's life.
#include <string>
#include <vector>

#include "support/platform_fixture.h"

namespace fktest {
namespace {

// One number serves both the menu and the accelerator table; the two are looked up by separate
// calls and do not clash.
constexpr UINT kMenu = 950;
constexpr UINT kOpen = 40001;
constexpr UINT kClose = 40002;
constexpr UINT kDeep = 40003;
constexpr UINT kLocked = 40004;
// The entry itself is not greyed, only the pop-up around it, so refusing it requires a look at the
// enclosing entries as well.
constexpr UINT kInLocked = 40005;
constexpr UINT kNoEntry = 40006;  // has a key but no menu entry
// This id lies inside the range of the message map, so a pop-up wrongly sent as a command would
// show up in the log.
constexpr UINT kNested = 40010;  // the id of a pop-up entry
constexpr UINT kLockedPopup = 40011;

MenuTemplateItem Cmd(UINT id, const char* text, bool grayed = false) {
    MenuTemplateItem item;
    item.id = id;
    item.text = text;
    item.grayed = grayed;
    return item;
}

// The id stays 0 for a pop-up that no test looks up by command; FindPopup needs a real one.
MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> items, UINT id = 0, bool grayed = false) {
    MenuTemplateItem item;
    item.kind = MenuTemplateItem::Popup;
    item.id = id;
    item.text = text;
    item.grayed = grayed;
    item.items = std::move(items);
    return item;
}

MenuTemplateItem Sep() {
    MenuTemplateItem item;
    item.kind = MenuTemplateItem::Separator;
    return item;
}

// The table is built on the first call and keeps its address, which matters because it is
// installed in SetUp and removed in TearDown through that address.
const ResourceTable& MenuResources() {
    static const ResourceTable table = [] {
        ResourceTable t;
        MenuTemplate m;
        m.id = kMenu;
        // The positions in the first pop-up are used by the tests: 0 open, 1 separator, 2 the
        // nested pop-up, 3 the greyed command, 4 the greyed pop-up.
        m.items = {
            Popup("&File",
                  {Cmd(kOpen, "&Open\tCtrl+O"), Sep(), Popup("&More", {Cmd(kDeep, "&Deep")}, kNested),
                   Cmd(kLocked, "&Locked", true), Popup("L&ocked", {Cmd(kInLocked, "&Inside")}, kLockedPopup, true)}),
            Popup("&Window", {Cmd(kClose, "&Close\tCtrl+Shift+W")}),
        };
        t.menus = {m};
        AcceleratorTable a;
        a.id = kMenu;
        // The last two keys lead to a greyed entry and to a command without any entry, where a key
        // behaves differently from a pick in the menu.
        a.entries = {{FVIRTKEY | FCONTROL, 'O', kOpen},
                     {FVIRTKEY | FCONTROL | FSHIFT, 'W', kClose},
                     {FVIRTKEY | FCONTROL, 'L', kLocked},
                     {FVIRTKEY | FALT, 'X', kNoEntry}};
        t.accelerators = {a};
        return t;
    }();
    return table;
}

// A dialog that logs the commands it is sent.
class CMenuDialog : public CDialog {
public:
    CMenuDialog() : CDialog(kControlsDialog) {}
    std::vector<UINT> commands;

protected:
    afx_msg void OnMenuCommand(UINT id) { commands.push_back(id); }
    afx_msg void OnButton() { commands.push_back(static_cast<UINT>(kButton)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuDialog, CDialog)
    ON_COMMAND_RANGE(40001, 40099, OnMenuCommand)
    ON_BN_CLICKED(kButton, OnButton)
END_MESSAGE_MAP()

class MenuTest : public PlatformTest {
protected:
    // The platform comes first, then the resources, then the dialog. TearDown goes the opposite
    // way, so the window is gone before the table is removed.
    void SetUp() override {
        PlatformTest::SetUp();
        AfxAddResourceTable(&MenuResources());
        dlg.Create(kControlsDialog, nullptr);
    }
    void TearDown() override {
        // Some tests destroy the dialog themselves; its handle is then null and must not be
        // destroyed again.
        if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
        AfxRemoveResourceTable(&MenuResources());
        PlatformTest::TearDown();
    }
    void AttachMenu() {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kMenu));
        ASSERT_TRUE(dlg.SetMenu(&menu));
        // The window owns the menu from SetMenu on. Without Detach the local CMenu would destroy
        // it on leaving this function and the window would be left with a dead handle.
        menu.Detach();
        ASSERT_TRUE(AfxSetWindowAccelerators(dlg.m_hWnd, LoadAccelerators(kMenu)));
    }
    CMenuDialog dlg;
};

TEST_F(MenuTest, LoadedMenuHasTheResourceEntriesInOrder) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 5);
    EXPECT_EQ(file->GetMenuItemID(0), kOpen);
    EXPECT_EQ(file->GetMenuItemID(1), 0u);  // separator
    EXPECT_EQ(file->GetMenuItemID(2), 0xFFFFFFFFu);  // pop-up
    CString text;
    file->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Open\tCtrl+O");
    EXPECT_TRUE(file->GetMenuState(kLocked, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(file->GetMenuState(2, MF_BYPOSITION) & MF_POPUP);
    // By command, the bar finds entries inside its pop-ups, pop-up entries by their ids.
    EXPECT_EQ(menu.GetMenuState(kDeep, MF_BYCOMMAND), MF_ENABLED);
    CMenu* more = menu.FindPopup(kNested);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetMenuItemID(0), kDeep);
    EXPECT_EQ(menu.FindPopup(kOpen), nullptr);  // a command opens no pop-up
    EXPECT_EQ(LoadMenu(9999), nullptr);
}

TEST_F(MenuTest, SettingAMenuGrowsTheWindowByTheBarAndKeepsItsCorner) {
    RECT before;
    dlg.GetWindowRect(&before);
    RECT clientBefore;
    dlg.GetClientRect(&clientBefore);
    AttachMenu();
    RECT after;
    dlg.GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(RectWidth(after), RectWidth(before));
    // The bar's height is added to the window and not taken from the client area, whose height is
    // compared below and must stay the same.
    EXPECT_EQ(RectHeight(after), RectHeight(before) + GetSystemMetrics(SM_CYMENU));
    RECT clientAfter;
    dlg.GetClientRect(&clientAfter);
    EXPECT_EQ(RectHeight(clientAfter), RectHeight(clientBefore));
    EXPECT_EQ(AfxPreferredWindowSize(dlg.m_hWnd).cy, RectHeight(after));

    // Taking it off gives the height back.
    HMENU bar = GetMenu(dlg.m_hWnd);
    // Taking the bar off does not destroy it: the handle kept above is still valid and now has to
    // be destroyed by the caller.
    ASSERT_TRUE(dlg.SetMenu(nullptr));
    dlg.GetWindowRect(&after);
    EXPECT_EQ(RectHeight(after), RectHeight(before));
    EXPECT_TRUE(DestroyMenu(bar));
}

TEST_F(MenuTest, PickingAnEntrySendsItsCommandToTheMessageMap) {
    AttachMenu();
    EXPECT_TRUE(InputMenuCommand(dlg.m_hWnd, kOpen));
    EXPECT_TRUE(InputMenuCommand(dlg.m_hWnd, kDeep));  // inside a nested pop-up
    EXPECT_TRUE(InputMenuCommand(dlg.m_hWnd, kClose));
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{kOpen, kDeep, kClose}));
}

TEST_F(MenuTest, GreyedEntriesMissingOnesAndADisabledWindowSendNothing) {
    AttachMenu();
    struct Case {
        UINT id;
        const char* why;
    };
    for (const Case& c : {Case{kLocked, "greyed entry"}, Case{kInLocked, "entry of a greyed pop-up"},
                          Case{kNested, "a pop-up is no command"}, Case{kNoEntry, "no such entry"}}) {
        EXPECT_FALSE(InputMenuCommand(dlg.m_hWnd, c.id)) << c.why;
    }
    EXPECT_TRUE(dlg.commands.empty());

    // Enabling the entry makes it work; greying it again stops it.
    CMenu* bar = dlg.GetMenu();
    ASSERT_NE(bar, nullptr);
    // The return value is the state before the change, hence MF_GRAYED although the call enables
    // the entry.
    EXPECT_EQ(bar->EnableMenuItem(kLocked, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(InputMenuCommand(dlg.m_hWnd, kLocked));
    bar->EnableMenuItem(kOpen, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_FALSE(InputMenuCommand(dlg.m_hWnd, kOpen));
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{kLocked}));

    // A disabled window refuses even an entry that is enabled itself, so the log keeps its single
    // command.
    dlg.EnableWindow(FALSE);
    EXPECT_FALSE(InputMenuCommand(dlg.m_hWnd, kLocked));
    EXPECT_EQ(dlg.commands.size(), 1u);
}

TEST_F(MenuTest, AcceleratorsSendTheirCommandsWithExactlyTheirModifiers) {
    AttachMenu();
    // Whether the key was used and what was sent are separate results: a key can be taken up
    // without sending a command.
    struct Case {
        WORD key;
        BYTE modifiers;
        BOOL used;
        std::vector<UINT> sent;
    };
    // Modifiers must match as a whole: Ctrl+O is bound, so Ctrl+Shift+O and a bare O are both left
    // unused.
    const std::vector<Case> cases = {
        {'O', FCONTROL, TRUE, {kOpen}},
        {'O', FCONTROL | FSHIFT, FALSE, {}},  // another key
        {'O', 0, FALSE, {}},
        {'W', FCONTROL | FSHIFT, TRUE, {kClose}},
        {'W', FCONTROL, FALSE, {}},
        {'L', FCONTROL, TRUE, {}},  // the entry is greyed: the key is used, nothing is sent
        {'X', FALT, TRUE, {kNoEntry}},  // a command without an entry is sent as it is
    };
    for (const Case& c : cases) {
        dlg.commands.clear();
        // The modifiers are printed as an int because a BYTE would come out as a character.
        EXPECT_EQ(InputAccelerator(dlg.m_hWnd, c.key, c.modifiers), c.used) << char(c.key) << int(c.modifiers);
        EXPECT_EQ(dlg.commands, c.sent) << char(c.key) << int(c.modifiers);
    }
    // This is the opposite lookup, from a command to its key; a command without a key gives null.
    const AcceleratorEntry* key = AfxFindAccelerator(LoadAccelerators(kMenu), kClose);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->key, 'W');
    EXPECT_EQ(AfxFindAccelerator(LoadAccelerators(kMenu), kDeep), nullptr);
}

TEST_F(MenuTest, ChangesToTheBarReachObservers) {
    AttachMenu();
    struct Counter : CWindowObserver {
        HWND watched = nullptr;
        int menuChanges = 0;
        void OnWindowChanged(HWND h, WindowChange c) override {
            if (h == watched && c == WindowChange::Menu) ++menuChanges;
        }
    } counter;
    // The window is set after the menu was attached, so that change is not counted; other windows
    // and other kinds of change are filtered out as well.
    counter.watched = dlg.m_hWnd;
    AfxAddWindowObserver(&counter);
    CMenu* more = dlg.GetMenu()->FindPopup(kNested);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->AppendMenu(MF_STRING, 40020, "&Added"));
    EXPECT_TRUE(more->SetMenuItemStatusTip(40020, MF_BYCOMMAND, "/full/path/of/it"));
    EXPECT_TRUE(more->ModifyMenuText(40020, MF_BYCOMMAND, "&Renamed"));
    // Three edits give three notices, although they were made in a nested pop-up and not on the
    // bar itself.
    EXPECT_EQ(counter.menuChanges, 3);
    AfxRemoveWindowObserver(&counter);

    const std::vector<MenuItem>& items = AfxMenuItems(more->GetSafeHmenu());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "&Renamed");
    EXPECT_EQ(items[1].statusTip, "/full/path/of/it");
    EXPECT_TRUE(InputMenuCommand(dlg.m_hWnd, 40020));
    EXPECT_TRUE(more->DeleteMenu(40020, MF_BYCOMMAND));
    EXPECT_FALSE(InputMenuCommand(dlg.m_hWnd, 40020));
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{40020}));
}

TEST_F(MenuTest, InsertingAndDeletingByPositionAndCommand) {
    AttachMenu();
    CMenu* file = dlg.GetMenu()->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->InsertMenu(0, MF_BYPOSITION | MF_STRING, 40030, "First"));
    // By command, the new entry goes in front of the one with the given id; an id that is not
    // found makes the call fail and adds nothing.
    EXPECT_TRUE(file->InsertMenu(kLocked, MF_BYCOMMAND | MF_STRING, 40031, "Before locked"));
    EXPECT_FALSE(file->InsertMenu(44444, MF_BYCOMMAND | MF_STRING, 40032, "Nowhere"));
    std::vector<UINT> ids;
    for (int i = 0; i < file->GetMenuItemCount(); ++i) ids.push_back(file->GetMenuItemID(i));
    // Five entries and two successful insertions make seven. The nested pop-up has moved from
    // position 2 to 3, which is the position used below.
    EXPECT_EQ(ids, (std::vector<UINT>{40030, kOpen, 0, 0xFFFFFFFFu, 40031, kLocked, 0xFFFFFFFFu}));
    // Deleting the pop-up entry frees its menu.
    HMENU nested = file->GetSubMenu(3)->GetSafeHmenu();
    EXPECT_TRUE(file->DeleteMenu(3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(nested));
    EXPECT_FALSE(InputMenuCommand(dlg.m_hWnd, kDeep));
}

TEST_F(MenuTest, TheBarGoesWithItsWindowAndALooseMenuWithItsObject) {
    AttachMenu();
    // The handles are fetched while the window lives, since they cannot be reached through it
    // afterwards. Destroying the window frees the bar and the pop-ups inside it.
    HMENU bar = GetMenu(dlg.m_hWnd);
    HMENU file = dlg.GetMenu()->GetSubMenu(0)->GetSafeHmenu();
    ASSERT_TRUE(IsMenu(bar));
    EXPECT_EQ(AfxMenuWindow(file), dlg.m_hWnd);
    dlg.DestroyWindow();
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));

    HMENU loose = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kMenu));
        loose = menu.GetSafeHmenu();
        EXPECT_TRUE(IsMenu(loose));
    }
    EXPECT_FALSE(IsMenu(loose));
}

TEST_F(MenuTest, APopupOrAnotherWindowsBarCannotBeSet) {
    AttachMenu();
    CMenu* file = dlg.GetMenu()->GetSubMenu(0);
    CMenuDialog other;
    other.Create(kControlsDialog, nullptr);
    // A pop-up that is part of a bar cannot serve as a bar, and a bar already set on one window
    // cannot be set on a second, as two windows would then own it.
    EXPECT_FALSE(::SetMenu(other.m_hWnd, file->GetSafeHmenu()));
    EXPECT_FALSE(::SetMenu(other.m_hWnd, GetMenu(dlg.m_hWnd)));
    EXPECT_EQ(GetMenu(other.m_hWnd), nullptr);
    other.DestroyWindow();
}

TEST(MenuResourceTest, FaultyMenusAndKeyTablesAreRefusedWithTheirIds) {
    struct Case {
        ResourceTable table;
        const char* expected;
    };
    std::vector<Case> cases;
    {
        ResourceTable t;
        MenuTemplate m;
        m.id = 960;
        // The two entries stand in different pop-ups, so ids have to be unique across the whole
        // menu and not just within one pop-up.
        m.items = {Popup("&A", {Cmd(40001, "One")}), Popup("&B", {Cmd(40001, "Again")})};
        t.menus = {m};
        cases.push_back({t, "menu 960: the command \"Again\" has a repeated id 40001"});
    }
    {
        ResourceTable t;
        MenuTemplate m;
        m.id = 961;
        m.items = {Popup("&Empty", {})};
        t.menus = {m};
        cases.push_back({t, "menu 961: the pop-up \"&Empty\" has no entries"});
    }
    {
        ResourceTable t;
        MenuTemplate m;
        m.id = 962;
        m.items = {Popup("&A", {Cmd(0, "No id")})};
        t.menus = {m};
        cases.push_back({t, "menu 962: the command \"No id\" has no id 0"});
    }
    {
        ResourceTable t;
        AcceleratorTable a;
        a.id = 963;
        // FVIRTKEY is left out when keys are compared: 'S' is 83 and FCONTROL is 8, so both
        // entries count as key 83 with modifiers 8 although one carries the extra flag.
        a.entries = {{FVIRTKEY | FCONTROL, 'S', 1}, {FCONTROL, 'S', 2}};
        t.accelerators = {a};
        cases.push_back({t, "accelerator table 963: the key 83 with modifiers 8 is bound twice"});
    }
    {
        ResourceTable t;
        MenuTemplate m;
        m.id = 964;
        m.items = {Popup("&A", {Cmd(1, "One")})};
        // The menu is valid by itself; it is the second copy in the same table that has to be
        // refused.
        t.menus = {m, m};
        cases.push_back({t, "resource table: menu 964 appears more than once"});
    }
    for (const Case& c : cases) {
        try {
            AfxAddResourceTable(&c.table);
            // Should a table be accepted after all, it is removed before the failure is noted, so
            // it cannot disturb the cases that follow.
            AfxRemoveResourceTable(&c.table);
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

}  // namespace
}  // namespace fktest

// Dialogs 130, 131 and 140 as the pages find them once set up: every spin field's edit is the spin's
// buddy, digits only, with the range its value is kept in; the fields the pages fill themselves cannot
// be typed into.
#include "pages_fixture.h"

namespace {

// Control ids are unique only within a page: 1037 is an edit on the Statistics page and a spin on
// the Race page. A row therefore needs its tab as well as its ids.
struct SpinFieldRow {
    int nTab;
    int nEdit;
    int nSpin;
    // Bounds are in the spin's own units. Essence counts hundredths, so its 1 to 2000 reads as
    // 0.01 to 20.00.
    int nLower;
    int nUpper;
    bool bDigits;  // false: read-only, changed by the spin only
};

// The loop below checks just the rows listed here, so a new spin field goes unchecked until it has
// a row, and a changed range must be changed here too.
const SpinFieldRow kSpinFields[] = {
    {kStatsTab, 1000, 1006, 1, 50, true},    {kStatsTab, 1001, 1007, 1, 50, true},
    {kStatsTab, 1002, 1008, 1, 100, true},   {kStatsTab, 1003, 1009, 1, 50, true},
    {kStatsTab, 1004, 1010, 1, 50, true},    {kStatsTab, 1005, 1011, 1, 50, true},
    {kStatsTab, 1012, 1013, 1, 50, true},    {kStatsTab, 1014, 1015, 1, 50, true},
    {kStatsTab, 1016, 1017, 1, 100, true},   {kStatsTab, 1018, 1019, 1, 50, true},
    {kStatsTab, 1020, 1021, 1, 50, true},    {kStatsTab, 1022, 1023, 1, 50, true},
    {kStatsTab, 1024, 1041, 1, 2000, false}, {kStatsTab, 1025, 1042, 1, 2000, false},
    {kStatsTab, 1026, 1027, 0, 50, true},    {kStatsTab, 1030, 1031, 1, 50, true},
    {kStatsTab, 1032, 1043, 1, 20, true},    {kStatsTab, 1033, 1034, 1, 20, true},
    {kStatsTab, 1035, 1036, 0, 20, true},    {kStatsTab, 1037, 1038, 0, 10, true},
    {kRaceTab, 1033, 1037, 1, 10, true},     {kRaceTab, 1034, 1038, 0, 20, true},
    {kCombatTab, 1050, 1070, 0, 99, true},   {kCombatTab, 1051, 1052, 0, 99, true},
    {kCombatTab, 1055, 1056, 0, 99, true},   {kCombatTab, 1053, 1054, 0, 99, true},
    {kCombatTab, 1057, 1058, 0, 30, true},   {kCombatTab, 1059, 1060, 0, 30, true},
    {kCombatTab, 1062, 1063, 0, 10, true},   {kCombatTab, 1064, 1065, 0, 10, true},
    {kCombatTab, 1066, 1067, 0, 50, true},
};

TEST_F(PagesTest, EverySpinFieldIsPairedAndRangedAsItsValueRequires) {
    RunSheet([&](CDialogDriver& d) {
        // Each tab is selected once so that its page has a window and controls before the rows are
        // looked up.
        for (int nTab : {kRaceTab, kStatsTab, kCombatTab}) d.SelectTab(nTab);
        for (const SpinFieldRow& row : kSpinFields) {
            const HWND hPage = m_pSheet->GetNPCPage(row.nTab)->GetSafeHwnd();
            const HWND hEdit = hPage->FindChild(row.nEdit);
            const HWND hSpin = hPage->FindChild(row.nSpin);
            // The handles are dereferenced below, so a missing control has to end the test here.
            ASSERT_NE(hEdit, nullptr) << row.nEdit;
            ASSERT_NE(hSpin, nullptr) << row.nSpin;
            EXPECT_EQ(hEdit->Kind(), WindowKind::Edit) << row.nEdit;
            EXPECT_EQ(hSpin->Kind(), WindowKind::Spin) << row.nSpin;
            // UDS_AUTOBUDDY picks the window just before the spin in z-order, so a control placed
            // between an edit and its spin in the template would break this pairing.
            EXPECT_EQ(hSpin->Buddy(), hEdit) << "spin " << row.nSpin;
            EXPECT_EQ(hSpin->SpinLower(), row.nLower) << "spin " << row.nSpin;
            EXPECT_EQ(hSpin->SpinUpper(), row.nUpper) << "spin " << row.nSpin;
            EXPECT_EQ(hEdit->IsDigitsOnly(), row.bDigits) << "edit " << row.nEdit;
            EXPECT_EQ(hEdit->IsReadOnly(), !row.bDigits) << "edit " << row.nEdit;
            // UDS_SETBUDDYINT lets the spin write its position into the edit, and UDS_NOTHOUSANDS
            // keeps a separator out of values such as 2000.
            const DWORD kSpinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
            // Masking first means that all these bits must be set, while other style bits may be
            // present.
            EXPECT_EQ(hSpin->Style() & kSpinStyle, kSpinStyle) << "spin " << row.nSpin;
        }
        d.Cancel();
    });
}

TEST_F(PagesTest, FieldsThePagesFillThemselvesCannotBeTyped) {
    RunSheet([&](CDialogDriver& d) {
        d.SelectTab(kStatsTab);
        for (int id : {CNPCCreate2PP::IDC_NAT_MAGIC, CNPCCreate2PP::IDC_NAT_REACTION, CNPCCreate2PP::IDC_NAT_ESSENCE}) {
            // Of the three, natural Essence alone has a spin; it is read-only to the keyboard all
            // the same.
            EXPECT_EQ(d.Item(id)->SpinOfBuddy(), id == CNPCCreate2PP::IDC_NAT_ESSENCE ? d.Item(1041) : nullptr);
            EXPECT_FALSE(InputTypeText(d.Item(id), "1")) << id;
        }
        EXPECT_EQ(d.Text(CNPCCreate2PP::IDC_NAT_REACTION), "3");
        d.SelectTab(kCombatTab);
        EXPECT_FALSE(InputTypeText(d.Item(CNPCCreate9PP::IDC_NATURAL_COMBAT), "1"));
        EXPECT_FALSE(d.Item(CNPCCreate9PP::IDC_NATURAL_COMBAT)->IsDigitsOnly());
        EXPECT_EQ(d.Item(CNPCCreate9PP::IDC_CONDITION)->Style() & SS_CENTER, SS_CENTER);
        d.SelectTab(kRaceTab);
        const HWND hNotes = d.Item(CNPCCreate1PP::IDC_RACE_NOTES);
        EXPECT_TRUE(hNotes->IsMultiLine());
        EXPECT_FALSE(InputTypeText(hNotes, "x"));
        EXPECT_TRUE(d.Item(CNPCCreate1PP::IDC_OTHER_RACE_NOTES)->IsMultiLine());
        EXPECT_EQ(d.Item(CNPCCreate1PP::IDC_RACE)->TextLimit(), CNPCCreate1PP::kRaceTextLimit);
        // The whole list is compared, so an added, missing or reordered race fails.
        EXPECT_EQ(d.Item(CNPCCreate1PP::IDC_RACE)->Items(),
                  (std::vector<CString>{"Dwarf", "Elf", "Human", "Ork", "Troll"}));
        d.Cancel();
    });
}

// The captions are read without selecting a tab, so they must be known before the Statistics and
// Combat pages are visited.
TEST_F(PagesTest, PagesTakeTheirCaptionsFromTheTemplates) {
    RunSheet([&](CDialogDriver& d) {
        EXPECT_EQ(m_pSheet->GetPage(kRaceTab)->GetTabCaption(), "Race");
        EXPECT_EQ(m_pSheet->GetPage(kStatsTab)->GetTabCaption(), "Statistics");
        EXPECT_EQ(m_pSheet->GetPage(kCombatTab)->GetTabCaption(), "Combat");
        d.Cancel();
    });
}

}  // namespace

/*
 * Builds one fixed set of dialog, string and icon resources in memory and turns control
 * notifications into lines of text that a test can compare. The resource table is made on the
 * first request and shared from then on; the fixture registers its address before each test. A
 * dialog created from it passes notifications through the message map to small handlers, which all
 * end in one logging function. That function records the event first and then calls the test's
 * hook, if one is set.
 */
#include "support/platform_fixture.h"

namespace fktest {

namespace {

ControlTemplate Ctl(int id, WindowKind kind, DWORD style, std::string text = {}) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.text = std::move(text);
    c.cx = 30;
    c.cy = 12;
    return c;
}

// UDS_AUTOBUDDY pairs a spin with the control just before it in creation order, so each spin in
// the table must directly follow its edit.
constexpr DWORD kSpinStyle = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

ResourceTable MakeTable() {
    ResourceTable t;
    DialogTemplate d;
    d.id = kControlsDialog;
    d.caption = "Controls";
    d.cx = 200;
    d.cy = 120;
    d.controls.push_back(Ctl(kDigits, WindowKind::Edit, WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL));
    d.controls.push_back(Ctl(kDigitsSpin, WindowKind::Spin, kSpinStyle));
    d.controls.push_back(Ctl(kMulti, WindowKind::Edit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL));
    d.controls.push_back(Ctl(kReadOnly, WindowKind::Edit, ES_READONLY | ES_AUTOHSCROLL));
    d.controls.push_back(Ctl(kReadOnlySpin, WindowKind::Spin, kSpinStyle));
    d.controls.push_back(Ctl(kCheck, WindowKind::CheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "Check"));
    ControlTemplate combo = Ctl(kCombo, WindowKind::ComboBox, CBS_SIMPLE | CBS_SORT | WS_VSCROLL);
    // Not in alphabetical order, so sorting is visible: under CBS_SORT, Dwarf comes before Human.
    combo.items = {"Human", "Dwarf", "Elf", "Ork", "Troll"};
    d.controls.push_back(combo);
    d.controls.push_back(Ctl(kButton, WindowKind::PushButton, WS_TABSTOP, "&Go"));
    d.controls.push_back(Ctl(kPlain, WindowKind::Edit, ES_AUTOHSCROLL));
    d.controls.push_back(Ctl(kStatic, WindowKind::Static, SS_LEFT, "Label"));
    // This box and the next label share IDC_STATIC, so a lookup by id cannot tell them apart.
    d.controls.push_back(Ctl(IDC_STATIC, WindowKind::GroupBox, 0, "Group"));
    d.controls.push_back(Ctl(IDC_STATIC, WindowKind::Static, 0, "Another label"));
    d.controls.push_back(Ctl(kThousands, WindowKind::Edit, ES_AUTOHSCROLL));
    d.controls.push_back(Ctl(kThousandsSpin, WindowKind::Spin, UDS_SETBUDDYINT | UDS_AUTOBUDDY));
    d.controls.push_back(Ctl(IDOK, WindowKind::PushButton, BS_DEFPUSHBUTTON, "OK"));
    d.controls.push_back(Ctl(IDCANCEL, WindowKind::PushButton, 0, "Cancel"));
    t.dialogs.push_back(d);

    for (UINT id : {kFirstPage, kSecondPage}) {
        DialogTemplate p;
        p.id = id;
        p.caption = id == kFirstPage ? "First" : "Second";
        // The widths differ so that the two pages can be told apart by size.
        p.cx = id == kFirstPage ? 300 : 320;
        p.cy = 100;
        p.style = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_3DLOOK | DS_SETFONT;
        p.controls.push_back(Ctl(1001, WindowKind::Edit, ES_AUTOHSCROLL));
        p.controls.push_back(Ctl(1006, WindowKind::CheckBox, BS_AUTOCHECKBOX, "Box"));
        t.dialogs.push_back(p);
    }
    t.strings.push_back({101, "&About Test..."});
    IconResource icon;
    icon.id = 128;
    icon.width = 2;
    icon.height = 2;
    // Four pixels for 2 x 2: three opaque ones and a last one with alpha 0.
    icon.argb = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0x00000000u};
    t.icons.push_back(icon);
    return t;
}

}  // namespace

const ResourceTable& TestResources() {
    static const ResourceTable table = MakeTable();
    return table;
}

// Both ends of the range count. IDOK and IDCANCEL lie outside it, so their clicks are not logged.
BEGIN_MESSAGE_MAP(CLogDialog, CDialog)
    ON_CONTROL_RANGE(EN_UPDATE, 1000, 1099, OnUpdate)
    ON_CONTROL_RANGE(EN_CHANGE, 1000, 1099, OnChange)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1000, 1099, OnKill)
    ON_CONTROL_RANGE(EN_SETFOCUS, 1000, 1099, OnSet)
    ON_CONTROL_RANGE(EN_MAXTEXT, 1000, 1099, OnMax)
    ON_CONTROL_RANGE(BN_CLICKED, 1000, 1099, OnClicked)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1000, 1099, OnSelChange)
    ON_CONTROL_RANGE(CBN_EDITUPDATE, 1000, 1099, OnEditUpdate)
    ON_CONTROL_RANGE(CBN_EDITCHANGE, 1000, 1099, OnEditChange)
END_MESSAGE_MAP()

void CLogDialog::Log(const std::string& event, UINT id) {
    CWnd* w = GetDlgItem(static_cast<int>(id));
    // The text is read during the notification, so an edit holding 12 gives "change 1001 12"; an
    // id without a control gives "?".
    log.push_back(event + " " + std::to_string(id) + " " + (w ? w->GetWindowTextString() : std::string("?")));
    if (onEvent) onEvent(event, static_cast<int>(id));
}

}  // namespace fktest

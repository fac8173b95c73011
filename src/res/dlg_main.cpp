// Dialog 102: the main window.
#include "res/template_parts.h"

namespace {

using namespace folkrin_res;

DialogTemplate MakeMain() {
    DialogTemplate d;
    d.id = IDD_NPC_MAIN;
    d.caption = "Duskwire Folkrin";
    d.cx = 227;
    d.cy = 87;
    // No maximise box and no sizing border.
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT;

    // Tab order: New, Load, Save, Edit, Save As. On screen Edit stands between New and Load.
    d.controls = {
        Control(IDC_NEW, WindowKind::PushButton, "&New", 15, 55, 35, 15, BS_PUSHBUTTON | WS_TABSTOP),
        Control(IDC_LOAD, WindowKind::PushButton, "&Load", 93, 55, 35, 15, BS_PUSHBUTTON | WS_TABSTOP),
        Control(IDC_SAVE, WindowKind::PushButton, "&Save", 132, 55, 35, 15, BS_PUSHBUTTON | WS_TABSTOP),
        Control(IDC_EDIT, WindowKind::PushButton, "&Edit", 54, 55, 35, 15, BS_PUSHBUTTON | WS_TABSTOP),
        Control(IDC_SAVEAS, WindowKind::PushButton, "Save &As", 171, 55, 35, 15, BS_PUSHBUTTON | WS_TABSTOP),
        Control(IDC_STATIC, WindowKind::GroupBox, "NPC:", 10, 5, 205, 40, BS_GROUPBOX),
        Control(IDC_STATIC, WindowKind::Static, "Name:", 15, 15, 50, 8, SS_LEFT),
        Control(IDC_STATIC, WindowKind::Static, "Street Name:", 15, 30, 50, 8, SS_LEFT),
        // The two name fields show the record's texts as they are: an "&" in a name is not a mnemonic.
        Control(IDC_NAME, WindowKind::Static, "Name", 65, 15, 140, 8, SS_LEFT | SS_NOPREFIX),
        Control(IDC_STREETNAME, WindowKind::Static, "Street Name", 65, 30, 140, 8, SS_LEFT | SS_NOPREFIX),
        Control(IDC_STATIC, WindowKind::GroupBox, "", 10, 45, 205, 30, BS_GROUPBOX),
    };
    return d;
}

}  // namespace

const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate d = MakeMain();
    return d;
}

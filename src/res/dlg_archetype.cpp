// Dialog 150: the choice of an archetype for New from Archetype.
#include "res/template_parts.h"

namespace {

using namespace folkrin_res;

DialogTemplate MakeArchetype() {
    DialogTemplate d;
    d.id = IDD_NEW_FROM_ARCHETYPE;
    d.caption = "New from Archetype";
    d.cx = 230;
    d.cy = 140;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT;
    d.controls = {
        // "Archetypes in <folder>:"; a folder name is shown as it is, without mnemonics.
        Control(IDC_ARCHETYPE_FOLDER, WindowKind::Static, "Archetypes:", 7, 7, 216, 16, SS_LEFT | SS_NOPREFIX),
        // Street name and race of each, in the order given; the list is always open.
        Control(IDC_ARCHETYPE_LIST, WindowKind::ComboBox, "", 7, 26, 216, 88, CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP),
        Control(IDOK, WindowKind::PushButton, "OK", 117, 119, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED),
        Control(IDCANCEL, WindowKind::PushButton, "Cancel", 173, 119, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    return d;
}

}  // namespace

const DialogTemplate& ArchetypeDialogTemplate() {
    static const DialogTemplate d = MakeArchetype();
    return d;
}

// Dialog 100: the About box.
#include "res/templates.h"

namespace {

// The controls are filled in field by field, not through Control(), so each style has to name
// WS_CHILD and WS_VISIBLE itself; a control without WS_VISIBLE would not appear. Each one is
// complete before push_back, which stores a copy.
DialogTemplate MakeAbout() {
    DialogTemplate d;
    d.id = IDD_ABOUTBOX;
    d.caption = "About Duskwire Folkrin";
    d.x = 0;
    d.y = 0;
    d.cx = 252;
    d.cy = 106;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

    ControlTemplate icon;
    icon.kind = WindowKind::Icon;
    icon.x = 10;
    icon.y = 42;
    icon.cx = 18;
    icon.cy = 20;
    icon.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    icon.iconId = IDR_MAINFRAME;
    d.controls.push_back(icon);

    ControlTemplate title;
    title.kind = WindowKind::Static;
    // The line break splits the title into two lines, for which the height of 20 leaves room.
    title.text = "Duskwire Folkrin Version 0.1\nEditor for non-player characters";
    title.x = 40;
    title.y = 10;
    title.cx = 165;
    title.cy = 20;
    title.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    d.controls.push_back(title);

    ControlTemplate ok;
    // IDOK is the standard id by which a dialog closes, and BS_DEFPUSHBUTTON lets Enter press the
    // button.
    ok.id = IDOK;
    ok.kind = WindowKind::PushButton;
    ok.text = "&OK";
    ok.x = 210;
    ok.y = 45;
    ok.cx = 32;
    ok.cy = 14;
    ok.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON;
    d.controls.push_back(ok);

    ControlTemplate notice1;
    notice1.kind = WindowKind::Static;
    notice1.text = "Each character is kept in a file of its own, with the extension .npc.";
    notice1.x = 40;
    notice1.y = 35;
    notice1.cx = 165;
    notice1.cy = 25;
    notice1.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    d.controls.push_back(notice1);

    ControlTemplate notice2;
    notice2.kind = WindowKind::Static;
    // The two literals join into one string; the space at the end of the first keeps the sentences
    // apart.
    notice2.text =
        "The program keeps the places of its windows and the last folder used in your settings. "
        "It comes with no warranty.";
    notice2.x = 40;
    notice2.y = 60;
    // This notice reaches x = 210, where the button begins, but it starts at y = 60, below the
    // button's end at 59. The notice above shares rows with the button and so stops at 205.
    notice2.cx = 170;
    notice2.cy = 35;
    notice2.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    d.controls.push_back(notice2);
    return d;
}

}  // namespace

const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate d = MakeAbout();
    return d;
}

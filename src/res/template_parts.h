// The building blocks the dialog templates share: styles and control constructors.
#pragma once

#include "res/templates.h"

namespace folkrin_res {

// An Edit sheet page: a child window with a caption (its tab label), disabled until shown.
constexpr DWORD kPageStyle = WS_CHILD | WS_DISABLED | WS_CAPTION | DS_3DLOOK | DS_SETFONT;
// A spin field's edit: digits only, scrolling sideways.
constexpr DWORD kDigitsEdit = ES_LEFT | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A field the page fills itself: scrolls sideways, cannot be typed into.
constexpr DWORD kReadOnlyEdit = ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A spin that writes its position into the control before it, to the right of it.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// A visible child control at (x, y), cx by cy dialog units.
inline ControlTemplate Control(int id, WindowKind kind, const char* text, short x, short y, short cx, short cy,
                               DWORD style) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = WS_CHILD | WS_VISIBLE | style;
    return c;
}

inline ControlTemplate Digits(int id, short x, short y, short cx = 25, short cy = 12) {
    return Control(id, WindowKind::Edit, "", x, y, cx, cy, kDigitsEdit);
}

inline ControlTemplate Spin(int id, short x, short y) { return Control(id, WindowKind::Spin, "", x, y, 7, 14, kSpin); }

inline ControlTemplate Group(const char* text, short x, short y, short cx, short cy) {
    return Control(IDC_STATIC, WindowKind::GroupBox, text, x, y, cx, cy, BS_GROUPBOX);
}

}  // namespace folkrin_res

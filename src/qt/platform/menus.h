// The Qt menu bar of a platform window: built from the window's menu (menu.h), rebuilt when the menu
// changes. Picking an entry, by mouse, mnemonic or its key, is the platform's menu command.
#pragma once

#include <QKeySequence>

#include "platform/ui/menu.h"

class QMenu;
class QMenuBar;

namespace folkrin_qt {

class QtDesktop;

// The key of an accelerator entry as Qt writes it (empty for a key Qt has no name for).
QKeySequence KeyOf(const AcceleratorEntry& entry);

// Replaces the bar's entries with the window's menu. Commands carry the object name "command<id>",
// pop-ups "menu<id>" when their entry has an id.
void FillMenuBar(QMenuBar* bar, HWND hwnd, QtDesktop* desktop);

}  // namespace folkrin_qt

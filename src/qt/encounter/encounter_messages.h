// The Encounter window's message boxes and the file types of its file dialogs, used by the window's
// commands in encounter_window.cpp and its file and print commands in encounter_window_files.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace folkrin_qt {

inline constexpr char kEncounterFilter[] = "Encounters (*.encounter)|*.encounter||";

// Shows the UTF-8 text (a name, a path, a message) in a message box of the type; returns the button
// pressed.
int Ask(const std::string& text, UINT nType);

// The lines, each on a line of its own after the text they follow.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace folkrin_qt

#include "qt/encounter/encounter_messages.h"

#include "platform/base/codepage.h"
#include "platform/ui/winapp.h"

namespace folkrin_qt {

// A message box shows the code page.
int Ask(const std::string& text, UINT nType) { return AfxMessageBox(SystemNameToCp1252(text), nType); }

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

}  // namespace folkrin_qt

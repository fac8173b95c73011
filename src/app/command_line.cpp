/*
 * Finds the start-up character file by plain text search, without splitting arguments.
 */
#include "app/command_line.h"

CPath StartPathFromCommandLine(const CString& strCmdLine) {
    if (strCmdLine.empty()) return CPath();
    CString str = strCmdLine;
    CString::size_type first = 0;
    while (first < str.size() && str[first] == '"') ++first;
    str.erase(0, first);
    while (!str.empty() && str.back() == '"') str.pop_back();
    const CString::size_type pos = str.find(".npc");
    if (pos == CString::npos) return CPath();
    // The 4 keeps the extension: for "a.npc b.npc" pos is 1, giving "a.npc".
    return CPath::FromSystem(str.substr(0, pos + 4));
}

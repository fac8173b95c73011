#include "app/command_line.h"

CString StartPathFromCommandLine(const CString& strCmdLine) {
    if (strCmdLine.empty()) return CString();
    CString str = strCmdLine;
    CString::size_type first = 0;
    while (first < str.size() && str[first] == '"') ++first;
    str.erase(0, first);
    while (!str.empty() && str.back() == '"') str.pop_back();
    const CString::size_type pos = str.find(".npc");
    if (pos == CString::npos) return CString();
    return str.substr(0, pos + 4);
}

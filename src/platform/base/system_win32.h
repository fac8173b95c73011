// What the Windows side of the system seam shares between its files: UTF-8 to UTF-16 and back, and
// Windows' error codes as errno values.
#pragma once

#include <string>

namespace sys {

// The UTF-16 form of a UTF-8 text; false for bytes that are not UTF-8.
bool Wide(const std::string& utf8, std::wstring* pWide);
std::string Narrow(const std::wstring& wide);
// The errno value nearest to a Windows error code (GetLastError()).
int ErrnoOf(unsigned long nWindowsError);

}  // namespace sys

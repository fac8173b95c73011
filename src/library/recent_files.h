// The recent characters: the last files loaded or saved, newest first, without duplicates, at most
// kMaxRecentFiles, kept in the settings as the values File1 ... File10 of the key kRecentKey (settings/settings_keys.h).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "platform/base/path.h"
#include "platform/base/types.h"
#include "settings/settings_keys.h"

class CRecentFiles {
public:
    // Newest first.
    const std::vector<CPath>& GetFiles() const { return m_files; }
    // The file goes to the front; the same path further down leaves its old place; the oldest beyond
    // the tenth falls off. An empty path is ignored.
    void Add(const CPath& path);
    // A file that is gone or unreadable leaves the list. False when it was not in it.
    bool Remove(const CPath& path);
    void Clear() { m_files.clear(); }

    // "File1" ... "File10".
    static std::vector<CString> ValueNames();
    // Replaces the list with the values read from the settings (by value name). Missing and empty
    // values are skipped, a path seen already is dropped, and the order of the numbers is kept. The
    // values are the paths' bytes as the system has them.
    void LoadValues(const std::map<CString, CString>& values);
    // Every value name with its path; the names beyond the list's end map to "", so that writing all
    // of them clears what a longer list left.
    std::map<CString, CString> SaveValues() const;

private:
    std::vector<CPath> m_files;
};

// The text of the menu entry for the file at nIndex (from 0): its number as the mnemonic ("&1 " to
// "&9 ", then "1&0 "), then the file name without its folder, an '&' in it doubled; in the code page.
CString RecentMenuText(size_t nIndex, const CPath& path);

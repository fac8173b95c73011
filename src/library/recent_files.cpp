/*
 * Keeps a newest-first list of paths and turns it into numbered settings values and back, the
 * number alone carrying the order; a separate function labels one entry for the menu.
 */
#include "library/recent_files.h"

#include <algorithm>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/system.h"

void CRecentFiles::Add(const CPath& path) {
    if (path.empty()) return;
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    // At most one entry is over: LoadValues takes no more than kMaxRecentFiles, and each Add
    // inserts one.
    if (m_files.size() > kMaxRecentFiles) m_files.resize(kMaxRecentFiles);
}

bool CRecentFiles::Remove(const CPath& path) { return std::erase(m_files, path) != 0; }

std::vector<CString> CRecentFiles::ValueNames() {
    std::vector<CString> names;
    for (size_t i = 1; i <= kMaxRecentFiles; ++i) names.push_back(kRecentValuePrefix + std::to_string(i));
    return names;
}

void CRecentFiles::LoadValues(const std::map<CString, CString>& values) {
    m_files.clear();
    // Goes by number, since the map's own order puts "10" before "2". Gaps close up: values 1 and
    // 3 become the first two entries.
    for (const CString& name : ValueNames()) {
        const auto it = values.find(name);
        if (it == values.end() || it->second.empty()) continue;
        const CPath path = CPath::FromSystem(it->second);
        if (std::find(m_files.begin(), m_files.end(), path) != m_files.end()) continue;
        m_files.push_back(path);
    }
}

std::map<CString, CString> CRecentFiles::SaveValues() const {
    std::map<CString, CString> values;
    const std::vector<CString> names = ValueNames();
    for (size_t i = 0; i < names.size(); ++i) values[names[i]] = i < m_files.size() ? m_files[i].Native() : CString();
    return values;
}

CString RecentMenuText(size_t nIndex, const CPath& path) {
    const size_t n = nIndex + 1;
    CString text;
    if (n < 10) {
        text = "&" + std::to_string(n) + " ";
    } else {
        // Only the last digit gets the mark: nIndex 9 gives "10", split into "1" and "&0".
        const std::string digits = std::to_string(n);
        text = digits.substr(0, digits.size() - 1) + "&" + digits.substr(digits.size() - 1) + " ";
    }
    const CString name = path.Name().ToRecordText();
    for (char c : name) {
        // A single '&' would mark the next character as a mnemonic; "R&D" becomes "R&&D".
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

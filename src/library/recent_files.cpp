#include "library/recent_files.h"

#include <algorithm>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/system.h"

void CRecentFiles::Add(const CString& strPath) {
    if (strPath.empty()) return;
    std::erase(m_files, strPath);
    m_files.insert(m_files.begin(), strPath);
    if (m_files.size() > kMaxRecentFiles) m_files.resize(kMaxRecentFiles);
}

bool CRecentFiles::Remove(const CString& strPath) { return std::erase(m_files, strPath) != 0; }

std::vector<CString> CRecentFiles::ValueNames() {
    std::vector<CString> names;
    for (size_t i = 1; i <= kMaxRecentFiles; ++i) names.push_back(kRecentValuePrefix + std::to_string(i));
    return names;
}

void CRecentFiles::LoadValues(const std::map<CString, CString>& values) {
    m_files.clear();
    for (const CString& name : ValueNames()) {
        const auto it = values.find(name);
        if (it == values.end() || it->second.empty()) continue;
        if (std::find(m_files.begin(), m_files.end(), it->second) != m_files.end()) continue;
        m_files.push_back(it->second);
    }
}

std::map<CString, CString> CRecentFiles::SaveValues() const {
    std::map<CString, CString> values;
    const std::vector<CString> names = ValueNames();
    for (size_t i = 0; i < names.size(); ++i) values[names[i]] = i < m_files.size() ? m_files[i] : CString();
    return values;
}

CString RecentMenuText(size_t nIndex, const CString& strPath) {
    const size_t n = nIndex + 1;
    CString text;
    if (n < 10) {
        text = "&" + std::to_string(n) + " ";
    } else {
        const std::string digits = std::to_string(n);
        text = digits.substr(0, digits.size() - 1) + "&" + digits.substr(digits.size() - 1) + " ";
    }
    const CString name = SystemNameToCp1252(sys::NameOf(strPath));
    for (char c : name) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

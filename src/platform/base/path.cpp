/*
 * Paths are split and joined by their bytes alone, without asking the file system whether anything
 * exists there.
 */
#include "platform/base/path.h"

#include "platform/base/codepage.h"
#include "platform/base/system.h"

CPath CPath::FromRecordText(std::string_view cp1252) { return CPath(Cp1252ToSystemName(cp1252)); }

std::string CPath::ToUtf8() const { return ValidUtf8(m_bytes); }

std::string CPath::ToRecordText() const { return SystemNameToCp1252(m_bytes); }

CPath CPath::Folder() const {
    const size_t end = m_bytes.find_last_of(sys::kPathSeparators);
    if (end == std::string::npos) return CPath(".");
    // For "/a" the separator is the root itself and is kept; cutting before it would leave an
    // empty path.
    if (end == 0) return CPath(m_bytes.substr(0, 1));
#ifdef _WIN32
    // Without its separator, "C:" would mean the current folder of that drive, not its root.
    if (end == 2 && m_bytes[1] == ':') return CPath(m_bytes.substr(0, 3));  // "C:\"
#endif
    return CPath(m_bytes.substr(0, end));
}

CPath CPath::Name() const {
    const size_t end = m_bytes.find_last_of(sys::kPathSeparators);
    // A path that ends in a separator, such as "a/", has an empty name.
    return end == std::string::npos ? *this : CPath(m_bytes.substr(end + 1));
}

CPath CPath::operator/(const CPath& relative) const {
    if (relative.m_bytes.empty()) return *this;
    if (m_bytes.empty()) return relative;
    if (std::string_view(sys::kPathSeparators).find(m_bytes.back()) != std::string_view::npos) {
        return CPath(m_bytes + relative.m_bytes);
    }
    return CPath(m_bytes + "/" + relative.m_bytes);
}

#include "platform/base/path.h"

#include "platform/base/codepage.h"
#include "platform/base/system.h"

CPath CPath::FromRecordText(std::string_view cp1252) { return CPath(Cp1252ToSystemName(cp1252)); }

std::string CPath::ToUtf8() const { return ValidUtf8(m_bytes); }

std::string CPath::ToRecordText() const { return SystemNameToCp1252(m_bytes); }

CPath CPath::Folder() const { return CPath(sys::FolderOf(m_bytes)); }

CPath CPath::Name() const { return CPath(sys::NameOf(m_bytes)); }

CPath CPath::operator/(const CPath& relative) const {
    if (relative.m_bytes.empty()) return *this;
    if (m_bytes.empty()) return relative;
    if (std::string_view(sys::kPathSeparators).find(m_bytes.back()) != std::string_view::npos) {
        return CPath(m_bytes + relative.m_bytes);
    }
    return CPath(m_bytes + "/" + relative.m_bytes);
}

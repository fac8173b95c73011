#include "app/path_parts.h"

CPathParts::CPathParts(const CPath& path) { SetPath(path); }

CPath CPathParts::GetFileName() const { return m_fileName; }

CPath CPathParts::GetDirectory() const { return m_directory; }

void CPathParts::SetPath(const CPath& path) {
    const std::string& bytes = path.Native();
    std::string::size_type pos = bytes.rfind('\\');
    if (pos == std::string::npos) pos = bytes.rfind('/');
    if (pos == std::string::npos) {
        m_directory = CPath();
        m_fileName = path;
        return;
    }
    m_directory = CPath::FromSystem(bytes.substr(0, pos + 1));
    m_fileName = CPath::FromSystem(bytes.substr(pos + 1));
}

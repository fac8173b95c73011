/*
 * Cuts a path into folder and name at its last separator, working on the bytes alone, and makes a
 * path absolute for keeping.
 */
#include "app/path_parts.h"

#include <filesystem>
#include <system_error>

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
    // The separator stays with the folder: "a\b.npc" gives "a\" and "b.npc".
    m_directory = CPath::FromSystem(bytes.substr(0, pos + 1));
    m_fileName = CPath::FromSystem(bytes.substr(pos + 1));
}

CPath CompletePath(const CPath& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path.Native()), ec);
    // Normalizing works on the text, so the file need not exist.
    return ec ? path : CPath::FromSystem(full.lexically_normal().string());
}

#include "app/path_parts.h"

CPathParts::CPathParts(const CString& strPath) { SetPath(strPath); }

CString CPathParts::GetFileName() const { return m_strFileName; }

CString CPathParts::GetDirectory() const { return m_strDirectory; }

void CPathParts::SetPath(const CString& strPath) {
    CString::size_type pos = strPath.rfind('\\');
    if (pos == CString::npos) pos = strPath.rfind('/');
    if (pos == CString::npos) {
        m_strDirectory.clear();
        m_strFileName = strPath;
        return;
    }
    m_strDirectory = strPath.substr(0, pos + 1);
    m_strFileName = strPath.substr(pos + 1);
}

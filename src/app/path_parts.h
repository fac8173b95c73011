// Splits a file path into its folder (ending in the separator) and its file name.
#pragma once

#include "platform/base/object.h"
#include "platform/base/types.h"

class CPathParts : public CObject {
public:
    explicit CPathParts(const CString& strPath);
    ~CPathParts() override = default;

    virtual CString GetFileName() const;
    virtual CString GetDirectory() const;
    // The last backslash separates folder and name; a path without one is split at its last forward
    // slash instead. A path with neither is all file name.
    virtual void SetPath(const CString& strPath);

protected:
    CString m_strDirectory;
    CString m_strFileName;
};

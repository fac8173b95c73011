// Splits a file path into its folder (ending in the separator) and its file name.
#pragma once

#include "platform/base/object.h"
#include "platform/base/path.h"

class CPathParts : public CObject {
public:
    explicit CPathParts(const CPath& path);
    ~CPathParts() override = default;

    virtual CPath GetFileName() const;
    virtual CPath GetDirectory() const;
    // The last backslash separates folder and name; a path without one is split at its last forward
    // slash instead. A path with neither is all file name.
    virtual void SetPath(const CPath& path);

protected:
    CPath m_directory;
    CPath m_fileName;
};

// A path as the recent lists keep it: complete and without "." or ".." parts, so that it still names
// the file from another working folder; the path as it is when the working folder cannot be told.
CPath CompletePath(const CPath& path);

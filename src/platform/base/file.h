// Files for the archive layer: CFile over a file of the file system and CMemFile over memory.
//
// A CFile opened with modeCreate | modeWrite never writes into the target itself: it writes a
// temporary file in the target's folder, and Close() flushes that file to disk and renames it over
// the target. A save that fails or is abandoned (an exception, Abort(), or destruction without
// Close()) therefore leaves the previous file exactly as it was, and removes the temporary file.
// What a save may replace (links, special and read-only files) is the rule of CFileReplacement.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/path.h"
#include "platform/base/replace.h"
#include "platform/base/types.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    // Opens at once; throws CFileException on failure.
    CFile(const CPath& path, UINT nOpenFlags);
    // Closes the file; an unfinished save is discarded (the target keeps its old content).
    virtual ~CFile();

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Supported: modeRead (an existing file, for reading only) and modeCreate | modeWrite (a new
    // file or the replacement of an existing one, for writing only). Share and type flags are
    // accepted and have no effect. On failure returns FALSE and, if pError is given, fills it in.
    // A target that exists but is read-only (no write permission, or no write bit at all) fails
    // here with accessDenied, before anything is written.
    virtual BOOL Open(const CPath& path, UINT nOpenFlags, CFileException* pError = nullptr);

    // Reads up to nCount bytes with one system read; returns the number read (possibly fewer than
    // asked before the end), 0 at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes or throws CFileException (a failed save is discarded at once).
    virtual void Write(const void* lpBuf, UINT nCount);
    // Nothing is buffered in this object: everything written has been handed to the system.
    virtual void Flush();
    // Reading: closes the file. Saving: flushes the temporary file to disk, closes it and renames
    // it over the target; throws CFileException on failure, after removing the temporary file.
    virtual void Close();
    // Closes without throwing; an unfinished save is discarded.
    virtual void Abort();

    // The name as given to Open; GetFileName is its last component.
    virtual CPath GetFilePath() const { return m_path; }
    virtual CPath GetFileName() const;
    bool IsOpen() const { return m_hFile != sys::kNoFile || m_replace.Active(); }
    // The number of bytes still to be read, when the file can tell: a regular file open for reading.
    // False for pipes, devices and files being saved.
    virtual bool GetRemainingLength(uint64_t* pnRemaining) const;

private:
    void Discard() noexcept;
    [[noreturn]] void Fail(int err);

    sys::FileHandle m_hFile = sys::kNoFile;  // a file open for reading
    CFileReplacement m_replace;  // a save in progress
    CPath m_path;  // the path as given by the caller, used in messages
};

// A file held in memory: writes append at the position, reads start at the position.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::string data) : m_data(std::move(data)) {}

    BOOL Open(const CPath& path, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    CPath GetFilePath() const override { return m_name; }
    CPath GetFileName() const override { return m_name; }
    bool GetRemainingLength(uint64_t* pnRemaining) const override {
        *pnRemaining = m_data.size() - std::min(m_nPos, m_data.size());
        return true;
    }

    void SetFilePath(const CPath& name) { m_name = name; }
    void SeekToBegin() { m_nPos = 0; }
    size_t GetLength() const { return m_data.size(); }
    // The bytes held so far.
    const std::string& GetData() const { return m_data; }
    void SetData(std::string data) {
        m_data = std::move(data);
        m_nPos = 0;
    }

private:
    std::string m_data;
    size_t m_nPos = 0;
    CPath m_name;
};

/*
 * Gives the archive layer one interface over a file on disk and over a string in memory. A CFile
 * is in one of three states: closed, reading through m_hFile, or saving through m_replace; Open
 * chooses the state and Read and Write refuse the wrong one. A save reaches its target only when
 * Close commits it, and the other ways out go through Discard, which abandons it. CMemFile
 * replaces these operations with a string and a position and has no commit step.
 */
#include "platform/base/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

CFile::CFile(const CPath& path, UINT nOpenFlags) {
    // The cause is only a placeholder: Open fills in the error whenever it returns FALSE.
    CFileException error(CFileException::none, CPath());
    if (!Open(path, nOpenFlags, &error)) throw error;
}

// Discard, not Close: a destructor may run while an exception unwinds, and a half-written save
// must not be committed.
CFile::~CFile() { Discard(); }

BOOL CFile::Open(const CPath& path, UINT nOpenFlags, CFileException* pError) {
    // Opening an object again drops what it held, so a save not yet closed is lost. This also
    // keeps m_hFile and m_replace from being active together.
    Discard();
    m_path = path;
    auto fail = [&](CFileException::Cause cause, int err) -> BOOL {
        if (pError != nullptr) *pError = CFileException(cause, m_path, err);
        return FALSE;
    };
    if (m_path.empty()) return fail(CFileException::badPath, ENOENT);

    // The low two bits hold the access mode; share and type flags lie above them and are ignored.
    const UINT access = nOpenFlags & 0x3u;
    if (access == modeRead && (nOpenFlags & modeCreate) == 0) {
        // A FIFO without a writer opens at once and reads as empty; a pipe with a writer is read as
        // usual (Read waits for its data).
        if (const int err = sys::OpenForReading(m_path, &m_hFile); err != 0) {
            m_hFile = sys::kNoFile;
            return fail(CFileException::CauseFromErrno(err), err);
        }
        return TRUE;
    }
    if (access == modeWrite && (nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0) {
        const int err = m_replace.Begin(m_path);
        switch (err) {
            case 0: break;
            case EISDIR: return fail(CFileException::accessDenied, EISDIR);
            // A device, pipe or socket is never replaced by a file.
            case ENXIO: return fail(CFileException::invalidFile, 0);
            // A folder that does not exist is a bad path, not a missing file.
            case ENOENT: return fail(CFileException::badPath, err);
            default: return fail(CFileException::CauseFromErrno(err), err);
        }
        return TRUE;
    }
    // A wrong combination of flags is a programming error, so it throws even when pError is given.
    throw std::invalid_argument("CFile::Open: only modeRead and modeCreate | modeWrite are supported");
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_replace.Active()) AfxThrowFileException(CFileException::accessDenied, EBADF, m_path);
    if (m_hFile == sys::kNoFile) AfxThrowFileException(CFileException::genericException, EBADF, m_path);
    size_t n = 0;
    // One system read may return fewer bytes than asked before the end; only 0 for a non-zero
    // nCount means the end.
    if (const int err = sys::ReadSome(m_hFile, lpBuf, nCount, &n); err != 0) CFileException::ThrowErrno(err, m_path);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile != sys::kNoFile) AfxThrowFileException(CFileException::accessDenied, EBADF, m_path);
    if (!m_replace.Active()) AfxThrowFileException(CFileException::genericException, EBADF, m_path);
    // After a failed write the save is gone, so a later Write throws and a later Close commits
    // nothing.
    if (const int err = m_replace.Write(lpBuf, nCount); err != 0) Fail(err);
}

void CFile::Flush() {}

void CFile::Close() {
    sys::CloseFile(m_hFile);
    m_hFile = sys::kNoFile;
    if (!m_replace.Active()) return;
    // A failed commit has removed the temporary file; the target is as it was.
    if (const int err = m_replace.Commit(); err != 0) CFileException::ThrowErrno(err, m_path);
}

void CFile::Abort() { Discard(); }

CPath CFile::GetFileName() const { return m_path.Name(); }

// *pnRemaining is left alone when the result is false.
bool CFile::GetRemainingLength(uint64_t* pnRemaining) const {
    if (m_hFile == sys::kNoFile) return false;
    const std::optional<uint64_t> remaining = sys::RemainingLength(m_hFile);
    if (!remaining) return false;
    *pnRemaining = *remaining;
    return true;
}

void CFile::Discard() noexcept {
    sys::CloseFile(m_hFile);
    m_hFile = sys::kNoFile;
    m_replace.Abandon();
}

void CFile::Fail(int err) {
    // Discard comes first so that the temporary file is already dropped when the caller sees the
    // exception; m_path stays for the message.
    Discard();
    CFileException::ThrowErrno(err, m_path);
}

BOOL CMemFile::Open(const CPath& path, UINT nOpenFlags, CFileException*) {
    m_name = path;
    if ((nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0) m_data.clear();
    m_nPos = 0;
    return TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    // The inner min keeps the subtraction from wrapping round when the position lies past the end;
    // the read then returns 0.
    const size_t n = std::min<size_t>(nCount, m_data.size() - std::min(m_nPos, m_data.size()));
    if (n != 0) std::memcpy(lpBuf, m_data.data() + m_nPos, n);
    m_nPos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    if (m_nPos > m_data.size()) m_nPos = m_data.size();
    const auto* p = static_cast<const char*>(lpBuf);
    // Bytes under the position are overwritten and the rest is appended: with 10 bytes held and
    // the position at 8, writing 5 overwrites 2 and appends 3, leaving length and position at 13.
    const size_t overlap = std::min<size_t>(nCount, m_data.size() - m_nPos);
    std::memcpy(m_data.data() + m_nPos, p, overlap);
    m_data.append(p + overlap, nCount - overlap);
    m_nPos += nCount;
}

#include "platform/base/file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace {

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException error(CFileException::none, "");
    if (!Open(lpszFileName, nOpenFlags, &error)) throw error;
}

CFile::~CFile() { Discard(); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    Discard();
    m_strFileName = lpszFileName != nullptr ? lpszFileName : "";
    auto fail = [&](CFileException::Cause cause, int err) -> BOOL {
        if (pError != nullptr) *pError = CFileException(cause, m_strFileName, err);
        return FALSE;
    };
    if (m_strFileName.empty()) return fail(CFileException::badPath, ENOENT);

    const UINT access = nOpenFlags & 0x3u;
    if (access == modeRead && (nOpenFlags & modeCreate) == 0) {
        int fd;
        // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one forever; such a
        // FIFO now reads as an empty file. The flag changes nothing for regular files, and Read
        // waits for data on a pipe that has a writer, so pipes work as usual.
        do {
            fd = ::open(m_strFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return fail(CFileException::CauseFromErrno(errno), errno);
        m_hFile = fd;
        return TRUE;
    }
    if (access == modeWrite && (nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0) {
        const int err = m_replace.Begin(m_strFileName);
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
    throw std::invalid_argument("CFile::Open: only modeRead and modeCreate | modeWrite are supported");
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_replace.Active()) AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    if (m_hFile < 0) AfxThrowFileException(CFileException::genericException, EBADF, m_strFileName);
    const size_t chunk = std::min<size_t>(nCount, static_cast<size_t>(SSIZE_MAX));
    for (;;) {
        const ssize_t n = ::read(m_hFile, lpBuf, chunk);
        if (n >= 0) return static_cast<UINT>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A pipe with a writer and no data yet: wait for data or the writer's end.
            struct pollfd pfd {m_hFile, POLLIN, 0};
            if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) CFileException::ThrowErrno(errno, m_strFileName);
            continue;
        }
        if (errno != EINTR) CFileException::ThrowErrno(errno, m_strFileName);
    }
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile >= 0) AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    if (!m_replace.Active()) AfxThrowFileException(CFileException::genericException, EBADF, m_strFileName);
    if (const int err = m_replace.Write(lpBuf, nCount); err != 0) Fail(err);
}

void CFile::Flush() {}

void CFile::Close() {
    if (m_hFile >= 0) {
        (void)::close(m_hFile);
        m_hFile = -1;
    }
    if (!m_replace.Active()) return;
    // A failed commit has removed the temporary file; the target is as it was.
    if (const int err = m_replace.Commit(); err != 0) CFileException::ThrowErrno(err, m_strFileName);
}

void CFile::Abort() { Discard(); }

CString CFile::GetFileName() const { return BaseOf(m_strFileName); }

bool CFile::GetRemainingLength(uint64_t* pnRemaining) const {
    if (m_hFile < 0) return false;
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);  // asks for the position; moves nothing
    if (pos < 0) return false;
    *pnRemaining = st.st_size > pos ? static_cast<uint64_t>(st.st_size - pos) : 0;
    return true;
}

void CFile::Discard() noexcept {
    if (m_hFile >= 0) {
        (void)::close(m_hFile);
        m_hFile = -1;
    }
    m_replace.Abandon();
}

void CFile::Fail(int err) {
    Discard();
    CFileException::ThrowErrno(err, m_strFileName);
}

BOOL CMemFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException*) {
    m_strName = lpszFileName != nullptr ? lpszFileName : "";
    if ((nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0) m_data.clear();
    m_nPos = 0;
    return TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    const size_t n = std::min<size_t>(nCount, m_data.size() - std::min(m_nPos, m_data.size()));
    if (n != 0) std::memcpy(lpBuf, m_data.data() + m_nPos, n);
    m_nPos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    if (m_nPos > m_data.size()) m_nPos = m_data.size();
    const auto* p = static_cast<const char*>(lpBuf);
    const size_t overlap = std::min<size_t>(nCount, m_data.size() - m_nPos);
    std::memcpy(m_data.data() + m_nPos, p, overlap);
    m_data.append(p + overlap, nCount - overlap);
    m_nPos += nCount;
}

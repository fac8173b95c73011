#include "platform/base/file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: a symbolic link is followed, so that the file it points to is replaced
// (or created, when it does not exist yet) and the link itself stays. A chain that does not end
// within 40 links is left as it is; opening it then fails.
std::string ResolveTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char* real = ::realpath(current.c_str(), nullptr);
        if (real != nullptr) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
        // The chain ends at a file that is not there yet: follow this link by hand.
        std::string dest(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), dest.data(), dest.size());
        if (n <= 0 || static_cast<size_t>(n) >= dest.size()) break;
        dest.resize(static_cast<size_t>(n));
        current = dest[0] == '/' ? dest : DirectoryOf(current) + "/" + dest;
    }
    return current;
}

// A fresh temporary file beside the target, created exclusively; returns its descriptor or -1.
int CreateTemporary(const std::string& target, std::string* pTempName) {
    const std::string dir = DirectoryOf(target);
    std::string base = BaseOf(target);
    if (base.size() > 200) base.resize(200);
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = dir + "/." + base + ".";
        uint64_t r = rng();
        for (int i = 0; i < 8; ++i) {
            name += kDigits[r % 36];
            r /= 36;
        }
        name += ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *pTempName = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // best effort: the rename itself has succeeded
    (void)::close(fd);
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
        m_bSaving = false;
        return TRUE;
    }
    if (access == modeWrite && (nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0) {
        const std::string target = ResolveTarget(m_strFileName);
        struct stat st {};
        const bool exists = ::stat(target.c_str(), &st) == 0;
        if (exists) {
            if (S_ISDIR(st.st_mode)) return fail(CFileException::accessDenied, EISDIR);
            // A device, pipe or socket is never replaced by a file.
            if (!S_ISREG(st.st_mode)) return fail(CFileException::invalidFile, 0);
            // A read-only file stays read-only, also for a user whom the system would let write.
            if (::access(target.c_str(), W_OK) != 0) return fail(CFileException::CauseFromErrno(errno), errno);
            if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail(CFileException::accessDenied, EACCES);
        } else if (errno != ENOENT) {
            return fail(CFileException::CauseFromErrno(errno), errno);
        }
        std::string temp;
        const int fd = CreateTemporary(target, &temp);
        if (fd < 0) {
            const int err = errno;
            // A folder that does not exist is a bad path, not a missing file.
            if (err == ENOENT) return fail(CFileException::badPath, err);
            return fail(CFileException::CauseFromErrno(err), err);
        }
        // The replacement keeps the owner where the system allows it, and the permissions.
        if (exists) (void)::fchown(fd, st.st_uid, st.st_gid);
        if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
            const int err = errno;
            (void)::close(fd);
            (void)::unlink(temp.c_str());
            return fail(CFileException::CauseFromErrno(err), err);
        }
        m_hFile = fd;
        m_bSaving = true;
        m_strTarget = target;
        m_strTemp = std::move(temp);
        return TRUE;
    }
    throw std::invalid_argument("CFile::Open: only modeRead and modeCreate | modeWrite are supported");
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile < 0) AfxThrowFileException(CFileException::genericException, EBADF, m_strFileName);
    if (m_bSaving) AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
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
    if (m_hFile < 0) AfxThrowFileException(CFileException::genericException, EBADF, m_strFileName);
    if (!m_bSaving) AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    const auto* p = static_cast<const char*>(lpBuf);
    size_t done = 0;
    while (done < nCount) {
        const ssize_t n = ::write(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) Fail(ENOSPC);
        done += static_cast<size_t>(n);
    }
}

void CFile::Flush() {}

void CFile::Close() {
    if (m_hFile < 0) return;
    if (!m_bSaving) {
        (void)::close(m_hFile);
        m_hFile = -1;
        return;
    }
    if (::fsync(m_hFile) != 0) Fail(errno);
    const int fd = m_hFile;
    m_hFile = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        (void)::unlink(m_strTemp.c_str());
        m_strTemp.clear();
        CFileException::ThrowErrno(err, m_strFileName);
    }
    if (::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
        const int err = errno;
        (void)::unlink(m_strTemp.c_str());
        m_strTemp.clear();
        CFileException::ThrowErrno(err, m_strFileName);
    }
    m_strTemp.clear();
    m_bSaving = false;
    SyncDirectory(DirectoryOf(m_strTarget));
}

void CFile::Abort() { Discard(); }

CString CFile::GetFileName() const { return BaseOf(m_strFileName); }

bool CFile::GetRemainingLength(uint64_t* pnRemaining) const {
    if (m_hFile < 0 || m_bSaving) return false;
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
    if (!m_strTemp.empty()) {
        (void)::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
    m_bSaving = false;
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

// The system seam on POSIX systems (see system.h).
#include "platform/base/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sys {

int OpenForReading(const CPath& path, FileHandle* pFile) {
    int fd;
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one forever; such a FIFO
    // now reads as an empty file. The flag changes nothing for regular files, and ReadSome waits for
    // data on a pipe that has a writer, so pipes work as usual.
    //
    // A lease another program holds on the file (a file server's, say) makes this open fail with
    // EWOULDBLOCK while the system tells the holder to let go; a blocking open would wait for that,
    // so this asks again, more slowly each time, until it has. The system breaks a lease that is not
    // let go within its lease-break time (45 s unless set otherwise), so the wait ends; past two
    // minutes the failure stands.
    long nWaitedMs = 0;
    long nPauseMs = 1;
    for (;;) {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || nWaitedMs >= 120000) return errno;
        const timespec pause{0, nPauseMs * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
        nWaitedMs += nPauseMs;
        if (nPauseMs < 50) nPauseMs *= 2;
    }
    *pFile = fd;
    return 0;
}

int ReadSome(FileHandle file, void* pBuf, size_t nCount, size_t* pRead) {
    const int fd = static_cast<int>(file);
    if (nCount > static_cast<size_t>(SSIZE_MAX)) nCount = static_cast<size_t>(SSIZE_MAX);
    for (;;) {
        const ssize_t n = ::read(fd, pBuf, nCount);
        if (n >= 0) {
            *pRead = static_cast<size_t>(n);
            return 0;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A pipe with a writer and no data yet: wait for data or the writer's end.
            struct pollfd pfd {
                fd, POLLIN, 0
            };
            if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return errno;
            continue;
        }
        if (errno != EINTR) return errno;
    }
}

std::optional<uint64_t> RemainingLength(FileHandle file) {
    const int fd = static_cast<int>(file);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const off_t pos = ::lseek(fd, 0, SEEK_CUR);  // asks for the position; moves nothing
    if (pos < 0) return std::nullopt;
    return st.st_size > pos ? static_cast<uint64_t>(st.st_size - pos) : 0;
}

bool IsRegularFile(FileHandle file) {
    struct stat st {};
    return ::fstat(static_cast<int>(file), &st) == 0 && S_ISREG(st.st_mode);
}

void CloseFile(FileHandle file) noexcept {
    if (file != kNoFile) (void)::close(static_cast<int>(file));
}

int KindOf(const CPath& path, PathKind* pKind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        *pKind = PathKind::missing;
    } else if (S_ISREG(st.st_mode)) {
        *pKind = PathKind::regular;
    } else if (S_ISDIR(st.st_mode)) {
        *pKind = PathKind::folder;
    } else {
        *pKind = PathKind::other;
    }
    return 0;
}

bool AnythingAt(const CPath& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

void TakeFacts(const struct stat& st, FileFacts* pFacts) {
    pFacts->kind = S_ISREG(st.st_mode) ? PathKind::regular : S_ISDIR(st.st_mode) ? PathKind::folder : PathKind::other;
    pFacts->special = S_ISFIFO(st.st_mode)           ? SpecialKind::fifo
        : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? SpecialKind::device
        : S_ISSOCK(st.st_mode)                       ? SpecialKind::socket
                                                     : SpecialKind::none;
    pFacts->nModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    pFacts->nSize = static_cast<int64_t>(st.st_size);
    pFacts->nDevice = static_cast<uint64_t>(st.st_dev);
    pFacts->nInode = static_cast<uint64_t>(st.st_ino);
}

}  // namespace

int FactsOf(const CPath& path, FileFacts* pFacts) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    TakeFacts(st, pFacts);
    return 0;
}

size_t MaxPathBytes() { return PATH_MAX - 1; }

int OpenFolderAt(const OpenFolder* pParent, const CPath& name, OpenFolder* pFolder) {
    const int at = pParent != nullptr ? static_cast<int>(pParent->nHandle) : AT_FDCWD;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | (pParent != nullptr ? O_NOFOLLOW : 0);
    int fd;
    do {
        fd = ::openat(at, name.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    pFolder->nHandle = fd;
    pFolder->path = pParent != nullptr ? pParent->path + "/" + name : name;
    return 0;
}

void CloseFolder(OpenFolder* pFolder) noexcept {
    if (pFolder->nHandle >= 0) (void)::close(static_cast<int>(pFolder->nHandle));
    pFolder->nHandle = -1;
}

int EachFolderEntry(const OpenFolder& folder, const std::function<void(const char* pszName, bool bFolder)>& onEntry) {
    // The listing reads through a descriptor of its own, so that the folder's stays for FactsAt.
    const int fd = ::fcntl(static_cast<int>(folder.nHandle), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    ::rewinddir(dir);
    int err = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (e == nullptr) {
            err = errno;
            break;
        }
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        bool bFolder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat ls {};
            bFolder = ::fstatat(fd, name, &ls, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(ls.st_mode);
        }
        onEntry(name, bFolder);
    }
    ::closedir(dir);
    return err;
}

int FactsAt(const OpenFolder& folder, const CPath& name, FileFacts* pFacts) {
    const int fd = static_cast<int>(folder.nHandle);
    struct stat ls {};
    const bool bThere = ::fstatat(fd, name.c_str(), &ls, AT_SYMLINK_NOFOLLOW) == 0;
    const int lerr = errno;
    pFacts->bLink = bThere && S_ISLNK(ls.st_mode);
    if (bThere && !pFacts->bLink) {
        TakeFacts(ls, pFacts);
        return 0;
    }
    if (!bThere) return lerr;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, 0) != 0) {
        const int err = errno;
        TakeFacts(ls, pFacts);  // the link's own
        pFacts->kind = PathKind::missing;
        return err;
    }
    TakeFacts(st, pFacts);
    return 0;
}

int MakeFolder(const CPath& path) { return ::mkdir(path.c_str(), 0700) == 0 ? 0 : errno; }

int Rename(const CPath& from, const CPath& to) { return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; }

CPath UserSettingsPath(const CPath& name) {
    const std::string xdg = Environment("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return CPath::FromSystem(xdg + "/folkrin/") + name;
    const std::string home = Environment("HOME");
    if (!home.empty()) return CPath::FromSystem(home + "/.config/folkrin/") + name;
    return {};
}

std::string Environment(const char* pszName) {
    const char* value = std::getenv(pszName);
    return value != nullptr ? value : "";
}

int SetEnvironment(const char* pszName, const char* pszValue) {
    const int nResult = pszValue != nullptr ? ::setenv(pszName, pszValue, 1) : ::unsetenv(pszName);
    return nResult == 0 ? 0 : errno;
}

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void WriteStandardStreamsAsBytes() {}

void CloseOwnConsole() {}

int SetWorkingFolder(const CPath& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

CPath WorkingFolder() {
    std::string buf(256, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return CPath::FromSystem(std::move(buf));
}

void WritesPastSizeLimitFail() { std::signal(SIGXFSZ, SIG_IGN); }

void EndProcessNow(int nStatus) { ::_exit(nStatus); }

std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

}  // namespace sys

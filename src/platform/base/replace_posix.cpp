#include "platform/base/replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// A fresh temporary file beside the target, created exclusively; returns its descriptor, or -1 with
// errno set.
int CreateTemporary(const CPath& target, std::string* pTempName) {
    CTemporaryNames names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = names.Next();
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

// The temporary files of the replacements in progress, for the signal handler: fixed slots of
// absolute names, each free (0), being filled (1) or in use (2). The handler reads only slots in use,
// and lock-free atomics and unlink are safe in a signal handler. The slots are zero from the start
// (constinit: no code at the program's start writes them, which would touch each slot's page, a
// quarter of a MiB, in every run).
constexpr int kGuardSlots = 64;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct GuardSlot {
    std::atomic<int> state{0};
    char path[PATH_MAX]{};
};
constinit GuardSlot g_guards[kGuardSlots]{};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RemoveTemporariesAndEnd(int sig) {
    for (GuardSlot& slot : g_guards) {
        if (slot.state.load() == 2) (void)::unlink(slot.path);
    }
    // Then the signal's own ending: its default action, once this handler returns.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    (void)::sigaction(sig, &dfl, nullptr);
    (void)::raise(sig);
}

void InstallSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction ours {};
        ours.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&ours.sa_mask);
        for (const int sig : kEndingSignals) sigaddset(&ours.sa_mask, sig);  // one cleanup at a time
        for (const int sig : kEndingSignals) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0) continue;
            if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL) (void)::sigaction(sig, &ours, nullptr);
        }
    });
}

// Takes a slot for the temporary file's name; -1 when none is free or the name is too long.
int Guard(const std::string& temp) {
    std::string path = temp;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return -1;
        path = std::string(cwd) + "/" + temp;  // the program may change its folder meanwhile
    }
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kGuardSlots; ++i) {
        int expected = 0;
        if (!g_guards[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_guards[i].path, path.c_str(), path.size() + 1);
        g_guards[i].state.store(2);
        return i;
    }
    return -1;
}

void Unguard(int* pSlot) noexcept {
    if (*pSlot >= 0) g_guards[*pSlot].state.store(0);
    *pSlot = -1;
}

// The ending signals held back for a scope, so that none comes between the creation of a temporary
// file and the note of its name.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : kEndingSignals) sigaddset(&set, sig);
        (void)::pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsHeld() { (void)::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

void SyncDirectory(const CPath& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // best effort: the rename itself has succeeded
    (void)::close(fd);
}

}  // namespace

CPath AfxReplacementTarget(const CPath& path) {
    std::string current = path.Native();
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char* real = ::realpath(current.c_str(), nullptr);
        if (real != nullptr) {
            std::string resolved(real);
            std::free(real);
            return CPath::FromSystem(std::move(resolved));
        }
        // The chain ends at a file that is not there yet: follow this link by hand.
        std::string dest(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), dest.data(), dest.size());
        if (n <= 0 || static_cast<size_t>(n) >= dest.size()) break;
        dest.resize(static_cast<size_t>(n));
        current = dest[0] == '/' ? dest : CPath::FromSystem(current).Folder().Native() + "/" + dest;
    }
    return CPath::FromSystem(std::move(current));
}

int CFileReplacement::Begin(const CPath& path) {
    Abandon();
    const CPath target = AfxReplacementTarget(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return ENXIO;
        if (::access(target.c_str(), W_OK) != 0) return errno;
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    } else if (errno != ENOENT) {
        return errno;
    }
    InstallSignalHandlers();
    std::string temp;
    int fd;
    {
        const SignalsHeld held;
        fd = CreateTemporary(target, &temp);
        if (fd < 0) return errno;
        m_nGuard = Guard(temp);
    }
    if (exists) {
        (void)::fchown(fd, st.st_uid, st.st_gid);  // only where the system allows it
        if (::fchmod(fd, st.st_mode & 07777) != 0) {
            const int err = errno;
            (void)::close(fd);
            (void)::unlink(temp.c_str());
            Unguard(&m_nGuard);
            return err;
        }
    }
    m_fd = fd;
    m_target = target;
    m_strTemp = std::move(temp);
    return 0;
}

int CFileReplacement::Write(const void* data, size_t size) {
    if (m_fd < 0) return EBADF;
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            Abandon();
            return err;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

int CFileReplacement::Commit() {
    if (m_fd < 0) return EBADF;
    if (::fsync(m_fd) != 0) {
        const int err = errno;
        Abandon();
        return err;
    }
    const int fd = m_fd;
    m_fd = -1;
    int err = ::close(fd) != 0 ? errno : 0;
    if (err == 0 && ::rename(m_strTemp.c_str(), m_target.c_str()) != 0) err = errno;
    if (err != 0) {
        (void)::unlink(m_strTemp.c_str());
        m_strTemp.clear();
        Unguard(&m_nGuard);
        return err;
    }
    m_strTemp.clear();
    Unguard(&m_nGuard);  // renamed: the name now is the target's
    SyncDirectory(m_target.Folder());
    return 0;
}

void CFileReplacement::Abandon() noexcept {
    if (m_fd >= 0) {
        (void)::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.empty()) {
        (void)::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
    Unguard(&m_nGuard);
}

namespace {

// Waiting in turn. The lock itself is flock on the whole lock file; a program that waits for it also
// holds a shared mark on the file's first byte (an open-file-description lock, which on Linux neither
// touches flock nor is lost when another descriptor of the file closes). A program about to take the
// lock that sees another's mark lets that one go first: it marks itself too and looks only after a
// pause longer than the waiters' own, so one that writes without a pause cannot take the lock back
// again and again before a waiter looks.
constexpr auto kLockPoll = std::chrono::milliseconds(2);
constexpr auto kGiveWay = 2 * kLockPoll;

#ifdef __linux__
struct flock MarkRange(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    return range;
}

bool OthersWaiting(int fd) {
    struct flock range = MarkRange(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

bool Mark(int fd, bool waiting) {
    struct flock range = MarkRange(waiting ? F_RDLCK : F_UNLCK);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}
#else
bool OthersWaiting(int) { return false; }
bool Mark(int, bool) { return false; }
#endif

}  // namespace

CFileLock::CFileLock(const CPath& lockPath, std::chrono::milliseconds nWait) {
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_nError = errno;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + nWait;
    bool marked = false;
    if (OthersWaiting(m_fd)) {
        marked = Mark(m_fd, true);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kGiveWay, nWait));
    }
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err != EINTR && (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)) {
            (void)::close(m_fd);  // drops the mark too
            m_fd = -1;
            m_nError = err;
            return;
        }
        if (err == EWOULDBLOCK) {
            if (!marked) marked = Mark(m_fd, true);
            std::this_thread::sleep_for(kLockPoll);
        }
    }
    if (marked) (void)Mark(m_fd, false);
}

CFileLock::~CFileLock() {
    if (m_fd >= 0) {
        (void)::flock(m_fd, LOCK_UN);
        (void)::close(m_fd);
    }
}

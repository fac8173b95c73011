// Replacing a file whole and the lock file, on Windows (see replace.h): the new bytes go to a
// temporary file beside the target, flushed to disk, and ReplaceFileW puts it in the target's place
// (keeping the target's attributes and security), or MoveFileExW with write-through for a target not
// there yet. The lock is LockFileEx on the lock file's first byte; the second marks the programs
// waiting for it. A console control handler removes the temporary files of the replacements in
// progress when Ctrl+C or Ctrl+Break is typed in the program's console or the console is closed.
#include "platform/base/replace.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/base/system.h"
#include "platform/base/system_win32.h"

namespace {

HANDLE HandleOf(sys::FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The temporary files of the replacements in progress, for the console control handler. The system
// runs the handler on a thread of its own; one lock keeps the list, and the creation of a temporary
// file and its note in the list happen under it together, so that none comes between. Once the
// handler has run, no replacement begins.
SRWLOCK g_guardLock = SRWLOCK_INIT;
std::map<int, std::wstring>* g_pGuarded = nullptr;  // made once, never freed: the handler may run at any time
int g_nLastGuard = 0;
bool g_bEnding = false;

// Ctrl+C, Ctrl+Break or the console closing: the temporary files go (a file still open is removed
// when the program's handles close), then the program ends as the system ends it for these events,
// with STATUS_CONTROL_C_EXIT. Other events go on to the next handler.
BOOL WINAPI RemoveTemporariesAndEnd(DWORD nEvent) {
    if (nEvent != CTRL_C_EVENT && nEvent != CTRL_BREAK_EVENT && nEvent != CTRL_CLOSE_EVENT) return FALSE;
    ::AcquireSRWLockExclusive(&g_guardLock);
    g_bEnding = true;
    for (const auto& [n, path] : *g_pGuarded) (void)::DeleteFileW(path.c_str());
    ::ReleaseSRWLockExclusive(&g_guardLock);
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

void InstallConsoleHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        ::AcquireSRWLockExclusive(&g_guardLock);
        g_pGuarded = new std::map<int, std::wstring>();
        ::ReleaseSRWLockExclusive(&g_guardLock);
        (void)::SetConsoleCtrlHandler(RemoveTemporariesAndEnd, TRUE);
    });
}

void Unguard(int* pGuard) noexcept {
    if (*pGuard < 0) return;
    ::AcquireSRWLockExclusive(&g_guardLock);
    g_pGuarded->erase(*pGuard);
    ::ReleaseSRWLockExclusive(&g_guardLock);
    *pGuard = -1;
}

// A fresh temporary file beside the target, created exclusively and noted for the handler (in
// *pGuard). Others may delete it (the handler does) while it is open.
int CreateTemporary(const CPath& target, sys::FileHandle* pFile, std::string* pTempName, int* pGuard) {
    InstallConsoleHandler();
    CTemporaryNames names(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = names.Next();
        std::wstring wide;
        if (!sys::Wide(name, &wide)) return EINVAL;
        ::AcquireSRWLockExclusive(&g_guardLock);
        if (g_bEnding) {
            ::ReleaseSRWLockExclusive(&g_guardLock);
            return EINTR;
        }
        HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD err = h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (h != INVALID_HANDLE_VALUE) {
            *pGuard = ++g_nLastGuard;
            g_pGuarded->emplace(*pGuard, std::move(wide));
        }
        ::ReleaseSRWLockExclusive(&g_guardLock);
        if (h != INVALID_HANDLE_VALUE) {
            *pFile = reinterpret_cast<sys::FileHandle>(h);
            *pTempName = std::move(name);
            return 0;
        }
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return sys::ErrnoOf(err);
    }
    return EEXIST;
}

void Delete(const std::string& path) {
    std::wstring wide;
    if (sys::Wide(path, &wide)) (void)::DeleteFileW(wide.c_str());
}

}  // namespace

CPath AfxReplacementTarget(const CPath& path) {
    // A symbolic link (a reparse point) stands for the file it names: that file is replaced.
    std::wstring wide;
    if (!sys::Wide(path.Native(), &wide)) return path;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
    HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (n >= final.size()) {
        final.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    ::CloseHandle(h);
    if (n == 0 || n >= final.size()) return path;
    final.resize(n);
    if (final.rfind(L"\\\\?\\", 0) == 0 && final.rfind(L"\\\\?\\UNC\\", 0) != 0) final.erase(0, 4);
    return CPath::FromSystem(sys::Narrow(final));
}

int CFileReplacement::Begin(const CPath& path) {
    Abandon();
    const CPath target = AfxReplacementTarget(path);
    std::wstring wide;
    if (!sys::Wide(target.Native(), &wide)) return EINVAL;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return ENXIO;
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
    } else {
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_NOT_FOUND) return sys::ErrnoOf(err);
    }
    sys::FileHandle file = sys::kNoFile;
    std::string temp;
    if (const int err = CreateTemporary(target, &file, &temp, &m_nGuard); err != 0) return err;
    m_fd = file;
    m_target = target;
    m_strTemp = std::move(temp);
    return 0;
}

int CFileReplacement::Write(const void* data, size_t size) {
    if (m_fd == sys::kNoFile) return EBADF;
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = size - done > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size - done);
        DWORD n = 0;
        if (!::WriteFile(HandleOf(m_fd), p + done, chunk, &n, nullptr) || n == 0) {
            const DWORD err = ::GetLastError();
            Abandon();
            return err == ERROR_SUCCESS ? ENOSPC : sys::ErrnoOf(err);
        }
        done += n;
    }
    return 0;
}

int CFileReplacement::Commit() {
    if (m_fd == sys::kNoFile) return EBADF;
    if (!::FlushFileBuffers(HandleOf(m_fd))) {
        const int err = sys::ErrnoOf(::GetLastError());
        Abandon();
        return err;
    }
    const HANDLE h = HandleOf(m_fd);
    m_fd = sys::kNoFile;
    int err = ::CloseHandle(h) ? 0 : sys::ErrnoOf(::GetLastError());
    std::wstring target;
    std::wstring temp;
    if (err == 0 && (!sys::Wide(m_target.Native(), &target) || !sys::Wide(m_strTemp, &temp))) err = EINVAL;
    if (err == 0) {
        // An existing target is replaced keeping its attributes and security; a new one is moved in
        // place, written through to the disk.
        bool done = ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                   nullptr) != 0;
        if (!done) {
            const DWORD replaceError = ::GetLastError();
            if (replaceError == ERROR_FILE_NOT_FOUND) {
                done = ::MoveFileExW(temp.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
                if (!done) err = sys::ErrnoOf(::GetLastError());
            } else {
                err = sys::ErrnoOf(replaceError);
            }
        }
    }
    if (err != 0) Delete(m_strTemp);
    m_strTemp.clear();
    Unguard(&m_nGuard);  // renamed, or removed
    return err;
}

void CFileReplacement::Abandon() noexcept {
    if (m_fd != sys::kNoFile) {
        (void)::CloseHandle(HandleOf(m_fd));
        m_fd = sys::kNoFile;
    }
    if (!m_strTemp.empty()) {
        Delete(m_strTemp);
        m_strTemp.clear();
    }
    Unguard(&m_nGuard);
}

namespace {

// Waiting in turn: a program that waits for the lock (the first byte) holds a shared lock on the
// second byte as its mark. A program about to take the lock that sees another's mark lets that one go
// first: it marks itself too and looks only after a pause longer than the waiters' own, so one that
// writes without a pause cannot take the lock back again and again before a waiter looks.
constexpr DWORD kLockPollMs = 2;
constexpr DWORD kGiveWayMs = 2 * kLockPollMs;

bool OthersWaiting(HANDLE h) {
    OVERLAPPED at{};
    at.Offset = 1;
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        return ::GetLastError() == ERROR_LOCK_VIOLATION;
    }
    (void)::UnlockFileEx(h, 0, 1, 0, &at);
    return false;
}

bool Mark(HANDLE h) {
    OVERLAPPED at{};
    at.Offset = 1;
    return ::LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void Unmark(HANDLE h) {
    OVERLAPPED at{};
    at.Offset = 1;
    (void)::UnlockFileEx(h, 0, 1, 0, &at);
}

}  // namespace

CFileLock::CFileLock(const CPath& lockPath, std::chrono::milliseconds nWait) {
    std::wstring wide;
    if (!sys::Wide(lockPath.Native(), &wide)) {
        m_nError = EINVAL;
        return;
    }
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        m_nError = sys::ErrnoOf(::GetLastError());
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + nWait;
    bool marked = false;
    if (OthersWaiting(h)) {
        marked = Mark(h);
        ::Sleep(static_cast<DWORD>(std::min<long long>(kGiveWayMs, nWait.count())));
    }
    for (;;) {
        OVERLAPPED at{};
        if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
        const DWORD err = ::GetLastError();
        if (err != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
            ::CloseHandle(h);  // drops the mark too
            m_nError = err == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : sys::ErrnoOf(err);
            return;
        }
        if (!marked) marked = Mark(h);
        ::Sleep(kLockPollMs);
    }
    if (marked) Unmark(h);
    m_fd = reinterpret_cast<sys::FileHandle>(h);
}

CFileLock::~CFileLock() {
    if (m_fd != sys::kNoFile) {
        OVERLAPPED at{};
        (void)::UnlockFileEx(HandleOf(m_fd), 0, 1, 0, &at);
        (void)::CloseHandle(HandleOf(m_fd));
    }
}

// Replacing a file whole, the one way this layer saves anything (character files through CFile, the
// settings hive), and the lock file that keeps several programs' changes of one file in turn.
//
// A replacement writes the new bytes to a temporary file beside the target; Commit() flushes it to
// disk, renames it over the target and flushes the folder, so that the target holds all of its old
// bytes or all of its new ones, whatever happens in between. One rule decides what may be replaced:
//   - a symbolic link is followed to the file it stands for, also to a file that is not there yet
//     (which is then created), and the link itself stays;
//   - only a regular file is replaced: a folder, a device, a pipe or a socket never is;
//   - a read-only file is never replaced: neither without write permission nor without any write
//     bit (also for a user whom the system would let write);
//   - the replacement keeps the permissions and, where the system allows, the owner of the file it
//     replaces; a new file gets 0666 less the umask.
// A replacement that is abandoned (also by destruction), or whose Write or Commit fails, leaves the
// target as it was and removes its temporary file. So does a program ended by SIGINT, SIGTERM or
// SIGHUP while a replacement is under way (POSIX): the first Begin installs a handler for each of
// these signals whose action is still the default, which removes the temporary files of every
// replacement in progress and then ends the program by the same signal (status 128+n in a shell).
// Files replaced before stay whole; an ignored signal or one the program handles itself is left alone.
//
// On Windows (replace_win32.cpp) the same holds in that system's terms: read-only is the file's
// read-only attribute, the temporary file takes the target's place with ReplaceFileW (which keeps the
// target's attributes and security) or, for a new target, with MoveFileExW written through to the
// disk; the lock is LockFileEx. There Ctrl+C or Ctrl+Break typed in the program's console, or the
// console closing, ends a replacement under way: the first Begin installs a console control handler
// that removes the temporary files of every replacement in progress and then ends the program with
// the status the system gives for these events (STATUS_CONTROL_C_EXIT). Where Ctrl+C is turned off
// for the program, the system sends it no Ctrl+C at all.
//
// Every call that can fail returns 0 or the errno of the failure. Begin gives EISDIR for a folder,
// ENXIO for any other target that is not a regular file, ENOENT when the target's folder is missing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "platform/base/system.h"

class CFileReplacement {
public:
    CFileReplacement() = default;
    ~CFileReplacement() { Abandon(); }
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // Checks the target that path stands for and creates the temporary file beside it. An unfinished
    // replacement begun earlier is abandoned first.
    int Begin(const CPath& path);
    // Writes all the bytes; a failure abandons the replacement (a full disk gives ENOSPC or EFBIG).
    int Write(const void* data, size_t size);
    // Flushes, closes and renames the temporary file over the target; afterwards nothing is active.
    int Commit();
    // Removes the temporary file; the target stays as it was. Nothing happens when nothing is active.
    void Abandon() noexcept;

    bool Active() const { return m_fd != sys::kNoFile; }
    // The file being replaced, with symbolic links resolved (empty before Begin).
    const CPath& Target() const { return m_target; }

private:
    sys::FileHandle m_fd = sys::kNoFile;
    CPath m_target;
    std::string m_strTemp;  // the temporary file, in the system's bytes
    int m_nGuard = -1;  // where the signal or console handler finds the temporary file's name, or -1
};

// The names a replacement tries for its temporary file beside the target, each
// ".<name>.<8 random letters>.tmp" in the target's folder, a fresh one at every call.
class CTemporaryNames {
public:
    explicit CTemporaryNames(const CPath& target);
    std::string Next();  // in the system's bytes

private:
    std::string m_strPrefix;
    std::mt19937_64 m_rng;
};

// The file a replacement of path writes: path itself, or the end of the chain of symbolic links it
// starts, also when that end does not exist yet. A chain longer than 40 links is left as it is.
CPath AfxReplacementTarget(const CPath& path);

// An exclusive lock on a lock file of its own (created when missing, never removed), held from
// construction to destruction. Several programs that change one file take its lock first.
class CFileLock {
public:
    // Waits at most nWait for a lock that another program holds.
    CFileLock(const CPath& lockPath, std::chrono::milliseconds nWait);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool Held() const { return m_fd != sys::kNoFile; }
    // Why the lock is not held: EWOULDBLOCK when another program held it for the whole wait, or the
    // errno of opening the lock file. 0 when held.
    int Error() const { return m_nError; }

private:
    sys::FileHandle m_fd = sys::kNoFile;
    int m_nError = 0;
};

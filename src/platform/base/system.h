// The calls on files and the process environment that each system makes in its own way: POSIX in
// system_posix.cpp, Windows in system_win32.cpp (only one of them is built). Everything above this
// seam is the same on both systems.
//
// File names are CPath throughout the program (platform/base/path.h), and every call here that
// names a file takes one, so that no other text reaches the system as a file name; on Windows they
// become UTF-16 only here, at the system's boundary. Failures are errno values on both systems (Windows' own error codes are
// translated to the nearest one), so that the causes the layer reports are the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/path.h"

namespace sys {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// File names above this seam: on Windows UTF-8, made UTF-16 at each call; on POSIX the bytes the
// system keeps (anything but "/" and NUL: usually UTF-8, but not always).
#ifdef _WIN32
inline constexpr bool kFileNamesInUtf8 = true;
#else
inline constexpr bool kFileNamesInUtf8 = false;
#endif

// The characters that end a folder name in a path: "/" on POSIX, "/" and "\" on Windows.
// kPathSeparator is the one the system itself writes, the one paths are joined with.
#ifdef _WIN32
inline constexpr const char kPathSeparators[] = "/\\";
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr const char kPathSeparators[] = "/";
inline constexpr char kPathSeparator = '/';
#endif

// Opens a file for reading, sharing it with writers, without waiting: a FIFO without a writer opens
// at once (and reads as empty). Returns 0 or the errno of the failure.
int OpenForReading(const CPath& path, FileHandle* pFile);
// Reads up to nCount bytes; *pRead is 0 only at the end of the file. A pipe whose writer has written
// nothing yet is waited for.
int ReadSome(FileHandle file, void* pBuf, size_t nCount, size_t* pRead);
// The bytes from the position to the end, for a regular file only.
std::optional<uint64_t> RemainingLength(FileHandle file);
// Whether an open file is a regular file (not a folder, device or pipe).
bool IsRegularFile(FileHandle file);
void CloseFile(FileHandle file) noexcept;

enum class PathKind { missing, regular, folder, other };
// What a path names, following symbolic links; failures other than "not there" give their errno.
int KindOf(const CPath& path, PathKind* pKind);
// Whether anything at all is at the path, a broken symbolic link included.
bool AnythingAt(const CPath& path);
// What a look at a file (links followed) tells: its kind, and for a regular file its size, the time
// of its last change and what identifies it on its volume (device and inode, or volume serial number
// and file index), which stays when the file is renamed.
// What a path that is no file nor folder names.
enum class SpecialKind { none, fifo, device, socket };
struct FileFacts {
    PathKind kind = PathKind::missing;
    int64_t nModifiedNs = 0;  // nanoseconds since 1970-01-01 UTC
    int64_t nSize = 0;
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    SpecialKind special = SpecialKind::none;  // for PathKind::other
    bool bLink = false;  // FactsAt only: the entry itself is a symbolic link
};
// Fails with the errno of the failure (ENOENT when nothing is there).
int FactsOf(const CPath& path, FileFacts* pFacts);
// What is kept of a regular file's facts to tell later whether it changed (its time and size) and
// to know it again when it was renamed (its device and inode).
struct FileVersion {
    int64_t nModifiedNs = 0;  // nanoseconds since 1970-01-01 UTC
    int64_t nSize = 0;
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    bool operator==(const FileVersion&) const = default;
};
inline FileVersion VersionOf(const FileFacts& facts) {
    return FileVersion{facts.nModifiedNs, facts.nSize, facts.nDevice, facts.nInode};
}
// Whether both paths name one file that is there, whatever their spellings and links: by what
// identifies a file on its volume, not by name.
inline bool SameFile(const CPath& a, const CPath& b) {
    FileFacts fa;
    FileFacts fb;
    return FactsOf(a, &fa) == 0 && FactsOf(b, &fb) == 0 && fa.nDevice == fb.nDevice && fa.nInode == fb.nInode;
}

// The longest path, in bytes, that the system opens (longer ones fail with ENAMETOOLONG); 0 when
// the seam cannot tell.
size_t MaxPathBytes();

// A folder opened for walking through it: its entries are listed and looked at relative to it, so
// that a folder deep below it is reached however long its path grows (a descriptor on POSIX; on
// Windows, its path).
struct OpenFolder {
    std::intptr_t nHandle = -1;
    CPath path;
};
// Opens the folder at the path (pParent null; links followed), or the subfolder of that name in the
// parent folder (pParent given; a link is not followed). Returns 0 or the errno of the failure.
int OpenFolderAt(const OpenFolder* pParent, const CPath& name, OpenFolder* pFolder);
void CloseFolder(OpenFolder* pFolder) noexcept;
// Calls onEntry(name, bFolder) for every entry of the folder but "." and "..", in the order the
// system gives them (the name in the system's bytes, for CPath::FromSystem); bFolder is true for a folder (a link to a folder is not one). Nothing is kept
// between the calls. Returns 0 or the errno of a failure to read the folder.
int EachFolderEntry(const OpenFolder& folder, const std::function<void(const char* pszName, bool bFolder)>& onEntry);
// The facts of the folder's entry of that name, links followed, without opening it. On failure
// (ENOENT for a link to nothing, ELOOP for a loop of links) the errno; pFacts->bLink still says
// whether the entry is a symbolic link, and its device and inode are the entry's own where known.
int FactsAt(const OpenFolder& folder, const CPath& name, FileFacts* pFacts);

// Creates one folder (only its owner may enter it, where the system has such permissions).
int MakeFolder(const CPath& path);
// Renames a file; a file already at the new name is replaced where the system does that.
int Rename(const CPath& from, const CPath& to);

// The path of a file of the program's per-user settings: in $XDG_CONFIG_HOME/folkrin (when that is
// an absolute path) or ~/.config/folkrin on POSIX, in %APPDATA%\folkrin on Windows; empty when the
// environment names no such folder.
CPath UserSettingsPath(const CPath& name);

// The value of an environment variable in UTF-8; empty when unset.
std::string Environment(const char* pszName);
// Sets an environment variable of this process (both texts UTF-8), or removes it for a null value;
// child processes and later Environment() calls see the change. Returns 0 or the errno.
int SetEnvironment(const char* pszName, const char* pszValue);

// The program's arguments (without its own name) in the form file names take above this seam: on
// POSIX argv as it is; on Windows the system's UTF-16 command line made UTF-8 (argv there is in the
// ANSI code page, which cannot hold every file name). An argument is options and operands alike:
// the command that reads it makes an operand that names a file a CPath (CPath::FromSystem).
std::vector<std::string> Arguments(int argc, char** argv);

// Makes standard output and standard error take bytes as they are: on Windows no "\r" is put before
// each "\n", and a console shows the bytes as UTF-8; on POSIX they always are.
void WriteStandardStreamsAsBytes();

// A program started from the desktop rather than from a console window gets a console of its own on
// Windows; this closes it, once the program knows it will show windows. Nothing on POSIX.
void CloseOwnConsole();

// The process's working folder: SetWorkingFolder returns 0 or the errno; WorkingFolder is empty
// when the system cannot tell it.
int SetWorkingFolder(const CPath& path);
CPath WorkingFolder();

// Makes writing past a file-size limit fail as an error (EFBIG) instead of ending the process, so a
// failed save is cleaned up like any other. POSIX sends a signal there (SIGXFSZ), which this ignores;
// Windows has no such limit or signal.
void WritesPastSizeLimitFail();

// Ends the process at once with that status: no exit handlers, no destructors of statics, no flush
// of the C library's streams (for a process that must not run the rest of its teardown).
[[noreturn]] void EndProcessNow(int nStatus);
std::tm LocalTime(std::time_t t);

}  // namespace sys

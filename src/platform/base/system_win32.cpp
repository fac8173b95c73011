// The system seam on Windows (see system.h): file names are UTF-16 at every call, files are handles.
#include "platform/base/system.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/system_win32.h"

namespace sys {

// The first call only measures, the second writes into a buffer of exactly that size.
// MB_ERR_INVALID_CHARS makes bytes that are not UTF-8 fail; without it they would turn into
// replacement characters and a path could name a different file.
bool Wide(const std::string& utf8, std::wstring* pWide) {
    pWide->clear();
    // MultiByteToWideChar treats a length of 0 as an error, so the empty text has to succeed here.
    if (utf8.empty()) return true;
    const int n =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return false;
    pWide->resize(static_cast<size_t>(n));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                 pWide->data(), n) == n;
}

// The way back cannot report failure: an unpaired surrogate in a Windows name comes out as U+FFFD,
// and a conversion that fails gives an empty string.
std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string utf8(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// Several Windows codes fold into one errno. Callers depend on the grouping: KindOf answers
// "missing" for whatever lands on ENOENT and fails for the rest. An unlisted code becomes EIO, so
// an unknown failure is not taken for success.
int ErrnoOf(unsigned long nWindowsError) {
    switch (nWindowsError) {
        case ERROR_SUCCESS: return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        // Kept apart from ENOENT, so that a malformed name is reported as a failure and not as a
        // file that is merely missing.
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
        case ERROR_CANNOT_MAKE: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        // ReadSome catches ERROR_BROKEN_PIPE before it gets here, because for a reader it means
        // the end of the data.
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA: return EPIPE;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        default: return EIO;
    }
}

namespace {

HANDLE HandleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The attributes of what a path names (links followed by the system), or the errno of the failure.
int AttributesOf(const CPath& path, DWORD* pAttributes) {
    std::wstring wide;
    if (!Wide(path.Native(), &wide)) return EINVAL;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(::GetLastError());
    *pAttributes = attributes;
    return 0;
}

}  // namespace

int OpenForReading(const CPath& path, FileHandle* pFile) {
    std::wstring wide;
    if (!Wide(path.Native(), &wide)) return EINVAL;
    // Folders open only with backup semantics, so a folder fails here as on POSIX it fails to read.
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Read at once: AttributesOf below makes system calls of its own that can overwrite the
        // last error.
        const DWORD err = ::GetLastError();
        DWORD attributes = 0;
        // Windows refuses a folder with the same code as a file the user may not read; the
        // attributes tell the two apart.
        if (err == ERROR_ACCESS_DENIED && AttributesOf(path, &attributes) == 0 &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return EISDIR;
        }
        return ErrnoOf(err);
    }
    *pFile = reinterpret_cast<FileHandle>(h);
    return 0;
}

int ReadSome(FileHandle file, void* pBuf, size_t nCount, size_t* pRead) {
    // ReadFile counts in 32 bits. A request of 0x100000000 bytes would be cut to 0, and its empty
    // result would look like the end of the file; capped, it reads at most 0x40000000 bytes and
    // *pRead tells the caller how far it got.
    const DWORD chunk = nCount > 0x40000000u ? 0x40000000u : static_cast<DWORD>(nCount);
    DWORD n = 0;
    if (!::ReadFile(HandleOf(file), pBuf, chunk, &n, nullptr)) {
        const DWORD err = ::GetLastError();
        // Turned into a successful read of 0 bytes, which is also how ReadFile reports the end of
        // a disk file, so callers have one end condition to test.
        if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) {  // a pipe whose writer has ended
            *pRead = 0;
            return 0;
        }
        return ErrnoOf(err);
    }
    *pRead = n;
    return 0;
}

bool IsRegularFile(FileHandle file) { return ::GetFileType(HandleOf(file)) == FILE_TYPE_DISK; }

std::optional<uint64_t> RemainingLength(FileHandle file) {
    if (!IsRegularFile(file)) return std::nullopt;
    LARGE_INTEGER size{};
    LARGE_INTEGER pos{};
    const LARGE_INTEGER zero{};
    // Moving by zero from the current position only reports that position, so the next read is not
    // disturbed.
    if (!::GetFileSizeEx(HandleOf(file), &size) || !::SetFilePointerEx(HandleOf(file), zero, &pos, FILE_CURRENT)) {
        return std::nullopt;
    }
    // With size 100 and position 30 this gives 70. A position past the end, say 120, gives 0
    // instead of a negative difference wrapped into a huge unsigned number.
    return size.QuadPart > pos.QuadPart ? static_cast<uint64_t>(size.QuadPart - pos.QuadPart) : 0;
}

void CloseFile(FileHandle file) noexcept {
    if (file != kNoFile) (void)::CloseHandle(HandleOf(file));
}

int KindOf(const CPath& path, PathKind* pKind) {
    DWORD attributes = 0;
    if (const int err = AttributesOf(path, &attributes); err != 0) {
        // A missing path is an answer here, not an error: the call returns 0 and says so through
        // pKind.
        if (err != ENOENT) return err;
        *pKind = PathKind::missing;
        return 0;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *pKind = PathKind::folder;
    } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        *pKind = PathKind::other;
    } else {
        *pKind = PathKind::regular;
    }
    return 0;
}

// Any failure counts as nothing there, including a path that is not valid UTF-8.
bool AnythingAt(const CPath& path) {
    DWORD attributes = 0;
    return AttributesOf(path, &attributes) == 0;
}

int FactsOf(const CPath& path, FileFacts* pFacts) {
    std::wstring wide;
    if (!Wide(path.Native(), &wide)) return EINVAL;
    // Asking for FILE_READ_ATTRIBUTES alone needs no access to the contents, so a file that others
    // have open without sharing can still be examined. Backup semantics let folders open too, and
    // links are followed to their target.
    HANDLE h = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    // Saved before CloseHandle, which may change the last error.
    const DWORD err = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) return ErrnoOf(err);
    pFacts->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::folder
        : (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0             ? PathKind::other
                                                                           : PathKind::regular;
    // FILETIME counts 100 ns since 1601-01-01.
    const int64_t ticks =
        (static_cast<int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    // The constant is the number of ticks from 1601 to 1970. For example, 116444736010000000 ticks
    // leave 10000000, which times 100 is 1000000000 ns: one second after the start of 1970.
    pFacts->nModifiedNs = (ticks - 116444736000000000LL) * 100;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
    // and low 5 give 4294967301.
    pFacts->nSize = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    pFacts->nDevice = info.dwVolumeSerialNumber;
    pFacts->nInode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return 0;
}

size_t MaxPathBytes() { return 0; }  // the reading itself reports a path the system refuses

// No system handle is held: an open folder is its full path plus the mark 0 in nHandle, and
// EachFolderEntry and FactsAt work from that path. A folder opened without a parent may be a link;
// below a parent, links are refused.
int OpenFolderAt(const OpenFolder* pParent, const CPath& name, OpenFolder* pFolder) {
    CPath path = pParent != nullptr ? pParent->path + "\\" + name : name;
    DWORD attributes = 0;
    if (const int err = AttributesOf(path, &attributes); err != 0) return err;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
    if (pParent != nullptr && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ELOOP;  // a link: not followed
    pFolder->nHandle = 0;
    pFolder->path = std::move(path);
    return 0;
}

void CloseFolder(OpenFolder* pFolder) noexcept { pFolder->nHandle = -1; }

int EachFolderEntry(const OpenFolder& folder, const std::function<void(const char* pszName, bool bFolder)>& onEntry) {
    std::wstring wide;
    if (!Wide(folder.path.Native(), &wide)) return EINVAL;
    // "C:\src" becomes "C:\src\*", while "C:\" only gets the star. An empty path becomes "*",
    // which lists the working folder.
    if (!wide.empty() && wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
    wide += L'*';
    WIN32_FIND_DATAW found{};
    HANDLE h = ::FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
    do {
        const std::wstring name = found.cFileName;
        // In a do loop, continue still evaluates the condition, so FindNextFileW moves on to the
        // next entry.
        if (name == L"." || name == L"..") continue;
        // Junctions and links to folders are not reported as folders, so a caller that descends
        // only where bFolder is set cannot be led round in a circle.
        const bool bFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        // The name lives in a temporary that ends with this statement; a callback that wants to
        // keep it must copy it.
        onEntry(Narrow(name).c_str(), bFolder);
    } while (::FindNextFileW(h, &found));
    // FindNextFileW returns false both at the end and on failure, and only the last error tells
    // which. It has to be read before FindClose.
    const DWORD err = ::GetLastError();
    ::FindClose(h);
    return err == ERROR_NO_MORE_FILES ? 0 : ErrnoOf(err);
}

int FactsAt(const OpenFolder& folder, const CPath& name, FileFacts* pFacts) {
    const CPath path = folder.path + "\\" + name;
    DWORD attributes = 0;
    // The attributes are the link's own, whereas FactsOf below describes the target. Since bLink
    // is set first, a link whose target is missing still shows as a link beside the error.
    pFacts->bLink = AttributesOf(path, &attributes) == 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const int err = FactsOf(path, pFacts);
    if (err == 0 && pFacts->kind == PathKind::other) pFacts->special = SpecialKind::device;
    return err;
}

int MakeFolder(const CPath& path) {
    std::wstring wide;
    if (!Wide(path.Native(), &wide)) return EINVAL;
    return ::CreateDirectoryW(wide.c_str(), nullptr) ? 0 : ErrnoOf(::GetLastError());
}

int Rename(const CPath& from, const CPath& to) {
    std::wstring wideFrom;
    std::wstring wideTo;
    if (!Wide(from.Native(), &wideFrom) || !Wide(to.Native(), &wideTo)) return EINVAL;
    // Replacing an existing target matches rename on POSIX. Copying is not allowed for, so a move
    // to another volume fails, as EXDEV.
    return ::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        ? 0
        : ErrnoOf(::GetLastError());
}

CPath UserSettingsPath(const CPath& name) {
    const std::string appData = Environment("APPDATA");
    if (appData.empty()) return {};
    return CPath::FromSystem(appData + "\\folkrin\\") + name;
}

std::string Environment(const char* pszName) {
    std::wstring name;
    if (!Wide(pszName, &name)) return {};
    // Called without a buffer, this returns the size including the terminator; the second call
    // returns the length without it. For the value "abc", n is 4 and got is 3.
    const DWORD n = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(name.c_str(), value.data(), n);
    // got reaches n when the value grew between the two calls. That case, an unset variable and an
    // empty one all give an empty string.
    if (got == 0 || got >= n) return {};
    value.resize(got);
    return Narrow(value);
}

int SetEnvironment(const char* pszName, const char* pszValue) {
    std::wstring name;
    std::wstring value;
    if (!Wide(pszName, &name) || name.empty() || (pszValue != nullptr && !Wide(pszValue, &value))) return EINVAL;
    // The C library's copy of the environment first (what getenv and _wgetenv read), then the
    // process's own (what GetEnvironmentVariableW and child processes see): _wputenv_s sets both,
    // and an empty value removes the variable.
    return ::_wputenv_s(name.c_str(), pszValue != nullptr ? value.c_str() : L"") == 0 ? 0 : EINVAL;
}

// The parameters are ignored because argv is in the ANSI code page, where some characters are
// lost. The UTF-16 command line is split again instead, and index 0, the program's name, is left
// out.
std::vector<std::string> Arguments(int, char**) {
    std::vector<std::string> args;
    int nArgs = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs)) {
        for (int i = 1; i < nArgs; ++i) args.push_back(Narrow(wide[i]));
        ::LocalFree(wide);
    }
    return args;
}

void WriteStandardStreamsAsBytes() {
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
    (void)::SetConsoleOutputCP(CP_UTF8);
}

void CloseOwnConsole() {
    // The console is the program's own when no other process (a command prompt) is attached to it.
    DWORD processes[2] = {};
    // Two slots are enough, as the call returns the number of attached processes even when they do
    // not fit. Without a console it returns 0 and nothing is freed.
    if (::GetConsoleProcessList(processes, 2) == 1) (void)::FreeConsole();
}

int SetWorkingFolder(const CPath& path) {
    std::wstring wide;
    if (!Wide(path.Native(), &wide) || wide.empty()) return EINVAL;
    return ::SetCurrentDirectoryW(wide.c_str()) ? 0 : ErrnoOf(::GetLastError());
}

CPath WorkingFolder() {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring wide(n, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(n, wide.data());
    // As in Environment, got excludes the terminator that n includes, so got >= n means the folder
    // changed to a longer one in between.
    if (got == 0 || got >= n) return {};
    wide.resize(got);
    return CPath::FromSystem(Narrow(wide));
}

void WritesPastSizeLimitFail() {}

// Destructors and atexit handlers do not run and stdio buffers are not flushed, so output that
// matters must be flushed before the call.
void EndProcessNow(int nStatus) {
    // TerminateProcess on the process itself does not return; ExitProcess only tells the compiler so.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(nStatus));
    ::ExitProcess(static_cast<UINT>(nStatus));
}

// Microsoft's localtime_s takes the result first, the reverse of the C11 function of that name.
std::tm LocalTime(std::time_t t) {
    std::tm tm{};
    (void)::localtime_s(&tm, &t);
    return tm;
}

}  // namespace sys

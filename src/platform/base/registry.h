// The registry calls, over a per-user hive file in the REGEDIT4 text format:
// $FOLKRIN_REGISTRY when set, else $XDG_CONFIG_HOME/folkrin/registry.reg, else
// ~/.config/folkrin/registry.reg (on Windows %APPDATA%\folkrin\registry.reg). Every read looks at
// the file as it is (within a CRegistrySession, as it was at the session's first call or first
// write); every write takes a lock,
// re-reads the file, changes one key or value and replaces the file atomically, so several running
// programs lose none of each other's values. A hive that cannot be parsed reads as empty; the next
// write keeps it aside (renamed to "<name>.corrupt-<time>") instead of destroying it. A hive that
// exists but cannot be read, or is no regular file (a FIFO or a device is never waited for), reads as
// empty and is never replaced: writes fail. A hive that is a symbolic link is written through it, by
// the rule of every file replacement of this layer (platform/base/replace.h).
#pragma once

#include "platform/base/path.h"
#include "platform/base/types.h"

using HKEY = struct HKEY__*;
using LPCSTR = const char*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_CANTWRITE = 1013;

// Opens the key at lpSubKey (backslash-separated, below hKey), creating it and its missing parents.
// A null or empty path opens hKey itself again.
LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult);
LONG RegCloseKey(HKEY hKey);
// Copies a value's data. lpData null: only the size (and type). A value larger than *lpcbData fails
// with ERROR_MORE_DATA and *lpcbData set to the size needed; a missing value fails with
// ERROR_FILE_NOT_FOUND. lpReserved must be null.
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
// Creates or replaces a value with that type and bytes (a REG_SZ's bytes include its zero byte).
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// The hive file in use (after the environment variables above).
CPath AfxGetRegistryPath();

// Several registry calls as one operation, from the construction of a session to its destruction
// (sessions nest; the outermost one counts). The hive is read and parsed once for all the calls,
// and the first write takes the lock once, waiting at most about 2 s for another program, and keeps
// it to the end: the writes after it neither wait again nor let another program's write in between.
// When the lock could not be taken, every write of the session fails at once. Each wait for the lock
// that runs out says on stderr that the settings were not saved.
class CRegistrySession {
public:
    CRegistrySession();
    ~CRegistrySession();
    // Takes the lock now, as the session's first write would: what the session reads after this is
    // read under the lock, so that a read, a change made from it and its write are one step that no
    // other program's write comes between. False when the lock could not be taken (the writes of the
    // session then fail).
    bool Lock();
    CRegistrySession(const CRegistrySession&) = delete;
    CRegistrySession& operator=(const CRegistrySession&) = delete;
};

// What the hive has cost this process so far, for tests of how that grows with the hive: the hives
// parsed, the steps of parsing and looking up (entries examined in name lookups, bytes joined from
// continued lines), and the waits for another program's lock that ran out.
struct AfxRegistryCounters {
    size_t parses = 0;
    size_t parseSteps = 0;
    size_t lockWaitsRunOut = 0;
};
AfxRegistryCounters AfxGetRegistryCounters();

#include "platform/base/registry.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/crt.h"
#include "platform/base/replace.h"
#include "platform/base/system.h"

struct HKEY__ {
    std::string path;  // full path, starting with the root's name
};

namespace {

// ---------------------------------------------------------------------------------------------------
// The hive in memory.

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;  // bytes
};

struct Key {
    std::string path;
    std::vector<Value> values;
};

struct Hive {
    std::vector<Key> keys;  // in file order

    Key* Find(const std::string& path) {
        for (Key& k : keys) {
            if (AfxCompareNoCase(k.path, path) == 0) return &k;
        }
        return nullptr;
    }
};

Value* FindValue(Key& key, const std::string& name) {
    for (Value& v : key.values) {
        if (AfxCompareNoCase(v.name, name) == 0) return &v;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// REGEDIT4 text.

const char kHeader[] = "REGEDIT4";

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

bool PrintableText(const std::string& s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::string HexList(const std::string& data) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(data[i]));
        if (i) out += ',';
        out += buf;
    }
    return out;
}

std::string FormatValue(const Value& v) {
    std::string line = v.name.empty() ? std::string("@") : "\"" + Escape(v.name) + "\"";
    line += '=';
    if (v.type == REG_SZ && !v.data.empty() && v.data.back() == '\0') {
        std::string text = v.data.substr(0, v.data.size() - 1);
        if (text.find('\0') == std::string::npos && PrintableText(text)) return line + "\"" + Escape(text) + "\"";
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t x = 0;
        for (int i = 3; i >= 0; --i) x = (x << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
        char buf[20];
        std::snprintf(buf, sizeof buf, "dword:%08x", x);
        return line + buf;
    }
    if (v.type == REG_BINARY) return line + "hex:" + HexList(v.data);
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    return line + buf + HexList(v.data);
}

std::string Serialize(const Hive& hive) {
    std::string out = std::string(kHeader) + "\r\n";
    for (const Key& k : hive.keys) {
        out += "\r\n[" + k.path + "]\r\n";
        for (const Value& v : k.values) out += FormatValue(v) + "\r\n";
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(const std::string& s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') return true;
        if (c == '\\') {
            if (pos >= s.size()) return false;
            out += s[pos++];
        } else {
            out += c;
        }
    }
    return false;
}

bool ParseHexList(const std::string& s, std::string& out) {
    out.clear();
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    };
    skipSpace();
    if (i >= s.size()) return true;
    for (;;) {
        skipSpace();
        if (i >= s.size()) return false;  // a comma with nothing after it
        int hi = i < s.size() ? HexDigit(s[i]) : -1;
        int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        skipSpace();
        if (i >= s.size()) return true;
        if (s[i] != ',') return false;
        ++i;
    }
}

bool ParseData(const std::string& s, Value& v) {
    if (!s.empty() && s[0] == '"') {
        size_t pos = 0;
        std::string text;
        if (!ParseQuoted(s, pos, text)) return false;
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
        if (pos != s.size()) return false;
        v.type = REG_SZ;
        v.data = text + '\0';
        return true;
    }
    if (s.compare(0, 6, "dword:") == 0) {
        std::string hex = s.substr(6);
        if (hex.empty() || hex.size() > 8) return false;
        uint32_t x = 0;
        for (char c : hex) {
            int d = HexDigit(c);
            if (d < 0) return false;
            x = (x << 4) | static_cast<uint32_t>(d);
        }
        v.type = REG_DWORD;
        v.data.assign(4, '\0');
        for (size_t i = 0; i < 4; ++i) v.data[i] = static_cast<char>((x >> (8 * i)) & 0xFF);
        return true;
    }
    if (s.compare(0, 4, "hex:") == 0) {
        v.type = REG_BINARY;
        return ParseHexList(s.substr(4), v.data);
    }
    if (s.compare(0, 4, "hex(") == 0) {
        size_t close = s.find("):", 4);
        if (close == std::string::npos || close == 4 || close > 12) return false;
        uint32_t t = 0;
        for (size_t i = 4; i < close; ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return false;
            t = (t << 4) | static_cast<uint32_t>(d);
        }
        v.type = t;
        return ParseHexList(s.substr(close + 2), v.data);
    }
    return false;
}

// Parses a hive; false when the text is not a hive this layer can read.
bool Parse(const std::string& text, Hive& hive) {
    hive.keys.clear();
    if (text.empty()) return true;
    // Lines, joining hex continuations ("\" at the end of a line).
    std::vector<std::string> lines;
    size_t pos = 0;
    std::string pending;
    bool continuing = false;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (continuing) {
            size_t b = line.find_first_not_of(" \t");
            line = pending + (b == std::string::npos ? std::string() : line.substr(b));
        }
        if (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
            line.pop_back();
            pending = line;
            continuing = true;
        } else {
            continuing = false;
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    if (continuing) return false;
    size_t i = 0;
    while (i < lines.size() && lines[i].empty()) ++i;
    if (i >= lines.size()) return true;
    if (lines[i] != kHeader) return false;
    Key* current = nullptr;
    for (++i; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            if (close == std::string::npos || close < 2 || line[1] == '-') return false;
            if (line.find_first_not_of(" \t", close + 1) != std::string::npos) return false;
            std::string path = line.substr(1, close - 1);
            current = hive.Find(path);
            if (!current) {
                hive.keys.push_back(Key{path, {}});
                current = &hive.keys.back();
            }
            continue;
        }
        if (!current) return false;
        Value v;
        size_t p = 0;
        if (line[0] == '@') {
            p = 1;
        } else if (!ParseQuoted(line, p, v.name)) {
            return false;
        }
        if (p >= line.size() || line[p] != '=') return false;
        if (!ParseData(line.substr(p + 1), v)) return false;
        if (Value* old = FindValue(*current, v.name)) {
            *old = v;
        } else {
            current->values.push_back(v);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The file.

enum class ReadState { Ok, Missing, Unreadable, Corrupt };

// Reads the hive file without ever waiting: a FIFO or a device is opened without blocking and, like
// a folder, refused as unreadable before anything is read from it.
ReadState ReadFile(const std::string& path, std::string& text) {
    text.clear();
    sys::FileHandle file = sys::kNoFile;
    if (const int err = sys::OpenForReading(path, &file); err != 0) {
        return err == ENOENT ? ReadState::Missing : ReadState::Unreadable;
    }
    if (!sys::IsRegularFile(file)) {
        sys::CloseFile(file);
        return ReadState::Unreadable;
    }
    if (const std::optional<uint64_t> size = sys::RemainingLength(file)) text.reserve(static_cast<size_t>(*size));
    char buf[65536];
    for (;;) {
        size_t n = 0;
        if (sys::ReadSome(file, buf, sizeof buf, &n) != 0) {
            sys::CloseFile(file);
            return ReadState::Unreadable;
        }
        if (n == 0) break;
        text.append(buf, n);
    }
    sys::CloseFile(file);
    return ReadState::Ok;
}

ReadState LoadHive(const std::string& path, Hive& hive) {
    hive.keys.clear();
    std::string text;
    ReadState st = ReadFile(path, text);
    if (st != ReadState::Ok) return st;
    if (!Parse(text, hive)) {
        hive.keys.clear();
        return ReadState::Corrupt;
    }
    return ReadState::Ok;
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty() || dir == "." || dir.find_first_not_of(sys::kPathSeparators) == std::string::npos) return true;
    sys::PathKind kind = sys::PathKind::missing;
    if (sys::KindOf(dir, &kind) != 0) return false;
    if (kind != sys::PathKind::missing) return kind == sys::PathKind::folder;
    const std::string parent = sys::FolderOf(dir);
    if (parent != dir && !MakeDirs(parent)) return false;
    const int err = sys::MakeFolder(dir);
    return err == 0 || err == EEXIST;
}

// Keeps a corrupt hive aside: "<name>.corrupt-<date>-<time>" (with a number when taken).
bool KeepAside(const std::string& path) {
    const std::tm tm = sys::LocalTime(std::time(nullptr));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".corrupt-" + stamp;
        if (n) aside += "-" + std::to_string(n);
        if (sys::AnythingAt(aside)) continue;
        return sys::Rename(path, aside) == 0;
    }
    return false;
}

// How long a write waits for another program's write to finish. A write takes milliseconds; a lock
// held longer belongs to a program that hangs, and waiting for it would freeze this one.
constexpr auto kLockWait = std::chrono::milliseconds(2000);

// The registry's answer to a replacement that cannot begin.
LONG ReplaceError(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EISDIR:
        case ENXIO:  // a FIFO, device or socket: never replaced, as a hive that cannot be read
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        default: return ERROR_CANTWRITE;
    }
}

// One change under the lock: re-read, change, replace. The change returns an error code, or
// ERROR_SUCCESS with *changed false when nothing needs writing.
LONG Transact(const std::function<LONG(Hive&, bool&)>& change) {
    std::string path = AfxGetRegistryPath();
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    if (!MakeDirs(sys::FolderOf(path))) return ERROR_PATH_NOT_FOUND;
    CFileLock lock(path + ".lock", kLockWait);
    if (!lock.Held()) return ERROR_ACCESS_DENIED;
    // A read-only hive, or one that is no file, stays as it is: the replacement does not begin.
    CFileReplacement replacement;
    if (int err = replacement.Begin(path); err != 0) return ReplaceError(err);
    Hive hive;
    switch (LoadHive(replacement.Target(), hive)) {
        case ReadState::Ok:
        case ReadState::Missing:
            break;
        case ReadState::Unreadable:
            return ERROR_ACCESS_DENIED;  // never replace what could not be read
        case ReadState::Corrupt:
            if (!KeepAside(replacement.Target())) return ERROR_CANTWRITE;
            hive.keys.clear();
            break;
    }
    bool changed = true;
    LONG rc = change(hive, changed);
    if (rc != ERROR_SUCCESS || !changed) return rc;
    const std::string text = Serialize(hive);
    if (replacement.Write(text.data(), text.size()) != 0 || replacement.Commit() != 0) return ERROR_CANTWRITE;
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------------
// Handles and paths.

std::unordered_set<HKEY>& LiveKeys() {
    static std::unordered_set<HKEY> keys;
    return keys;
}

const char* RootName(HKEY h) {
    if (h == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (h == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (h == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (h == HKEY_USERS) return "HKEY_USERS";
    return nullptr;
}

std::optional<std::string> PathOf(HKEY h) {
    if (const char* root = RootName(h)) return std::string(root);
    if (h && LiveKeys().count(h)) return h->path;
    return std::nullopt;
}

bool IsRoot(const std::string& path) { return path.find('\\') == std::string::npos; }

bool ValidName(const char* s) {
    for (; s && *s; ++s) {
        if (static_cast<unsigned char>(*s) < 0x20) return false;
    }
    return true;
}

// base + the components of sub (empty components dropped); false when sub holds control characters.
bool JoinPath(const std::string& base, const char* sub, std::string& out, std::vector<std::string>& chain) {
    out = base;
    chain.clear();
    if (!ValidName(sub)) return false;
    std::string s = sub ? sub : "";
    size_t start = 0;
    while (start <= s.size()) {
        size_t bs = s.find('\\', start);
        std::string part = s.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
        if (!part.empty()) {
            out += "\\" + part;
            chain.push_back(out);
        }
        if (bs == std::string::npos) break;
        start = bs + 1;
    }
    return true;
}

HKEY NewHandle(const std::string& path) {
    HKEY h = new HKEY__{path};
    LiveKeys().insert(h);
    return h;
}

bool KeyExists(const std::string& path) {
    if (IsRoot(path)) return true;
    Hive hive;
    std::string p = AfxGetRegistryPath();
    if (p.empty()) return false;
    LoadHive(p, hive);
    return hive.Find(path) != nullptr;
}

}  // namespace

CString AfxGetRegistryPath() {
    const std::string explicitPath = sys::Environment("FOLKRIN_REGISTRY");
    if (!explicitPath.empty()) return explicitPath;
    return sys::UserSettingsPath("registry.reg");
}

namespace {

// RegCreateKeyA and RegOpenKeyA: a handle of the key below hKey; with bCreate a missing key is made
// first, with every missing key above it.
LONG OpenKey(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult, bool bCreate) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    try {
        std::optional<std::string> base = PathOf(hKey);
        if (!base) return ERROR_INVALID_HANDLE;
        std::string full;
        std::vector<std::string> chain;
        if (!JoinPath(*base, lpSubKey, full, chain)) return ERROR_INVALID_PARAMETER;
        if (chain.empty() && RootName(hKey)) {
            *phkResult = hKey;
            return ERROR_SUCCESS;
        }
        if (!KeyExists(full)) {
            if (!bCreate) return ERROR_FILE_NOT_FOUND;
            LONG rc = Transact([&](Hive& hive, bool& changed) {
                changed = false;
                for (const std::string& k : chain) {
                    if (!hive.Find(k)) {
                        hive.keys.push_back(Key{k, {}});
                        changed = true;
                    }
                }
                return ERROR_SUCCESS;
            });
            if (rc != ERROR_SUCCESS) return rc;
        }
        *phkResult = NewHandle(full);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

}  // namespace

LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult) { return OpenKey(hKey, lpSubKey, phkResult, true); }

LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult) { return OpenKey(hKey, lpSubKey, phkResult, false); }

LONG RegCloseKey(HKEY hKey) {
    if (RootName(hKey)) return ERROR_SUCCESS;
    if (!hKey || !LiveKeys().erase(hKey)) return ERROR_INVALID_HANDLE;
    delete hKey;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    try {
        std::optional<std::string> path = PathOf(hKey);
        if (!path) return ERROR_INVALID_HANDLE;
        std::string file = AfxGetRegistryPath();
        if (file.empty()) return ERROR_FILE_NOT_FOUND;
        Hive hive;
        LoadHive(file, hive);  // unreadable or corrupt: as if empty
        Key* key = hive.Find(*path);
        if (!key) return ERROR_FILE_NOT_FOUND;
        Value* v = FindValue(*key, lpValueName ? lpValueName : "");
        if (!v) return ERROR_FILE_NOT_FOUND;
        if (lpType) *lpType = v->type;
        DWORD size = static_cast<DWORD>(v->data.size());
        if (lpData) {
            if (*lpcbData < size) {
                *lpcbData = size;
                return ERROR_MORE_DATA;
            }
            std::memcpy(lpData, v->data.data(), size);
        }
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
    if (Reserved || (!lpData && cbData) || !ValidName(lpValueName)) return ERROR_INVALID_PARAMETER;
    try {
        std::optional<std::string> path = PathOf(hKey);
        if (!path) return ERROR_INVALID_HANDLE;
        Value nv;
        nv.name = lpValueName ? lpValueName : "";
        nv.type = dwType;
        nv.data.assign(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
        return Transact([&](Hive& hive, bool&) {
            Key* key = hive.Find(*path);
            if (!key) {
                // The key went missing from the file (edited by hand): put it back with its parents.
                std::string built;
                size_t start = 0;
                while (start <= path->size()) {
                    size_t bs = path->find('\\', start);
                    built = path->substr(0, bs);
                    if (!IsRoot(built) && !hive.Find(built)) hive.keys.push_back(Key{built, {}});
                    if (bs == std::string::npos) break;
                    start = bs + 1;
                }
                key = hive.Find(*path);
                if (!key) return ERROR_INVALID_PARAMETER;  // values directly under a root
            }
            if (Value* old = FindValue(*key, nv.name)) {
                old->type = nv.type;
                old->data = nv.data;
            } else {
                key->values.push_back(nv);
            }
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    try {
        std::optional<std::string> path = PathOf(hKey);
        if (!path) return ERROR_INVALID_HANDLE;
        std::string name = lpValueName ? lpValueName : "";
        return Transact([&](Hive& hive, bool& changed) {
            changed = false;
            Key* key = hive.Find(*path);
            if (!key) return ERROR_FILE_NOT_FOUND;
            for (auto it = key->values.begin(); it != key->values.end(); ++it) {
                if (AfxCompareNoCase(it->name, name) == 0) {
                    key->values.erase(it);
                    changed = true;
                    return ERROR_SUCCESS;
                }
            }
            return ERROR_FILE_NOT_FOUND;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

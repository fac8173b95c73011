// The registry calls over the per-user hive file: the hive in memory with its indexed names, the
// REGEDIT4 text written and read in one pass, and the file with its lock, atomic replacement and the
// keeping aside of a corrupt hive. One file past the usual size on purpose: the three parts share the
// hive's private form, which no other file may see.
#include "platform/base/registry.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/base/crt.h"
#include "platform/base/message_filter.h"
#include "platform/base/replace.h"
#include "platform/base/stdio_stream.h"
#include "platform/base/system.h"

struct HKEY__ {
    std::string path;  // full path, starting with the root's name
};

namespace {

// ---------------------------------------------------------------------------------------------------
// The hive in memory.

AfxRegistryCounters g_counters;

// Names are compared as AfxCompareNoCase compares them: upper case in the code page, up to the
// first zero byte.
const std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = AfxToUpper1252(static_cast<unsigned char>(i));
    return t;
}();

inline unsigned char Upper(char c) { return kUpper[static_cast<unsigned char>(c)]; }

unsigned char FoldedAt(std::string_view s, size_t i) { return i < s.size() ? Upper(s[i]) : 0; }

bool SameName(std::string_view a, std::string_view b) {
    for (size_t i = 0;; ++i) {
        const unsigned char x = FoldedAt(a, i);
        if (x != FoldedAt(b, i)) return false;
        if (x == 0) return true;
    }
}

// A hash of the compared form of a name (FNV-1a).
size_t FoldedHash(std::string_view s) {
    uint64_t h = 14695981039346656037ull;
    for (char c : s) {
        if (c == '\0') break;
        h = (h ^ Upper(c)) * 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

// A list of named entries in their order, found by name without regard to letter case. A short list
// is searched entry by entry; a longer one gets a hash index (open addressing, at most half full),
// so that a lookup examines a bounded number of entries however long the list is. Every lookup
// counts the entries it examines.
template <class T, std::string T::*Name>
class NamedList {
public:
    const std::vector<T>& Items() const { return m_items; }

    T* Find(std::string_view name) {
        if (m_slots.empty()) {
            for (T& item : m_items) {
                ++g_counters.parseSteps;
                if (SameName(item.*Name, name)) return &item;
            }
            return nullptr;
        }
        const size_t mask = m_slots.size() - 1;
        for (size_t i = FoldedHash(name) & mask;; i = (i + 1) & mask) {
            ++g_counters.parseSteps;
            if (m_slots[i] == 0) return nullptr;
            T& item = m_items[m_slots[i] - 1];
            if (SameName(item.*Name, name)) return &item;
        }
    }
    // Appends an entry whose name Find did not find.
    T& Append(T item) {
        m_items.push_back(std::move(item));
        if (!m_slots.empty()) {
            if (2 * m_items.size() > m_slots.size()) {
                Rehash(2 * m_slots.size());
            } else {
                Index(m_items.size() - 1);
            }
        } else if (m_items.size() > kShort) {
            Rehash(4 * kShort);
        }
        return m_items.back();
    }
    bool Erase(std::string_view name) {
        T* item = Find(name);
        if (item == nullptr) return false;
        m_items.erase(m_items.begin() + (item - m_items.data()));
        if (!m_slots.empty()) Rehash(m_slots.size());
        return true;
    }
    void Reserve(size_t n) {
        m_items.reserve(n);
        if (n <= kShort) return;
        size_t size = 4 * kShort;
        while (size < 2 * n) size *= 2;
        if (size > m_slots.size()) Rehash(size);
    }
    void Clear() {
        m_items.clear();
        m_slots.clear();
    }

private:
    static constexpr size_t kShort = 8;

    void Rehash(size_t size) {
        m_slots.assign(size, 0);
        for (size_t i = 0; i < m_items.size(); ++i) Index(i);
    }
    void Index(size_t pos) {
        const size_t mask = m_slots.size() - 1;
        size_t i = FoldedHash(m_items[pos].*Name) & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = static_cast<uint32_t>(pos + 1);
    }

    std::vector<T> m_items;
    std::vector<uint32_t> m_slots;  // position + 1 of an entry, 0 for none; a power of two in size
};

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;  // bytes
};

struct Key {
    std::string path;
    NamedList<Value, &Value::name> values;

    // A new value, or the replacement of the value of that name (in any letter case) in its place.
    void Set(Value v) {
        if (Value* old = values.Find(v.name)) {
            *old = std::move(v);
        } else {
            values.Append(std::move(v));
        }
    }
};

struct Hive {
    NamedList<Key, &Key::path> keys;

    Key* Find(std::string_view path) { return keys.Find(path); }
    // The key of that path, added at the end when missing.
    Key& Get(std::string_view path) {
        if (Key* k = keys.Find(path)) return *k;
        return keys.Append(Key{std::string(path), {}});
    }
    void Clear() { keys.Clear(); }
};

// ---------------------------------------------------------------------------------------------------
// REGEDIT4 text, written and read in one pass.

const char kHeader[] = "REGEDIT4";

void AppendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
}

bool PrintableText(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

void AppendHexList(std::string& out, std::string_view data) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (i) out += ',';
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

void AppendValue(std::string& out, const Value& v) {
    if (v.name.empty()) {
        out += '@';
    } else {
        out += '"';
        AppendEscaped(out, v.name);
        out += '"';
    }
    out += '=';
    char buf[24];
    if (v.type == REG_SZ && !v.data.empty() && v.data.back() == '\0') {
        const std::string_view text(v.data.data(), v.data.size() - 1);
        if (text.find('\0') == std::string_view::npos && PrintableText(text)) {
            out += '"';
            AppendEscaped(out, text);
            out += '"';
            return;
        }
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t x = 0;
        for (int i = 3; i >= 0; --i) x = (x << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
        std::snprintf(buf, sizeof buf, "dword:%08x", x);
        out += buf;
        return;
    }
    if (v.type == REG_BINARY) {
        out += "hex:";
    } else {
        std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
        out += buf;
    }
    AppendHexList(out, v.data);
}

std::string Serialize(const Hive& hive) {
    size_t size = sizeof kHeader + 2;
    for (const Key& k : hive.keys.Items()) {
        size += k.path.size() + 6;
        for (const Value& v : k.values.Items()) size += 2 * v.name.size() + 3 * v.data.size() + 24;
    }
    std::string out;
    out.reserve(size);
    out += kHeader;
    out += "\r\n";
    for (const Key& k : hive.keys.Items()) {
        out += "\r\n[";
        out += k.path;
        out += "]\r\n";
        for (const Value& v : k.values.Items()) {
            AppendValue(out, v);
            out += "\r\n";
        }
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
bool ParseQuoted(std::string_view s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < s.size()) {
        size_t stop = pos;
        while (stop < s.size() && s[stop] != '"' && s[stop] != '\\') ++stop;
        if (stop == s.size()) return false;
        out.append(s.substr(pos, stop - pos));
        pos = stop + 1;
        if (s[stop] == '"') return true;
        if (pos >= s.size()) return false;  // a backslash at the end
        out += s[pos++];
    }
    return false;
}

bool ParseHexList(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size() / 3 + 1);
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    };
    skipSpace();
    if (i >= s.size()) return true;
    for (;;) {
        skipSpace();
        if (i >= s.size()) return false;  // a comma with nothing after it
        int hi = HexDigit(s[i]);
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

bool ParseData(std::string_view s, Value& v) {
    if (!s.empty() && s[0] == '"') {
        size_t pos = 0;
        std::string text;
        if (!ParseQuoted(s, pos, text)) return false;
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
        if (pos != s.size()) return false;
        v.type = REG_SZ;
        v.data = std::move(text);
        v.data += '\0';
        return true;
    }
    if (s.substr(0, 6) == "dword:") {
        std::string_view hex = s.substr(6);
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
    if (s.substr(0, 4) == "hex:") {
        v.type = REG_BINARY;
        return ParseHexList(s.substr(4), v.data);
    }
    if (s.substr(0, 4) == "hex(") {
        size_t close = s.find("):", 4);
        if (close == std::string_view::npos || close == 4 || close > 12) return false;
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

// Reads one logical line (hex continuations joined) into the hive; false when it is not a line of a
// hive this layer can read.
class HiveReader {
public:
    explicit HiveReader(Hive& hive) : m_hive(hive) {}

    bool Line(std::string_view line) {
        if (!m_bHeader) {
            if (line.empty()) return true;  // blank lines before the header
            if (line != kHeader) return false;
            m_bHeader = true;
            return true;
        }
        if (line.empty() || line[0] == ';') return true;
        if (line[0] == '[') {
            size_t close = line.rfind(']');
            if (close == std::string_view::npos || close < 2 || line[1] == '-') return false;
            if (line.find_first_not_of(" \t", close + 1) != std::string_view::npos) return false;
            m_current = &m_hive.Get(line.substr(1, close - 1));
            return true;
        }
        if (!m_current) return false;
        Value v;
        size_t p = 0;
        if (line[0] == '@') {
            p = 1;
        } else if (!ParseQuoted(line, p, v.name)) {
            return false;
        }
        if (p >= line.size() || line[p] != '=') return false;
        if (!ParseData(line.substr(p + 1), v)) return false;
        m_current->Set(std::move(v));
        return true;
    }

private:
    Hive& m_hive;
    Key* m_current = nullptr;  // the key the lines below a "[path]" line belong to
    bool m_bHeader = false;
};

// Parses a hive; false when the text is not a hive this layer can read. Every byte is looked at a
// fixed number of times, and every key and value is found through an index: the time grows with
// the size of the text, not with its square.
bool Parse(const std::string& text, Hive& hive) {
    ++g_counters.parses;
    hive.Clear();
    if (text.empty()) return true;
    // As many keys as lines that open one, at most: the index is made once at its full size.
    size_t nKeys = 0;
    for (size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 2)) ++nKeys;
    hive.keys.Reserve(nKeys);
    HiveReader reader(hive);
    std::string joined;  // a hex value continued over several lines ("\" at their ends), so far
    bool continuing = false;
    size_t pos = 0;
    for (;;) {
        const size_t nl = text.find('\n', pos);
        std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (continuing) {
            const size_t b = line.find_first_not_of(" \t");
            if (b != std::string_view::npos) {
                joined.append(line.substr(b));
                g_counters.parseSteps += line.size() - b;
            }
        }
        const std::string_view whole = continuing ? std::string_view(joined) : line;
        if (!whole.empty() && whole.back() == '\\' && (continuing || whole.find("=hex") != std::string_view::npos)) {
            if (!continuing) joined.assign(line);
            joined.pop_back();
            continuing = true;
        } else {
            continuing = false;
            if (!reader.Line(whole)) return false;
        }
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return !continuing;
}

// ---------------------------------------------------------------------------------------------------
// The file.

enum class ReadState { Ok, Missing, Unreadable, Corrupt };

// Reads the hive file without ever waiting: a FIFO or a device is opened without blocking and, like
// a folder, refused as unreadable before anything is read from it.
ReadState ReadFile(const CPath& path, std::string& text) {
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

ReadState LoadHive(const CPath& path, Hive& hive) {
    hive.Clear();
    std::string text;
    ReadState st = ReadFile(path, text);
    if (st != ReadState::Ok) return st;
    if (!Parse(text, hive)) {
        hive.Clear();
        return ReadState::Corrupt;
    }
    return ReadState::Ok;
}

bool MakeDirs(const CPath& dir) {
    const std::string& bytes = dir.Native();
    if (bytes.empty() || bytes == "." || bytes.find_first_not_of(sys::kPathSeparators) == std::string::npos)
        return true;
    sys::PathKind kind = sys::PathKind::missing;
    if (sys::KindOf(dir, &kind) != 0) return false;
    if (kind != sys::PathKind::missing) return kind == sys::PathKind::folder;
    const CPath parent = dir.Folder();
    if (parent != dir && !MakeDirs(parent)) return false;
    const int err = sys::MakeFolder(dir);
    return err == 0 || err == EEXIST;
}

// Keeps a corrupt hive aside: "<name>.corrupt-<date>-<time>" (with a number when taken).
bool KeepAside(const CPath& path) {
    const std::tm tm = sys::LocalTime(std::time(nullptr));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    for (int n = 0; n < 1000; ++n) {
        CPath aside = path + ".corrupt-" + stamp;
        if (n) aside = aside + "-" + std::to_string(n);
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

// The message goes to the standard error through the message filter: the settings path comes from
// the environment, and a control character in it shows as "?" instead of reaching a terminal.
void ReportLockFailure(const CPath& path, int err) {
    std::string text = "folkrin: the settings were not saved: ";
    if (err == EWOULDBLOCK) {
        ++g_counters.lockWaitsRunOut;
        text += "another program kept " + path.Native() + " locked for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLockWait).count()) + " s\n";
    } else {
        text += path.Native() + ".lock cannot be opened: " + std::strerror(err) + "\n";
    }
    StdioStream stream(stderr);
    RunWithMessageFilter(stream, [&](std::ostream& messages) {
        messages << text;
        return 0;
    });
    stream.flush();
}

// The operation in progress (CRegistrySession): the hive as read once for all of its calls, and the
// lock, taken at its first write and held to its end.
struct Session {
    int depth = 0;
    CPath path;  // the hive the snapshot and the lock belong to
    bool loaded = false;
    ReadState state = ReadState::Missing;
    Hive hive;
    std::optional<CFileLock> lock;
    bool lockFailed = false;

    // The session's view of the hive at path (a hive named by another path starts afresh).
    void Use(const CPath& p) {
        if (p == path) return;
        path = p;
        loaded = false;
        hive.Clear();
        lock.reset();
        lockFailed = false;
    }
    void End() {
        path = CPath();
        loaded = false;
        hive.Clear();
        lock.reset();
        lockFailed = false;
    }
};

Session& TheSession() {
    static Session session;
    return session;
}

// The session's lock on the hive at path, taken once and held to the session's end. False when it
// could not be taken (then or before).
bool TakeSessionLock(Session& s, const CPath& path) {
    s.Use(path);
    if (s.lockFailed) return false;  // the session has waited once already
    if (!s.lock) {
        s.lock.emplace(path + ".lock", kLockWait);
        if (!s.lock->Held()) {
            ReportLockFailure(path, s.lock->Error());
            s.lock.reset();
            s.lockFailed = true;
            return false;
        }
        s.loaded = false;  // read before the lock: another program may have written since
    }
    return true;
}

// The hive at path for reading: the session's snapshot while a session runs, else read now into
// local. Unreadable or corrupt hives read as empty.
Hive& ReadHive(const CPath& path, Hive& local) {
    Session& s = TheSession();
    if (s.depth == 0) {
        LoadHive(path, local);
        return local;
    }
    s.Use(path);
    if (!s.loaded) {
        s.state = LoadHive(path, s.hive);
        s.loaded = true;
    }
    return s.hive;
}

// One change under the lock: re-read, change, replace. The change returns an error code, or
// ERROR_SUCCESS with *changed false when nothing needs writing. Within a session the lock is taken
// once and the hive read once, for all of its changes.
LONG Transact(const std::function<LONG(Hive&, bool&)>& change) {
    const CPath path = AfxGetRegistryPath();
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    if (!MakeDirs(path.Folder())) return ERROR_PATH_NOT_FOUND;
    Session& s = TheSession();
    const bool inSession = s.depth > 0;
    std::optional<CFileLock> ownLock;
    if (inSession) {
        if (!TakeSessionLock(s, path)) return ERROR_ACCESS_DENIED;
    } else {
        ownLock.emplace(path + ".lock", kLockWait);
        if (!ownLock->Held()) {
            ReportLockFailure(path, ownLock->Error());
            return ERROR_ACCESS_DENIED;
        }
    }
    // A read-only hive, or one that is no file, stays as it is: the replacement does not begin.
    CFileReplacement replacement;
    if (int err = replacement.Begin(path); err != 0) return ReplaceError(err);
    Hive local;
    Hive* hive = &local;
    ReadState state;
    if (inSession && s.loaded) {
        hive = &s.hive;
        state = s.state;
    } else {
        state = LoadHive(replacement.Target(), local);
    }
    switch (state) {
        case ReadState::Ok:
        case ReadState::Missing: break;
        case ReadState::Unreadable: return ERROR_ACCESS_DENIED;  // never replace what could not be read
        case ReadState::Corrupt:
            if (!KeepAside(replacement.Target())) return ERROR_CANTWRITE;
            hive->Clear();
            break;
    }
    if (inSession && hive == &local) {
        s.hive = std::move(local);
        s.state = state;
        s.loaded = true;
        hive = &s.hive;
    }
    // Until the change is in the file too, the session's hive may hold what the file does not (also
    // when the change or the write fails, or runs out of memory): it is read again then.
    if (inSession) s.loaded = false;
    bool changed = true;
    LONG rc = change(*hive, changed);
    if (rc == ERROR_SUCCESS && changed) {
        const std::string text = Serialize(*hive);
        if (replacement.Write(text.data(), text.size()) != 0 || replacement.Commit() != 0) rc = ERROR_CANTWRITE;
    }
    if (inSession && rc == ERROR_SUCCESS) {
        s.loaded = true;
        if (changed) s.state = ReadState::Ok;  // the file now holds what was written
    }
    return rc;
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
    const CPath p = AfxGetRegistryPath();
    if (p.empty()) return false;
    Hive local;
    return ReadHive(p, local).Find(path) != nullptr;
}

}  // namespace

CPath AfxGetRegistryPath() {
    std::string explicitPath = sys::Environment("FOLKRIN_REGISTRY");
    if (!explicitPath.empty()) return CPath::FromSystem(std::move(explicitPath));
    return sys::UserSettingsPath(CPath::FromUtf8("registry.reg"));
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
                        hive.Get(k);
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
        const CPath file = AfxGetRegistryPath();
        if (file.empty()) return ERROR_FILE_NOT_FOUND;
        Hive local;
        Hive& hive = ReadHive(file, local);  // unreadable or corrupt: as if empty
        Key* key = hive.Find(*path);
        if (!key) return ERROR_FILE_NOT_FOUND;
        Value* v = key->values.Find(lpValueName ? lpValueName : "");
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

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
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
                    if (!IsRoot(built)) hive.Get(built);
                    if (bs == std::string::npos) break;
                    start = bs + 1;
                }
                key = hive.Find(*path);
                if (!key) return ERROR_INVALID_PARAMETER;  // values directly under a root
            }
            if (Value* old = key->values.Find(nv.name)) {
                old->type = nv.type;  // the name keeps the letter case it has
                old->data = nv.data;
            } else {
                key->Set(nv);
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
            if (!key->values.Erase(name)) return ERROR_FILE_NOT_FOUND;
            changed = true;
            return ERROR_SUCCESS;
        });
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

CRegistrySession::CRegistrySession() { ++TheSession().depth; }

bool CRegistrySession::Lock() {
    const CPath path = AfxGetRegistryPath();
    if (path.empty() || !MakeDirs(path.Folder())) return false;
    return TakeSessionLock(TheSession(), path);
}

CRegistrySession::~CRegistrySession() {
    Session& s = TheSession();
    if (--s.depth == 0) s.End();
}

AfxRegistryCounters AfxGetRegistryCounters() { return g_counters; }

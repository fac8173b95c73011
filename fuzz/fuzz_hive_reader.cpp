// Fuzz target: arbitrary text as the registry hive file (the file FOLKRIN_REGISTRY names, here in a
// private folder under /dev/shm).
//
// Properties, observed only through the registry calls:
// - every value the text seems to name reads the same before and after a write to another key makes
//   the layer re-write the whole hive;
// - a hive the layer cannot read is kept aside byte for byte, never destroyed, and reads as empty;
// - the re-written hive is read again without being kept aside, and re-writing it once more gives
//   the same bytes.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/base/registry.h"

namespace {

std::string g_dir;
std::string g_hive;
// The probe key lies directly under a root, so that creating it adds no parent key.
constexpr const char kProbeKey[] = "FolkrinFuzzProbe";

// Whether a key path may name the probe key (in any letter case, with any separators around it).
bool MayBeProbe(const std::string& path) {
    std::string upper;
    for (char c : path) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return upper.find("FOLKRINFUZZPROBE") != std::string::npos;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(static_cast<bool>(f), "cannot write %s", path.c_str());
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(g_dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

void ClearFolder() {
    for (const std::string& n : Entries()) ::unlink((g_dir + "/" + n).c_str());
}

std::vector<std::string> AsideFiles() {
    std::vector<std::string> aside;
    for (const std::string& n : Entries()) {
        if (n.find(".corrupt-") != std::string::npos) aside.push_back(n);
    }
    return aside;
}

struct Named {
    std::string key;  // full path as the text writes it, root first
    std::string name;  // value name ("" for @)
};

// The keys and value names the text seems to hold, read loosely: a line "[path]" opens a key, a line
// starting with a quoted name or @ names a value in it.
std::vector<Named> Candidates(const std::string& text) {
    std::vector<Named> out;
    std::string key;
    size_t pos = 0;
    while (pos < text.size() && out.size() < 64) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string::npos && close > 1) key = line.substr(1, close - 1);
            continue;
        }
        if (key.empty()) continue;
        if (line[0] == '@') {
            out.push_back({key, ""});
        } else if (line[0] == '"') {
            std::string name;
            for (size_t i = 1; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                name += line[i];
            }
            out.push_back({key, name});
        }
    }
    return out;
}

HKEY RootOf(const std::string& name) {
    if (name == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
    if (name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
    if (name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
    if (name == "HKEY_USERS") return HKEY_USERS;
    return nullptr;
}

// What the registry calls say about one named value: the result code, the type and the bytes.
std::string Observe(const Named& n) {
    const size_t bs = n.key.find('\\');
    HKEY root = RootOf(n.key.substr(0, bs));
    if (root == nullptr) return "no root";
    HKEY h = root;
    if (bs != std::string::npos) {
        const LONG rc = RegOpenKeyA(root, n.key.c_str() + bs + 1, &h);
        if (rc != ERROR_SUCCESS) return "open " + std::to_string(rc);
    }
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(h, n.name.c_str(), nullptr, &type, nullptr, &size);
    std::string seen = "query " + std::to_string(rc);
    if (rc == ERROR_SUCCESS) {
        std::string data(size, '\0');
        rc = RegQueryValueExA(h, n.name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        FUZZ_CHECK(rc == ERROR_SUCCESS && size == data.size(), "a value changed size between two reads");
        seen += " type " + std::to_string(type) + " data " + data;
    }
    if (h != root) RegCloseKey(h);
    return seen;
}

// A write to the probe key: the layer re-reads the hive and replaces it.
void WriteProbe(DWORD value) {
    HKEY h = nullptr;
    LONG rc = RegCreateKeyA(HKEY_USERS, kProbeKey, &h);
    FUZZ_CHECK(rc == ERROR_SUCCESS, "creating the probe key failed with %ld", static_cast<long>(rc));
    rc = RegSetValueExA(h, "probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    FUZZ_CHECK(rc == ERROR_SUCCESS, "writing the probe value failed with %ld", static_cast<long>(rc));
    RegCloseKey(h);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = "/dev/shm/folkrin-fuzz-hive-" + std::to_string(::getpid());
    ::mkdir(g_dir.c_str(), 0700);
    g_hive = g_dir + "/registry.reg";
    ::setenv("FOLKRIN_REGISTRY", g_hive.c_str(), 1);
    std::atexit([] {
        ClearFolder();
        ::rmdir(g_dir.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    ClearFolder();
    WriteFile(g_hive, input);

    std::vector<Named> names;
    for (const Named& n : Candidates(input)) {
        // A name with a zero byte cannot be passed to the registry calls.
        if (n.key.find('\0') != std::string::npos || n.name.find('\0') != std::string::npos) continue;
        if (!MayBeProbe(n.key)) names.push_back(n);
    }
    std::vector<std::string> before;
    for (const Named& n : names) before.push_back(Observe(n));

    WriteProbe(1);
    const std::vector<std::string> aside = AsideFiles();
    FUZZ_CHECK(aside.size() <= 1, "%zu hives kept aside", aside.size());
    if (!aside.empty()) {
        // Unreadable: kept aside unchanged, and it read as empty.
        FUZZ_CHECK(ReadFile(g_dir + "/" + aside[0]) == input, "the hive kept aside is not the file that was there");
        for (const std::string& b : before) {
            FUZZ_CHECK(b.rfind("open ", 0) == 0 || b.rfind("query ", 0) == 0 || b == "no root",
                       "a hive kept aside as unreadable had a value: %s", b.c_str());
            FUZZ_CHECK(b.find(" type ") == std::string::npos, "a hive kept aside as unreadable had a value: %s",
                       b.c_str());
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string after = Observe(names[i]);
        if (aside.empty()) {
            FUZZ_CHECK(after == before[i], "value \"%s\" in [%s] read \"%s\" and after a re-write \"%s\"",
                       names[i].name.c_str(), names[i].key.c_str(), before[i].c_str(), after.c_str());
        } else {
            FUZZ_CHECK(after.find(" type ") == std::string::npos, "a value appeared from a hive kept aside: %s",
                       after.c_str());
        }
    }

    // The re-written hive is readable as it stands and re-writes to the same bytes.
    const std::string rewritten = ReadFile(g_hive);
    ClearFolder();
    WriteFile(g_hive, rewritten);
    WriteProbe(1);
    FUZZ_CHECK(AsideFiles().empty(), "the layer could not read the hive it wrote itself");
    FUZZ_CHECK(ReadFile(g_hive) == rewritten, "re-writing a re-written hive changed it");
    return 0;
}

// ProgramFastJsonReader: the fast JSON library, found beside the running program or in its
// installed folder and loaded once.
#include <string>

#include "format/npc_json.h"

#if FOLKRIN_HAVE_SIMDJSON
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

// The folder of the running program's file, or empty.
std::string ProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

FastJsonReader Load() {
    const std::string folder = ProgramFolder();
    if (folder.empty()) return nullptr;
    for (const std::string& place : {folder, folder + "/" FOLKRIN_FAST_JSON_FOLDER}) {
        const std::string path = place + "/" FOLKRIN_FAST_JSON_FILE;
        if (::access(path.c_str(), F_OK) != 0) continue;
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
        using Entry = FastJsonReader (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(library, kFastJsonEntry));
        return entry != nullptr ? entry() : nullptr;
    }
    return nullptr;
}

}  // namespace

FastJsonReader ProgramFastJsonReader() {
    static const FastJsonReader reader = Load();
    return reader;
}
#else
FastJsonReader ProgramFastJsonReader() { return nullptr; }
#endif

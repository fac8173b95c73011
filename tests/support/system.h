// What the tests ask of the system, in one form on POSIX and on Windows: a fresh temporary folder
// and setting an environment variable for the code under test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace test_system {

// A path from a file name in UTF-8, as the program keeps them (on Windows the narrow forms of the
// standard library would read it in the ANSI code page instead).
inline std::filesystem::path Utf8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The UTF-8 form of a path.
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A new, empty folder in the system's temporary folder, named prefix followed by random letters, that
// only its owner may enter.
inline std::string MakeTempFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path();
    std::random_device rd;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) name += kLetters[rd() % 36];
        std::error_code ec;
        if (fs::create_directory(base / name, ec)) {
            fs::permissions(base / name, fs::perms::owner_all, fs::perm_options::replace, ec);
            return (base / name).string();
        }
    }
    throw std::runtime_error("no temporary folder could be made in " + base.string());
}

// Sets (or, for nullptr, removes) an environment variable of this process.
inline void SetEnv(const char* pszName, const char* pszValue) {
#ifdef _WIN32
    // UTF-8 made UTF-16, the system's own form; the C library passes the change on to the process.
    auto wide = [](const char* pszUtf8) {
        return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(pszUtf8))).wstring();
    };
    (void)::_wputenv_s(wide(pszName).c_str(), wide(pszValue != nullptr ? pszValue : "").c_str());
#else
    if (pszValue != nullptr) {
        ::setenv(pszName, pszValue, 1);
    } else {
        ::unsetenv(pszName);
    }
#endif
}

}  // namespace test_system

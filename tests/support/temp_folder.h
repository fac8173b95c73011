// A fresh temporary folder for one test, removed with everything in it afterwards; and small file
// helpers for the tests.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "support/system.h"

class TempFolder {
public:
    TempFolder() : m_path(test_system::MakeTempFolder("folkrin-test-")) {}
    ~TempFolder() {
        std::error_code ec;
        // Give back write permission that a test may have taken away, so that removal works.
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_path, ec)) {
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // A file in it, as the program names it: the "/" of a name with folders becomes the system's
    // separator (on Windows "\\", which ends a folder for every part of the program).
    std::string File(std::string name) const {
        std::replace(name.begin(), name.end(), '/', Separator());
        return m_path + Separator() + name;
    }
    static char Separator() { return static_cast<char>(std::filesystem::path::preferred_separator); }

    // The names of the entries of the folder.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(test_system::Utf8Path(m_path))) {
            names.insert(test_system::Utf8Of(e.path().filename()));
        }
        return names;
    }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(test_system::Utf8Path(path), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream f(test_system::Utf8Path(path), std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(test_system::Utf8Path(path), ec).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

// The layers of src/ as a table: for each folder, the includes it may use. A quoted include must start
// with one of the folder's prefixes (a prefix ending in ".h\"" is one header only). An include in angle
// brackets is the standard library or the system unless it starts with a guarded prefix (Qt, JSON,
// the test and benchmark libraries), which only the folders naming it may use. The table is the one
// CMake writes from the folders' own lists (folkrin_write_layer_table in the top CMakeLists.txt).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using LayerTable = std::map<std::string, std::vector<std::string>>;

// The prefixes of a folder this configuration does not build: its sources are not checked here.
inline const std::vector<std::string> kNotBuilt = {"-"};

// The table as CMake wrote it: per line a folder, then its prefixes, separated by tabs. Empty when
// the file cannot be read.
inline LayerTable ReadLayerTable(const std::string& file) {
    LayerTable layers;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string folder;
        if (!std::getline(fields, folder, '\t') || folder.empty()) continue;
        auto& prefixes = layers[folder];
        for (std::string prefix; std::getline(fields, prefix, '\t');) {
            if (!prefix.empty()) prefixes.push_back(prefix);
        }
    }
    return layers;
}

// Angle-bracket includes that only the folders naming them may use.
inline const std::vector<std::string> kGuarded = {"<Q", "<nlohmann/", "<gtest/", "<gmock/", "<benchmark/"};

// One include a folder must not use, as "folder/file.h:line: include"; a source file in a folder the
// table does not know is reported with line 0.
inline std::vector<std::string> LayerViolations(const std::filesystem::path& root, const LayerTable& layers) {
    namespace fs = std::filesystem;
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"][^>"]*[>"]))");
    auto startsWith = [](const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; };
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
        const std::string name = file.lexically_relative(root).generic_string();
        const std::string folder = file.parent_path().lexically_relative(root).generic_string();
        auto layer = layers.find(folder);
        if (layer == layers.end()) {
            found.push_back(name + ":0: folder not in the layer table");
            continue;
        }
        if (layer->second == kNotBuilt) continue;
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string include = m[1];
            auto allowed = [&](const std::string& p) { return startsWith(include, p); };
            bool ok = std::any_of(layer->second.begin(), layer->second.end(), allowed);
            if (!ok && include[0] == '<') ok = std::none_of(kGuarded.begin(), kGuarded.end(), allowed);
            if (!ok) found.push_back(name + ":" + std::to_string(number) + ": " + include);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The layers of src/ as a table: for each folder, the includes it may use. A quoted include must start
// with one of the folder's prefixes (a prefix ending in ".h" is one header only). An include in angle
// brackets is the standard library or the system unless it starts with a guarded prefix (Qt, JSON,
// the test and benchmark libraries), which only the folders naming it may use.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

using LayerTable = std::map<std::string, std::vector<std::string>>;

// Dependencies point down only. The scripted desktop (platform/testing) sits below nothing shipped.
inline const LayerTable kLayers = {
    {"platform/base", {"\"platform/base/"}},
    {"platform/ui", {"\"platform/ui/", "\"platform/base/"}},
    {"platform/testing", {"\"platform/testing/", "\"platform/ui/", "\"platform/base/"}},
    {"settings", {"\"settings/", "\"platform/base/"}},
    {"model", {"\"model/", "\"platform/base/"}},
    {"rules", {"\"rules/", "\"model/", "\"platform/base/"}},
    {"format", {"\"format/", "\"rules/", "\"model/", "\"platform/base/", "<nlohmann/"}},
    {"sheet", {"\"sheet/", "\"rules/", "\"model/", "\"platform/base/"}},
    {"library", {"\"library/", "\"settings/", "\"rules/", "\"model/", "\"platform/base/"}},
    {"res", {"\"res/", "\"platform/ui/", "\"platform/base/"}},
    {"editor",
     {"\"editor/", "\"settings/", "\"res/", "\"rules/", "\"model/", "\"platform/ui/", "\"platform/base/"}},
    {"app",
     {"\"app/", "\"editor/", "\"settings/", "\"res/", "\"library/", "\"sheet/", "\"rules/", "\"model/",
      "\"platform/ui/", "\"platform/base/"}},
    {"cli",
     {"\"cli/", "\"format/", "\"library/", "\"sheet/", "\"rules/", "\"model/", "\"platform/base/",
      "<nlohmann/"}},
    {"print", {"\"print/", "\"sheet/", "\"rules/", "\"model/", "\"platform/base/", "<Q"}},
    {"qt/platform", {"\"qt/platform/", "\"platform/ui/", "\"platform/base/", "<Q"}},
    {"qt/print",
     {"\"qt/print/", "\"print/", "\"app/", "\"sheet/", "\"rules/", "\"model/", "\"platform/ui/",
      "\"platform/base/", "<Q"}},
    {"qt/library",
     {"\"qt/library/", "\"qt/platform/", "\"app/", "\"editor/", "\"settings/", "\"format/", "\"res/",
      "\"library/", "\"sheet/", "\"rules/", "\"model/", "\"platform/ui/", "\"platform/base/", "<Q"}},
    {"qt",
     {"\"qt/", "\"print/", "\"app/", "\"editor/", "\"settings/", "\"format/", "\"res/", "\"library/",
      "\"sheet/", "\"rules/", "\"model/", "\"platform/ui/", "\"platform/base/", "<Q"}},
};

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

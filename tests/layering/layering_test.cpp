/*
 * Holds the source tree to its include rules from three sides. The real tree must give no
 * violations, a small made-up tree must give exactly the expected ones, and the README's layout
 * table must agree with the layers listed for the folders. The first two run LayerViolations with
 * the table from Layers(), so the made-up tree also shows that the check can fail. The third
 * compares two text files and turns to that table only to recognise folders that are not built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/temp_folder.h"
#include "layering/layers.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Read on first use and then shared by the tests of this process. An unreadable file gives an
// empty table, not an exception.
const LayerTable& Layers() {
    static const LayerTable layers = ReadLayerTable(FOLKRIN_LAYER_TABLE);
    return layers;
}

TEST(Layering, EveryFolderOfTheSourceTreeIncludesOnlyFromItsLayers) {
    // Stops here on an empty table; otherwise each source file would be reported as lying in an
    // unknown folder, which hides the cause.
    ASSERT_FALSE(Layers().empty()) << "no layer table in " << FOLKRIN_LAYER_TABLE;
    const auto violations = LayerViolations(FOLKRIN_SOURCE_TREE, Layers());
    EXPECT_TRUE(violations.empty()) << "includes against the layers:\n" << Joined(violations);
}

// A small tree with one include of each kind: those a folder may use pass, the others are named with
// their file and line.
TEST(Layering, AnIncludeFromALayerAFolderMustNotUseIsNamed) {
    TempFolder tree;
    // Some entries probe the scanner itself: spaces around the # still count as an include, a
    // commented-out include does not, and readme.txt is skipped for its extension. <unistd.h>
    // passes because it starts with no guarded prefix, while <QString> starts with "<Q".
    const struct {
        const char* file;
        const char* text;
    } files[] = {
        {"model/npc.h", "#pragma once\n#include \"platform/base/types.h\"\n#include <vector>\n"},
        {"model/npc.cpp", "#include \"model/npc.h\"\n  #  include \"platform/ui/window_object.h\"\n"},
        {"platform/base/file.cpp", "#include <unistd.h>\n#include <QString>\n"},
        {"platform/ui/cwnd.cpp",
         "#include \"platform/base/types.h\"\n#include \"platform/testing/scripted_desktop.h\"\n"},
        {"editor/npc_sheet.cpp", "#include \"settings/regsettings.h\"\n#include \"app/main_dlg.h\"\n"},
        {"format/npc_json.cpp",
         "#include <nlohmann/json.hpp>\n// #include \"app/npc_app.h\"\n#include \"editor/spin_field.h\"\n"},
        {"qt/main.cpp",
         "#include <QApplication>\n#include \"app/npc_app.h\"\n#include \"platform/testing/dialog_driver.h\"\n"},
        {"rules/race.cpp", "#include \"race.h\"\n#include <gtest/gtest.h>\n"},
        {"misc/notes.cpp", "#include <vector>\n"},
        {"model/readme.txt", "#include \"qt/platform/top_windows.h\"\n"},
    };
    for (const auto& f : files) {
        std::filesystem::create_directories(std::filesystem::path(tree.File(f.file)).parent_path());
        WriteBytes(tree.File(f.file), f.text);
    }
    // Kept in sorted order, because LayerViolations sorts its result and the vectors are compared
    // element by element. The real layer table decides what is allowed, so a change to a folder's
    // list can change these lines.
    std::vector<std::string> expected = {
        "editor/npc_sheet.cpp:2: \"app/main_dlg.h\"",
        "format/npc_json.cpp:3: \"editor/spin_field.h\"",
        "misc/notes.cpp:0: folder not in the layer table",
        "model/npc.cpp:2: \"platform/ui/window_object.h\"",
        "platform/base/file.cpp:2: <QString>",
        "platform/ui/cwnd.cpp:2: \"platform/testing/scripted_desktop.h\"",
        "qt/main.cpp:3: \"platform/testing/dialog_driver.h\"",
        "rules/race.cpp:1: \"race.h\"",
        "rules/race.cpp:2: <gtest/gtest.h>",
    };
    // A folder this configuration does not build (the Qt front end without Qt) is not checked.
    std::erase_if(expected, [](const std::string& line) {
        // The search for the slash runs backwards from the first colon, so slashes in the reported
        // include don't matter: "platform/ui/cwnd.cpp:2: ..." gives "platform/ui". A folder the
        // table lacks, such as misc, stays expected.
        const auto layer = Layers().find(line.substr(0, line.find_last_of('/', line.find(':'))));
        return layer != Layers().end() && layer->second == kNotBuilt;
    });
    EXPECT_EQ(LayerViolations(tree.Path(), Layers()), expected);
}

// The README's layout table names each folder of src/ once, and its last column the layers the
// folder's CMakeLists.txt names (in any order; "—" for none).
TEST(Layering, TheReadmeLayoutNamesEachFolderOnceWithTheLayersItsListNames) {
    std::map<std::string, std::set<std::string>> uses;
    {
        std::ifstream in(FOLKRIN_LAYER_USES);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string folder;
            std::getline(fields, folder, '\t');
            // Creates the entry even when no names follow, so a folder without layers still needs
            // its README row.
            auto& names = uses[folder];
            for (std::string name; std::getline(fields, name, '\t');) {
                if (!name.empty()) names.insert(name);
            }
        }
    }
    ASSERT_FALSE(uses.empty()) << "no layer uses in " << FOLKRIN_LAYER_USES;
    // One set for each row found, so that a folder listed twice shows up as two.
    std::map<std::string, std::vector<std::set<std::string>>> rows;
    {
        // Group 1 is the folder, group 2 the last cell, which cannot contain a bar: "| `src/a` |
        // Text | b, c |" gives "a" and "b, c".
        static const std::regex kRow(R"(^\| `src/([^`]+)` \|.*\| *([^|]*?) *\|$)");
        std::ifstream in(FOLKRIN_README);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_match(line, m, kRow)) continue;
            std::set<std::string> names;
            std::istringstream list(m[2].str());
            for (std::string name; std::getline(list, name, ',');) {
                // A blank name survives both trims: the first finds npos and erases everything,
                // and in the second npos + 1 wraps to 0.
                name.erase(0, name.find_first_not_of(' '));
                name.erase(name.find_last_not_of(' ') + 1);
                if (!name.empty() && name != "—") names.insert(name);
            }
            rows[m[1]].push_back(names);
        }
    }
    // Sets iterate in sorted order, so the order of names in the README has no effect, and a
    // failure prints both lists readably.
    auto joined = [](const std::set<std::string>& names) {
        std::string text;
        for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
        return text.empty() ? std::string("—") : text;
    };
    for (const auto& [folder, names] : uses) {
        const auto row = rows.find(folder);
        if (row == rows.end()) {
            ADD_FAILURE() << "README.md's layout table has no row for src/" << folder
                          << "; its last column: " << joined(names);
        } else if (row->second.size() != 1) {
            ADD_FAILURE() << "README.md's layout table has " << row->second.size() << " rows for src/" << folder;
        } else {
            EXPECT_EQ(joined(row->second.front()), joined(names)) << "the layers of src/" << folder << " in README.md";
        }
    }
    // The other direction: a row must belong to a folder with listed uses, or to one the layer
    // table marks as not built.
    for (const auto& [folder, found] : rows) {
        const auto layer = Layers().find(folder);
        const bool known = uses.count(folder) != 0 || (layer != Layers().end() && layer->second == kNotBuilt);
        EXPECT_TRUE(known) << "README.md's layout table names src/" << folder << ", which has no CMakeLists.txt";
    }
}

}  // namespace

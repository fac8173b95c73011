#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "layering/layers.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(Layering, EveryFolderOfTheSourceTreeIncludesOnlyFromItsLayers) {
    const auto violations = LayerViolations(FOLKRIN_SOURCE_TREE, kLayers);
    EXPECT_TRUE(violations.empty()) << "includes against the layers:\n" << Joined(violations);
}

// A small tree with one include of each kind: those a folder may use pass, the others are named with
// their file and line.
TEST(Layering, AnIncludeFromALayerAFolderMustNotUseIsNamed) {
    TempFolder tree;
    const struct {
        const char* file;
        const char* text;
    } files[] = {
        {"model/npc.h", "#pragma once\n#include \"platform/base/types.h\"\n#include <vector>\n"},
        {"model/npc.cpp", "#include \"model/npc.h\"\n  #  include \"platform/ui/window_object.h\"\n"},
        {"platform/base/file.cpp", "#include <unistd.h>\n#include <QString>\n"},
        {"platform/ui/cwnd.cpp", "#include \"platform/base/types.h\"\n#include \"platform/testing/scripted_desktop.h\"\n"},
        {"editor/npc_sheet.cpp", "#include \"settings/regsettings.h\"\n#include \"app/main_dlg.h\"\n"},
        {"format/npc_json.cpp", "#include <nlohmann/json.hpp>\n// #include \"app/npc_app.h\"\n#include \"editor/spin_field.h\"\n"},
        {"qt/main.cpp", "#include <QApplication>\n#include \"app/npc_app.h\"\n#include \"platform/testing/dialog_driver.h\"\n"},
        {"rules/race.cpp", "#include \"race.h\"\n#include <gtest/gtest.h>\n"},
        {"misc/notes.cpp", "#include <vector>\n"},
        {"model/readme.txt", "#include \"qt/platform/top_windows.h\"\n"},
    };
    for (const auto& f : files) {
        std::filesystem::create_directories(std::filesystem::path(tree.File(f.file)).parent_path());
        WriteBytes(tree.File(f.file), f.text);
    }
    const std::vector<std::string> expected = {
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
    EXPECT_EQ(LayerViolations(tree.Path(), kLayers), expected);
}

}  // namespace

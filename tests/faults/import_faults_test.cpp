// Inputs of folkrin-npc import that once ended the program instead of being refused.
#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_folder.h"
#include "cli/npc_json.h"
#include "cli/npc_tool.h"
#include "faults/fault_support.h"

namespace {

// Found by fuzzing: a number beyond the range of a double escaped the JSON reader as an exception
// that nobody caught.
TEST(ImportRefuses, NumbersBeyondADouble) {
    for (const char* json : {"{\"streetName\": 1e999}", "[-1e400]", "{\"runMultiplier\": 7777777777777777e777777}"}) {
        std::string error;
        EXPECT_EQ(NpcFromJson(json, &error), nullptr) << json;
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    }
}

TEST(ImportRefuses, NumbersBeyondADoubleThroughTheTool) {
    TempFolder dir;
    WriteBytes(dir.File("huge.json"), "{\"streetName\": 1e999}");
    std::ostringstream out, err;
    EXPECT_EQ(RunNpcTool({"import", dir.File("huge.json"), dir.File("x.npc")}, out, err), kExitFile);
    EXPECT_NE(err.str().find("huge.json"), std::string::npos) << err.str();
    EXPECT_FALSE(Exists(dir.File("x.npc")));

    const ProgramResult r = RunProgram({FOLKRIN_NPC_EXE, "import", dir.File("huge.json"), dir.File("x.npc")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(Exists(dir.File("x.npc")));
}

}  // namespace

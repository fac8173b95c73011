// Runs folkrin-npc's command logic in the test process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/npc_tool.h"

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline ToolRun Tool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunNpcTool(args, out, err);
    return {status, out.str(), err.str()};
}

inline const std::string kData = FOLKRIN_TEST_DATA;

inline bool Contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
}

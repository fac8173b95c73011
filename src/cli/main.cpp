// folkrin-npc: the command-line tool for character files.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/npc_tool.h"

int main(int argc, char** argv) {
    // A file-size limit makes the write fail with an error, so the failed save is cleaned up,
    // instead of ending the program with a half-written temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunNpcTool(args, std::cout, std::cerr);
}

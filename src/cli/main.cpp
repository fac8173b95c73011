// folkrin-npc: the command-line tool for character files.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/base/system_win32.h"
#endif

#include "cli/npc_tool.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // The arguments as the system has them, UTF-16, made UTF-8 like every file name in the program;
    // the output bytes as they are (no "\r" added before "\n"), so that the JSON is the same as on
    // any other system; a console shows UTF-8.
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int nArgs = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs)) {
        for (int i = 1; i < nArgs; ++i) args.push_back(sys::Narrow(wide[i]));
        ::LocalFree(wide);
    }
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
    (void)::SetConsoleOutputCP(CP_UTF8);
#else
    // A file-size limit makes the write fail with an error, so the failed save is cleaned up,
    // instead of ending the program with a half-written temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
    return RunNpcTool(args, std::cout, std::cerr);
}
